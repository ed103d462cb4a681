#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include <optional>

// Reads the settings-lock PIN rows that earlier releases wrote: a version
// byte 0x03, a flag byte and a body chained byte by byte under a repeating
// 8-byte key, with a CRC-16 or SHA-1 of the (optionally compressed) payload.
// This keeps nothing secret from anyone who holds the program; rows in this
// form are read once and rewritten with PinCipher. Writing exists only so that
// tests and the fuzz target can make such rows.
class LegacyPinCipher
{
public:
    enum class Error { NoError, UnknownFormatVersion, IntegrityMismatch, TooShort, BadCompression };

    static constexpr char kVersion = 0x03;

    explicit LegacyPinCipher(quint64 key);

    // The key earlier releases used: the number kept under "QPNPIN/KEY"
    // combined with a constant of the program.
    static quint64 keyFromSetting(quint64 storedNumber);

    // Compression is used only when it makes the payload strictly shorter;
    // a CRC-16 field is always written.
    QByteArray encrypt(const QByteArray& plain, quint8 randomByte) const;
    std::optional<QByteArray> decrypt(const QByteArray& cipher) const;
    Error lastError() const { return mLastError; }

private:
    void chain(QByteArray& body) const;
    void unchain(QByteArray& body) const;

    char mKeyBytes[8];
    mutable Error mLastError = Error::NoError;
};
