#include "MqttController.h"

#include "GatewayCommands.h"
#include "GatewayLog.h"
#include "GatewayMirror.h"
#include "PortalEndpoints.h"
#include "ProductsHelper.h"

#include <TcVersion.h>

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMetaEnum>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtCore/QUuid>
#include <QtGui/QDesktopServices>
#include <QtNetwork/QNetworkInformation>
#include <QtNetwork/QNetworkRequest>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

namespace {

const char* const kTag = "[ QPN ]";
const char* const kHeaderAuthorization = "X-Authorization";
const char* const kKeyToken = "token";
const char* const kKeyTokenId = "idAccessToken";
const char* const kSettingsGroup = "QPN";
// A failed JWT request is asked again after this long while signed in.
constexpr int kJwtRetryMs = 10000;
// While the portal prepares the yearly summary it is asked again this often,
// at most this many times per sign-in.
constexpr int kWrappedRetryMs = 30000;
constexpr int kWrappedRetries = 10;

// Ids from the portal or from a link go into REST paths: a "/", "?" or "#"
// in one must not reach another resource.
QString pathId(const QString& id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString jsonText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// A JSON value as text: numbers by their digits, the way the portal's ids
// come either way.
QString valueText(const QJsonValue& value)
{
    return value.toVariant().toString();
}

QString errorName(QNetworkReply::NetworkError error)
{
    return QString::fromLatin1(
        QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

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

MqttController::MqttController(QObject* parent, AccountRestore restore) : QObject(parent)
{
    mWrappedRetry = new QTimer(this);
    mWrappedRetry->setSingleShot(true);
    mWrappedRetry->setInterval(kWrappedRetryMs);
    connect(mWrappedRetry, &QTimer::timeout, this, &MqttController::fetchWrapped);
    connect(&mImageCache, &ImageCacheHandler::newImageInCache, this,
            &MqttController::onNewImageInCache);
    connect(&mKeychain, &KeychainHelper::keyRestoredBinary, this, &MqttController::onKeyRestored);
    // First and direct: every sign-in report resets the JWT before any other
    // receiver sees the new state.
    connect(this, &MqttController::qpnSignInStatusChanged, this,
            &MqttController::onSignInStatusChanged, Qt::DirectConnection);

    // An older scheme kept the access token in the settings: such a token is
    // revoked and the account starts signed out.
    mSettings.beginGroup(QLatin1String(kSettingsGroup));
    const QString oldToken = mSettings.value(QLatin1String(kAccountAccessToken)).toString();
    mSettings.endGroup();
    if (!oldToken.isEmpty()) {
        mAccountRestoreStarted = true;
        qpnSignOut();
    } else if (restore == AccountRestore::AtOnce) {
        restoreAccount();
    }
}

void MqttController::restoreAccount()
{
    if (std::exchange(mAccountRestoreStarted, true))
        return;
    mKeychain.readKeyBinary(QLatin1String(kKeychainAccount));
}

MqttController::~MqttController() = default;

void MqttController::setIsBusy(bool busy)
{
    mIsBusy = busy;
    emit isBusyStatusChanged();
}

void MqttController::setUpdateBusy(bool busy)
{
    mUpdateBusy = busy;
    emit updateBusyStatusChanged();
}

void MqttController::setDeviceUpdateProgress(float percent)
{
    mDeviceUpdateProgress = percent;
    emit deviceUpdateProgressChanged();
}

void MqttController::setDeviceUpdateResult(const QVariant& result)
{
    mDeviceUpdateResult = result;
    emit deviceUpdateResultChanged();
}

void MqttController::setJd2ZntState(int state)
{
    mJd2ZntState = state;
    emit jd2ZntStateChanged();
}

void MqttController::setJd2ZntError(int error)
{
    mJd2ZntError = error;
    emit jd2ZntErrorChanged();
}

MqttController::QpnEnvironment MqttController::effectiveQpnEnvironment() const
{
    return qpnEnvironment() == QpnEnvironmentAutomatic ? QpnEnvironmentProduction
                                                       : qpnEnvironment();
}

QString MqttController::qpnApiHost() const
{
    return PortalEndpoints::apiBase(effectiveQpnEnvironment());
}

QString MqttController::qpnWebHost() const
{
    return PortalEndpoints::webBase(effectiveQpnEnvironment());
}

QString MqttController::acceptanceUser() const
{
    return mSettings.value(QLatin1String(kSettingAcceptanceUser)).toString();
}

QUrl MqttController::buildUrl(const QString& path) const
{
    return QUrl(qpnApiHost() + path, QUrl::TolerantMode);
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
    // The login link has to bring this state back: a link that some web page
    // or local process opens without it cannot sign the program into an
    // account of its choosing. Each sign-in page gets a new one.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    mSignInState =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
    QUrl url(PortalEndpoints::webBase(QpnEnvironmentProduction) +
                 QStringLiteral("/tamselo-connect-login"),
             QUrl::TolerantMode);
    url.setQuery(QStringLiteral("state=") + mSignInState);
    openInBrowser(url);
}

void MqttController::qpnSignUp()
{
    openInBrowser(QUrl(PortalEndpoints::webBase(QpnEnvironmentProduction) +
                           QStringLiteral("/tamselo-connect-register"),
                       QUrl::TolerantMode));
}

void MqttController::openInBrowser(const QUrl& url)
{
    // A desktop without a browser is not reported: the call just returns.
    QDesktopServices::openUrl(url);
}

// ---- Portal requests ----

QNetworkRequest MqttController::portalRequest(const QString& path,
                                              const QString& authorization) const
{
    QNetworkRequest request(buildUrl(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!authorization.isEmpty())
        request.setRawHeader(kHeaderAuthorization, authorization.toUtf8());
    // A transfer that stalls this long is aborted, also for requests that
    // may run longer as a whole.
    request.setTransferTimeout(kReplyTimeoutMs);
    return request;
}

void MqttController::whenFinished(QNetworkReply* reply,
                                  void (MqttController::*handler)(QNetworkReply*))
{
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, handler] { (this->*handler)(reply); });
    mReplyTimeout.set(reply, kReplyTimeoutMs);
}

QString MqttController::errorCode(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError ||
        !QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error))
        return QStringLiteral("#R0");
    return QStringLiteral("#R%1").arg(int(error));
}

QString MqttController::errorCode(QAbstractSocket::SocketError error)
{
    // Numbers shared with the network errors where the meaning is the same.
    static const int codes[] = {1,   2, 3,   12,  13,  4,   14,  15, 16, 17, 18, 19,
                                105, 6, 101, 102, 106, 103, 107, 21, 22, 23, 24};
    if (error == QAbstractSocket::UnknownSocketError)
        return QStringLiteral("#R99");
    if (error < 0 || int(error) >= int(std::size(codes)))
        return QStringLiteral("#R999");
    return QStringLiteral("#R%1").arg(codes[error]);
}

QString MqttController::errorMessage(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::HostNotFoundError:
        return tr("Cannot reach the server. Please check your internet connection.");
    case QAbstractSocket::RemoteHostClosedError:
        return tr("The server closed the connection unexpectedly. Please try again.");
    case QAbstractSocket::SocketAccessError:
        return tr("Access denied. Check your firewall or system permissions.");
    case QAbstractSocket::SocketResourceError:
        return tr("Too many connections. Try again later.");
    case QAbstractSocket::SocketTimeoutError:
        return tr("Connection timed out. Please check your internet connection and try again.");
    case QAbstractSocket::DatagramTooLargeError:
        return tr("The received data is too large to process.");
    case QAbstractSocket::NetworkError:
        return tr("A network error occurred. Check your connection or signal.");
    case QAbstractSocket::AddressInUseError:
        return tr("The connection is already in use by another application.");
    case QAbstractSocket::SocketAddressNotAvailableError:
        return tr("The connection address is not available on this device. Please try again "
                  "later.");
    case QAbstractSocket::UnsupportedSocketOperationError:
        return tr("This operation is not supported by your operating system.");
    case QAbstractSocket::ProxyAuthenticationRequiredError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
        return tr("Proxy error detected. Please verify your network's proxy settings.");
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return tr("Secure connection failed. Ensure your system's date and time are correct.");
    case QAbstractSocket::TemporaryError:
        return tr("A temporary error occurred. Please wait a moment and try again.");
    default:
        return tr("An unexpected network error occurred. Please contact technical support.");
    }
}

