#include "firmware/FirmwareManagerIface.h"

#include "firmware/DownloadListModel.h"
#include "firmware/FirmwareListModel.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

FirmwareManagerIface::FirmwareManagerIface(const FirmwareManagerSetup& setup, QObject* parent)
    : QObject(parent), mFirmwareList(std::make_unique<FirmwareListModel>()),
      mDownloadList(std::make_unique<DownloadListModel>()),
      mManager(std::make_unique<FirmwareManager>(setup, mFirmwareList.get(), mDownloadList.get()))
{
    qRegisterMetaType<FirmwarePaths>("FirmwarePaths");
    FirmwareManager* m = mManager.get();
    constexpr auto queued = Qt::QueuedConnection;
    connect(m, &FirmwareManager::firmwaresReady, this, &FirmwareManagerIface::firmwaresReady,
            queued);
    connect(m, &FirmwareManager::firmwaresUpdated, this, &FirmwareManagerIface::firmwaresUpdated,
            queued);
    connect(
        m, &FirmwareManager::processingFirmwareChanged, this,
        [this](bool value) {
            mProcessingFirmware = value;
            emit processingFirmwareChanged(value);
        },
        queued);
    connect(
        m, &FirmwareManager::checkingOnlineFirmwareChanged, this,
        [this](bool value) {
            mCheckingOnlineFirmware = value;
            emit checkingOnlineFirmwareChanged(value);
        },
        queued);
    connect(m, &FirmwareManager::noNewFirmwareFound, this,
            &FirmwareManagerIface::noNewFirmwareFound, queued);
    connect(m, &FirmwareManager::firmwareCheckingError, this,
            &FirmwareManagerIface::firmwareCheckingError, queued);
    connect(
        m, &FirmwareManager::disableFirmwareManagerChanged, this,
        [this](bool value) {
            mDisableFirmwareManager = value;
            emit disableFirmwareManagerChanged(value);
        },
        queued);
    connect(
        m, &FirmwareManager::downloadCountChanged, this,
        [this](int total, int active) {
            mTotalDownloads = total;
            mActiveDownloads = active;
            emit downloadCountChanged(total, active);
        },
        queued);
    mThread.setObjectName(QStringLiteral("FirmwareManagerThread"));
    m->moveToThread(&mThread);
    connect(&mThread, &QThread::started, m, &FirmwareManager::start, queued);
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
