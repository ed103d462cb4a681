#pragma once

#include "firmware/library/FirmwarePaths.h"

#include <QtCore/QObject>
#include <QtCore/QString>

// What the firmware library tells of itself: whether it is busy, checking
// the feed or switched off, its download counts, and its events. The manager
// keeps it on the firmware thread; the interface on the GUI thread follows the
// manager's, so both have it from here.
class FirmwareLibraryStatus : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool processingFirmware READ processingFirmware WRITE setProcessingFirmware NOTIFY
                   processingFirmwareChanged)
    Q_PROPERTY(bool checkingOnlineFirmware READ checkingOnlineFirmware WRITE
                   setCheckingOnlineFirmware NOTIFY checkingOnlineFirmwareChanged)
    Q_PROPERTY(bool disableFirmwareManager READ disableFirmwareManager WRITE
                   setDisableFirmwareManager NOTIFY disableFirmwareManagerChanged)
    Q_PROPERTY(int totalDownloads READ totalDownloads NOTIFY downloadCountChanged)
    Q_PROPERTY(int activeDownloads READ activeDownloads NOTIFY downloadCountChanged)
public:
    bool processingFirmware() const { return mProcessingFirmware; }
    bool checkingOnlineFirmware() const { return mCheckingOnlineFirmware; }
    bool disableFirmwareManager() const { return mDisableFirmwareManager; }
    int totalDownloads() const { return mTotalDownloads; }
    int activeDownloads() const { return mActiveDownloads; }
    // The manager changes its own; the interface asks the manager.
    virtual void setProcessingFirmware(bool value) = 0;
    virtual void setCheckingOnlineFirmware(bool value) = 0;
    virtual void setDisableFirmwareManager(bool value) = 0;

signals:
    void firmwaresReady(FirmwarePaths paths);
    void firmwaresUpdated();
    void processingFirmwareChanged(bool processing);
    void checkingOnlineFirmwareChanged(bool checking);
    void noNewFirmwareFound();
    void firmwareCheckingError(QString errorMessage);
    void disableFirmwareManagerChanged(bool disabled);
    void downloadCountChanged(int totalDownloads, int activeDownloads);

protected:
    explicit FirmwareLibraryStatus(QObject* parent = nullptr);

    // Each sets the value and tells it; false, and silent, when unchanged.
    bool changeProcessingFirmware(bool value);
    bool changeCheckingOnlineFirmware(bool value);
    bool changeDisableFirmwareManager(bool value);
    bool changeDownloadCount(int total, int active);
    // A stored value read back: nobody is told.
    void restoreDisableFirmwareManager(bool value) { mDisableFirmwareManager = value; }

    // From now on every signal of `source` is repeated here, queued, and the
    // values here are what those signals last told.
    void follow(const FirmwareLibraryStatus& source);

private:
    bool changeFlag(bool& flag, bool value, void (FirmwareLibraryStatus::*changed)(bool));

    bool mProcessingFirmware = false;
    bool mCheckingOnlineFirmware = false;
    bool mDisableFirmwareManager = false;
    int mTotalDownloads = 0;
    int mActiveDownloads = 0;
};
