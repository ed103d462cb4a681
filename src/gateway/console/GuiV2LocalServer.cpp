/*
 * Accepts loopback connections, waits until a whole request head has arrived and then either
 * answers with a file or passes the socket to the websocket server. The handled mark on each
 * socket ties the steps together: the first decision sets it, and from then on neither more data
 * nor the deadline acts on that socket. Checks run from the general to the special: number of Host
 * lines, Host, then Origin and cookie for a websocket, or the path for a file. The page answer
 * hands out the cookie that the later websocket request must bring back.
 */
#include "gateway/console/GuiV2LocalServer.h"
#include "gateway/console/ConsoleLog.h"
#include "gateway/console/GuiV2Build.h"
#include "gateway/console/GuiV2Http.h"
#include "gateway/console/MqttWsBridge.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpSocket>
#include <QtWebSockets/QWebSocket>

namespace {

constexpr char kHandled[] = "handled";
constexpr char kWebSocketPath[] = "/websocket-mqtt";
// The console opens its websocket at this fixed path, outside the secret
// prefix; the pages below the prefix hand this cookie to it instead.
constexpr char kSocketCookie[] = "tc-console";

void log(const char* text)
{
    tcInfo(lcRemoteConsoleServer).noquote() << text;
}

// Four 32-bit words from the system's generator make 128 random bits, written as 32 hexadecimal
// digits, which fit unescaped into both a path and a cookie.
QString randomSecret()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex());
}

} // namespace

// The two secrets are drawn separately, so knowing the one in the address does not reveal the
// cookie's. Both last as long as the object and survive stop and start.
GuiV2LocalServer::GuiV2LocalServer(QObject* parent)
    : QObject(parent), mWebSockets(QStringLiteral("gui-v2-mqtt"), QWebSocketServer::NonSecureMode),
      mSecret(randomSecret()), mSocketKey(randomSecret().toLatin1())
{
    connect(&mListener, &QTcpServer::newConnection, this, &GuiV2LocalServer::onNewConnection);
    connect(&mWebSockets, &QWebSocketServer::newConnection, this,
            &GuiV2LocalServer::onWebSocketConnection);
}

// Can be called again to change the build: the listener is closed first, since a listening
// QTcpServer refuses another listen. The folder "/x/abc" gives the prefix "<secret>/abc". If the
// preferred port is taken, port 0 lets the system choose a free one, so callers must use the
// returned port.
quint16 GuiV2LocalServer::start(const QString& folder, quint16 brokerPort)
{
    stop();
    mRoot = QDir(folder).absolutePath();
    mRealRoot = QFileInfo(mRoot).canonicalFilePath();
    mBrokerPort = brokerPort;
    mUrlPrefix = mSecret + QLatin1Char('/') + QFileInfo(mRoot).fileName();
    if (!mListener.listen(QHostAddress::LocalHost, kPreferredPort) &&
        !mListener.listen(QHostAddress::LocalHost, 0))
        return 0;
    return mListener.serverPort();
}

// Closes the listener only; sockets already taken from it and running bridges are not touched
// here.
void GuiV2LocalServer::stop()
{
    if (mListener.isListening())
        mListener.close();
}

// Read afresh at each use, because the port is known only once listening has begun. A Host of
// "localhost" with the right port does not match this text.
QByteArray GuiV2LocalServer::ownAuthority() const
{
    return "127.0.0.1:" + QByteArray::number(mListener.serverPort());
}

void GuiV2LocalServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = mListener.nextPendingConnection()) {
        log("tcp connection accepted");
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { dispatch(socket); });
        connect(socket, &QTcpSocket::errorOccurred, socket, &QObject::deleteLater);
        // Drops a client that never completes its head. The socket is the timer's context, so
        // nothing fires once it has been deleted.
        QTimer::singleShot(kConnectionDeadlineMs, socket, [socket] {
            if (!socket->property(kHandled).toBool())
                socket->deleteLater();
        });
    }
}

