#include "gateway/console/MqttWsBridge.h"

#include "gateway/console/BrokerLog.h"

#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>
#include <QtWebSockets/QWebSocket>

MqttWsBridge::MqttWsBridge(QWebSocket* socket, quint16 port, QObject* parent)
    : QObject(parent), mPageSocket(socket), mBrokerSocket(new QTcpSocket(this))
{
    mPageSocket->setParent(this);
    connect(mPageSocket, &QWebSocket::binaryMessageReceived, this, &MqttWsBridge::onFromClient);
    connect(mPageSocket, &QWebSocket::disconnected, this, &MqttWsBridge::teardown);
    connect(mBrokerSocket, &QTcpSocket::connected, this, [this] {
        mConnected = true;
        if (!mPending.isEmpty()) {
            mBrokerSocket->write(mPending);
            mPending.clear();
        }
    });
    connect(mBrokerSocket, &QTcpSocket::readyRead, this, &MqttWsBridge::onFromBridge);
    connect(mBrokerSocket, &QTcpSocket::disconnected, this, &MqttWsBridge::teardown);
    connect(mBrokerSocket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) {
                // The broker ending a session is an ordinary end, not a fault.
                if (error != QAbstractSocket::RemoteHostClosedError)
                    qCWarning(lcKxConsoleMqtt).nospace()
                        << "[MqttWsBridge] local bridge socket error " << error << ' '
                        << mBrokerSocket->errorString();
                teardown();
            });
    mBrokerSocket->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
}

void MqttWsBridge::onFromClient(const QByteArray& data)
{
    if (mConnected)
        mBrokerSocket->write(data);
    else
        mPending.append(data);
}

void MqttWsBridge::onFromBridge()
{
    const QByteArray data = mBrokerSocket->readAll();
    if (!data.isEmpty())
        mPageSocket->sendBinaryMessage(data);
}

void MqttWsBridge::teardown()
{
    if (mTornDown)
        return;
    mTornDown = true;
    mBrokerSocket->abort();
    // The page's TCP connection may already be gone (its server, which
    // still owns it, being destroyed): then there is nothing to close.
    if (mPageSocket->state() == QAbstractSocket::ConnectedState)
        mPageSocket->close(QWebSocketProtocol::CloseCodeNormal, QString());
    deleteLater();
}
