#pragma once

#include "firmware/library/FileMetadata.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The built-in table of files and products the firmware library treats
// specially: files it only copies from the built-in firmware, and files,
// products and file kinds it never downloads.
class FirmwareFileExceptions
{
public:
    enum Action : quint32 {
        CopyOnly = 0,
        NoDownloadFile = 1,
        NoDownloadProduct = 2,
        NoDownloadExtension = 3
    };

    struct Entry
    {
        QString fileName;
        QString md5;
        quint32 productId = 0;
        QString source;
        Action action = CopyOnly;
    };

    static constexpr const char* BuiltInPath = ":/res/json/firmwareFileExceptions.json";

    // Replaces the entries with the table at `path`; a missing file keeps the
    // entries there were.
    void load(const QString& path = QString::fromLatin1(BuiltInPath));
    bool matches(const FileMetadata& metadata, Action action) const;
    QStringList fileNames(Action action) const;
    const QList<Entry>& entries() const { return mEntries; }

private:
    QList<Entry> mEntries;
};
