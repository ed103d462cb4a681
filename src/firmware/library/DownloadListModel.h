#pragma once

#include <QtCore/QAbstractListModel>
#include <QtCore/QList>
#include <QtCore/QUrl>

// The files the firmware library has queued for download, for the firmware
// pages. Lives on the GUI thread; the firmware manager's changes reach it as
// queued calls, in the order it made them.
class DownloadListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        UrlRole,
        DescriptionRole,
        ProgressRole,
        TotalSizeRole,
        StatusRole,
        ErrorMessageRole
    };

    struct DownloadItem
    {
        QString id;
        QUrl url;
        QString description;
        qint64 progress = 0;
        qint64 totalSize = 0;
        QString status;
        QString errorMessage;
    };

    explicit DownloadListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void clear();
    void addDownload(const QString& id, const QUrl& url, const QString& description);
    int findDownloadIndex(const QString& id) const;
    void removeDownload(const QString& id);
    void updateStatus(const QString& id, const QString& status);
    void updateProgress(const QString& id, qint64 progress, qint64 totalSize);
    void setError(const QString& id, const QString& errorMessage);

private:
    QList<DownloadItem> mItems;
};
