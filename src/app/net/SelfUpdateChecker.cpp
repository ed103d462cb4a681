/*
 * Keeps the automatic-updates choice in QSettings beside a cached copy, and fetches the installer
 * through the network manager it is given. A download starts by connecting its reply to the
 * private slots, which turn byte counts into a percentage and failures into an error signal. The
 * reply stays in mInstallerReply so that a later abort can reach it.
 */
#include "app/net/SelfUpdateChecker.h"

#include "app/net/AppNetLog.h"

#include <QtCore/QSettings>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkRequest>

namespace {
const char* const kAutoUpdateKey = "SelfUpdateChecker/enableAutoUpdate";
// Reserved name: there is no update server for this platform, and the
// download is never offered, so nothing ever reaches it.
const char* const kUpdateServer = "https://updates.tamselo.example";
} // namespace

SelfUpdateChecker::SelfUpdateChecker(QNetworkAccessManager& manager, QObject* parent)
    : QObject(parent), mManager(manager)
{
    mAutoUpdate = QSettings().value(kAutoUpdateKey, true).toBool();
}

bool SelfUpdateChecker::autoUpdateEnabled()
{
    const bool stored = QSettings().value(kAutoUpdateKey, true).toBool();
    if (stored != mAutoUpdate) {
        // The copy is updated before the signal, so a handler that calls this getter again finds
        // both equal and does not set off another round.
        mAutoUpdate = stored;
        emit autoUpdateEnabledChanged();
    }
    return mAutoUpdate;
}

void SelfUpdateChecker::enableAutoUpdate(bool value)
{
    if (value == mAutoUpdate)
        return;
    mAutoUpdate = value;
    // Must be stored before the signal: a binding answers it through autoUpdateEnabled(), which
    // would otherwise read the old setting and put the copy back.
    QSettings().setValue(kAutoUpdateKey, value);
    emit autoUpdateEnabledChanged();
}

void SelfUpdateChecker::checkForUpdates() {}

void SelfUpdateChecker::abortUpdateDownload()
{
    if (!mInstallerReply)
        return;
    QNetworkReply* reply = mInstallerReply;
    // Forget it first: abort() delivers the reply's signals synchronously.
    mInstallerReply = nullptr;
    reply->abort();
    reply->deleteLater();
}

void SelfUpdateChecker::downloadWindowsInstaller(const QString& forVersion)
{
    emit signalUpdateDownloadStarted(forVersion);
    mInstallerReply = mManager.get(QNetworkRequest(getSetupURLWindows()));
    connect(mInstallerReply, &QNetworkReply::finished, this, &SelfUpdateChecker::onSetupDownloaded);
    connect(mInstallerReply, &QNetworkReply::errorOccurred, this,
            &SelfUpdateChecker::setupDownloadError);
    connect(mInstallerReply, &QNetworkReply::downloadProgress, this,
            &SelfUpdateChecker::setupDownloadProgress);
}

void SelfUpdateChecker::onSetupDownloaded()
{
    qCDebug(lcKxAppNet) << "Not implemented";
}

void SelfUpdateChecker::setupDownloadError(QNetworkReply::NetworkError error)
{
    // abort() reports its cancellation as an error too; that is no failure to show the user.
    if (error == QNetworkReply::OperationCanceledError)
        return;
    // sender() is null when no signal led here, hence the fallback to the remembered reply.
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        reply = mInstallerReply;
    const QString message = tr("Error downloading update. Code: %1. %2")
                                .arg(int(error))
                                .arg(reply ? reply->errorString() : QString());
    qCDebug(lcKxAppNet) << message;
    emit signalError(message);
}

int SelfUpdateChecker::downloadPercent(qint64 downloaded, qint64 total)
{
    // An unknown (negative) or zero total gives no fraction to show; a server
    // sending more than it announced must not push the bar past its end.
    if (total > 0 && downloaded > 0)
        return int(qMin(100.0, double(downloaded) / double(total) * 100.0));
    return 0;
}

void SelfUpdateChecker::setupDownloadProgress(qint64 downloaded, qint64 total)
{
    const int percent = downloadPercent(downloaded, total);
    // The percentage is cut to a whole number, 999 of 1000 bytes giving 99, so bindings are
    // notified only when the shown figure changes.
    if (percent == mDownloadProgress)
        return;
    mDownloadProgress = percent;
    emit downloadProgressChanged();
}

QUrl SelfUpdateChecker::getSetupURLWindows() const
{
    return QUrl(QString::fromLatin1(kUpdateServer) +
                QStringLiteral("/feeds/TamseloConnect/windows/w10/TamseloConnectInstaller.exe"));
}
