#include "firmware/library/FirmwareManagerIface.h"

#include "firmware/library/DownloadListModel.h"
#include "firmware/library/FirmwareListModel.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

FirmwareManagerIface::FirmwareManagerIface(const FirmwareManagerSetup& setup, QObject* parent)
    : FirmwareLibraryStatus(parent), mFirmwareList(std::make_unique<FirmwareListModel>()),
      mDownloadList(std::make_unique<DownloadListModel>()),
      mManager(std::make_unique<FirmwareManager>(setup, mFirmwareList.get(), mDownloadList.get())),
      mProgramFolder(setup.programFolder)
{
    FirmwareManager* m = mManager.get();
    follow(*m);
    mThread.setObjectName(QStringLiteral("FirmwareManagerThread"));
    m->moveToThread(&mThread);
    connect(&mThread, &QThread::started, m, &FirmwareManager::start, Qt::QueuedConnection);
}

FirmwareManagerIface::~FirmwareManagerIface()
{
    shutdown();
    if (mThread.isRunning()) {
        mThread.quit();
        mThread.wait();
    }
}

void FirmwareManagerIface::start(int delayMs)
{
    if (mStartRequested || mThread.isRunning())
        return;
    mStartRequested = true;
    QTimer::singleShot(delayMs, this, [this] {
        if (!mThread.isRunning())
            mThread.start(QThread::LowPriority);
    });
}

void FirmwareManagerIface::shutdown()
{
    mManager->stop();
}

void FirmwareManagerIface::setProcessingFirmware(bool value)
{
    QMetaObject::invokeMethod(
        mManager.get(), [m = mManager.get(), value] { m->setProcessingFirmware(value); },
        Qt::QueuedConnection);
}

void FirmwareManagerIface::setCheckingOnlineFirmware(bool value)
{
    QMetaObject::invokeMethod(
        mManager.get(), [m = mManager.get(), value] { m->setCheckingOnlineFirmware(value); },
        Qt::QueuedConnection);
}

void FirmwareManagerIface::setDisableFirmwareManager(bool value)
{
    QMetaObject::invokeMethod(
        mManager.get(), [m = mManager.get(), value] { m->setDisableFirmwareManager(value); },
        Qt::QueuedConnection);
}

bool FirmwareManagerIface::clearLocalFirmware(bool restart)
{
    return QMetaObject::invokeMethod(
        mManager.get(), [m = mManager.get(), restart] { m->clearLocalFirmware(restart); },
        Qt::QueuedConnection);
}

void FirmwareManagerIface::openFirmwareDirectory()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(mManager->localFirmwarePath()));
}

QString FirmwareManagerIface::convertQrcPathToUrlLocalPath(const QString& qrcPath) const
{
    return mManager->convertQrcPathToUrlLocalPath(qrcPath);
}

QString FirmwareManagerIface::getFirmwareFolderByProductId(quint16 productId) const
{
    return mManager->getFirmwareFolderByProductId(productId);
}

void FirmwareManagerIface::requestRemoteFirmware()
{
    QMetaObject::invokeMethod(mManager.get(), &FirmwareManager::requestRemoteFirmware,
                              Qt::QueuedConnection);
}

void FirmwareManagerIface::requestRemoteReleaseNotes()
{
    QMetaObject::invokeMethod(mManager.get(), &FirmwareManager::requestRemoteReleaseNotes,
                              Qt::QueuedConnection);
}

QString FirmwareManagerIface::getReleaseNotesFileNameByProductId(quint16 productId) const
{
    return mManager->getReleaseNotesFileNameByProductId(productId);
}

QString FirmwareManagerIface::getReleaseNotesByProductId(quint16 productId, uint fwVersion) const
{
    return mManager->getReleaseNotesByProductId(productId, fwVersion);
}
