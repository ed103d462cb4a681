#pragma once

#include "DiscoveredGateway.h"
#include "ImageCacheHandler.h"
#include "KeychainHelper.h"
#include "NetworkReplyTimeout.h"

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

class GatewayCommands;
class GatewayMirror;
class QTimer;
struct KxMqttDevice;

// The program's one object for the cloud portal and for the gateway-wide
// state the pages need, published to QML as "MqttController". It lives on
// the GUI thread from start-up until the application is about to quit.
class MqttController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString qpnUsername READ getQpnUsername NOTIFY qpnSignInStatusChanged)
    Q_PROPERTY(bool isSignedIntoQpn READ isSignedIntoQpn NOTIFY qpnSignInStatusChanged)
    Q_PROPERTY(bool isBusy READ isBusy WRITE setIsBusy NOTIFY isBusyStatusChanged)
    Q_PROPERTY(
        float deviceUpdateProgress READ deviceUpdateProgress NOTIFY deviceUpdateProgressChanged)
    Q_PROPERTY(
        QVariant deviceUpdateResult MEMBER mDeviceUpdateResult NOTIFY deviceUpdateResultChanged)
    Q_PROPERTY(int jd2ZntState MEMBER mJd2ZntState NOTIFY jd2ZntStateChanged)
    Q_PROPERTY(int jd2ZntError MEMBER mJd2ZntError NOTIFY jd2ZntErrorChanged)
    Q_PROPERTY(bool updateBusy READ updateBusy NOTIFY updateBusyStatusChanged)
    Q_PROPERTY(QJsonArray installations MEMBER mInstallations NOTIFY installationsChanged)
    Q_PROPERTY(bool waitingForNetwork READ waitingForNetwork NOTIFY waitingForNetworkChanged)
    Q_PROPERTY(QStringList tags READ getTags NOTIFY tagsChanged)
    Q_PROPERTY(int wrappedYear MEMBER mWrappedYear NOTIFY wrappedYearChanged)
    Q_PROPERTY(int wrappedDismissedYear MEMBER mWrappedDismissedYear NOTIFY wrappedYearChanged)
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
    bool updateBusy() const { return mUpdateBusy; }
    void setUpdateBusy(bool busy);
    float deviceUpdateProgress() const { return mDeviceUpdateProgress; }
    void setDeviceUpdateProgress(float percent);
    Q_INVOKABLE void setDeviceUpdateResult(const QVariant& result);
    void setJd2ZntState(int state);
    void setJd2ZntError(int error);

    // The environment is fixed to production: the setter and the acceptance
    // credentials exist for a debug page and change nothing.
    QpnEnvironment qpnEnvironment() const { return QpnEnvironmentAutomatic; }
    void setQpnEnvironment(QpnEnvironment) {}
    QpnEnvironment effectiveQpnEnvironment() const;
    QString qpnApiHost() const;
    QString qpnWebHost() const;
    QString acceptanceUser() const;
    Q_INVOKABLE void setAcceptanceCredentials(const QString&, const QString&) {}
    QUrl buildUrl(const QString& path) const;
    Q_INVOKABLE QUrl qpnWebUrl(const QString& path, bool allowBeta) const;
    Q_INVOKABLE QUrl qpnWebUrl(const QString& path) const { return qpnWebUrl(path, true); }
    Q_INVOKABLE void qpnSignIn();
    Q_INVOKABLE void qpnSignUp();

    // Portal account. A sign-in starts in the browser (qpnSignIn) and comes
    // back as the login link, which is taken only when it carries the state
    // of that request.
    bool isSignedIntoQpn() const { return mSignedIn; }
    QString getQpnUsername() const { return mAccount.value(QLatin1String(kAccountUsername)); }
    QString getAccessToken() const { return mAccount.value(QLatin1String(kAccountAccessToken)); }
    QString getTokenName() const { return mAccount.value(QLatin1String(kAccountTokenName)); }
    // 0 when missing or not a number.
    int getUserId() const;
    Q_INVOKABLE QString getQpnBrokerPassword() const;
    void createQpnAccessToken(const QString& idUser, const QString& username, const QString& token,
                              const QString& state);
    void createQpnAccessToken(int idUser, const QString& token);
    QString generateQpnAccessTokenName() const;
    static QByteArray packAccount(const QMap<QString, QString>& account);
    static QMap<QString, QString> unpackAccount(const QByteArray& blob);
    void createQpnJwt();
    Q_INVOKABLE QString getQpnJwt() const { return mJwt; }
    Q_INVOKABLE void refreshQpnJwt() { createQpnJwt(); }
    Q_INVOKABLE void qpnSignOut();

    // Generic portal request with the caller's change mark: exactly one of
    // the callbacks runs, the error callback before a false return.
    bool makeLastModifiedRequest(const QString& path, const QByteArray& body, const QString& method,
                                 quint32 lastModified, bool authenticated,
                                 std::function<void(QByteArray, unsigned int)> onData,
                                 std::function<void()> onNoNewData,
                                 std::function<void(QString)> onError);

    // Installations of the account: gateways only, favourites first, then by
    // name. A fetch that fails first is asked again once, silently; one that
    // fails while the computer is offline waits for the network.
    void discoverOrlinDevices();
    Q_INVOKABLE void retryDiscoverOrlinDevices();
    // Sorts and rebuilds the two position indexes for the order returned.
    QJsonArray sortRecords(const QJsonArray& records);
    // The gateway records of an installations reply, in the reply's order.
    static QJsonArray acceptedInstallations(const QByteArray& body);
    // Favourites first, then by name; fills the positions of each record's
    // portal id and installation id in the result.
    static QJsonArray sortedRecords(const QJsonArray& records, QHash<QString, int>* portalIdIndex,
                                    QHash<QString, int>* installationIdIndex);
    static bool networkIsDown();
    void discoverWhenNetworkIsBack();
    void stopWaitingForNetwork();
    bool waitingForNetwork() const { return mNetworkWait != nullptr; }
    Q_INVOKABLE QString getIdSiteForPortalId(const QString& portalId) const;

    // The registry of gateway sessions by the uid of their own service: the
    // pages name a gateway by it. A session that is gone counts as never
    // registered.
    void addDiscoveredDevice(const QString& uid, DiscoveredGateway* gateway);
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
    Q_INVOKABLE void setInstalationIsFavorite(const QString& connection, bool isFavorite);
    // Ends in exactly one of the three creation signals.
    Q_INVOKABLE void createInstallation(const QString& portalId, const QString& name);
    void setInstallationName(const QString& idSite, const QString& name);

    // Pictures of the installations as local file URLs, once the image cache
    // has them.
    Q_INVOKABLE QVariantMap getInstallationsImagesPaths() const;
    Q_INVOKABLE QString getInstallationAvatarPath(const QString& connection) const;

    // The account's yearly summary: asked for once per sign-in, after the
    // first installation list, and again while the portal prepares it.
    void fetchWrapped();
    void resetWrappedFetch();
    void setWrappedAvailableYear(int year);
    void updateWrappedYear();
    Q_INVOKABLE void dismissWrapped();
    Q_INVOKABLE void undoDismissWrapped();
    static QString wrappedDismissedKey(int year);

    // A device behind a gateway as the pages name it, by the uid of its
    // service: its session's command and value sides and the session's
    // record of it. Nothing here is owned; a session that is gone, or that
    // no longer has the device, leaves the record empty.
    struct ChildDeviceRecord
    {
        QPointer<GatewayCommands> commands;
        QPointer<GatewayMirror> mirror;
        KxMqttDevice* device = nullptr;
    };
    // Takes a session's update and bus-configuration reports into the
    // properties above, for as long as the session's command side lives.
    void followUpdates(GatewayCommands* commands);
    // Called by a session once a child's service is known; replaces an
    // earlier record under the same uid.
    void addChildDevice(const QString& uid, GatewayCommands* commands, GatewayMirror* mirror,
                        KxMqttDevice* device);
    // The record under exactly `connection`, or an empty one.
    ChildDeviceRecord childDevice(const QString& connection) const;

    // Operations on a device behind a gateway, handed to its session; an
    // unknown `connection` is ignored. The session reports through the
    // setters above and the signals below.
    Q_INVOKABLE void updateDevice(const QString& connection, const QUrl& updateFile);
    Q_INVOKABLE void updateDeviceBuiltInFirmware(const QString& connection);
    Q_INVOKABLE void updateKxBusWithConfigMigration(const QString& connection,
                                                    const QUrl& updateFile);
    Q_INVOKABLE void readKxBusConfig(const QString& connection, const QUrl& saveLocation);
    Q_INVOKABLE void readKxBusConfig(const QString& connection)
    {
        readKxBusConfig(connection, QUrl());
    }
    // Without a file, the one of the last completed read is sent.
    Q_INVOKABLE void writeKxBusConfig(const QString& connection, const QUrl& updateFile);
    Q_INVOKABLE void writeKxBusConfig(const QString& connection)
    {
        writeKxBusConfig(connection, QUrl());
    }
    // Asks the gateway to publish every value of the device behind
    // `bindPrefix`, which may also name an item below the device's service.
    Q_INVOKABLE void fullPublishRequest(const QString& bindPrefix);

    // The bus system-configuration tool's codes as texts, the configuration
    // transfers the sessions report, and the web-GUI build of an installation.
    Q_INVOKABLE static QString getJd2ZntStateString(int state);
    Q_INVOKABLE static QString getJd2ZntErrorString(int error);
    void kxbusConfigReadCompleted(const QString& path);
    void kxbusConfigWriteCompleted();
    // The configuration file a write without a file of its own sends.
    QString lastReadConfigFile() const { return mLastReadConfigFile; }
    Q_INVOKABLE void requestGuiHash(const QString& connection);

    // Tags of the installations, collected from the installation lists.
    void processInstallationTags(const QString& idSite, const QJsonArray& tags);
    Q_INVOKABLE QStringList getInstallationTags(const QString& idSite) const;
    QStringList getTags() const;

    // The account's PIN storage on the portal. False, with neither handler
    // ever called, while signed out; otherwise exactly one handler runs, with
    // the raw body or the error text.
    using PinSuccess = std::function<void(QByteArray)>;
    using PinError = std::function<void(QString)>;
    bool qpnGetPINs(PinSuccess onSuccess, PinError onError);
    bool qpnUpdatePINs(const QString& payload, PinSuccess onSuccess, PinError onError);
    bool qpnDeletePINs(const QList<QPair<QString, QDateTime>>& pins, PinSuccess onSuccess,
                       PinError onError);

    // "#R" codes and user texts of failed requests and broker connections.
    static QString errorCode(QNetworkReply::NetworkError error);
    static QString errorCode(QAbstractSocket::SocketError error);
    static QString errorMessage(QAbstractSocket::SocketError error);

    static constexpr const char* kSettingAcceptanceUser = "QPN/acceptanceUser";
    static constexpr const char* kKeychainAccount = "qpnAccount";
    static constexpr const char* kAccountAccessToken = "accessToken";
    static constexpr const char* kAccountTokenId = "accessTokenId";
    static constexpr const char* kAccountTokenName = "accessTokenName";
    static constexpr const char* kAccountUsername = "username";
    static constexpr const char* kAccountUserId = "idUser";
    // A reply still running after this long is aborted.
    static constexpr int kReplyTimeoutMs = 7500;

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
    void takeInstallations(const QByteArray& body);
    // Hands a page to the desktop's browser; tests look instead.
    virtual void openInBrowser(const QUrl& url);

