#include "firmware/finders/UpdateFinder.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QVariantList>

UpdateFinder::UpdateFinder(QObject* parent) : QObject(parent) {}

void UpdateFinder::setPathInfos(const QList<PathInfo>& newPathInfos)
{
    reindex(
        newPathInfos,
        [this](const PathInfo& pathInfo, QList<BupFileInfo>& table) { findFiles(pathInfo, table); },
        tableLock, pathInfos, files);
}

void UpdateFinder::findFiles(const PathInfo& pathInfo, QList<BupFileInfo>& table) const
{
    for (const QString& path :
         scanFolder(pathInfo, {QStringLiteral("*.bup"), QStringLiteral("*.bin")})) {
        if (indexingCancelled())
            return;
        BupFile file;
        file.fromFile(path);
        if (file.error() != BupFile::NoError)
            continue;
        table.append({path, file.appVersion, file.minBlVersion, file.maxBlVersion,
                      file.minAppVersion, file.maxAppVersion, file.minSdVersion, file.maxSdVersion,
                      file.prodIds, file.groupIds});
    }
}

QList<UpdateFinder::BupFileInfo> UpdateFinder::fileInfos() const
{
    QMutexLocker lock(&tableLock);
    return files;
}

QVariantMap UpdateFinder::firmwareInfo(QString fileName)
{
    if (const auto refused = firmwarefile::refusedUnread(fileName, BupFile::MaxFileBytes))
        return *refused;
    BupFile file;
    file.fromFile(fileName);
    const bool loaded = file.error() == BupFile::NoError;
    return {{QStringLiteral("fileName"), fileName},
            {QStringLiteral("appVersion"), uint(loaded ? file.appVersion.value : 0xFFFFFF)},
            {QStringLiteral("prodIds"), loaded ? BupFile::toString(file.prodIds) : QString()},
            {QStringLiteral("instances"), QVariantList()}};
}
