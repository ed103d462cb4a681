#include "firmware/updaters/KxifXupdateRunner.h"

#include "devices/products/KxProductTable.h"
#include "firmware/updaters/UpdateRegisters.h"
#include "platform/logcore/KxLog.h"

namespace R = UpdateRegister;
using KxIf::Address;
using KxIf::CtrlMessage;
using KxIf::Message;

namespace {

constexpr const char* RunnerModule = "kxifxu_ur";
constexpr const char* EchoModule = "kxifxu_upd";
// A data write cut off by a reconnection restarts its instance at most this
// often.
constexpr int MaxInstanceStarts = 3;

using UpdateChain::putLe32;

} // namespace

KxifXupdateRunner::KxifXupdateRunner(KxifXupdater& updater, std::shared_ptr<DeviceInfo> p,
                                     std::shared_ptr<DeviceInfo> d)
    : owner(updater), parent(std::move(p)), device(std::move(d))
{
}

bool KxifXupdateRunner::sendSet(quint16 reg, const quint8* data, quint16 len)
{
    if (owner.sendDown(true, device->address, reg, data, len)) {
        pendingKxreg = 0xFFFF;
        return true;
    }
    logW(RunnerModule, "Could not send setRequest for kxreg %04X", unsigned(reg));
    pendingKxreg = reg;
    pendingIsSet = true;
    pendingPayload.assign(data, data + len);
    return false;
}

void KxifXupdateRunner::sendGet(quint16 reg)
{
    pendingKxreg = 0xFFFF;
    if (owner.sendDown(false, device->address, reg, nullptr, 0))
        return;
    logW(RunnerModule, "Could not send publishRequest for kxreg %04X", unsigned(reg));
    pendingKxreg = reg;
    pendingIsSet = false;
}

void KxifXupdateRunner::sendBaud(quint32 baud)
{
    quint8 bytes[4];
    putLe32(bytes, baud);
    pendingBaudSet = false;
    if (owner.sendDown(true, parent->address, R::BaudRate, bytes, 4))
        return;
    logE(RunnerModule, "Could not send setRequest for kxreg KX_REG_BAUDRATE");
    pendingBaudSet = true;
    pendingBaud = baud;
}

void KxifXupdateRunner::xupdaterSetKxreg(quint16 reg, const quint8* data, quint16 len)
{
    logI(RunnerModule, "setKxreg %04X %d", unsigned(reg), int(len));
    const bool nullPacket = reg == R::UpdateData && len == 1;
    if (nullPacket && nullPacketCredit == 0) {
        logI(RunnerModule, "Not sending 0 data length packet");
        return;
    }
    const quint8 first = len > 0 && data ? data[0] : 0;
    if (!sendSet(reg, data, len) || reg != R::UpdateData)
        return;
    if (nullPacket) {
        --nullPacketCredit;
        logI(RunnerModule, "Just sent a null packet. remaning: %u", nullPacketCredit);
    }
    if (delayedAckCredit > 0) {
        --delayedAckCredit;
        const quint8 ack[4] = {quint8(R::UpdateData), 0x00, first, 0x40};
        engine.notifyEvt(R::Ack, ack, 4, false);
    }
}

void KxifXupdateRunner::xupdaterGetKxreg(quint16 reg)
{
    logI(RunnerModule, "getKxreg %04X", unsigned(reg));
    sendGet(reg);
}

void KxifXupdateRunner::xupdaterChangeBaudRate(quint32 baud)
{
    logI(RunnerModule, "changeBaudRate %u", baud);
    sendBaud(baud);
}

std::string KxifXupdateRunner::xupdaterGetProductName(quint16 productId)
{
    const char* name = kxProductGetName(productId);
    return name ? name : "Unknown";
}

void KxifXupdateRunner::xupdaterEnded(Xup::Result result)
{
    const Address address = device->address;
    logI(RunnerModule, "Update done of device %d %d with result %d : %s", address.interfaceId,
         address.deviceId, int(result.code), result.str().c_str());
    device->updating = false;
    device->runner = nullptr;
    parent->runner = nullptr;
    logI(RunnerModule, "Disconnecting from parent %d %d", parent->address.interfaceId,
         parent->address.deviceId);
    const quint8 disconnect = 0x00;
    if (!owner.sendDown(true, parent->address, R::Connect, &disconnect, 1))
        logE(RunnerModule, "Sending disconnect to parent failed");
    lastProgress = 0xFF;
    owner.notifyUp(address, R::UpdateProgress, &lastProgress, 1);
    owner.notifyAck(address, result.ok() ? 0 : quint16(R::FailedStatusBase + (result.code % 256)));
}

