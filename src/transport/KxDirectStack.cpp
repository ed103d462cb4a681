#include "KxDirectStack.h"

#include "KxDirectBytes.h"
#include "KxDirectLog.h"
#include "KxLog.h"
#include "KxRegisterIds.h"

#include <QtCore/QByteArray>

#include <cstring>

using KxBytes::le32;
using KxBytes::putLe32;
using KxIf::CtrlMessage;
using KxIf::Message;

namespace {

// Texts of the older battery monitors that send no product id.
struct ModelId
{
    const char* text;
    quint16 productId;
};
constexpr ModelId ModelIds[] = {{"ZM600", 0x0200}, {"ZM602", 0x0201}, {"ZM60H", 0x0202}};

bool isIdentityRegister(quint16 reg)
{
    return reg == KxReg::ProductId || reg == KxReg::AppVersion || reg == KxReg::UdfVersion ||
           reg == KxReg::SerialNumber || reg == KxReg::Capabilities2;
}

// The capabilities with their low bytes replaced by what the device sent.
quint32 withCapabilities(quint32 capabilities, const quint8* data, int length)
{
    for (int i = 0; i < length; ++i) {
        capabilities &= ~(quint32(0xFF) << (8 * i));
        capabilities |= quint32(data[i]) << (8 * i);
    }
    return capabilities;
}

} // namespace

const quint8 KxDirectStack::mIfProdId[4] = {0x00, 0xFE, 0xFE, 0x00};

KxDirectStack::KxDirectStack(quint8 interfaceId, bool firstPing, quint8 firstPingDelay)
    : KxIf::Interface(interfaceId), mFirstPingDelay(firstPing ? firstPingDelay : 0),
      mQuirks(quirksLink()), mLineSpeed(*this, lineSpeedLink()), mTunnel(tunnelLink())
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

QByteArray KxDirectStack::serialText(quint64 number)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QByteArray text(11, '0');
    for (int i = 10; i >= 0; --i) {
        text[i] = digits[number % 36];
        number /= 36;
    }
    return text;
}

quint32 KxDirectStack::appVersion() const
{
    return quint32(mAppVerValue[1] | mAppVerValue[2] << 8 | mAppVerValue[3] << 16);
}

void KxDirectStack::start()
{
    setStopped(false);
    mKeepAlive = mFirstPingDelay;
}

void KxDirectStack::stop()
{
    setStatus(Disconnected);
    mLinkLoss = 0;
    mKeepAlive = 0;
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

bool KxDirectStack::interfaceValue(quint16 registerId, const quint8*& data, int& length)
{
    static const quint8 one[4] = {1, 0, 0, 0};
    switch (registerId) {
    case KxReg::Description: {
        const char* name = nullptr;
        unsigned char nameLength = 0;
        description(name, nameLength);
        data = reinterpret_cast<const quint8*>(name);
        length = nameLength;
        return true;
    }
    case KxReg::Capabilities3:
        data = one;
        length = 4;
        return true;
    case KxReg::ProductId:
        data = mIfProdId;
        length = 4;
        return true;
    default:
        return false;
    }
}

int KxDirectStack::identityValue(quint16 registerId, quint8 (&buffer)[11], qint32& result) const
{
    result = Message::Ok;
    switch (registerId) {
    case KxReg::ProductId:
        std::memcpy(buffer, mProdIdValue, 4);
        return 4;
    case KxReg::AppVersion:
        std::memcpy(buffer, mAppVerValue, 4);
        return 4;
    case KxReg::UdfVersion:
        std::memcpy(buffer, mUdfVerValue, 4);
        return 4;
    case KxReg::Capabilities2:
        putLe32(buffer, mCapabilities);
        return 4;
    case KxReg::UniqueId:
        // Published as zeroes while unknown, with the result saying so.
        for (int i = 0; i < 8; ++i)
            buffer[i] = quint8(mSerialNumber >> (8 * i));
        if (mSerialNumber == 0)
            result = Message::NotAvailable;
        return 8;
    case KxReg::SerialNumber:
        if (mSerialNumber == 0) {
            result = Message::NotAvailable;
            return 0;
        }
        std::memcpy(buffer, serialText(mSerialNumber).constData(), 11);
        return 11;
    default:
        return -1;
    }
}

// --- parts --------------------------------------------------------------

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
        mLinkLoss = LinkLossTicks;
    };
    link.closed = [this] {
        setStatus(Disconnected);
    };
    return link;
}

