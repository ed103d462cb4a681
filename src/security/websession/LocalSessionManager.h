#pragma once

#include "platform/net/TcPorts.h"
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkCookie>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslError>

#include <optional>

class KeychainHelper;
class QNetworkReply;
class QSslSocket;

// Logs the program in to a gateway's web server on the local network and
// keeps the session cookie it hands out, one per gateway, so that the
// gateway's websocket MQTT endpoint and web console open with it. Also keeps
// the web ports each gateway announced and builds the host-and-port text of
// every address of a gateway's web server. One instance for the whole run
// (also the QML context property "LocalSessionManager"), on the GUI thread.
//
// A flow: tryAccess() looks at the gateway's certificate first (below), then
// probes the endpoint; a redirect to a log-in page on the same host and port
// asks for the password (requestPassword), postPassword() sends it, and an
// accepted log-in stores the cookie and probes again; a refused one is asked
// for again (passwordRefused, requestPassword). A probe that passes gives
// tryWebSocketAccess(cookie). Anything that goes wrong, the user's cancel or
// no answer from the user within kUserWaitMs ends the flow with
// accessError(). A new tryAccess() replaces the running flow; when that was
// another gateway's, its flow ends with accessError() first.
//
// Gateways show certificates of their own making. Before anything is sent to
// a gateway, the certificate it shows is compared with the one pinned under
// its identifier; on first contact, or when it changed, the user is asked to
// confirm its fingerprint (confirmCertificate), and only a confirmed one is
// pinned. From then on every request and every MQTT connection to that
// gateway trusts that certificate alone. Cookies live in the keychain, bound
// to the gateway's identifier and host.
class LocalSessionManager : public QObject
{
    Q_OBJECT

public:
    struct WebPorts
    {
        quint16 httpPort = 80;
        quint16 httpsPort = TcPorts::kHttps;
    };

    // Every request, the keychain's answers included, ends within these.
    static constexpr int kRequestTimeoutMs = 15000;
    static constexpr int kKeychainTimeoutMs = 15000;
    // The keychain key of a gateway's cookie: this, then its identifier.
    static constexpr const char* kCookieKeyPrefix = "localSession/";
    // The settings group of the pinned certificates (SHA-256, hexadecimal).
    static constexpr const char* kPinGroup = "gatewayCertificates";
    // The settings group of the pinned certificates themselves (PEM).
    static constexpr const char* kPinPemGroup = "gatewayCertificatePems";
    // How long a log-in waits for the user's password or confirmation.
    static constexpr int kUserWaitMs = 180000;

    static LocalSessionManager* instance();

    explicit LocalSessionManager(QObject* parent = nullptr);
    ~LocalSessionManager() override;

    Q_INVOKABLE void tryAccess(const QString& host, const QString& orlinId);
    Q_INVOKABLE void postPassword(const QString& password);
    Q_INVOKABLE int httpPort(const QString& host) const;
    Q_INVOKABLE int httpsPort(const QString& host) const;
    Q_INVOKABLE QString webHost(const QString& host, bool https) const;
    void setWebPorts(const QString& host, quint16 httpPort, quint16 httpsPort);
    // SHA-256 (hexadecimal) of the certificate pinned for the gateway; empty
    // while none is.
    QString pinnedCertificate(const QString& orlinId) const;
    // The pinned certificate itself (PEM); empty while none is.
    QByteArray pinnedCertificatePem(const QString& orlinId) const;
    // The identifier of the gateway whose log-in runs or ran last; the
    // signals name no gateway, their receivers ask this.
    QString currentGateway() const { return mCurrentOrlinId; }
    // SHA-256 pinned for the gateway whose log-in last succeeded at `host`
    // in this run; empty when none did. A session cookie is bound to the
    // certificate its log-in saw, which callers that know the gateway only
    // by address look up here.
    QString pinnedCertificateOfHost(const QString& host) const;

