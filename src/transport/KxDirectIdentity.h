#pragma once

#include "transport/KxDirectHex.h"
#include "transport/KxDirectText.h"

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include <functional>

// Who is on the line: product id, firmware versions, serial number and
// capabilities, learned step by step from the device's text blocks or hex
// answers, and the identity registers' values built from them. Once a value
// is learned, a device that reports another one is no longer the device
// that was identified: another device, or other firmware, took the line.
class KxDirectIdentity
{
public:
    // What the identification asks of the stack that owns it.
    struct Link
    {
        // A ping or a get request to the device; false when it was not sent.
        std::function<bool()> ping;
        std::function<bool(quint16 registerId)> get;
        // Everything is known: the device can be announced.
        std::function<void()> identified;
        // The device reported something other than what was learned.
        std::function<void()> changed;
    };

    // Where the identification stands; each value may be learned up to its
    // step and must stay the same after it.
    enum Step : int {
        Silent = 0,
        Heard = 1,
        // Product id known, the ping sent.
        Pinged = 2,
        AppVersionAsked = 3,
        UdfVersionAsked = 4,
        SerialAsked = 5,
        CapabilitiesAsked = 6,
        Done = 7,
    };

    explicit KxDirectIdentity(Link link);

    // The registers that identify the device, as a hex frame may carry them.
    static bool isIdentityRegister(quint16 registerId);
    // The product id of an older battery monitor's model text; 0xFFFE for
    // an unknown one.
    static quint16 modelProductId(const char* text);
    // The serial number as 11 base-36 digits.
    static QByteArray serialText(quint64 number);

    int step() const { return mStep; }
    quint16 productId() const { return quint16(mProdIdValue[1] | mProdIdValue[2] << 8); }
    quint32 appVersion() const;
    quint64 serialNumber() const { return mSerialNumber; }
    quint32 capabilities() const { return mCapabilities; }
    // The device runs its update firmware.
    bool inUpdateFirmware() const { return mUdfVerValue[3] & 0x01; }
    // The device acknowledged a register whose set restarts it into its
    // other firmware.
    bool restartsFirmware(quint32 ackedRegister) const;
    bool takesPings() const { return !(mCapabilities & 0x04) || (mCapabilities & 0x01); }
    bool takesHex() const { return !(mCapabilities & 0x04); }

    // An identity register's value as held, and the result to give with it;
    // -1 for a register that is no identity register.
    int value(quint16 registerId, quint8 (&buffer)[11], qint32& result) const;

    // The setters take a value while its step has not passed and otherwise
    // compare it; false when it differed and the owner was told.
    bool setProductId(quint16 id);
    bool setAppVersion(quint32 version);
    bool setUdfVersion(quint32 version, bool updateFirmware);
    // Base-36 digits up to the first other character; length 0: up to the
    // terminator.
    bool setSerial(const char* text, quint8 length);

    // A valid text block while the device is not yet identified; false when
    // the block named another device.
    bool fromTextBlock(const KxDirectText& text);
    // A text value of the identified device; false when it was the
    // identity's alone and is not to be published.
    bool fromTextItem(const KxDirectText& text, quint16 registerId,
                      const KxDirectText::Variant& value);
    // A hex frame of the device; false when it was the identity's alone.
    // A set answer of an identity register goes on to its requester.
    bool fromHex(const KxDirectHex::HexMessage& message);

    // The line talks: identification starts over.
    void begin() { mStep = Heard; }
    void reset();

private:
    bool changed();
    // A ping answer, the product-id answer or a get answer of an identity
    // register: the identification's next step.
    void identify(const KxDirectHex::HexMessage& message);
    // Any other frame of an identity register: a report or set answer.
    void compare(const KxDirectHex::HexMessage& message);
    void finish(quint32 capabilities);
    void askNext(quint16 registerId, Step next, const char* name);

    Link mLink;
    int mStep = Silent;
    quint8 mProdIdValue[4] = {0x00, 0xFF, 0xFF, 0xFE};
    quint8 mAppVerValue[4] = {0x00, 0xFF, 0xFF, 0xFF};
    quint8 mUdfVerValue[4] = {0xFF, 0xFF, 0xFF, 0xFE};
    quint64 mSerialNumber = 0;
    quint32 mCapabilities = 0;
};
