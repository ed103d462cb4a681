#include "firmware/library/FirmwareCatalog.h"

#include "firmware/formats/FirmwareLog.h"
#include "firmware/library/FirmwareDatabase.h"

#include <QtCore/QDebug>

namespace {

quint32 widenedVersion(quint32 version)
{
    return version < 0x10000 ? (version << 8) | 0xFF : version;
}

QString catalogHex(quint32 value)
{
    return QString::number(value, 16);
}

} // namespace

bool FirmwareCatalog::addFileMetadata(const FileMetadata& m, bool writeToDatabase)
{
    const bool known = metadata.contains(m.md5);
    if (known) {
        for (const FileMetadata& entry : std::as_const(metadata[m.md5])) {
            if (FileMetadata::haveEqualConfiguration(entry, m)) {
                tcDebug(lcFirmware) << "Identical metadata already exists for MD5:" << m.md5;
                return false;
            }
        }
    }
    QList<FileMetadata> changed;
    const QStringList keys = metadata.keys();
    for (const QString& key : keys)
        changed += handleMetadataSplit(key, m, writeToDatabase);
    metadata[m.md5].append(m);
    tcDebug(lcFirmware) << (known ? "Added existing configuration" : "Added new configuration")
                        << "| MD5:" << m.md5 << "| path:" << m.path
                        << "| productIds:" << m.productIds;
    const bool activeChanged = updateActiveFirmwareMap(m);
    if (writeToDatabase)
        updateDatabaseWithChanges(m, changed, true);
    return activeChanged;
}

QList<FileMetadata> FirmwareCatalog::handleMetadataSplit(const QString& md5, const FileMetadata& m,
                                                         bool writeToDatabase)
{
    QList<FileMetadata> result;
    const auto found = metadata.find(md5);
    if (found == metadata.end())
        return result;
    QList<FileMetadata>& entries = *found;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        FileMetadata& entry = entries[i];
        QList<quint32> common;
        for (const quint32 id : m.productIds)
            if (entry.productIds.contains(id))
                common.append(id);
        if (common.isEmpty() || FileMetadata::haveEqualConfiguration(entry, m))
            continue;
        const FileMetadata before = entry;
        for (const quint32 id : common)
            entry.productIds.removeAll(id);
        if (writeToDatabase) {
            if (mDatabase)
                mDatabase->removeMetadataFromDatabase(before);
            if (!entry.productIds.isEmpty())
                result.append(entry);
        }
        if (entry.productIds.isEmpty())
            entries.removeAt(i);
    }
    return result;
}

bool FirmwareCatalog::updateActiveFirmwareMap(const FileMetadata& m)
{
    bool changed = false;
    for (const quint32 id : m.productIds) {
        const auto current = active.find(id);
        if (current == active.end()) {
            active.insert(id, m);
            tcDebug(lcFirmware) << "ProductId" << catalogHex(id)
                                << "Assigned firmware:" << m.originalName << "| " << m.md5;
        } else if (isNewFirmwareBetter(m, *current)) {
            tcDebug(lcFirmware) << "ProductId" << catalogHex(id) << "updated from v"
                                << catalogHex(current->firmwareVersion) << "to v"
                                << catalogHex(m.firmwareVersion) << "| " << m.md5;
            *current = m;
        } else if (current->releaseId == m.releaseId) {
            continue;
        } else {
            tcDebug(lcFirmware) << "ProductId" << catalogHex(id) << "ReleaseID changed from"
                                << current->releaseId << "to" << m.releaseId << "| " << m.md5;
            *current = m;
        }
        changed = true;
    }
    return changed;
}

void FirmwareCatalog::updateDatabaseWithChanges(const FileMetadata& m,
                                                const QList<FileMetadata>& changedRecords,
                                                bool addNew)
{
    if (!mDatabase)
        return;
    for (const FileMetadata& record : changedRecords) {
        if (mDatabase->insertMetadataInDatabase(record))
            tcDebug(lcFirmware) << "Updated split metadata:" << record.originalName
                                << "productIds:" << record.productIds;
        else
            tcCritical(lcFirmware) << "Failed to update split metadata:" << record.originalName;
    }
    if (!addNew)
        return;
    if (mDatabase->insertMetadataInDatabase(m))
        tcDebug(lcFirmware) << "Added new metadata to database:" << m.originalName;
    else
        tcCritical(lcFirmware) << "Failed to add new metadata to database:" << m.originalName;
}

void FirmwareCatalog::removeFileMetadata(const FileMetadata& m, bool removeFromDatabase)
{
    const auto found = metadata.find(m.md5);
    if (found != metadata.end()) {
        QList<FileMetadata>& entries = *found;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const FileMetadata& entry = entries.at(i);
            if (entry.minVersion == m.minVersion &&
                entry.minVersionSettings == m.minVersionSettings &&
                entry.firmwareVersion == m.firmwareVersion &&
                entry.hasEqualUnwantedVersions(m.unwantedVersions)) {
                entries.removeAt(i);
                tcDebug(lcFirmware) << "Removed specific metadata entry for MD5:" << m.md5;
                break;
            }
        }
        if (removeFromDatabase && mDatabase)
            mDatabase->removeMetadataFromDatabase(m);
        if (entries.isEmpty()) {
            metadata.erase(found);
            tcDebug(lcFirmware) << "Removed MD5 entry as no metadata remains:" << m.md5;
        }
    }
    for (const quint32 id : m.productIds)
        if (active.remove(id) > 0)
            tcDebug(lcFirmware) << "Removed productId mapping:" << id;
}

void FirmwareCatalog::clear()
{
    metadata.clear();
    active.clear();
    releases.clear();
}

QList<FileMetadata> FirmwareCatalog::allRecords() const
{
    QList<FileMetadata> out;
    for (const QList<FileMetadata>& entries : metadata)
        out += entries;
    return out;
}

bool FirmwareCatalog::shouldSkipDownload(const FileMetadata& m) const
{
    return exceptions.matches(m, FirmwareFileExceptions::NoDownloadFile) ||
           exceptions.matches(m, FirmwareFileExceptions::NoDownloadProduct) ||
           exceptions.matches(m, FirmwareFileExceptions::NoDownloadExtension);
}

bool FirmwareCatalog::shouldUpdateFirmware(const FileMetadata& m) const
{
    bool wanted = false;
    for (const quint32 id : m.productIds) {
        const auto current = active.constFind(id);
        if (current == active.cend()) {
            wanted = true;
        } else if (isNewFirmwareBetter(m, *current)) {
            wanted = true;
            const auto pair = [](quint32 from, quint32 to) {
                return FirmwareUtils::numberToHex(from, 6) + QStringLiteral("->") +
                       FirmwareUtils::numberToHex(to, 6);
            };
            tcWarning(lcFirmware).noquote()
                << "Firmware release has changed for productId" << FirmwareUtils::numberToHex(id, 4)
                << "| Fw:" << pair(current->firmwareVersion, m.firmwareVersion)
                << "| minFw:" << pair(current->minVersion, m.minVersion)
                << "| minSettings:" << pair(current->minVersionSettings, m.minVersionSettings);
        }
    }
    return wanted;
}

bool FirmwareCatalog::isNewFirmwareBetter(const FileMetadata& candidate,
                                          const FileMetadata& current)
{
    return candidate.firmwareVersion != current.firmwareVersion || candidate.md5 != current.md5 ||
           widenedVersion(candidate.minVersion) != widenedVersion(current.minVersion) ||
           widenedVersion(candidate.minVersionSettings) !=
               widenedVersion(current.minVersionSettings);
}
