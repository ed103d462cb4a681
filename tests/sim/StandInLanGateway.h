#pragma once

#include "tests/sim/FakeConsoleHost.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslServer>
#include <QtWebSockets/QWebSocketServer>

class QSslSocket;
struct HttpsRequest;

// A gateway's web server on the local network, one HTTPS port for all of it,
// the way a gateway with a password answers: "/websocket-mqtt" without the
// session cookie redirects to "/login"; a POST of the right password there
// redirects and sets the cookie, a wrong one is answered with 200; a
// websocket on "/websocket-mqtt" with the cookie and the sub-protocol "mqtt"
// is relayed to a broker's plain TCP listener; the console build given to
// `serveConsole` is handed out below "/gui-v2/" with the cookie, and without
// it the answer redirects to "/login" as well. Everything that arrives after
// a handshake is recorded, so a test can show that nothing reached it.
class StandInLanGateway : public QObject
{
    Q_OBJECT

public:
    struct Received
    {
        QByteArray method; // "WEBSOCKET" for an upgrade
        QByteArray path;
        QByteArray cookie;
        QByteArray body;
    };

    // `tls`: the certificate and key it shows (TestPki::selfSigned).
    StandInLanGateway(const QSslConfiguration& tls, quint16 brokerPort, const QByteArray& password,
                      QObject* parent = nullptr);

    bool listen();
    quint16 port() const { return mServer.serverPort(); }
    // The console build below "/gui-v2/", for requests with the cookie.
    void serveConsole(const FakeConsoleHost::Build& build);
    const FakeConsoleHost& console() const { return mConsole; }
    // Shows another certificate from the next connection on.
    void useCertificate(const QSslConfiguration& tls) { mServer.setSslConfiguration(tls); }

    // The cookie a right password earns: name=value.
    QByteArray sessionCookie() const { return mSession; }
    const QList<Received>& received() const { return mReceived; }
    // Connections whose TLS handshake completed; some may have sent nothing.
    int handshakes() const { return mHandshakes; }
    int admittedWebSockets() const { return mAdmitted; }

private:
    void onEncrypted(QSslSocket* socket);
    void onRequest(QSslSocket* socket, const HttpsRequest& request);
    void onWebSocket();
    bool hasSession(const QByteArray& cookieHeader) const;

    QSslServer mServer;
    QWebSocketServer mWebSockets;
    FakeConsoleHost mConsole;
    quint16 mBrokerPort;
    QByteArray mPassword;
    QByteArray mSession;
    QList<Received> mReceived;
    int mHandshakes = 0;
    int mAdmitted = 0;
};
