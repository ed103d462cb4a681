#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

namespace ble::dfu {

class DfuService;

// One image on its way to the boot loader: bursts of packets of the size the
// boot loader asked for, each burst released by its receipt of the bytes so
// far, and the CRC of what was sent for the validation.
class ImageTransfer
{
public:
    // From the first byte of `image`, which must outlive the transfer.
    void begin(const QByteArray* image);
    // What the boot loader's answer to the start request asked for; 0: its
    // default packet size.
    void setPacketing(quint8 packetsPerReceipt, quint8 bytesPerPacket);
    // The next burst, `extra` packets longer than a receipt's; true while
    // bytes remain unsent.
    bool sendBurst(DfuService& service, int extra);
    void received(quint32 bytes) { mReceived = bytes; }

    int size() const { return mImage ? int(mImage->size()) : 0; }
    bool complete() const { return qint64(mReceived) >= size(); }
    // The part of `span` that the received bytes make.
    int share(int span) const;
    quint16 crc() const { return mCrc; }

private:
    const QByteArray* mImage = nullptr;
    quint8 mPacketsPerReceipt = 0;
    quint8 mBytesPerPacket = 0;
    quint32 mSent = 0;
    quint32 mReceived = 0;
    quint16 mCrc = 0xFFFF;
};

} // namespace ble::dfu