private slots:
    void onKeyRestored(const QString& key, const QByteArray& value);
    void onSignInStatusChanged();
    void onJwtCreated(QNetworkReply* reply);

private:
    void onCreateQpnAccessTokenFinished(QNetworkReply* reply);
    void onQpnSignOutFinished(QNetworkReply* reply);
    // A request to the portal's API with the authorisation header (none when
    // empty) and a transfer time-out.
    QNetworkRequest portalRequest(const QString& path, const QString& authorization) const;
    // Arms the reply time-out and hands the finished reply to `handler`.
    void whenFinished(QNetworkReply* reply, void (MqttController::*handler)(QNetworkReply*));
    void revokeAccessToken(int idUser, const QString& tokenId, const QString& token,
                           void (MqttController::*handler)(QNetworkReply*));
    void onRevokeSupersededFinished(QNetworkReply* reply);
    void onDiscoverReply(QNetworkReply* reply);
    void onDiscoverOrlinDevicesFinished(QNetworkReply* reply);
    void addInstallationTags(const QString& idSite, const QJsonArray& tags);
    GatewayFacts factsOf(const QString& connection) const;
    QNetworkReply* postJson(const QString& path, const QJsonObject& body,
                            QJsonDocument::JsonFormat format);
    bool sendPinRequest(const char* call, const QByteArray& verb, const QUrlQuery& query,
                        const QByteArray& body, PinSuccess onSuccess, PinError onError);

    QNetworkAccessManager mNetwork;
    QSettings mSettings;
    bool mIsBusy = false;
    bool mAccountRestoreStarted = false;
    bool mUpdateBusy = false;
    float mDeviceUpdateProgress = 0;
    QVariant mDeviceUpdateResult;
    int mJd2ZntState = 0;
    int mJd2ZntError = 0;
    NetworkReplyTimeout mReplyTimeout;
    quint16 mDiscoveryAttempts = 0;
    int mWrappedYear = 0;
    int mWrappedDismissedYear = 0;
    int mWrappedAvailableYear = 0;
    bool mWrappedFetchStarted = false;
    QTimer* mWrappedRetry = nullptr;
    int mWrappedRetries = 0;
    // Exists exactly while the installations wait for the network; the
    // context of that wait's connection and timers.
    QObject* mNetworkWait = nullptr;
    QHash<QString, QPointer<DiscoveredGateway>> mGateways;
    QHash<QString, QString> mInstallationPrefixes;
    QHash<QString, ChildDeviceRecord> mChildDevices;
    // Installations whose gateway was asked for and has not registered yet.
    QSet<QString> mRequestedGateways;
    QHash<QString, QSet<QString>> mInstallationTags;
    QHash<QString, QString> mImagePaths;
    QString mLastReadConfigFile;
    ImageCacheHandler mImageCache;
    QSet<QString> mKnownTags;
    QJsonArray mInstallations;
    QHash<QString, int> mPortalIdIndex;
    QHash<QString, int> mInstallationIdIndex;
    KeychainHelper mKeychain;
    bool mSignedIn = false;
    QMap<QString, QString> mAccount;
    // The account of a login link until the portal has given it a token.
    QMap<QString, QString> mSignInCandidate;
    // The one-time state of the sign-in page last opened by qpnSignIn.
    QString mSignInState;
    QString mJwt;
    bool mJwtRequested = false;
};
