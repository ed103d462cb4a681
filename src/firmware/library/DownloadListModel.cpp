#include "firmware/library/DownloadListModel.h"

DownloadListModel::DownloadListModel(QObject* parent) : QAbstractListModel(parent) {}

int DownloadListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mItems.size());
}

QVariant DownloadListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= mItems.size())
        return {};
    const DownloadItem& item = mItems.at(index.row());
    switch (role) {
    case IdRole:
        return item.id;
    case UrlRole:
        return item.url;
    case DescriptionRole:
        return item.description;
    case ProgressRole:
        return item.progress;
    case TotalSizeRole:
        return item.totalSize;
    case StatusRole:
        return item.status;
    case ErrorMessageRole:
        return item.errorMessage;
    default:
        return {};
    }
}

QHash<int, QByteArray> DownloadListModel::roleNames() const
{
    return {{IdRole, "id"},
            {UrlRole, "url"},
            {DescriptionRole, "description"},
            {ProgressRole, "progress"},
            {TotalSizeRole, "totalSize"},
            {StatusRole, "status"},
            {ErrorMessageRole, "errorMessage"}};
}

void DownloadListModel::clear()
{
    beginResetModel();
    mItems.clear();
    endResetModel();
}

void DownloadListModel::addDownload(const QString& id, const QUrl& url, const QString& description)
{
    const int row = int(mItems.size());
    beginInsertRows(QModelIndex(), row, row);
    mItems.append({id, url, description, 0, 0, QStringLiteral("Pending"), QString()});
    endInsertRows();
}

int DownloadListModel::findDownloadIndex(const QString& id) const
{
    for (int i = 0; i < mItems.size(); ++i)
        if (mItems.at(i).id == id)
            return i;
    return -1;
}

void DownloadListModel::removeDownload(const QString& id)
{
    const int row = findDownloadIndex(id);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    mItems.removeAt(row);
    endRemoveRows();
}

void DownloadListModel::updateStatus(const QString& id, const QString& status)
{
    const int row = findDownloadIndex(id);
    if (row < 0)
        return;
    mItems[row].status = status;
    emit dataChanged(index(row), index(row), {StatusRole});
}

void DownloadListModel::updateProgress(const QString& id, qint64 progress, qint64 totalSize)
{
    const int row = findDownloadIndex(id);
    if (row < 0)
        return;
    mItems[row].progress = progress;
    mItems[row].totalSize = totalSize;
    emit dataChanged(index(row), index(row), {ProgressRole, TotalSizeRole});
}

void DownloadListModel::setError(const QString& id, const QString& errorMessage)
{
    const int row = findDownloadIndex(id);
    if (row < 0)
        return;
    mItems[row].errorMessage = errorMessage;
    mItems[row].status = QStringLiteral("Error");
    emit dataChanged(index(row), index(row), {ErrorMessageRole, StatusRole});
}
