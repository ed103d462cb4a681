/*
 * Turns text into the Base64 form of the product store and back, with both directions going
 * through startCipher, which loads key, nonce and authenticated data in the order GCM needs. The
 * key is the object's only state, so calls do not affect each other. Failures come back as an
 * empty string from encrypt and as nullopt from decrypt and decryptBytes, with no partial text
 * handed out.
 */
#include "security/PinCipher.h"

#include "security/CryptoLibrary.h"

#include <QtCore/QRandomGenerator>

#include <memory>

namespace {

constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using Ctx = CipherContext;

const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

unsigned char* bytes(QByteArray& a)
{
    return reinterpret_cast<unsigned char*>(a.data());
}

// Sets up AES-256-GCM in either direction and feeds the authenticated data.
Ctx startCipher(const QByteArray& key, const QByteArray& nonce, const QByteArray& aad, bool encrypt)
{
    Ctx ctx = newCipherContext();
    const CryptoLibrary* crypto = CryptoLibrary::get();
    int len = 0;
    const int enc = encrypt ? 1 : 0;
    // The first init only picks the cipher, since the nonce length has to be set before key and
    // nonce are loaded by the second. The update without an output buffer feeds the row key as
    // authenticated data, which must come before any text.
    if (!ctx ||
        crypto->EVP_CipherInit_ex(ctx.get(), crypto->EVP_aes_256_gcm(), nullptr, nullptr, nullptr,
                                  enc) != 1 ||
        crypto->EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonce.size()),
                                    nullptr) != 1 ||
        crypto->EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce), enc) !=
            1 ||
        crypto->EVP_CipherUpdate(ctx.get(), nullptr, &len, bytes(aad), int(aad.size())) != 1)
        return nullptr;
    return ctx;
}

QByteArray randomBytes(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator::system()->generate(out.begin(), out.end());
    return out;
}

} // namespace

PinCipher::PinCipher(const QByteArray& key) : mKey(key) {}

QByteArray PinCipher::newKey()
{
    return randomBytes(kKeySize);
}

bool PinCipher::isCurrentForm(const QString& stored)
{
    // Only the first byte is looked at, so true does not mean that the row decrypts. With version
    // 0x10 the Base64 text starts with "E".
    const QByteArray raw = QByteArray::fromBase64(stored.toLatin1());
    return !raw.isEmpty() && raw.at(0) == kVersion;
}

QString PinCipher::encrypt(const QString& plain, const QString& rowKey) const
{
    if (!isValid())
        return {};
    const QByteArray text = plain.toUtf8();
    const QByteArray aad = rowKey.toUtf8();
    const QByteArray nonce = randomBytes(kNonceSize);
    const Ctx ctx = startCipher(mKey, nonce, aad, true);
    const CryptoLibrary* crypto = CryptoLibrary::get();
    // GCM gives as many bytes as it takes, so the spare 16 are cut off again by truncate.
    QByteArray out(text.size() + 16, Qt::Uninitialized);
    QByteArray tag(kTagSize, Qt::Uninitialized);
    int len = 0;
    int total = 0;
    if (!ctx ||
        crypto->EVP_EncryptUpdate(ctx.get(), bytes(out), &len, bytes(text), int(text.size())) != 1)
        return {};
    total = len;
    // The tag exists only after the final step. For "1234" the result is 1 + 12 + 4 + 16 = 33
    // bytes, or 44 Base64 characters.
    if (crypto->EVP_EncryptFinal_ex(ctx.get(), bytes(out) + total, &len) != 1 ||
        crypto->EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) != 1)
        return {};
    total += len;
    out.truncate(total);
    return QString::fromLatin1((QByteArray(1, kVersion) + nonce + out + tag).toBase64());
}

std::optional<QByteArray> PinCipher::decryptBytes(const QByteArray& raw,
                                                  const QByteArray& aad) const
{
    // At least 29 bytes are needed, which keeps the body length below from going negative; exactly
    // 29 means an empty text.
    if (!isValid() || raw.size() < 1 + kNonceSize + kTagSize || raw.at(0) != kVersion)
        return std::nullopt;
    const QByteArray nonce = raw.mid(1, kNonceSize);
    const QByteArray body = raw.mid(1 + kNonceSize, raw.size() - 1 - kNonceSize - kTagSize);
    QByteArray tag = raw.right(kTagSize);
    const Ctx ctx = startCipher(mKey, nonce, aad, false);
    const CryptoLibrary* crypto = CryptoLibrary::get();
    QByteArray out(body.size() + 16, Qt::Uninitialized);
    int len = 0;
    if (!ctx ||
        crypto->EVP_DecryptUpdate(ctx.get(), bytes(out), &len, bytes(body), int(body.size())) != 1)
        return std::nullopt;
    int total = len;
    // The tag has to be set before the final step, which compares it. Until that succeeds, the
    // bytes in out are unverified and must not be returned.
    if (crypto->EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        crypto->EVP_DecryptFinal_ex(ctx.get(), bytes(out) + total, &len) != 1)
        return std::nullopt;
    total += len;
    out.truncate(total);
    return out;
}

std::optional<QString> PinCipher::decrypt(const QString& stored, const QString& rowKey) const
{
    const auto plain = decryptBytes(QByteArray::fromBase64(stored.toLatin1()), rowKey.toUtf8());
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}
