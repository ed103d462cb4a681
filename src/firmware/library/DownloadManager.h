#pragma once

#include "firmware/library/Reachability.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryFile>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QSslConfiguration>

#include <memory>
#include <optional>

class QNetworkReply;

// Fetches firmware files one at a time into the library: each body goes to
// a temporary file, is checked against the md5 the feed announced and only
// then written under its final name, so a destination never holds half a
// file. Transient failures are retried a bounded number of times per entry;
// the queue holds while the machine is offline. Lives on the firmware
// thread.
class DownloadManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)
    Q_PROPERTY(int activeDownloads READ activeDownloads NOTIFY activeDownloadsChanged)
    Q_PROPERTY(qint64 progressTotal READ progressTotal NOTIFY progressTotalChanged)
    Q_PROPERTY(qint64 progressValue READ progressValue NOTIFY progressValueChanged)
    Q_PROPERTY(QString progressMessage READ progressMessage NOTIFY progressMessageChanged)
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY onlineStatusChanged)
public:
    struct Entry
    {
        QUrl url;
        QString id;
        QString expectedHash;
        QString destinationDir;
        QString description;
        QString fileExtension;
        int retries = 0;
    };

    struct Limits
    {
        int retryLimit = 3;
        int retryDelayMs = 5000;
        // A transfer that receives nothing for this long fails and is
        // retried.
        int stallTimeoutMs = 60000;
    };

    // `reachability` may be null: nothing then pauses the queue.
    explicit DownloadManager(Reachability* reachability, QObject* parent = nullptr);
    ~DownloadManager() override;

    void setLimits(const Limits& limits) { mLimits = limits; }
    // Plain http is refused except from this host (a test server).
    void setPlainHttpHost(const QString& host) { mPlainHttpHost = host; }
    // The trust the transfers use; tests add their own authority.
    void setSslConfiguration(const QSslConfiguration& configuration)
    {
        mSslConfiguration = configuration;
    }

    static QString calculateFileChecksum(const QString& path);

    QString errorMessage() const { return mErrors.join(QLatin1Char('\n')); }
    QString statusMessage() const { return mStatuses.join(QLatin1Char('\n')); }
    int activeDownloads() const { return int(mQueue.size()) + (mReply ? 1 : 0); }
    qint64 progressTotal() const { return mProgressTotal; }
    qint64 progressValue() const { return mProgressValue; }
    QString progressMessage() const { return mProgressMessage; }
    QString id() const { return mCurrent.id; }
    void setId(const QString& id);
    bool isOnline() const { return mOnline; }
    bool retryWaiting() const { return mRetryTimer.isActive(); }

public slots:
    bool downloadUrl(const QUrl& url, const QString& destinationDir, const QString& expectedHash,
                     const QString& description, const QString& fileExtension);
    // Also drops a retry that waits for its delay.
    void cancelDownloads();

signals:
    void errorMessageChanged();
    void statusMessageChanged();
    void activeDownloadsChanged();
    void progressTotalChanged();
    void progressValueChanged();
    void progressMessageChanged();
    void idChanged();
    void onlineStatusChanged(bool isOnline);
    void downloadSucceeded(QString id, QString finalPath);
    // An entry given up for good: refused by the server, a wrong md5, a
    // file that could not be stored, or its retries used up.
    void downloadFailed(QString id, QString error);
    void cancelCurrentDownload();

private:
    void append(const Entry& entry);
    void startNextDownload();
    void scheduleNext();
    void onReadyRead();
    void onProgress(qint64 received, qint64 total);
    void onFinished();
    void onReachabilityChanged(Reachability::Value value);
    void addStatusMessage(const QString& text);
    void addErrorMessage(const QString& text);
    // Empty on success, else the error text.
    QString store(const QString& temporary, const QString& finalPath);
    bool urlAllowed(const QUrl& url) const;

    QNetworkAccessManager mNetwork;
    // Empty: the system's.
    std::optional<QSslConfiguration> mSslConfiguration;
    QPointer<Reachability> mReachability;
    QString mPlainHttpHost;
    Limits mLimits;
    QList<Entry> mQueue;
    Entry mCurrent;
    QNetworkReply* mReply = nullptr;
    std::unique_ptr<QTemporaryFile> mTemporary;
    QElapsedTimer mElapsed;
    QTimer mStallTimer;
    bool mStalled = false;
    QTimer mRetryTimer;
    Entry mRetryEntry;
    int mProcessed = 0;
    int mQueued = 0;
    qint64 mProgressTotal = 0;
    qint64 mProgressValue = 0;
    QString mProgressMessage;
    bool mOnline = false;
    bool mPaused = false;
    bool mStartScheduled = false;
    QStringList mErrors;
    QStringList mStatuses;
};
