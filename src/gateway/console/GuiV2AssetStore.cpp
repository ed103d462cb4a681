#include "gateway/console/GuiV2AssetStore.h"

#include "gateway/console/ConsoleLog.h"
#include "gateway/console/GuiV2Build.h"
#include "platform/wholefile/WholeFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QStorageInfo>

#include <algorithm>

namespace {

constexpr char kIndexFile[] = "index.json";
constexpr char kHosts[] = "hosts";
constexpr char kLastUsed[] = "lastUsed";
constexpr char kDownloaded[] = "downloaded";
constexpr char kFavorite[] = "favorite";
// Where a build's files came from: only builds fetched whole from the update
// server are shown for portal installations.
constexpr char kSource[] = "source";
constexpr char kSourceUpdateServer[] = "update-server";
constexpr char kSourceGateway[] = "gateway";

struct Entry
{
    QString name;
    qint64 lastUsed = 0;
    bool favorite = false;
    qint64 size = 0;
};

// Folders of builds below the root; download folders are never counted.
QStringList buildFolders(const QString& root)
{
    if (root.isEmpty())
        return {}; // never the working folder
    QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString& n) { return n.endsWith(QLatin1String(".tmp")); }),
                names.end());
    return names;
}

QList<Entry> entries(const QString& root, const QJsonObject& index, bool withSizes)
{
    QList<Entry> list;
    for (const QString& name : buildFolders(root)) {
        const QJsonObject build = index.value(name).toObject();
        Entry e;
        e.name = name;
        e.lastUsed = qint64(build.value(QLatin1String(kLastUsed)).toDouble());
        e.favorite = build.value(QLatin1String(kFavorite)).toBool();
        if (withSizes) {
            QDirIterator it(root + QLatin1Char('/') + name, QDir::Files | QDir::Hidden,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                e.size += it.fileInfo().size();
            }
        }
        list.append(e);
    }
    // Eviction order: ordinary builds before favourites, oldest first.
    std::sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
        if (a.favorite != b.favorite)
            return !a.favorite;
        return a.lastUsed < b.lastUsed;
    });
    return list;
}

bool isFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

} // namespace

QJsonObject GuiV2AssetStore::loadIndex() const
{
    QFile file(mRoot + QLatin1Char('/') + QLatin1String(kIndexFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void GuiV2AssetStore::saveIndex(const QJsonObject& index) const
{
    QDir().mkpath(mRoot);
    QString error;
    if (!wholefile::write(mRoot + QLatin1Char('/') + QLatin1String(kIndexFile),
                          QJsonDocument(index).toJson(QJsonDocument::Compact), &error))
        qCWarning(lcConsoleAssets) << "gui-v2 cache cannot save its index" << error;
}

void GuiV2AssetStore::recordUse(const QString& version, bool downloaded, bool fromGateway,
                                bool favorite)
{
    QJsonObject index = loadIndex();
    QJsonObject entry = index.value(version).toObject();
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    entry.insert(QLatin1String(kLastUsed), now);
    if (downloaded || !entry.contains(QLatin1String(kDownloaded)))
        entry.insert(QLatin1String(kDownloaded), now);
    if (downloaded)
        entry.insert(QLatin1String(kSource),
                     QLatin1String(fromGateway ? kSourceGateway : kSourceUpdateServer));
    entry.insert(QLatin1String(kFavorite), favorite);
    index.insert(version, entry);
    saveIndex(index);
}

bool GuiV2AssetStore::trustedForPortal(const QString& version) const
{
    return loadIndex().value(version).toObject().value(QLatin1String(kSource)).toString() ==
           QLatin1String(kSourceUpdateServer);
}

QString GuiV2AssetStore::rememberedHash(const QString& key) const
{
    if (key.isEmpty())
        return {};
    return loadIndex().value(QLatin1String(kHosts)).toObject().value(key).toString();
}

void GuiV2AssetStore::rememberHash(const QString& key, const QString& hash)
{
    if (key.isEmpty() || hash.isEmpty())
        return;
    QJsonObject index = loadIndex();
    QJsonObject hosts = index.value(QLatin1String(kHosts)).toObject();
    if (hosts.value(key).toString() == hash)
        return;
    hosts.insert(key, hash);
    index.insert(QLatin1String(kHosts), hosts);
    saveIndex(index);
}

bool GuiV2AssetStore::cacheComplete(const QString& folder)
{
    const QString base = folder + QLatin1Char('/');
    return isFile(base + QLatin1String(guiv2::kIndexPage)) &&
           (isFile(base + QLatin1String(guiv2::kCompressedModuleName)) ||
            isFile(base + QLatin1String(guiv2::kModuleName)));
}

bool GuiV2AssetStore::writeFile(const QString& folder, const QString& name, const QByteArray& data)
{
    const QString path = folder + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    if (!wholefile::write(path, data, &error)) {
        qCWarning(lcConsoleAssets) << "gui-v2 cache cannot write" << path << error;
        return false;
    }
    return true;
}

void GuiV2AssetStore::pruneCache(int keep)
{
    const qsizetype count = buildFolders(mRoot).size();
    if (count <= keep)
        return;
    QJsonObject index = loadIndex();
    const QList<Entry> order = entries(mRoot, index, false);
    for (qsizetype i = 0; i < order.size() - keep; ++i) {
        QDir(mRoot + QLatin1Char('/') + order.at(i).name).removeRecursively();
        index.remove(order.at(i).name);
    }
    saveIndex(index);
}

qint64 GuiV2AssetStore::freeSpace() const
{
    if (mFreeSpaceOverride >= 0)
        return mFreeSpaceOverride;
    const QStorageInfo storage(mRoot);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

bool GuiV2AssetStore::makeRoom()
{
    QDir().mkpath(mRoot);
    qint64 free = freeSpace();
    if (free < 0 || free >= mFreeSpaceBudget)
        return true;
    QJsonObject index = loadIndex();
    const QList<Entry> order = entries(mRoot, index, true);
    qint64 total = 0;
    for (const Entry& e : order)
        total += e.size;
    if (free + total < mFreeSpaceBudget) {
        qCWarning(lcConsoleAssets)
            << "gui-v2 cache: not enough free space," << free << "bytes free";
        return false;
    }
    for (const Entry& e : order) {
        if (free >= mFreeSpaceBudget)
            break;
        qCInfo(lcConsoleAssets) << "gui-v2 cache: evicting" << e.name << "to make room";
        QDir(mRoot + QLatin1Char('/') + e.name).removeRecursively();
        index.remove(e.name);
        free += e.size;
    }
    saveIndex(index);
    return true;
}
