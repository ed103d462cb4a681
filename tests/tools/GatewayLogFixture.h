#pragma once

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <unistd.h>

// Gateway log databases and output paths in a folder of the run, for the
// converter's tests and the conversion page's test ("TestGatewayLog").
class GatewayLogFixture : public QObject
{
    Q_OBJECT

public:
    // A log of `records` Log Data records at `path`; returns the path, or an
    // empty text when the file could not be made.
    static QString writeLog(const QString& path, int records)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), path);
            db.setDatabaseName(path);
            if (!db.open())
                return QString();
            QSqlQuery query(db);
            query.exec(QStringLiteral("CREATE TABLE queue (id INTEGER PRIMARY KEY, timestamp "
                                      "INTEGER, data TEXT)"));
            db.transaction();
            query.prepare(QStringLiteral("INSERT INTO queue VALUES (?, ?, ?)"));
            for (int i = 0; i < records; ++i) {
                query.addBindValue(i);
                query.addBindValue(1704067200 + i);
                query.addBindValue(QStringLiteral("c=1&V[258]=%1&I[258]=-%1.5&s[258]=%2&OF=text %1")
                                       .arg(i)
                                       .arg(i % 5));
                query.exec();
            }
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(path);
        return path;
    }
    Q_INVOKABLE QString makeLog(const QString& name, int records) const
    {
        return writeLog(path(name), records);
    }
    Q_INVOKABLE QString path(const QString& name) const { return mDir.filePath(name); }
    Q_INVOKABLE bool exists(const QString& path) const { return QFile::exists(path); }
    Q_INVOKABLE bool remove(const QString& path) const { return QFile::remove(path); }
    // A second name for `target`: a symbolic link, or a hard link.
    Q_INVOKABLE bool link(const QString& target, const QString& path, bool hard) const
    {
        const QByteArray from = QFile::encodeName(target);
        const QByteArray to = QFile::encodeName(path);
        return (hard ? ::link(from.constData(), to.constData())
                     : ::symlink(from.constData(), to.constData())) == 0;
    }
    // What the file holds, as a digest to compare; empty when it cannot be read.
    Q_INVOKABLE QString digest(const QString& path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLatin1(
            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }

private:
    QTemporaryDir mDir;
};
