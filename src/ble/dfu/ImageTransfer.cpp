#include "ble/dfu/ImageTransfer.h"

#include "ble/dfu/DfuLog.h"
#include "ble/dfu/DfuService.h"

#include <algorithm>

namespace ble::dfu {

void ImageTransfer::begin(const QByteArray* image)
{
    mImage = image;
    mSent = mReceived = 0;
    mCrc = 0xFFFF;
}

void ImageTransfer::setPacketing(quint8 packetsPerReceipt, quint8 bytesPerPacket)
{
    mPacketsPerReceipt = packetsPerReceipt;
    mBytesPerPacket = bytesPerPacket;
}

bool ImageTransfer::sendBurst(DfuService& service, int extra)
{
    if (!mImage)
        return false;
    const QByteArray& image = *mImage;
    const int packetSize = mBytesPerPacket ? mBytesPerPacket : DfuService::DefaultBytesPerPacket;
    const int packets = extra + mPacketsPerReceipt;
    for (int i = 0; i < packets && mSent < quint32(image.size()); ++i) {
        const QByteArray packet = image.mid(mSent, packetSize);
        mCrc = DfuService::crc16(packet, mCrc);
        tcDebug(lcBleDfu) << "sendData" << QString::fromLatin1(packet.toHex().toUpper());
        service.writeCharacteristic(service.data, packet);
        mSent += quint32(packet.size());
    }
    tcDebug(lcBleUpdater) << "BytesSent:" << mSent;
    return mSent < quint32(image.size());
}

int ImageTransfer::share(int span) const
{
    const qint64 total = size();
    // A block is never empty here (the updater refuses such files); the
    // guard keeps the share defined all the same.
    const qint64 received = std::min<qint64>(mReceived, total);
    return int(total > 0 ? received * span / total : span);
}

} // namespace ble::dfu
