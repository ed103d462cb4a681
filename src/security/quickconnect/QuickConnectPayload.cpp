/*
 * Turns the encrypted text of a QR link into named fields. decrypt() undoes the Base64, splits the
 * trailing tag from the ciphertext and hands both to ccmOpen(), which lets plain text out only
 * when the tag matches. parseFields() then cuts that text into its tagged values and passes the
 * "p" one through productIdFromHex(). Nothing is kept between calls, and failures come back as an
 * Error or an empty value.
 */
#include "security/quickconnect/QuickConnectPayload.h"

#include "security/CryptoLibrary.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringDecoder>

#include <memory>

namespace QuickConnectPayload {

namespace {

const unsigned char* bytes(const QByteArray& array)
{
    return reinterpret_cast<const unsigned char*>(array.constData());
}

// True when the tag matches; `plain` then holds the message.
bool ccmOpen(const QByteArray& key, const QByteArray& nonce, const QByteArray& ciphertext,
             const QByteArray& tag, QByteArray* plain)
{
    // OpenSSL wants this order for CCM: the cipher first, then the nonce length and the expected
    // tag, and only then the key and nonce. Any step that fails leaves `plain` untouched.
    CipherContext context = newCipherContext();
    if (!context)
        return false;
    const CryptoLibrary* crypto = CryptoLibrary::get();
    EVP_CIPHER_CTX* ctx = context.get();
    if (crypto->EVP_DecryptInit_ex(ctx, crypto->EVP_aes_128_ccm(), nullptr, nullptr, nullptr) !=
            1 ||
        crypto->EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_CCM_SET_IVLEN, int(nonce.size()), nullptr) != 1 ||
        crypto->EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_CCM_SET_TAG, int(tag.size()),
                                    const_cast<char*>(tag.constData())) != 1 ||
        crypto->EVP_DecryptInit_ex(ctx, nullptr, nullptr, bytes(key), bytes(nonce)) != 1)
        return false;
    // One update with the whole message checks the tag; an empty message
    // still needs an output buffer to be told apart from a length call.
    QByteArray out(ciphertext.size() + 1, '\0');
    int outLength = 0;
    static const unsigned char kNothing = 0;
    // An empty message still passes a pointer to a real byte; its length goes in as 0, so that
    // byte is not read as data.
    const unsigned char* in = ciphertext.isEmpty() ? &kNothing : bytes(ciphertext);
    if (crypto->EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &outLength, in,
                                  int(ciphertext.size())) <= 0)
        return false;
    out.truncate(outLength);
    *plain = out;
    return true;
}

} // namespace

QByteArray nonceFor(const QString& serialNumber)
{
    // An 11-character ASCII serial gives exactly the 13 bytes needed. With 10 characters decrypt()
    // reports ShortNonce; with 12 it cuts the closing "_" off.
    return QByteArray("_") + serialNumber.toUtf8() + QByteArray("_");
}

Error decrypt(const QByteArray& key, const QByteArray& nonce, const QString& data, QString* out)
{
    out->clear();
    if (key.size() < kKeyBytes)
        return Error::ShortKey;
    if (nonce.size() < kNonceBytes)
        return Error::ShortNonce;
    const bool standard = data.contains(QLatin1Char('/')) || data.contains(QLatin1Char('+'));
    const QByteArray decoded = QByteArray::fromBase64(
        data.toLatin1(), standard ? QByteArray::Base64Encoding : QByteArray::Base64UrlEncoding);
    if (decoded.size() < kTagBytes)
        return Error::NoTag;
    // The size check above keeps this length from going negative. 20 decoded bytes split into 16
    // of ciphertext and 4 of tag; exactly 4 leave an empty ciphertext, which is allowed.
    const QByteArray ciphertext = decoded.left(decoded.size() - kTagBytes);
    if (ciphertext.size() > kMaxCiphertextBytes)
        return Error::TooLong;
    QByteArray plain;
    if (!ccmOpen(key.left(kKeyBytes), nonce.left(kNonceBytes), ciphertext, decoded.right(kTagBytes),
                 &plain))
        return Error::TagMismatch;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(plain);
    if (utf8.hasError())
        return Error::NotText;
    *out = text;
    return Error::None;
}

QString productIdFromHex(const QString& text)
{
    bool ok = false;
    const qulonglong id = text.toULongLong(&ok, 16);
    // "1A2B" becomes "6699"; "0", "10000" and text that is no hexadecimal number give an empty
    // string.
    if (!ok || id < 1 || id > 0xFFFF)
        return QString();
    return QString::number(id);
}

Fields parseFields(const QString& text)
{
    static const QRegularExpression kField(QStringLiteral("\\b([pPBvwW])([^:]*)"));
    Fields fields;
    // The closing colon is added only when absent, so `payload` has one form for both spellings.
    // "p1A2B:P1234:wHome" yields product id 6699, pincode 1234 and SSID Home.
    fields.payload = text.endsWith(QLatin1Char(':')) ? text : text + QLatin1Char(':');
    auto matches = kField.globalMatch(fields.payload);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QChar tag = match.capturedView(1).at(0);
        const QString value = match.captured(2).trimmed();
        switch (tag.unicode()) {
        case 'p':
            // An id out of range changes neither productId nor `valid`, so an earlier good "p"
            // stands.
            if (const QString id = productIdFromHex(value); !id.isEmpty()) {
                fields.productId = id;
                fields.valid = true;
            }
            break;
        case 'P':
            fields.blePincode = value;
            break;
        case 'B':
            fields.bleMacAddress = value;
            break;
        case 'w':
            fields.wifiSsid = value;
            break;
        case 'W':
            fields.wifiPassword = value;
            break;
        case 'v':
            fields.qpnId = value;
            break;
        default:
            break;
        }
    }
    return fields;
}

} // namespace QuickConnectPayload
