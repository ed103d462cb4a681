/*
 * Keeps one portal account in a string map and moves it between the keychain, the browser login
 * and the portal's REST API. A login link is accepted only with the state of the last sign-in
 * page; its data waits in a candidate map until the portal answers with an access token, and only
 * then replaces the account in use. Requests are asynchronous: one method sends, its handler
 * finishes the step and passes the reply to completed(). Sign-out follows the same pattern, so
 * local data goes only once the revocation has been answered. The JWT is fetched separately with
 * createJwt().
 */
#include "gateway/PortalAccount.h"

#include "gateway/GatewayLog.h"
#include "gateway/PortalEndpoints.h"
#include "gateway/PortalRequests.h"

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtNetwork/QNetworkReply>

#include <utility>

namespace {

// Names in the portal's replies. They differ from the account's own keys: the reply's
// "idAccessToken" is stored under "accessTokenId".
const char* const kKeyToken = "token";
const char* const kKeyTokenId = "idAccessToken";
const char* const kSettingsGroup = "QPN";
// A failed JWT request is asked again after this long while signed in.
constexpr int kJwtRetryMs = 10000;
QString jsonText(const QJsonObject& object, const char* key)
{
    // A missing key or a value that is not a string gives an empty text: {"token": 5} yields "",
    // not "5".
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

PortalAccount::PortalAccount(QObject* parent) : QObject(parent)
{
    connect(&mKeychain, &KeychainHelper::keyRestoredBinary, this, &PortalAccount::onKeyRestored);
}

void PortalAccount::start(Restore restore)
{
    // An older scheme kept the access token in the settings: such a token is
    // revoked and the account starts signed out.
    mSettings.beginGroup(QLatin1String(kSettingsGroup));
    const QString oldToken = mSettings.value(QLatin1String(kAccountAccessToken)).toString();
    mSettings.endGroup();
    if (!oldToken.isEmpty()) {
        // Counts as restored, so a later restoreAccount() cannot bring a keychain account back
        // while the sign-out is under way.
        mRestoreStarted = true;
        signOut();
    } else if (restore == Restore::AtOnce) {
        restoreAccount();
    }
}

void PortalAccount::restoreAccount()
{
    // Sets the flag and tests its former value in one step, so only the first call goes on to the
    // keychain.
    if (std::exchange(mRestoreStarted, true))
        return;
    mKeychain.readKeyBinary(QLatin1String(kKeychainAccount));
}

QUrl PortalAccount::signInPage()
{
    // The login link has to bring this state back: a link that some web page
    // or local process opens without it cannot sign the program into an
    // account of its choosing. Each sign-in page gets a new one.
    quint32 words[4];
    // Four 32-bit words are 16 random bytes, which become 32 hex digits. The system generator is
    // used because the state must not be predictable.
    QRandomGenerator::system()->fillRange(words);
    // Overwrites the state of an earlier page, whose login link is refused from here on. Hex
    // digits need no escaping in the query below.
    mSignInState =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
    QUrl url(PortalEndpoints::webBase(PortalRequests::kProduction) +
                 QStringLiteral("/tamselo-connect-login"),
             QUrl::TolerantMode);
    url.setQuery(QStringLiteral("state=") + mSignInState);
    return url;
}

QUrl PortalAccount::signUpPage()
{
    return QUrl(PortalEndpoints::webBase(PortalRequests::kProduction) +
                    QStringLiteral("/tamselo-connect-register"),
                QUrl::TolerantMode);
}

void PortalAccount::clearJwt()
{
    // Listeners hear of a change only when there was a JWT to drop.
    if (mJwt.isEmpty())
        return;
    mJwt.clear();
    emit jwtChanged();
}

int PortalAccount::userId() const
{
    bool ok = false;
    const int id = mAccount.value(QLatin1String(kAccountUserId)).toInt(&ok);
    return ok ? id : 0;
}

QString PortalAccount::generateTokenName()
{
    // A new name per sign-in keeps the program's tokens apart on the portal.
    return QStringLiteral("TamseloConnect: ") + QUuid::createUuid().toString(QUuid::WithBraces);
}

QByteArray PortalAccount::packAccount(const QMap<QString, QString>& account)
{
    // QMap iterates in the key order the blob is written in.
    QCborMap map;
    for (auto it = account.cbegin(); it != account.cend(); ++it)
        map.insert(it.key(), it.value());
    return QCborValue(map).toCbor();
}

QMap<QString, QString> PortalAccount::unpackAccount(const QByteArray& blob)
{
    QMap<QString, QString> account;
    const QCborValue value = QCborValue::fromCbor(blob);
    // A blob that is not a CBOR map gives an empty account, which onKeyRestored() then treats as
    // signed out.
    if (!value.isMap())
        return account;
    const QCborMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        account.insert(it.key().toString(), it.value().toString());
    return account;
}

void PortalAccount::onKeyRestored(const QString& key, const QByteArray& value)
{
    if (key != QLatin1String(kKeychainAccount))
        return;
    // A sign-in that finished first is newer than what was stored.
    if (mSignedIn)
        return;
    mAccount = unpackAccount(value);
    // The token alone decides: a stored account without one counts as signed out, though its other
    // fields can still be read.
    mSignedIn = !accessToken().isEmpty();
    emit signInSuccess();
    emit signInStatusChanged(mSignedIn);
}

void PortalAccount::createAccessToken(const QString& idUser, const QString& username,
                                      const QString& token, const QString& state)
{
    // The empty check matters: with no sign-in page pending, a link with an empty state would
    // otherwise compare equal and pass.
    if (mSignInState.isEmpty() || state != mSignInState) {
        qCWarning(lcKxGateway).noquote() << PortalRequests::kLogTag << "createQpnAccessToken"
                                         << "Login link refused: not asked for by this program";
        emit signInError(QString(), tr("This sign-in was not started from this program. "
                                       "Please sign in again."));
        return;
    }
    // One-time: a second link with the same state is refused.
    mSignInState.clear();
    mSignInCandidate.clear();
    mSignInCandidate.insert(QLatin1String(kAccountUsername), username);
    bool ok = false;
    const int id = idUser.toInt(&ok);
    // An id that is not a number becomes 0, so the request goes to "/users/0/accesstokens/create".
    createAccessToken(ok ? id : 0, token);
}

void PortalAccount::createAccessToken(int idUser, const QString& token)
{
    emit busyChanged(true);
    const QString path = QStringLiteral("/users/%1/accesstokens/create").arg(idUser);
    // Three years ahead, in whole seconds since the epoch.
    const qint64 expiry = QDateTime::currentDateTimeUtc().addYears(3).toSecsSinceEpoch();
    qCDebug(lcKxGateway).noquote()
        << PortalRequests::kLogTag << "createQpnAccessToken"
        << "Generate access token url:" << mRequests->url(path).toString() << idUser;

    // The account in use stays as it is until the portal has given the new
    // one its token.
    mSignInCandidate.insert(QLatin1String(kAccountUserId), QString::number(idUser));
    // Stored first and read back for the body, so the portal and the saved account carry the same
    // name; a second generateTokenName() call would give another.
    mSignInCandidate.insert(QLatin1String(kAccountTokenName), generateTokenName());
    QJsonObject body;
    body.insert(QStringLiteral("name"), mSignInCandidate.value(QLatin1String(kAccountTokenName)));
    body.insert(QStringLiteral("expiry"), expiry);

    // The login link's token authorises this one request under the "Bearer" scheme. Revocation
    // uses the "Token" scheme with the access token itself.
    QNetworkReply* reply =
        mRequests->network().post(mRequests->request(path, QStringLiteral("Bearer ") + token),
                                  QJsonDocument(body).toJson(QJsonDocument::Indented));
    mRequests->whenFinished(reply, this, &PortalAccount::onCreateAccessTokenFinished);
    emit busyChanged(false);
}

void PortalAccount::onCreateAccessTokenFinished(QNetworkReply* reply)
{
    // Taken out whatever the outcome, so a failed sign-in leaves no candidate for a later reply to
    // pick up. The account in use is not touched on the error paths.
    const QMap<QString, QString> candidate = std::exchange(mSignInCandidate, {});
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcKxGateway).noquote()
            << PortalRequests::kLogTag << "onCreateQpnAccessTokenFinished"
            << "Network error" << PortalRequests::errorName(reply->error()) << reply->errorString();
        emit signInError(PortalRequests::errorCode(reply->error()), reply->errorString());
        mRequests->completed(reply);
        return;
    }
    // The body holds the access token: it is not logged.
    const TokenReply answer = readTokenReply(reply->readAll());
    mRequests->completed(reply);
    const QString& token = answer.token;
    // The candidate is empty when an earlier reply has already taken it; a token without its
    // account is not stored.
    if (token.isEmpty() || candidate.isEmpty()) {
        qCDebug(lcKxGateway).noquote()
            << PortalRequests::kLogTag << "onCreateQpnAccessTokenFinished"
            << "Reply without an access token";
        emit signInError(QString(), tr("The portal did not grant access. Please sign in again."));
        return;
    }
    qCDebug(lcKxGateway).noquote() << PortalRequests::kLogTag << "onCreateQpnAccessTokenFinished"
                                   << "Network request succesful: ";