bool MqttController::makeLastModifiedRequest(const QString& path, const QByteArray& body,
                                             const QString& method, quint32 lastModified,
                                             bool authenticated,
                                             std::function<void(QByteArray, unsigned int)> onData,
                                             std::function<void()> onNoNewData,
                                             std::function<void(QString)> onError)
{
    if (authenticated && !isSignedIntoQpn()) {
        onError(QStringLiteral("Not signed into QPN"));
        return false;
    }
    if (authenticated && getAccessToken().isEmpty()) {
        onError(QStringLiteral("No valid access token found"));
        return false;
    }
    QNetworkRequest request = portalRequest(
        path, authenticated ? QStringLiteral("Token ") + getAccessToken() : QString());
    request.setRawHeader("User-Agent", "TamseloConnect/1.0");

    const QString verb = method.toUpper();
    QNetworkReply* reply = nullptr;
    if (verb == QLatin1String("GET"))
        reply = body.isEmpty() ? mNetwork.get(request)
                               : mNetwork.sendCustomRequest(request, "GET", body);
    else if (verb == QLatin1String("POST"))
        reply = mNetwork.post(request, body);
    if (!reply) {
        onError(QStringLiteral("Unsupported HTTP method: ") + method);
        return false;
    }

    connect(reply, &QNetworkReply::finished, this,
            [reply, lastModified, onData = std::move(onData), onNoNewData = std::move(onNoNewData),
             onError = std::move(onError)] {
                reply->deleteLater();
                if (reply->error() != QNetworkReply::NoError) {
                    qCDebug(lcKxGateway).noquote() << kTag << "makeLastModifiedRequest"
                                                   << "ERROR" << reply->errorString();
                    onError(reply->errorString());
                    return;
                }
                bool ok = false;
                unsigned int serverValue = reply->rawHeader("Last-Modified").toUInt(&ok);
                if (!ok)
                    serverValue = 0;
                qCDebug(lcKxGateway).noquote() << kTag << "makeLastModifiedRequest"
                                               << "Last-Modified header (raw):" << serverValue;
                if (lastModified != 0 && lastModified == serverValue) {
                    qCDebug(lcKxGateway).noquote() << kTag << "makeLastModifiedRequest"
                                                   << "No new data available."
                                                   << "serverLastModified" << serverValue;
                    onNoNewData();
                    return;
                }
                qCDebug(lcKxGateway).noquote() << kTag << "makeLastModifiedRequest"
                                               << "New data available";
                onData(reply->readAll(), serverValue);
            });
    return true;
}

// ---- Account ----

int MqttController::getUserId() const
{
    bool ok = false;
    const int id = mAccount.value(QLatin1String(kAccountUserId)).toInt(&ok);
    return ok ? id : 0;
}

QString MqttController::getQpnBrokerPassword() const
{
    return QStringLiteral("Token ") + getAccessToken();
}

QString MqttController::generateQpnAccessTokenName() const
{
    // A new name per sign-in keeps the program's tokens apart on the portal.
    return QStringLiteral("TamseloConnect: ") + QUuid::createUuid().toString(QUuid::WithBraces);
}

QByteArray MqttController::packAccount(const QMap<QString, QString>& account)
{
    // QMap iterates in the key order the blob is written in.
    QCborMap map;
    for (auto it = account.cbegin(); it != account.cend(); ++it)
        map.insert(it.key(), it.value());
    return QCborValue(map).toCbor();
}

QMap<QString, QString> MqttController::unpackAccount(const QByteArray& blob)
{
    QMap<QString, QString> account;
    const QCborValue value = QCborValue::fromCbor(blob);
    if (!value.isMap())
        return account;
    const QCborMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        account.insert(it.key().toString(), it.value().toString());
    return account;
}

void MqttController::onKeyRestored(const QString& key, const QByteArray& value)
{
    if (key != QLatin1String(kKeychainAccount))
        return;
    // A sign-in that finished first is newer than what was stored.
    if (mSignedIn)
        return;
    mAccount = unpackAccount(value);
    mSignedIn = !getAccessToken().isEmpty();
    emit qpnSignInSuccess();
    emit qpnSignInStatusChanged(mSignedIn);
}

void MqttController::createQpnAccessToken(const QString& idUser, const QString& username,
                                          const QString& token, const QString& state)
{
    if (mSignInState.isEmpty() || state != mSignInState) {
        qCWarning(lcKxGateway).noquote() << kTag << "createQpnAccessToken"
                                         << "Login link refused: not asked for by this program";
        emit qpnSignInError(QString(), tr("This sign-in was not started from this program. "
                                          "Please sign in again."));
        return;
    }
    // One-time: a second link with the same state is refused.
    mSignInState.clear();
    mSignInCandidate.clear();
    mSignInCandidate.insert(QLatin1String(kAccountUsername), username);
    bool ok = false;
    const int id = idUser.toInt(&ok);
    createQpnAccessToken(ok ? id : 0, token);
}

