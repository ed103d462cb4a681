#include "gateway/console/GuiV2Http.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace guiv2http {

namespace {

QByteArray headerValue(const QByteArray& line, qsizetype colon)
{
    return line.mid(colon + 1).trimmed();
}

} // namespace

RequestHead parseHead(const QByteArray& block)
{
    RequestHead head;
    const qsizetype lineEnd = block.indexOf("\r\n");
    const QByteArray requestLine = lineEnd < 0 ? block : block.left(lineEnd);
    const QList<QByteArray> fields = requestLine.split(' ');
    head.method = fields.value(0).toUpper();
    const QByteArray target = fields.size() > 1 ? fields.at(1) : QByteArray("/");
    const qsizetype query = target.indexOf('?');
    head.path = query < 0 ? target : target.left(query);

    bool protocolsSeen = false;
    const QList<QByteArray> lines = block.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const QByteArray lower = line.toLower();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = lower.left(colon);
        if (name == "host" && head.host.isEmpty())
            head.host = headerValue(line, colon);
        else if (name == "origin" && head.origin.isEmpty())
            head.origin = headerValue(line, colon);
        else if (name == "cookie")
            head.cookie += (head.cookie.isEmpty() ? QByteArray() : QByteArray("; ")) +
                           headerValue(line, colon);
        else if (name == "upgrade" && headerValue(lower, colon) == "websocket")
            head.websocketUpgrade = true;
        else if (name == "sec-websocket-protocol" && !protocolsSeen) {
            protocolsSeen = true;
            for (const QByteArray& item : headerValue(line, colon).split(',')) {
                const QByteArray p = item.trimmed();
                if (!p.isEmpty())
                    head.subprotocols.append(QString::fromUtf8(p));
            }
        }
    }
    return head;
}

bool hasCookie(const QByteArray& cookieHeader, const QByteArray& name, const QByteArray& value)
{
    const QByteArray wanted = name + '=' + value;
    for (const QByteArray& pair : cookieHeader.split(';'))
        if (pair.trimmed() == wanted)
            return true;
    return false;
}

Resolved resolve(const QString& root, const QString& prefix, const QByteArray& path)
{
    Resolved result;
    QString text = QString::fromUtf8(path);
    // Control characters have no place in a file name here; a NUL would
    // even cut the name short below the checks.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return result;
    const QString inside = root + QLatin1Char('/');
    // A path that climbs out is refused outright, prefix or not.
    if (!QDir::cleanPath(inside + text).startsWith(inside) &&
        QDir::cleanPath(inside + text) != root) {
        result.status = 403;
        return result;
    }
    const QString base = QLatin1Char('/') + prefix;
    if (prefix.isEmpty())
        return result;
    if (text == base)
        text.clear();
    else if (text.startsWith(base + QLatin1Char('/')))
        text = text.mid(base.size());
    else
        return result; // not below the secret prefix: nothing is there
    while (text.startsWith(QLatin1String("//")))
        text.remove(0, 1);
    if (text.isEmpty() || text == QLatin1String("/"))
        text = QStringLiteral("/index.html");
    const QString file = QDir::cleanPath(root + QLatin1Char('/') + text);
    if (!file.startsWith(inside)) {
        result.status = file == root ? 404 : 403;
        return result;
    }
    if (!staysInside(root, file)) {
        result.status = 403;
        return result;
    }
    result.status = 200;
    result.file = file;
    result.typedPath = text;
    return result;
}

bool staysInside(const QString& root, const QString& file)
{
    // A symbolic link below the root may lead anywhere: what counts is where
    // it ends.
    const QString target = QFileInfo(file).canonicalFilePath();
    if (target.isEmpty())
        return true;
    const QString realRoot = QFileInfo(root).canonicalFilePath();
    return !realRoot.isEmpty() && target.startsWith(realRoot + QLatin1Char('/'));
}

QByteArray contentType(const QString& path)
{
    static const struct
    {
        const char* ending;
        const char* type;
    } kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript"},
        {".wasm", "application/wasm"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".css", "text/css"},
        {".txt", "text/plain; charset=utf-8"},
        {".sha256", "text/plain"},
        {".size", "text/plain"},
    };
    for (const auto& t : kTypes)
        if (path.endsWith(QLatin1String(t.ending)))
            return t.type;
    return "application/octet-stream";
}

} // namespace guiv2http
