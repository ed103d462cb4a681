/*
 * Packs a PIN into a legacy row and unpacks it again. encrypt() compresses, puts a random byte and
 * the checksum in front and chains the result; decrypt() undoes these steps in reverse order. The
 * version and flag bytes stay outside the chain, since they are read before it is undone. Both
 * record their outcome in mLastError, so lastError() speaks of the latest call only.
 */
#include "security/LegacyPinCipher.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QtEndian>

namespace {

constexpr quint64 kSettingMask = 0x5a3c96e10f7b28d4ULL;

enum Flag : quint8 { Compressed = 0x01, Crc16 = 0x02, Sha1 = 0x04 };

constexpr int kSha1Size = 20;

} // namespace

LegacyPinCipher::LegacyPinCipher(quint64 key)
{
    // Lowest byte first, whatever the machine's byte order: key 0x0102030405060708 gives
    // mKeyBytes[0] = 0x08 and mKeyBytes[7] = 0x01.
    for (int i = 0; i < 8; ++i)
        mKeyBytes[i] = char((key >> (8 * i)) & 0xff);
}

quint64 LegacyPinCipher::keyFromSetting(quint64 storedNumber)
{
    return storedNumber ^ kSettingMask;
}

void LegacyPinCipher::chain(QByteArray& body) const
{
    char last = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        body[i] = char(body[i] ^ mKeyBytes[i % 8] ^ last);
        // The byte just written feeds the next one, so another random byte in front changes the
        // whole body. With key bytes 0x10, 0x20 the body 0x01, 0x01 becomes 0x11, 0x30.
        last = body[i];
    }
}

void LegacyPinCipher::unchain(QByteArray& body) const
{
    char last = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        // Kept before it is overwritten, because the next step needs the chained byte, not the
        // plain one: 0x11, 0x30 turns back into 0x01, 0x01.
        const char current = body[i];
        body[i] = char(current ^ last ^ mKeyBytes[i % 8]);
        last = current;
    }
}

QByteArray LegacyPinCipher::encrypt(const QByteArray& plain, quint8 randomByte) const
{
    quint8 flags = Crc16;
    QByteArray payload = plain;
    const QByteArray compressed = qCompress(plain, 9);
    // qCompress adds a length prefix and zlib framing, so a short PIN comes out longer and is
    // stored as it is.
    if (compressed.size() < plain.size()) {
        payload = compressed;
        flags |= Compressed;
    }
    // Taken over the payload as stored, after compression, because decrypt() checks it before
    // expanding.
    const quint16 crc = qChecksum(payload, Qt::ChecksumIso3309);
    QByteArray body;
    body.append(char(randomByte));
    body.append(char(crc >> 8));
    body.append(char(crc & 0xff));
    body.append(payload);
    chain(body);
    mLastError = Error::NoError;
    return QByteArray(1, kVersion) + char(flags) + body;
}

std::optional<QByteArray> LegacyPinCipher::decrypt(const QByteArray& cipher) const
{
    // Version, flags and random byte are the least a row can hold; an empty payload gets past this
    // test.
    if (cipher.size() < 3) {
        mLastError = Error::TooShort;
        return std::nullopt;
    }
    if (cipher.at(0) != kVersion) {
        mLastError = Error::UnknownFormatVersion;
        return std::nullopt;
    }
    const quint8 flags = quint8(cipher.at(1));
    QByteArray rest = cipher.mid(2);
    unchain(rest);
    rest.remove(0, 1); // the random byte

    // Set ahead for the bare returns of the checks below; later steps replace it.
    mLastError = Error::IntegrityMismatch;
    // When both flags are set the CRC is the one read, and the SHA-1 branch is not entered.
    if (flags & Crc16) {
        if (rest.size() < 2)
            return std::nullopt;
        const quint16 stored = qFromBigEndian<quint16>(rest.constData());
        rest.remove(0, 2);
        if (stored != qChecksum(rest, Qt::ChecksumIso3309))
            return std::nullopt;
    } else if (flags & Sha1) {
        if (rest.size() < kSha1Size)
            return std::nullopt;
        const QByteArray stored = rest.left(kSha1Size);
        rest.remove(0, kSha1Size);
        if (stored != QCryptographicHash::hash(rest, QCryptographicHash::Sha1))
            return std::nullopt;
    }
    if (flags & Compressed) {
        // qUncompress trusts the length prefix; a damaged or forged one must
        // not make it reserve gigabytes for a PIN.
        if (rest.size() < 4 || qFromBigEndian<quint32>(rest.constData()) > 4096) {
            mLastError = Error::BadCompression;
            return std::nullopt;
        }
        const QByteArray expanded = qUncompress(rest);
        // qUncompress reports failure as an empty array, so an empty result is accepted only where
        // the prefix announces zero bytes.
        if (expanded.isEmpty() && qFromBigEndian<quint32>(rest.constData()) != 0) {
            mLastError = Error::BadCompression;
            return std::nullopt;
        }
        rest = expanded;
    }
    mLastError = Error::NoError;
    return rest;
}
