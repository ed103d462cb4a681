#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>

class QTcpSocket;
class QWebSocket;

// Joins the web console's MQTT-over-websocket to the loopback broker's TCP
// port: bytes pass unchanged both ways, without looking into the MQTT, until
// either side closes. Deletes itself when it ends; its sockets go with it.
class MqttWsBridge : public QObject
{
    Q_OBJECT

public:
    MqttWsBridge(QWebSocket* socket, quint16 port, QObject* parent);

public slots:
    void onFromClient(const QByteArray& data);
    void onFromBridge();
    void teardown();

private:
    QWebSocket* mPageSocket;
    QTcpSocket* mBrokerSocket;
    QByteArray mPending;
    bool mConnected = false;
    bool mTornDown = false;
};
