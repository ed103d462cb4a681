#pragma once

#include "firmware/library/FileMetadata.h"
#include "firmware/library/MinimumFirmwareVersionReader.h"

#include <QtCore/QString>

#include <optional>

// Turns one firmware file into the firmware library's record of it. It reads
// no format itself: the information reader of the file's kind (the finders'
// firmwareInfo) gives the facts, the minimum-version table the limits.
class FirmwareParser
{
public:
    enum Kind { Dup = 0, Xup = 1, Evcs = 2, Bup = 3, Vff = 4, Vup = 5, Unknown = 6 };

    struct FileInfo
    {
        QString md5Sum;
        QString fileName;
        QString suffix;
        QString absoluteFilePath;
    };

    explicit FirmwareParser(MinimumFirmwareVersionReader& reader);

    static Kind getFileExtensionType(const QString& path);
    static QString calculateMd5Sum(const QString& path);
    static FileInfo getFileInfo(const QString& path);
    // Whether the file is over the bound of every firmware reader: such a
    // file is refused unread, its checksum included, and no finder offers it.
    static bool isTooLarge(const QString& path);
    std::optional<FileMetadata> parseFirmwareFile(const QString& path,
                                                  const QString& infoPath) const;

private:
    MinimumFirmwareVersionReader& mReader;
};
