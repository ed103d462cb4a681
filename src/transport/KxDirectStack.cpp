#include "KxDirectStack.h"

#include "KxDirectLog.h"
#include "KxLog.h"

#include <QtCore/QByteArray>

#include <cstring>

using KxIf::CtrlMessage;
using KxIf::Message;

namespace {

constexpr const char* Module = "ZA.Vuravi";

constexpr quint16 RegProductId = 0x0100;
constexpr quint16 RegAppVersion = 0x0102;
constexpr quint16 RegKxId = 0x0109;
constexpr quint16 RegSerialNumber = 0x010A;
constexpr quint16 RegDescription = 0x010C;
constexpr quint16 RegUdfVersion = 0x0110;
constexpr quint16 RegCapabilities2 = 0x0141;
constexpr quint16 RegCapabilities3 = 0x0142;
constexpr quint16 RegModel = 0xEC04;
constexpr quint16 RegAuxInput = 0xEEF8;
constexpr quint16 RegLoadCurrent = 0xEDAD;
constexpr quint16 RegChargerVoltage = 0xEDD5;
constexpr quint16 RegChargerCurrent = 0xEDD7;
constexpr quint16 RegChannel1Voltage = 0xED8D;
constexpr quint16 RegChannel1Current = 0xED8F;
constexpr quint16 RegUpdateEnable = 0x0010;
constexpr quint16 RegUpdateEnd = 0x0011;

constexpr quint16 TunnelBaudFailed = 0x8000;
constexpr quint16 TunnelBusy = 0x8200;
constexpr quint16 TunnelBadRequest = 0x8300;

// Texts of the older battery monitors that send no product id.
struct ModelId
{
    const char* text;
    quint16 productId;
};
constexpr ModelId ModelIds[] = {{"ZM600", 0x0200}, {"ZM602", 0x0201}, {"ZM60H", 0x0202}};

quint32 le32(const quint8* data, int length)
{
    // Shorter payloads are zero-extended.
    quint32 v = 0;
    for (int i = 0; i < length && i < 4; ++i)
        v |= quint32(data[i]) << (8 * i);
    return v;
}

void putLe32(quint8* out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out[i] = quint8(v >> (8 * i));
}

bool isIdentityRegister(quint16 reg)
{
    return reg == RegProductId || reg == RegAppVersion || reg == RegUdfVersion ||
           reg == RegSerialNumber || reg == RegCapabilities2;
}

bool isThresholdRegister(quint16 reg)
{
    return (reg >= 0x0320 && reg <= 0x0327) || (reg >= 0x0350 && reg <= 0x0357);
}

// Milliamperes to tenths of an ampere, rounded half away from zero like
// the text values: a plain (mA + 50) / 100 would make -1500 mA -1.4 A.
qint32 deciAmps(qint32 milliamps)
{
    const qint64 ma = milliamps;
    return qint32((ma >= 0 ? ma + 50 : ma - 50) / 100);
}

// The channel currents in mA; each has its counterpart in 0.1 A three
// registers up, which the device's text blocks carry in the same field.
bool isMilliampsRegister(quint16 reg)
{
    return reg == 0xED6C || reg == 0xED7C || reg == 0xED8C;
}

bool isOldFirmwareHiddenRegister(quint16 reg)
{
    return reg == 0x0331 || reg == 0x0332 || reg == 0x0361 || reg == 0x0362;
}

} // namespace

const quint8 KxDirectStack::mIfProdId[4] = {0x00, 0xFE, 0xFE, 0x00};

KxDirectStack::KxDirectStack(quint8 interfaceId, bool firstPing, quint8 firstPingDelay)
    : KxIf::Interface(interfaceId), mFirstPingDelay(firstPing ? firstPingDelay : 0)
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

