/*
 * Simulates the older boot loader, in which one packet characteristic carries sizes, init packet
 * and image in turn. A control command sets expect, and that decides how onWritten() reads the
 * packets that follow. Start and image requests are therefore answered only once their data has
 * arrived, not when the command is written. Validation compares the received image with the CRC
 * from the init packet, and activation restarts into it.
 */
#include "ble/sim/SimLegacyBootloader.h"

#include "ble/dfu/DfuService.h"
#include "ble/dfu/LegacyDfuService.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QtEndian>

using LegacyDfu = ble::dfu::Legacy::DfuService;

namespace {
constexpr quint8 LegacySuccess = quint8(LegacyDfu::Status::Succes);
}

SimLegacyBootloader::SimLegacyBootloader(QObject* parent) : SimDfuBootloaderBase(parent) {}

SimLegacyBootloader::~SimLegacyBootloader() = default;

QList<QBluetoothUuid> SimLegacyBootloader::serviceUuids() const
{
    return {LegacyDfu::ServiceUuid};
}

SimBleService* SimLegacyBootloader::createService(const QBluetoothUuid& uuid, QObject* parent)
{
    if (uuid != LegacyDfu::ServiceUuid)
        return nullptr;
    const QJsonArray characteristics{QJsonObject{{"uuid", LegacyDfu::ControlUuid.toString()},
                                                 {"properties", QJsonArray{"write", "notify"}}},
                                     QJsonObject{{"uuid", LegacyDfu::PacketUuid.toString()},
                                                 {"properties", QJsonArray{"writeNoResponse"}}}};
    return makeService(uuid, QJsonObject{{"characteristics", characteristics}}, parent);
}

void SimLegacyBootloader::respond(SimBleService* service, quint8 request, quint8 status)
{
    answer(service, LegacyDfu::ControlUuid, request,
           dfuBytes({quint8(LegacyDfu::Response), quint8(request), quint8(status)}));
}

void SimLegacyBootloader::onWritten(SimBleService* service, const QBluetoothUuid& characteristic,
                                    const QByteArray& value)
{
    if (characteristic == LegacyDfu::ControlUuid) {
        onControl(service, value);
        return;
    }
    if (characteristic != LegacyDfu::PacketUuid)
        return;
    switch (expect) {
    case Expect::Nothing:
        return;
    case Expect::Sizes:
        // A packet of another length is refused but expect stays at Sizes, so a correct one can
        // still follow.
        if (value.size() != 12)
            return respond(service, LegacyDfu::StartDfu, quint8(LegacyDfu::Status::NotSupported));
        // Three little-endian 32-bit sizes; ReceiveImage later uses the second. Bytes 10 27 00 00
        // at offset 4 announce an image of 10000 bytes.
        mSizes = {qFromLittleEndian<quint32>(value.constData()),
                  qFromLittleEndian<quint32>(value.constData() + 4),
                  qFromLittleEndian<quint32>(value.constData() + 8)};
        expect = Expect::Nothing;
        return respond(service, LegacyDfu::StartDfu, statusFor(LegacyDfu::StartDfu, LegacySuccess));
    case Expect::InitPacket:
        // The init packet may arrive in pieces; its length is checked when the closing InitParams
        // command comes.
        mInitPacket += value;
        return;
    case Expect::Image: {
        // The packet must be stored before imageComplete() is asked. The last packet also makes a
        // receipt due, but the response to ReceiveImage goes out instead, and later packets are
        // ignored.
        const bool receipt = takePacket(value);
        if (imageComplete()) {
            expect = Expect::Nothing;
            return respond(service, LegacyDfu::ReceiveImage,
                           statusFor(LegacyDfu::ReceiveImage, LegacySuccess));
        }
        if (!receipt)
            return;
        // Opcode, then the total received so far: 320 bytes give 40 01 00 00 after the opcode.
        QByteArray bytes(5, '\0');
        bytes[0] = char(LegacyDfu::PacketReceipt);
        qToLittleEndian<quint32>(receivedSize(), bytes.data() + 1);
        answer(service, LegacyDfu::ControlUuid, LegacyDfu::PacketReceipt, bytes);
        return;
    }
    }
}

void SimLegacyBootloader::onControl(SimBleService* service, const QByteArray& value)
{
    if (value.isEmpty())
        return;
    const quint8 opcode = quint8(value[0]);
    switch (opcode) {
    case LegacyDfu::StartDfu:
        mSizes.clear();
        mInitPacket.clear();
        validated = false;
        expect = Expect::Sizes;
        return;
    case LegacyDfu::InitParams:
        // A second byte of 0 opens the init packet and gets no answer; any other value, or none,
        // closes and checks it.
        if (value.size() >= 2 && value[1] == 0) {
            mInitPacket.clear();
            expect = Expect::InitPacket;
            return;
        }
        expect = Expect::Nothing;
        return respond(service, LegacyDfu::InitParams,
                       mInitPacket.size() == LegacyDfu::InitPacketSize
                           ? statusFor(LegacyDfu::InitParams, LegacySuccess)
                           : quint8(LegacyDfu::Status::OperationFailed));
    case LegacyDfu::ReceiptRequest:
        // Takes effect with the next ReceiveImage, which passes the count to beginImage().
        packetsPerReceipt =
            value.size() >= 3 ? qFromLittleEndian<quint16>(value.constData() + 1) : 0;
        return;
    case LegacyDfu::ReceiveImage:
        // Without stored sizes, value(1) gives 0, and the first packet then completes the image.
        beginImage(mSizes.value(1), packetsPerReceipt);
        expect = Expect::Image;
        return;
    case LegacyDfu::Validate: {
        // The length check guards the read at offset 12; with an init packet of the wrong length
        // the CRC is compared with 0.
        const quint16 announced = mInitPacket.size() == LegacyDfu::InitPacketSize
                                      ? qFromLittleEndian<quint16>(mInitPacket.constData() + 12)
                                      : 0;
        // An injected failure status alters the response but leaves validated true.
        validated = imageComplete() && ble::dfu::DfuService::crc16(received()) == announced;
        return respond(service, LegacyDfu::Validate,
                       validated ? statusFor(LegacyDfu::Validate, LegacySuccess)
                                 : quint8(LegacyDfu::Status::CrcError));
    }
    case LegacyDfu::ActivateAndReset:
        // This request gets no response, so silencing it means that no restart happens. The image
        // is fetched when the queued restart runs, not here.
        if (validated && opcode != faults.silentOpcode)
            afterQueued([this] { restartWith(received()); });
        return;
    default:
        return;
    }
}
