#include "gateway/MqttController.h"

#include "gateway/PortalEndpoints.h"

#include <TcVersion.h>

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QUrlQuery>
#include <QtGui/QDesktopServices>

#include <memory>
#include <utility>

namespace {

struct Instance
{
    QMutex mutex;
    std::unique_ptr<MqttController> controller;
    bool ended = false;
};

Instance& instance()
{
    static Instance i;
    return i;
}

} // namespace

MqttController* MqttController::getInstance(AccountRestore restore)
{
    Instance& i = instance();
    QMutexLocker lock(&i.mutex);
    if (!i.controller && !i.ended)
        i.controller.reset(new MqttController(nullptr, restore));
    return i.controller.get();
}

void MqttController::shutdown()
{
    std::unique_ptr<MqttController> ending;
    {
        Instance& i = instance();
        QMutexLocker lock(&i.mutex);
        i.ended = true;
        ending = std::move(i.controller);
    }
}

MqttController::MqttController(QObject* parent, AccountRestore restore)
    : QObject(parent), mRequests(mAccount, mEnvironment), mInstallations(mRequests, mAccount),
      mWrapped(mRequests, mAccount), mPins(mRequests, mAccount)
{
    mAccount.setRequests(&mRequests);
    // First and direct: every sign-in report resets the JWT before any other
    // receiver sees the new state.
    connect(this, &MqttController::qpnSignInStatusChanged, this,
            &MqttController::onSignInStatusChanged, Qt::DirectConnection);
    forwardSignals();
    mAccount.start(restore == AccountRestore::AtOnce ? PortalAccount::Restore::AtOnce
                                                     : PortalAccount::Restore::WhenAsked);
}

void MqttController::forwardSignals()
{
    connect(&mEnvironment, &PortalEnvironment::changed, this,
            &MqttController::qpnEnvironmentChanged);
    connect(&mAccount, &PortalAccount::busyChanged, this, &MqttController::setIsBusy);
    connect(&mAccount, &PortalAccount::signInSuccess, this, &MqttController::qpnSignInSuccess);
    connect(&mAccount, &PortalAccount::signInError, this, &MqttController::qpnSignInError);
    connect(&mAccount, &PortalAccount::signOutSuccess, this, &MqttController::qpnSignOutSuccess);
    connect(&mAccount, &PortalAccount::signInStatusChanged, this,
            &MqttController::qpnSignInStatusChanged);
    connect(&mAccount, &PortalAccount::signedOut, this, &MqttController::clearDiscoveredDevices);
    connect(&mAccount, &PortalAccount::jwtChanged, this, &MqttController::qpnJwtChanged);

    connect(&mInstallations, &PortalInstallations::busyChanged, this, &MqttController::setIsBusy);
    connect(&mInstallations, &PortalInstallations::installationsChanged, this,
            &MqttController::installationsChanged);
    connect(&mInstallations, &PortalInstallations::listTaken, &mWrapped, &PortalWrapped::fetchOnce);
    connect(&mInstallations, &PortalInstallations::waitingForNetworkChanged, this,
            &MqttController::waitingForNetworkChanged);
    connect(&mInstallations, &PortalInstallations::tagsChanged, this, &MqttController::tagsChanged);
    connect(&mInstallations, &PortalInstallations::installationImagesPathsChanged, this,
            &MqttController::installationImagesPathsChanged);
    connect(&mInstallations, &PortalInstallations::qpnError, this, &MqttController::qpnError);
    connect(&mInstallations, &PortalInstallations::isFavoriteChanged, this,
            &MqttController::isFavoriteChanged);
    connect(&mInstallations, &PortalInstallations::createInstallationSucceeded, this,
            &MqttController::createInstallationSucceeded);
    connect(&mInstallations, &PortalInstallations::createInstallationFailed, this,
            &MqttController::createInstallationFailed);
    connect(&mInstallations, &PortalInstallations::createInstallationAccessRequested, this,
            &MqttController::createInstallationAccessRequested);
    connect(&mInstallations, &PortalInstallations::guiHashReady, this,
            &MqttController::guiHashReady);
    connect(&mInstallations, &PortalInstallations::guiHashError, this,
            &MqttController::guiHashError);

    connect(&mWrapped, &PortalWrapped::yearChanged, this, &MqttController::wrappedYearChanged);

    connect(&mOperations, &GatewayChildOperations::updateBusyChanged, this,
            &MqttController::updateBusyStatusChanged);
    connect(&mOperations, &GatewayChildOperations::updateProgressChanged, this,
            &MqttController::deviceUpdateProgressChanged);
    connect(&mOperations, &GatewayChildOperations::updateResultChanged, this,
            &MqttController::deviceUpdateResultChanged);
    connect(&mOperations, &GatewayChildOperations::configStateChanged, this,
            &MqttController::jd2ZntStateChanged);
    connect(&mOperations, &GatewayChildOperations::configErrorChanged, this,
            &MqttController::jd2ZntErrorChanged);
    connect(&mOperations, &GatewayChildOperations::updateSucceeded, this,
            &MqttController::mqttUpdateSuccess);
    connect(&mOperations, &GatewayChildOperations::updateFailed, this,
            &MqttController::mqttUpdateError);
    connect(&mOperations, &GatewayChildOperations::configReadDone, this,
            &MqttController::jd2ZntConfigReadCompleted);
    connect(&mOperations, &GatewayChildOperations::configWriteDone, this,
            &MqttController::jd2ZntConfigWriteCompleted);
}

