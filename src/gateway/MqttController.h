#pragma once

#include "gateway/DiscoveredGateway.h"
#include "gateway/GatewayChildOperations.h"
#include "gateway/GatewayRegistry.h"
#include "gateway/PortalAccount.h"
#include "gateway/PortalEnvironment.h"
#include "gateway/PortalInstallations.h"
#include "gateway/PortalPinRequests.h"
#include "gateway/PortalRequests.h"
#include "gateway/PortalWrapped.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtNetwork/QAbstractSocket>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

#include <functional>

// The program's one object for the cloud portal and for the gateway-wide
// state the pages need, published to QML as "MqttController". It lives on
// the GUI thread from start-up until the application is about to quit. The
// work is its parts': the portal requests, the account, the installations,
// the yearly summary, the PIN storage, the gateway registry and the
// operations on devices behind gateways; this object ties them together
// and gives the pages one name for all of them.
class MqttController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString qpnUsername READ getQpnUsername NOTIFY qpnSignInStatusChanged)
    Q_PROPERTY(bool isSignedIntoQpn READ isSignedIntoQpn NOTIFY qpnSignInStatusChanged)
    Q_PROPERTY(bool isBusy READ isBusy WRITE setIsBusy NOTIFY isBusyStatusChanged)
    Q_PROPERTY(
        float deviceUpdateProgress READ deviceUpdateProgress NOTIFY deviceUpdateProgressChanged)
    Q_PROPERTY(QVariant deviceUpdateResult READ deviceUpdateResult WRITE setDeviceUpdateResult
                   NOTIFY deviceUpdateResultChanged)
    Q_PROPERTY(int jd2ZntState READ jd2ZntState WRITE setJd2ZntState NOTIFY jd2ZntStateChanged)
    Q_PROPERTY(int jd2ZntError READ jd2ZntError WRITE setJd2ZntError NOTIFY jd2ZntErrorChanged)
    Q_PROPERTY(bool updateBusy READ updateBusy NOTIFY updateBusyStatusChanged)
    Q_PROPERTY(QJsonArray installations READ installations NOTIFY installationsChanged)
    Q_PROPERTY(bool waitingForNetwork READ waitingForNetwork NOTIFY waitingForNetworkChanged)
    Q_PROPERTY(QStringList tags READ getTags NOTIFY tagsChanged)
    Q_PROPERTY(int wrappedYear READ wrappedYear NOTIFY wrappedYearChanged)
    Q_PROPERTY(int wrappedDismissedYear READ wrappedDismissedYear NOTIFY wrappedYearChanged)
    Q_PROPERTY(QVariantMap installationsImagesPaths READ getInstallationsImagesPaths NOTIFY
                   installationImagesPathsChanged)
    Q_PROPERTY(QpnEnvironment qpnEnvironment READ qpnEnvironment WRITE setQpnEnvironment NOTIFY
                   qpnEnvironmentChanged)
    Q_PROPERTY(QString qpnWebHost READ qpnWebHost NOTIFY qpnEnvironmentChanged)
    Q_PROPERTY(QString acceptanceUser READ acceptanceUser NOTIFY qpnEnvironmentChanged)