void MqttController::createQpnAccessToken(int idUser, const QString& token)
{
    setIsBusy(true);
    const QString path = QStringLiteral("/users/%1/accesstokens/create").arg(idUser);
    const qint64 expiry = QDateTime::currentDateTimeUtc().addYears(3).toSecsSinceEpoch();
    qCDebug(lcKxGateway).noquote()
        << kTag << "createQpnAccessToken"
        << "Generate access token url:" << buildUrl(path).toString() << idUser;

    // The account in use stays as it is until the portal has given the new
    // one its token.
    mSignInCandidate.insert(QLatin1String(kAccountUserId), QString::number(idUser));
    mSignInCandidate.insert(QLatin1String(kAccountTokenName), generateQpnAccessTokenName());
    QJsonObject body;
    body.insert(QStringLiteral("name"), mSignInCandidate.value(QLatin1String(kAccountTokenName)));
    body.insert(QStringLiteral("expiry"), expiry);

    QNetworkReply* reply = mNetwork.post(portalRequest(path, QStringLiteral("Bearer ") + token),
                                         QJsonDocument(body).toJson(QJsonDocument::Indented));
    whenFinished(reply, &MqttController::onCreateQpnAccessTokenFinished);
    setIsBusy(false);
}

void MqttController::onCreateQpnAccessTokenFinished(QNetworkReply* reply)
{
    const QMap<QString, QString> candidate = std::exchange(mSignInCandidate, {});
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcKxGateway).noquote()
            << kTag << "onCreateQpnAccessTokenFinished"
            << "Network error" << errorName(reply->error()) << reply->errorString();
        emit qpnSignInError(errorCode(reply->error()), reply->errorString());
        mReplyTimeout.replyCompleted(reply);
        return;
    }
    // The body holds the access token: it is not logged.
    const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
    mReplyTimeout.replyCompleted(reply);
    const QString token = jsonText(object, kKeyToken);
    if (token.isEmpty() || candidate.isEmpty()) {
        qCDebug(lcKxGateway).noquote() << kTag << "onCreateQpnAccessTokenFinished"
                                       << "Reply without an access token";
        emit qpnSignInError(QString(),
                            tr("The portal did not grant access. Please sign in again."));
        return;
    }
    qCDebug(lcKxGateway).noquote() << kTag << "onCreateQpnAccessTokenFinished"
                                   << "Network request succesful: ";

    // The token this program held before is of no more use to anyone.
    const QMap<QString, QString> previous = mAccount;
    mAccount = candidate;
    mAccount.insert(QLatin1String(kAccountAccessToken), token);
    mAccount.insert(QLatin1String(kAccountTokenId), jsonText(object, kKeyTokenId));
    mKeychain.writeKeyBinary(QLatin1String(kKeychainAccount), packAccount(mAccount));
    mSignedIn = true;
    emit qpnSignInStatusChanged(true);

    const QString previousToken = previous.value(QLatin1String(kAccountAccessToken));
    if (!previousToken.isEmpty() && previousToken != token) {
        bool ok = false;
        const int previousUser = previous.value(QLatin1String(kAccountUserId)).toInt(&ok);
        revokeAccessToken(ok ? previousUser : 0, previous.value(QLatin1String(kAccountTokenId)),
                          previousToken, &MqttController::onRevokeSupersededFinished);
    }
}

void MqttController::revokeAccessToken(int idUser, const QString& tokenId, const QString& token,
                                       void (MqttController::*handler)(QNetworkReply*))
{
    const QString path =
        QStringLiteral("/users/%1/accesstokens/%2").arg(idUser).arg(pathId(tokenId));
    QNetworkReply* reply =
        mNetwork.sendCustomRequest(portalRequest(path, QStringLiteral("Token ") + token), "DELETE");
    whenFinished(reply, handler);
}

void MqttController::onRevokeSupersededFinished(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
        qCDebug(lcKxGateway).noquote()
            << kTag << "revoke previous access token"
            << "Network error" << errorName(reply->error()) << reply->errorString();
    mReplyTimeout.replyCompleted(reply);
}

void MqttController::onSignInStatusChanged()
{
    if (!mJwt.isEmpty()) {
        mJwt.clear();
        emit qpnJwtChanged();
    }
    resetWrappedFetch();
    setWrappedAvailableYear(0);
    if (!mSignedIn) {
        stopWaitingForNetwork();
        return;
    }
    createQpnJwt();
    discoverOrlinDevices();
}

void MqttController::createQpnJwt()
{
    if (!mSignedIn || mJwtRequested)
        return;
    mJwtRequested = true;
    QNetworkReply* reply = mNetwork.get(portalRequest(QStringLiteral("/auth/jwt-from-access-token"),
                                                      QStringLiteral("Token ") + getAccessToken()));
    whenFinished(reply, &MqttController::onJwtCreated);
}

void MqttController::onJwtCreated(QNetworkReply* reply)
{
    mJwtRequested = false;
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcKxGateway).noquote()
            << kTag << "onJwtCreated"
            << "Network error" << errorName(reply->error()) << reply->errorString();
        mReplyTimeout.replyCompleted(reply);
        QTimer::singleShot(kJwtRetryMs, Qt::CoarseTimer, this, &MqttController::createQpnJwt);
        return;
    }
    mJwt = jsonText(QJsonDocument::fromJson(reply->readAll()).object(), kKeyToken);
    mReplyTimeout.replyCompleted(reply);
    emit qpnJwtChanged();
}

void MqttController::qpnSignOut()
{
    setIsBusy(true);
    mSettings.beginGroup(QLatin1String(kSettingsGroup));
    QString token = mSettings.value(QLatin1String(kAccountAccessToken)).toString();
    QString tokenId = mSettings.value(QLatin1String(kAccountTokenId)).toString();
    int idUser = mSettings.value(QLatin1String(kAccountUserId)).toInt();
    mSettings.endGroup();
    if (token.isEmpty()) {
        token = getAccessToken();
        tokenId = mAccount.value(QLatin1String(kAccountTokenId));
        idUser = getUserId();
    }
    qCDebug(lcKxGateway).noquote() << kTag << "qpnSignOut"
                                   << "Sign out...";
    // Sent whatever the state: the local sign-out runs when it is answered.
    revokeAccessToken(idUser, tokenId, token, &MqttController::onQpnSignOutFinished);
    setIsBusy(false);
}

void MqttController::onQpnSignOutFinished(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
        qCDebug(lcKxGateway).noquote()
            << kTag << "onQpnSignOutFinished"
            << "Network error" << errorName(reply->error()) << reply->errorString();
    qCDebug(lcKxGateway).noquote() << kTag << "onQpnSignOutFinished"
                                   << "Clear settings values";
    mSettings.beginGroup(QLatin1String(kSettingsGroup));
    mSettings.remove(QLatin1String(kAccountAccessToken));
    mSettings.remove(QLatin1String(kAccountTokenId));
    mSettings.remove(QLatin1String(kAccountTokenName));
    mSettings.endGroup();
    mKeychain.deleteKey(QLatin1String(kKeychainAccount));
    mAccount.insert(QLatin1String(kAccountAccessToken), QString());
    mSignedIn = false;
    emit qpnSignOutSuccess();
    emit qpnSignInStatusChanged(false);
    clearDiscoveredDevices();
    mReplyTimeout.replyCompleted(reply);
}

