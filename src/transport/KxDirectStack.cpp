#include "transport/KxDirectStack.h"

#include "platform/logcore/KxLog.h"
#include "transport/KxDirectBytes.h"
#include "transport/KxDirectLog.h"
#include "transport/KxDirectTicks.h"
#include "transport/KxRegisterIds.h"

#include <cstring>

using KxBytes::le32;
using KxIf::CtrlMessage;
using KxIf::Message;

KxDirectStack::KxDirectStack(quint8 interfaceId, bool firstPing, quint8 firstPingDelay)
    : KxIf::Interface(interfaceId), mIdentity(identityLink()),
      mKeepAlive(firstPing ? firstPingDelay : 0, keepAliveLink()), mQuirks(quirksLink()),
      mValues(*this, mQuirks, valueCacheLink()), mLineSpeed(*this, lineSpeedLink()),
      mTunnel(tunnelLink()), mInterface(interfaceLink()),
      mReadGate(mIdentity, mQuirks, mAnswerFlags, readGateLink()),
      mRequests(*this, mIdentity, mQuirks, mReadGate, mValues, requestsLink())
{
    KxDirectLog::markSecretRegisters();
}

KxDirectStack::~KxDirectStack() = default;

const char* KxDirectStack::statusName(Status status)
{
    switch (status) {
    case Disconnected:
        return "disconnected";
    case Connected:
        return "connected";
    case Identified:
        return "identified";
    }
    return "unknown";
}

void KxDirectStack::start()
{
    setStopped(false);
    mKeepAlive.start();
}

void KxDirectStack::stop()
{
    setStatus(Disconnected);
    mKeepAlive.stop();
    setStopped(true);
}

bool KxDirectStack::setBaudRate(unsigned rate)
{
    return rate == DefaultBaudRate;
}

bool KxDirectStack::baudRateSupported(unsigned rate)
{
    return rate == DefaultBaudRate;
}

// --- messages out -------------------------------------------------------

void KxDirectStack::publish(quint16 deviceId, quint16 registerId, const quint8* data, int length,
                            qint32 result)
{
    Message message;
    message.interfaceId = interfaceId();
    message.deviceId = deviceId;
    message.registerId = registerId;
    message.data = length > 0 ? data : nullptr;
    message.length = quint16(qMax(length, 0));
    message.result = result;
    sendNotification(message);
}

void KxDirectStack::ctrl(quint16 deviceId, CtrlMessage::Opcode opcode, quint32 tag)
{
    CtrlMessage message;
    message.interfaceId = interfaceId();
    message.deviceId = deviceId;
    message.opcode = opcode;
    message.tag = tag;
    sendCtrl(message);
}

// --- parts --------------------------------------------------------------

KxDirectIdentity::Link KxDirectStack::identityLink()
{
    KxDirectIdentity::Link link;
    link.ping = [this] {
        return sendPing();
    };
    link.get = [this](quint16 reg) {
        return get(reg);
    };
    link.identified = [this] {
        setStatus(Identified);
    };
    link.changed = [this] {
        setStatus(Disconnected);
    };
    return link;
}

KxDirectKeepAlive::Link KxDirectStack::keepAliveLink()
{
    KxDirectKeepAlive::Link link;
    link.mayPing = [this] {
        return mIdentity.takesPings() && !outstanding();
    };
    link.ping = [this] {
        return sendPing() || !lastTxFailed();
    };
    return link;
}

KxDirectQuirks::Link KxDirectStack::quirksLink()
{
    KxDirectQuirks::Link link;
    link.productId = [this] {
        return productId();
    };
    link.appVersion = [this] {
        return appVersion();
    };
    link.get = [this](quint16 reg) {
        return get(reg);
    };
    link.publish = [this](quint16 reg, const quint8* data, int length) {
        publish(SerialDevice, reg, data, length);
    };
    return link;
}

