#include "gateway/console/GuiV2AssetCache.h"
#include "gateway/console/ConsoleLog.h"
#include "gateway/console/GuiV2Build.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslError>

namespace {

constexpr char kGeneration[] = "tcGeneration";
constexpr char kRel[] = "rel";
constexpr char kCritical[] = "critical";

// Errors that say the host itself is out of reach: its other files are not
// worth asking for.
bool hostUnreachable(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return true;
    default:
        return false;
    }
}

// Only a plain 200 is a file: a redirect (a gateway sends its log-in page
// that way) or any other status must never become part of a build.
QString failure(const QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return reply->errorString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        return QStringLiteral("HTTP status %1").arg(status);
    return {};
}

QString fingerprint(const QSslCertificate& certificate)
{
    return certificate.isNull()
               ? QString()
               : QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex());
}

QUrl folderUrl(QString root, const QString& version)
{
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return QUrl(root).resolved(QUrl(version + QLatin1Char('/')));
}

} // namespace

GuiV2AssetCache::GuiV2AssetCache(QObject* parent) : QObject(parent)
{
    // Cookies are set by hand, for the gateway only.
    mNetwork.setCookieJar(nullptr);
}

QNetworkRequest GuiV2AssetCache::request(const QUrl& url, bool withCookie) const
{
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    req.setTransferTimeout(kTransferTimeoutMs);
    if (withCookie && !mCookie.isEmpty())
        req.setRawHeader("Cookie", mCookie);
    return req;
}

void GuiV2AssetCache::guard(QNetworkReply* reply, bool viaGateway)
{
    reply->setProperty(kGeneration, mGeneration);
    mReplies.append(reply);
    if (!viaGateway)
        return;
    // Gateways sign their own certificates. Without a session the errors are
    // ignored; with one, only the certificate pinned for the session passes,
    // so the cookie never goes to another server.
    connect(reply, &QNetworkReply::sslErrors, this, [this, reply](const QList<QSslError>& errors) {
        QSslCertificate shown = reply->sslConfiguration().peerCertificate();
        if (shown.isNull() && !errors.isEmpty())
            shown = errors.constFirst().certificate();
        const bool pinned =
            !mPinnedCertificate.isEmpty() &&
            fingerprint(shown).compare(mPinnedCertificate, Qt::CaseInsensitive) == 0;
        if (pinned || (mPinnedCertificate.isEmpty() && mCookie.isEmpty()))
            reply->ignoreSslErrors(errors);
    });
    connect(reply, &QNetworkReply::encrypted, this, [this, reply] {
        if (mCookie.isEmpty())
            return;
        const QString shown = fingerprint(reply->sslConfiguration().peerCertificate());
        if (mPinnedCertificate.isEmpty() ||
            shown.compare(mPinnedCertificate, Qt::CaseInsensitive) != 0)
            reply->abort();
    });
}

QNetworkReply* GuiV2AssetCache::get(const QUrl& base, const QString& name, bool withCookie,
                                    bool viaGateway)
{
    QNetworkReply* reply = mNetwork.get(request(base.resolved(QUrl(name)), withCookie));
    guard(reply, viaGateway);
    return reply;
}

bool GuiV2AssetCache::isCurrent(QNetworkReply* reply) const
{
    return reply->property(kGeneration).toInt() == mGeneration;
}

// A new request makes the replies of the last one void; aborting them frees
// the connections, and their answers are dropped by generation.
void GuiV2AssetCache::abandonReplies()
{
    ++mGeneration;
    const QList<QPointer<QNetworkReply>> replies = std::exchange(mReplies, {});
    for (const QPointer<QNetworkReply>& reply : replies)
        if (reply && reply->isRunning())
            reply->abort();
}

void GuiV2AssetCache::fetch(const QUrl& base, const QString& cacheRoot, const QString& bundleRoot,
                            bool cachedOnly)
{
    abandonReplies();
    mBase = base;
    if (!mBase.path().endsWith(QLatin1Char('/')))
        mBase.setPath(mBase.path() + QLatin1Char('/'));
    mGatewayMode = true;
    mPortalRequest = false;
    mStore.setRoot(cacheRoot);
    mBundleRoot = bundleRoot;
    mRemoteBuild.clear();
    mVersion.clear();
    mCriticalFailure = false;
    mDone = false;
    const QString host = mBase.host(QUrl::FullyDecoded);
    const int generation = mGeneration;
    QNetworkReply* reply = get(mBase, QString::fromLatin1(guiv2::kDigestFileName), true, true);
    connect(reply, &QNetworkReply::finished, this, [this, reply, host, cachedOnly, generation] {
        onDigest(reply, host, cachedOnly, generation);
    });
}

