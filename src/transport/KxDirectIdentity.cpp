#include "transport/KxDirectIdentity.h"

#include "platform/logcore/KxLog.h"
#include "transport/KxDirectBytes.h"
#include "transport/KxDirectLog.h"
#include "transport/KxIf.h"
#include "transport/KxRegisterIds.h"

#include <cstring>
#include <utility>

using KxBytes::le32;
using KxIf::Message;

namespace {

// Texts of the older battery monitors that send no product id.
struct ModelId
{
    const char* text;
    quint16 productId;
};
constexpr ModelId ModelIds[] = {{"ZM600", 0x0200}, {"ZM602", 0x0201}, {"ZM60H", 0x0202}};

// A product with no update firmware: its identification ends at the
// application version.
constexpr quint16 NoUpdateFirmwareProduct = 0xA170;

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

KxDirectIdentity::KxDirectIdentity(Link link) : mLink(std::move(link)) {}

bool KxDirectIdentity::isIdentityRegister(quint16 reg)
{
    return reg == KxReg::ProductId || reg == KxReg::AppVersion || reg == KxReg::UdfVersion ||
           reg == KxReg::SerialNumber || reg == KxReg::Capabilities2;
}

quint16 KxDirectIdentity::modelProductId(const char* text)
{
    for (const ModelId& model : ModelIds)
        if (std::strcmp(model.text, text) == 0)
            return model.productId;
    return 0xFFFE;
}

QByteArray KxDirectIdentity::serialText(quint64 number)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QByteArray text(11, '0');
    for (int i = 10; i >= 0; --i) {
        text[i] = digits[number % 36];
        number /= 36;
    }
    return text;
}

quint32 KxDirectIdentity::appVersion() const
{
    return quint32(mAppVerValue[1] | mAppVerValue[2] << 8 | mAppVerValue[3] << 16);
}

int KxDirectIdentity::value(quint16 registerId, quint8 (&buffer)[11], qint32& result) const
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
        KxBytes::putLe32(buffer, mCapabilities);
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

bool KxDirectIdentity::changed()
{
    // The owner starts over and resets this identity: nothing of it may be
    // used after the call.
    mLink.changed();
    return false;
}

void KxDirectIdentity::finish(quint32 capabilities)
{
    mCapabilities = capabilities;
    mStep = Done;
    mLink.identified();
}

void KxDirectIdentity::askNext(quint16 registerId, Step next, const char* name)
{
    if (mLink.get(registerId))
        mStep = next;
    else
        logE(KxDirectLog::Module, "Unable to get %s during identification", name);
}

void KxDirectIdentity::reset()
{
    std::memcpy(mProdIdValue, "\x00\xFF\xFF\xFE", 4);
    std::memcpy(mAppVerValue, "\x00\xFF\xFF\xFF", 4);
    std::memcpy(mUdfVerValue, "\xFF\xFF\xFF\xFE", 4);
    mSerialNumber = 0;
    mCapabilities = 0;
    mStep = Silent;
}

bool KxDirectIdentity::setProductId(quint16 id)
{
    const quint16 old = productId();
    logI(KxDirectLog::Module, "setProdId old %04X new %04X", old, id);
    if (mStep < Pinged) {
        mProdIdValue[1] = quint8(id);
        mProdIdValue[2] = quint8(id >> 8);
    } else if (id != old) {
        return changed();
    }
    return true;
}

bool KxDirectIdentity::setAppVersion(quint32 version)
{
    logI(KxDirectLog::Module, "setAppVersion: %X", version);
    version &= 0xFFFFFF;
    if (mStep <= AppVersionAsked) {
        mAppVerValue[0] = 0;
        mAppVerValue[1] = quint8(version);
        mAppVerValue[2] = quint8(version >> 8);
        mAppVerValue[3] = quint8(version >> 16);
    } else if (version != appVersion()) {
        return changed();
    }
    return true;
}

