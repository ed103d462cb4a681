#pragma once

#include "firmware/finders/UpdateFinderBase.h"

#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QVariantMap>

// Indexes the .dup files of serial devices and picks the newest one whose
// product list holds a device's product.
class DupUpdateFinder : public QObject, public UpdateFinderBase
{
    Q_OBJECT
public:
    // Far above any real .dup (a device's image, hex in XML, is well under a
    // MiB): the finder refuses a larger file before it reads it.
    static constexpr qint64 MaxFileBytes = firmwarefile::MaxBytes;

    struct DupFileInfo
    {
        QString fileName;
        kx::AppVersion appVersion;
        QString prodIds;
    };

    struct UpdateInfo
    {
        bool updateAvailable = false;
        bool mandatory = false;
        QString fileName;
        kx::AppVersion appVersion;
    };

    explicit DupUpdateFinder(QObject* parent = nullptr);

    void setPathInfos(const QList<PathInfo>& pathInfos);
    bool findUpdate(const DeviceInfo& device, UpdateInfo& result) const;
    Q_INVOKABLE QVariantMap firmwareInfo(QString fileName);

    // The version number a .dup version id stands for; 0xFFFFFF for id 0.
    static quint32 versionNumber(quint16 versionId);

private:
    void findFiles(const PathInfo& pathInfo, QList<DupFileInfo>& table) const;

    mutable QMutex tableLock;
    QList<PathInfo> pathInfos;
    QList<DupFileInfo> files;
};
