#pragma once

#include "gateway/console/MqttBrokerTarget.h"

#include <QtCore/QByteArray>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QString>

class GuiV2AssetCache;
class GuiV2LocalServer;
class LocalMqttBridge;

// The one object through which the interface shows a gateway's own web
// console: it has the build found or downloaded, gives the loopback broker
// the installation's broker, serves the build on 127.0.0.1 and answers with
// the page's address (`ready`) or a failure text (`failed`).
class RemoteConsoleController : public QObject
{
    Q_OBJECT

public:
    explicit RemoteConsoleController(QObject* parent = nullptr);

    Q_INVOKABLE void prepareLan(const QString& nqHost, const QString& cookie, bool useWss,
                                bool isFavorite, const QString& portalId = QString(),
                                bool cachedOnly = false);
    Q_INVOKABLE void prepareQpn(const QString& guiHash, const QString& brokerHost,
                                quint16 brokerPort, const QString& username,
                                const QString& password, const QString& portalId, bool isFavorite,
                                bool cachedOnly = false);
    Q_INVOKABLE void setColorScheme(const QString& scheme) { mColorScheme = scheme; }
    Q_INVOKABLE void warmTunnel();
    Q_INVOKABLE QString rememberedGuiHash(const QString& key) const;
    Q_INVOKABLE void rememberGuiHash(const QString& key, const QString& hash);
    Q_INVOKABLE void close();
    Q_INVOKABLE void reopenLocalEndpoints();

    QString cacheRoot() const { return mCacheRoot; }
    // For tools and tests that look at the parts from outside.
    GuiV2AssetCache* assetCache() const { return mCache; }
    GuiV2LocalServer* localServer() const { return mServer; }
    LocalMqttBridge* broker() const { return mBroker; }

signals:
    void ready(const QString& url);
    void failed(const QString& error);
    void progress(qint64 received, qint64 total);

private:
    void armServe(const MqttBrokerTarget& target);
    void disarm();
    void serve(const QString& assetDir, const MqttBrokerTarget& target);

    GuiV2AssetCache* mCache;
    GuiV2LocalServer* mServer;
    LocalMqttBridge* mBroker;
    QByteArray mCurrentInstallation;
    MqttBrokerTarget mLastTarget;
    QString mCacheRoot;
    QString mColorScheme;
    QMetaObject::Connection mArmed;
};