// --- state --------------------------------------------------------------

void KxDirectStack::activity()
{
    mLinkLoss = LinkLossTicks;
    mKeepAlive = KeepAliveTicks;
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
        mStep = 1;
        ctrl(InterfaceDevice, CtrlMessage::Connected);
        break;
    case Identified:
        mStep = 7;
        ctrl(SerialDevice, CtrlMessage::Added, CtrlMessage::TagDevice);
        ctrl(SerialDevice, CtrlMessage::Connected);
        for (const quint16 reg : {KxReg::ProductId, KxReg::AppVersion, KxReg::UdfVersion,
                                  KxReg::SerialNumber, KxReg::UniqueId, KxReg::Capabilities2})
            answerIdentity(reg);
        break;
    case Disconnected:
        setBaudRate(DefaultBaudRate);
        clearOutstanding();
        invalidateTextValues();
        std::memcpy(mProdIdValue, "\x00\xFF\xFF\xFE", 4);
        std::memcpy(mAppVerValue, "\x00\xFF\xFF\xFF", 4);
        std::memcpy(mUdfVerValue, "\xFF\xFF\xFF\xFE", 4);
        mSerialNumber = 0;
        mCapabilities = 0;
        mLineSpeed.reset();
        mQuirks.reset();
        mStep = 0;
        mKeepAlive = mFirstPingDelay;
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

void KxDirectStack::setProdId(unsigned short id)
{
    const unsigned short old = productId();
    logI(KxDirectLog::Module, "setProdId old %04X new %04X", old, id);
    if (mStep < 2) {
        mProdIdValue[1] = quint8(id);
        mProdIdValue[2] = quint8(id >> 8);
    } else if (id != old) {
        setStatus(Disconnected);
    }
}

void KxDirectStack::setAppVersion(unsigned version)
{
    logI(KxDirectLog::Module, "setAppVersion: %X", version);
    version &= 0xFFFFFF;
    if (mStep <= 3) {
        mAppVerValue[0] = 0;
        mAppVerValue[1] = quint8(version);
        mAppVerValue[2] = quint8(version >> 8);
        mAppVerValue[3] = quint8(version >> 16);
    } else if (version != appVersion()) {
        setStatus(Disconnected);
    }
}

void KxDirectStack::setUdfVersion(unsigned version, bool flag)
{
    logI(KxDirectLog::Module, "setUdfVersion: %X %d", version, flag);
    version &= 0xFFFFFF;
    if (version == 0)
        version = 0xFFFFFF;
    const unsigned old = quint32(mUdfVerValue[0] | mUdfVerValue[1] << 8 | mUdfVerValue[2] << 16);
    if ((mStep > 4 && (version != old || flag != udfFlag())) || (mStep > 2 && flag != udfFlag())) {
        setStatus(Disconnected);
        return;
    }
    mUdfVerValue[0] = quint8(version);
    mUdfVerValue[1] = quint8(version >> 8);
    mUdfVerValue[2] = quint8(version >> 16);
    mUdfVerValue[3] = flag ? 0xFF : 0xFE;
}

void KxDirectStack::setVeId(const char* text, unsigned char length)
{
    const int count = length ? qMin(int(length), 11) : int(qMin(std::strlen(text), size_t(11)));
    quint64 number = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'Z')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'z')
            digit = c - 'a' + 10;
        if (digit < 0)
            break;
        number = number * 36 + quint64(digit);
    }
    logI(KxDirectLog::Module, "setVeId %.*s new %016llX old %016llX", count, text,
         static_cast<unsigned long long>(number), static_cast<unsigned long long>(mSerialNumber));
    if (mStep <= 5)
        mSerialNumber = number;
    else if (number != mSerialNumber)
        setStatus(Disconnected);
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
        if (udfFlag()) {
            // Text means the device has left its update firmware.
            setStatus(Disconnected);
            return;
        }
        activity();
        return;
    }
    if (mStatus == Disconnected)
        setStatus(Connected);

    Variant value{};
    if (frameValue("H1", value)) {
        activity();
        return;
    }
    if (frameValue("PID", value) && quint16(value.value) != 0xFFFF) {
        setProdId(quint16(value.value));
        if (mStatus == Disconnected)
            return;
        // Only the first block starts the hex identification; later blocks
        // must not restart one under way.
        if (mStep < 2) {
            if (sendPing())
                mStep = 2;
            else
                logW(KxDirectLog::Module, "Unable to send ping during identification");
        }
        activity();
        return;
    }

    quint16 id = 0;
    if (frameValue("ZCM", value)) {
        id = 0xFFFE;
        for (const ModelId& model : ModelIds)
            if (std::strcmp(model.text, value.text) == 0)
                id = model.productId;
        if (id == 0xFFFE)
            logE(KxDirectLog::Module, "found unknown ZCM: %s", value.text);
    } else if (frameValue("VS", value)) {
        id = 0x0201;
    } else if (frameValue("CE", value)) {
        id = 0x0200;
    } else {
        activity();
        return;
    }
    setProdId(id);
    if (mStatus == Disconnected)
        return;
    if (frameValue("FW", value))
        setAppVersion(quint32(value.value));
    if (frameValue("SER#", value))
        setVeId(value.text, 0);
    mCapabilities = 6;
    setStatus(Identified);
    activity();
}

