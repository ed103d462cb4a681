/*
 * Converts firmware version numbers between texts and integers and does the disk work for the
 * library's folders. The version methods reduce feed texts, JSON values and dotted strings to
 * plain quint32 values, with 0 as the answer for input they cannot read. The file methods report
 * failure by their result or in the log. generateMinimalVersionsJsonCompact joins the library's
 * records with the built-in table and writes the JSON that MinimumFirmwareVersionReader loads, so
 * key names and number formats must stay in step with that reader. No state is kept between calls,
 * so what a method needs arrives as arguments.
 */
#include "firmware/library/FirmwareUtils.h"

#include "firmware/formats/FirmwareLog.h"
#include "platform/wholefile/WholeFile.h"
#include "settings/SettingsFile.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <filesystem>

#include <unistd.h>

namespace {

// fsync flushes the file's cached data whichever handle asks for it, so a read-only open is
// enough. A file that cannot be opened counts as not synced.
bool syncToDisk(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0;
}

// Tells a part that is no number (nullopt) from a part that is really 0, which the plain 0 of
// parseVersionString cannot do.
std::optional<quint32> readVersionPart(QString text, int base)
{
    if (base == 16 &&
        (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"))))
        text.remove(0, 2);
    // Checked after the prefix is gone, so a bare "0x" counts as no number too.
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const quint32 value = text.toUInt(&ok, base);
    return ok ? std::optional<quint32>(value) : std::nullopt;
}

} // namespace

quint32 FirmwareUtils::getThreeBytesFwVersion(quint32 version)
{
    // Moves a two-byte version into the upper two of three bytes and fills the lowest with 0xFF:
    // 0x0123 becomes 0x0123FF. Zero stays zero, and a value above 0xFFFF is taken as three bytes
    // wide already and passes unchanged.
    if (version >= 1 && version <= 0xFFFF)
        return (version << 8) | 0xFF;
    return version;
}

quint32 FirmwareUtils::versionToHexTC(const QString& text)
{
    return quint32(SettingsFile::versionToHexTC(text));
}

// The width is a minimum and cuts nothing: 0x1A with width 4 gives "0x001A", while 0x12345 with
// width 4 gives "0x12345". Only the digits are put in upper case; the prefix stays "0x".
QString FirmwareUtils::numberToHex(quint32 value, int width)
{
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}

quint32 FirmwareUtils::feedNumber(const QJsonValue& value)
{
    if (value.isDouble()) {
        // A number the field cannot hold reads as none, as such a text does;
        // converting it would be undefined.
        const double number = value.toDouble();
        // The bounds are open because the cast drops the fraction: -0.5 becomes 0 and 4294967295.5
        // becomes 4294967295, both of which fit. A NaN fails both comparisons and gives 0.
        return number > -1.0 && number < 4294967296.0 ? quint32(number) : 0;
    }
    // A value that is neither a number nor a string yields an empty text here, and so 0.
    return value.toString().toUInt();
}

// Maps a resource path into the library folder: "qrc:/res/a" or ":/res/a" with the folder "/lib/"
// both give "/lib/res/a". No separator is added when the two are joined, so the slash must come
// from the resource path; the folder's own trailing one is dropped to avoid a double slash.
QString FirmwareUtils::convertResourcePathToLocalPath(const QString& resourcePath,
                                                      const QString& libraryFolder)
{
    QString rest = resourcePath;
    if (rest.startsWith(QLatin1String("qrc:")))
        rest.remove(0, 4);
    if (rest.startsWith(QLatin1Char(':')))
        rest.remove(0, 1);
    QString folder = libraryFolder;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return folder + rest;
}

// Creates the folder when needed but not the file, which is left to the caller. If the folder
// cannot be made, the plain path is still returned, so the caller learns of the failure only when
// it writes there.
QString FirmwareUtils::getUniqueFilePath(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) {
        tcWarning(lcFirmwareUtils) << "Failed to create directory:" << folder;
        return folder + QLatin1Char('/') + fileName;
    }
    QString candidate = dir.filePath(fileName);
    if (!QFileInfo::exists(candidate))
        return candidate;
    // Splitting at the first dot keeps a compound suffix whole: when "a.tar.gz" is taken, the next
    // candidates are "a_1.tar.gz" and "a_2.tar.gz".
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString suffix = dot < 0 ? QString() : fileName.mid(dot + 1);
    for (int n = 1;; ++n) {
        candidate = dir.filePath(QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(suffix));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// Turns a version text into a number whose layout depends on the file kind. A result of 0 covers
// an unknown kind, a malformed text and a real version of zero alike, so callers cannot tell these
// apart.
quint32 FirmwareUtils::parseVersionString(const QString& text, const QString& extension)
{
    static const QStringList kinds = {QStringLiteral("xup"),    QStringLiteral("bup"),
                                      QStringLiteral("evcsup"), QStringLiteral("dup"),
                                      QStringLiteral("vup"),    QStringLiteral("vff")};
    // The comparison is case-sensitive, and an unlisted kind is answered with 0 without a log
    // entry.
    if (!kinds.contains(extension))
        return 0;
    if (text.isEmpty()) {
        tcWarning(lcFirmwareUtils) << "FirmwareUtils::parseVersionString: Input string is empty.";
        return 0;
    }
    const bool vff = extension == QLatin1String("vff");
    // Only "vff" has an undotted form, read as one hexadecimal number; the other kinds need X.Y.
    if (!text.contains(QLatin1Char('.')))
        return vff ? readVersionPart(text, 16).value_or(0) : 0;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 2) {
        tcWarning(lcFirmwareUtils)
            << "FirmwareUtils::parseVersionString: Malformed dotted version string (not "
               "X.Y format):"
            << text;
        return 0;
    }
    if (parts[0].isEmpty() || parts[1].isEmpty()) {
        tcWarning(lcFirmwareUtils)
            << "FirmwareUtils::parseVersionString: Empty part(s) in dotted version" << text;
        return 0;
    }
    // Logs and supplies the 0 in one expression, so both number-reading paths below can return it
    // directly.
    const auto nonNumeric = [&text] {
        tcWarning(lcFirmwareUtils)
            << "FirmwareUtils::parseVersionString: Non-numeric part(s) in dotted version" << text;
        return 0u;
    };
    if (vff) {
        // The two parts are joined as digits before they are read, so the dot carries no weight:
        // "1.23" and "12.3" both give 0x123.
        const auto joined = readVersionPart(parts[0] + parts[1], 16);
        return joined ? *joined : nonNumeric();
    }
    // "vup" parts are decimal and the others hexadecimal: "1.10" gives 0x010A for "vup" but 0x0110
    // for "dup".
    const bool decimal = extension == QLatin1String("vup");
    const auto x = readVersionPart(parts[0], decimal ? 10 : 16);
    const auto y = readVersionPart(parts[1], decimal ? 10 : 16);
    if (!x || !y)
        return nonNumeric();
    if (extension == QLatin1String("dup") || decimal)
        return (*x << 8) | *y;
    // The remaining kinds use the three-byte form with 0xFF lowest, as getThreeBytesFwVersion
    // builds it: "1.2" gives 0x0102FF.
    return (*x << 16) | (*y << 8) | 0xFF;
}

// Writes a resource to the matching place below the library folder and returns the path written,
// or nullopt when any step fails. An empty targetName keeps the resource's own name.
std::optional<QString> FirmwareUtils::copyResourceFileToLocal(const QString& resourcePath,
                                                              const QString& libraryFolder,
                                                              const QString& targetName)
{
    const QFileInfo source(resourcePath);
    QString name = targetName.isEmpty() ? source.fileName() : targetName;
    const QString suffix = QLatin1Char('.') + source.suffix();
    // The source's suffix is added only when the name lacks it, compared with case: for a source
    // "a.vup", "fw" becomes "fw.vup" and "fw.vup" stays as it is.
    if (!name.endsWith(suffix))
        name += suffix;
    // Only the resource's folder is converted, since the file name may have been replaced above.
    const QString folder = convertResourcePathToLocalPath(source.path(), libraryFolder);
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        tcWarning(lcFirmwareUtils) << "Failed to create directory:" << folder;
        return std::nullopt;
    }
    QFile in(resourcePath);
    if (!in.open(QIODevice::ReadOnly)) {
        tcCritical(lcFirmwareUtils) << "Failed to open source file:" << resourcePath;
        return std::nullopt;
    }
    const QString target = folder + QLatin1Char('/') + name;
    if (!wholefile::write(target, in.readAll())) {
        tcCritical(lcFirmwareUtils) << "Failed to open target file for writing:" << target;
        return std::nullopt;
    }
    tcDebug(lcFirmwareUtils) << "Successfully copied file."
                             << "From" << resourcePath << "to" << target;
    return target;
}

// Expands each inclusive pair into single versions, in pair order: a pair numbered 0x100 to 0x103
// yields four entries. Overlapping pairs leave duplicates in the list.
QList<quint32> FirmwareUtils::convertUnwantedVersionsToQList(
    const QList<MinimumFirmwareVersionReader::VersionPair>& pairs)
{
    QList<quint32> out;
    for (const auto& pair : pairs) {
        const quint32 first = pair.first.number();
        const quint32 last = pair.second.number();
        if (first == last)
            out.append(first);
        // The test last > first keeps an equal pair from being added a second time and makes a
        // reversed pair yield nothing.
        for (quint32 v = first; last > first && v <= last; ++v)
            out.append(v);
    }
    return out;
}

bool FirmwareUtils::generateMinimalVersionsJsonCompact(const QString& path,
                                                       const MetadataMap& metadata,
                                                       const ActiveFirmwareMap& active)
{
    using Reader = MinimumFirmwareVersionReader;
    const auto hexArray = [](const QList<quint32>& values, int width) {
        QJsonArray array;
        for (const quint32 value : values)
            array.append(numberToHex(value, width));
        return array;
    };
    // Record rows go in before the built-in ones. The reader answers with the first row that holds
    // a product, so this order lets a library record win.
    QJsonArray rows;
    for (const QList<FileMetadata>& records : metadata) {
        for (const FileMetadata& record : records) {
            QJsonObject row;
            row.insert(QLatin1String(Reader::KeyRemark), record.originPath);
            row.insert(QStringLiteral("path"), record.path);
            row.insert(QStringLiteral("firmwareVersion"), numberToHex(record.firmwareVersion, 4));
            row.insert(QLatin1String(Reader::KeyProductId), hexArray(record.productIds, 4));
            row.insert(QLatin1String(Reader::KeyMinVersion), numberToHex(record.minVersion, 3));
            row.insert(QLatin1String(Reader::KeyMinVersionSettings),
                       numberToHex(record.minVersionSettings, 3));
            // Leaving the key out means the same as an empty list, because the reader takes no
            // texts from a missing value.
            if (!record.unwantedVersions.isEmpty())
                row.insert(QLatin1String(Reader::KeyUnwantedVersions),
                           hexArray(record.unwantedVersions, 3));
            rows.append(row);
        }
    }

    Reader builtIn;
    builtIn.init(QString::fromLatin1(Reader::BuiltInPath));
    for (const Reader::MinimalVersion& builtInRow : builtIn.rows()) {
        if (builtInRow.prodIdFrom > builtInRow.prodIdTo)
            continue;
        QList<quint32> uncovered;
        // The counter is wider than the 16-bit range ends, so a range that ends at 0xFFFF still
        // finishes; a quint16 counter would wrap to 0 and loop forever.
        for (quint32 id = builtInRow.prodIdFrom; id <= builtInRow.prodIdTo; ++id)
            if (!active.contains(id))
                uncovered.append(id);
        // Each product of this row is served by an active file, so the row would have nothing to
        // answer for.
        if (uncovered.isEmpty())
            continue;
        QJsonObject row;
        row.insert(QLatin1String(Reader::KeyRemark),
                   QStringLiteral("ProductId not found in firmware files"));
        row.insert(QLatin1String(Reader::KeyMinVersion),
                   numberToHex(builtInRow.minVersion.number(), 3));
        row.insert(QLatin1String(Reader::KeyMinVersionSettings),
                   numberToHex(builtInRow.minVersionSettings.number(), 3));
        if (!builtInRow.unwantedVersions.isEmpty())
            row.insert(QLatin1String(Reader::KeyUnwantedVersions),
                       hexArray(convertUnwantedVersionsToQList(builtInRow.unwantedVersions), 3));
        // Runs of neighbouring ids as "low:high": a wide built-in range that
        // the library serves in part leaves thousands of ids over, and each
        // id listed alone is a row of the reader's table (0.26 MB for one
        // such range).
        QJsonArray runs;
        // The ids are in ascending order, which lets neighbours be found by comparing with the
        // next entry. For 1, 2, 3 and 7 the first run spans indexes 0 to 2 and gives
        // "0x0001:0x0003"; i then jumps to 3, and the lone id gives "0x0007".
        for (qsizetype i = 0; i < uncovered.size();) {
            qsizetype last = i;
            while (last + 1 < uncovered.size() && uncovered.at(last + 1) == uncovered.at(last) + 1)
                ++last;
            const QString low = numberToHex(uncovered.at(i), 4);
            runs.append(last == i ? low
                                  : low + QLatin1Char(':') + numberToHex(uncovered.at(last), 4));
            i = last + 1;
        }
        // A single run is written as one string instead of an array, with both ends even for one
        // id, as in "0x0007:0x0007". The reader accepts a string as well as an array.
        if (runs.size() == 1)
            row.insert(QLatin1String(Reader::KeyProductId), numberToHex(uncovered.first(), 4) +
                                                                QLatin1Char(':') +
                                                                numberToHex(uncovered.last(), 4));
        else
            row.insert(QLatin1String(Reader::KeyProductId), runs);
        rows.append(row);
    }

    QJsonObject document;
    document.insert(QLatin1String(Reader::KeyRows), rows);
    if (!wholefile::write(path, QJsonDocument(document).toJson(QJsonDocument::Indented))) {
        tcCritical(lcFirmwareUtils) << "Failed to open file for writing:" << path;
        return false;
    }
    return true;
}

// Paths are compared relative to libraryFolder, so record.path must be written relative to it. A
// missing folder is logged and ends the call with nothing removed.
void FirmwareUtils::cleanOrphanedFilesFast(const QString& folder, const MetadataMap& metadata,
                                           const QStringList& exceptionNames,
                                           const QString& libraryFolder)
{
    const char* const Where = "cleanOrphanedFilesFast";
    if (!QDir(folder).exists()) {
        tcWarning(lcFirmwareUtils) << Where << "Directory does not exist:" << folder;
        return;
    }
    QMap<QString, QString> byName;
    int scanned = 0;
    // The walk ends before the first removal, so no file is deleted from under the iterator.
    QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString file = walk.next();
        byName.insert(walk.fileName(), file);
        ++scanned;
    }
    // Every record counts: a file that serves products in two folders lies
    // in both, each copy named by its own record.
    QSet<QString> known;
    for (const QList<FileMetadata>& records : metadata)
        for (const FileMetadata& record : records)
            if (!record.path.isEmpty())
                known.insert(record.path);