void MqttController::settingsFileChanged(const QString& path)
{
    if (path == mSettings.fileName())
        emit qpnSignInStatusChanged(isSignedIntoQpn());
}

// ---- Installations ----

void MqttController::discoverOrlinDevices()
{
    setIsBusy(true);
    qCDebug(lcKxGateway).noquote() << kTag << "Discover new orlin devices from qpn...";
    const QString path = QStringLiteral("/users/%1/connect-installations").arg(getUserId());
    qCDebug(lcKxGateway).noquote() << kTag << "discoverOrlinDevices"
                                   << "Discover orlin devices for user:" << getUserId();
    QNetworkReply* reply =
        mNetwork.get(portalRequest(path, QStringLiteral("Token ") + getAccessToken()));
    whenFinished(reply, &MqttController::onDiscoverReply);
    setIsBusy(false);
}

void MqttController::retryDiscoverOrlinDevices()
{
    if (isSignedIntoQpn())
        discoverOrlinDevices();
}

void MqttController::onDiscoverReply(QNetworkReply* reply)
{
    // The first of a row of failures is asked again without a word.
    if (++mDiscoveryAttempts == 1 && reply->error() != QNetworkReply::NoError) {
        mReplyTimeout.replyCompleted(reply);
        discoverOrlinDevices();
        return;
    }
    onDiscoverOrlinDevicesFinished(reply);
}

void MqttController::onDiscoverOrlinDevicesFinished(QNetworkReply* reply)
{
    mDiscoveryAttempts = 0;
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcKxGateway).noquote()
            << kTag << "onDiscoverOrlinDevicesFinished"
            << "Network error" << errorName(reply->error()) << reply->errorString();
        if (networkIsDown() && QNetworkInformation::instance()) {
            discoverWhenNetworkIsBack();
        } else {
            stopWaitingForNetwork();
            emit qpnError(errorCode(reply->error()));
        }
    } else {
        stopWaitingForNetwork();
        takeInstallations(reply->readAll());
        if (!mWrappedFetchStarted)
            fetchWrapped();
    }
    mReplyTimeout.replyCompleted(reply);
}

QJsonArray MqttController::acceptedInstallations(const QByteArray& body)
{
    const QJsonArray records =
        QJsonDocument::fromJson(body).object().value(QLatin1String("records")).toArray();
    qCDebug(lcKxGateway).noquote() << kTag << "Got records" << records.size();
    QJsonArray accepted;
    for (const QJsonValue& element : records) {
        const QJsonObject record = element.toObject();
        const QJsonValue type = record.value(QLatin1String("type"));
        const unsigned long productId = valueText(type).toULong(nullptr, 16);
        if (type.isNull() ||
            !(ProductsHelper::isOrlinDevice(productId) || ProductsHelper::isStrevin(productId))) {
            qCDebug(lcKxGateway).noquote()
                << kTag << "Got a non-orlin device. Ignore " + valueText(type);
            continue;
        }
        accepted.append(record);
    }
    return accepted;
}

void MqttController::takeInstallations(const QByteArray& body)
{
    const QJsonArray accepted = acceptedInstallations(body);
    for (const QJsonValue& value : accepted) {
        const QJsonObject record = value.toObject();
        const QString idSite = valueText(record.value(QLatin1String("idSite")));
        // Most installations have no picture: nothing to fetch for those.
        const QString avatar = valueText(record.value(QLatin1String("avatar_url")));
        if (!avatar.isEmpty())
            mImageCache.encoleImagePaths(idSite, avatar);
        addInstallationTags(idSite, record.value(QLatin1String("tags")).toArray());
    }
    // One announcement per list, not one per installation: the tag filter
    // sorts every known tag on each.
    if (!accepted.isEmpty())
        emit tagsChanged();
    mInstallations = sortRecords(accepted);
    emit installationsChanged();
}

QJsonArray MqttController::sortRecords(const QJsonArray& records)
{
    return sortedRecords(records, &mPortalIdIndex, &mInstallationIdIndex);
}

QJsonArray MqttController::sortedRecords(const QJsonArray& records,
                                         QHash<QString, int>* portalIdIndex,
                                         QHash<QString, int>* installationIdIndex)
{
    // Keys read once per record, not once per comparison.
    struct Entry
    {
        int favorite;
        QString name;
        QJsonValue record;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(records.size()));
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        entries.push_back({record.value(QLatin1String("favorite")).toVariant().toInt(),
                           record.value(QLatin1String("name")).toString(), value});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.favorite != b.favorite)
            return a.favorite > b.favorite;
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });

    QJsonArray sorted;
    portalIdIndex->clear();
    installationIdIndex->clear();
    for (const Entry& entry : entries) {
        const QJsonObject record = entry.record.toObject();
        portalIdIndex->insert(record.value(QLatin1String("identifier")).toString(),
                              int(sorted.size()));
        installationIdIndex->insert(valueText(record.value(QLatin1String("idSite"))),
                                    int(sorted.size()));
        sorted.append(entry.record);
    }
    return sorted;
}

QString MqttController::getIdSiteForPortalId(const QString& portalId) const
{
    if (portalId.isEmpty())
        return QString();
    const int position = mPortalIdIndex.value(portalId, -1);
    if (position < 0 || position >= mInstallations.size())
        return QString();
    return valueText(mInstallations.at(position).toObject().value(QLatin1String("idSite")));
}

bool MqttController::networkIsDown()
{
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return false;
    return QNetworkInformation::instance()->reachability() ==
           QNetworkInformation::Reachability::Disconnected;
}

void MqttController::discoverWhenNetworkIsBack()
{
    if (mNetworkWait)
        return;
    qCDebug(lcKxGateway).noquote()
        << kTag << "No network, the installations are fetched when it is back";
    mNetworkWait = new QObject(this);
    QObject* wait = mNetworkWait;
    connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, wait,
            [this, wait](QNetworkInformation::Reachability reachability) {
                if (reachability != QNetworkInformation::Reachability::Online)
                    return;
                // The network settles for a moment after it is back.
                QTimer::singleShot(1000, wait, [this] {
                    stopWaitingForNetwork();
                    if (isSignedIntoQpn())
                        discoverOrlinDevices();
                });
            });
    emit waitingForNetworkChanged();
}

void MqttController::stopWaitingForNetwork()
{
    if (!mNetworkWait)
        return;
    // Deleting the wait object cancels its connection and pending timers.
    mNetworkWait->deleteLater();
    mNetworkWait = nullptr;
    emit waitingForNetworkChanged();
}

