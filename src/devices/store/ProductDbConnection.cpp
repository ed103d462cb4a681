#include "devices/store/ProductDbConnection.h"

#include "platform/qslog/QsLog.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <algorithm>

ProductDbConnection::ProductDbConnection(const QString& path, bool readOnly)
    : mReadOnly(readOnly), mPath(path)
{
    // A second instance in one process (a test, or a read-only next to a
    // read-write store) must not take over the first one's connection.
    const QString base =
        QFileInfo(mPath).fileName() + (mReadOnly ? QStringLiteral("-ro") : QString());
    QString name = base;
    for (int i = 2; QSqlDatabase::contains(name); ++i)
        name = base + QLatin1Char('-') + QString::number(i);
    mConnectionName = name;
    mDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mConnectionName);
    mDb.setDatabaseName(QFileInfo(mPath).absoluteFilePath());
    // The option, not a "file:...?mode=ro" URI: a path is then never parsed
    // as a URI, so "#" or "?" in it cannot name another file or mode.
    if (mReadOnly)
        mDb.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
}

ProductDbConnection::~ProductDbConnection()
{
    mDb.close();
    mDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(mConnectionName);
}

const QStringList& ProductDbConnection::companionSuffixes()
{
    static const QStringList suffixes = {QStringLiteral("-wal"), QStringLiteral("-shm")};
    return suffixes;
}

bool ProductDbConnection::filesExist(const QString& path)
{
    if (QFile::exists(path))
        return true;
    const QStringList& suffixes = companionSuffixes();
    return std::any_of(suffixes.cbegin(), suffixes.cend(),
                       [&path](const QString& suffix) { return QFile::exists(path + suffix); });
}

bool ProductDbConnection::open()
{
    if (mDb.open()) {
        mOpenError.clear();
        return true;
    }
    mOpenError = mDb.lastError().text();
    QLOG_WARN() << "[PRODDB]"
                << "Cannot open store" << mPath << (mReadOnly ? "read-only:" : "read-write:")
                << mOpenError;
    return false;
}

void ProductDbConnection::refresh()
{
    if (mReadOnly) {
        if (!mDb.isOpen() && filesExist(mPath))
            open();
        return;
    }
    mDb.close();
    open();
}

bool ProductDbConnection::run(QSqlQuery& query, bool isWrite)
{
    const bool ok = query.exec();
    if (!ok && isWrite) {
        QLOG_WARN() << "[PRODDB]"
                    << "Write failed:" << query.lastQuery() << query.lastError().text();
    }
    return ok;
}
