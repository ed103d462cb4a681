#include "firmware/library/FirmwareListModel.h"

#include <QtCore/QMap>

namespace {

QVariantList numberList(const QList<quint32>& values)
{
    QVariantList out;
    for (const quint32 value : values)
        out.append(value);
    return out;
}

} // namespace

FirmwareListModel::FirmwareListModel(QObject* parent) : QAbstractListModel(parent) {}

int FirmwareListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    int rows = 0;
    for (const GroupedFirmware& group : mGroups)
        rows += 1 + (group.expanded ? int(group.files.size()) : 0);
    return rows;
}

std::pair<int, int> FirmwareListModel::locate(int row) const
{
    int at = 0;
    for (int g = 0; g < mGroups.size(); ++g) {
        if (row == at)
            return {g, -1};
        const int files = mGroups[g].expanded ? int(mGroups[g].files.size()) : 0;
        if (row <= at + files)
            return {g, row - at - 1};
        at += 1 + files;
    }
    return {-1, -1};
}

QVariant FirmwareListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const auto [g, f] = locate(index.row());
    if (g < 0)
        return {};
    const GroupedFirmware& group = mGroups.at(g);
    if (f < 0) {
        switch (role) {
        case ExtensionRole:
            return group.groupName;
        case IsGroupHeaderRole:
            return true;
        case IsExpandedRole:
            return group.expanded;
        case LevelRole:
            return 0;
        default:
            return {};
        }
    }
    const FileMetadata& record = group.files.at(f);
    switch (role) {
    case FileNameRole:
        return record.originalName;
    case PathRole:
    case OriginRole:
        return record.path;
    case OriginPathRole:
        return record.originPath;
    case VersionRole:
        return record.firmwareVersion;
    case ProductIdsRole:
        return numberList(record.productIds);
    case MinVersionRole:
        return record.minVersion;
    case MinVersionSettingsRole:
        return record.minVersionSettings;
    case ExtensionRole:
        return group.groupName;
    case IsGroupHeaderRole:
    case IsExpandedRole:
        return false;
    case LevelRole:
        return 1;
    case UnwantedVersionsRole:
        return numberList(record.unwantedVersions);
    default:
        return {};
    }
}

QHash<int, QByteArray> FirmwareListModel::roleNames() const
{
    return {{FileNameRole, "fileName"},
            {PathRole, "path"},
            {OriginPathRole, "originPath"},
            {VersionRole, "version"},
            {OriginRole, "origin"},
            {ProductIdsRole, "productIds"},
            {MinVersionRole, "minVersion"},
            {MinVersionSettingsRole, "minVersionSettings"},
            {ExtensionRole, "extension"},
            {IsGroupHeaderRole, "isGroupHeader"},
            {IsExpandedRole, "isExpanded"},
            {LevelRole, "level"},
            {UnwantedVersionsRole, "unwantedVersions"}};
}

void FirmwareListModel::toggleGroup(int index)
{
    if (mGroups.isEmpty())
        return;
    const auto [g, f] = locate(index);
    if (g < 0 || f >= 0)
        return;
    beginResetModel();
    mGroups[g].expanded = !mGroups[g].expanded;
    endResetModel();
}

void FirmwareListModel::setFirmwareList(const QList<FileMetadata>& records)
{
    beginResetModel();
    QMap<QString, QMap<quint32, FileMetadata>> grouped;
    for (const FileMetadata& record : records)
        grouped[record.extension.toUpper()].insert(
            record.productIds.isEmpty() ? 0 : record.productIds.first(), record);
    mGroups.clear();
    for (auto it = grouped.cbegin(); it != grouped.cend(); ++it)
        mGroups.append({it.key(), it.value().values(), true});
    endResetModel();
}