void GuiV2AssetCache::onDigest(QNetworkReply* reply, const QString& host, bool cachedOnly,
                               int generation)
{
    reply->deleteLater();
    if (generation != mGeneration)
        return;
    const QString error = failure(reply);
    const QString digest = error.isEmpty() ? guiv2::digestFromBody(reply->readAll()) : QString();
    if (!digest.isEmpty()) {
        if (!guiv2::isUsableVersion(digest)) {
            if (!cachedOnly)
                fail(QStringLiteral("unusable wasm hash"));
            return;
        }
        rememberHash(host, digest);
        if (cachedOnly) {
            serveIfCached(digest, mStore.root());
            return;
        }
        if (!mBundleRoot.isEmpty())
            mRemoteBuild = folderUrl(mBundleRoot, digest);
        beginDownload(digest);
        return;
    }
    const QString text = error.isEmpty() ? QStringLiteral("empty wasm hash")
                                         : QStringLiteral("cannot read wasm hash: ") + error;
    if (!serveIfCached(rememberedHash(host), mStore.root()) && !cachedOnly)
        fail(text);
}

void GuiV2AssetCache::fetchCached(const QString& version, const QString& bundleRoot,
                                  const QString& cacheRoot)
{
    abandonReplies();
    mStore.setRoot(cacheRoot);
    mGatewayMode = false;
    mPortalRequest = true;
    mBundleRoot.clear();
    mRemoteBuild.clear();
    mCriticalFailure = false;
    mDone = false;
    if (!guiv2::isUsableVersion(version)) {
        fail(QStringLiteral("unusable wasm hash"));
        return;
    }
    mBase = folderUrl(bundleRoot, version);
    beginDownload(version);
}

bool GuiV2AssetCache::serveIfCached(const QString& version, const QString& cacheRoot, bool portal)
{
    if (!guiv2::isUsableVersion(version))
        return false;
    mStore.setRoot(cacheRoot);
    const QString folder = cacheRoot + QLatin1Char('/') + version;
    if (!GuiV2AssetStore::cacheComplete(folder) || (portal && !mStore.trustedForPortal(version)))
        return false;
    mVersion = version;
    mVersionFolder = folder;
    mCriticalFailure = false;
    serveFolder(version, false);
    return true;
}

void GuiV2AssetCache::serveFolder(const QString& version, bool downloaded)
{
    mStore.recordUse(version, downloaded, mGatewayMode, mFavorite);
    mDone = true;
    emit finished(mVersionFolder);
}

void GuiV2AssetCache::beginDownload(const QString& version)
{
    // Without a root, folder names would resolve against the working folder.
    if (mStore.root().isEmpty()) {
        fail(QStringLiteral("cannot create cache tmp dir"));
        return;
    }
    mVersion = version;
    mVersionFolder = mStore.root() + QLatin1Char('/') + version;
    // A build that came (partly) from a gateway is not shown for a portal
    // installation: it is fetched again, whole, from the update server.
    if (GuiV2AssetStore::cacheComplete(mVersionFolder) &&
        (!mPortalRequest || mStore.trustedForPortal(version))) {
        serveFolder(version, false);
        return;
    }
    mStore.pruneCache(kKeepBuilds);
    if (!mStore.makeRoom()) {
        fail(QStringLiteral("not enough free space for the gui-v2 cache"));
        return;
    }
    startBatch();
}

void GuiV2AssetCache::startBatch()
{
    mExpectedModuleSize = 0;
    mDownloadFolder = mVersionFolder + QLatin1String(".tmp");
    QDir(mDownloadFolder).removeRecursively();
    if (!QDir().mkpath(mDownloadFolder)) {
        fail(QStringLiteral("cannot create cache tmp dir"));
        return;
    }
    mPending = 0;
    for (const QString& name : guiv2::criticalAssets())
        requestAsset(name, true);
    for (const QString& name : guiv2::optionalAssets())
        requestAsset(name, false);
    requestWasm();
}

void GuiV2AssetCache::requestAsset(const QString& name, bool critical)
{
    ++mPending;
    QNetworkReply* reply = get(mBase, name, true, mGatewayMode);
    reply->setProperty(kRel, name);
    reply->setProperty(kCritical, critical);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onAssetFinished(reply); });
}

