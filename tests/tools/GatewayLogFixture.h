#pragma once

#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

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

private:
    QTemporaryDir mDir;
};