    // The token this program held before is of no more use to anyone.
    const QMap<QString, QString> previous = mAccount;
    mAccount = candidate;
    mAccount.insert(QLatin1String(kAccountAccessToken), token);
    mAccount.insert(QLatin1String(kAccountTokenId), answer.tokenId);
    // Packed after both inserts above, so that the stored blob holds the new token and its id.
    mKeychain.writeKeyBinary(QLatin1String(kKeychainAccount), packAccount(mAccount));
    // Set before the signal, so that slots see the new state. It also makes onKeyRestored() ignore
    // a keychain read that arrives late.
    mSignedIn = true;
    emit signInStatusChanged(true);

    const QString previousToken = previous.value(QLatin1String(kAccountAccessToken));
    // Should the portal return the same token again, revoking it would end the sign-in just made.
    if (!previousToken.isEmpty() && previousToken != token) {
        bool ok = false;
        const int previousUser = previous.value(QLatin1String(kAccountUserId)).toInt(&ok);
        // The old user, id and token are passed explicitly because mAccount already describes the
        // new account.
        revokeAccessToken(ok ? previousUser : 0, previous.value(QLatin1String(kAccountTokenId)),
                          previousToken, &PortalAccount::onRevokeSupersededFinished);
    }
}

PortalAccount::TokenReply PortalAccount::readTokenReply(const QByteArray& body)
{
    // Text that is not a JSON object gives an empty object and so two empty fields. The access
    // token and the JWT replies are both read here; the JWT handler uses only the token.
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    return {jsonText(object, kKeyToken), jsonText(object, kKeyTokenId)};
}