// ---- Tags ----

void MqttController::addInstallationTags(const QString& idSite, const QJsonArray& tags)
{
    qCDebug(lcKxGateway).noquote() << kTag << "Got tags" << idSite << "/"
                                   << QJsonDocument(tags).toJson(QJsonDocument::Compact);
    QSet<QString>& own = mInstallationTags[idSite];
    for (const QJsonValue& tag : tags)
        own.insert(tag.toObject().value(QLatin1String("tag")).toString());
    mKnownTags.unite(own);
}

void MqttController::processInstallationTags(const QString& idSite, const QJsonArray& tags)
{
    addInstallationTags(idSite, tags);
    emit tagsChanged();
}

QStringList MqttController::getInstallationTags(const QString& idSite) const
{
    return mInstallationTags.value(idSite).values();
}

QStringList MqttController::getTags() const
{
    QStringList tags = mKnownTags.values();
    // QString's operator< compares UTF-16 code units, whatever the locale.
    std::sort(tags.begin(), tags.end());
    return tags;
}

// ---- Gateway registry ----

void MqttController::addDiscoveredDevice(const QString& uid, DiscoveredGateway* gateway)
{
    mGateways.insert(uid, gateway);
    const GatewayFacts facts = gateway ? gateway->facts() : GatewayFacts();
    if (facts.qpnDevice) {
        mInstallationPrefixes.insert(facts.installationId, uid);
        mRequestedGateways.remove(facts.installationId);
    }
}

void MqttController::clearDiscoveredDevices()
{
    mGateways.clear();
    mChildDevices.clear();
    mInstallationPrefixes.clear();
    mRequestedGateways.clear();
    mInstallationTags.clear();
    mImagePaths.clear();
    emit tagsChanged();
}

GatewayFacts MqttController::factsOf(const QString& connection) const
{
    const DiscoveredGateway* gateway = mGateways.value(connection);
    return gateway ? gateway->facts() : GatewayFacts();
}

bool MqttController::isQpnDevice(const QString& connection) const
{
    return factsOf(connection).qpnDevice;
}

bool MqttController::isMqttEnabled(const QString& connection) const
{
    return factsOf(connection).mqttEnabled;
}

bool MqttController::isOnline(const QString& connection) const
{
    return factsOf(connection).online;
}

bool MqttController::isAlarmOn(const QString& connection) const
{
    return factsOf(connection).alarm;
}

bool MqttController::isAdmin(const QString& connection) const
{
    return factsOf(connection).admin;
}

bool MqttController::isMqttWssOnLan(const QString& connection) const
{
    return factsOf(connection).mqttWssOnLan;
}

QString MqttController::getMqttHost(const QString& connection) const
{
    return factsOf(connection).mqttHost;
}

QString MqttController::getPortalId(const QString& connection) const
{
    return factsOf(connection).portalId;
}

QString MqttController::getLocalHost(const QString& connection) const
{
    const QHostAddress address = factsOf(connection).localAddress;
    return address.isNull() ? QString() : address.toString();
}

QString MqttController::getLocalSessionCookie(const QString& connection) const
{
    return factsOf(connection).localSessionCookie;
}

QString MqttController::getInstallationId(const QString& connection) const
{
    return factsOf(connection).installationId;
}

QString MqttController::getInstalaltionPrefix(const QString& idSite)
{
    const auto prefix = mInstallationPrefixes.constFind(idSite);
    // A registered session that is gone no longer answers for its installation.
    if (prefix != mInstallationPrefixes.cend() && mGateways.value(*prefix))
        return *prefix;
    const int position = mInstallationIdIndex.value(idSite, -1);
    // Rows ask on creation and on every tap: one session per installation.
    if (position >= 0 && position < mInstallations.size() && !mRequestedGateways.contains(idSite)) {
        mRequestedGateways.insert(idSite);
        emit requestAddQpnOrlin(mInstallations.at(position).toObject());
    }
    return QString();
}

QString MqttController::requestOrlinQpn(const QString& orlinId)
{
    const int position = mPortalIdIndex.value(orlinId, -1);
    if (position < 0 || position >= mInstallations.size())
        return QString();
    return getInstalaltionPrefix(
        valueText(mInstallations.at(position).toObject().value(QLatin1String("idSite"))));
}

// ---- PIN storage ----

bool MqttController::sendPinRequest(const char* call, const QByteArray& verb,
                                    const QUrlQuery& query, const QByteArray& body,
                                    PinSuccess onSuccess, PinError onError)
{
    if (!isSignedIntoQpn())
        return false;
    QNetworkRequest request =
        portalRequest(QStringLiteral("/users/%1/serial-password-storage").arg(getUserId()),
                      QStringLiteral("Token ") + getAccessToken());
    QUrl url = request.url();
    url.setQuery(query);
    request.setUrl(url);
    // A portal that never answers must not hold the PIN synchronisation.
    request.setTransferTimeout(kReplyTimeoutMs);
    if (verb == "DELETE") {
        // The serial numbers, never the PINs.
        qCCritical(lcKxGateway).noquote()
            << kTag << QLatin1String(call) + QLatin1String("...") << url.toString();
    } else {
        qCDebug(lcKxGateway).noquote()
            << kTag << call << QLatin1String(call) + QLatin1String("...");
    }
    QNetworkReply* reply = mNetwork.sendCustomRequest(request, verb, body);
    connect(reply, &QNetworkReply::finished, reply,
            [reply, onSuccess = std::move(onSuccess), onError = std::move(onError)] {
                if (reply->error() != QNetworkReply::NoError)
                    onError(reply->errorString());
                else
                    onSuccess(reply->readAll());
                reply->deleteLater();
            });
    return true;
}

bool MqttController::qpnGetPINs(PinSuccess onSuccess, PinError onError)
{
    return sendPinRequest("qpnGetPINs", "GET", QUrlQuery(), QByteArray(), std::move(onSuccess),
                          std::move(onError));
}

bool MqttController::qpnUpdatePINs(const QString& payload, PinSuccess onSuccess, PinError onError)
{
    return sendPinRequest("qpnUpdatePINs", "POST", QUrlQuery(), payload.toUtf8(),
                          std::move(onSuccess), std::move(onError));
}

bool MqttController::qpnDeletePINs(const QList<QPair<QString, QDateTime>>& pins,
                                   PinSuccess onSuccess, PinError onError)
{
    QUrlQuery query;
    for (const auto& [serial, modified] : pins) {
        query.addQueryItem(QStringLiteral("serialNumbers[]"), serial);
        // A "+" of a zone would read as a blank on the server.
        query.addQueryItem(
            QStringLiteral("modificationDates[]"),
            modified.toString(Qt::ISODate).replace(QLatin1Char('+'), QLatin1String("%2B")));
    }
    return sendPinRequest("qpnDeletePINs", "DELETE", query, QByteArray(), std::move(onSuccess),
                          std::move(onError));
}