bool KxDirectStack::textItemUpdate(unsigned short registerId, const Variant& value,
                                   VariantTypes type)
{
    if (mStatus != Identified)
        return false;

    switch (registerId) {
    case KxReg::ProductId:
        setProdId(quint16(value.value));
        return true;
    case KxReg::AppVersion:
        setAppVersion(quint32(value.value));
        return true;
    case KxReg::SerialNumber:
        setVeId(value.text, 0);
        return true;
    case KxReg::Model: {
        Variant pid{};
        VariantTypes pidType;
        if (!getValue(KxReg::ProductId, pid, pidType)) {
            quint16 id = 0xFFFE;
            for (const ModelId& model : ModelIds)
                if (std::strcmp(model.text, value.text) == 0)
                    id = model.productId;
            setProdId(id);
            if (mStatus != Identified)
                return true;
        }
        break;
    }
    default:
        mQuirks.textValue(registerId, value.value);
        break;
    }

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

    qint32 result = Message::Ok;
    if (m.flags & 0x01) {
        logW(KxDirectLog::Module, "unknown id failure: %x", m.flags);
        result = Message::UnknownRegister;
    } else if (m.flags & 0x04) {
        logW(KxDirectLog::Module, "param failure: %x", m.flags);
        result = Message::BadParameter;
    } else if (m.flags & 0x02) {
        logW(KxDirectLog::Module, "readonly failure: %x", m.flags);
        result = Message::ReadOnly;
    }

    const quint8* data = m.data;
    int length = m.length;
    quint16 publishAs = reg;
    quint8 scratch[4] = {};

    if (m.command == '5') {
        identifyOverHex(m);
        return;
    }
    if (m.command == '1' && reg == KxReg::ProductId) {
        identifyOverHex(m);
        return;
    }
    if (isIdentityRegister(reg)) {
        if (m.command == '7') {
            identifyOverHex(m);
            return;
        }
        if (m.command == '1' && reg == KxReg::AppVersion)
            return;
        runIdentitySetter(m);
        if (m.command != '8' || mStatus != Identified)
            return;
    } else if (reg == KxReg::Ack && m.command == '8' && length == 4) {
        const quint32 acked = le32(data, 4);
        if ((acked == KxReg::UpdateEnable && !udfFlag()) ||
            (acked == KxReg::UpdateEnd && udfFlag())) {
            // The device restarts into the other firmware.
            setStatus(Disconnected);
            return;
        }
    } else if (!mQuirks.fromDevice(reg, data, length, publishAs, scratch)) {
        return;
    }

    if (mStatus != Identified)
        return;

    if (result == Message::Ok && publishAs == reg && !isIdentityRegister(reg)) {
        if (m.command == 'A') {
            Variant cached{};
            VariantTypes type;
            quint8 bytes[16];
            if (getValue(reg, cached, type) && toBytes(cached, type, bytes) == length &&
                std::memcmp(bytes, data, size_t(length)) == 0) {
                logI(KxDirectLog::Module, "Ignoring async data equal to text frame.");
                return;
            }
        }
        if (reg == KxReg::AuxInput && length > 0)
            setAuxInput(le32(data, length));
        else
            storeRegisterValue(reg, data, length);
        // As a text block does: a page must never see the current in mA
        // before the one in 0.1 A that the device also carries.
        Variant stored{};
        VariantTypes type;
        if (KxDirectQuirks::isMilliampsRegister(reg) && getValue(reg, stored, type))
            mQuirks.publishDeciAmps(reg, stored.value);
    }
    publish(SerialDevice, publishAs, data, length, result);
}

