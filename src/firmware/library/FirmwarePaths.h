#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <array>

// The firmware library's folders per file kind; an empty text means no
// folder of that kind.
struct FirmwarePaths
{
    QString dupFolder;
    QString xupFolder;
    QString evcsFolder;
    QString bleFolder;
    QString vupFolder;
    QString busFolder;
    QString minFwVersionsFile;
};

Q_DECLARE_METATYPE(FirmwarePaths)

// Names inside the firmware library; every other file names them through
// these.
namespace FirmwareLibrary {

// Kinds in the order the built-in firmware is scanned and cleaned.
enum Kind { KxDirect, Xup, Evcs, Ble, KxBus, Vup, KindCount };

inline constexpr std::array<const char*, KindCount> kKindFolders = {
    "kxdirect-firmware", "xup-firmware",   "other-firmware/evcs",
    "ble-firmware",      "kxbus-firmware", "vup-firmware"};

// Below the program's local data folder.
inline constexpr char kLibraryFolder[] = "localFirmware";
inline constexpr char kDownloadFolder[] = "firmwareDownload";
inline constexpr char kMinFwVersionsFile[] = "minFwVersions.json";
inline constexpr char kDatabaseFile[] = "firmware.db";
inline constexpr char kRemoteListFile[] = "remoteFirmwares.json";
inline constexpr char kReleaseNotesFolder[] = "releaseNotes";

inline QString kindFolder(const QString& base, Kind kind)
{
    return base + QLatin1Char('/') + QLatin1String(kKindFolders[kind]);
}

// The built-in firmware lies under ":" with the same folder names.
inline FirmwarePaths pathsUnder(const QString& base, const QString& minFwVersionsFile)
{
    FirmwarePaths paths;
    paths.dupFolder = kindFolder(base, KxDirect);
    paths.xupFolder = kindFolder(base, Xup);
    paths.evcsFolder = kindFolder(base, Evcs);
    paths.bleFolder = kindFolder(base, Ble);
    paths.busFolder = kindFolder(base, KxBus);
    paths.vupFolder = kindFolder(base, Vup);
    paths.minFwVersionsFile = minFwVersionsFile;
    return paths;
}

} // namespace FirmwareLibrary
