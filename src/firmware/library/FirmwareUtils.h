#pragma once

#include "firmware/library/FileMetadata.h"
#include "firmware/library/MinimumFirmwareVersionReader.h"

#include <QtCore/QHash>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

using MetadataMap = QMap<QString, QList<FileMetadata>>;
using ActiveFirmwareMap = QMap<quint32, FileMetadata>;

// Conversions and file helpers of the firmware library; stateless.
class FirmwareUtils
{
public:
    FirmwareUtils() = delete;

    static quint32 getThreeBytesFwVersion(quint32 version);
    static quint32 versionToHexTC(const QString& text);
    static QString numberToHex(quint32 value, int width);
    // A number of the feed, sent as a JSON number or as decimal text.
    static quint32 feedNumber(const QJsonValue& value);
    static QString convertResourcePathToLocalPath(const QString& resourcePath,
                                                  const QString& libraryFolder);
    static QString getUniqueFilePath(const QString& folder, const QString& fileName);
    static quint32 parseVersionString(const QString& text, const QString& extension);
    static std::optional<QString> copyResourceFileToLocal(const QString& resourcePath,
                                                          const QString& libraryFolder,
                                                          const QString& targetName);
    static QList<quint32>
    convertUnwantedVersionsToQList(const QList<MinimumFirmwareVersionReader::VersionPair>& pairs);

    // Writes the library's minimum-version table: a row per record, then the
    // built-in rows cut to the products no library file serves.
    static bool generateMinimalVersionsJsonCompact(const QString& path, const MetadataMap& metadata,
                                                   const ActiveFirmwareMap& active);
    // Removes the files below `folder` that no record names.
    static void cleanOrphanedFilesFast(const QString& folder, const MetadataMap& metadata,
                                       const QStringList& exceptionNames,
                                       const QString& libraryFolder);

    // Copies `source` over `destination` through a synced temporary copy, with
    // a few attempts; a failure leaves the file that was there.
    static bool safeCopyFile(const QString& source, const QString& destination);

    // Checks on what the feed gives before it names a file or a folder.
    static bool isValidMd5(const QString& text);
    static bool isSafeFileName(const QString& name);
    static bool isValidExtension(const QString& extension);
};
