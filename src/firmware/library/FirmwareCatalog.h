#pragma once

#include "firmware/library/FirmwareFileExceptions.h"
#include "firmware/library/FirmwareUtils.h"

#include <QtCore/QMap>

class FirmwareDatabase;

// The firmware library in memory: the records of every file by md5, the
// active record per product, the release id per product, and the rules that
// decide what the library takes in. Belongs to the firmware thread; writes
// reach the database when one is given.
class FirmwareCatalog
{
public:
    MetadataMap metadata;
    ActiveFirmwareMap active;
    QMap<quint32, quint32> releases;
    FirmwareFileExceptions exceptions;

    // `database` may be null: then nothing is written.
    void setDatabase(FirmwareDatabase* database) { mDatabase = database; }

    // True when the active record of any product changed.
    bool addFileMetadata(const FileMetadata& metadata, bool writeToDatabase);
    QList<FileMetadata> handleMetadataSplit(const QString& md5, const FileMetadata& metadata,
                                            bool writeToDatabase);
    bool updateActiveFirmwareMap(const FileMetadata& metadata);
    void updateDatabaseWithChanges(const FileMetadata& metadata,
                                   const QList<FileMetadata>& changedRecords, bool addNew);
    void removeFileMetadata(const FileMetadata& metadata, bool removeFromDatabase);
    void clear();

    // Every record, entry after entry, for the firmware list model.
    QList<FileMetadata> allRecords() const;

    bool shouldSkipDownload(const FileMetadata& metadata) const;
    bool shouldUpdateFirmware(const FileMetadata& metadata) const;
    static bool isNewFirmwareBetter(const FileMetadata& candidate, const FileMetadata& current);

private:
    FirmwareDatabase* mDatabase = nullptr;
};
