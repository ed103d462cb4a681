#pragma once

#include "firmware/FirmwareManager.h"

#include <QtCore/QObject>
#include <QtCore/QThread>

#include <memory>

class DownloadListModel;
class FirmwareListModel;

// The firmware library as the user interface sees it, on the GUI thread:
// owns the firmware thread, the manager on it and the two list models,
// carries calls over to the manager and re-emits its signals here.
class FirmwareManagerIface : public QObject
{
    Q_OBJECT
    Q_PROPERTY(FirmwareListModel* firmwareListModel READ firmwareListModel CONSTANT)
    Q_PROPERTY(DownloadListModel* downloadListModel READ downloadListModel CONSTANT)
    Q_PROPERTY(bool processingFirmware READ processingFirmware WRITE setProcessingFirmware NOTIFY
                   processingFirmwareChanged)
    Q_PROPERTY(bool checkingOnlineFirmware READ checkingOnlineFirmware WRITE
                   setCheckingOnlineFirmware NOTIFY checkingOnlineFirmwareChanged)
    Q_PROPERTY(bool disableFirmwareManager READ disableFirmwareManager WRITE
                   setDisableFirmwareManager NOTIFY disableFirmwareManagerChanged)
    Q_PROPERTY(int totalDownloads READ totalDownloads NOTIFY downloadCountChanged)
    Q_PROPERTY(int activeDownloads READ activeDownloads NOTIFY downloadCountChanged)
public:
    explicit FirmwareManagerIface(const FirmwareManagerSetup& setup = {},
                                  QObject* parent = nullptr);
    // Stops the manager, ends its thread and waits for it.
    ~FirmwareManagerIface() override;

    // Starts the thread after `delayMs`, once.
    Q_INVOKABLE void start(int delayMs = 0);
    void shutdown();

    FirmwareManager* manager() const { return mManager.get(); }
    FirmwareListModel* firmwareListModel() const { return mFirmwareList.get(); }
    DownloadListModel* downloadListModel() const { return mDownloadList.get(); }
    MinimumFirmwareVersionReader& minimumVersions() const { return mManager->minimumVersions(); }

    // The values as the last signals told them, read on the GUI thread.
    bool processingFirmware() const { return mProcessingFirmware; }
    bool checkingOnlineFirmware() const { return mCheckingOnlineFirmware; }
    bool disableFirmwareManager() const { return mDisableFirmwareManager; }
    int totalDownloads() const { return mTotalDownloads; }
    int activeDownloads() const { return mActiveDownloads; }
    void setProcessingFirmware(bool value);
    void setCheckingOnlineFirmware(bool value);
    void setDisableFirmwareManager(bool value);

    // Queued to the firmware thread; the result only tells that it was.
    Q_INVOKABLE bool clearLocalFirmware(bool restart = true);
    Q_INVOKABLE void requestRemoteFirmware();
    Q_INVOKABLE void requestRemoteReleaseNotes();
    Q_INVOKABLE QString getReleaseNotesFileNameByProductId(quint16 productId) const;
    Q_INVOKABLE QString getReleaseNotesByProductId(quint16 productId, uint fwVersion = 0) const;
    Q_INVOKABLE void openFirmwareDirectory();
    Q_INVOKABLE QString convertQrcPathToUrlLocalPath(const QString& qrcPath) const;
    Q_INVOKABLE QString getFirmwareFolderByProductId(quint16 productId) const;

signals:
    void firmwaresReady(FirmwarePaths paths);
    void firmwaresUpdated();
    void processingFirmwareChanged(bool processing);
    void checkingOnlineFirmwareChanged(bool checking);
    void noNewFirmwareFound();
    void firmwareCheckingError(QString errorMessage);
    void disableFirmwareManagerChanged(bool disabled);
    void downloadCountChanged(int totalDownloads, int activeDownloads);

private:
    QThread mThread;
    std::unique_ptr<FirmwareListModel> mFirmwareList;
    std::unique_ptr<DownloadListModel> mDownloadList;
    std::unique_ptr<FirmwareManager> mManager;
    bool mStartRequested = false;
    bool mProcessingFirmware = false;
    bool mCheckingOnlineFirmware = false;
    bool mDisableFirmwareManager = false;
    int mTotalDownloads = 0;
    int mActiveDownloads = 0;
};
