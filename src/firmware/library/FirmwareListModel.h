#pragma once

#include "firmware/library/FileMetadata.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QList>

// The firmware library's records grouped by file kind, each group under a
// header row the user can collapse. Lives on the GUI thread; the firmware
// manager hands its records over by a queued call.
class FirmwareListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        FileNameRole = Qt::UserRole + 1,
        PathRole,
        OriginPathRole,
        VersionRole,
        OriginRole,
        ProductIdsRole,
        MinVersionRole,
        MinVersionSettingsRole,
        ExtensionRole,
        IsGroupHeaderRole,
        IsExpandedRole,
        LevelRole,
        UnwantedVersionsRole
    };

    struct GroupedFirmware
    {
        QString groupName;
        QList<FileMetadata> files;
        bool expanded = true;
    };

    explicit FirmwareListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void toggleGroup(int index);
    void setFirmwareList(const QList<FileMetadata>& records);

private:
    // The group and the record (-1 for the header) that a row shows.
    std::pair<int, int> locate(int row) const;

    QList<GroupedFirmware> mGroups;
};
