/*
 * Runs the log-in to a gateway as a chain of asynchronous steps: certificate check, cookie from
 * the keychain, probe, and, if the probe is redirected, a password post and a second probe. The
 * steps share the current host, identifier, cookie and log-in address, which tryAccess() resets.
 * Each asynchronous step remembers the value of mFlow it started under and drops its answer when
 * that number has moved on. fail() is the common exit for errors, time-outs and refusals, while
 * onProbeFinished() holds the successful one. Pins are kept in the settings and cookies in the
 * keychain, both by gateway identifier; web ports are kept in memory by normalised host.
 */
#include "security/websession/LocalSessionManager.h"

#include "platform/net/TcPorts.h"
#include "security/KeychainHelper.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QLoggingCategory>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslSocket>

#include <memory>
#include <utility>

Q_LOGGING_CATEGORY(lcLocalSession, "kx.security.localsession")

namespace {

constexpr quint16 kDefaultHttpPort = 80;
constexpr quint16 kDefaultHttpsPort = TcPorts::kHttps;
constexpr char kProbePath[] = "/websocket-mqtt";

// SHA-256 as 64 lower-case hexadecimal digits, the form in which pins are stored and compared. An
// empty string stands for "no certificate", so callers must not take two empty values for a match.
QString fingerprint(const QSslCertificate& certificate)
{
    return certificate.isNull()
               ? QString()
               : QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex());
}

// Identifiers become settings keys; a "/" would make a group of them.
QString pinKey(const QString& orlinId)
{
    // "a/b" becomes "a%2Fb" and so stays a single key inside the pin group.
    return QString::fromLatin1(QUrl::toPercentEncoding(orlinId));
}

bool isRedirect(const QNetworkReply* reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 300 && status < 400;
}

// Failures below the HTTP layer (no connection, TLS, time-out) and of a
// proxy; an HTTP status, whatever it is, is the gateway's answer.
bool isNetworkFailure(const QNetworkReply* reply)
{
    const int error = reply->error();
    // Qt numbers connection and proxy errors below ContentAccessDenied and errors made from HTTP
    // statuses from there on. A 404 or 500 is therefore no network failure, but an aborted or
    // timed-out request is.
    return error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

int portOf(const QUrl& url)
{
    // Filling in the scheme's default makes an address without a port equal to one that spells the
    // default out, which onProbedGateway() relies on.
    return url.port(url.scheme() == QLatin1String("https") ? kDefaultHttpsPort : kDefaultHttpPort);
}

} // namespace

LocalSessionManager* LocalSessionManager::instance()
{
    // Lives until the process ends, like the QML context that shows it.
    static auto* manager = new LocalSessionManager();
    return manager;
}

LocalSessionManager::LocalSessionManager(QObject* parent)
    : QObject(parent), mSettings(QSettings::defaultFormat(), QSettings::UserScope,
                                 QStringLiteral("DuraravErodiz"), QStringLiteral("TamseloConnect"))
{
    // One timer serves both waits for the user, the certificate's and the password's; a flow is
    // never in both at once.
    mUserWait.setSingleShot(true);
    mUserWait.setInterval(kUserWaitMs);
    connect(&mUserWait, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("the log-in was not answered in time")); });
}

LocalSessionManager::~LocalSessionManager() = default;

