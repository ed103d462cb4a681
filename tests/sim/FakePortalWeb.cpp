/*
 * Serves small HTML pages over plain HTTP on loopback and picks each answer by host name and path.
 * onConnection() adopts a socket, and onReadyRead() gathers bytes on it until the request head is
 * complete, logs the request, writes one answer and closes. A stored redirect comes first, then
 * the icon request, then page(). listen() has to succeed before the base addresses are used,
 * because they are built from the port it stores.
 */
#include "tests/sim/FakePortalWeb.h"

#include <QtNetwork/QTcpSocket>

namespace {

// The embedded page: signed in only with a readable token that has not run
// out, as the portal checks it; the theme comes from the stored "darkmode".
constexpr const char kEmbedPage[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Loading</title>
<style>
body { margin: 0; font-family: sans-serif; background: #e9ecef; color: #222; }
body.dark { background: #0a0c0e; color: #ddd; }
.card { margin: 10px; padding: 16px; border-radius: 10px; background: #fff; }
body.dark .card { background: #121518; }
</style></head>
<body>
<script>
(function () {
    var raw = localStorage.getItem("qpn.prod.storage.token");
    var exp = -1;
    try {
        var p = raw.split(".")[1].replace(/-/g, "+").replace(/_/g, "/");
        exp = JSON.parse(atob(p)).exp || -1;
    } catch (e) { exp = -1; }
    if (exp * 1000 < Date.now()) {
        location.replace("/login");
        return;
    }
    document.title = "Dashboard";
    document.body.className = localStorage.getItem("darkmode") === "1" ? "dark" : "light";
})();
</script>
<div class="card"><h2 id="heading">Installation dashboard</h2>
<p>Signed in. Solar 412 W, battery 87 %.</p></div>
<div class="card"><a id="elsewhere" href="%FOREIGN%/article">A page of another site</a></div>
</body></html>
)";

constexpr const char kLoginPage[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Sign in</title></head>
<body><h2>Sign in</h2><form><input name="user"><input type="password" name="password"></form>
</body></html>
)";

constexpr const char kForeignPage[] = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Elsewhere</title></head>
<body><p>Another site.</p></body></html>
)";

// `headers` is pasted in front of Content-Length as it is, so each header passed in has to end
// with its own "\r\n"; empty is fine. The length is counted from `body`, so the browser knows
// where the page ends.
QByteArray response(const QByteArray& status, const QByteArray& headers, const QByteArray& body)
{
    return "HTTP/1.1 " + status + "\r\n" + headers +
           "Content-Length: " + QByteArray::number(body.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

FakePortalWeb::FakePortalWeb(const QString& domain, QObject* parent)
    : QObject(parent), mDomain(domain)
{
    connect(&mServer, &QTcpServer::newConnection, this, &FakePortalWeb::onConnection);
}

bool FakePortalWeb::listen()
{
    // mPort is 0 on the first call, which lets the system pick a free port. Later calls ask for
    // the stored port again, so addresses handed out before stop() still hold after restart().
    if (!mServer.listen(QHostAddress::LocalHost, mPort))
        return false;
    mPort = mServer.serverPort();
    return true;
}

void FakePortalWeb::stop()
{
    mServer.close();
}

bool FakePortalWeb::restart()
{
    // A server that is still listening counts as restarted and is left alone.
    return mServer.isListening() || listen();
}

QString FakePortalWeb::portalBase() const
{
    return QStringLiteral("http://portal.%1:%2").arg(mDomain).arg(mPort);
}

QString FakePortalWeb::foreignBase() const
{
    return QStringLiteral("http://elsewhere.localhost:%1").arg(mPort);
}

void FakePortalWeb::redirect(const QString& path, const QString& location)
{
    // A second redirect for the same path replaces the first.
    mRedirects.insert(path, location);
}

void FakePortalWeb::onConnection()
{
    // Several connections may be waiting by the time this runs, so the queue is emptied.
    while (QTcpSocket* socket = mServer.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes may have arrived before readyRead was connected, and no further signal would
        // announce them, so the socket is read once by hand.
        onReadyRead(socket);
    }
}

// One request per connection: the answer closes it.
void FakePortalWeb::onReadyRead(QTcpSocket* socket)
{
    // The head can come in pieces. What has been read so far stays on the socket as a property, so
    // each connection has its own buffer and it goes away with the socket.
    QByteArray buffer = socket->property("tcBuffer").toByteArray() + socket->readAll();
    socket->setProperty("tcBuffer", buffer);
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    // "tcDone" keeps bytes that follow the head, such as a form body, from causing a second log
    // entry and answer.
    if (headEnd < 0 || socket->property("tcDone").toBool())
        return;
    socket->setProperty("tcDone", true);

    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    // Lines are split at '\n' and trimmed, which also drops the '\r'. value() gives an empty
    // string for a missing part, so a malformed request line does not index out of range.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    const QString target = QString::fromUtf8(requestLine.value(1));
    const QString path = target.section(QLatin1Char('?'), 0, 0);
    QString host;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        // The port is cut off: "portal.x.localhost:8080" becomes "portal.x.localhost", the form
        // the comparisons below expect.
        if (line.toLower().startsWith("host:"))
            host = QString::fromLatin1(line.mid(5).trimmed()).section(QLatin1Char(':'), 0, 0);
    }
    // The log keeps the query, while redirects and pages are chosen by `path` without it.
    mRequests.append(host + QLatin1Char(' ') + target);
    emit requestReceived();

    QByteArray answer;
    const bool portal = host.compare(QStringLiteral("portal.") + mDomain, Qt::CaseInsensitive) == 0;
    if (portal && mRedirects.contains(path)) {
        answer = response("302 Found", "Location: " + mRedirects.value(path).toUtf8() + "\r\n", {});
    } else if (path == QLatin1String("/favicon.ico")) {
        answer = response("404 Not Found", {}, {});
    } else {
        answer = response("200 OK", "Content-Type: text/html; charset=utf-8\r\n", page(host, path));
    }
    socket->write(answer);
    // Closes only after the bytes still waiting have been written, so the answer is not cut short.
    socket->disconnectFromHost();
}

QByteArray FakePortalWeb::page(const QString& host, const QString& path) const
{
    if (host.compare(QStringLiteral("portal.") + mDomain, Qt::CaseInsensitive) != 0)
        return kForeignPage;
    if (path == QLatin1String("/login"))
        return kLoginPage;
    // The link to the other site contains the port, which is known only at run time, so it is
    // filled in per request.
    return QByteArray(kEmbedPage).replace("%FOREIGN%", foreignBase().toUtf8());
}
