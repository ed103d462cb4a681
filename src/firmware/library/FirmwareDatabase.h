#pragma once

#include "firmware/library/FirmwareUtils.h"

#include <QtCore/QString>
#include <QtSql/QSqlDatabase>

// The firmware library's index on disk: an SQLite file with one row per
// record, one per product of a record, and the two sync markers. Not a Qt
// object and not thread-safe: Qt binds an SQL connection to the thread that
// made it, so the object is made, used and destroyed on the firmware
// thread.
class FirmwareDatabase
{
public:
    static constexpr const char* ConnectionName = "firmwaredb";

    // An empty path selects firmware.db in the local firmware folder.
    explicit FirmwareDatabase(const QString& path = QString());
    ~FirmwareDatabase();
    FirmwareDatabase(const FirmwareDatabase&) = delete;
    FirmwareDatabase& operator=(const FirmwareDatabase&) = delete;

    QString path() const { return mPath; }

    bool ensureDatabaseConnection();
    bool initialize();
    bool createTables();
    bool checkDatabaseIntegrity(QString& reason);
    // True for a file that holds no table yet, as on the first start.
    bool isEmpty();
    bool recoverDatabase();
    bool clearDatabase();

    bool getResourcesFirmwareLastSyncVersion(quint32& version);
    bool setResourcesFirmwareLastSyncVersion(quint32 version);
    bool getRemoteFirmwareLastSyncTimestamp(quint32& timestamp);
    bool setRemotesFirmwareLastSyncTimestamp(quint32 timestamp);

    bool insertMetadataInDatabase(const FileMetadata& metadata);
    bool removeMetadataFromDatabase(const FileMetadata& metadata);
    bool saveMetadataMap(const MetadataMap& map);
    bool loadAllMetadata(MetadataMap& byMd5, ActiveFirmwareMap& byProduct,
                         QMap<quint32, quint32>& releases);

private:
    bool openIfClosed();
    bool setMarker(const char* table, const char* column, quint32 value, const char* checkError,
                   const char* updateError, const char* insertError);

    QString mPath;
    QSqlDatabase mDb;
};
