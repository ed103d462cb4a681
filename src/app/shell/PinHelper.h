#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

// What the pages that deal with PINs need from C++: the factory-default
// Bluetooth PIN, which is configuration rather than a literal of the pages,
// and a salted digest for a PIN that must be recognised again later without
// being kept. The script engine has neither a key-derivation function nor a
// secure random source. Stateless; one instance per QML engine.
class PinHelper : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString defaultBlePin READ defaultBlePin CONSTANT)

public:
    explicit PinHelper(QObject* parent = nullptr);

    // Makes the singleton "PinHelper" of the module
    // "com.tamselo.bytearrayhelper" 1.0. Call before the first QML file is
    // loaded.
    static void registerQmlSingleton();

    // Main settings store; six decimal digits, anything else counts as unset.
    static constexpr const char* kDefaultBlePinSetting = "Bluetooth/defaultPin";
    static constexpr const char* kFactoryDefaultBlePin = "472915";
    static QString defaultBlePin();

    static constexpr int kSaltBytes = 16;
    static constexpr int kDigestBytes = 32;
    static constexpr int kIterations = 100000;

    // kSaltBytes from the operating system's secure source, as lower-case
    // hexadecimal.
    Q_INVOKABLE QString newSalt() const;
    // PBKDF2-HMAC-SHA-256 of the PIN's UTF-8 bytes, lower-case hexadecimal;
    // the empty text when the salt is not kSaltBytes in hexadecimal.
    Q_INVOKABLE QString digest(const QString& pin, const QString& saltHex) const;
    // Whether the PIN gives the digest under the salt, compared in constant
    // time. False for an empty or malformed salt or digest.
    Q_INVOKABLE bool matches(const QString& pin, const QString& saltHex,
                             const QString& digestHex) const;
};
