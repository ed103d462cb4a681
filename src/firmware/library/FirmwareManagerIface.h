#pragma once

#include "firmware/library/FirmwareManager.h"

#include <QtCore/QObject>
#include <QtCore/QThread>

#include <memory>

class DownloadListModel;
class FirmwareListModel;

// The firmware library as the user interface sees it, on the GUI thread:
// owns the firmware thread, the manager on it and the two list models,
// carries calls over to the manager and follows its status.
class FirmwareManagerIface : public FirmwareLibraryStatus
{
    Q_OBJECT
    Q_PROPERTY(FirmwareListModel* firmwareListModel READ firmwareListModel CONSTANT)
    Q_PROPERTY(DownloadListModel* downloadListModel READ downloadListModel CONSTANT)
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

    // Queued to the manager; the values here change once it told them.
    void setProcessingFirmware(bool value) override;
    void setCheckingOnlineFirmware(bool value) override;
    void setDisableFirmwareManager(bool value) override;

    // Queued to the firmware thread; the result only tells that it was.
    Q_INVOKABLE bool clearLocalFirmware(bool restart = true);
    Q_INVOKABLE void requestRemoteFirmware();
    Q_INVOKABLE void requestRemoteReleaseNotes();
    Q_INVOKABLE QString getReleaseNotesFileNameByProductId(quint16 productId) const;
    Q_INVOKABLE QString getReleaseNotesByProductId(quint16 productId, uint fwVersion = 0) const;
    Q_INVOKABLE void openFirmwareDirectory();
    Q_INVOKABLE QString convertQrcPathToUrlLocalPath(const QString& qrcPath) const;
    Q_INVOKABLE QString getFirmwareFolderByProductId(quint16 productId) const;
    // The folder beside the program that the update finders search too.
    Q_INVOKABLE QString getProgramFirmwareFolder() const { return mProgramFolder; }

private:
    QThread mThread;
    std::unique_ptr<FirmwareListModel> mFirmwareList;
    std::unique_ptr<DownloadListModel> mDownloadList;
    std::unique_ptr<FirmwareManager> mManager;
    bool mStartRequested = false;
    const QString mProgramFolder;
};
