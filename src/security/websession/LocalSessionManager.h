#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkCookie>
#include <QtNetwork/QSslError>

class KeychainHelper;
class QNetworkReply;
class QTimer;

// Logs the program in to a gateway's web server on the local network and
// keeps the session cookie it hands out, one per gateway, so that the
// gateway's websocket MQTT endpoint and web console open with it. Also keeps
// the web ports each gateway announced and builds the host-and-port text of
// every address of a gateway's web server. One instance for the whole run
// (also the QML context property "LocalSessionManager"), on the GUI thread.
//
// A flow: tryAccess() probes the endpoint; a redirect to a log-in page on the
// same host and port asks for the password (requestPassword), postPassword()
// sends it, and an accepted log-in stores the cookie and probes again; a
// probe that passes gives tryWebSocketAccess(cookie). Anything that goes
// wrong ends the flow with accessError(). A new tryAccess() replaces the
// running flow.
//
// Gateways show certificates of their own making: the first one a gateway
// shows is pinned under its identifier, and later connections must show the
// same one. Cookies live in the keychain, bound to the gateway's identifier
// and host.
class LocalSessionManager : public QObject
{
    Q_OBJECT

public:
    struct WebPorts
    {
        quint16 httpPort = 80;
        quint16 httpsPort = 443;
    };

    // Every request, the keychain's answers included, ends within these.
    static constexpr int kRequestTimeoutMs = 15000;
    static constexpr int kKeychainTimeoutMs = 15000;
    // The keychain key of a gateway's cookie: this, then its identifier.
    static constexpr const char* kCookieKeyPrefix = "localSession/";
    // The settings group of the pinned certificates (SHA-256, hexadecimal).
    static constexpr const char* kPinGroup = "gatewayCertificates";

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

    // The key of the port table: an address in its canonical form (an
    // IPv4-mapped IPv6 address as IPv4), a host name unchanged.
    static QString normalisedHost(const QString& host);
    // Usable: named, not a session cookie, not expired.
    static bool isUsable(const QNetworkCookie& cookie);

signals:
    void requestPassword();
    // `cookie`: the full raw form of the gateway's cookie, or empty.
    void tryWebSocketAccess(const QString& cookie);
    void accessError(const QString& error);

private:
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
    // Every flow has its number; answers of an older one are dropped.
    quint64 mFlow = 0;
    QPointer<QNetworkReply> mReply;
};
