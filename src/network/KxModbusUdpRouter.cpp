#include "network/KxModbusUdpRouter.h"

#include "network/KxDirectTcpDevice.h"
#include "network/KxModbusUdpInterface.h"
#include "network/KxNetClock.h"
#include "network/KxNetworkLog.h"
#include "network/KxNetworkRegisters.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <cstring>

namespace {

using Result = KxIf::Message::Result;

// Results for failures that the message layer has no name for.
constexpr qint32 kReplyFailure = -4;
constexpr qint32 kStoredFailure = -5;

constexpr quint32 kBaudRates[] = {0, 19200, 38400, 57600, 115200, 230400, 460800, 0xFFFFFFFF};

QByteArray payloadOf(const KxIf::Message& msg)
{
    return msg.data && msg.length ? QByteArray(reinterpret_cast<const char*>(msg.data), msg.length)
                                  : QByteArray();
}

// Up to four bytes, least significant first.
quint32 littleEndian(const QByteArray& bytes)
{
    quint32 v = 0;
    for (int i = int(qMin<qsizetype>(bytes.size(), 4)) - 1; i >= 0; --i)
        v = v << 8 | quint8(bytes[i]);
    return v;
}

int copyOut(KxIf::Message& msg, const QByteArray& value)
{
    if (!msg.data)
        return 0;
    const int n = int(qMin<qsizetype>(msg.length, value.size()));
    std::memcpy(const_cast<quint8*>(msg.data), value.constData(), size_t(n));
    return n;
}

bool isUpdateRelated(quint16 id)
{
    using namespace KxNetReg;
    return id == Ack || isUpdateEnableGroup(id) || (id >= UpdateAvailable && id <= UpdateStart) ||
           id == ProductId || id == AppVersion || id == MinAppVersion || id == BootVersion ||
           (id >= ChipAppVersionFirst && id <= ChipAppVersionLast) ||
           (id >= ChipBootVersionFirst && id <= ChipBootVersionLast);
}

} // namespace

KxModbusUdpRouter::KxModbusUdpRouter(KxModbusUdpInterface& networkInterface) : mIf(networkInterface)
{
}

const KxNetworkDevice* KxModbusUdpRouter::record(const QByteArray& serial) const
{
    if (const KxDirectTcpDevice* tcp = mIf.tcpDevice(serial))
        return tcp;
    return mIf.udpDevice(serial);
}

bool KxModbusUdpRouter::deviceZeroPublish(const KxIf::Message& msg)
{
    switch (msg.registerId) {
    case KxNetReg::SerialNumber:
    case KxNetReg::Description1:
        mIf.notifyValue(0, msg.registerId, KxModbusUdpInterface::mInterfaceName, Result::Ok);
        break;
    case KxNetReg::ProductId:
        mIf.notifyValue(0, msg.registerId, KxModbusUdpInterface::mInterfaceProdId, Result::Ok);
        break;
    case KxNetReg::BaudRate:
        mIf.notifyResult(0, msg.registerId, Result::BadParameter);
        break;
    case KxNetReg::Connect:
        break;
    default:
        mIf.notifyResult(0, msg.registerId, Result::UnknownRegister);
        break;
    }
    return true;
}

int KxModbusUdpRouter::deviceZeroRead(KxIf::Message& msg)
{
    switch (msg.registerId) {
    case KxNetReg::SerialNumber:
    case KxNetReg::Description1:
        return copyOut(msg, KxModbusUdpInterface::mInterfaceName);
    case KxNetReg::ProductId:
        return copyOut(msg, KxModbusUdpInterface::mInterfaceProdId);
    default:
        msg.result = Result::UnknownRegister;
        return 0;
    }
}

