#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkReply>

class QNetworkAccessManager;

// The "updateChecker" of QML: the user's automatic-updates choice and the
// update properties. No update check runs on this platform, so no newer
// version is ever known and the installer download is never offered.
class SelfUpdateChecker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        int downloadUpdateProgress READ downloadUpdateProgress NOTIFY downloadProgressChanged)
    Q_PROPERTY(bool isThereANewVersion READ isThereANewVersion NOTIFY isThereANewVersionChanged)
    Q_PROPERTY(
        QString newVersionAvailable READ newVersionAvailable NOTIFY newVersionAvailableChanged)
    Q_PROPERTY(bool autoUpdateEnabled READ autoUpdateEnabled WRITE enableAutoUpdate NOTIFY
                   autoUpdateEnabledChanged)

public:
    SelfUpdateChecker(QNetworkAccessManager& manager, QObject* parent = nullptr);

    int downloadUpdateProgress() const { return mDownloadProgress; }
    bool isThereANewVersion() const { return mNewVersionFlag; }
    QString newVersionAvailable() const { return mNewestVersion; }

    // Reads the stored choice every time, so a change made elsewhere shows.
    bool autoUpdateEnabled();
    void enableAutoUpdate(bool value);

    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void abortUpdateDownload();
    Q_INVOKABLE void downloadWindowsInstaller(const QString& forVersion);

    // The share of the installer downloaded, 0 to 100, from the byte counts
    // the server's answer gives.
    static int downloadPercent(qint64 downloaded, qint64 total);

signals:
    void downloadProgressChanged();
    void isThereANewVersionChanged();
    void newVersionAvailableChanged();
    void autoUpdateEnabledChanged();
    void signalUpdateAvailable(const QString& version);
    void signalUpdateDownloadStarted(const QString& version);
    void signalError(const QString& message);

private slots:
    void onSetupDownloaded();
    void setupDownloadError(QNetworkReply::NetworkError error);
    void setupDownloadProgress(qint64 downloaded, qint64 total);

private:
    QUrl getSetupURLWindows() const;

    QNetworkAccessManager& mManager;
    int mDownloadProgress = 0;
    bool mNewVersionFlag = false;
    QString mNewestVersion;
    QNetworkReply* mInstallerReply = nullptr;
    bool mAutoUpdate = true;
};
