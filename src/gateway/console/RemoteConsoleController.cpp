#include "gateway/console/RemoteConsoleController.h"

#include "gateway/PortalEndpoints.h"
#include "gateway/console/ConsoleLog.h"
#include "gateway/console/GuiV2AssetCache.h"
#include "gateway/console/GuiV2LocalServer.h"
#include "gateway/console/LocalMqttBridge.h"
#include "platform/net/TcPorts.h"
#include "security/websession/LocalSessionManager.h"

#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>

namespace {

constexpr char kBrokerPath[] = "/websocket-mqtt";

bool sameBroker(const MqttBrokerTarget& a, const MqttBrokerTarget& b)
{
    // Credentials, authority and cookie may be renewed without a new broker.
    return a.kind == b.kind && a.host == b.host && a.port == b.port && a.path == b.path &&
           a.portalId == b.portalId;
}

} // namespace

RemoteConsoleController::RemoteConsoleController(QObject* parent)
    : QObject(parent), mCache(new GuiV2AssetCache(this)), mServer(new GuiV2LocalServer(this)),
      mBroker(new LocalMqttBridge(this)),
      mCacheRoot(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                 QStringLiteral("/guiv2"))
{
    mCache->setCacheRoot(mCacheRoot);
    connect(mCache, &GuiV2AssetCache::progress, this, &RemoteConsoleController::progress);
    connect(mCache, &GuiV2AssetCache::failed, this, &RemoteConsoleController::failed);
}

void RemoteConsoleController::prepareLan(const QString& nqHost, const QString& cookie, bool useWss,
                                         bool isFavorite, const QString& portalId, bool cachedOnly)
{
    LocalSessionManager* sessions = LocalSessionManager::instance();
    mCache->setCookie(cookie.toUtf8());
    // The session's cookie goes only to the certificate its log-in saw. The
    // pins are kept under the gateway's own identifier, which is neither its
    // portal id nor its address: the log-in at this address names it.
    const QString pinned = sessions->pinnedCertificateOfHost(nqHost);
    mCache->setPinnedCertificate(pinned);
    mCache->setFavorite(isFavorite);
    const QUrl base(QStringLiteral("https://%1/gui-v2/").arg(sessions->webHost(nqHost, true)));

    MqttBrokerTarget target;
    target.kind = useWss ? MqttBrokerTarget::Wss : MqttBrokerTarget::Tcp;
    target.host = nqHost;
    target.port = useWss ? quint16(sessions->httpsPort(nqHost)) : TcPorts::kMqtt;
    target.path = QString::fromLatin1(kBrokerPath);
    if (useWss) {
        target.cookie = cookie.toUtf8();
        target.pinnedCertificate = pinned;
    }
    target.portalId = portalId.toUtf8();
    armServe(target);
    mCache->fetch(base, mCacheRoot, PortalEndpoints::guiBundleRoot(), cachedOnly);
}

void RemoteConsoleController::prepareQpn(const QString& guiHash, const QString& brokerHost,
                                         quint16 brokerPort, const QString& username,
                                         const QString& password, const QString& portalId,
                                         bool isFavorite, bool cachedOnly)
{
    mCache->setFavorite(isFavorite);
    MqttBrokerTarget target;
    target.kind = MqttBrokerTarget::Tls;
    target.host = brokerHost;
    target.port = brokerPort;
    target.user = username.toUtf8();
    target.password = password.toUtf8();
    target.caCertificate = PortalEndpoints::brokerCaPem();
    target.path = QString::fromLatin1(kBrokerPath);
    target.portalId = portalId.toUtf8();
    mCache->rememberHash(portalId, guiHash);
    if (cachedOnly) {
        armServe(target);
        if (!mCache->serveIfCached(guiHash, mCacheRoot, true))
            disarm();
        return;
    }
    // Portal requests carry no gateway cookie.
    mCache->setCookie({});
    armServe(target);
    mCache->fetchCached(guiHash, PortalEndpoints::guiBundleRoot(), mCacheRoot);
}

void RemoteConsoleController::armServe(const MqttBrokerTarget& target)
{
    disarm();
    mArmed = connect(mCache, &GuiV2AssetCache::finished, this,
                     [this, target](const QString& assetDir) { serve(assetDir, target); });
}

void RemoteConsoleController::disarm()
{
    disconnect(mArmed);
    mArmed = {};
}

void RemoteConsoleController::serve(const QString& assetDir, const MqttBrokerTarget& target)
{
    if (!sameBroker(target, mLastTarget))
        mBroker->stop();
    mLastTarget = target;
    mCurrentInstallation = target.portalId;
    mBroker->addInstallation(target);
    const quint16 brokerPort = mBroker->start(0);
    if (brokerPort == 0) {
        emit failed(QStringLiteral("cannot start the local mqtt bridge"));
        return;
    }
    mBroker->upstreamFor(mCurrentInstallation);
    const quint16 serverPort = mServer->start(assetDir, brokerPort);
    if (serverPort == 0) {
        emit failed(QStringLiteral("cannot start local remote console server"));
        return;
    }
    QString url = QStringLiteral("http://127.0.0.1:%1/").arg(serverPort);
    if (!mServer->urlPrefix().isEmpty())
        url += mServer->urlPrefix() + QLatin1Char('/');
    if (!mColorScheme.isEmpty())
        url += QStringLiteral("?colorScheme=") + mColorScheme;
    emit ready(url);
}

void RemoteConsoleController::warmTunnel()
{
    mBroker->upstreamFor(mCurrentInstallation);
}

QString RemoteConsoleController::rememberedGuiHash(const QString& key) const
{
    return mCache->rememberedHash(key);
}

void RemoteConsoleController::rememberGuiHash(const QString& key, const QString& hash)
{
    mCache->rememberHash(key, hash);
}

// A closed console stays closed: a download that completes afterwards is
// kept on disk but not served.
void RemoteConsoleController::close()
{
    disarm();
    mServer->stop();
    mBroker->stop();
}

void RemoteConsoleController::reopenLocalEndpoints()
{
    if (!mServer->isListening())
        return;
    const quint16 brokerPort = mBroker->restart();
    mServer->setBrokerPort(brokerPort);
    if (mServer->rootPath().isEmpty() || mServer->start(mServer->rootPath(), brokerPort) == 0)
        tcWarning(lcRemoteConsole).noquote()
            << "could not serve the console again after being suspended";
}