bool KxModbusUdpRouter::deviceZeroSet(const KxIf::Message& msg)
{
    if (msg.registerId == KxNetReg::Connect)
        return true;
    if (msg.registerId != KxNetReg::BaudRate) {
        mIf.notifyResult(0, msg.registerId, Result::NotCarried);
        return false;
    }
    const QByteArray payload = payloadOf(msg);
    const quint32 baud = littleEndian(payload);
    const bool fits = !payload.isEmpty() && payload.size() <= 4;
    bool supported = false;
    for (quint32 rate : kBaudRates)
        supported = supported || (fits && rate == baud);
    if (supported) {
        tcDebug(lcNetTransport) << "setRequest" << mIf.interfaceId() << msg.deviceId << "|"
                                << kxNetRegText(msg.registerId) << "| Baudrate negociated:" << baud;
        QByteArray answer(4, '\0');
        for (int i = 0; i < 4; ++i)
            answer[i] = char(baud >> (8 * i));
        mIf.notifyValue(0, msg.registerId, answer, Result::Ok);
    } else {
        tcDebug(lcNetTransport) << "setRequest" << mIf.interfaceId() << msg.deviceId << "|"
                                << kxNetRegText(msg.registerId)
                                << "| Unsupported baudrate:" << baud;
        mIf.notifyResult(0, msg.registerId, Result::BadParameter);
    }
    // Taken either way: the notification carries the answer.
    return true;
}

bool KxModbusUdpRouter::publishRequest(const KxIf::Message& msg)
{
    if (msg.deviceId == 0)
        return deviceZeroPublish(msg);
    const quint16 id = msg.deviceId;
    const quint16 kxReg = msg.registerId;
    const auto found = mIf.serials().constFind(id);
    if (found == mIf.serials().cend()) {
        mIf.notifyResult(id, kxReg, Result::NoDevice);
        return true;
    }
    const QByteArray serial = found.value();
    KxModbusUdpDevice* udp = mIf.udpDevice(serial);
    KxDirectTcpDevice* tcp = mIf.tcpDevice(serial);
    if (!udp && !tcp)
        return true;

    const KxNetworkDevice* rec = record(serial);
    switch (kxReg) {
    case KxNetReg::ProductId:
        mIf.notifyValue(id, kxReg, rec->productIdPayload(), Result::Ok);
        return true;
    case KxNetReg::AppVersion:
        mIf.notifyValue(id, kxReg, rec->appVersionPayload(), Result::Ok);
        return true;
    case KxNetReg::BootVersion:
        mIf.notifyValue(id, kxReg, rec->bootVersionPayload(), Result::Ok);
        return true;
    case KxNetReg::Description2:
        mIf.notifyValue(id, kxReg, rec->description2Payload(), Result::Ok);
        return true;
    default:
        break;
    }

    const bool udpUp = mIf.udpConnected(serial);
    if (tcp && (!udpUp || mIf.comesFromAnUpdate(serial))) {
        tcDebug(lcNetTransport).noquote()
            << "publishRequest"
            << "Device" << serial << "|" << kxNetRegText(kxReg) << "| Handled via TCP";
        tcp->queueRead(kxReg);
    }
    if (!udp || (mIf.tcpConnected(serial) && !udpUp))
        return true;

    udp->addKxRegToPeriodicRequest(kxReg);
    const KxModbusUdpDevice::KxRegData stored = udp->getPeriodicKxRegValue(kxReg);
    tcDebug(lcNetTransport).noquote()
        << "publishRequest"
        << "Device" << serial << "|" << kxNetRegText(kxReg) << "| Handled via UDP";
    switch (stored.status) {
    case 0:
        mIf.notifyValue(id, kxReg, stored.rawData, Result::Ok);
        return true;
    case KxNetStatus::Failure:
        mIf.notifyResult(id, kxReg, kStoredFailure);
        return true;
    case KxNetStatus::UnknownRegister:
        mIf.notifyResult(id, kxReg, Result::UnknownRegister);
        return true;
    case KxNetStatus::NotReadable:
        mIf.notifyResult(id, kxReg, Result::ReadOnly);
        return true;
    case KxNetStatus::NoReply:
        return true;
    default:
        return false;
    }
}

