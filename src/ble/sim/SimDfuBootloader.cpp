/*
 * Simulates the device side of a firmware update on top of SimBleService. Each write to a service
 * made by makeService() reaches onWritten() directly, inside the client's call; control requests
 * go on to onControl(), and data packets gather in the base class until an image is validated,
 * activated and run. Replies leave through answer(), where a fault can silence them. A restart is
 * a dropped link plus changed device information, which the next connection reads from newly made
 * services.
 */
#include "ble/sim/SimDfuBootloader.h"

#include "ble/BleLog.h"
#include "ble/BleUuids.h"
#include "ble/KxService.h"
#include "ble/dfu/DfuService.h"
#include "ble/sim/SimBleController.h"
#include "ble/sim/SimBlePeer.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QtEndian>

using ble::dfu::DfuService;

SimDfuBootloaderBase::~SimDfuBootloaderBase() = default;

void SimDfuBootloaderBase::attach(SimBlePeer* peer)
{
    mPeer = peer;
    if (peer)
        peer->setBootloader(this);
}

SimBleService* SimDfuBootloaderBase::makeService(const QBluetoothUuid& uuid,
                                                 const QJsonObject& table, QObject* parent)
{
    auto* service = new SimBleService(uuid, SimBleService::characteristicsFromJson(table), parent);
    // The lambda can hold the plain service pointer because the service is itself the sender and
    // so exists whenever the signal fires.
    connect(service, &SimBleService::written, this,
            [this, service](const QBluetoothUuid& characteristic, const QByteArray& value) {
                onWritten(service, characteristic, value);
            });
    mServices.append(service);
    return service;
}

void SimDfuBootloaderBase::dropLink()
{
    tcInfo(lcBleSim) << "boot loader peer drops the link";
    ++mLinkDrops;
    // The services belong to the parent given to makeService() and may be gone already, hence the
    // QPointer check. invalidate() is queued, so they turn invalid only after this function has
    // returned to the event loop.
    for (const QPointer<SimBleService>& s : std::as_const(mServices)) {
        if (s)
            s->invalidate();
    }
    mServices.clear();
    if (mPeer)
        mPeer->dropLink();
    emit linkDropped();
}

void SimDfuBootloaderBase::answer(SimBleService* service, const QBluetoothUuid& characteristic,
                                  int opcode, const QByteArray& value)
{
    // The default of -1 matches no opcode, since opcodes are read from a single byte.
    if (opcode == faults.silentOpcode)
        return;
    service->notify(characteristic, value);
}

quint8 SimDfuBootloaderBase::statusFor(int opcode, quint8 success) const
{
    return opcode == faults.failOpcode ? faults.failStatus : success;
}

void SimDfuBootloaderBase::beginImage(quint32 size, int packetsPerReceipt)
{
    mReceived.clear();
    mExpected = size;
    // Zero or less counts as 1, which makes a receipt due for each packet.
    mPacketsPerReceipt = packetsPerReceipt > 0 ? packetsPerReceipt : 1;
    mPacketsSinceReceipt = 0;
    mReceipts = 0;
}

// A receipt is due after every mPacketsPerReceipt packets and also when the image is complete.
// With 4 packets per receipt and 100 bytes in packets of 20, receipts fall due at 80 and at 100
// bytes, the second after a single packet.
bool SimDfuBootloaderBase::takePacket(const QByteArray& packet)
{
    mReceived += packet;
    if (faults.dropLinkAfterBytes >= 0 && mReceived.size() >= faults.dropLinkAfterBytes) {
        // Clearing the limit makes the fault fire once, so a second transfer can get past this
        // point. The drop is queued because this code still runs inside the client's write.
        faults.dropLinkAfterBytes = -1;
        QMetaObject::invokeMethod(this, &SimDfuBootloaderBase::dropLink, Qt::QueuedConnection);
        return false;
    }
    if (++mPacketsSinceReceipt < mPacketsPerReceipt && !imageComplete())
        return false;
    mPacketsSinceReceipt = 0;
    // The number advances for lost receipts too, so lostReceipts {2} suppresses the second one due
    // and the third still goes out.
    return !faults.lostReceipts.contains(++mReceipts);
}