void KxDirectStack::identifyOverHex(const HexMessage& m)
{
    const quint16 reg = m.registerId;
    const quint32 value = le32(m.data, m.length);

    if (m.command == '5') {
        if (m.length != 2)
            return;
        const quint16 v = quint16(value);
        if (mStep > 2) {
            // The version's register says which firmware runs.
            if ((reg == KxReg::AppVersion && udfFlag()) || (reg == KxReg::UdfVersion && !udfFlag()))
                setStatus(Disconnected);
            return;
        }
        if (mStep != 2)
            return;
        if ((v & 0x3FFF) == 0x3FFF) {
            if (reg == KxReg::UdfVersion)
                mUdfVerValue[3] = 0xFF;
            if (get(KxReg::AppVersion))
                mStep = 3;
            else
                logE(KxDirectLog::Module, "Unable to get KX_REG_APP_VER during identification");
            return;
        }
        if (reg == KxReg::AppVersion) {
            setAppVersion((v & 0xC000) == 0x4000 ? v & 0x3FFF : v);
            if (productId() == 0xA170) {
                mCapabilities = 7;
                setStatus(Identified);
            } else if (get(KxReg::UdfVersion)) {
                mStep = 4;
            } else {
                logE(KxDirectLog::Module, "Unable to get KX_REG_UDF_VERSION during identification");
            }
        } else {
            mCapabilities = 7;
            setUdfVersion(v, true);
            setStatus(Identified);
        }
        return;
    }

    if (m.command == '1') {
        // Done: the answer to the product-id request.
        const quint16 id = quint16(value);
        if (mStep != 1) {
            setProdId(id);
            return;
        }
        if (!sendPing()) {
            logE(KxDirectLog::Module, "Unable to send ping during identification");
            return;
        }
        setProdId(id);
        mStep = 2;
        return;
    }

    // Get answers of the identification steps.
    struct StepInfo
    {
        quint16 reg;
        int step;
        const char* name;
    };
    static const StepInfo steps[] = {{KxReg::AppVersion, 3, "KX_REG_APP_VER"},
                                     {KxReg::UdfVersion, 4, "KX_REG_UDF_VERSION"},
                                     {KxReg::SerialNumber, 5, "KX_REG_SERIAL_NUMBER"},
                                     {KxReg::Capabilities2, 6, "KX_REG_CAPABILITIES2"}};
    if (reg == KxReg::ProductId) {
        logE(KxDirectLog::Module, "Ignoring a received a KX_REG_PRODUCT_ID get response.");
        return;
    }
    const StepInfo* info = nullptr;
    for (const StepInfo& s : steps)
        if (s.reg == reg)
            info = &s;
    if (!info)
        return;
    if (mStep < info->step) {
        logE(KxDirectLog::Module, "Unexpected %s get response during identification", info->name);
        return;
    }
    if (mStep > info->step) {
        logE(KxDirectLog::Module, "Ignoring a received a %s get response after identification.",
             info->name);
        return;
    }

    const bool ok = m.flags == 0;
    const auto next = [this](quint16 nextReg, int nextStep, const char* name) {
        if (get(nextReg))
            mStep = nextStep;
        else
            logE(KxDirectLog::Module, "Unable to get %s during identification", name);
    };
    switch (mStep) {
    case 3:
        if (ok)
            setAppVersion(quint32(value >> 8));
        if (productId() == 0xA170) {
            mCapabilities = 7;
            setStatus(Identified);
        } else {
            next(KxReg::UdfVersion, 4, "KX_REG_UDF_VERSION");
        }
        break;
    case 4:
        if (ok)
            setUdfVersion(value & 0xFFFFFF, (value >> 24) & 0x01);
        next(KxReg::SerialNumber, 5, "KX_REG_SERIAL_NUMBER");
        break;
    case 5:
        if (ok) {
            // Some devices answer "<serial>,<serial>": the second one counts.
            const char* text = reinterpret_cast<const char*>(m.data);
            int length = qMin(int(m.length), 11);
            if (m.length >= 23 && m.data[11] == ',') {
                text += 12;
                length = 11;
            }
            if (length > 0)
                setVeId(text, quint8(length));
        }
        next(KxReg::Capabilities2, 6, "KX_REG_CAPABILITIES2");
        break;
    case 6:
        if (ok && m.length >= 1 && m.length <= 4)
            mCapabilities = withCapabilities(mCapabilities, m.data, m.length);
        setStatus(Identified);
        break;
    default:
        break;
    }
}