KxDirectValueCache::Link KxDirectStack::valueCacheLink()
{
    KxDirectValueCache::Link link;
    link.publish = [this](quint16 reg, const quint8* data, int length) {
        publish(SerialDevice, reg, data, length);
    };
    link.store = [this](quint16 reg, const quint8* data, int length) {
        storeRegisterValue(reg, data, length);
    };
    link.setAuxInput = [this](quint32 mode) {
        setAuxInput(mode);
    };
    return link;
}

KxDirectLineSpeed::Link KxDirectStack::lineSpeedLink()
{
    KxDirectLineSpeed::Link link;
    link.publish = [this](const quint8* data, int length, qint32 result) {
        publish(InterfaceDevice, KxReg::LineSpeed, data, length, result);
    };
    link.rateSupported = [this](quint32 rate) {
        return baudRateSupported(rate);
    };
    link.setRate = [this](quint32 rate) {
        return setBaudRate(rate);
    };
    link.ready = [this] {
        hexReady();
    };
    return link;
}

KxDirectInterfaceDevice::Link KxDirectStack::interfaceLink()
{
    KxDirectInterfaceDevice::Link link;
    link.description = [this](const char*& name, unsigned char& length) {
        description(name, length);
    };
    link.setLineSpeed = [this](const quint8* data, int length) {
        return mLineSpeed.request(data, length);
    };
    link.publish = [this](quint16 reg, const quint8* data, int length, qint32 result) {
        publish(InterfaceDevice, reg, data, length, result);
    };
    return link;
}

KxDirectReadGate::Link KxDirectStack::readGateLink()
{
    KxDirectReadGate::Link link;
    link.publish = [this](quint16 reg, const quint8* data, int length, qint32 result) {
        publish(SerialDevice, reg, data, length, result);
    };
    return link;
}

KxDirectRequests::Link KxDirectStack::requestsLink()
{
    KxDirectRequests::Link link;
    link.publish = [this](quint16 reg, const quint8* data, int length, qint32 result) {
        publish(SerialDevice, reg, data, length, result);
    };
    return link;
}

KxDirectTunnel::Link KxDirectStack::tunnelLink()
{
    KxDirectTunnel::Link link;
    link.publish = [this](quint16 device, const quint8* data, int length) {
        publish(device, KxReg::Tunnel, data, length);
    };
    link.write = [this](const quint8* bytes, quint8 length) {
        return txData(bytes, length, 0);
    };
    link.rateSupported = [this](quint32 rate) {
        return baudRateSupported(rate);
    };
    link.setRate = [this](quint32 rate) {
        return setBaudRate(rate);
    };
    link.opened = [this] {
        clearOutstanding();
    };
    // While the tunnel is open the link-loss time is the tunnel's time-out.
    link.active = [this] {
        mKeepAlive.tunnelActivity();
    };
    link.closed = [this] {
        setStatus(Disconnected);
    };
    return link;
}

// --- state --------------------------------------------------------------

void KxDirectStack::activity()
{
    mKeepAlive.activity();
    mLineSpeed.activity();
}

void KxDirectStack::setStatus(Status status)
{
    if (status == mStatus)
        return;
    logI(KxDirectLog::Module, "Switching to state %s", statusName(status));
    const Status old = mStatus;
    mStatus = status;

    switch (status) {
    case Connected:
        mIdentity.begin();
        ctrl(InterfaceDevice, CtrlMessage::Connected);
        break;
    case Identified:
        mReadGate.announce([this] {
            ctrl(SerialDevice, CtrlMessage::Added, CtrlMessage::TagDevice);
            ctrl(SerialDevice, CtrlMessage::Connected);
        });
        break;
    case Disconnected:
        setBaudRate(DefaultBaudRate);
        clearOutstanding();
        invalidateTextValues();
        mAnswerFlags.reset();
        mIdentity.reset();
        mLineSpeed.reset();
        mQuirks.reset();
        mKeepAlive.lost();
        // Bytes go back to the frame handler.
        mTunnel.reset();
        if (old == Identified) {
            ctrl(SerialDevice, CtrlMessage::Disconnected);
            ctrl(SerialDevice, CtrlMessage::Removed);
            ctrl(InterfaceDevice, CtrlMessage::Disconnected);
        } else if (old == Connected) {
            ctrl(InterfaceDevice, CtrlMessage::Disconnected);
        }
        break;
    }
}

