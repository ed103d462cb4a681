#pragma once

#include "gateway/console/MqttBrokerTarget.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtNetwork/QTcpServer>

class MqttSession;
class MqttUpstream;
class QTcpSocket;

// The program's own small MQTT broker on 127.0.0.1 for the web console. Each
// accepted connection is served by a session; behind them, one upstream
// connection per installation, opened on first need and shared, whose
// messages fan out to the sessions of that installation's portal id.
class LocalMqttBridge : public QObject
{
    Q_OBJECT

public:
    // Installation key of a target without a portal id.
    static constexpr const char* kAnyInstallation = "*";

    explicit LocalMqttBridge(QObject* parent = nullptr);
    ~LocalMqttBridge() override;

    quint16 start(quint16 port);
    quint16 restart();
    void stop();
    quint16 port() const { return mServer.isListening() ? mServer.serverPort() : 0; }

    void addInstallation(const MqttBrokerTarget& target);
    MqttUpstream* upstreamFor(const QByteArray& portal);
    MqttUpstream* openUpstream(const QByteArray& key);
    void deliverToSessions(const QByteArray& portal, const QByteArray& topic,
                           const QByteArray& payload);

    const QList<MqttSession*>& sessions() const { return mSessions; }
    QList<MqttUpstream*> upstreams() const { return mUpstreams.values(); }

    // Only the program's own websocket bridges may connect: a connection
    // from another process on this machine is refused unless this is set
    // (for tools that check the broker from outside).
    void setOpenToOtherProcesses(bool open) { mOpenToOtherProcesses = open; }

    // Whether the loopback peer of the socket is a socket of this process.
    static bool peerIsThisProcess(const QTcpSocket& socket);

signals:
    void clientConnected();
    void clientDisconnected();

public slots:
    void onNewConnection();
    void onSessionClosed(MqttSession* session);

private:
    void onUpstreamLost(MqttUpstream* upstream);
    void dropSessions();

    QTcpServer mServer;
    QList<MqttSession*> mSessions;
    QHash<QByteArray, MqttBrokerTarget> mInstallations;
    QHash<QByteArray, MqttUpstream*> mUpstreams;
    bool mOpenToOtherProcesses = false;
};