int KxModbusUdpRouter::read(KxIf::Message& msg)
{
    if (msg.deviceId == 0)
        return deviceZeroRead(msg);
    tcDebug(lcNetTransport).noquote()
        << "read" << mIf.interfaceId() << msg.deviceId
        << QLatin1String("0x") +
               QString::number(msg.registerId, 16).rightJustified(4, QLatin1Char('0')).toUpper();
    const auto found = mIf.serials().constFind(msg.deviceId);
    if (found == mIf.serials().cend())
        return 0;
    const QByteArray serial = found.value();
    if (mIf.tcpConnected(serial))
        tcDebug(lcNetTransport) << "read" << serial
                                << "| KxIf::reads through TCP are no suported yet!";
    KxModbusUdpDevice* udp = mIf.udpDevice(serial);
    if (!udp)
        return 0;
    udp->addKxRegToPeriodicRequest(msg.registerId);
    if (msg.registerId == KxNetReg::ProductId)
        return copyOut(msg, udp->productIdPayload());
    const KxModbusUdpDevice::KxRegData stored = udp->getPeriodicKxRegValue(msg.registerId);
    switch (stored.status) {
    case 0:
        return copyOut(msg, stored.rawData);
    case KxNetStatus::Failure:
        msg.result = kStoredFailure;
        return 0;
    case KxNetStatus::NotReadable:
        msg.result = Result::ReadOnly;
        return 0;
    case KxNetStatus::NoReply:
        return 0;
    default:
        msg.result = Result::UnknownRegister;
        return 0;
    }
}

bool KxModbusUdpRouter::setRequest(const KxIf::Message& msg)
{
    if (msg.deviceId == 0)
        return deviceZeroSet(msg);
    const quint16 id = msg.deviceId;
    const quint16 kxReg = msg.registerId;
    const auto found = mIf.serials().constFind(id);
    if (found == mIf.serials().cend())
        return false;
    const QByteArray serial = found.value();
    KxModbusUdpDevice* udp = mIf.udpDevice(serial);
    KxDirectTcpDevice* tcp = mIf.tcpDevice(serial);
    const QByteArray payload = payloadOf(msg);
    const quint8 first = payload.isEmpty() ? 0 : quint8(payload[0]);
    const bool udpUp = mIf.udpConnected(serial);
    bool result = false;
    bool preferTcp = false;

    if (tcp) {
        const bool bootMode = tcp->mode == "boot";
        if (kxReg == KxNetReg::Connect) {
            const bool idle = !udpUp && !mIf.tcpConnected(serial) && !tcp->isDeviceConnecting();
            const bool wanted = idle && ((first != 0 && mIf.comesFromAnUpdate(serial)) ||
                                         (bootMode && tcp->available));
            tcDebug(lcNetTransport)
                << "setRequest" << mIf.interfaceId() << id << "| KX_REG_CONNECT:" << first
                << ", Will TCP try to connect?" << (wanted ? "YES" : "NO");
            if (wanted) {
                tcp->connectToTheDevice(false);
                preferTcp = true;
                result = true;
            } else if (first == 0) {
                tcp->disconnectFromTheDevice(false);
                preferTcp = !udpUp;
                result = true;
            } else {
                return udp != nullptr;
            }
        } else {
            preferTcp = !udpUp;
        }

        const bool toTcp = kxReg != KxNetReg::Connect &&
                           (bootMode || preferTcp || KxNetReg::isUpdateEnableGroup(kxReg) ||
                            (isUpdateRelated(kxReg) && mIf.comesFromAnUpdate(serial)));
        if (toTcp) {
            tcDebug(lcNetTransport).noquote()
                << "setRequest"
                << "Device" << serial << "|" << kxNetRegText(kxReg) << "| Handled via TCP";
            if (!tcp->queueWrite(kxReg, payload)) {
                mIf.notifyResult(id, kxReg, Result::BadParameter);
                return false;
            }
            if (kxReg == KxNetReg::UpdateEnable) {
                tcDebug(lcNetTransport).noquote()
                    << "setRequest" << mIf.interfaceId() << id << "|" << kxNetRegText(kxReg)
                    << "| Data:"
                    << "0x" + kxNetHexBytes(payload) << "| KX_REG_UPDATE_ENABLE";
                mIf.openUpdateWindow(serial);
                if (udpUp)
                    QTimer::singleShot(KxModbusUdpInterface::kUdpCloseDelayMs, udp,
                                       &KxModbusUdpDevice::disconnectFromTheDevice);
                if (!mIf.tcpConnected(serial) && !tcp->isDeviceConnecting()) {
                    QPointer<KxDirectTcpDevice> target(tcp);
                    QTimer::singleShot(0, &mIf, [target] {
                        if (target)
                            target->connectToTheDevice(false);
                    });
                }
                return true;
            }
            // The other update-enable registers never go over UDP: queued is
            // taken.
            if (!udpUp || KxNetReg::isUpdateEnableGroup(kxReg))
                return true;
            result = true;
        } else if (!udpUp) {
            return (udp && kxReg == KxNetReg::Connect) ? true : result;
        }
    } else if (!udpUp) {
        return udp && kxReg == KxNetReg::Connect;
    }

    // UDP is connected from here on.
    if (kxReg == KxNetReg::Connect) {
        if (first == 0)
            udp->disconnectFromTheDevice();
        return true;
    }
    if (KxNetReg::isUpdateEnableGroup(kxReg))
        return false;
    switch (udp->getPeriodicKxRegValue(kxReg).status) {
    case KxNetStatus::UnknownOnWrite:
        mIf.notifyResult(id, kxReg, Result::UnknownRegister);
        return result;
    case KxNetStatus::ReadOnly:
        mIf.notifyResult(id, kxReg, Result::ReadOnly);
        return result;
    case 0:
    case KxNetStatus::Failure:
    case KxNetStatus::UnknownRegister:
    case KxNetStatus::NotReadable:
    case KxNetStatus::WriteRefused:
    case KxNetStatus::BadParameter:
    case KxNetStatus::NoReply:
        if (!udp->sendWriteRequestToTheDevice(kxReg, payload)) {
            mIf.notifyResult(id, kxReg, Result::BadParameter);
            return false;
        }
        return true;
    default:
        return false;
    }
}

