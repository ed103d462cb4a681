#pragma once

#include "kxbusupdater/KxbusUpdaterExport.h"

#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantMap>

#include <memory>

// Describes a .vff file to the pages and the firmware library: its product,
// product name and firmware version, from the parameter line of its first
// code part. Keeps no table.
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

    // "filename" (the file read: the given path, or this finder's copy of a
    // resource file), "appVersion", "prodStr" and "prodIds" (decimal text);
    // empty when the file cannot be read or fails a check. Any thread.
    Q_INVOKABLE QVariantMap firmwareInfo(QString fileName);

    // The parts of a "Version" number: product id digits, then three
    // firmware version digits, both read as hexadecimal.
    static quint32 appVersionOf(int version);
    static quint32 productIdOf(int version);

    // A path a reader can open: a resource file is copied once into
    // `copies` (made when empty), a folder of the caller's own, since a
    // same-named file in the shared temporary folder may be anybody's.
    static QString readablePath(const QString& path, std::unique_ptr<QTemporaryDir>& copies);

private:
    QList<PathInfo> mPathInfos;
    QList<VffFileInfo> mFileInfos;
    QMutex mCopyLock;
    // Made at the first resource file; its copies go with it.
    std::unique_ptr<QTemporaryDir> mCopies;
};
