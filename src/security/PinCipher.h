#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

// Encrypts settings-lock passwords for the product store with AES-256-GCM
// under a random key that lives in the system keychain. The row's key (the
// device id) is authenticated with the text, so a cipher text copied onto
// another device's row does not decrypt there.
//
// Stored form, Base64: a version byte, a 12-byte random nonce, the cipher
// text, a 16-byte tag.
class PinCipher
{
public:
    static constexpr int kKeySize = 32;
    static constexpr char kVersion = 0x10;

    // A key of the wrong size gives a cipher that neither encrypts nor decrypts.
    explicit PinCipher(const QByteArray& key);

    static QByteArray newKey();

    bool isValid() const { return mKey.size() == kKeySize; }

    // Empty on failure.
    QString encrypt(const QString& plain, const QString& rowKey) const;
    std::optional<QString> decrypt(const QString& stored, const QString& rowKey) const;
    std::optional<QByteArray> decryptBytes(const QByteArray& raw, const QByteArray& aad) const;

    // True when the stored text is in this cipher's form (as opposed to a row
    // of an earlier release).
    static bool isCurrentForm(const QString& stored);

private:
    QByteArray mKey;
};
