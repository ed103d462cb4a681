#include "firmware/library/FirmwareLibraryStatus.h"

#include <QtCore/QMetaMethod>

FirmwareLibraryStatus::FirmwareLibraryStatus(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<FirmwarePaths>("FirmwarePaths");
}

bool FirmwareLibraryStatus::changeFlag(bool& flag, bool value,
                                       void (FirmwareLibraryStatus::*changed)(bool))
{
    if (value == flag)
        return false;
    flag = value;
    emit(this->*changed)(value);
    return true;
}

bool FirmwareLibraryStatus::changeProcessingFirmware(bool value)
{
    return changeFlag(mProcessingFirmware, value,
                      &FirmwareLibraryStatus::processingFirmwareChanged);
}

bool FirmwareLibraryStatus::changeCheckingOnlineFirmware(bool value)
{
    return changeFlag(mCheckingOnlineFirmware, value,
                      &FirmwareLibraryStatus::checkingOnlineFirmwareChanged);
}

bool FirmwareLibraryStatus::changeDisableFirmwareManager(bool value)
{
    return changeFlag(mDisableFirmwareManager, value,
                      &FirmwareLibraryStatus::disableFirmwareManagerChanged);
}

bool FirmwareLibraryStatus::changeDownloadCount(int total, int active)
{
    if (total == mTotalDownloads && active == mActiveDownloads)
        return false;
    mTotalDownloads = total;
    mActiveDownloads = active;
    emit downloadCountChanged(total, active);
    return true;
}

void FirmwareLibraryStatus::follow(const FirmwareLibraryStatus& source)
{
    // First on these signals, so whoever else listens reads the new value.
    connect(this, &FirmwareLibraryStatus::processingFirmwareChanged, this,
            [this](bool value) { mProcessingFirmware = value; });
    connect(this, &FirmwareLibraryStatus::checkingOnlineFirmwareChanged, this,
            [this](bool value) { mCheckingOnlineFirmware = value; });
    connect(this, &FirmwareLibraryStatus::disableFirmwareManagerChanged, this,
            [this](bool value) { mDisableFirmwareManager = value; });
    connect(this, &FirmwareLibraryStatus::downloadCountChanged, this,
            [this](int total, int active) {
                mTotalDownloads = total;
                mActiveDownloads = active;
            });
    const QMetaObject& self = staticMetaObject;
    for (int i = self.methodOffset(); i < self.methodCount(); ++i) {
        const QMetaMethod signal = self.method(i);
        if (signal.methodType() == QMetaMethod::Signal)
            connect(&source, signal, this, signal, Qt::QueuedConnection);
    }
}
