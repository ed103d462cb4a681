#pragma once

#include <QtCore/QString>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>

#include <functional>

// Writes a gateway log database of `records` records at `path`, the table as
// a gateway makes it; `dataOf` and `timeOf` give each record's data text and
// time (seconds since the epoch) by its id. False when a step failed.
inline bool writeGatewayLog(const QString& path, qint64 records,
                            const std::function<QString(qint64)>& dataOf,
                            const std::function<qint64(qint64)>& timeOf)
{
    const QString connection = QStringLiteral("gateway-log-writer");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            ok = query.exec(QStringLiteral(
                "CREATE TABLE queue (id INTEGER PRIMARY KEY, timestamp INTEGER, data TEXT)"));
            db.transaction();
            query.prepare(QStringLiteral("INSERT INTO queue VALUES (?, ?, ?)"));
            for (qint64 i = 0; ok && i < records; ++i) {
                query.addBindValue(i);
                query.addBindValue(timeOf(i));
                query.addBindValue(dataOf(i));
                ok = query.exec();
            }
            ok = db.commit() && ok;
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}