QString LocalSessionManager::normalisedHost(const QString& host)
{
    QHostAddress address;
    if (!address.setAddress(host))
        return host;
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

int LocalSessionManager::httpPort(const QString& host) const
{
    // An unknown host yields a default WebPorts, so the answer is port 80 without an entry in the
    // table.
    return mWebPorts.value(normalisedHost(host)).httpPort;
}

int LocalSessionManager::httpsPort(const QString& host) const
{
    return mWebPorts.value(normalisedHost(host)).httpsPort;
}

QString LocalSessionManager::webHost(const QString& host, bool https) const
{
    const int port = https ? httpsPort(host) : httpPort(host);
    // A colon in the host means an IPv6 address, which needs brackets before a port can follow:
    // "fe80::1" with HTTP port 8080 gives "[fe80::1]:8080". Only the port lookup uses the
    // normalised host; the text keeps the caller's spelling.
    const QString hostPart =
        host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    if (port == (https ? kDefaultHttpsPort : kDefaultHttpPort))
        return hostPart;
    return hostPart + QLatin1Char(':') + QString::number(port);
}

LocalSessionManager::StoredCookie LocalSessionManager::readStoredCookie(const QByteArray& stored,
                                                                        const QString& host,
                                                                        QNetworkCookie* cookie)
{
    // The host ends at the first line break. Empty input has none and counts as Missing, which is
    // how a keychain error or time-out arrives here. `cookie` is written only for the Usable
    // result.
    const qsizetype newline = stored.indexOf('\n');
    if (newline < 0)
        return StoredCookie::Missing;
    // A cookie goes back only to the host that set it.
    if (QString::fromUtf8(stored.left(newline)) != normalisedHost(host))
        return StoredCookie::OtherHost;
    const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(stored.mid(newline + 1));
    if (cookies.isEmpty())
        return StoredCookie::Unreadable;
    if (!isUsable(cookies.constFirst()))
        return StoredCookie::Unusable;
    *cookie = cookies.constFirst();
    return StoredCookie::Usable;
}

bool LocalSessionManager::onProbedGateway(const QUrl& probed, const QUrl& target)
{
    // A log-in page under plain http, or on another port of the same host, is refused, since the
    // password would be posted there.
    return target.scheme() == QLatin1String("https") && target.host() == probed.host() &&
           portOf(target) == portOf(probed);
}

void LocalSessionManager::setWebPorts(const QString& host, quint16 http, quint16 https)
{
    const QString key = normalisedHost(host);
    // Default ports are stored as no entry at all, because a lookup without one returns the same
    // values. This also clears ports announced earlier.
    if (http == kDefaultHttpPort && https == kDefaultHttpsPort) {
        mWebPorts.remove(key);
        return;
    }
    qCDebug(lcLocalSession) << "LocalSessionManager web ports for" << key << http << https;
    mWebPorts.insert(key, WebPorts{http, https});
}

bool LocalSessionManager::isUsable(const QNetworkCookie& cookie)
{
    // A session cookie has no expiry date, so it is ruled out before the date is compared.
    return !cookie.name().isEmpty() && !cookie.isSessionCookie() &&
           cookie.expirationDate() > QDateTime::currentDateTimeUtc();
}

QString LocalSessionManager::displayFingerprint(const QString& sha256Hex)
{
    QStringList pairs;
    // Two digits make one byte: "a1b2c3" is shown as "A1:B2:C3".
    for (qsizetype i = 0; i < sha256Hex.size(); i += 2)
        pairs.append(sha256Hex.mid(i, 2).toUpper());
    return pairs.join(QLatin1Char(':'));
}

void LocalSessionManager::tryAccess(const QString& host, const QString& orlinId)
{
    // One log-in at a time: the gateway of the one that is cut short hears
    // of it, so that it does not wait for ever.
    if (mRunning && (orlinId != mCurrentOrlinId || host != mCurrentHost))
        fail(QStringLiteral("the log-in gave way to the one of another gateway"));
    // Raised before the abort, because abort() can emit finished() at once; the handler then sees
    // an old number and only disposes of the reply.
    ++mFlow;
    if (mReply)
        mReply->abort();
    if (mCertificateCheck) {
        // Disconnected first, so that aborting the socket cannot report an error into the new
        // flow.
        disconnect(mCertificateCheck, nullptr, this, nullptr);
        mCertificateCheck->abort();
        mCertificateCheck->deleteLater();
    }
    mUserWait.stop();
    mOffered.reset();
    mCurrentHost = host;
    mCurrentOrlinId = orlinId;
    mCookie = QNetworkCookie();
    mLoginUrl.clear();
    mRunning = true;
    qCDebug(lcLocalSession) << "tryAccess host: " << host << " orlinId: " << orlinId;
    // Checked only after the state is set, so that fail() ends this flow and currentGateway()
    // already names the new request.
    if (host.isEmpty() || orlinId.isEmpty()) {
        fail(QStringLiteral("no gateway address or identifier"));
        return;
    }
    checkCertificate();
}

// Three events can end the handshake: encryption, a socket error or the deadline. Each calls
// `end`, which cuts the connection before the flow goes on, so later requests open connections of
// their own.
void LocalSessionManager::checkCertificate()
{
    auto* socket = new QSslSocket(this);
    mCertificateCheck = socket;
    // Only looked at, below: nothing but the handshake goes to the gateway.
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // As a child of the socket, the timer is deleted together with it.
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    const quint64 flow = mFlow;
    auto end = [this, socket, flow](const QSslCertificate& shown, const QString& error) {
        // The signals are cut before abort(), so that closing the socket does not come back here
        // as a second result.
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        socket->deleteLater();
        // Clean-up above runs for a replaced flow too; only the result is dropped.
        if (!isRunning(flow))
            return;
        if (shown.isNull())
            fail(error);
        else
            onCertificateShown(shown);
    };
    connect(socket, &QSslSocket::encrypted, this,
            [socket, end] { end(socket->peerCertificate(), QString()); });
    connect(socket, &QSslSocket::errorOccurred, this,
            [socket, end] { end(QSslCertificate(), socket->errorString()); });
    connect(deadline, &QTimer::timeout, this, [end] {
        end(QSslCertificate(), QStringLiteral("the gateway did not answer in time"));
    });
    deadline->start(kRequestTimeoutMs);
    socket->connectToHostEncrypted(mCurrentHost, quint16(httpsPort(mCurrentHost)));
}

void LocalSessionManager::onCertificateShown(const QSslCertificate& certificate)
{
    const QString pinned = pinnedCertificate(mCurrentOrlinId);
    const QString shown = fingerprint(certificate);
    // `end` passes on no null certificate, so `shown` is not empty and a gateway without a pin
    // cannot match here.
    if (pinned == shown) {
        // Pins of older runs kept the fingerprint alone.
        if (pinnedCertificatePem(mCurrentOrlinId).isEmpty())
            storePin(certificate);
        readCookieThenProbe();
        return;
    }
    qCDebug(lcLocalSession) << "The certificate of" << mCurrentOrlinId
                            << (pinned.isEmpty() ? "is new" : "has changed");
    // The offer and the timer are in place before the signal goes out, so a receiver may answer
    // from within its slot. Were the timer started afterwards, it would keep running past that
    // answer.
    mOffered = certificate;
    mUserWait.start();
    emit confirmCertificate(mCurrentOrlinId, mCurrentHost, displayFingerprint(shown),
                            !pinned.isEmpty());
}

void LocalSessionManager::acceptCertificate()
{
    // An answer counts only while an offer is open; a late or repeated click changes nothing.
    if (!mOffered || mOffered->isNull() || !mRunning)
        return;
    mUserWait.stop();
    // Taking the certificate out closes the offer, so a second call returns above. The pin is
    // stored before the next step because guard() aborts encrypted connections that have no
    // matching pin.
    const QSslCertificate accepted = *std::exchange(mOffered, std::nullopt);
    storePin(accepted);
    readCookieThenProbe();
}

void LocalSessionManager::rejectCertificate()
{
    if (!mOffered || mOffered->isNull() || !mRunning)
        return;
    fail(
        QStringLiteral("the certificate of the gateway %1 was not confirmed").arg(mCurrentOrlinId));
}

void LocalSessionManager::cancelPassword()
{
    // The user timer also runs while a certificate awaits confirmation; the log-in address, set
    // only after a redirected probe, tells the two waits apart.
    if (!mRunning || !mLoginUrl.isValid() || !mUserWait.isActive())
        return;
    fail(QStringLiteral("the log-in to the gateway %1 was cancelled").arg(mCurrentOrlinId));
}

void LocalSessionManager::storePin(const QSslCertificate& certificate)
{
    // Both entries are written under the same key and from the same certificate.
    // pinnedCertificatePem() returns nothing when they disagree, so they must change together.
    const QString key = pinKey(mCurrentOrlinId);
    qCDebug(lcLocalSession) << "Pinned the certificate of" << mCurrentOrlinId;
    mSettings.setValue(QLatin1String(kPinGroup) + QLatin1Char('/') + key, fingerprint(certificate));
    mSettings.setValue(QLatin1String(kPinPemGroup) + QLatin1Char('/') + key, certificate.toPem());
}

void LocalSessionManager::waitForUser()
{
    // Started before the signal, so that a receiver that posts the password straight away stops a
    // timer that is already running.
    mUserWait.start();
    emit requestPassword();
}

// Loads the stored cookie into mCookie and sends the probe whatever the outcome. Without a usable
// cookie the probe simply goes out bare, and the gateway may redirect it to its log-in page. A
// silent or failing keychain therefore delays the log-in but does not end it.
void LocalSessionManager::readCookieThenProbe()
{
    // A job of its own per request: a reused one keeps an earlier error.
    auto* keychain = new KeychainHelper(this);
    auto* deadline = new QTimer(keychain);
    deadline->setSingleShot(true);
    const quint64 flow = mFlow;
    const QString key = QLatin1String(kCookieKeyPrefix) + mCurrentOrlinId;
    // Shared, because each connection below holds its own copy of `done`; a plain captured flag
    // would not be seen by the others. It keeps an answer that follows the time-out from sending a
    // second probe.
    auto answered = std::make_shared<bool>(false);
    auto done = [this, keychain, flow, answered](const QByteArray& stored) {
        if (*answered)
            return;
        *answered = true;
        // Deletes the deadline as well, which is its child.
        keychain->deleteLater();
        if (!isRunning(flow))
            return;
        switch (readStoredCookie(stored, mCurrentHost, &mCookie)) {
        case StoredCookie::Missing:
            qCDebug(lcLocalSession) << "No cookie found for: " << mCurrentOrlinId;
            break;
        case StoredCookie::OtherHost:
            qCDebug(lcLocalSession) << "Cookie of another host for: " << mCurrentOrlinId;
            break;
        case StoredCookie::Unreadable:
            qCDebug(lcLocalSession) << "Failed to parse cookie for: " << mCurrentOrlinId;
            break;
        case StoredCookie::Unusable:
            qCDebug(lcLocalSession)
                << "Cookie is empty, is session cookie, or expired for: " << mCurrentOrlinId;
            break;
        case StoredCookie::Usable:
            break;
        }
        sendProbe();
    };
    connect(keychain, &KeychainHelper::keyRestoredBinary, this,
            [done](const QString&, const QByteArray& value) { done(value); });
    connect(keychain, &KeychainHelper::error, this, [done] { done(QByteArray()); });
    connect(deadline, &QTimer::timeout, this, [done] {
        qCDebug(lcLocalSession) << "The keychain did not answer in time";
        done(QByteArray());
    });
    deadline->start(kKeychainTimeoutMs);
    keychain->readKeyBinary(key);
}

QNetworkRequest LocalSessionManager::request(const QUrl& url) const
{
    // The time-out aborts the transfer, which the finished handlers then treat as a network
    // failure.
    QNetworkRequest request(url);
    request.setTransferTimeout(kRequestTimeoutMs);
    // A redirect names the log-in page; it is looked at, never followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // The one cookie that goes out is the gateway's own, set below.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Tested again at each request, since the cookie may have expired while the user was typing.
    // The empty cookie set by tryAccess() has no name and fails the test too.
    if (isUsable(mCookie)) {
        qCDebug(lcLocalSession) << "Setting cookie in the request header:";
        request.setRawHeader("Cookie", mCookie.toRawForm(QNetworkCookie::Full));
    } else {
        qCDebug(lcLocalSession) << "No cookie to set in the request header";
    }
    return request;
}

QString LocalSessionManager::pinnedCertificate(const QString& orlinId) const
{
    return mSettings.value(QLatin1String(kPinGroup) + QLatin1Char('/') + pinKey(orlinId))
        .toString();
}

QString LocalSessionManager::pinnedCertificateOfHost(const QString& host) const
{
    // The table is filled only by a probe that passed, so a host whose log-in is still running, or
    // has only ever failed, gives an empty string.
    const QString gateway = mLoggedInGateways.value(normalisedHost(host));
    return gateway.isEmpty() ? QString() : pinnedCertificate(gateway);
}

QByteArray LocalSessionManager::pinnedCertificatePem(const QString& orlinId) const
{
    const QByteArray pem =
        mSettings.value(QLatin1String(kPinPemGroup) + QLatin1Char('/') + pinKey(orlinId))
            .toByteArray();
    // Both halves of a pin must agree, else nothing is trusted.
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(pem, QSsl::Pem);
    // Exactly one certificate must be readable, and its fingerprint must equal the stored one. An
    // empty result for a matching fingerprint makes onCertificateShown() write both entries anew.
    if (certificates.size() != 1 || fingerprint(certificates.constFirst()).isEmpty() ||
        fingerprint(certificates.constFirst()) != pinnedCertificate(orlinId))
        return {};
    return pem;
}

void LocalSessionManager::guard(QNetworkReply* reply)
{
    // Copied, because mCurrentOrlinId may name another gateway by the time the reply's signals
    // arrive.
    const QString orlinId = mCurrentOrlinId;
    // Every request follows a confirmed pin: the gateway's own certificate
    // passes, and no other, whoever signed it.
    connect(reply, &QNetworkReply::sslErrors, this,
            [this, reply, orlinId](const QList<QSslError>& errors) {
                const QString pinned = pinnedCertificate(orlinId);
                QSslCertificate shown = reply->sslConfiguration().peerCertificate();
                // The reply may not know the peer's certificate yet at this point; the first error
                // carries one to compare instead.
                if (shown.isNull() && !errors.isEmpty())
                    shown = errors.constFirst().certificate();
                // Unless the errors are ignored here, Qt ends the request by itself, which is what
                // happens to a certificate that is not the pinned one.
                if (!pinned.isEmpty() && pinned == fingerprint(shown))
                    reply->ignoreSslErrors(errors);
            });
    // A certificate that the system's authorities vouch for raises no sslErrors, so this second
    // check is what stops one that differs from the pin.
    connect(reply, &QNetworkReply::encrypted, this, [this, reply, orlinId] {
        const QString shown = fingerprint(reply->sslConfiguration().peerCertificate());
        const QString pinned = pinnedCertificate(orlinId);
        if (pinned.isEmpty() || pinned != shown) {
            // Marked before the abort, since finished() may be emitted inside it. The handler in
            // follow() needs the mark to tell a refused certificate from an ordinary cancelled
            // request.
            reply->setProperty("kxPinRefused", true);
            reply->abort();
        }
    });
}

void LocalSessionManager::sendProbe()
{
    const QUrl url(QStringLiteral("https://") + webHost(mCurrentHost, true) +
                   QLatin1String(kProbePath));
    if (!url.isValid() || url.host().isEmpty()) {
        fail(QStringLiteral("not a gateway address: ") + mCurrentHost);
        return;
    }
    follow(mNetworkManager.get(request(url)), &LocalSessionManager::onProbeFinished);
}

void LocalSessionManager::follow(QNetworkReply* reply,
                                 void (LocalSessionManager::*onFinished)(QNetworkReply*))
{
    // Remembered so that tryAccess() can abort the request; the pointer clears itself once the
    // reply is deleted.
    mReply = reply;
    guard(reply);
    const quint64 flow = mFlow;
    connect(reply, &QNetworkReply::finished, this, [this, reply, flow, onFinished] {
        // Comes before the checks, so that replies of replaced flows are disposed of as well.
        reply->deleteLater();
        if (!isRunning(flow))
            return;
        if (reply->property("kxPinRefused").toBool()) {
            fail(QStringLiteral("the gateway %1 shows another certificate than before")
                     .arg(mCurrentOrlinId));
            return;
        }
        (this->*onFinished)(reply);
    });
}

void LocalSessionManager::onProbeFinished(QNetworkReply* reply)
{
    qCDebug(lcLocalSession) << "isRedirected = " << isRedirect(reply);
    if (isRedirect(reply)) {
        const QUrl target = reply->url().resolved(
            reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        qCDebug(lcLocalSession) << "Redirect detected to: " << target;
        // The password goes to the gateway that was probed, nowhere else.
        if (!onProbedGateway(reply->url(), target)) {
            fail(QStringLiteral("the log-in page is not on the gateway: ") + target.toString());
            return;
        }
        mLoginUrl = target;
        waitForUser();
        return;
    }
    // What is left after this test is an HTTP answer without a redirect. It counts as access
    // granted whatever its status, an error status included.
    if (isNetworkFailure(reply)) {
        fail(reply->errorString());
        return;
    }
    qCDebug(lcLocalSession) << "No redirection, trying WebSocket access con cookie: ";
    // The flow is closed and the gateway entered in the table before the signal, so a receiver can
    // look up pinnedCertificateOfHost() or start another log-in from its slot.
    mRunning = false;
    mLoggedInGateways.insert(normalisedHost(mCurrentHost), mCurrentOrlinId);
    emit tryWebSocketAccess(
        isUsable(mCookie) ? QString::fromUtf8(mCookie.toRawForm(QNetworkCookie::Full)) : QString());
}

void LocalSessionManager::postPassword(const QString& password)
{
    // The user has answered, so the wait must not run out while the request is under way; the
    // transfer has its own time-out.
    mUserWait.stop();
    if (!mLoginUrl.isValid()) {
        fail(QStringLiteral("no log-in page to send the password to"));
        return;
    }
    QNetworkRequest post = request(mLoginUrl);
    post.setHeader(QNetworkRequest::ContentTypeHeader,
                   QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Percent-encoding keeps "&" and "=" in a password from being read as form syntax: "a&b=c" is
    // sent as "password=a%26b%3Dc".
    follow(mNetworkManager.post(post,
                                QByteArrayLiteral("password=") + QUrl::toPercentEncoding(password)),
           &LocalSessionManager::onPostFinished);
}

void LocalSessionManager::onPostFinished(QNetworkReply* reply)
{
    // A redirect is how the gateway accepts a password, but it is not followed. The new cookie is
    // put to the test by probing again, and a probe redirected once more asks for the password
    // again.
    if (isRedirect(reply)) {
        qCDebug(lcLocalSession) << "Redirect detected from login page, try access";
        const auto cookies =
            reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
        for (QNetworkCookie cookie : cookies) {
            qCDebug(lcLocalSession) << "Cookie received:";
            // Fills in the domain and path from the log-in address where the gateway left them
            // out.
            cookie.normalize(mLoginUrl);
            // With several cookies in the answer, the last one is the one that later requests
            // carry.
            mCookie = cookie;
            saveCookie(cookie);
        }
        sendProbe();
        return;
    }
    if (isNetworkFailure(reply)) {
        fail(reply->errorString());
        return;
    }
    qCDebug(lcLocalSession) << "POST reply finished: " << reply->readAll();
    qCDebug(lcLocalSession) << "No redirection, request password again";
    // The log-in address stays set, so the next postPassword() goes to the same page. The order
    // gives receivers the refusal before the new request for a password.
    emit passwordRefused();
    waitForUser();
}

// Runs beside the log-in, which does not wait for it: the probe uses mCookie from memory, and a
// failed write is only logged. The connections hang on the keychain object and not on the flow
// number, so a write that has begun goes on when the flow ends.
void LocalSessionManager::saveCookie(const QNetworkCookie& cookie)
{
    auto* keychain = new KeychainHelper(this);
    auto* deadline = new QTimer(keychain);
    deadline->setSingleShot(true);
    connect(keychain, &KeychainHelper::keyStored, keychain, &QObject::deleteLater);
    connect(keychain, &KeychainHelper::error, keychain, [keychain](const QString& message) {
        qCWarning(lcLocalSession) << "The gateway's cookie is not kept:" << message;
        keychain->deleteLater();
    });
    connect(deadline, &QTimer::timeout, keychain, [keychain] {
        qCWarning(lcLocalSession) << "The gateway's cookie is not kept: no answer in time";
        keychain->deleteLater();
    });
    deadline->start(kKeychainTimeoutMs);
    // Host, line break, raw cookie: readStoredCookie() takes this layout apart again and compares
    // the host in its normalised form.
    keychain->writeKeyBinary(QLatin1String(kCookieKeyPrefix) + mCurrentOrlinId,
                             normalisedHost(mCurrentHost).toUtf8() + '\n' +
                                 cookie.toRawForm(QNetworkCookie::Full));
}

void LocalSessionManager::fail(const QString& error)
{
    qCDebug(lcLocalSession) << "onAccessError" << error;
    // The flow ends here: nothing it asked for may answer any more.
    ++mFlow;
    mLoginUrl.clear();
    mUserWait.stop();
    mOffered.reset();
    mRunning = false;
    // Comes last, so that a receiver may call tryAccess() at once and find no log-in running. The
    // current host and identifier are kept, since the signal does not name the gateway.
    emit accessError(error);
}