bool KxDirectIdentity::setUdfVersion(quint32 version, bool updateFirmware)
{
    logI(KxDirectLog::Module, "setUdfVersion: %X %d", version, updateFirmware);
    version &= 0xFFFFFF;
    if (version == 0)
        version = 0xFFFFFF;
    const quint32 old = quint32(mUdfVerValue[0] | mUdfVerValue[1] << 8 | mUdfVerValue[2] << 16);
    const bool otherFirmware = updateFirmware != inUpdateFirmware();
    if ((mStep > UdfVersionAsked && (version != old || otherFirmware)) ||
        (mStep > Pinged && otherFirmware))
        return changed();
    mUdfVerValue[0] = quint8(version);
    mUdfVerValue[1] = quint8(version >> 8);
    mUdfVerValue[2] = quint8(version >> 16);
    mUdfVerValue[3] = updateFirmware ? 0xFF : 0xFE;
    return true;
}

bool KxDirectIdentity::setSerial(const char* text, quint8 length)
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
    if (mStep <= SerialAsked)
        mSerialNumber = number;
    else if (number != mSerialNumber)
        return changed();
    return true;
}

bool KxDirectIdentity::fromTextBlock(const KxDirectText& text)
{
    KxDirectText::Variant value{};
    if (text.frameValue("H1", value))
        return true;
    if (text.frameValue("PID", value) && quint16(value.value) != 0xFFFF) {
        if (!setProductId(quint16(value.value)))
            return false;
        // Only the first block starts the hex identification; later blocks
        // must not restart one under way.
        if (mStep < Pinged) {
            if (mLink.ping())
                mStep = Pinged;
            else
                logW(KxDirectLog::Module, "Unable to send ping during identification");
        }
        return true;
    }

    // The older battery monitors send no product id and take no hex: their
    // text block alone identifies them.
    quint16 id = 0;
    if (text.frameValue("ZCM", value)) {
        id = modelProductId(value.text);
        if (id == 0xFFFE)
            logE(KxDirectLog::Module, "found unknown ZCM: %s", value.text);
    } else if (text.frameValue("VS", value)) {
        id = 0x0201;
    } else if (text.frameValue("CE", value)) {
        id = 0x0200;
    } else {
        return true;
    }
    if (!setProductId(id))
        return false;
    if (text.frameValue("FW", value))
        setAppVersion(quint32(value.value));
    if (text.frameValue("SER#", value))
        setSerial(value.text, 0);
    finish(6);
    return true;
}

bool KxDirectIdentity::fromTextItem(const KxDirectText& text, quint16 registerId,
                                    const KxDirectText::Variant& value)
{
    switch (registerId) {
    case KxReg::ProductId:
        setProductId(quint16(value.value));
        return false;
    case KxReg::AppVersion:
        setAppVersion(quint32(value.value));
        return false;
    case KxReg::SerialNumber:
        setSerial(value.text, 0);
        return false;
    case KxReg::Model: {
        // The model names the product of a device that sends no id.
        KxDirectText::Variant id{};
        KxDirectText::VariantTypes type;
        return text.getValue(KxReg::ProductId, id, type) ||
               setProductId(modelProductId(value.text));
    }
    default:
        return true;
    }
}

bool KxDirectIdentity::fromHex(const KxDirectHex::HexMessage& m)
{
    const bool identity = isIdentityRegister(m.registerId);
    if (m.command == '5' || (m.command == '1' && m.registerId == KxReg::ProductId) ||
        (identity && m.command == '7')) {
        identify(m);
        return false;
    }
    if (!identity)
        return true;
    if (m.command == '1' && m.registerId == KxReg::AppVersion)
        return false;
    compare(m);
    return m.command == '8' && mStep == Done;
}