// ---- Favourites, adding and naming ----

QNetworkReply* MqttController::postJson(const QString& path, const QJsonObject& body,
                                        QJsonDocument::JsonFormat format)
{
    return mNetwork.post(portalRequest(path, QStringLiteral("Token ") + getAccessToken()),
                         QJsonDocument(body).toJson(format));
}

bool MqttController::isInstallationFavorite(const QString& connection) const
{
    const QString idSite = getInstallationId(connection);
    const int position = idSite.isEmpty() ? -1 : mInstallationIdIndex.value(idSite, -1);
    if (position < 0 || position >= mInstallations.size())
        return false;
    return mInstallations.at(position)
               .toObject()
               .value(QLatin1String("favorite"))
               .toVariant()
               .toInt() != 0;
}

void MqttController::setInstalationIsFavorite(const QString& connection, bool isFavorite)
{
    QNetworkReply* reply = postJson(
        QStringLiteral("/installations/%1/favorite").arg(pathId(connection)),
        QJsonObject{{QStringLiteral("favorite"), isFavorite ? 1 : 0}}, QJsonDocument::Compact);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError)
            return;
        const QJsonObject object = QJsonDocument::fromJson(reply->readAll()).object();
        if (!object.value(QLatin1String("success")).toVariant().toBool())
            return;
        const QString idSite = valueText(object.value(QLatin1String("idSite")));
        const bool favorite = object.value(QLatin1String("data"))
                                  .toObject()
                                  .value(QLatin1String("favorite"))
                                  .toVariant()
                                  .toBool();
        emit isFavoriteChanged(idSite, favorite);
        const int position = mInstallationIdIndex.value(idSite, -1);
        if (position < 0 || position >= mInstallations.size())
            return;
        QJsonObject record = mInstallations.at(position).toObject();
        record.insert(QStringLiteral("favorite"), favorite ? 1 : 0);
        QJsonArray changed = mInstallations;
        changed.replace(position, record);
        mInstallations = sortRecords(changed);
        emit installationsChanged();
    });
}

void MqttController::createInstallation(const QString& portalId, const QString& name)
{
    if (portalId.isEmpty()) {
        emit createInstallationFailed(
            QCoreApplication::translate("QObject", "This device can't be added to your account."));
        return;
    }
    qCDebug(lcKxGateway).noquote() << kTag << "createInstallation"
                                   << "Creating installation for portal id" << portalId;
    QNetworkReply* reply =
        postJson(QStringLiteral("/users/%1/addsite").arg(getUserId()),
                 QJsonObject{{QStringLiteral("installation_identifier"), portalId}},
                 QJsonDocument::Indented);
    mReplyTimeout.set(reply, kReplyTimeoutMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, name] {
        // An error status may still carry the portal's reasons.
        const QByteArray body = reply->readAll();
        const QNetworkReply::NetworkError error = reply->error();
        const QString errorText = reply->errorString();
        mReplyTimeout.replyCompleted(reply);

        const QJsonObject object = QJsonDocument::fromJson(body).object();
        const QString idSite = valueText(object.value(QLatin1String("idSite")));
        if (error == QNetworkReply::NoError && object.value(QLatin1String("success")) == true &&
            !idSite.isEmpty()) {
            setInstallationName(idSite, name);
            return;
        }
        const QString code = object.value(QLatin1String("error_code")).toString();
        if (code == QLatin1String("pending_request_exists") ||
            code == QLatin1String("admin_mail_sent")) {
            qCDebug(lcKxGateway).noquote() << kTag << "addsite access request" << code;
            emit createInstallationAccessRequested(QCoreApplication::translate(
                "QObject", "This installation already belongs to another account. A request for "
                           "access has been sent to its owner."));
            return;
        }
        QString message =
            object.value(QLatin1String("errors")).toArray().at(0).toVariant().toString();
        if (message.isEmpty())
            message = error != QNetworkReply::NoError
                          ? errorText
                          : QCoreApplication::translate(
                                "QObject", "The installation could not be added to your account.");
        qCDebug(lcKxGateway).noquote() << kTag << "addsite failed" << code << message;
        emit createInstallationFailed(message);
    });
}

void MqttController::setInstallationName(const QString& idSite, const QString& name)
{
    if (idSite.isEmpty()) {
        emit createInstallationFailed(QCoreApplication::translate(
            "QObject", "The installation could not be added to your account."));
        return;
    }
    QNetworkReply* reply =
        postJson(QStringLiteral("/installations/%1/settings").arg(pathId(idSite)),
                 QJsonObject{{QStringLiteral("description"), name}}, QJsonDocument::Indented);
    mReplyTimeout.set(reply, kReplyTimeoutMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, idSite] {
        const bool failed = reply->error() != QNetworkReply::NoError;
        const QString errorText = reply->errorString();
        mReplyTimeout.replyCompleted(reply);
        // The installation is in the account either way: the list shows it.
        discoverOrlinDevices();
        if (failed) {
            // Under the portal's own name it is not what the user asked for.
            qCDebug(lcKxGateway).noquote() << kTag << "set installation name failed" << errorText;
            emit createInstallationFailed(errorText);
            return;
        }
        emit createInstallationSucceeded(idSite);
    });
}

// ---- Pictures ----

void MqttController::onNewImageInCache(const QString& installationId, const QString& path)
{
    mImagePaths.insert(installationId, path);
    emit installationImagesPathsChanged();
}

QVariantMap MqttController::getInstallationsImagesPaths() const
{
    QVariantMap paths;
    for (auto it = mImagePaths.cbegin(); it != mImagePaths.cend(); ++it)
        paths.insert(it.key(), it.value());
    return paths;
}

QString MqttController::getInstallationAvatarPath(const QString& connection) const
{
    const QString idSite = getInstallationId(connection);
    return idSite.isEmpty() ? QString() : mImagePaths.value(idSite);
}

// ---- Yearly summary ----

QString MqttController::wrappedDismissedKey(int year)
{
    return QStringLiteral("QPN/wrapped/%1/dismissed").arg(year);
}

