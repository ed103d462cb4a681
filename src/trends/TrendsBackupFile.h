#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

// The backup of one device's stored trends: a compressed file per device
// serial in the trends folder, so that the next fetch asks only for newer
// samples and a device behind a gateway shows what was read before.
class TrendsBackupFile
{
public:
    // Largest backup file read.
    static constexpr qint64 kMaxBackupBytes = 64 * 1024 * 1024;

    explicit TrendsBackupFile(const QString& folder);

    void setFolder(const QString& folder) { mFolder = folder; }
    QString folder() const { return mFolder; }

    // The backup's file name for a device serial: the serial itself when it
    // is a plain name, else a hash of it.
    static QString fileName(const QString& serial);
    // Where the backup of `serial` lives; empty without a serial.
    QString path(const QString& serial) const;

    // Writes the trends object `extendedData` carries, with the program and
    // product that wrote it.
    bool save(const QString& serial, quint16 productId, const QJsonObject& extendedData) const;
    // The acceptable version-2 trends object of the serial's backup, or an
    // empty object.
    QJsonObject load(const QString& serial) const;
    bool remove(const QString& serial) const;
    // The trends object of a backup's unpacked content; empty for anything
    // but acceptable version-2 trends.
    static QJsonObject readBackup(const QByteArray& content, const QString& path = QString());

private:
    // False, with a warning naming the operation, without a serial.
    static bool hasSerial(const QString& serial, const char* operation);
    // A file that is reached through a link out of the folder is not ours
    // to read, replace or delete.
    bool staysInFolder(const QString& path) const;

    QString mFolder;
};
