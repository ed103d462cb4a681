#include "gateway/console/GuiV2Build.h"

#include <QtCore/QCryptographicHash>

#include <zlib.h>

namespace guiv2 {

QStringList criticalAssets()
{
    return {QString::fromLatin1(kIndexPage), QStringLiteral("qtloader.js"),
            QStringLiteral("orlin-gui-v2.js")};
}

QStringList optionalAssets()
{
    return {QString::fromLatin1(kDigestFileName),
            QString::fromLatin1(kSizeFileName),
            QStringLiteral("device-frame.svg"),
            QStringLiteral("duraraverodiz.svg"),
            QStringLiteral("duraraverodiz-light.svg"),
            QStringLiteral("LICENSE.txt"),
            QStringLiteral("icons/favicon-16x16.png"),
            QStringLiteral("icons/favicon-32x32.png"),
            QStringLiteral("icons/apple-touch-icon.png"),
            QStringLiteral("icons/manifest.json"),
            QStringLiteral("icons/safari-pinned-tab.svg"),
            QStringLiteral("icons/favicon.ico"),
            QStringLiteral("icons/android-chrome-192x192.png"),
            QStringLiteral("icons/android-chrome-512x512.png")};
}

QString digestFromBody(const QByteArray& body)
{
    const QString text = QString::fromUtf8(body).trimmed();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i).isSpace())
            return text.left(i);
    return text;
}

bool isUsableVersion(const QString& version)
{
    if (version.size() != 64)
        return false;
    for (const QChar c : version) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        if (!hex)
            return false;
    }
    return true;
}

namespace {

// Inflates a gzip stream into the hash; false when it is damaged,
// truncated or larger than the bound.
bool hashInflated(const QByteArray& body, QCryptographicHash& hash)
{
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip header and trailer, checked by zlib.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    stream.avail_in = static_cast<uInt>(body.size());
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        const qsizetype produced = chunk.size() - qsizetype(stream.avail_out);
        total += produced;
        if (total > kMaxModuleBytes) {
            result = Z_MEM_ERROR;
            break;
        }
        hash.addData(QByteArrayView(chunk.constData(), produced));
        if (result == Z_OK && produced == 0 && stream.avail_in == 0)
            break; // input ended before the stream did
    }
    inflateEnd(&stream);
    // Bytes after the end of the stream are not part of what was hashed.
    return result == Z_STREAM_END && stream.avail_in == 0;
}

} // namespace

bool moduleMatches(const QByteArray& body, bool compressed, const QString& digest)
{
    if (!isUsableVersion(digest) || body.isEmpty())
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (compressed) {
        if (quint64(body.size()) > quint64(UINT_MAX) || !hashInflated(body, hash))
            return false;
    } else {
        hash.addData(body);
    }
    return QString::fromLatin1(hash.result().toHex()) == digest.toLower();
}

} // namespace guiv2