void MqttController::fetchWrapped()
{
    if (!isSignedIntoQpn())
        return;
    mWrappedFetchStarted = true;
    const int user = getUserId();
    QNetworkReply* reply = mNetwork.get(portalRequest(QStringLiteral("/users/%1/wrapped").arg(user),
                                                      QStringLiteral("Token ") + getAccessToken()));
    mReplyTimeout.set(reply, kReplyTimeoutMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, user] {
        const QByteArray body = reply->readAll();
        const QNetworkReply::NetworkError error = reply->error();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString errorText = reply->errorString();
        mReplyTimeout.replyCompleted(reply);
        // A reply for an account that is no longer the one signed in.
        if (!isSignedIntoQpn() || getUserId() != user)
            return;
        if (error != QNetworkReply::NoError) {
            qCDebug(lcKxGateway).noquote()
                << kTag << "Wrapped not available" << errorName(error) << errorText;
            return;
        }
        QJsonObject object = QJsonDocument::fromJson(body).object();
        if (status == 202 || object.value(QLatin1String("error_code")).toString() ==
                                 QLatin1String("wrapped_pending")) {
            if (mWrappedRetries >= kWrappedRetries) {
                qCDebug(lcKxGateway).noquote() << kTag << "Wrapped still pending, no more retries";
                return;
            }
            ++mWrappedRetries;
            qCDebug(lcKxGateway).noquote()
                << kTag << "Wrapped pending, retry" << mWrappedRetries << "of" << kWrappedRetries;
            mWrappedRetry->start();
            return;
        }
        if (object.value(QLatin1String("records")).isObject())
            object = object.value(QLatin1String("records")).toObject();
        const int year = object.value(QLatin1String("year")).toVariant().toInt();
        const bool fleet =
            object.value(QLatin1String("audience")).toString() == QLatin1String("fleet");
        qCDebug(lcKxGateway).noquote()
            << kTag << "Wrapped year" << year << "fleet" << fleet << "dismissed"
            << mSettings.value(wrappedDismissedKey(year), false).toBool();
        setWrappedAvailableYear(fleet ? year : 0);
    });
}

void MqttController::resetWrappedFetch()
{
    mWrappedFetchStarted = false;
    mWrappedRetries = 0;
    mWrappedRetry->stop();
}

void MqttController::setWrappedAvailableYear(int year)
{
    mWrappedAvailableYear = year;
    updateWrappedYear();
}

void MqttController::updateWrappedYear()
{
    int shown = 0;
    int dismissed = 0;
    if (mWrappedAvailableYear != 0) {
        if (mSettings.value(wrappedDismissedKey(mWrappedAvailableYear), false).toBool())
            dismissed = mWrappedAvailableYear;
        else
            shown = mWrappedAvailableYear;
    }
    if (shown == mWrappedYear && dismissed == mWrappedDismissedYear)
        return;
    mWrappedYear = shown;
    mWrappedDismissedYear = dismissed;
    emit wrappedYearChanged();
}

void MqttController::dismissWrapped()
{
    if (mWrappedYear == 0)
        return;
    mSettings.setValue(wrappedDismissedKey(mWrappedYear), true);
    updateWrappedYear();
}

void MqttController::undoDismissWrapped()
{
    if (mWrappedAvailableYear == 0)
        return;
    mSettings.remove(wrappedDismissedKey(mWrappedAvailableYear));
    updateWrappedYear();
}

// ---- Bus configuration tool and web-GUI build ----

QString MqttController::getJd2ZntStateString(int state)
{
    static const QHash<int, const char*> texts{
        {10, QT_TRANSLATE_NOOP("QObject", "Starting")},
        {11, QT_TRANSLATE_NOOP("QObject", "Querying products")},
        {21, QT_TRANSLATE_NOOP("QObject", "Reading settings")},
        {22, QT_TRANSLATE_NOOP("QObject", "Reading assistants")},
        {23, QT_TRANSLATE_NOOP("QObject", "Reading ZI.Var configuration")},
        {24, QT_TRANSLATE_NOOP("QObject", "Reading grid info")},
        {30, QT_TRANSLATE_NOOP("QObject", "Writing settings info")},
        {31, QT_TRANSLATE_NOOP("QObject", "Writing settings data")},
        {32, QT_TRANSLATE_NOOP("QObject", "Writing assistants")},
        {33, QT_TRANSLATE_NOOP("QObject", "Writing ZI.Var configuration")},
        {300, QT_TRANSLATE_NOOP("QObject", "Downloading settings")},
        {301, QT_TRANSLATE_NOOP("QObject", "Downloading settings")},
        {302, QT_TRANSLATE_NOOP("QObject", "Updating firmware")},
    };
    const char* text = texts.value(state);
    return text ? QCoreApplication::translate("QObject", text) : QString();
}

QString MqttController::getJd2ZntErrorString(int error)
{
    static const QHash<int, const char*> texts{
        {0, QT_TRANSLATE_NOOP("QObject", "No error")},
        {30, QT_TRANSLATE_NOOP("QObject", "JD2/JD3 communication error")},
        {31, QT_TRANSLATE_NOOP("QObject", "Product address not reachable")},
        {32, QT_TRANSLATE_NOOP("QObject", "Incompatible JD2 firmware version")},
        {33, QT_TRANSLATE_NOOP("QObject", "No ZI.Var product was found")},
        {34, QT_TRANSLATE_NOOP("QObject", "Too many devices on the ZI.Var")},
        {35, QT_TRANSLATE_NOOP("QObject", "Timed out")},
        {36,
         QT_TRANSLATE_NOOP("QObject", "Incorrect grid code password or old configuration file")},
        {40, QT_TRANSLATE_NOOP("QObject", "Malloc error")},
        {45, QT_TRANSLATE_NOOP(
                 "QObject", "Uploaded file does not contain settings data for the connected unit")},
        {46,
         QT_TRANSLATE_NOOP("QObject",
                           "Uploaded file does not match model and/or installed firmware version")},
        {47, QT_TRANSLATE_NOOP("QObject", "More than one unknown unit detected")},
        {48, QT_TRANSLATE_NOOP("QObject", "Updating a single unit with another unit's settings is "
                                          "not possible, even if they are of the same type")},
        {49, QT_TRANSLATE_NOOP("QObject", "The number of units in file does not match the number "
                                          "of units discovered")},
        {50, QT_TRANSLATE_NOOP("QObject", "File open error")},
        {51, QT_TRANSLATE_NOOP("QObject", "File write error")},
        {52, QT_TRANSLATE_NOOP("QObject", "File read error")},
        {53, QT_TRANSLATE_NOOP("QObject", "File checksum error")},
        {54, QT_TRANSLATE_NOOP("QObject", "File incompatible version number")},
        {55, QT_TRANSLATE_NOOP("QObject", "File section not found")},
        {56, QT_TRANSLATE_NOOP("QObject", "File format error")},
        {57, QT_TRANSLATE_NOOP("QObject", "Product number does not match file")},
        {58, QT_TRANSLATE_NOOP("QObject", "File expired")},
        {59, QT_TRANSLATE_NOOP("QObject",
                               "The file is not in the right format. Open it in the bus system "
                               "configuration tool first, then close the configuration program "
                               "and save the result to a new file.")},
        {60,
         QT_TRANSLATE_NOOP("QObject", "ZI.Var write of assistant enable/disable setting failed")},
        {61, QT_TRANSLATE_NOOP("QObject", "Incompatible ZI.Var system configuration. Writing "
                                          "system configuration failed")},
        {62, QT_TRANSLATE_NOOP("QObject", "Cannot read settings. ZI.Var system not configured")},
        {63, QT_TRANSLATE_NOOP("QObject",
                               "Parallel configuration not allowed since one or more units have "
                               "incompatible parallel compatibility identifiers")},
        {70, QT_TRANSLATE_NOOP("QObject", "Assistants write failed")},
        {71, QT_TRANSLATE_NOOP("QObject", "Assistants read failed")},
        {72, QT_TRANSLATE_NOOP("QObject", "Grid info read failed")},
        {100, QT_TRANSLATE_NOOP("QObject", "OSerror, unknown application")},
        {201, QT_TRANSLATE_NOOP("QObject", "Failed to open com port (no response)")},
    };
    return QCoreApplication::translate("QObject", texts.value(error, "Unknown error"));
}

