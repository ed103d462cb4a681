#pragma once

#include "gateway/console/MqttBrokerTarget.h"

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QTimer>

class QTcpSocket;
class QWebSocket;

// One MQTT client connection to the broker behind one installation (the
// gateway's own or the portal's), shared by every console client of that
// installation. Subscribes to the installation's whole "N/" tree, keeps the
// gateway publishing, caches the latest value of every topic after one full
// publish, watches the link itself and reconnects with a doubling delay.
class MqttUpstream : public QObject
{
    Q_OBJECT

public:
    // Publishes that wait for a session are bounded: beyond these the oldest
    // go, and one older than the stale limit is dropped rather than written
    // late (a write meant for a moment long gone must not land on a device).
    static constexpr int kPendingMaxBytes = 256 * 1024;
    static constexpr int kPendingStaleMs = 10000;
    // A broker that sends more than this without a whole packet is broken.
    static constexpr int kReceiveMaxBytes = 16 * 1024 * 1024;
    static constexpr int kKeepAliveMs = 30000;
    static constexpr int kResponseTimeoutMs = 10000;
    static constexpr int kReconnectMaxMs = 30000;

    MqttUpstream(const MqttBrokerTarget& target, QObject* parent);
    ~MqttUpstream() override;

    const MqttBrokerTarget& target() const { return mTarget; }
    const QHash<QByteArray, QByteArray>& cache() const { return mCache; }
    bool isSessionUp() const { return mSessionUp; }
    int firmwareVersion() const { return mFirmwareVersion; }

    void setResponseTimeoutMs(int ms);
    void setCacheMaxAgeMs(int ms) { mCacheMaxAgeMs = ms; }
    void setPendingStaleMs(int ms) { mPendingStaleMs = ms; }
    void publish(const QByteArray& topic, const QByteArray& payload);
    void subscribe(const QByteArray& filter);
    void setPortalId(const QByteArray& portalId);
    bool canAnswerFullPublish() const;
    void reconnectNow();
    void requestFullPublish();
    void sendKeepAlive();
    void checkAlive();
    void teardown();
    // Bytes from the broker, framed into packets and handled in order.
    void onBytes(const QByteArray& bytes);

    // major * 100 + minor from a version payload such as {"value":"v3.50"}; 0
    // when it does not read.
    static int parseFirmwareVersion(const QByteArray& payload);

signals:
    void ready();
    void lost();
    void published(const QByteArray& topic, const QByteArray& payload);
    // The wait before the next attempt, each time one is scheduled.
    void reconnectScheduled(int delayMs);

private:
    struct Pending
    {
        QByteArray packet;
        qint64 queuedAtMs = 0;
        bool droppable = false;
    };

    void connectTransport();
    void onTransportReady();
    void handlePacket(const QByteArray& packet);
    void handlePublish(const QByteArray& packet);
    void sendPacket(const QByteArray& packet, bool droppable);
    void flushPending();
    void writeTransport(const QByteArray& bytes);
    void resetTransport();
    QByteArray portalLabel() const;

    MqttBrokerTarget mTarget;
    QTcpSocket* mSocket = nullptr;
    QWebSocket* mWebSocket = nullptr;
    QByteArray mReceiveBuffer;
    QList<Pending> mPendingOutput;
    qint64 mPendingBytes = 0;
    bool mSessionUp = false;
    quint16 mNextPacketId = 1;
    bool mCacheEnabled = true;
    bool mFullPublishRequested = false;
    bool mFullPublishComplete = false;
    QHash<QByteArray, QByteArray> mCache;
    QElapsedTimer mLastDataTimer;
    int mCacheMaxAgeMs = 60000;
    int mPendingStaleMs = kPendingStaleMs;
    int mFirmwareVersion = 0;
    QSet<QByteArray> mSubscribedFilters;
    QTimer mKeepAliveTimer;
    QTimer mReconnectTimer;
    int mReconnectDelayMs = 0;
    QTimer mConnectTimer;
    QTimer mAliveTimer;
    bool mReceivedSinceCheck = false;
    bool mPingOutstanding = false;
    QElapsedTimer mClock;
};