QByteArray SimDfuBootloaderBase::received() const
{
    QByteArray image = mReceived;
    // XOR with a nonzero value always changes the byte, for example 0x00 to 0x5A. Only the copy is
    // altered, so validation and the restart both see the same single wrong byte.
    if (faults.corruptByteAt >= 0 && faults.corruptByteAt < image.size())
        image[faults.corruptByteAt] = char(image[faults.corruptByteAt] ^ 0x5A);
    return image;
}

void SimDfuBootloaderBase::restartWith(const QByteArray& image)
{
    // The image is recorded before the drop so that slots on linkDropped() already find it in
    // flash() and installed().
    mFlash = image;
    mInstalled.append(image);
    dropLink();
}

SimDfuBootloader::SimDfuBootloader(const DeviceInfo& info, QObject* parent)
    : SimDfuBootloaderBase(parent), mInfo(info)
{
}

SimDfuBootloader::~SimDfuBootloader() = default;

QByteArray SimDfuBootloader::deviceInfoRecord(const DeviceInfo& info)
{
    // The fields are little-endian without padding: appVersion 0x010000 is stored as 00 00 01 00
    // from offset 4. The flags end at offset 17, and the last byte stays zero.
    QByteArray record(19, '\0');
    char* d = record.data();
    qToLittleEndian<quint32>(info.bootloaderVersion, d);
    qToLittleEndian<quint32>(info.appVersion, d + 4);
    qToLittleEndian<quint16>(info.sdVersion, d + 8);
    qToLittleEndian<quint16>(info.prodId, d + 10);
    qToLittleEndian<quint16>(info.groupId, d + 12);
    qToLittleEndian<quint32>(info.flags, d + 14);
    return record;
}

QList<QBluetoothUuid> SimDfuBootloader::serviceUuids() const
{
    return {BleUuids::kxServiceUuid, DfuService::ServiceUuid};
}

SimBleService* SimDfuBootloader::createService(const QBluetoothUuid& uuid, QObject* parent)
{
    if (uuid == BleUuids::kxServiceUuid) {
        // The record is fixed when the service is made, so changed flags or versions show only in
        // a service created afterwards.
        const QJsonArray characteristics{
            QJsonObject{{"uuid", BleUuids::kxDeviceInfoUuid.toString()},
                        {"properties", QJsonArray{"read"}},
                        {"value", QString::fromLatin1(deviceInfoRecord(mInfo).toHex())}},
            QJsonObject{{"uuid", BleUuids::kxPinCodeUuid.toString()},
                        {"properties", QJsonArray{"read", "write", "notify"}}},
            QJsonObject{{"uuid", BleUuids::kxStartDfuUuid.toString()},
                        {"properties", QJsonArray{"write"}}}};
        return makeService(uuid, QJsonObject{{"characteristics", characteristics}}, parent);
    }
    if (uuid == DfuService::ServiceUuid) {
        const QJsonArray characteristics{
            QJsonObject{{"uuid", DfuService::ControlUuid.toString()},
                        {"properties", dfuFaults.controlWithoutNotify
                                           ? QJsonArray{"write"}
                                           : QJsonArray{"write", "notify"}}},
            QJsonObject{{"uuid", DfuService::DataUuid.toString()},
                        {"properties", QJsonArray{"writeNoResponse"}}}};
        return makeService(uuid, QJsonObject{{"characteristics", characteristics}}, parent);
    }
    return nullptr;
}

