#pragma once

#include "firmware/finders/UpdateFinderBase.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QVariantMap>

// Indexes the .evcsup files of EV charging stations by their names alone
// (product id, version and beta number live there) and offers the newest
// file that is newer than a station's firmware.
class EvcsUpdateFinder : public QObject, public UpdateFinderBase
{
    Q_OBJECT
public:
    struct EvcsFileInfo
    {
        QString fileName;
        kx::AppVersion appVersion;
        quint32 productId = 0;
    };

    struct UpdateInfo
    {
        bool updateAvailable = false;
        bool mandatory = false;
        QString fileName;
        kx::AppVersion appVersion;
    };

    // A station's image is a few MiB; the upload holds the whole file, so a
    // larger one is refused before it is read.
    static constexpr qint64 MaxFileBytes = firmwarefile::MaxBytes;

    explicit EvcsUpdateFinder(QObject* parent = nullptr);

    void setPathInfos(const QList<PathInfo>& pathInfos);
    bool findUpdate(const DeviceInfo& device, UpdateInfo& result) const;
    QByteArray readFile(QString fileName) const;
    Q_INVOKABLE QVariantMap firmwareInfo(QString fileName);

    // The comparable number of a station's version: a two-byte release
    // gains the release build byte 0xFF.
    static quint32 deviceNumber(kx::AppVersion version);

private:
    void findFiles(const PathInfo& pathInfo, QList<EvcsFileInfo>& table);

    mutable QMutex tableLock;
    QList<PathInfo> pathInfos;
    QList<EvcsFileInfo> files;
};
