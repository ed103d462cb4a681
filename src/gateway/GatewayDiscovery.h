#pragma once

#include "gateway/GatewayMirror.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

// The mirror's part that finds out what a gateway serves: it learns which
// keep-alive the gateway speaks, asks it in that dialect to publish, and
// collects from the data topics, service by service, the values that name
// each child until the gateway says it is done or falls quiet. The mirror
// owns it and turns a finished collection into children. GUI thread only.
class GatewayDiscovery : public QObject
{
    Q_OBJECT

public:
    using KeepAliveMode = GatewayMirror::KeepAliveMode;
    using Values = GatewayMirror::Values;

    explicit GatewayDiscovery(GatewayMirror& mirror);

    // The paths below a service that name its child.
    static const QStringList& topicsOfInterest();

    // A new data connection: nothing collected, no attempt made yet.
    void reset(const QString& dataClientId);
    void start(bool force);
    // The collection ended (the gateway's echo or the quiet time): an empty
    // one is tried again a few times before it is processed.
    void dataReady();
    // A keep-alive, or a full publish asked for in the gateway's dialect.
    void requestPublish(bool full);
    // True when the message was the collection's only: no item takes it.
    bool collect(const QByteArray& payload, const QString& topic);
    // Keeps a value of a collected service that no collection is open for;
    // false when its path is not one that names a child.
    bool store(const QString& prefix, const QString& path, const QByteArray& payload);

    const QHash<QString, Values>& services() const { return mServices; }
    bool hasCollected(const QString& prefix) const { return mServices.contains(prefix); }
    void clear() { mServices.clear(); }

    KeepAliveMode keepAliveMode() const { return mKeepAliveMode; }
    QString fullPublishEcho() const { return mFullPublishEcho; }
    bool running() const { return mRunning; }
    int attempts() const { return mAttempts; }

private:
    GatewayMirror& mMirror;
    KeepAliveMode mKeepAliveMode = KeepAliveMode::Unknown;
    QString mDataClientId;
    QString mFullPublishEcho;
    short mAttempts = 0;
    bool mRunning = false;
    QTimer mTimer;
    // Collected values by service prefix, each under its path's last part.
    QHash<QString, Values> mServices;
};
