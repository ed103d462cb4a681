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
    explicit VffUpdateFinder(QObject* parent = nullptr);
    ~VffUpdateFinder() override;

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
    QMutex mCopyLock;
    // Made at the first resource file; its copies go with it.
    std::unique_ptr<QTemporaryDir> mCopies;
};
