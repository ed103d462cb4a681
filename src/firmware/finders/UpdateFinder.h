#pragma once

#include "firmware/finders/UpdateFinderBase.h"
#include "firmware/formats/BupFile.h"

#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QVariantMap>

// The update finder of the Bluetooth devices: an index of the .bup files
// and legacy .bin images of its folders, one summary per readable file. The
// devices walk a snapshot of it to pick an automatic update.
class UpdateFinder : public QObject, public UpdateFinderBase
{
    Q_OBJECT
public:
    struct BupFileInfo
    {
        QString fileName;
        BupVersion3 appVersion;
        BupVersion3 minBlVersion, maxBlVersion, minAppVersion, maxAppVersion;
        BupVersion2 minSdVersion, maxSdVersion;
        BupIds prodIds, groupIds;
    };

    explicit UpdateFinder(QObject* parent = nullptr);

    void setPathInfos(const QList<PathInfo>& pathInfos);
    QList<BupFileInfo> fileInfos() const;
    Q_INVOKABLE QVariantMap firmwareInfo(QString fileName);

private:
    void findFiles(const PathInfo& pathInfo, QList<BupFileInfo>& table) const;

    mutable QMutex tableLock;
    QList<PathInfo> pathInfos;
    QList<BupFileInfo> files;
};
