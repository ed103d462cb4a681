#pragma once

#include "security/KeychainHelper.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QUrl>

class PortalRequests;
class QNetworkReply;

// The portal account the program is signed into: the sign-in through the
// browser and its login link, the access token kept in the keychain, its
// revocation on sign-out, and the short-lived JWT derived from it. GUI
// thread only.
class PortalAccount : public QObject
{
    Q_OBJECT

public:
    enum class Restore { AtOnce, WhenAsked };

    // `requests` is set before start() and outlives this object.
    explicit PortalAccount(QObject* parent = nullptr);
    void setRequests(PortalRequests* requests) { mRequests = requests; }
    // Revokes a token of the older settings scheme, or reads the stored
    // account when asked to at once.
    void start(Restore restore);
    // Reads the stored account, once; later calls do nothing.
    void restoreAccount();

    bool isSignedIn() const { return mSignedIn; }
    QString username() const { return mAccount.value(QLatin1String(kAccountUsername)); }
    QString accessToken() const { return mAccount.value(QLatin1String(kAccountAccessToken)); }
    QString tokenName() const { return mAccount.value(QLatin1String(kAccountTokenName)); }
    // 0 when missing or not a number.
    int userId() const;
    QString jwt() const { return mJwt; }

    // The sign-in page with a new one-time state, which the login link has to
    // bring back; and the sign-up page.
    QUrl signInPage();
    static QUrl signUpPage();
    void createAccessToken(const QString& idUser, const QString& username, const QString& token,
                           const QString& state);
    void createAccessToken(int idUser, const QString& token);
    static QString generateTokenName();
    static QByteArray packAccount(const QMap<QString, QString>& account);
    static QMap<QString, QString> unpackAccount(const QByteArray& blob);
    // What the portal's answer to a token request carries; an empty text
    // for what it lacks.
    struct TokenReply
    {
        QString token;
        QString tokenId;
    };
    static TokenReply readTokenReply(const QByteArray& body);
    void createJwt();
    // Drops the JWT of the account that was signed in.
    void clearJwt();
    void signOut();

    static constexpr const char* kKeychainAccount = "qpnAccount";
    static constexpr const char* kAccountAccessToken = "accessToken";
    static constexpr const char* kAccountTokenId = "accessTokenId";
    static constexpr const char* kAccountTokenName = "accessTokenName";
    static constexpr const char* kAccountUsername = "username";
    static constexpr const char* kAccountUserId = "idUser";

signals:
    void busyChanged(bool busy);
    void signInSuccess();
    void signInError(const QString& error, const QString& message);
    void signOutSuccess();
    void signInStatusChanged(bool signedIn);
    // After the sign-out's announcements: what belonged to the account goes.
    void signedOut();
    void jwtChanged();

private:
    void onKeyRestored(const QString& key, const QByteArray& value);
    void onCreateAccessTokenFinished(QNetworkReply* reply);
    void revokeAccessToken(int idUser, const QString& tokenId, const QString& token,
                           void (PortalAccount::*handler)(QNetworkReply*));
    void onRevokeSupersededFinished(QNetworkReply* reply);
    void onJwtCreated(QNetworkReply* reply);
    void onSignOutFinished(QNetworkReply* reply);

    PortalRequests* mRequests = nullptr;
    QSettings mSettings;
    KeychainHelper mKeychain;
    bool mRestoreStarted = false;
    bool mSignedIn = false;
    QMap<QString, QString> mAccount;
    // The account of a login link until the portal has given it a token.
    QMap<QString, QString> mSignInCandidate;
    // The one-time state of the sign-in page last opened.
    QString mSignInState;
    QString mJwt;
    bool mJwtRequested = false;
};
