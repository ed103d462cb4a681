#pragma once

#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantMap>

#include <memory>

// Describes a .vff file to the pages and the firmware library: its product,
// product name and firmware version, from the parameter line of its first
// code part. Keeps no table.
class VffUpdateFinder : public QObject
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

private:
    // A path the reader can open: a resource file is copied into this
    // finder's own folder first. Under mCopyLock.
    QString readablePath(const QString& path);

    QMutex mCopyLock;
    // Made at the first resource file; its copies go with it.
    std::unique_ptr<QTemporaryDir> mCopies;
};
