#pragma once

#include "firmware/library/FirmwareCatalog.h"
#include "firmware/library/FirmwareLibraryStatus.h"
#include "firmware/library/FirmwareManagerSetup.h"
#include "firmware/library/FirmwarePaths.h"
#include "firmware/library/FirmwareReleaseNotes.h"
#include "firmware/library/MinimumFirmwareVersionReader.h"

#include <QtCore/QMutex>
#include <QtCore/QObject>

#include <array>
#include <atomic>
#include <memory>

class DownloadListModel;
class FirmwareDatabase;
class FirmwareFeed;
class FirmwareListModel;

// Runs the local firmware library on the firmware thread: seeds it from the
// built-in firmware once per program version, keeps its database and maps,
// and publishes its folders to the update finders. The list models belong to
// the GUI thread: they get every change as a queued call.
class FirmwareManager : public FirmwareLibraryStatus
{
    Q_OBJECT
public:
    // The oldest program version whose library is still taken over.
    static constexpr quint32 OldestAcceptedVersion = 0x063008;

    // One list per built-in folder kind, in FirmwareLibrary::Kind order.
    using ResourceFoldersList = std::array<QList<FileMetadata>, FirmwareLibrary::KindCount>;

    FirmwareManager(const FirmwareManagerSetup& setup, FirmwareListModel* firmwareList,
                    DownloadListModel* downloadList);
    ~FirmwareManager() override;

    // Queues init on the manager's thread.
    Q_INVOKABLE void start();
    // Any thread: long loops stop at their next step.
    void stop();

    void setProcessingFirmware(bool value) override;
    void setCheckingOnlineFirmware(bool value) override;
    void setDisableFirmwareManager(bool value) override;
    void updateDownloadCount(int total, int active);

    QString localFirmwarePath() const { return mBase; }
    quint32 applicationVersion() const { return mAppVersion; }
    MinimumFirmwareVersionReader& minimumVersions() { return mMinimumVersions; }

    Q_INVOKABLE bool clearLocalFirmware(bool restart = true);
    Q_INVOKABLE void requestRemoteFirmware();
    Q_INVOKABLE void requestRemoteReleaseNotes();
    Q_INVOKABLE QString getReleaseNotesFileNameByProductId(quint16 productId) const;
    Q_INVOKABLE QString getReleaseNotesByProductId(quint16 productId, uint fwVersion = 0) const;
    Q_INVOKABLE QString convertQrcPathToUrlLocalPath(const QString& qrcPath) const;
    // Any thread: reads the last published state.
    Q_INVOKABLE QString getFirmwareFolderByProductId(quint16 productId) const;

    bool safeCopyFile(const QString& source, const QString& destination);

    // Firmware thread; for tests that look at the library after a start.
    const FirmwareCatalog& catalog() const { return mCatalog; }
    FirmwarePaths firmwarePaths() const { return mPaths; }

private slots:
    void init();
    void finish();
    // Right before the firmware thread ends, on it: the SQL connection and
    // the timers belong to that thread.
    void releaseThreadResources();

private:
    bool initFirmwareFolders();
    void initLocalFirmware();
    void publishBuiltInOnly();
    ResourceFoldersList findAndInspectResourcesFirmware();
    bool syncResourcesFoldersList(const ResourceFoldersList& lists);
    bool copyResourceFile(const QString& resourcePath, FileMetadata metadata);
    bool generateMinimalVersionsJson(const QString& path);
    void onFeedUpdated();
    void loadMinimumVersions();
    void updateModelFromDatamodel();
    bool stopping() const { return mStop.load(); }
    void publishActive();

    FirmwareCatalog mCatalog;
    std::unique_ptr<FirmwareDatabase> mDatabase;
    FirmwarePaths mPaths;
    MinimumFirmwareVersionReader mMinimumVersions;
    QString mBase;
    FirmwareReleaseNotes mReleaseNotes;
    quint32 mAppVersion = 0;
    int mFirstRequestDelayMs = 15000;
    FirmwareManagerSetup mSetup;
    std::atomic_bool mStop{false};
    // A child: it follows the manager to the firmware thread.
    FirmwareFeed* mFeed = nullptr;
    // Owned by the interface on the GUI thread, which outlives this thread.
    FirmwareListModel* mFirmwareList = nullptr;

    // What the GUI thread may read while the firmware thread works.
    mutable QMutex mPublishedLock;
    ActiveFirmwareMap mPublishedActive;
};