    const QDir library(libraryFolder);
    int removed = 0;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        if (known.contains(library.relativeFilePath(it.value())))
            continue;
        // Exceptions match on the file name alone, without regard to case, so one entry protects
        // that name in any subfolder.
        if (exceptionNames.contains(it.key(), Qt::CaseInsensitive)) {
            tcWarning(lcFirmwareUtils)
                << Where << "Skipping deletion of file for being an exception."
                << "Filename:" << it.value();
            continue;
        }
        if (QFile::remove(it.value())) {
            tcWarning(lcFirmwareUtils) << Where << "Removed orphaned file:" << it.value();
            ++removed;
        } else {
            tcWarning(lcFirmwareUtils) << Where << "Failed to remove orphaned file:" << it.value();
        }
    }
    tcWarning(lcFirmwareUtils) << Where << "Files scanned:" << scanned << "Files removed"
                               << removed;
}

bool FirmwareUtils::safeCopyFile(const QString& source, const QString& destination)
{
    if (!QFileInfo::exists(source)) {
        tcWarning(lcFirmwareUtils) << "safeCopyFile"
                                   << "Source file does not exist:" << source;
        return false;
    }
    // Taken once, before the attempts, as the measure of a complete copy.
    const qint64 size = QFileInfo(source).size();
    const QString folder = QFileInfo(destination).path();
    if (!QDir().mkpath(folder)) {
        tcWarning(lcFirmwareUtils) << "safeCopyFile"
                                   << "Failed to create destination directory:" << folder;
        return false;
    }
    // The destination is replaced only by the rename of a complete, synced
    // copy, so a failed attempt never loses the file that was there.
    const QString temporary = destination + QStringLiteral(".tmp");
    for (int attempt = 0; attempt < 3; ++attempt) {
        // QFile::copy refuses to overwrite, so a leftover from an earlier run would make each
        // attempt fail.
        QFile::remove(temporary);
        // The order matters: the size check catches a short copy, and the sync puts the data on
        // disk before the rename makes it visible under the final name.
        if (QFile::copy(source, temporary) && QFileInfo(temporary).size() == size &&
            syncToDisk(temporary)) {
            std::error_code error;
            // std::filesystem::rename replaces an existing file, whereas QFile::rename would
            // refuse to.
            std::filesystem::rename(temporary.toStdString(), destination.toStdString(), error);
            if (!error)
                return true;
            tcWarning(lcFirmwareUtils) << "safeCopyFile"
                                       << "Failed to replace destination file:" << destination
                                       << QString::fromStdString(error.message());
        }
        QFile::remove(temporary);
    }
    return false;
}

// Takes either letter case; 31 or 33 digits do not match.
bool FirmwareUtils::isValidMd5(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return pattern.match(text).hasMatch();
}

// Accepts a single path component. "." and ".." are refused only as whole names, since joined to a
// folder they mean that folder or its parent; "a..b" passes. A NUL is refused because C file calls
// would end the name there.
bool FirmwareUtils::isSafeFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

// The extension comes without its dot: "vup" passes, ".vup" and an empty text do not.
bool FirmwareUtils::isValidExtension(const QString& extension)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9]+$"));
    return pattern.match(extension).hasMatch();
}
