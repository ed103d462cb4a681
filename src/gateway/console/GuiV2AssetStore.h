#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

// The console build cache on disk: one folder per build digest below the
// root, an index file with each build's last use, source and favourite mark
// and the digest each gateway last named, the completeness test, and the
// two clean-up rules (keep the newest builds; keep the volume's free space
// above a budget).
class GuiV2AssetStore
{
public:
    static constexpr qint64 kFreeSpaceBudget = qint64(64) * 1024 * 1024;

    QString root() const { return mRoot; }
    void setRoot(const QString& root) { mRoot = root; }
    void setFreeSpaceBudget(qint64 bytes) { mFreeSpaceBudget = bytes; }
    // Overridable free space of the cache's volume, for the budget's tests;
    // negative means "measure".
    void setMeasuredFreeSpace(qint64 bytes) { mFreeSpaceOverride = bytes; }

    QJsonObject loadIndex() const;
    void saveIndex(const QJsonObject& index) const;
    // The build was served; downloaded says its files were just fetched,
    // fromGateway from where.
    void recordUse(const QString& version, bool downloaded, bool fromGateway, bool favorite);
    // Whether every file of the build came from the update server.
    bool trustedForPortal(const QString& version) const;
    QString rememberedHash(const QString& key) const;
    void rememberHash(const QString& key, const QString& hash);

    static bool cacheComplete(const QString& folder);
    static bool writeFile(const QString& folder, const QString& name, const QByteArray& data);
    // Removes all but the newest `keep` builds, favourites last.
    void pruneCache(int keep);
    // Evicts builds until the free space meets the budget; false when even
    // an empty cache would not.
    bool makeRoom();

private:
    qint64 freeSpace() const;

    QString mRoot;
    qint64 mFreeSpaceBudget = kFreeSpaceBudget;
    qint64 mFreeSpaceOverride = -1;
};