int KxDirectStack::hexResendLimit() const
{
    // Identification and the keep-alive ping of a lost link keep trying
    // until the link-loss timer ends them; once requesters depend on the
    // line, an unanswered request is given up.
    return mStatus == Identified ? DefaultResendLimit : 0;
}

// --- bytes in -----------------------------------------------------------

void KxDirectStack::receive(const quint8* bytes, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i)
        receiveByte(bytes[i]);
}

void KxDirectStack::receiveByte(quint8 byte)
{
    if (isStopped())
        return;
    if (!tunnelOpen()) {
        rxData(byte);
        return;
    }
    mTunnel.receive(byte);
}

// --- text ---------------------------------------------------------------

void KxDirectStack::frameReceived(bool valid)
{
    if (!valid)
        return;

    if (mStatus == Identified) {
        if (mIdentity.inUpdateFirmware()) {
            // Text means the device has left its update firmware.
            setStatus(Disconnected);
            return;
        }
        activity();
        return;
    }
    if (mStatus == Disconnected)
        setStatus(Connected);

    if (mIdentity.fromTextBlock(*this))
        activity();
}

bool KxDirectStack::textItemUpdate(unsigned short registerId, const Variant& value,
                                   VariantTypes type)
{
    if (mStatus != Identified)
        return false;

    if (!mIdentity.fromTextItem(*this, registerId, value))
        return true;
    if (registerId != KxReg::Model)
        mQuirks.textValue(registerId, value.value);

    quint8 bytes[16];
    const int length = toBytes(value, type, bytes);
    publish(SerialDevice, registerId, bytes, length);
    return true;
}

// --- hex ----------------------------------------------------------------

void KxDirectStack::hexItemUpdate(const HexMessage* message)
{
    const HexMessage& m = *message;
    if (mStatus == Disconnected) {
        // Only a ping answer brings a silent line back.
        if (m.command != '5')
            return;
        activity();
        if (outstanding()) {
            logE(KxDirectLog::Module, "Unable to send DeviceId during identification");
            return;
        }
        if (sendRequest('4', nullptr, 0, WaitDone, KxReg::ProductId))
            setStatus(Connected);
        return;
    }

    activity();
    const quint16 reg = m.registerId;

    if (reg == KxReg::LineSpeed && (m.command == '1' || m.command == '9' || m.command == '4')) {
        mLineSpeed.answer(m);
        return;
    }
    if (m.command == '5')
        mLineSpeed.pingAnswered();

    const qint32 result = mAnswerFlags.result(m);

    const quint8* data = m.data;
    int length = m.length;
    quint16 publishAs = reg;
    quint8 scratch[4] = {};

    if (!mIdentity.fromHex(m))
        return;
    const bool identity = KxDirectIdentity::isIdentityRegister(reg);
    const bool ack = !identity && reg == KxReg::Ack && m.command == '8' && length == 4;
    if (ack && mIdentity.restartsFirmware(le32(data, 4))) {
        setStatus(Disconnected);
        return;
    }
    if (!identity && !ack && !mQuirks.fromDevice(reg, data, length, publishAs, scratch))
        return;

    if (mStatus != Identified)
        return;

    if (result == Message::Ok && publishAs == reg && !identity &&
        !mValues.take(m.command, reg, data, length))
        return;
    publish(SerialDevice, publishAs, data, length, result);
}

void KxDirectStack::hexReady()
{
    if (mStatus == Identified)
        ctrl(SerialDevice, CtrlMessage::Ready);
    mLineSpeed.ready();
}

bool KxDirectStack::freeLineBeforeReport(quint16 registerId) const
{
    // Until the device is identified its answers decide what is asked
    // next; a line-speed answer changes the rate the next request goes at.
    return mStatus == Identified && registerId != KxReg::LineSpeed &&
           !KxDirectIdentity::isIdentityRegister(registerId) && !mTunnel.isOpen() &&
           !mQuirks.mayAskAfter(registerId);
}