void KxModbusUdpRouter::reply(const char* slot, const QByteArray& serial, quint16 kxReg,
                              const KxModbusUdpDevice::KxRegData& data, bool viaTcp)
{
    const quint16 id = mIf.deviceId(serial);
    const bool hasObject =
        viaTcp ? mIf.tcpDevice(serial) != nullptr : mIf.udpDevice(serial) != nullptr;
    if (viaTcp)
        tcDebug(lcNetTransport).noquote()
            << slot << serial << kxNetRegText(kxReg) << ":" << data.value << "| Status"
            << QLatin1String("0x") +
                   QString::number(data.status, 16).rightJustified(4, QLatin1Char('0')).toUpper()
            << "| RawData:" << kxNetHexBytes(data.rawData);
    if (id == 0 || !hasObject) {
        tcWarning(lcNetTransport) << slot << "Device" << serial
                                  << "has no KxIf::deviceId or KxModbusUdpDevice associated";
        return;
    }
    if (viaTcp)
        mIf.noteTcpActivity(serial);
    if (!data.rawData.isEmpty() || data.status == 0) {
        if (viaTcp && kxReg == KxNetReg::Ack && !data.rawData.isEmpty() &&
            data.rawData.size() <= 4 &&
            KxNetReg::isUpdateEnableGroup(quint16(littleEndian(data.rawData))))
            mIf.openUpdateWindow(serial);
        mIf.notifyValue(id, kxReg, data.rawData, Result::Ok);
        return;
    }
    switch (data.status) {
    case KxNetStatus::Failure:
        mIf.notifyResult(id, kxReg, kReplyFailure);
        break;
    case KxNetStatus::UnknownRegister:
    case KxNetStatus::UnknownOnWrite:
        mIf.notifyResult(id, kxReg, Result::UnknownRegister);
        break;
    case KxNetStatus::NotReadable:
    case KxNetStatus::ReadOnly:
        // A refusal is a refusal, not a value: the caller must not take a
        // write that the device turned down for done.
        mIf.notifyResult(id, kxReg, Result::ReadOnly);
        break;
    case KxNetStatus::BadParameter:
        mIf.notifyResult(id, kxReg, Result::BadParameter);
        break;
    default:
        break;
    }
}
