#pragma once

#include "kxbusupdater/KxbusUpdaterExport.h"

#include <QtCore/QObject>
#include <QtCore/QVariantMap>

// Describes a .vff file to the pages and the firmware library: its product,
// product name and firmware version, from the parameter line of its first
// code part; and indexes folders of them for hosts that pick an update.
class KXBUSUPDATER_EXPORT VffUpdateFinder : public QObject
{
    Q_OBJECT
public:
    struct PathInfo
    {
        QString path;
        bool recursive = false;
        bool followSymlinks = false;
    };
    struct VffFileInfo
    {
        QString filename;
        qint32 appVersion = 0;
        QString prodIds;
        QString prodStr;
    };
    struct DeviceInfo
    {
        quint32 productId = 0;
        qint32 appVersion = 0;
    };
    struct UpdateInfo
    {
        bool available = false;
        QString filename;
        qint32 appVersion = 0;
    };

    explicit VffUpdateFinder(QObject* parent = nullptr);
    ~VffUpdateFinder() override;

    // An index of the .vff files in folders, for hosts that pick an update
    // for a device; rebuilt only here.
    void setPathInfos(const QList<PathInfo>& infos);
    // Adds the readable files under `info` that describe; keeps the rest.
    void findFiles(const PathInfo& info);
    // Every indexed file newer than the device is taken in turn, so the
    // last of them in index order wins, as hosts of this index expect.
    bool findUpdate(const DeviceInfo& device, UpdateInfo& update) const;
    const QList<VffFileInfo>& fileInfos() const { return mFileInfos; }

    // "filename" (the file read: the given path, or the copy of a resource
    // file), "appVersion", "prodStr" and "prodIds" (decimal text); empty
    // when the file cannot be read or fails a check. Any thread.
    Q_INVOKABLE static QVariantMap firmwareInfo(QString fileName);

    // A path a reader can open: a file of the program's resources is copied
    // once into a temporary folder of this process's own, since a
    // same-named file in the shared temporary folder may be anybody's.
    static QString processFileLocation(QString path);

private:
    QList<PathInfo> mPathInfos;
    QList<VffFileInfo> mFileInfos;
};