// The handler decides what the answer means: onSignOutFinished() clears the local account, while
// onRevokeSupersededFinished() only logs an error.
void PortalAccount::revokeAccessToken(int idUser, const QString& tokenId, const QString& token,
                                      void (PortalAccount::*handler)(QNetworkReply*))
{
    const QString path = QStringLiteral("/users/%1/accesstokens/%2")
                             .arg(idUser)
                             .arg(PortalRequests::pathId(tokenId));
    QNetworkReply* reply = mRequests->network().sendCustomRequest(
        mRequests->request(path, QStringLiteral("Token ") + token), "DELETE");
    mRequests->whenFinished(reply, this, handler);
}

void PortalAccount::onRevokeSupersededFinished(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
        qCDebug(lcKxGateway).noquote()
            << PortalRequests::kLogTag << "revoke previous access token"
            << "Network error" << PortalRequests::errorName(reply->error()) << reply->errorString();
    mRequests->completed(reply);
}

void PortalAccount::createJwt()
{
    // Allows one request at a time. The retry timer comes through here too, so retries end by
    // themselves once the account is signed out.
    if (!mSignedIn || mJwtRequested)
        return;
    mJwtRequested = true;
    QNetworkReply* reply = mRequests->get(QStringLiteral("/auth/jwt-from-access-token"));
    mRequests->whenFinished(reply, this, &PortalAccount::onJwtCreated);
}