void KxDirectStack::runIdentitySetter(const HexMessage& m)
{
    if (m.flags != 0)
        return;
    const quint32 value = le32(m.data, m.length);
    switch (m.registerId) {
    case KxReg::ProductId:
        setProdId(quint16(value >> 8));
        break;
    case KxReg::AppVersion:
        setAppVersion(value >> 8);
        break;
    case KxReg::UdfVersion:
        setUdfVersion(value & 0xFFFFFF, (value >> 24) & 0x01);
        break;
    case KxReg::SerialNumber:
        if (m.length > 0)
            setVeId(reinterpret_cast<const char*>(m.data), quint8(qMin(int(m.length), 11)));
        break;
    case KxReg::Capabilities2:
        if (m.length < 1 || m.length > 4)
            break;
        if (m.command != '8' && mStatus == Identified) {
            if (withCapabilities(mCapabilities, m.data, m.length) != mCapabilities)
                setStatus(Disconnected);
        } else {
            mCapabilities = withCapabilities(mCapabilities, m.data, m.length);
        }
        break;
    default:
        break;
    }
}

void KxDirectStack::hexReady()
{
    if (mStatus == Identified)
        ctrl(SerialDevice, CtrlMessage::Ready);
    mLineSpeed.ready();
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
        if (mLinkLoss > 0 && --mLinkLoss == 0)
            mTunnel.close();
        return;
    }

    if (mKeepAlive > 0 && --mKeepAlive == 0 && takesPings() && !outstanding()) {
        if (!sendPing() && lastTxFailed())
            mKeepAlive = mStatus == Disconnected ? mFirstPingDelay : KeepAliveTicks;
    }

    bool lost = false;
    if (mStatus != Disconnected && mLinkLoss > 0 && --mLinkLoss == 0) {
        logW(KxDirectLog::Module, "Link lost");
        setStatus(Disconnected);
        lost = true;
    }

    mLineSpeed.tick(lost);

    KxDirectHex::tick();
}

// --- requests -----------------------------------------------------------

