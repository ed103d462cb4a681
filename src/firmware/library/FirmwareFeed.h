#pragma once

#include "firmware/library/FirmwareManagerSetup.h"
#include "firmware/library/FirmwareUtils.h"

#include <QtCore/QJsonArray>
#include <QtCore/QMap>
#include <QtCore/QObject>

#include <atomic>
#include <memory>

class DownloadListModel;
class DownloadManager;
class FirmwareCatalog;
class FirmwareDatabase;
class FirmwareLibraryStatus;
class FirmwareReleaseNotes;
class FirmwareRequest;
struct FirmwarePaths;
class QTimer;

// The firmware library's online side on the firmware thread: asks the feed
// on a timer, reconciles its answer with the library, downloads what is
// newer and takes the arrived files in. It reads whether a check runs from
// the library's status and tells every change by a signal of its own.
class FirmwareFeed : public QObject
{
    Q_OBJECT
public:
    // The parts of the library the feed reads and changes; all outlive it.
    struct Library
    {
        FirmwareCatalog& catalog;
        FirmwareReleaseNotes& releaseNotes;
        MinimumFirmwareVersionReader& minimumVersions;
        const FirmwarePaths& paths;
        QString base;
        quint32 appVersion;
        const std::atomic_bool& stop;
    };

    FirmwareFeed(const Library& library, const FirmwareManagerSetup& setup,
                 const FirmwareLibraryStatus& status, DownloadListModel* downloadList,
                 QObject* parent);
    ~FirmwareFeed() override;

    // Firmware thread: the timer and the downloads, before anything is read.
    void prepare();
    // Firmware thread: from now on the feed's answers change `database`.
    void attach(FirmwareDatabase* database);
    // The first check after the library was seeded.
    void scheduleFirstCheck(int delayMs);
    // Queued and running requests end; nothing new starts.
    void finish();
    // Right before the firmware thread ends, on it.
    void release();

    void requestRemoteFirmware();
    void requestRemoteReleaseNotes();

signals:
    void checkingChanged(bool checking);
    void downloadCountChanged(int total, int active);
    void checkingError(const QString& error);
    void noNewFirmwareFound();
    // The library's records changed; the lists follow.
    void libraryChanged();
    // A batch of downloads ended and the library holds what arrived.
    void firmwaresUpdated();

private:
    void onFirmwareListReceived(const QJsonArray& firmwares, uint lastModified);
    void onErrorOccurred(const QString& error);
    void onNoNewFirmware();
    void onReleaseNotesListReceived(const QJsonArray& notes);
    void onDownloadSucceeded(const QString& id, const QString& finalPath);
    void onDownloadFailed(const QString& id, const QString& error);

    bool stopping() const { return mLibrary.stop.load(); }
    void restartPollTimer(int intervalMs);
    void clearDownloadList();
    void checkAndUpdateFwFolderMap(QList<quint16> productIds);
    QString versionText() const;
    void takeIn(const FileMetadata& record, const QString& finalPath);
    void retire(const QString& id, const QString& finalPath);
    void afterDownloads();
    void updateCounts();

    Library mLibrary;
    FirmwareManagerSetup mSetup;
    const FirmwareLibraryStatus& mStatus;
    // Owned by the interface on the GUI thread, which outlives this thread.
    DownloadListModel* mDownloadList = nullptr;
    FirmwareDatabase* mDatabase = nullptr;

    std::unique_ptr<FirmwareRequest> mRequest;
    std::unique_ptr<DownloadManager> mDownloads;
    MetadataMap mDownloadMetadata;
    QList<FileMetadata> mRemoteFirmware;
    QList<FileMetadata> mCompletedDownloads;
    QString mLastFeedError;
    quint32 mFeedLastModified = 0;
    QString mDownloadInProgress;
    bool mFirstRequest = true;
    bool mBatchFailed = false;
    QMap<quint16, QString> mFolderMap;
    static constexpr int PollIntervalMs = 600000;
    static constexpr int RetryIntervalMs = 120000;
    QTimer* mPollTimer = nullptr;
};