void KxDirectStack::publishRate(qint32 result)
{
    quint8 bytes[4];
    putLe32(bytes, mCurrentBaud);
    publish(InterfaceDevice, BaudRateRegister, bytes, 4, result);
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

void KxDirectStack::publishProdId()
{
    publish(SerialDevice, RegProductId, mProdIdValue, 4);
}

void KxDirectStack::publishAppVer()
{
    publish(SerialDevice, RegAppVersion, mAppVerValue, 4);
}

void KxDirectStack::publishUdfVer()
{
    publish(SerialDevice, RegUdfVersion, mUdfVerValue, 4);
}

void KxDirectStack::publishSerialNumber()
{
    if (mSerialNumber == 0) {
        publish(SerialDevice, RegSerialNumber, nullptr, 0, Message::NotAvailable);
        return;
    }
    const QByteArray text = serialText(mSerialNumber);
    publish(SerialDevice, RegSerialNumber, reinterpret_cast<const quint8*>(text.constData()),
            int(text.size()));
}

// --- state --------------------------------------------------------------

void KxDirectStack::activity()
{
    mLinkLoss = LinkLossTicks;
    mKeepAlive = KeepAliveTicks;
    mBaudRevert = BaudRevertTicks;
}

void KxDirectStack::setStatus(Status status)
{
    if (status == mStatus)
        return;
    logI(Module, "Switching to state %s", statusName(status));
    const Status old = mStatus;
    mStatus = status;

    switch (status) {
    case Connected:
        mStep = 1;
        ctrl(InterfaceDevice, CtrlMessage::Connected);
        break;
    case Identified: {
        mStep = 7;
        ctrl(SerialDevice, CtrlMessage::Added, CtrlMessage::TagDevice);
        ctrl(SerialDevice, CtrlMessage::Connected);
        publishProdId();
        publishAppVer();
        publishUdfVer();
        publishSerialNumber();
        quint8 id[8];
        for (int i = 0; i < 8; ++i)
            id[i] = quint8(mSerialNumber >> (8 * i));
        publish(SerialDevice, RegKxId, id, 8,
                mSerialNumber ? Message::Ok : qint32(Message::NotAvailable));
        quint8 caps[4];
        putLe32(caps, mCapabilities);
        publish(SerialDevice, RegCapabilities2, caps, 4);
        break;
    }
    case Disconnected:
        setBaudRate(DefaultBaudRate);
        clearOutstanding();
        invalidateTextValues();
        std::memcpy(mProdIdValue, "\x00\xFF\xFF\xFE", 4);
        std::memcpy(mAppVerValue, "\x00\xFF\xFF\xFF", 4);
        std::memcpy(mUdfVerValue, "\xFF\xFF\xFF\xFE", 4);
        mSerialNumber = 0;
        mCapabilities = 0;
        mRequestedBaud = 0;
        mCurrentBaud = 0;
        mNegotiating = false;
        mBatteryCurrentWanted = false;
        mChargerCurrentDirect = false;
        mChargerVoltageDirect = false;
        mStep = 0;
        mBaudRevert = 0;
        mBaudPing = 0;
        mKeepAlive = mFirstPingDelay;
        // Bytes go back to the frame handler.
        mTunnelDevice = NoTunnel;
        mTunnelCount = 0;
        mTunnelFlushArmed = false;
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
    logI(Module, "setProdId old %04X new %04X", old, id);
    if (mStep < 2) {
        mProdIdValue[1] = quint8(id);
        mProdIdValue[2] = quint8(id >> 8);
    } else if (id != old) {
        setStatus(Disconnected);
    }
}

void KxDirectStack::setAppVersion(unsigned version)
{
    logI(Module, "setAppVersion: %X", version);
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
    logI(Module, "setUdfVersion: %X %d", version, flag);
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
    logI(Module, "setVeId %.*s new %016llX old %016llX", count, text,
         static_cast<unsigned long long>(number), static_cast<unsigned long long>(mSerialNumber));
    if (mStep <= 5)
        mSerialNumber = number;
    else if (number != mSerialNumber)
        setStatus(Disconnected);
}

bool KxDirectStack::thresholdProduct() const
{
    const quint16 id = productId();
    return (id >= 0x0203 && id <= 0x0210) || (id >= 0xA380 && id <= 0xA38F);
}

bool KxDirectStack::oldThresholdFirmware() const
{
    return thresholdProduct() && (appVersion() & 0xFFF) <= 0x307;
}

bool KxDirectStack::remapProduct() const
{
    const quint16 id = productId();
    return (id >= 0xA040 && id <= 0xA07F) || (id >= 0xA101 && id <= 0xA11F);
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
    mTunnelChunk[2 + mTunnelCount++] = byte;
    if (mTunnelCount == 14 || byte == '\n')
        flushTunnel();
}

void KxDirectStack::flushTunnel()
{
    mTunnelChunk[0] = 0x81;
    mTunnelChunk[1] = mTunnelCount;
    const quint16 device = mTunnelDevice;
    const int length = 2 + mTunnelCount;
    mTunnelCount = 0;
    mTunnelFlushArmed = false;
    publish(device, TunnelRegister, mTunnelChunk, length);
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
                logW(Module, "Unable to send ping during identification");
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
            logE(Module, "found unknown ZCM: %s", value.text);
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
    case RegProductId:
        setProdId(quint16(value.value));
        return true;
    case RegAppVersion:
        setAppVersion(quint32(value.value));
        return true;
    case RegSerialNumber:
        setVeId(value.text, 0);
        return true;
    case RegModel: {
        Variant pid{};
        VariantTypes pidType;
        if (!getValue(RegProductId, pid, pidType)) {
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
    case RegLoadCurrent:
        mLoadCurrent = quint16(value.value);
        break;
    default:
        if (isMilliampsRegister(registerId))
            publishDeciAmps(registerId, value.value);
        break;
    }

    quint8 bytes[16];
    const int length = toBytes(value, type, bytes);
    publish(SerialDevice, registerId, bytes, length);
    return true;
}

void KxDirectStack::publishDeciAmps(quint16 milliampsRegister, qint32 milliamps)
{
    const qint32 amps = deciAmps(milliamps);
    const quint8 bytes[2] = {quint8(amps), quint8(amps >> 8)};
    publish(SerialDevice, quint16(milliampsRegister + 3), bytes, 2);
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
            logE(Module, "Unable to send DeviceId during identification");
            return;
        }
        const int end = buildMessage('4', 0, 0, nullptr, 0, 0);
        if (end == 0)
            return;
        setOutstanding(WaitDone, RegProductId);
        if (sendMessage(end))
            setStatus(Connected);
        return;
    }

    activity();
    const quint16 reg = m.registerId;

    if (reg == BaudRateRegister && (m.command == '1' || m.command == '9')) {
        handleBaudAnswer(m);
        return;
    }
    if (reg == BaudRateRegister && m.command == '4') {
        // The device refused the rate: the line stays at the current one.
        mRequestedBaud = mCurrentBaud;
        publishRate(Message::BadParameter);
        return;
    }
    if (m.command == '5' && mNegotiating) {
        logI(Module, "baudrate negotiated");
        mNegotiating = false;
        publishRate();
    }

    qint32 result = Message::Ok;
    if (m.flags & 0x01) {
        logW(Module, "unknown id failure: %x", m.flags);
        result = Message::UnknownRegister;
    } else if (m.flags & 0x04) {
        logW(Module, "param failure: %x", m.flags);
        result = Message::BadParameter;
    } else if (m.flags & 0x02) {
        logW(Module, "readonly failure: %x", m.flags);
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
    if (m.command == '1' && reg == RegProductId) {
        identifyOverHex(m);
        return;
    }
    if (isIdentityRegister(reg)) {
        if (m.command == '7') {
            identifyOverHex(m);
            return;
        }
        if (m.command == '1' && reg == RegAppVersion)
            return;
        runIdentitySetter(m);
        if (m.command != '8' || mStatus != Identified)
            return;
    } else if (reg == AckRegister && m.command == '8' && length == 4) {
        const quint32 acked = le32(data, 4);
        if ((acked == RegUpdateEnable && !udfFlag()) || (acked == RegUpdateEnd && udfFlag())) {
            // The device restarts into the other firmware.
            setStatus(Disconnected);
            return;
        }
    } else if (isThresholdRegister(reg) && length > 0 && thresholdProduct()) {
        const quint16 v = quint16(le32(data, qMin(length, 2)) * 10);
        scratch[0] = quint8(v);
        scratch[1] = quint8(v >> 8);
        data = scratch;
        length = 2;
    } else if (isOldFirmwareHiddenRegister(reg) && oldThresholdFirmware()) {
        return;
    } else if (reg == RegLoadCurrent) {
        mLoadCurrent = length > 0 ? quint16(le32(data, qMin(length, 2))) : 0;
        if (mBatteryCurrentWanted && !get(RegChargerCurrent))
            mBatteryCurrentWanted = false;
    } else if (reg == RegChargerVoltage) {
        if (mChargerVoltageDirect)
            mChargerVoltageDirect = false;
        else if (remapProduct())
            publishAs = RegChannel1Voltage;
    } else if (reg == RegChargerCurrent) {
        if (mChargerCurrentDirect) {
            mChargerCurrentDirect = false;
        } else if (remapProduct()) {
            mBatteryCurrentWanted = false;
            const quint16 v = quint16(le32(data, qMin(length, 2)) - mLoadCurrent);
            scratch[0] = quint8(v);
            scratch[1] = quint8(v >> 8);
            data = scratch;
            length = 2;
            publishAs = RegChannel1Current;
        }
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
                logI(Module, "Ignoring async data equal to text frame.");
                return;
            }
        }
        if (reg == RegAuxInput && length > 0)
            setAuxInput(le32(data, length));
        else
            storeRegisterValue(reg, data, length);
        // As a text block does: a page must never see the current in mA
        // before the one in 0.1 A that the device also carries.
        Variant stored{};
        VariantTypes type;
        if (isMilliampsRegister(reg) && getValue(reg, stored, type))
            publishDeciAmps(reg, stored.value);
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
            if ((reg == RegAppVersion && udfFlag()) || (reg == RegUdfVersion && !udfFlag()))
                setStatus(Disconnected);
            return;
        }
        if (mStep != 2)
            return;
        if ((v & 0x3FFF) == 0x3FFF) {
            if (reg == RegUdfVersion)
                mUdfVerValue[3] = 0xFF;
            if (get(RegAppVersion))
                mStep = 3;
            else
                logE(Module, "Unable to get KX_REG_APP_VER during identification");
            return;
        }
        if (reg == RegAppVersion) {
            setAppVersion((v & 0xC000) == 0x4000 ? v & 0x3FFF : v);
            if (productId() == 0xA170) {
                mCapabilities = 7;
                setStatus(Identified);
            } else if (get(RegUdfVersion)) {
                mStep = 4;
            } else {
                logE(Module, "Unable to get KX_REG_UDF_VERSION during identification");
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
            logE(Module, "Unable to send ping during identification");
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
    static const StepInfo steps[] = {{RegAppVersion, 3, "KX_REG_APP_VER"},
                                     {RegUdfVersion, 4, "KX_REG_UDF_VERSION"},
                                     {RegSerialNumber, 5, "KX_REG_SERIAL_NUMBER"},
                                     {RegCapabilities2, 6, "KX_REG_CAPABILITIES2"}};
    if (reg == RegProductId) {
        logE(Module, "Ignoring a received a KX_REG_PRODUCT_ID get response.");
        return;
    }
    const StepInfo* info = nullptr;
    for (const StepInfo& s : steps)
        if (s.reg == reg)
            info = &s;
    if (!info)
        return;
    if (mStep < info->step) {
        logE(Module, "Unexpected %s get response during identification", info->name);
        return;
    }
    if (mStep > info->step) {
        logE(Module, "Ignoring a received a %s get response after identification.", info->name);
        return;
    }

    const bool ok = m.flags == 0;
    const auto next = [this](quint16 nextReg, int nextStep, const char* name) {
        if (get(nextReg))
            mStep = nextStep;
        else
            logE(Module, "Unable to get %s during identification", name);
    };
    switch (mStep) {
    case 3:
        if (ok)
            setAppVersion(quint32(value >> 8));
        if (productId() == 0xA170) {
            mCapabilities = 7;
            setStatus(Identified);
        } else {
            next(RegUdfVersion, 4, "KX_REG_UDF_VERSION");
        }
        break;
    case 4:
        if (ok)
            setUdfVersion(value & 0xFFFFFF, (value >> 24) & 0x01);
        next(RegSerialNumber, 5, "KX_REG_SERIAL_NUMBER");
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
        next(RegCapabilities2, 6, "KX_REG_CAPABILITIES2");
        break;
    case 6:
        if (ok && m.length >= 1 && m.length <= 4) {
            for (int i = 0; i < m.length; ++i) {
                mCapabilities &= ~(quint32(0xFF) << (8 * i));
                mCapabilities |= quint32(m.data[i]) << (8 * i);
            }
        }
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
    case RegProductId:
        setProdId(quint16(value >> 8));
        break;
    case RegAppVersion:
        setAppVersion(value >> 8);
        break;
    case RegUdfVersion:
        setUdfVersion(value & 0xFFFFFF, (value >> 24) & 0x01);
        break;
    case RegSerialNumber:
        if (m.length > 0)
            setVeId(reinterpret_cast<const char*>(m.data), quint8(qMin(int(m.length), 11)));
        break;
    case RegCapabilities2:
        if (m.length < 1 || m.length > 4)
            break;
        if (m.command != '8' && mStatus == Identified) {
            quint32 caps = mCapabilities;
            for (int i = 0; i < m.length; ++i) {
                caps &= ~(quint32(0xFF) << (8 * i));
                caps |= quint32(m.data[i]) << (8 * i);
            }
            if (caps != mCapabilities)
                setStatus(Disconnected);
        } else {
            for (int i = 0; i < m.length; ++i) {
                mCapabilities &= ~(quint32(0xFF) << (8 * i));
                mCapabilities |= quint32(m.data[i]) << (8 * i);
            }
        }
        break;
    default:
        break;
    }
}

void KxDirectStack::handleBaudAnswer(const HexMessage& m)
{
    if (m.flags != 0) {
        mRequestedBaud = mCurrentBaud;
        publishRate();
        return;
    }
    if (setBaudRate(mRequestedBaud ? mRequestedBaud : DefaultBaudRate)) {
        mCurrentBaud = mRequestedBaud;
        logI(Module, "baudrate %d set. Sending ping", mCurrentBaud ? int(mCurrentBaud) : -1);
        mNegotiating = true;
        sendPing();
        mBaudPing = mCurrentBaud ? BaudPingTicks : 0;
        return;
    }
    // The port refused: take the device back to the rate the port has.
    mRequestedBaud = mCurrentBaud;
    if (!outstanding() && !sendBaudCommand(mCurrentBaud) && !lastTxFailed())
        hexReady();
}

bool KxDirectStack::sendBaudCommand(quint32 rate)
{
    const quint16 value = quint16((rate ? rate : 19200) / 100);
    const quint8 data[2] = {quint8(value), quint8(value >> 8)};
    const int end = buildMessage('9', 0, 0, data, 2, 0);
    if (end == 0)
        return false;
    setOutstanding(WaitBaudRate | WaitDone, BaudRateRegister);
    return sendMessage(end);
}

void KxDirectStack::hexReady()
{
    if (mStatus == Identified)
        ctrl(SerialDevice, CtrlMessage::Ready);
    if (mBaudPing)
        mBaudPing = BaudPingTicks;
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
    logW(Module, "Request :%c %04X failed: %s", command, registerId,
         reason == Failure::NoAnswer ? "no answer" : "write failed");
    if (registerId == BaudRateRegister && command == '9') {
        mRequestedBaud = mCurrentBaud;
        publishRate(result);
        return;
    }
    if ((command != '7' && command != '8') || mStatus != Identified)
        return;
    // Answer the register the requester asked for.
    quint16 answer = registerId;
    if (registerId == RegChargerVoltage) {
        if (!mChargerVoltageDirect && remapProduct())
            answer = RegChannel1Voltage;
        mChargerVoltageDirect = false;
    } else if (registerId == RegLoadCurrent && mBatteryCurrentWanted) {
        answer = RegChannel1Current;
        mBatteryCurrentWanted = false;
    } else if (registerId == RegChargerCurrent) {
        if (!mChargerCurrentDirect && remapProduct())
            answer = RegChannel1Current;
        mChargerCurrentDirect = false;
        mBatteryCurrentWanted = false;
    }
    publish(SerialDevice, answer, nullptr, 0, result);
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

    if (tunnelOpen()) {
        if (mTunnelCount > 0) {
            if (mTunnelFlushArmed)
                flushTunnel();
            else
                mTunnelFlushArmed = true;
        }
        if (mLinkLoss > 0 && --mLinkLoss == 0) {
            const quint16 device = mTunnelDevice;
            mTunnelDevice = NoTunnel;
            tunnelResponse(device, 0x82, 0);
            setStatus(Disconnected);
        }
        return;
    }

    if (mKeepAlive > 0 && --mKeepAlive == 0 && takesPings() && !outstanding()) {
        if (!sendPing() && lastTxFailed())
            mKeepAlive = mStatus == Disconnected ? mFirstPingDelay : KeepAliveTicks;
    }

    bool lost = false;
    if (mStatus != Disconnected && mLinkLoss > 0 && --mLinkLoss == 0) {
        logW(Module, "Link lost");
        setStatus(Disconnected);
        lost = true;
    }

    if (!lost && mCurrentBaud != 0 && mBaudRevert > 0 && --mBaudRevert == 0) {
        setBaudRate(DefaultBaudRate);
        mCurrentBaud = 0;
        mRequestedBaud = 0;
        mBaudPing = 0;
        const quint8 zero[4] = {};
        publish(InterfaceDevice, BaudRateRegister, zero, 4);
    }

    if (mBaudPing > 0 && --mBaudPing == 0) {
        mBaudPing = BaudPingTicks;
        if (!outstanding())
            sendPing();
    }

    KxDirectHex::tick();
}

// --- requests -----------------------------------------------------------

bool KxDirectStack::answerIdentity(quint16 registerId)
{
    switch (registerId) {
    case RegProductId:
        publishProdId();
        return true;
    case RegAppVersion:
        publishAppVer();
        return true;
    case RegUdfVersion:
        publishUdfVer();
        return true;
    case RegKxId: {
        quint8 id[8];
        for (int i = 0; i < 8; ++i)
            id[i] = quint8(mSerialNumber >> (8 * i));
        publish(SerialDevice, RegKxId, id, 8,
                mSerialNumber ? Message::Ok : qint32(Message::NotAvailable));
        return true;
    }
    case RegSerialNumber:
        publishSerialNumber();
        return true;
    case RegCapabilities2: {
        quint8 caps[4];
        putLe32(caps, mCapabilities);
        publish(SerialDevice, RegCapabilities2, caps, 4);
        return true;
    }
    default:
        return false;
    }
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
        if (reg == RegDescription) {
            const char* name = nullptr;
            unsigned char length = 0;
            description(name, length);
            publish(InterfaceDevice, reg, reinterpret_cast<const quint8*>(name), length);
        } else if (reg == RegCapabilities3) {
            const quint8 one[4] = {1, 0, 0, 0};
            publish(InterfaceDevice, reg, one, 4);
        } else if (reg == RegProductId) {
            publish(InterfaceDevice, reg, mIfProdId, 4);
        } else {
            publish(InterfaceDevice, reg, nullptr, 0, Message::UnknownRegister);
        }
        return true;
    }

    if (mStatus != Identified)
        return false;
    if (answerIdentity(reg))
        return true;
    if (isOldFirmwareHiddenRegister(reg) && oldThresholdFirmware()) {
        publish(SerialDevice, reg, nullptr, 0, Message::UnknownRegister);
        return true;
    }

    Variant value{};
    VariantTypes type;
    if (isMilliampsRegister(reg - 3) && getValue(reg - 3, value, type)) {
        publishDeciAmps(reg - 3, value.value);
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

    if (remapProduct() && reg == RegChannel1Voltage)
        return requesterSent(get(RegChargerVoltage), reg);
    if (remapProduct() && reg == RegChannel1Current) {
        const bool sent = get(RegLoadCurrent);
        if (sent)
            mBatteryCurrentWanted = true;
        return requesterSent(sent, reg);
    }
    const bool sent = get(reg);
    if (sent && reg == RegChargerVoltage)
        mChargerVoltageDirect = true;
    if (sent && reg == RegChargerCurrent)
        mChargerCurrentDirect = true;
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

    if (reg == TunnelRegister && (device == InterfaceDevice || device == SerialDevice))
        return tunnelRequest(message);

    logI(Module, "setRequest %u %04X %u", device, reg, unsigned(length));

    if (device == InterfaceDevice) {
        if (reg != BaudRateRegister) {
            publish(InterfaceDevice, reg, nullptr, 0, Message::NotCarried);
            return true;
        }
        const quint32 rate = length >= 1 && length <= 4 ? le32(data, length) : 0;
        if (rate != 0 && !baudRateSupported(rate)) {
            logW(Module, "Received request for unsupported baudrate %u", rate);
            publish(InterfaceDevice, reg, nullptr, 0, Message::BadParameter);
            return true;
        }
        if (outstanding())
            return false;
        // 19200 is the default rate, kept as 0 like the revert does. The
        // stack's own marker for it is accepted by baudRateSupported, so it
        // must not pass as a rate of its own either.
        const quint32 requested = rate == 19200 || rate == DefaultBaudRate ? 0 : rate;
        if (!sendBaudCommand(requested)) {
            if (!lastTxFailed()) {
                hexReady();
                return false;
            }
            publishRate(ResultWriteFailed);
            return true;
        }
        mRequestedBaud = requested;
        return true;
    }

    if (mStatus != Identified)
        return false;
    if (!takesHex()) {
        publish(SerialDevice, reg, nullptr, 0, Message::NotCarried);
        return true;
    }

    quint8 scaled[2];
    if (isThresholdRegister(reg) && length > 0 && thresholdProduct()) {
        if (length > 2) {
            // A threshold is a 16-bit value; a longer payload is no threshold.
            publish(SerialDevice, reg, nullptr, 0, Message::BadParameter);
            return true;
        }
        const quint16 v = quint16((le32(data, length) + 5) / 10);
        scaled[0] = quint8(v);
        scaled[1] = quint8(v >> 8);
        data = scaled;
        length = 2;
    } else if (isOldFirmwareHiddenRegister(reg) && oldThresholdFirmware()) {
        publish(SerialDevice, reg, nullptr, 0, Message::UnknownRegister);
        return true;
    }
    if (outstanding())
        return false;
    if (length > MaxSetPayload) {
        // No frame can carry it: answering keeps the requester from
        // retrying for ever.
        logW(Module, "setRequest %04X: %d bytes do not fit a frame", reg, length);
        publish(SerialDevice, reg, nullptr, 0, Message::NotCarried);
        return true;
    }
    return requesterSent(set(reg, data, length), reg);
}

void KxDirectStack::tunnelResponse(quint16 deviceId, quint8 type, quint16 code)
{
    if (type == 0x03) {
        const quint8 error[4] = {0x03, 0x02, quint8(code), quint8(code >> 8)};
        publish(deviceId, TunnelRegister, error, 4);
        return;
    }
    const quint8 answer[2] = {type, 0x00};
    publish(deviceId, TunnelRegister, answer, 2);
}

bool KxDirectStack::tunnelRequest(const Message& message)
{
    const quint16 device = message.deviceId;
    if (message.length < 2) {
        tunnelResponse(device, 0x03, TunnelBadRequest);
        return true;
    }
    const quint8 command = message.data[0];
    const int declared = message.data[1];
    const quint8* bytes = message.data + 2;
    const int present = message.length - 2;

    if (mTunnelDevice != device) {
        if (command != 0) {
            tunnelResponse(device, 0x03, TunnelBadRequest);
        } else if (tunnelOpen()) {
            tunnelResponse(device, 0x03, TunnelBusy);
        } else {
            mTunnelDevice = device;
            mTunnelCount = 0;
            mTunnelFlushArmed = false;
            clearOutstanding();
            mLinkLoss = LinkLossTicks;
            tunnelResponse(device, 0x80, 0);
        }
        return true;
    }

    switch (command) {
    case 0:
        tunnelResponse(device, 0x03, TunnelBusy);
        return true;
    case 1: {
        mLinkLoss = LinkLossTicks;
        // The length byte may promise more than the payload holds.
        const int count = qMin(declared, present);
        if (count == 0)
            return true;
        return txData(bytes, quint8(count), 0);
    }
    case 2:
        mTunnelDevice = NoTunnel;
        tunnelResponse(device, 0x82, 0);
        setStatus(Disconnected);
        return true;
    case 4:
        if (declared >= 4 && present >= 4) {
            const quint32 rate = le32(bytes, 4);
            if (!baudRateSupported(rate)) {
                tunnelResponse(device, 0x03, TunnelBaudFailed);
            } else if (!setBaudRate(rate)) {
                logE(Module, "Baudrate %u could not be set although it should be supported", rate);
                tunnelResponse(device, 0x03, TunnelBaudFailed);
            } else {
                tunnelResponse(device, 0x84, 0);
            }
            return true;
        }
        tunnelResponse(device, 0x03, TunnelBadRequest);
        return true;
    default:
        tunnelResponse(device, 0x03, TunnelBadRequest);
        return true;
    }
}

int KxDirectStack::read(Message& message)
{
    quint8 buffer[11];
    const quint8* source = nullptr;
    int size = 0;
    const quint16 reg = message.registerId;

    if (message.deviceId == InterfaceDevice) {
        const char* name = nullptr;
        unsigned char nameLength = 0;
        static const quint8 one[4] = {1, 0, 0, 0};
        if (reg == RegDescription) {
            description(name, nameLength);
            source = reinterpret_cast<const quint8*>(name);
            size = nameLength;
        } else if (reg == RegCapabilities3) {
            source = one;
            size = 4;
        } else if (reg == RegProductId) {
            source = mIfProdId;
            size = 4;
        } else {
            return 0;
        }
    } else {
        if (mStatus != Identified) {
            message.result = Message::NoDevice;
            return 0;
        }
        switch (reg) {
        case RegProductId:
            source = mProdIdValue;
            size = 4;
            break;
        case RegAppVersion:
            source = mAppVerValue;
            size = 4;
            break;
        case RegUdfVersion:
            source = mUdfVerValue;
            size = 4;
            break;
        case RegCapabilities2:
            putLe32(buffer, mCapabilities);
            source = buffer;
            size = 4;
            break;
        case RegKxId:
        case RegSerialNumber:
            if (mSerialNumber == 0) {
                message.result = Message::NotAvailable;
                return 0;
            }
            if (reg == RegKxId) {
                for (int i = 0; i < 8; ++i)
                    buffer[i] = quint8(mSerialNumber >> (8 * i));
                size = 8;
            } else {
                std::memcpy(buffer, serialText(mSerialNumber).constData(), 11);
                size = 11;
            }
            source = buffer;
            break;
        default:
            return 0;
        }
    }

    const int count = qMin(size, int(message.length));
    if (count > 0 && message.data)
        std::memcpy(const_cast<quint8*>(message.data), source, size_t(count));
    message.result = Message::Ok;
    return message.data ? count : 0;
}