void SimDfuBootloader::onWritten(SimBleService* service, const QBluetoothUuid& characteristic,
                                 const QByteArray& value)
{
    if (characteristic == BleUuids::kxStartDfuUuid) {
        if (value != KxService::startDfuCommand() || dfuFaults.ignoreStartDfu)
            return;
        // The flag changes at once while the old link lives on until the queued drop. This branch
        // comes before the inBootloader() check because the command has to work in the
        // application.
        if (!dfuFaults.restartsIntoApplication)
            mInfo.flags |= BootloaderFlag;
        afterQueued([this] { dropLink(); });
        return;
    }
    // The application lists the firmware-update service but leaves it to
    // the boot loader.
    if (!inBootloader())
        return;
    if (characteristic == DfuService::ControlUuid) {
        onControl(service, value);
        return;
    }
    if (characteristic != DfuService::DataUuid || !takePacket(value))
        return;
    // The receipt carries the total received so far, not the bytes since the last receipt: after
    // 80 bytes, offset 2 holds 50 00 00 00.
    QByteArray receipt(6, '\0');
    receipt[0] = char(DfuService::DataReceipt);
    qToLittleEndian<quint32>(receivedSize(), receipt.data() + 2);
    answer(service, DfuService::ControlUuid, DfuService::DataReceipt, receipt);
}

void SimDfuBootloader::onControl(SimBleService* service, const QByteArray& value)
{
    if (value.isEmpty())
        return;
    const int opcode = quint8(value[0]);
    // An injected failure status changes only the reply; apart from RunRequest, the request still
    // takes effect.
    auto reply = [&](DfuService::Response response, QByteArray tail = {}) {
        const QByteArray bytes = dfuBytes({quint8(response), quint8(statusFor(opcode, 0))}) + tail;
        answer(service, DfuService::ControlUuid, opcode, bytes);
    };
    switch (opcode) {
    case DfuService::StartRequest: {
        if (value.size() < 6)
            return reply(DfuService::StartResponse, QByteArray(1, char(0)));
        // A new start withdraws earlier approval, so an image validated before cannot be activated
        // or run in its place. The size is read from offset 2, which is why 6 bytes are needed.
        mValidated = mActivated = false;
        beginImage(qFromLittleEndian<quint32>(value.constData() + 2), dfuFaults.packetsPerReceipt);
        QByteArray tail(1, char(dfuFaults.packetsPerReceipt));
        if (dfuFaults.bytesPerPacket != 0)
            tail += char(dfuFaults.bytesPerPacket);
        return reply(DfuService::StartResponse, tail);
    }
    case DfuService::ValidateRequest: {
        const QByteArray image = received();
        // The length test comes first so that the CRC at offset 1 is never read past the end. The
        // CRC covers received(), so corruptByteAt makes this fail.
        mValidated = value.size() >= 3 && imageComplete() &&
                     DfuService::crc16(image) == qFromLittleEndian<quint16>(value.constData() + 1);
        if (!mValidated) {
            answer(service, DfuService::ControlUuid, opcode,
                   dfuBytes({quint8(DfuService::ValidateResponse),
                             quint8(DfuService::Status::CrcError)}));
            return;
        }
        return reply(DfuService::ValidateResponse);
    }
    case DfuService::ActivateRequest:
        if (!mValidated || value.size() < 5) {
            answer(service, DfuService::ControlUuid, opcode,
                   dfuBytes({quint8(DfuService::ActivateResponse),
                             quint8(DfuService::Status::NotAllowed)}));
            return;
        }
        mActivated = true;
        mActivatedVersion = qFromLittleEndian<quint32>(value.constData() + 1);
        return reply(DfuService::ActivateResponse);
    case DfuService::RunRequest:
        reply(DfuService::RunResponse);
        if (!mActivated || opcode == faults.failOpcode)
            return;
        // Cleared now so that a second run request arriving before the restart does not queue
        // another one.
        mActivated = false;
        // The first queued hop is posted before the write's confirmation and the second after it,
        // so both reply and confirmation precede the restart. The information is updated before
        // restartWith() drops the link.
        afterQueued([this] {
            mInfo.appVersion = mActivatedVersion;
            if (!dfuFaults.staysInBootloader)
                mInfo.flags &= ~BootloaderFlag;
            restartWith(received());
        });
        return;
    default:
        answer(service, DfuService::ControlUuid, opcode,
               dfuBytes({quint8(DfuService::GeneralResponse),
                         quint8(DfuService::Status::OpcodeNotSupported)}));
        return;
    }
}
