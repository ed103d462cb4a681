#include "tests/sim/WebSocketRelay.h"

#include "tests/sim/TestPki.h"

#include <QtCore/QFile>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QTcpSocket>
#include <QtWebSockets/QWebSocket>

WebSocketRelay::WebSocketRelay(const TestPki& pki, quint16 brokerPort, const QByteArray& cookie,
                               QObject* parent)
    : QObject(parent), mServer(QStringLiteral("gateway"), QWebSocketServer::SecureMode),
      mBrokerPort(brokerPort), mCookie(cookie)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    QFile cert(pki.serverCertFile());
    QFile key(pki.serverKeyFile());
    if (cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
        tls.setLocalCertificate(QSslCertificate(cert.readAll()));
        tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
    }
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    mServer.setSslConfiguration(tls);
    mServer.setSupportedSubprotocols({QStringLiteral("mqtt")});
    connect(&mServer, &QWebSocketServer::newConnection, this, &WebSocketRelay::onNewConnection);
}

bool WebSocketRelay::listen()
{
    return mServer.listen(QHostAddress::LocalHost, 0);
}

void WebSocketRelay::onNewConnection()
{
    while (QWebSocket* socket = mServer.nextPendingConnection()) {
        socket->setParent(this);
        mLastPath = socket->requestUrl().path();
        mLastSubprotocol = socket->subprotocol();
        mLastCookie = socket->request().rawHeader("Cookie");
        if (mLastPath != QLatin1String("/websocket-mqtt") ||
            mLastSubprotocol != QLatin1String("mqtt") || mLastCookie != mCookie) {
            ++mRefused;
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
            socket->deleteLater();
            continue;
        }
        ++mAdmitted;
        relayToBroker(socket, mBrokerPort);
    }
}

void WebSocketRelay::relayToBroker(QWebSocket* socket, quint16 brokerPort)
{
    auto* broker = new QTcpSocket(socket);
    connect(socket, &QWebSocket::binaryMessageReceived, broker,
            [broker](const QByteArray& data) { broker->write(data); });
    connect(broker, &QTcpSocket::readyRead, socket,
            [socket, broker] { socket->sendBinaryMessage(broker->readAll()); });
    connect(broker, &QTcpSocket::disconnected, socket, [socket] { socket->close(); });
    connect(socket, &QWebSocket::disconnected, socket, [socket] { socket->deleteLater(); });
    broker->connectToHost(QHostAddress::LocalHost, brokerPort);
}
