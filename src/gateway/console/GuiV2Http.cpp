/*
 * Turns the bytes of a request into fields, a request path into a file name, and that name into
 * the file's content. resolve works on text alone, while readInside asks the kernel what was
 * really reached; a request needs both, in that order, since a name that looks inside can still be
 * a link leading out. Resolved and Opened start out as 404, so an early return means "not found"
 * unless 403 was set just before it. No call leaves state behind for the next.
 */
#include "gateway/console/GuiV2Http.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <cerrno>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace guiv2http {

namespace {

QByteArray headerValue(const QByteArray& line, qsizetype colon)
{
    return line.mid(colon + 1).trimmed();
}

} // namespace

// Never fails: a missing part leaves its default, and judging the result is left to the caller.
// "GET /a?x=1 HTTP/1.1" gives the method "GET" and the path "/a"; a request line without a target
// counts as "/".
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
        // Splitting at the line feed leaves a carriage return at the end of the line, which
        // trimmed() takes off.
        const QByteArray line = lines.at(i).trimmed();
        const QByteArray lower = line.toLower();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        // Names are compared in lower case, but the host, origin and cookie values come from the
        // untouched line, because a cookie's value must keep its case.
        const QByteArray name = lower.left(colon);
        // A second Host line raises the count to 2, leaves the first value in place and matches no
        // later branch.
        if (name == "host" && ++head.hostLines == 1)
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
    // The whole pair is compared, so a longer value that merely begins with the wanted one does
    // not match.
    const QByteArray wanted = name + '=' + value;
    for (const QByteArray& pair : cookieHeader.split(';'))
        if (pair.trimmed() == wanted)
            return true;
    return false;
}

// With the prefix "s/v", "/s/v/app.js" leads to "app.js" in the root, and "/s/v" or "/s/v/" to the
// index page. An empty prefix serves nothing.
Resolved resolve(const QString& root, const QString& prefix, const QByteArray& path)
{
    Resolved result;
    QString text = QString::fromUtf8(path);
    // Control characters have no place in a file name here; a NUL would
    // even cut the name short below the checks.
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return result;
    // The closing slash keeps siblings out: for the root "/b/v", a plain prefix test would also
    // accept "/b/v2/x".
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
    // Checked again because the prefix is gone now: "/s/v/../x" passed above as "s/x" inside the
    // root, but "/../x" climbs out and gives 403. A path such as "/a/.." ends at the root itself
    // and gives 404.
    const QString file = QDir::cleanPath(root + QLatin1Char('/') + text);
    if (!file.startsWith(inside)) {
        result.status = file == root ? 404 : 403;
        return result;
    }
    result.status = 200;
    result.file = file;
    result.typedPath = text;
    return result;
}

namespace {

// A descriptor closed when it goes out of scope.
struct Descriptor
{
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    // A copy would close the same descriptor twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

QByteArray procPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

} // namespace

Opened readInside(const QString& realRoot, const QString& file)
{
    Opened result;
    // A path-only descriptor reads nothing and never blocks: what it reached
    // is looked at before anything is opened for reading.
    const Descriptor reached(::open(QFile::encodeName(file).constData(), O_PATH | O_CLOEXEC));
    if (reached.fd < 0)
        return result;
    // Where the kernel says the opened file lies; a path that does not fit
    // (longer than a path may be) is not known to lie inside.
    char where[PATH_MAX];
    // readlink writes no closing zero and cuts a long path silently, so a completely filled buffer
    // is treated as cut.
    const ssize_t length = ::readlink(procPath(reached.fd).constData(), where, sizeof where);
    const QString inside = realRoot + QLatin1Char('/');
    // An empty realRoot has to be refused first: `inside` would be just "/" and match every
    // absolute path.
    if (realRoot.isEmpty() || length <= 0 || size_t(length) >= sizeof where ||
        !QFile::decodeName(QByteArray(where, length)).startsWith(inside)) {
        result.status = 403;
        return result;
    }
    struct stat before;
    if (::fstat(reached.fd, &before) != 0 || !S_ISREG(before.st_mode))
        return result;
    // Opened again through the descriptor, so it is the same file whatever
    // its name leads to by now.
    const Descriptor reading(
        ::open(procPath(reached.fd).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat after;
    if (reading.fd < 0 || ::fstat(reading.fd, &after) != 0 || after.st_dev != before.st_dev ||
        after.st_ino != before.st_ino)
        return result;
    QByteArray body;
    // The size is only a hint for the allocation; the loop reads until the end of the file, even
    // if the file has grown or shrunk.
    body.reserve(qsizetype(after.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(reading.fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        // What was read so far is dropped, so a caller never gets half a file with status 200.
        if (got < 0)
            return result;
        if (got == 0)
            break;
        body.append(chunk, got);
    }
    result.status = 200;
    result.body = body;
    return result;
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
    // No ending in the table is the tail of another, so the order of the entries does not matter.
    // The comparison minds case.
    for (const auto& t : kTypes)
        if (path.endsWith(QLatin1String(t.ending)))
            return t.type;
    return "application/octet-stream";
}

} // namespace guiv2http