void KxDirectStack::hexErrorNotify(HexError error)
{
    CtrlMessage message;
    message.interfaceId = interfaceId();
    message.deviceId = InterfaceDevice;
    message.opcode = CtrlMessage::Error;
    message.setErrorCode(quint32(error));
    sendCtrl(message);
}

int KxDirectStack::requestNotify(Notify)
{
    return -1;
}

void KxDirectStack::hexRequestFailed(unsigned char command, quint16 registerId, Failure reason)
{
    const qint32 result = reason == Failure::NoAnswer ? ResultNoAnswer : ResultWriteFailed;
    logW(KxDirectLog::Module, "Request :%c %04X failed: %s", command, registerId,
         reason == Failure::NoAnswer ? "no answer" : "write failed");
    if (mLineSpeed.requestFailed(command, registerId, result))
        return;
    if ((command != '7' && command != '8') || mStatus != Identified)
        return;
    // Answer the register the requester asked for.
    publish(SerialDevice, mQuirks.failedAnswer(registerId), nullptr, 0, result);
}

void KxDirectStack::lineWriteFailed()
{
    hexErrorNotify(TxFailure);
    if (hexResendLimit() > 0)
        abandonOutstanding(Failure::TxFailed);
}

// --- tick ---------------------------------------------------------------

void KxDirectStack::tick()
{
    if (isStopped())
        return;

    if (mTunnel.isOpen()) {
        mTunnel.tick();
        if (mKeepAlive.tunnelTick())
            mTunnel.close();
        return;
    }

    const bool lost = mKeepAlive.tick(mStatus != Disconnected);
    if (lost) {
        logW(KxDirectLog::Module, "Link lost");
        setStatus(Disconnected);
    }

    mLineSpeed.tick(lost);

    KxDirectHex::tick();
}

int KxDirectStack::ticksToNextDue() const
{
    if (isStopped())
        return 0;
    if (mTunnel.isOpen())
        return KxDirectTicks::soonest({mTunnel.ticksToDue(), mKeepAlive.tunnelTicksToDue()});
    return KxDirectTicks::soonest({mKeepAlive.ticksToDue(mStatus != Disconnected),
                                   mLineSpeed.ticksToDue(), KxDirectHex::ticksToDue()});
}

// --- requests -----------------------------------------------------------

bool KxDirectStack::publishRequest(const Message& message)
{
    const quint16 reg = message.registerId;
    if (message.deviceId == InterfaceDevice) {
        mInterface.get(reg);
        return true;
    }

    if (mStatus != Identified)
        return false;
    return mRequests.read(reg);
}

bool KxDirectStack::setRequest(const Message& message)
{
    const quint16 reg = message.registerId;
    const quint16 device = message.deviceId;
    const int length = message.length;
    const quint8* data = message.data;
    if (length > 0 && !data)
        return false;

    if (reg == KxReg::Tunnel && (device == InterfaceDevice || device == SerialDevice))
        return mTunnel.request(message);

    logI(KxDirectLog::Module, "setRequest %u %04X %u", device, reg, unsigned(length));

    if (device == InterfaceDevice)
        return mInterface.set(reg, data, length);

    if (mStatus != Identified)
        return false;
    return mRequests.write(reg, data, length);
}

int KxDirectStack::read(Message& message)
{
    quint8 buffer[11];
    const quint8* source = buffer;
    int size = 0;
    const quint16 reg = message.registerId;

    if (message.deviceId == InterfaceDevice) {
        if (!mInterface.value(reg, source, size))
            return 0;
    } else {
        if (mStatus != Identified) {
            message.result = Message::NoDevice;
            return 0;
        }
        qint32 result;
        size = mIdentity.value(reg, buffer, result);
        if (size < 0)
            return 0;
        if (result != Message::Ok) {
            message.result = result;
            return 0;
        }
    }

    const int count = qMin(size, int(message.length));
    if (count > 0 && message.data)
        std::memcpy(const_cast<quint8*>(message.data), source, size_t(count));
    message.result = Message::Ok;
    return message.data ? count : 0;
}
