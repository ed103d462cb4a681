#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtSql/QSqlDatabase>

class QSqlQuery;

inline const char* productDbBoolText(bool value)
{
    return value ? "true" : "false";
}

// The store's one SQLite connection: opens the file read-write or
// read-only, reopens it on refresh() and runs the tables' statements. The
// tables share it, so a read after a write sees that write.
class ProductDbConnection
{
public:
    ProductDbConnection(const QString& path, bool readOnly);
    ~ProductDbConnection();
    ProductDbConnection(const ProductDbConnection&) = delete;
    ProductDbConnection& operator=(const ProductDbConnection&) = delete;

    // What SQLite keeps beside a write-ahead-log database: a database moved
    // without them loses data, one that meets a stranger's is corrupted.
    static const QStringList& companionSuffixes();
    // True when the database or one of its companions exists.
    static bool filesExist(const QString& path);

    bool open();
    bool isOpen() const { return mDb.isOpen(); }
    // Read-only: opens the store once it exists; read-write: reopens it, so
    // what another process wrote is read.
    void refresh();
    // Runs a prepared statement; a failed write is logged as a warning so a
    // store that cannot be written never drops data without a trace.
    bool run(QSqlQuery& query, bool isWrite);

    QSqlDatabase& db() { return mDb; }
    bool isReadOnly() const { return mReadOnly; }
    QString path() const { return mPath; }
    QString openError() const { return mOpenError; }

private:
    bool mReadOnly = false;
    QString mPath;
    QString mConnectionName;
    QString mOpenError;
    QSqlDatabase mDb;
};
