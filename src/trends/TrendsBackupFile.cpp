/*
 * Stores one device's trends as compressed JSON and gives them back only when their format is
 * accepted. Saving, loading and removing share one path: they refuse an empty serial, derive the
 * file from folder and serial, and check where links lead before the file is touched. save() wraps
 * the caller's object in an outer object, and readBackup() unwraps the same nesting again.
 * Failures are logged and come back as false or an empty object.
 */
#include "trends/TrendsBackupFile.h"

#include "TcVersion.h"
#include "settings/CompressedFile.h"
#include "trends/TrendsJsonCodec.h"
#include "trends/TrendsLog.h"
#include "trends/TrendsState.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

TrendsBackupFile::TrendsBackupFile(const QString& folder) : mFolder(folder) {}

QString TrendsBackupFile::fileName(const QString& serial)
{
    // The serial comes from the device: only a plain name may become a file
    // name; anything else is named by its hash, so it cannot leave the folder.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // A serial such as "a/b" does not match, so its SHA-256 names the file: 64 hex digits, of
    // which the first 32 are kept. The same serial gives the same name each time, which is how
    // load() and remove() find what save() wrote.
    const QString name = plain.match(serial).hasMatch()
                             ? serial
                             : QString::fromLatin1(QCryptographicHash::hash(
                                                       serial.toUtf8(), QCryptographicHash::Sha256)
                                                       .toHex()
                                                       .left(32));
    return name + QLatin1String(".tct");
}

QString TrendsBackupFile::path(const QString& serial) const
{
    if (serial.isEmpty())
        return {};
    return QFileInfo(QDir::cleanPath(mFolder) + u'/' + fileName(serial)).absoluteFilePath();
}

bool TrendsBackupFile::staysInFolder(const QString& path) const
{
    const QFileInfo file(path);
    // exists() follows links and is false for a link whose target is missing, so isSymLink() is
    // asked as well. Such a link goes on to the check below, where its empty canonical path
    // refuses it. A plain missing file passes, which lets save() create it.
    if (!file.exists() && !file.isSymLink())
        return true;
    const QString canonicalFolder = QFileInfo(mFolder).canonicalFilePath();
    const QString canonical = file.canonicalFilePath();
    // The added slash makes the comparison end at a folder boundary: with the folder /data/trends,
    // a file in /data/trends2 does not match.
    return !canonical.isEmpty() && !canonicalFolder.isEmpty() &&
           canonical.startsWith(canonicalFolder + u'/');
}

bool TrendsBackupFile::hasSerial(const QString& serial, const char* operation)
{
    if (!serial.isEmpty())
        return true;
    tcWarning(lcTrends).noquote() << operation << "No serial number.";
    return false;
}

bool TrendsBackupFile::save(const QString& serial, quint16 productId,
                            const QJsonObject& extendedData) const
{
    if (!hasSerial(serial, "saveBurstDataToFile"))
        return false;
    const QString file = path(serial);
    // The result of mkpath() is not looked at; what save() reports comes from the write itself.
    QDir().mkpath(QDir::cleanPath(mFolder));
    if (!staysInFolder(file)) {
        tcWarning(lcTrends).noquote() << "saveBurstDataToFile"
                                      << "Failed to save trends data in" << file;
        return false;
    }
    // readBackup() depends on the key "extendedData" and on a "trends" object inside it; the other
    // three keys are not read back here.
    const QJsonObject outer{{QLatin1String("appName"), QStringLiteral("TamseloConnect")},
                            {QLatin1String("appversion"), QString::fromLatin1(TcVersion::kText)},
                            {QLatin1String("productid"), int(productId)},
                            {QLatin1String("extendedData"), extendedData}};
    const bool ok = CompressedFile::writeCompressedFile(
        QJsonDocument(outer).toJson(QJsonDocument::Compact), QUrl::fromLocalFile(file));
    if (ok)
        tcDebug(lcTrends).noquote() << "saveBurstDataToFile"
                                    << "Trends data saved in" << file;
    else
        tcWarning(lcTrends).noquote() << "saveBurstDataToFile"
                                      << "Failed to save trends data in" << file;
    return ok;
}

QJsonObject TrendsBackupFile::load(const QString& serial) const
{
    if (!hasSerial(serial, "loadBurstDataFromFile"))
        return {};
    const QString file = path(serial);
    const QFileInfo info(file);
    if (!info.exists()) {
        tcDebug(lcTrends).noquote() << "loadBurstDataFromFile"
                                    << "Trends data file not found. File:" << file;
        return {};
    }
    tcDebug(lcTrends).noquote() << "loadBurstDataFromFile"
                                << "File size:" << info.size() << "bytes. File:" << file;
    // The limit applies to the size on disk, before unpacking, and is tested before anything is
    // read. A file of exactly 64 * 1024 * 1024 = 67108864 bytes is still read.
    if (info.size() > kMaxBackupBytes || !staysInFolder(file)) {
        tcDebug(lcTrends).noquote()
            << "loadBurstDataFromFile"
            << "No valid trends data version 2 found in file. File:" << file;
        return {};
    }
    // The canonical path is opened, so the read goes to the resolved target and not through the
    // link again. The unresolved path is passed on for the log text.
    return readBackup(CompressedFile::readFile(QUrl::fromLocalFile(info.canonicalFilePath())),
                      file);
}

QJsonObject TrendsBackupFile::readBackup(const QByteArray& content, const QString& path)
{
    // Content that does not parse, or a level that is missing or not an object, turns into an
    // empty object at that step and runs through the rest of the chain. No separate error check is
    // needed, as the version test below then rejects it.
    const QJsonObject trends = QJsonDocument::fromJson(content)
                                   .object()
                                   .value(QLatin1String("extendedData"))
                                   .toObject()
                                   .value(QLatin1String("trends"))
                                   .toObject();
    const QJsonValue version = trends.value(QLatin1String("version"));
    // A missing version counts as 1, and one that is not a whole number, such as "2" in quotes,
    // becomes 0. Both are rejected, since only the number 2 goes on to the codec's own check.
    const int number = trends.contains(QLatin1String("version")) ? version.toInt(0) : 1;
    if (number == 2 && trends.value(QLatin1String("data")).isObject() &&
        TrendsJsonCodec::refusal(trends).isEmpty())
        return trends;
    tcDebug(lcTrends).noquote() << "loadBurstDataFromFile"
                                << "No valid trends data version 2 found in file. File:" << path;
    return {};
}

bool TrendsBackupFile::remove(const QString& serial) const
{
    if (!hasSerial(serial, "deleteBurstDataFile"))
        return false;
    const QString file = path(serial);
    if (!QFileInfo::exists(file)) {
        tcDebug(lcTrends).noquote() << "deleteBurstDataFile"
                                    << "Trends data file not found. File:" << file;
        return false;
    }
    // The order matters: a file that fails the folder check is not deleted, and the call ends in
    // the same warning as a failed delete.
    if (staysInFolder(file) && QFile::remove(file)) {
        tcDebug(lcTrends).noquote() << "deleteBurstDataFile"
                                    << "Trends data file deleted:" << file;
        return true;
    }
    tcWarning(lcTrends).noquote() << "deleteBurstDataFile"
                                  << "Failed to delete trends data file:" << file;
    return false;
}
