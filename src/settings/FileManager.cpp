/*
 * Sorts a file handed to the program by its suffix, and XML by its element names, copies it into
 * the firmware or settings folder and announces it with incomingURL(). Other methods move, merge
 * and remove files. Moves and copies take their target from getUniqueFilePath() and land beside an
 * existing file, whereas a merge replaces its output. Failures come back as an empty URL, an empty
 * string or false, so callers must test the result.
 */
#include "settings/FileManager.h"

#include "platform/filelimit/FirmwareFileLimit.h"
#include "platform/wholefile/WholeFile.h"
#include "settings/AppFolders.h"
#include "settings/CompressedFile.h"
#include "settings/SettingsLog.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtCore/QXmlStreamReader>

#include <algorithm>

namespace {

constexpr qint64 kMergeChunk = 64 * 1024;
const QStringList kFirmwareSuffixes{
    QStringLiteral("dup"), QStringLiteral("bup"), QStringLiteral("xup"),   QStringLiteral("vff"),
    QStringLiteral("vup"), QStringLiteral("xml"), QStringLiteral("evcsup")};

// A plain path, a local-file URL or a "qrc" URL as a path QFile opens.
QString openablePath(const QString& pathOrUrl)
{
    const QUrl url(pathOrUrl, QUrl::TolerantMode);
    if (url.isLocalFile())
        return url.toLocalFile();
    // "qrc:/a/b" becomes ":/a/b", the form QFile knows for resources.
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    return pathOrUrl;
}

bool appendFile(QFile& in, QIODevice& out)
{
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kMergeChunk);
        // An empty chunk can be the end of the data or a failed read; the error state tells them
        // apart.
        if (chunk.isEmpty()) {
            if (in.error() != QFileDevice::NoError)
                tcDebug(lcFileManager)
                    << "Read error on" << in.fileName() << ":" << in.errorString();
            return in.error() == QFileDevice::NoError;
        }
        if (out.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

// Compares with links and ".." resolved. A missing file has an empty canonical path, and without
// the emptiness test two missing files would count as the same.
bool sameFile(const QString& a, const QString& b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

} // namespace

FileManager::FileManager(QObject* parent) : QObject(parent) {}

QUrl FileManager::getDataLocation()
{
    return QUrl::fromLocalFile(AppFolders::data());
}

QUrl FileManager::getFirmwareLocation() const
{
    // Made on first use: a folder list pointed at a folder that does not
    // exist stays on the process's working folder and lists its files.
    const QString folder = AppFolders::firmware();
    QDir().mkpath(folder);
    return QUrl::fromLocalFile(folder);
}

QUrl FileManager::getSettingsLocation() const
{
    return QUrl::fromLocalFile(AppFolders::settings());
}

QUrl FileManager::getTempLocation() const
{
    return QUrl::fromLocalFile(AppFolders::temp());
}

bool FileManager::removeFile(const QUrl& path)
{
    const QString local = path.toLocalFile();
    const bool removed = !local.isEmpty() && QFile::remove(local);
    if (removed)
        tcDebug(lcFileManager) << local << "removed";
    else
        tcDebug(lcFileManager) << "Failed to remove:" << local;
    return removed;
}

bool FileManager::removeTempFile(const QUrl& path)
{
    const QString local = path.toLocalFile();
    // Both sides are resolved, so a link or ".." leading out of the folder is judged by where it
    // ends. The slash added to the folder matters: with "/tmp/app", the file "/tmp/app2/x" would
    // otherwise match.
    const QString folder = QFileInfo(AppFolders::temp()).canonicalFilePath();
    const QFileInfo info(local);
    const QString real = info.canonicalFilePath();
    // A missing file or folder has no canonical path: nothing to remove.
    if (local.isEmpty() || folder.isEmpty() || real.isEmpty() || !info.isFile() ||
        !real.startsWith(folder + QLatin1Char('/'))) {
        tcWarning(lcFileManager) << "Not removed, outside the temporary folder:" << local;
        return false;
    }
    // The resolved path goes on, so for a link its target is removed and the link stays.
    return removeFile(QUrl::fromLocalFile(real));
}

bool FileManager::writeFile(const QByteArray& data, const QUrl& path)
{
    return CompressedFile::writeFile(data, path);
}

QString FileManager::writeFileFailure(const QByteArray& data, const QUrl& path)
{
    QString error;
    if (CompressedFile::writeFile(data, path, &error))
        return {};
    // Never empty: empty means written.
    return error.isEmpty() ? tr("The file could not be written") : error;
}

bool FileManager::fileExists(const QString& pathOrUrl)
{
    const QFileInfo info(openablePath(pathOrUrl));
    return info.exists() && info.isFile();
}

QVariantMap FileManager::firmwareSizeRefusal(const QString& pathOrUrl)
{
    return firmwarefile::tooLargeInfo(openablePath(pathOrUrl));
}

// Drops whatever is not an ASCII letter: "dup (1)" and "dup2" both become "dup".
QString FileManager::validateSuffix(const QString& suffix)
{
    static const QRegularExpression notLetter(QStringLiteral("[^A-Za-z]"));
    return QString(suffix).remove(notLetter);
}

// Picks a free name but does not reserve it, so it should be used at once. With "fw.1.dup" and
// "fw.1_1.dup" present the answer is "fw.1_2.dup", since the number goes before the last suffix.
QUrl FileManager::getUniqueFilePath(const QUrl& dest)
{
    const QString path = dest.toLocalFile();
    if (!QFileInfo::exists(path))
        return QUrl::fromLocalFile(path);
    const QFileInfo info(path);
    QString candidate;
    for (int n = 1;; ++n) {
        candidate = QStringLiteral("%1/%2_%3.%4")
                        .arg(info.absolutePath(), info.completeBaseName(), QString::number(n),
                             info.suffix());
        if (!QFileInfo::exists(candidate))
            break;
    }
    tcDebug(lcFileManager) << "Destination file:" << path
                           << "already exists. Destination changed to:" << candidate;
    return QUrl::fromLocalFile(candidate);
}

void FileManager::createDestDir(const QFileInfo& info)
{
    const QString folder = info.absolutePath();
    tcDebug(lcFileManager) << "Checking destination folder" << folder;
    if (QDir(folder).exists())
        return;
    // mkdir() makes a single level: with the parent missing too it fails, and the caller learns of
    // it from the rename that follows.
    if (QDir().mkdir(folder))
        tcDebug(lcFileManager) << "Destination folder doesn't exist creating it";
    else
        tcDebug(lcFileManager) << "Destination folder doesn't exist but unable to create it";
}

QUrl FileManager::moveFile(const QUrl& orig, const QUrl& dest)
{
    const QString target = getUniqueFilePath(dest).toLocalFile();
    createDestDir(QFileInfo(dest.toLocalFile()));
    if (!QFile::rename(orig.toLocalFile(), target)) {
        tcDebug(lcFileManager) << "Unable to move file to:" << target;
        return QUrl();
    }
    tcDebug(lcFileManager) << "Received file moved to:" << target;
    return QUrl::fromLocalFile(target);
}

QString FileManager::getFileMd5(const QUrl& url)
{
    // The URL's text is the file name here, so it should be a plain path without a scheme; what
    // cannot be opened yields the hash of no data.
    QFile file(url.toString());
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// Writes A followed by B to `out`, using the text of the URLs as getFileMd5() does. Without a
// rename `out` comes back as given, otherwise a local-file URL.
QUrl FileManager::mergeFiles(const QUrl& a, const QUrl& b, const QUrl& out, bool renameToMd5)
{
    tcDebug(lcFileManager) << "Merging A:" << a << "B:" << b << "Out:" << out;
    const QString pathA = a.toString();
    const QString pathB = b.toString();
    const QString pathOut = out.toString();
    // The same file under two spellings counts as a duplicate too: opening
    // the output would empty an input.
    if (a == b || a == out || b == out || sameFile(pathA, pathOut) || sameFile(pathB, pathOut)) {
        tcDebug(lcFileManager) << "Failed to merge files: duplicated urls A:" << a << "B:" << b
                               << "Out:" << out;
        return QUrl();
    }
    QFile fileA(pathA);
    QFile fileB(pathB);
    const bool openA = fileA.open(QIODevice::ReadOnly);
    if (!openA)
        tcDebug(lcFileManager) << "Cannot open" << a << "for reading:" << fileA.errorString();
    const bool openB = fileB.open(QIODevice::ReadOnly);
    if (!openB)
        tcDebug(lcFileManager) << "Cannot open" << b << "for reading:" << fileB.errorString();
    // Written aside and renamed over an older output only once whole on disk.
    QSaveFile fileOut(pathOut);
    if (!fileOut.open(QIODevice::WriteOnly)) {
        tcDebug(lcFileManager) << "Cannot open" << out << "for writing:" << fileOut.errorString();
        return QUrl();
    }
    // Leaving before the commit discards the temporary file, so an older output keeps its content.
    if (!openA || !openB)
        return QUrl();
    // A short output would pass as a whole configuration file.
    QString error;
    // The short circuit fixes the order: A, then B, then the commit, which is not reached when a
    // copy failed. In that case `error` is still empty.
    if (!appendFile(fileA, fileOut) || !appendFile(fileB, fileOut) ||
        !wholefile::commit(fileOut, &error)) {
        tcWarning(lcFileManager) << "Failed to write merged file" << out << error;
        return QUrl();
    }
    if (!renameToMd5)
        return out;
    // The hash has to wait for the commit, which puts the new content under this name.
    // "/x/cfg.bin" becomes "/x/", 32 hex digits and "cfg.bin", numbered if that is taken. Should
    // the move fail, the merged file stays at `out` although the answer is empty.
    const QFileInfo info(pathOut);
    const QString renamed =
        info.absolutePath() + QLatin1Char('/') + getFileMd5(out) + info.fileName();
    return moveFile(QUrl::fromLocalFile(info.absoluteFilePath()), QUrl::fromLocalFile(renamed));
}

QString FileManager::getFirmwareTypeExtension(const QUrl& url) const
{
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    // The whole document is read before deciding, since the answer depends on which names occur,
    // not on which comes first. Malformed XML therefore gives no type even if a known element was
    // already seen.
    QXmlStreamReader xml(&file);
    QSet<QString> names;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            names.insert(xml.name().toString());
    }
    if (xml.hasError())
        return QString();
    // The order is the precedence: a file with both "bup" and "zcm" elements is "bup". "zcm" alone
    // counts as "dup".
    for (const char* name : {"dup", "bup", "xup", "zcm"}) {
        if (names.contains(QLatin1String(name)))
            return qstrcmp(name, "zcm") == 0 ? QStringLiteral("dup") : QString::fromLatin1(name);
    }
    return QString();
}

QUrl FileManager::copyIn(const QString& source, const QString& folder, const QString& name)
{
    const QString wanted = folder + QLatin1Char('/') + name;
    // Opened from the program's own folder: it is already where it belongs.
    if (sameFile(source, wanted))
        return QUrl::fromLocalFile(wanted);
    // copy() refuses an existing target, hence a free name first; the folder must exist before the
    // copy, and mkpath() makes missing parents too.
    const QString target = getUniqueFilePath(QUrl::fromLocalFile(wanted)).toLocalFile();
    QDir().mkpath(folder);
    if (!QFile::copy(source, target)) {
        tcDebug(lcFileManager) << "Unable to copy file to:" << target;
        return QUrl();
    }
    tcDebug(lcFileManager) << "Received file copied to:" << target;
    return QUrl::fromLocalFile(target);
}

void FileManager::handleURL(const QUrl& url)
{
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();

    // A match anywhere in the suffix is enough, so "unit.dup2" is taken as firmware and stored as
    // "unit.dup".
    const bool firmware = std::any_of(kFirmwareSuffixes.cbegin(), kFirmwareSuffixes.cend(),
                                      [&suffix](const QString& s) { return suffix.contains(s); });
    if (firmware) {
        // For XML the content decides the new suffix: "unit.xml" with a "bup" element is stored as
        // "unit.bup". XML of no known type ends here without a signal.
        const QString kind =
            suffix.contains(QLatin1String("xml")) ? getFirmwareTypeExtension(url) : suffix;
        if (kind.isEmpty())
            return;
        tcDebug(lcFileManager) << "Firmware file received:" << info.absoluteFilePath();
        const QUrl copy = copyIn(path, AppFolders::firmware(),
                                 info.completeBaseName() + QLatin1Char('.') + validateSuffix(kind));
        // A failed copy does not hold back the signal: it then carries the original URL.
        emit incomingURL(copy.isEmpty() ? url.toString() : copy.toString(), FirmwareFile);
        return;
    }
    if (suffix.contains(QLatin1String("vozo"))) {
        tcDebug(lcFileManager) << "Settings file received:" << info.absoluteFilePath();
        const QUrl copy =
            copyIn(path, AppFolders::settings(),
                   info.completeBaseName() + QLatin1Char('.') + validateSuffix(suffix));
        emit incomingURL(copy.isEmpty() ? url.toString() : copy.toString(), SettingsFile);
        return;
    }
    // Not ours to delete: the file belongs to wherever the user keeps it.
    tcDebug(lcFileManager) << "Wrong extension, ignoring:" << info.absoluteFilePath();
}