void KxifXupdateRunner::xupdaterProgress(Xupdater::UpdateState state, float total,
                                         float instanceProgress, quint8 instance)
{
    if (owner.statusHandler) {
        owner.statusHandler->progress(*device, state, total, instanceProgress, instance);
        return;
    }
    logI(RunnerModule, "Progress: %s, %f, %f, %d", Xupdater::stateText(state), double(total),
         double(instanceProgress), int(instance));
    if (total < 0)
        return;
    const quint8 percent = quint8(total);
    if (percent == lastProgress)
        return;
    lastProgress = percent;
    owner.notifyUp(device->address, R::UpdateProgress, &lastProgress, 1);
}

void KxifXupdateRunner::xupdaterEcho(Xupdater::EchoMode mode, std::string text)
{
    if (owner.statusHandler) {
        owner.statusHandler->echo(*device, mode, text);
        return;
    }
    if (mode == Xupdater::Error)
        logE(EchoModule, "%s", text.c_str());
    else if (mode == Xupdater::Warning)
        logW(EchoModule, "%s", text.c_str());
    else
        logI(EchoModule, "%s", text.c_str());
}

void KxifXupdateRunner::control(const Address& address, const CtrlMessage& message)
{
    switch (message.opcode) {
    case CtrlMessage::Disconnected: {
        const quint8 connect = 0x01;
        owner.sendDown(true, address, R::Connect, &connect, 1);
        break;
    }
    case CtrlMessage::Ready:
        if (pendingBaudSet)
            sendBaud(pendingBaud);
        if (pendingKxreg != 0xFFFF) {
            if (pendingIsSet) {
                const std::vector<quint8> payload = pendingPayload;
                sendSet(pendingKxreg, payload.data(), quint16(payload.size()));
            } else {
                sendGet(pendingKxreg);
            }
        }
        break;
    case CtrlMessage::Connected: {
        const quint16 last = engine.lastKxreg();
        const int instance = engine.currentInstance();
        if (last == R::UpdateData || last == R::UpdateBegin) {
            const bool restart = engine.currentStartCount() < MaxInstanceStarts;
            logI(RunnerModule,
                 last == R::UpdateData
                     ? "ConnectEvt while Update Data pending (instance = %d), %s"
                     : "ConnectEvt while Update Begin pending (instance = %d), %s",
                 instance, restart ? "restart update..." : "just wait...");
            if (restart)
                engine.startInstanceUpdate();
        } else if (last == R::UpdateEnd) {
            logI(RunnerModule, "ConnectEvt while Update End pending (instance = %d), try again...",
                 instance);
            const quint8 byte = quint8(instance);
            engine.requestKxregSet(R::UpdateEnd, &byte, 1, 600, true, true);
        } else if (last == R::UpdateEnable) {
            logI(RunnerModule,
                 "ConnectEvt while Update Enable pending (instance = %d), try again...", instance);
            const quint8 byte = quint8(instance);
            engine.requestKxregSet(R::UpdateEnable, &byte, 1, 100, true, true);
        } else if (last >= R::AppVersionInstance0 &&
                   last < R::AppVersionInstance0 + R::InstanceCount) {
            logI(RunnerModule, "ConnectEvt while KX_REG_APP_VER_%d pending, trying again...",
                 last - R::AppVersionInstance0);
            engine.requestKxregGet(last);
        } else if (last >= R::UdfVersionInstance0 &&
                   last < R::UdfVersionInstance0 + R::InstanceCount) {
            logI(RunnerModule, "ConnectEvt while KX_REG_UDF_VERSION_%d pending, trying again...",
                 last - R::UdfVersionInstance0);
            engine.requestKxregGet(last);
        }
        break;
    }
    default:
        break;
    }
}

void KxifXupdateRunner::deviceMessage(const Message& message)
{
    const quint16 reg = message.registerId;
    if (reg == R::Ack && message.length == 4 && message.data) {
        const quint16 acked = quint16(message.data[0] | message.data[1] << 8);
        const quint8 code = message.data[3];
        if (acked == R::UpdateBegin) {
            firstDataAckSeen = false;
            delayedAckCredit = 0;
            nullPacketCredit = 0;
        } else if (acked == R::UpdateData && code == 0x40) {
            ++nullPacketCredit;
            logI(RunnerModule, "Null packet credit: %u", nullPacketCredit);
        } else if (acked == R::UpdateData && !firstDataAckSeen) {
            firstDataAckSeen = true;
            if (bluetoothInterface)
                delayedAckCredit = 4;
        }
    }
    engine.notifyEvt(reg, message.data, message.length, message.result != Message::Ok);
}

void KxifXupdateRunner::parentMessage(const Message& message)
{
    if (message.registerId != R::BaudRate)
        return;
    const quint32 value = message.data ? UpdateChain::le32(message.data, message.length) : 0;
    const bool confirmed =
        message.result == Message::Ok && message.length == 4 && value != 0xFFFFFFFF;
    engine.baudRateReply(confirmed, value);
}