public:
    enum QpnEnvironment {
        QpnEnvironmentAutomatic = 0,
        QpnEnvironmentProduction = 1,
        QpnEnvironmentBeta = 2,
        QpnEnvironmentAcceptance = 3,
    };
    Q_ENUM(QpnEnvironment)

    // When the stored account is read from the keychain: at construction, or
    // when restoreAccount() is called. The window asks after its first frame:
    // the keychain's session-bus round trip is no part of showing it.
    enum class AccountRestore { AtOnce, WhenAsked };

    // The one instance, made on the first call with the given restore. Null
    // once shutdown() ran.
    static MqttController* getInstance(AccountRestore restore = AccountRestore::AtOnce);
    // Ends the instance while the application object still exists.
    static void shutdown();

    ~MqttController() override;

    // Reads the stored account, once; later calls do nothing.
    void restoreAccount();

    bool isBusy() const { return mIsBusy; }
    void setIsBusy(bool busy);
    bool updateBusy() const { return mOperations.updateBusy(); }
    void setUpdateBusy(bool busy) { mOperations.setUpdateBusy(busy); }
    float deviceUpdateProgress() const { return mOperations.updateProgress(); }
    void setDeviceUpdateProgress(float percent) { mOperations.setUpdateProgress(percent); }
    QVariant deviceUpdateResult() const { return mOperations.updateResult(); }
    Q_INVOKABLE void setDeviceUpdateResult(const QVariant& result)
    {
        mOperations.setUpdateResult(result);
    }
    int jd2ZntState() const { return mOperations.configState(); }
    void setJd2ZntState(int state) { mOperations.setConfigState(state); }
    int jd2ZntError() const { return mOperations.configError(); }
    void setJd2ZntError(int error) { mOperations.setConfigError(error); }

    // Release builds stay on production: the setter and the acceptance
    // credentials change nothing until the composition root allows the
    // choice for a debug build.
    void setDebugBuild(bool debug) { mEnvironment.setChoiceAllowed(debug); }
    QpnEnvironment qpnEnvironment() const { return QpnEnvironment(mEnvironment.chosen()); }
    void setQpnEnvironment(QpnEnvironment environment) { mEnvironment.choose(environment); }
    QpnEnvironment effectiveQpnEnvironment() const
    {
        return QpnEnvironment(mEnvironment.effective());
    }
    QString qpnApiHost() const;
    QString qpnWebHost() const;
    QString acceptanceUser() const { return mEnvironment.acceptanceUser(); }
    Q_INVOKABLE void setAcceptanceCredentials(const QString& user, const QString& password)
    {
        mEnvironment.setAcceptanceCredentials(user, password);
    }
    QUrl buildUrl(const QString& path) const;
    Q_INVOKABLE QUrl qpnWebUrl(const QString& path, bool allowBeta) const;
    Q_INVOKABLE QUrl qpnWebUrl(const QString& path) const { return qpnWebUrl(path, true); }
    Q_INVOKABLE void qpnSignIn();
    Q_INVOKABLE void qpnSignUp();

    // Portal account. A sign-in starts in the browser (qpnSignIn) and comes
    // back as the login link, which is taken only when it carries the state
    // of that request.
    bool isSignedIntoQpn() const { return mAccount.isSignedIn(); }
    QString getQpnUsername() const { return mAccount.username(); }
    QString getAccessToken() const { return mAccount.accessToken(); }
    QString getTokenName() const { return mAccount.tokenName(); }
    // 0 when missing or not a number.
    int getUserId() const { return mAccount.userId(); }
    Q_INVOKABLE QString getQpnBrokerPassword() const;
    void createQpnAccessToken(const QString& idUser, const QString& username, const QString& token,
                              const QString& state)
    {
        mAccount.createAccessToken(idUser, username, token, state);
    }
    void createQpnAccessToken(int idUser, const QString& token)
    {
        mAccount.createAccessToken(idUser, token);
    }
    QString generateQpnAccessTokenName() const { return PortalAccount::generateTokenName(); }
    static QByteArray packAccount(const QMap<QString, QString>& account)
    {
        return PortalAccount::packAccount(account);
    }
    static QMap<QString, QString> unpackAccount(const QByteArray& blob)
    {
        return PortalAccount::unpackAccount(blob);
    }
    void createQpnJwt() { mAccount.createJwt(); }
    Q_INVOKABLE QString getQpnJwt() const { return mAccount.jwt(); }
    Q_INVOKABLE void refreshQpnJwt() { createQpnJwt(); }
    Q_INVOKABLE void qpnSignOut() { mAccount.signOut(); }

    // Generic portal request with the caller's change mark: exactly one of
    // the callbacks runs, the error callback before a false return.
    bool makeLastModifiedRequest(const QString& path, const QByteArray& body, const QString& method,
                                 quint32 lastModified, bool authenticated,
                                 std::function<void(QByteArray, unsigned int)> onData,
                                 std::function<void()> onNoNewData,
                                 std::function<void(QString)> onError)
    {
        return mRequests.makeLastModifiedRequest(path, body, method, lastModified, authenticated,
                                                 std::move(onData), std::move(onNoNewData),
                                                 std::move(onError));
    }

    // Installations of the account: gateways only, favourites first, then by
    // name. A fetch that fails first is asked again once, silently; one that
    // fails while the computer is offline waits for the network.
    QJsonArray installations() const { return mInstallations.list(); }
    void discoverOrlinDevices() { mInstallations.discover(); }
    Q_INVOKABLE void retryDiscoverOrlinDevices() { mInstallations.retryDiscover(); }
    // Sorts and rebuilds the two position indexes for the order returned.
    QJsonArray sortRecords(const QJsonArray& records)
    {
        return mInstallations.sortRecords(records);
    }
    // The gateway records of an installations reply, in the reply's order.
    static QJsonArray acceptedInstallations(const QByteArray& body)
    {
        return PortalInstallations::acceptedInstallations(body);
    }
    // Favourites first, then by name; fills the positions of each record's
    // portal id and installation id in the result.
    static QJsonArray sortedRecords(const QJsonArray& records, QHash<QString, int>* portalIdIndex,
                                    QHash<QString, int>* installationIdIndex)
    {
        return PortalInstallations::sortedRecords(records, portalIdIndex, installationIdIndex);
    }
    static bool networkIsDown() { return PortalInstallations::networkIsDown(); }
    void discoverWhenNetworkIsBack() { mInstallations.discoverWhenNetworkIsBack(); }
    void stopWaitingForNetwork() { mInstallations.stopWaitingForNetwork(); }
    bool waitingForNetwork() const { return mInstallations.waitingForNetwork(); }
    Q_INVOKABLE QString getIdSiteForPortalId(const QString& portalId) const
    {
        return mInstallations.idSiteForPortalId(portalId);
    }

    // The registry of gateway sessions by the uid of their own service: the
    // pages name a gateway by it. A session that is gone counts as never
    // registered.
    void addDiscoveredDevice(const QString& uid, DiscoveredGateway* gateway)
    {
        mRegistry.add(uid, gateway);
    }
    void clearDiscoveredDevices();
    Q_INVOKABLE bool isQpnDevice(const QString& connection) const;
    Q_INVOKABLE bool isMqttEnabled(const QString& connection) const;
    Q_INVOKABLE bool isOnline(const QString& connection) const;
    Q_INVOKABLE bool isAlarmOn(const QString& connection) const;
    Q_INVOKABLE bool isAdmin(const QString& connection) const;
    Q_INVOKABLE bool isMqttWssOnLan(const QString& connection) const;
    Q_INVOKABLE QString getMqttHost(const QString& connection) const;
    Q_INVOKABLE QString getPortalId(const QString& connection) const;
    Q_INVOKABLE QString getLocalHost(const QString& connection) const;
    Q_INVOKABLE QString getLocalSessionCookie(const QString& connection) const;
    Q_INVOKABLE QString getInstallationId(const QString& connection) const;
    // The uid of the installation's gateway, or empty while it has none; then
    // the gateway is asked for, once until it registers or the registry is
    // cleared.
    Q_INVOKABLE QString getInstalaltionPrefix(const QString& idSite);
    Q_INVOKABLE QString requestOrlinQpn(const QString& orlinId);

    // Favourites and adding a gateway to the account. A change reaches the
    // list only once the portal confirmed it.
    Q_INVOKABLE bool isInstallationFavorite(const QString& connection) const;
    Q_INVOKABLE void setInstalationIsFavorite(const QString& connection, bool isFavorite)
    {
        mInstallations.setFavorite(connection, isFavorite);
    }
    // Ends in exactly one of the three creation signals.
    Q_INVOKABLE void createInstallation(const QString& portalId, const QString& name)
    {
        mInstallations.create(portalId, name);
    }
    void setInstallationName(const QString& idSite, const QString& name)
    {
        mInstallations.setName(idSite, name);
    }

    // Pictures of the installations as local file URLs, once the image cache
    // has them.
    Q_INVOKABLE QVariantMap getInstallationsImagesPaths() const
    {
        return mInstallations.imagePaths();
    }
    Q_INVOKABLE QString getInstallationAvatarPath(const QString& connection) const;

    // The account's yearly summary: asked for once per sign-in, after the
    // first installation list, and again while the portal prepares it.
    int wrappedYear() const { return mWrapped.year(); }
    int wrappedDismissedYear() const { return mWrapped.dismissedYear(); }
    void fetchWrapped() { mWrapped.fetch(); }
    void resetWrappedFetch() { mWrapped.resetFetch(); }
    void setWrappedAvailableYear(int year) { mWrapped.setAvailableYear(year); }
    void updateWrappedYear() { mWrapped.updateYear(); }
    Q_INVOKABLE void dismissWrapped() { mWrapped.dismiss(); }
    Q_INVOKABLE void undoDismissWrapped() { mWrapped.undoDismiss(); }
    static QString wrappedDismissedKey(int year) { return PortalWrapped::dismissedKey(year); }

    // A device behind a gateway as the pages name it, by the uid of its
    // service: its session's command and value sides and the session's
    // record of it.
    using ChildDeviceRecord = GatewayChildOperations::ChildDeviceRecord;
    // Takes a session's update and bus-configuration reports into the
    // properties above, for as long as the session's command side lives.
    void followUpdates(GatewayCommands* commands) { mOperations.followUpdates(commands); }
    // Called by a session once a child's service is known; replaces an
    // earlier record under the same uid.
    void addChildDevice(const QString& uid, GatewayCommands* commands, GatewayMirror* mirror,
                        KxMqttDevice* device)
    {
        mOperations.addChildDevice(uid, commands, mirror, device);
    }
    // The record under exactly `connection`, or an empty one.
    ChildDeviceRecord childDevice(const QString& connection) const
    {
        return mOperations.childDevice(connection);
    }

    // Operations on a device behind a gateway, handed to its session; an
    // unknown `connection` is ignored. The session reports through the
    // setters above and the signals below.
    Q_INVOKABLE void updateDevice(const QString& connection, const QUrl& updateFile)
    {
        mOperations.updateDevice(connection, updateFile);
    }
    Q_INVOKABLE void updateDeviceBuiltInFirmware(const QString& connection)
    {
        mOperations.updateDeviceBuiltInFirmware(connection);
    }
    Q_INVOKABLE void updateKxBusWithConfigMigration(const QString& connection,
                                                    const QUrl& updateFile)
    {
        mOperations.updateKxBusWithConfigMigration(connection, updateFile);
    }
    Q_INVOKABLE void readKxBusConfig(const QString& connection, const QUrl& saveLocation)
    {
        mOperations.readKxBusConfig(connection, saveLocation);
    }
    Q_INVOKABLE void readKxBusConfig(const QString& connection)
    {
        readKxBusConfig(connection, QUrl());
    }
    // Without a file, the one of the last completed read is sent.
    Q_INVOKABLE void writeKxBusConfig(const QString& connection, const QUrl& updateFile)
    {
        mOperations.writeKxBusConfig(connection, updateFile);
    }
    Q_INVOKABLE void writeKxBusConfig(const QString& connection)
    {
        writeKxBusConfig(connection, QUrl());
    }
    // Asks the gateway to publish every value of the device behind
    // `bindPrefix`, which may also name an item below the device's service.
    Q_INVOKABLE void fullPublishRequest(const QString& bindPrefix)
    {
        mOperations.fullPublishRequest(bindPrefix);
    }

    // The bus system-configuration tool's codes as texts, the configuration
    // transfers the sessions report, and the web-GUI build of an installation.
    Q_INVOKABLE static QString getJd2ZntStateString(int state)
    {
        return GatewayChildOperations::configStateText(state);
    }
    Q_INVOKABLE static QString getJd2ZntErrorString(int error)
    {
        return GatewayChildOperations::configErrorText(error);
    }
    void kxbusConfigReadCompleted(const QString& path) { mOperations.configReadCompleted(path); }
    void kxbusConfigWriteCompleted() { mOperations.configWriteCompleted(); }
    // The configuration file a write without a file of its own sends.
    QString lastReadConfigFile() const { return mOperations.lastReadConfigFile(); }
    Q_INVOKABLE void requestGuiHash(const QString& connection)
    {
        mInstallations.requestGuiHash(getInstallationId(connection), connection);
    }

    // Tags of the installations, collected from the installation lists.
    void processInstallationTags(const QString& idSite, const QJsonArray& tags)
    {
        mInstallations.processTags(idSite, tags);
    }
    Q_INVOKABLE QStringList getInstallationTags(const QString& idSite) const
    {
        return mInstallations.tagsOf(idSite);
    }
    QStringList getTags() const { return mInstallations.tags(); }

    // The account's PIN storage on the portal. False, with neither handler
    // ever called, while signed out; otherwise exactly one handler runs, with
    // the raw body or the error text.
    using PinSuccess = PortalPinRequests::Success;
    using PinError = PortalPinRequests::Error;
    bool qpnGetPINs(PinSuccess onSuccess, PinError onError)
    {
        return mPins.get(std::move(onSuccess), std::move(onError));
    }
    bool qpnUpdatePINs(const QString& payload, PinSuccess onSuccess, PinError onError)
    {
        return mPins.update(payload, std::move(onSuccess), std::move(onError));
    }
    bool qpnDeletePINs(const QList<QPair<QString, QDateTime>>& pins, PinSuccess onSuccess,
                       PinError onError)
    {
        return mPins.remove(pins, std::move(onSuccess), std::move(onError));
    }

    // "#R" codes and user texts of failed requests and broker connections.
    static QString errorCode(QNetworkReply::NetworkError error)
    {
        return PortalRequests::errorCode(error);
    }
    static QString errorCode(QAbstractSocket::SocketError error)
    {
        return PortalRequests::errorCode(error);
    }
    static QString errorMessage(QAbstractSocket::SocketError error)
    {
        return PortalRequests::errorMessage(error);
    }

    static constexpr const char* kSettingAcceptanceUser = PortalEnvironment::kSettingAcceptanceUser;
    static constexpr const char* kKeychainAccount = PortalAccount::kKeychainAccount;
    static constexpr const char* kAccountAccessToken = PortalAccount::kAccountAccessToken;
    static constexpr const char* kAccountTokenId = PortalAccount::kAccountTokenId;
    static constexpr const char* kAccountTokenName = PortalAccount::kAccountTokenName;
    static constexpr const char* kAccountUsername = PortalAccount::kAccountUsername;
    static constexpr const char* kAccountUserId = PortalAccount::kAccountUserId;
    // A reply still running after this long is aborted.
    static constexpr int kReplyTimeoutMs = PortalRequests::kReplyTimeoutMs;

