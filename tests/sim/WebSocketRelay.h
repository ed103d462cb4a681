#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtNetwork/QSslConfiguration>
#include <QtWebSockets/QWebSocketServer>

class QWebSocket;
class TestPki;

// The web server of a gateway as far as its MQTT-over-websocket goes: a
// secure websocket server that admits a client only on the path
// "/websocket-mqtt", with the sub-protocol "mqtt" and the expected log-in
// cookie, and relays its frames to a broker's plain TCP listener.
class WebSocketRelay : public QObject
{
    Q_OBJECT

public:
    WebSocketRelay(const TestPki& pki, quint16 brokerPort, const QByteArray& cookie,
                   QObject* parent = nullptr);

    bool listen();
    quint16 port() const { return mServer.serverPort(); }
    int admitted() const { return mAdmitted; }
    int refused() const { return mRefused; }
    // Joins an admitted websocket to the broker's plain TCP listener, frame
    // for bytes; both end together. The socket should be parented already.
    static void relayToBroker(QWebSocket* socket, quint16 brokerPort);

    // What the last client asked for.
    QString lastPath() const { return mLastPath; }
    QString lastSubprotocol() const { return mLastSubprotocol; }
    QByteArray lastCookie() const { return mLastCookie; }

private:
    void onNewConnection();

    QWebSocketServer mServer;
    quint16 mBrokerPort;
    QByteArray mCookie;
    int mAdmitted = 0;
    int mRefused = 0;
    QString mLastPath;
    QString mLastSubprotocol;
    QByteArray mLastCookie;
};