void MqttController::restoreAccount()
{
    mAccount.restoreAccount();
}

MqttController::~MqttController() = default;

void MqttController::setIsBusy(bool busy)
{
    mIsBusy = busy;
    emit isBusyStatusChanged();
}

QString MqttController::qpnApiHost() const
{
    return PortalEndpoints::apiBase(effectiveQpnEnvironment());
}

QString MqttController::qpnWebHost() const
{
    return PortalEndpoints::webBase(effectiveQpnEnvironment());
}

QUrl MqttController::buildUrl(const QString& path) const
{
    return mRequests.url(path);
}

QUrl MqttController::qpnWebUrl(const QString& path, bool allowBeta) const
{
    const QString fullPath = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    const QString base = !allowBeta && qpnEnvironment() == QpnEnvironmentAutomatic
                             ? PortalEndpoints::webBase(QpnEnvironmentProduction)
                             : qpnWebHost();
    QUrl url(base + fullPath, QUrl::TolerantMode);
    QUrlQuery query(url);
    // The version without its leading "v".
    query.addQueryItem(QStringLiteral("tc_version"), QString::fromLatin1(TcVersion::kText).mid(1));
    url.setQuery(query);
    return url;
}

void MqttController::qpnSignIn()
{
    openInBrowser(mAccount.signInPage());
}

void MqttController::qpnSignUp()
{
    openInBrowser(PortalAccount::signUpPage());
}

void MqttController::openInBrowser(const QUrl& url)
{
    // A desktop without a browser is not reported: the call just returns.
    QDesktopServices::openUrl(url);
}

QString MqttController::getQpnBrokerPassword() const
{
    return QStringLiteral("Token ") + getAccessToken();
}

void MqttController::onSignInStatusChanged()
{
    mAccount.clearJwt();
    mWrapped.resetFetch();
    mWrapped.setAvailableYear(0);
    if (!isSignedIntoQpn()) {
        mInstallations.stopWaitingForNetwork();
        return;
    }
    mAccount.createJwt();
    mInstallations.discover();
}

void MqttController::settingsFileChanged(const QString& path)
{
    if (path == mSettings.fileName())
        emit qpnSignInStatusChanged(isSignedIntoQpn());
}

void MqttController::onNewImageInCache(const QString& installationId, const QString& path)
{
    mInstallations.onNewImageInCache(installationId, path);
}

QString MqttController::getInstallationAvatarPath(const QString& connection) const
{
    const QString idSite = getInstallationId(connection);
    return idSite.isEmpty() ? QString() : mInstallations.imagePath(idSite);
}

bool MqttController::isInstallationFavorite(const QString& connection) const
{
    return mInstallations.isFavorite(getInstallationId(connection));
}

void MqttController::clearDiscoveredDevices()
{
    mRegistry.clear();
    mOperations.clear();
    mInstallations.clearTagsAndPictures();
}

bool MqttController::isQpnDevice(const QString& connection) const
{
    return mRegistry.factsOf(connection).qpnDevice;
}

bool MqttController::isMqttEnabled(const QString& connection) const
{
    return mRegistry.factsOf(connection).mqttEnabled;
}

bool MqttController::isOnline(const QString& connection) const
{
    return mRegistry.factsOf(connection).online;
}

bool MqttController::isAlarmOn(const QString& connection) const
{
    return mRegistry.factsOf(connection).alarm;
}

bool MqttController::isAdmin(const QString& connection) const
{
    return mRegistry.factsOf(connection).admin;
}

bool MqttController::isMqttWssOnLan(const QString& connection) const
{
    return mRegistry.factsOf(connection).mqttWssOnLan;
}

QString MqttController::getMqttHost(const QString& connection) const
{
    return mRegistry.factsOf(connection).mqttHost;
}

QString MqttController::getPortalId(const QString& connection) const
{
    return mRegistry.factsOf(connection).portalId;
}

QString MqttController::getLocalHost(const QString& connection) const
{
    const QHostAddress address = mRegistry.factsOf(connection).localAddress;
    return address.isNull() ? QString() : address.toString();
}

QString MqttController::getLocalSessionCookie(const QString& connection) const
{
    return mRegistry.factsOf(connection).localSessionCookie;
}

QString MqttController::getInstallationId(const QString& connection) const
{
    return mRegistry.factsOf(connection).installationId;
}

QString MqttController::getInstalaltionPrefix(const QString& idSite)
{
    const QString uid = mRegistry.gatewayOf(idSite);
    if (!uid.isEmpty())
        return uid;
    // Rows ask on creation and on every tap: one session per installation.
    const std::optional<QJsonObject> record = mInstallations.recordOfSite(idSite);
    if (record && mRegistry.markRequested(idSite))
        emit requestAddQpnOrlin(*record);
    return QString();
}

QString MqttController::requestOrlinQpn(const QString& orlinId)
{
    const std::optional<QJsonObject> record = mInstallations.recordOfPortalId(orlinId);
    return record ? getInstalaltionPrefix(PortalInstallations::idSiteOf(*record)) : QString();
}