// Runs at each arrival of data until a head is complete. A head split over two packets finds no
// blank line the first time, returns, and is looked at again from its start with the second.
void GuiV2LocalServer::dispatch(QTcpSocket* socket)
{
    if (socket->property(kHandled).toBool())
        return;
    // Peeked, not read: the websocket server reads the handshake itself.
    const QByteArray window = socket->peek(kHeaderWindow);
    const qsizetype end = window.indexOf("\r\n\r\n");
    if (end < 0) {
        // A full window without the blank line can never succeed, since peek will not show more
        // than this.
        if (window.size() >= kHeaderWindow) {
            socket->setProperty(kHandled, true);
            sendResponse(socket, 431, "Request Header Fields Too Large", "text/plain", {}, false,
                         false);
        }
        return;
    }
    // Set before any answer, so that the deadline leaves the socket to whoever handles it from
    // here.
    socket->setProperty(kHandled, true);
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const guiv2http::RequestHead head = guiv2http::parseHead(window.left(end));
    const bool headOnly = head.method == "HEAD";

    // Two Host headers leave open which one a proxy on the way went by.
    if (head.hostLines > 1) {
        sendResponse(socket, 400, "Bad Request", "text/plain", "Bad request", headOnly, false);
        return;
    }

    // A page of another site may send requests here, and a rebinding name
    // may even reach this port under its own host: neither is answered.
    if (head.host.compare(ownAuthority(), Qt::CaseInsensitive) != 0) {
        sendResponse(socket, 403, "Forbidden", "text/plain", "Forbidden", headOnly, false);
        return;
    }
    if (head.websocketUpgrade && head.path == kWebSocketPath) {
        // Host and Origin can be forged by any local process; the key is
        // known only to whoever loaded a page below the secret prefix.
        if (head.origin != "http://" + ownAuthority() ||
            !guiv2http::hasCookie(head.cookie, kSocketCookie, mSocketKey)) {
            sendResponse(socket, 403, "Forbidden", "text/plain", "Forbidden", false, false);
            return;
        }
        log("websocket upgrade requested");
        // The list is replaced for each handshake, so what this client offers is what the server
        // supports for it.
        mWebSockets.setSupportedSubprotocols(head.subprotocols);
        // Our own handlers must be gone before the handover, or the handshake's data would come
        // back to dispatch.
        disconnect(socket, nullptr, this, nullptr);
        mWebSockets.handleConnection(socket);
        return;
    }
    serveStatic(socket, head.path, headOnly);
}

void GuiV2LocalServer::onWebSocketConnection()
{
    while (QWebSocket* socket = mWebSockets.nextPendingConnection()) {
        log("websocket established");
        // The port is looked at for each new websocket, so setBrokerPort takes effect from the
        // next one on.
        if (mBrokerPort != 0) {
            new MqttWsBridge(socket, mBrokerPort, this); // owns the socket, ends itself
            continue;
        }
        // Without a broker there is nothing to bridge to.
        socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
        socket->deleteLater();
    }
}

void GuiV2LocalServer::serveStatic(QTcpSocket* socket, const QByteArray& path, bool headOnly)
{
    // The name is resolved against mRoot, but the opened file is checked against mRealRoot,
    // because the kernel reports paths with the links already followed.
    const guiv2http::Resolved target = guiv2http::resolve(mRoot, mUrlPrefix, path);
    if (target.status == 403) {
        sendResponse(socket, 403, "Forbidden", "text/plain", "Forbidden", headOnly, false);
        return;
    }
    QString file = target.file;
    bool gzip = false;
    // The module may be stored compressed only; the web view inflates it.
    if (target.status == 200 && file.endsWith(QLatin1String(guiv2::kModuleName)) &&
        !QFileInfo::exists(file) && QFileInfo::exists(file + QLatin1String(".gz"))) {
        file += QLatin1String(".gz");
        gzip = true;
    }
    const guiv2http::Opened content =
        target.status == 200 ? guiv2http::readInside(mRealRoot, file) : guiv2http::Opened();
    if (content.status == 403) {
        sendResponse(socket, 403, "Forbidden", "text/plain", "Forbidden", headOnly, false);
        return;
    }
    if (content.status != 200) {
        sendResponse(socket, 404, "Not Found", "text/plain", "Not found", headOnly, false);
        return;
    }
    // The type comes from the requested path, not from `file`: a module read from its ".gz" is
    // still sent as application/wasm, with gzip named as the encoding only.
    sendResponse(socket, 200, "OK", guiv2http::contentType(target.typedPath), content.body,
                 headOnly, gzip);
}

void GuiV2LocalServer::sendResponse(QTcpSocket* socket, int status, const QByteArray& reason,
                                    const QByteArray& contentType, const QByteArray& body,
                                    bool headOnly, bool gzip)
{
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    answer += "Content-Type: " + contentType + "\r\n";
    if (gzip)
        answer += "Content-Encoding: gzip\r\n";
    // The length is that of the bytes as sent, compressed or not; a HEAD answer states it too,
    // though the body stays away.
    answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // Pages are not stored, so each load comes here and receives the cookie. Its path is "/"
    // because the websocket's address lies outside the prefix. Refusals are text/plain and so
    // never carry it.
    if (status == 200 && contentType.startsWith("text/html")) {
        answer += "Cache-Control: no-store\r\n";
        answer += QByteArray("Set-Cookie: ") + kSocketCookie + '=' + mSocketKey +
                  "; Path=/; HttpOnly; SameSite=Strict\r\n";
    } else if (status == 200 && !mUrlPrefix.isEmpty())
        answer += "Cache-Control: public, max-age=31536000, immutable\r\n";
    else
        answer += "Cache-Control: no-cache\r\n";
    answer += "Connection: close\r\n\r\n";
    if (!headOnly)
        answer += body;
    socket->write(answer);
    // Connected before the disconnect, which may finish at once. disconnectFromHost first waits
    // until the written bytes have gone out.
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
}