    // The user's answer to confirmCertificate: pins the certificate shown
    // and goes on with the log-in, or ends it with accessError.
    Q_INVOKABLE void acceptCertificate();
    Q_INVOKABLE void rejectCertificate();
    // The user gave up on the password: the log-in ends with accessError.
    Q_INVOKABLE void cancelPassword();
    void setUserWaitMs(int ms) { mUserWait.setInterval(ms); }

    // SHA-256 of a certificate as pairs of upper-case hexadecimal digits
    // with colons between them, the way it is shown to the user.
    static QString displayFingerprint(const QString& sha256Hex);
    // The key of the port table: an address in its canonical form (an
    // IPv4-mapped IPv6 address as IPv4), a host name unchanged.
    static QString normalisedHost(const QString& host);
    // Usable: named, not a session cookie, not expired.
    static bool isUsable(const QNetworkCookie& cookie);
    // A gateway's cookie as the keychain keeps it: the host it came from, a
    // line break, its raw form. `cookie` is set when it is Usable for `host`.
    enum class StoredCookie { Missing, OtherHost, Unreadable, Unusable, Usable };
    static StoredCookie readStoredCookie(const QByteArray& stored, const QString& host,
                                         QNetworkCookie* cookie);
    // Whether the log-in page a probe of `probed` was sent on to lies on the
    // gateway probed: https, the same host and port.
    static bool onProbedGateway(const QUrl& probed, const QUrl& target);

signals:
    // The gateway `orlinId` at `host` shows a certificate that is not pinned
    // for it; `changed`: another one was pinned before. Nothing has been
    // sent to it; the log-in waits for acceptCertificate or rejectCertificate.
    void confirmCertificate(const QString& orlinId, const QString& host, const QString& fingerprint,
                            bool changed);
    // The gateway refused the password that was posted; requestPassword
    // follows.
    void passwordRefused();
    void requestPassword();
    // `cookie`: the full raw form of the gateway's cookie, or empty.
    void tryWebSocketAccess(const QString& cookie);
    void accessError(const QString& error);

private:
    // A TLS handshake alone, to see the gateway's certificate before any
    // request (and any cookie or password) goes to it.
    void checkCertificate();
    void onCertificateShown(const QSslCertificate& certificate);
    void storePin(const QSslCertificate& certificate);
    void waitForUser();
    void readCookieThenProbe();
    void sendProbe();
    // Watches a request of the running flow; its answer goes to onFinished
    // unless a newer flow began or the certificate was refused.
    void follow(QNetworkReply* reply, void (LocalSessionManager::*onFinished)(QNetworkReply*));
    void onProbeFinished(QNetworkReply* reply);
    void onPostFinished(QNetworkReply* reply);
    QNetworkRequest request(const QUrl& url) const;
    // Pins or checks the gateway's certificate on every encrypted connection.
    void guard(QNetworkReply* reply);
    void fail(const QString& error);
    void saveCookie(const QNetworkCookie& cookie);
    bool isRunning(quint64 flow) const { return flow == mFlow; }

    QNetworkAccessManager mNetworkManager;
    QSettings mSettings;
    QUrl mLoginUrl;
    QString mCurrentHost;
    QString mCurrentOrlinId;
    QNetworkCookie mCookie;
    QHash<QString, WebPorts> mWebPorts;
    // Address (normalised) → gateway identifier of the log-ins that
    // succeeded in this run.
    QHash<QString, QString> mLoggedInGateways;
    // Every flow has its number; answers of an older one are dropped.
    quint64 mFlow = 0;
    QPointer<QNetworkReply> mReply;
    QPointer<QSslSocket> mCertificateCheck;
    // The certificate waiting for the user's confirmation. Empty rather than
    // a null certificate: making even a null one starts the TLS back end,
    // which the program's start does not otherwise need.
    std::optional<QSslCertificate> mOffered;
    // A log-in has begun and not yet ended in either signal.
    bool mRunning = false;
    QTimer mUserWait;
};
