/*
 * Accepts TLS connections on one port, peeks at each until a whole request is there, records it
 * and then decides who handles it. Upgrades with a valid session go to a QWebSocketServer that
 * never listens itself and from there to the broker's relay; console files go to a
 * FakeConsoleHost; the rest is answered here. One cookie value, random for each instance, is the
 * whole session state: a log-in hands it out and hasSession() checks it.
 */
#include "tests/sim/StandInLanGateway.h"

#include "tests/sim/HttpsRequests.h"
#include "tests/sim/WebSocketRelay.h"

#include <QtCore/QDateTime>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrl>
#include <QtNetwork/QSslSocket>
#include <QtWebSockets/QWebSocket>

namespace {

constexpr char kMqttPath[] = "/websocket-mqtt";
constexpr char kLoginPath[] = "/login";
constexpr char kConsoleFolder[] = "/gui-v2/";

// Each answer closes its connection, so a socket carries one request. disconnectFromHost() still
// sends the bytes waiting to be written.
void answer(QSslSocket* socket, const QByteArray& status, const QByteArray& headers = {},
            const QByteArray& body = {})
{
    socket->write("HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

} // namespace

// The websocket server is in non-secure mode because its sockets come from mServer, which has
// already done the TLS handshake.
StandInLanGateway::StandInLanGateway(const QSslConfiguration& tls, quint16 brokerPort,
                                     const QByteArray& password, QObject* parent)
    : QObject(parent), mWebSockets(QStringLiteral("gateway"), QWebSocketServer::NonSecureMode),
      mBrokerPort(brokerPort), mPassword(password),
      mSession("session=" + QByteArray::number(QRandomGenerator::global()->generate64(), 16))
{
    mServer.setSslConfiguration(tls);
    acceptSlowHandshakes(mServer);
    mWebSockets.setSupportedSubprotocols({QStringLiteral("mqtt")});
    connect(&mServer, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (mServer.hasPendingConnections())
            if (auto* socket = qobject_cast<QSslSocket*>(mServer.nextPendingConnection()))
                onEncrypted(socket);
    });
    connect(&mWebSockets, &QWebSocketServer::newConnection, this, &StandInLanGateway::onWebSocket);
}

bool StandInLanGateway::listen()
{
    // Port 0 lets the system pick a free one; port() tells which.
    return mServer.listen(QHostAddress::LocalHost, 0);
}

void StandInLanGateway::serveConsole(const FakeConsoleHost::Build& build)
{
    mConsole.serve(QLatin1String(kConsoleFolder), build.files);
}

// The session cookie has to come first in the header. What follows must be the end or ';', so a
// longer value with the same beginning does not match.
bool StandInLanGateway::hasSession(const QByteArray& cookieHeader) const
{
    return cookieHeader == mSession || cookieHeader.startsWith(mSession + ';');
}

void StandInLanGateway::onEncrypted(QSslSocket* socket)
{
    ++mHandshakes;
    socket->setParent(this);
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    auto read = [this, socket] {
        // Peeked: a websocket server reads the handshake itself.
        HttpsRequest request;
        // An incomplete request stays in the socket and is parsed again from its start when more
        // bytes arrive.
        if (!parseHttpsRequest(socket->peek(socket->bytesAvailable()), &request))
            return;
        // Later bytes on this socket must not start the same request a second time.
        disconnect(socket, &QSslSocket::readyRead, this, nullptr);
        onRequest(socket, request);
    };
    connect(socket, &QSslSocket::readyRead, this, read);
    // The request may have arrived together with the end of the handshake, in which case no
    // further readyRead would announce it.
    read();
}

void StandInLanGateway::onRequest(QSslSocket* socket, const HttpsRequest& request)
{
    const QByteArray path = QUrl(QString::fromLatin1(request.target)).path().toLatin1();
    const QByteArray cookie = request.headers.value("cookie");
    const bool upgrade = request.headers.value("upgrade").toLower() == "websocket";
    // Recorded before any check, so refused requests are in the list too.
    mReceived.append(
        {upgrade ? QByteArray("WEBSOCKET") : request.method, path, cookie, request.body});
    if (upgrade) {
        if (path != kMqttPath || !hasSession(cookie)) {
            socket->readAll();
            answer(socket, "403 Forbidden");
            return;
        }
        // Removes only the connections to this object. The one that deletes the socket on
        // disconnect has the socket itself as receiver and stays.
        disconnect(socket, nullptr, this, nullptr);
        mWebSockets.handleConnection(socket);
        return;
    }
    socket->readAll();
    if (request.method == "GET" && path == kMqttPath) {
        // A plain request to the websocket: the gateway only asks for a log-in.
        if (hasSession(cookie))
            answer(socket, "400 Bad Request");
        else
            answer(socket, "302 Found", "Location: /login\r\n");
        return;
    }
    if (request.method == "GET" && path.startsWith(kConsoleFolder)) {
        if (hasSession(cookie))
            mConsole.respond(socket, request);
        else
            answer(socket, "302 Found", "Location: /login\r\n");
        return;
    }
    if (request.method == "POST" && path == kLoginPath) {
        // The body is compared in its percent-encoded form: the password "a b" must arrive as
        // "password=a%20b", with no other field.
        if (request.body != "password=" + QUrl::toPercentEncoding(QString::fromUtf8(mPassword))) {
            answer(socket, "200 OK", "Content-Type: text/html\r\n", "wrong password");
            return;
        }
        const QByteArray expires =
            QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::RFC2822Date).toLatin1();
        answer(socket, "302 Found",
               "Location: /\r\nSet-Cookie: " + mSession + "; Expires=" + expires +
                   "; Path=/; Secure; HttpOnly\r\n");
        return;
    }
    answer(socket, "404 Not Found");
}

void StandInLanGateway::onWebSocket()
{
    while (QWebSocket* socket = mWebSockets.nextPendingConnection()) {
        // Moves the websocket from the server that made it to this object, which then deletes it
        // at the latest.
        socket->setParent(this);
        ++mAdmitted;
        WebSocketRelay::relayToBroker(socket, mBrokerPort);
    }
}
