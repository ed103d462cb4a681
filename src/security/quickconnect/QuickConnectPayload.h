#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// The encrypted part of a product's QR link: AES-128-CCM with a 13-byte
// nonce made from the serial number, a 4-byte tag and no associated data,
// carried as Base64 in either alphabet. Everything here reads text that came
// from outside (a printed code, a link from any program) and never trusts its
// lengths.
namespace QuickConnectPayload {

// The key every product's code is made with; the setting "quickConnect/key"
// overrides it.
inline constexpr char kDefaultKey[] = "8271946305718249";
inline constexpr qsizetype kKeyBytes = 16;
inline constexpr qsizetype kNonceBytes = 13;
inline constexpr qsizetype kTagBytes = 4;
// The length field of the first block has two bytes.
inline constexpr qsizetype kMaxCiphertextBytes = 0xFFFF;

enum class Error {
    None,
    ShortKey,    // fewer than 16 key bytes
    ShortNonce,  // fewer than 13 nonce bytes (a short serial number)
    NoTag,       // fewer than 4 bytes decoded
    TooLong,     // more ciphertext than the length field can name
    TagMismatch, // tampered, or made with another key or serial
    NotText,     // decrypted bytes that are no UTF-8
};

// "_" + serial + "_", the nonce text of a serial number.
QByteArray nonceFor(const QString& serialNumber);

// Decodes `data` (standard alphabet when it holds "+" or "/", URL-safe
// otherwise; characters outside the alphabet are skipped) and decrypts it
// with the first 16 bytes of `key` and the first 13 of `nonce`. On success
// `out` holds the plain text; on failure it is emptied.
Error decrypt(const QByteArray& key, const QByteArray& nonce, const QString& data, QString* out);

struct Fields
{
    QString productId; // decimal text; set only for a "p" of 1..FFFF
    QString blePincode;
    QString bleMacAddress;
    QString wifiSsid;
    QString wifiPassword;
    QString qpnId;
    QString payload;    // the whole text, ending with ":"
    bool valid = false; // a valid "p" was seen
};

// Fields of a decrypted text: ":"-separated, each one tag letter and a
// value. A later field of a tag replaces an earlier one; a later invalid "p"
// does not undo a valid one.
Fields parseFields(const QString& text);

// A product id text of the links, hexadecimal, as decimal text when it lies
// in 1..FFFF; empty otherwise.
QString productIdFromHex(const QString& text);

} // namespace QuickConnectPayload