void GuiV2AssetCache::onAssetFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (!isCurrent(reply))
        return;
    const QString name = reply->property(kRel).toString();
    const bool critical = reply->property(kCritical).toBool();
    const QString error = failure(reply);
    if (error.isEmpty()) {
        const QByteArray body = reply->readAll();
        if (name == QLatin1String(guiv2::kSizeFileName)) {
            bool ok = false;
            const qint64 size = QString::fromUtf8(body).trimmed().toLongLong(&ok);
            if (ok && size > 0)
                mExpectedModuleSize = size;
        }
        if (!GuiV2AssetStore::writeFile(mDownloadFolder, name, body) && critical)
            mCriticalFailure = true;
    } else if (critical) {
        mCriticalFailure = true;
        qCWarning(lcConsoleAssets) << "gui-v2 required asset failed" << name << error;
    } else {
        qCInfo(lcConsoleAssets) << "gui-v2 optional asset missing" << name;
    }
    if (--mPending == 0)
        finalize();
}

void GuiV2AssetCache::requestWasm()
{
    ++mPending;
    buildWasmSources();
    tryNextWasmSource();
}

void GuiV2AssetCache::buildWasmSources()
{
    mWasmSources.clear();
    mNextWasmSource = 0;
    const QString gz = QString::fromLatin1(guiv2::kCompressedModuleName);
    const QString plain = QString::fromLatin1(guiv2::kModuleName);
    if (!mRemoteBuild.isEmpty()) {
        mWasmSources.append({mRemoteBuild, gz, true, false, true});
        mWasmSources.append({mRemoteBuild, plain, false, false, true});
    }
    mWasmSources.append({mBase, gz, true, true, false});
    mWasmSources.append({mBase, plain, false, true, false});
}

void GuiV2AssetCache::tryNextWasmSource()
{
    if (mNextWasmSource < mWasmSources.size()) {
        startWasmRequest(mWasmSources.at(mNextWasmSource++));
        return;
    }
    mCriticalFailure = true;
    if (--mPending == 0)
        finalize();
}

void GuiV2AssetCache::startWasmRequest(const WasmSource& source)
{
    QNetworkRequest req = request(source.base.resolved(QUrl(source.file)), source.withCookie);
    if (source.compressed)
        req.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply* reply = mNetwork.get(req);
    guard(reply, !source.remote && mGatewayMode);
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply, source](qint64 received, qint64 total) {
                if (!isCurrent(reply))
                    return;
                if (!source.compressed && mExpectedModuleSize > 0)
                    total = mExpectedModuleSize;
                emit progress(received, total);
            });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, source] { onWasmFinished(reply, source); });
}

void GuiV2AssetCache::onWasmFinished(QNetworkReply* reply, const WasmSource& source)
{
    reply->deleteLater();
    if (!isCurrent(reply))
        return;
    const QString error = failure(reply);
    if (!error.isEmpty()) {
        qCInfo(lcConsoleAssets) << "gui-v2 wasm source failed" << reply->url().toString() << error;
        if (hostUnreachable(reply->error()))
            while (mNextWasmSource < mWasmSources.size() &&
                   mWasmSources.at(mNextWasmSource).base == source.base)
                ++mNextWasmSource;
        tryNextWasmSource();
        return;
    }
    const QByteArray body = reply->readAll();
    const QByteArray encoding = reply->rawHeader("Content-Encoding");
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool whole = (!encoding.isEmpty() && encoding != "identity") || !length.isValid() ||
                       length.toLongLong() == body.size();
    if (!whole) {
        qCWarning(lcConsoleAssets)
            << "gui-v2 wasm cut short" << body.size() << "of" << length.toLongLong() << "bytes";
        mCriticalFailure = true;
    } else if (!guiv2::moduleMatches(body, source.compressed, mVersion)) {
        // Nothing that does not hash to the build's name is kept or served.
        qCWarning(lcConsoleAssets)
            << "gui-v2 wasm does not match its digest" << reply->url().toString();
        mCriticalFailure = true;
    } else if (!GuiV2AssetStore::writeFile(mDownloadFolder, source.file, body)) {
        mCriticalFailure = true;
    }
    if (--mPending == 0)
        finalize();
}

void GuiV2AssetCache::finalize()
{
    // Answered meanwhile from disk: the batch's files are not wanted.
    if (mDone) {
        if (!mDownloadFolder.isEmpty())
            QDir(mDownloadFolder).removeRecursively();
        return;
    }
    if (!mCriticalFailure && GuiV2AssetStore::cacheComplete(mDownloadFolder)) {
        QDir(mVersionFolder).removeRecursively();
        if (QDir().rename(mDownloadFolder, mVersionFolder)) {
            serveFolder(mVersion, true);
            return;
        }
        QDir(mDownloadFolder).removeRecursively();
        fail(QStringLiteral("cannot finalize cache dir"));
        return;
    }
    QDir(mDownloadFolder).removeRecursively();
    fail(QStringLiteral("failed to download required gui-v2 assets"));
}

void GuiV2AssetCache::fail(const QString& error)
{
    if (mDone)
        return;
    mDone = true;
    emit failed(error);
}
