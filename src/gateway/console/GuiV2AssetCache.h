#pragma once

#include "gateway/console/GuiV2AssetStore.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>

class QNetworkReply;
class QNetworkRequest;

// Keeps gateway console builds on disk, one folder per build digest, and
// answers each request with the folder of the wanted build once it is
// complete there: at once from disk, or after downloading it from the
// update server or the gateway. What is on disk is the store's.
class GuiV2AssetCache : public QObject
{
    Q_OBJECT

public:
    // Qt's transfer time-out on every request: a stalled server fails the
    // request instead of holding the console's opening forever.
    static constexpr int kTransferTimeoutMs = 8000;
    static constexpr int kKeepBuilds = 9;
    static constexpr qint64 kFreeSpaceBudget = GuiV2AssetStore::kFreeSpaceBudget;

    explicit GuiV2AssetCache(QObject* parent = nullptr);

    // A build the gateway runs, read from its console address
    // ("https://<host>/gui-v2/"); the module preferably from bundleRoot.
    void fetch(const QUrl& base, const QString& cacheRoot, const QString& bundleRoot,
               bool cachedOnly);
    // A build named by the portal, every file from the update server.
    void fetchCached(const QString& version, const QString& bundleRoot, const QString& cacheRoot);
    // Answers with `finished` when the build is complete on disk. A portal
    // request takes only builds whose every file came from the update server.
    bool serveIfCached(const QString& version, const QString& cacheRoot, bool portal = false);

    QString rememberedHash(const QString& key) const { return mStore.rememberedHash(key); }
    void rememberHash(const QString& key, const QString& hash) { mStore.rememberHash(key, hash); }

    void setCookie(const QByteArray& cookie) { mCookie = cookie; }
    void setFavorite(bool favorite) { mFavorite = favorite; }
    // SHA-256 (hexadecimal) of the certificate the gateway showed when its
    // session was opened; the cookie goes only to a gateway showing it.
    void setPinnedCertificate(const QString& sha256Hex) { mPinnedCertificate = sha256Hex; }
    void setFreeSpaceBudget(qint64 bytes) { mStore.setFreeSpaceBudget(bytes); }
    QString cacheRoot() const { return mStore.root(); }
    void setCacheRoot(const QString& root) { mStore.setRoot(root); }

    QJsonObject loadIndex() const { return mStore.loadIndex(); }
    void saveIndex(const QJsonObject& index) const { mStore.saveIndex(index); }
    void pruneCache(int keep) { mStore.pruneCache(keep); }
    bool makeRoom() { return mStore.makeRoom(); }
    void setMeasuredFreeSpace(qint64 bytes) { mStore.setMeasuredFreeSpace(bytes); }

signals:
    void finished(const QString& assetDir);
    void failed(const QString& error);
    void progress(qint64 received, qint64 total);

private:
    struct WasmSource
    {
        QUrl base;
        QString file;
        bool compressed = false;
        bool withCookie = false;
        bool remote = false;
    };

    QNetworkReply* get(const QUrl& base, const QString& name, bool withCookie, bool viaGateway);
    QNetworkRequest request(const QUrl& url, bool withCookie) const;
    void guard(QNetworkReply* reply, bool viaGateway);
    void onDigest(QNetworkReply* reply, const QString& host, bool cachedOnly, int generation);
    void beginDownload(const QString& version);
    void startBatch();
    void requestAsset(const QString& name, bool critical);
    void onAssetFinished(QNetworkReply* reply);
    void requestWasm();
    void buildWasmSources();
    void tryNextWasmSource();
    void startWasmRequest(const WasmSource& source);
    void onWasmFinished(QNetworkReply* reply, const WasmSource& source);
    void finalize();
    void fail(const QString& error);
    void serveFolder(const QString& version, bool downloaded);
    void abandonReplies();
    bool isCurrent(QNetworkReply* reply) const;

    QNetworkAccessManager mNetwork;
    QUrl mBase;
    bool mGatewayMode = false;
    bool mPortalRequest = false;
    QByteArray mCookie;
    QString mPinnedCertificate;
    GuiV2AssetStore mStore;
    QString mBundleRoot;
    QUrl mRemoteBuild;
    QList<WasmSource> mWasmSources;
    int mNextWasmSource = 0;
    QString mVersion;
    qint64 mExpectedModuleSize = 0;
    QString mDownloadFolder;
    QString mVersionFolder;
    bool mFavorite = false;
    int mPending = 0;
    bool mCriticalFailure = false;
    bool mDone = false;
    int mGeneration = 0;
    QList<QPointer<QNetworkReply>> mReplies;
};