public slots:
    void settingsFileChanged(const QString& path);
    void onNewImageInCache(const QString& installationId, const QString& path);

signals:
    void qpnEnvironmentChanged();
    void qpnSignInSuccess();
    void qpnSignInError(const QString& error, const QString& message);
    void qpnSignOutSuccess();
    void qpnSignInStatusChanged(bool signedIn);
    void qpnJwtChanged();
    void waitingForNetworkChanged();
    void tagsChanged();
    void wrappedYearChanged();
    void jd2ZntConfigReadCompleted(const QString& url);
    void jd2ZntConfigWriteCompleted();
    void guiHashReady(const QString& connection, const QString& hash);
    void guiHashError(const QString& error);
    void mqttUpdateSuccess();
    void mqttUpdateError();
    void dbusMqttBrokerError(const QString& errorCode, const QString& errorMessage);
    void mqttRpcBrokerError(const QString& errorCode, const QString& errorMessage);
    void orlinDevicesDiscovered(const QJsonArray& devices);
    void installationImagesPathsChanged();
    void qpnError(const QString& errorCode);
    void requestAddQpnOrlin(const QJsonObject& device);
    void isFavoriteChanged(const QString& installationId, bool isFavorite);
    void createInstallationSucceeded(const QString& idSite);
    void createInstallationFailed(const QString& error);
    void createInstallationAccessRequested(const QString& message);
    void isBusyStatusChanged();
    void updateBusyStatusChanged();
    void installationsChanged();
    void deviceUpdateProgressChanged();
    void deviceUpdateResultChanged();
    void jd2ZntStateChanged();
    void jd2ZntErrorChanged();

protected:
    explicit MqttController(QObject* parent = nullptr,
                            AccountRestore restore = AccountRestore::AtOnce);
    // Takes in one installations reply body; the fetch's success path.
    void takeInstallations(const QByteArray& body) { mInstallations.take(body); }
    // Hands a page to the desktop's browser; tests look instead.
    virtual void openInBrowser(const QUrl& url);

private:
    void onSignInStatusChanged();
    void forwardSignals();

    // The account and environment first: the request part reads the token
    // and the address, the others both.
    PortalAccount mAccount;
    PortalEnvironment mEnvironment;
    PortalRequests mRequests;
    PortalInstallations mInstallations;
    PortalWrapped mWrapped;
    PortalPinRequests mPins;
    GatewayRegistry mRegistry;
    GatewayChildOperations mOperations;
    QSettings mSettings;
    bool mIsBusy = false;
};