void KxDirectIdentity::identify(const KxDirectHex::HexMessage& m)
{
    const quint16 reg = m.registerId;
    const quint32 value = le32(m.data, m.length);

    if (m.command == '5') {
        if (m.length != 2)
            return;
        const quint16 v = quint16(value);
        if (mStep > Pinged) {
            // The version's register says which firmware runs.
            if ((reg == KxReg::AppVersion && inUpdateFirmware()) ||
                (reg == KxReg::UdfVersion && !inUpdateFirmware()))
                changed();
            return;
        }
        if (mStep != Pinged)
            return;
        if ((v & 0x3FFF) == 0x3FFF) {
            if (reg == KxReg::UdfVersion)
                mUdfVerValue[3] = 0xFF;
            askNext(KxReg::AppVersion, AppVersionAsked, "KX_REG_APP_VER");
            return;
        }
        if (reg == KxReg::AppVersion) {
            setAppVersion((v & 0xC000) == 0x4000 ? v & 0x3FFF : v);
            if (productId() == NoUpdateFirmwareProduct)
                finish(7);
            else
                askNext(KxReg::UdfVersion, UdfVersionAsked, "KX_REG_UDF_VERSION");
        } else {
            setUdfVersion(v, true);
            finish(7);
        }
        return;
    }

    if (m.command == '1') {
        // Done: the answer to the product-id request.
        const quint16 id = quint16(value);
        if (mStep != Heard) {
            setProductId(id);
            return;
        }
        if (!mLink.ping()) {
            logE(KxDirectLog::Module, "Unable to send ping during identification");
            return;
        }
        setProductId(id);
        mStep = Pinged;
        return;
    }

    // Get answers of the identification steps.
    struct StepInfo
    {
        quint16 reg;
        int step;
        const char* name;
    };
    static const StepInfo steps[] = {
        {KxReg::AppVersion, AppVersionAsked, "KX_REG_APP_VER"},
        {KxReg::UdfVersion, UdfVersionAsked, "KX_REG_UDF_VERSION"},
        {KxReg::SerialNumber, SerialAsked, "KX_REG_SERIAL_NUMBER"},
        {KxReg::Capabilities2, CapabilitiesAsked, "KX_REG_CAPABILITIES2"}};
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
    switch (mStep) {
    case AppVersionAsked:
        if (ok)
            setAppVersion(quint32(value >> 8));
        if (productId() == NoUpdateFirmwareProduct)
            finish(7);
        else
            askNext(KxReg::UdfVersion, UdfVersionAsked, "KX_REG_UDF_VERSION");
        break;
    case UdfVersionAsked:
        if (ok)
            setUdfVersion(value & 0xFFFFFF, (value >> 24) & 0x01);
        askNext(KxReg::SerialNumber, SerialAsked, "KX_REG_SERIAL_NUMBER");
        break;
    case SerialAsked:
        if (ok) {
            // Some devices answer "<serial>,<serial>": the second one counts.
            const char* text = reinterpret_cast<const char*>(m.data);
            int length = qMin(int(m.length), 11);
            if (m.length >= 23 && m.data[11] == ',') {
                text += 12;
                length = 11;
            }
            if (length > 0)
                setSerial(text, quint8(length));
        }
        askNext(KxReg::Capabilities2, CapabilitiesAsked, "KX_REG_CAPABILITIES2");
        break;
    case CapabilitiesAsked:
        finish(ok && m.length >= 1 && m.length <= 4
                   ? withCapabilities(mCapabilities, m.data, m.length)
                   : mCapabilities);
        break;
    default:
        break;
    }
}

void KxDirectIdentity::compare(const KxDirectHex::HexMessage& m)
{
    if (m.flags != 0)
        return;
    const quint32 value = le32(m.data, m.length);
    switch (m.registerId) {
    case KxReg::ProductId:
        setProductId(quint16(value >> 8));
        break;
    case KxReg::AppVersion:
        setAppVersion(value >> 8);
        break;
    case KxReg::UdfVersion:
        setUdfVersion(value & 0xFFFFFF, (value >> 24) & 0x01);
        break;
    case KxReg::SerialNumber:
        if (m.length > 0)
            setSerial(reinterpret_cast<const char*>(m.data), quint8(qMin(int(m.length), 11)));
        break;
    case KxReg::Capabilities2:
        if (m.length < 1 || m.length > 4)
            break;
        // A report once identified must agree; a set answer is the value.
        if (m.command != '8' && mStep == Done) {
            if (withCapabilities(mCapabilities, m.data, m.length) != mCapabilities)
                changed();
        } else {
            mCapabilities = withCapabilities(mCapabilities, m.data, m.length);
        }
        break;
    default:
        break;
    }
}

bool KxDirectIdentity::restartsFirmware(quint32 ackedRegister) const
{
    return (ackedRegister == KxReg::UpdateEnable && !inUpdateFirmware()) ||
           (ackedRegister == KxReg::UpdateEnd && inUpdateFirmware());
}
