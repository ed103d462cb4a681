#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtNetwork/QTcpServer>
#include <QtWebSockets/QWebSocketServer>

class QTcpSocket;

// Serves one stored console build over HTTP/1.1 on 127.0.0.1 and hands the
// console's MQTT websocket to a bridge towards the loopback broker. One
// request per connection; every answer closes it.
//
// Only the program's own console page is served: every address lies below a
// prefix holding a random secret made per server, the Host header must name
// this listener, and a websocket must come from this server's own origin and
// carry the cookie that only the pages below the prefix hand out.
class GuiV2LocalServer : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 kPreferredPort = 47555;
    static constexpr int kHeaderWindow = 16384;
    static constexpr int kConnectionDeadlineMs = 15000;

    explicit GuiV2LocalServer(QObject* parent = nullptr);

    // Serves `folder` (a build folder) and bridges websockets to the broker
    // on `brokerPort`; the port listened on, 0 when no listen succeeded.
    quint16 start(const QString& folder, quint16 brokerPort);
    void stop();
    // "<secret>/<build folder name>": the console lies at "/" + prefix + "/".
    QString urlPrefix() const { return mUrlPrefix; }
    bool isListening() const { return mListener.isListening(); }
    quint16 port() const { return mListener.serverPort(); }
    QString rootPath() const { return mRoot; }
    void setBrokerPort(quint16 port) { mBrokerPort = port; }

private:
    void onNewConnection();
    void onWebSocketConnection();
    void dispatch(QTcpSocket* socket);
    void serveStatic(QTcpSocket* socket, const QByteArray& path, bool headOnly);
    void sendResponse(QTcpSocket* socket, int status, const QByteArray& reason,
                      const QByteArray& contentType, const QByteArray& body, bool headOnly,
                      bool gzip);
    QByteArray ownAuthority() const;

    QTcpServer mListener;
    QWebSocketServer mWebSockets;
    QString mSecret;
    // The value of the cookie that admits the console's websocket; handed
    // out with the pages below the secret prefix.
    QByteArray mSocketKey;
    QString mRoot;
    QString mRealRoot; // mRoot with every link followed
    QString mUrlPrefix;
    quint16 mBrokerPort = 0;
};