void MqttController::kxbusConfigReadCompleted(const QString& path)
{
    mLastReadConfigFile = path;
    emit jd2ZntConfigReadCompleted(path);
}

void MqttController::kxbusConfigWriteCompleted()
{
    mLastReadConfigFile.clear();
    emit jd2ZntConfigWriteCompleted();
}

void MqttController::followUpdates(GatewayCommands* commands)
{
    connect(commands, &GatewayCommands::updateBusyChanged, this, &MqttController::setUpdateBusy);
    connect(commands, &GatewayCommands::updateResultChanged, this,
            &MqttController::setDeviceUpdateResult);
    connect(commands, &GatewayCommands::updateProgressChanged, this,
            &MqttController::setDeviceUpdateProgress);
    connect(commands, &GatewayCommands::updateSucceeded, this, &MqttController::mqttUpdateSuccess);
    connect(commands, &GatewayCommands::updateFailed, this, &MqttController::mqttUpdateError);
    connect(commands, &GatewayCommands::configStateChanged, this, &MqttController::setJd2ZntState);
    connect(commands, &GatewayCommands::configErrorChanged, this, &MqttController::setJd2ZntError);
    connect(commands, &GatewayCommands::configReadCompleted, this,
            &MqttController::kxbusConfigReadCompleted);
    connect(commands, &GatewayCommands::configWriteCompleted, this,
            &MqttController::kxbusConfigWriteCompleted);
}

void MqttController::addChildDevice(const QString& uid, GatewayCommands* commands,
                                    GatewayMirror* mirror, KxMqttDevice* device)
{
    mChildDevices.insert(uid, {commands, mirror, device});
}

MqttController::ChildDeviceRecord MqttController::childDevice(const QString& connection) const
{
    const auto record = mChildDevices.constFind(connection);
    if (record == mChildDevices.cend() || !record->commands || !record->mirror || !record->device)
        return {};
    // The session deletes a child it loses while it lives on itself: the
    // pointer counts only while the session still holds it.
    const QHash<QString, KxMqttDevice*>& children = record->mirror->childrenByConnection();
    if (std::find(children.cbegin(), children.cend(), record->device) == children.cend())
        return {};
    return *record;
}

void MqttController::updateDevice(const QString& connection, const QUrl& updateFile)
{
    const ChildDeviceRecord child = childDevice(connection);
    if (child.device)
        child.commands->updateDevice(child.device, updateFile);
}

void MqttController::updateDeviceBuiltInFirmware(const QString& connection)
{
    const ChildDeviceRecord child = childDevice(connection);
    if (child.device)
        child.commands->updateDeviceBuiltInFirmware(child.device);
}

void MqttController::updateKxBusWithConfigMigration(const QString& connection,
                                                    const QUrl& updateFile)
{
    const ChildDeviceRecord child = childDevice(connection);
    if (child.device)
        child.commands->updateKxBusWithConfigMigration(child.device, updateFile);
}

void MqttController::readKxBusConfig(const QString& connection, const QUrl& saveLocation)
{
    const ChildDeviceRecord child = childDevice(connection);
    if (child.device)
        child.commands->readKxBusConfig(child.device, saveLocation);
}

void MqttController::writeKxBusConfig(const QString& connection, const QUrl& updateFile)
{
    const ChildDeviceRecord child = childDevice(connection);
    if (!child.device)
        return;
    // Handed on as a file URL: a path read back as URL text would lose
    // whatever follows a "#" or "?" in a file name and decode its "%" runs.
    const QString path = updateFile.isEmpty() ? mLastReadConfigFile : updateFile.toLocalFile();
    child.commands->writeKxbusConfig(child.device,
                                     path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
}

void MqttController::fullPublishRequest(const QString& bindPrefix)
{
    qCDebug(lcKxGateway).noquote() << kTag << "fullPublishRequest"
                                   << "Request full publish for prefix: " << bindPrefix;
    if (bindPrefix.isEmpty()) {
        qCDebug(lcKxGateway).noquote() << kTag << "fullPublishRequest"
                                       << "Skipping full publish: empty bindPrefix";
        return;
    }
    ChildDeviceRecord child = childDevice(bindPrefix);
    for (auto it = mChildDevices.cbegin(); !child.device && it != mChildDevices.cend(); ++it) {
        if (bindPrefix.startsWith(it.key() + QLatin1Char('/')))
            child = childDevice(it.key());
    }
    if (child.device) {
        child.mirror->fullPublishRequest(child.device);
        return;
    }
    qCDebug(lcKxGateway).noquote() << kTag << "fullPublishRequest"
                                   << "No MQTT child matched bindPrefix:" << bindPrefix
                                   << "known child prefixes:" << mChildDevices.keys();
}

void MqttController::requestGuiHash(const QString& connection)
{
    const QString idSite = getInstallationId(connection);
    if (idSite.isEmpty()) {
        emit guiHashError(QStringLiteral("no installation id for connection"));
        return;
    }
    QNetworkReply* reply = mNetwork.get(
        portalRequest(QStringLiteral("/installations/%1/diagnostics").arg(pathId(idSite)),
                      QStringLiteral("Token ") + getAccessToken()));
    connect(reply, &QNetworkReply::finished, this, [this, reply, connection] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            emit guiHashError(reply->errorString());
            return;
        }
        const QJsonArray records = QJsonDocument::fromJson(reply->readAll())
                                       .object()
                                       .value(QLatin1String("records"))
                                       .toArray();
        QString hash;
        for (const QJsonValue& record : records) {
            if (record.toObject().value(QLatin1String("code")).toString() ==
                QLatin1String("guiHash")) {
                hash = record.toObject().value(QLatin1String("rawValue")).toString();
                break;
            }
        }
        if (hash.isEmpty())
            emit guiHashError(QStringLiteral("guiHash not found in diagnostics"));
        else
            emit guiHashReady(connection, hash);
    });
}