void PortalAccount::onJwtCreated(QNetworkReply* reply)
{
    // Cleared before the error branch; otherwise the retry would stop at the guard in createJwt()
    // each time.
    mJwtRequested = false;
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcKxGateway).noquote()
            << PortalRequests::kLogTag << "onJwtCreated"
            << "Network error" << PortalRequests::errorName(reply->error()) << reply->errorString();
        mRequests->completed(reply);
        // With this object as context, the timer does not fire after its destruction.
        QTimer::singleShot(kJwtRetryMs, Qt::CoarseTimer, this, &PortalAccount::createJwt);
        return;
    }
    // A successful reply without a token leaves the JWT empty. It is still announced and not
    // retried, so listeners must expect an empty jwt().
    mJwt = readTokenReply(reply->readAll()).token;
    mRequests->completed(reply);
    emit jwtChanged();
}

void PortalAccount::signOut()
{
    emit busyChanged(true);
    mSettings.beginGroup(QLatin1String(kSettingsGroup));
    QString token = mSettings.value(QLatin1String(kAccountAccessToken)).toString();
    QString tokenId = mSettings.value(QLatin1String(kAccountTokenId)).toString();
    int idUser = mSettings.value(QLatin1String(kAccountUserId)).toInt();
    mSettings.endGroup();
    // A token in the settings goes first, with the id and user stored beside it. Only without one
    // is the current account revoked, so the three values come from the same source.
    if (token.isEmpty()) {
        token = accessToken();
        tokenId = mAccount.value(QLatin1String(kAccountTokenId));
        idUser = userId();
    }
    qCDebug(lcKxGateway).noquote() << PortalRequests::kLogTag << "qpnSignOut"
                                   << "Sign out...";
    // Sent whatever the state: the local sign-out runs when it is answered.
    revokeAccessToken(idUser, tokenId, token, &PortalAccount::onSignOutFinished);
    emit busyChanged(false);
}

void PortalAccount::onSignOutFinished(QNetworkReply* reply)
{
    // An error is only logged: the local sign-out below goes ahead, so it also works when the
    // portal cannot be reached.
    if (reply->error() != QNetworkReply::NoError)
        qCDebug(lcKxGateway).noquote()
            << PortalRequests::kLogTag << "onQpnSignOutFinished"
            << "Network error" << PortalRequests::errorName(reply->error()) << reply->errorString();
    qCDebug(lcKxGateway).noquote() << PortalRequests::kLogTag << "onQpnSignOutFinished"
                                   << "Clear settings values";
    mSettings.beginGroup(QLatin1String(kSettingsGroup));
    // If this entry stayed, start() would find it at the next launch and sign out again.
    mSettings.remove(QLatin1String(kAccountAccessToken));
    mSettings.remove(QLatin1String(kAccountTokenId));
    mSettings.remove(QLatin1String(kAccountTokenName));
    mSettings.endGroup();
    mKeychain.deleteKey(QLatin1String(kKeychainAccount));
    // Only the token is blanked: username(), tokenName() and userId() keep their last values until
    // another account replaces the map.
    mAccount.insert(QLatin1String(kAccountAccessToken), QString());
    mSignedIn = false;
    emit signOutSuccess();
    emit signInStatusChanged(false);
    emit signedOut();
    mRequests->completed(reply);
}