bool KxDirectStack::answerIdentity(quint16 registerId)
{
    quint8 buffer[11];
    qint32 result;
    const int length = identityValue(registerId, buffer, result);
    if (length < 0)
        return false;
    publish(SerialDevice, registerId, buffer, length, result);
    return true;
}

bool KxDirectStack::requesterSent(bool sent, quint16 answerRegister)
{
    if (sent)
        return true;
    if (!lastTxFailed())
        return false;
    // Taken and answered: the request could not reach the line.
    publish(SerialDevice, answerRegister, nullptr, 0, ResultWriteFailed);
    return true;
}

bool KxDirectStack::publishRequest(const Message& message)
{
    const quint16 reg = message.registerId;
    if (message.deviceId == InterfaceDevice) {
        const quint8* data = nullptr;
        int length = 0;
        if (interfaceValue(reg, data, length))
            publish(InterfaceDevice, reg, data, length);
        else
            publish(InterfaceDevice, reg, nullptr, 0, Message::UnknownRegister);
        return true;
    }

    if (mStatus != Identified)
        return false;
    if (answerIdentity(reg))
        return true;
    if (mQuirks.hides(reg)) {
        publish(SerialDevice, reg, nullptr, 0, Message::UnknownRegister);
        return true;
    }

    Variant value{};
    VariantTypes type;
    const quint16 milliamps = quint16(reg - 3);
    if (KxDirectQuirks::isMilliampsRegister(milliamps) && getValue(milliamps, value, type)) {
        mQuirks.publishDeciAmps(milliamps, value.value);
        return true;
    }
    if (getValue(reg, value, type)) {
        quint8 bytes[16];
        publish(SerialDevice, reg, bytes, toBytes(value, type, bytes));
        return true;
    }
    if (!takesHex()) {
        publish(SerialDevice, reg, nullptr, 0, Message::NotCarried);
        return true;
    }
    if (outstanding())
        return false;

    const bool sent = get(mQuirks.registerToGet(reg));
    if (sent)
        mQuirks.getSent(reg);
    return requesterSent(sent, reg);
}

bool KxDirectStack::setRequest(const Message& message)
{
    const quint16 reg = message.registerId;
    const quint16 device = message.deviceId;
    int length = message.length;
    const quint8* data = message.data;
    if (length > 0 && !data)
        return false;

    if (reg == KxReg::Tunnel && (device == InterfaceDevice || device == SerialDevice))
        return mTunnel.request(message);

    logI(KxDirectLog::Module, "setRequest %u %04X %u", device, reg, unsigned(length));

    if (device == InterfaceDevice) {
        if (reg == KxReg::LineSpeed)
            return mLineSpeed.request(data, length);
        publish(InterfaceDevice, reg, nullptr, 0, Message::NotCarried);
        return true;
    }

    if (mStatus != Identified)
        return false;
    if (!takesHex()) {
        publish(SerialDevice, reg, nullptr, 0, Message::NotCarried);
        return true;
    }

    quint8 scaled[2];
    const qint32 refused = mQuirks.toDevice(reg, data, length, scaled);
    if (refused != Message::Ok) {
        publish(SerialDevice, reg, nullptr, 0, refused);
        return true;
    }
    if (outstanding())
        return false;
    if (length > MaxSetPayload) {
        // No frame can carry it: answering keeps the requester from
        // retrying for ever.
        logW(KxDirectLog::Module, "setRequest %04X: %d bytes do not fit a frame", reg, length);
        publish(SerialDevice, reg, nullptr, 0, Message::NotCarried);
        return true;
    }
    return requesterSent(set(reg, data, length), reg);
}

int KxDirectStack::read(Message& message)
{
    quint8 buffer[11];
    const quint8* source = buffer;
    int size = 0;
    const quint16 reg = message.registerId;

    if (message.deviceId == InterfaceDevice) {
        if (!interfaceValue(reg, source, size))
            return 0;
    } else {
        if (mStatus != Identified) {
            message.result = Message::NoDevice;
            return 0;
        }
        qint32 result;
        size = identityValue(reg, buffer, result);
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
