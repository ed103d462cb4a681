#pragma once

#include "firmware/formats/ProdId.h"
#include "platform/filelimit/FirmwareFileLimit.h"
#include "settings/AppVersion.h"

#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <atomic>
#include <functional>

// What every update finder shares: the decider that says whether a found
// update must be done, and the folder walk that lists candidate files.
class UpdateFinderBase
{
public:
    using Decider = std::function<bool(kx::ProdId, kx::AppVersion)>;

    struct PathInfo
    {
        QString path;
        bool recursive = false;
        bool followSymlinks = false;
    };

    struct DeviceInfo
    {
        kx::ProdId productId;
        kx::AppVersion appVersion;
    };

    Decider mandatoryUpdateDecider;

    // Ends a running re-index early, from any thread; the table it was
    // building is dropped and the previous one stays. For shutdown.
    void cancelIndexing() { mCancelled = true; }
    bool indexingCancelled() const { return mCancelled; }

protected:
    // Builds a new table with findFiles(pathInfo, table) for each folder and
    // swaps it in under `lock`, with the folders it came from; a re-index
    // cancelled meanwhile keeps the previous table.
    template <typename Info, typename FindFiles>
    void reindex(const QList<PathInfo>& newPathInfos, FindFiles&& findFiles, QMutex& lock,
                 QList<PathInfo>& pathInfos, QList<Info>& files) const
    {
        QList<Info> table;
        for (const PathInfo& pathInfo : newPathInfos)
            findFiles(pathInfo, table);
        if (indexingCancelled())
            return;
        QMutexLocker locker(&lock);
        pathInfos = newPathInfos;
        files.swap(table);
    }

    // Readable regular files below `info.path` whose names match one of the
    // patterns, letter case ignored, in the directory iterator's order.
    QStringList scanFolder(const PathInfo& info, const QStringList& patterns) const;
    // The decider's answer, or `fallback` without a decider.
    bool isMandatory(kx::ProdId productId, kx::AppVersion version, bool fallback) const
    {
        return mandatoryUpdateDecider ? mandatoryUpdateDecider(productId, version) : fallback;
    }

private:
    std::atomic<bool> mCancelled{false};
};
