#include "firmware/library/DownloadManager.h"

#include "firmware/formats/FirmwareLog.h"
#include "firmware/library/FirmwareUtils.h"
#include "platform/wholefile/WholeFile.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace {

constexpr qint64 kChunk = 1024 * 1024;

QString urlFileName(const QUrl& url)
{
    const QString name = url.fileName(QUrl::FullyDecoded);
    return name.isEmpty() ? url.toString() : name;
}

} // namespace

DownloadManager::DownloadManager(Reachability* reachability, QObject* parent)
    : QObject(parent), mReachability(reachability)
{
    mStallTimer.setSingleShot(true);
    connect(&mStallTimer, &QTimer::timeout, this, [this] {
        if (!mReply)
            return;
        mStalled = true;
        mReply->abort();
    });
    mRetryTimer.setSingleShot(true);
    connect(&mRetryTimer, &QTimer::timeout, this, [this] {
        const bool wasEmpty = mQueue.isEmpty();
        append(mRetryEntry);
        if (!mReply && !wasEmpty)
            scheduleNext();
    });
    if (mReachability && mReachability->available()) {
        onReachabilityChanged(mReachability->value());
    }
    if (mReachability)
        connect(mReachability, &Reachability::changed, this,
                &DownloadManager::onReachabilityChanged);
}

DownloadManager::~DownloadManager()
{
    if (mReply) {
        mReply->disconnect(this);
        mReply->abort();
        mReply->deleteLater();
    }
}

void DownloadManager::setId(const QString& id)
{
    if (id == mCurrent.id)
        return;
    mCurrent.id = id;
    emit idChanged();
}

QString DownloadManager::calculateFileChecksum(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        tcCritical(lcFirmwareDownloads)
            << "Could not open file for checksum calculation:" << path << file.errorString();
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError) {
            tcCritical(lcFirmwareDownloads)
                << "Error reading file for checksum:" << path << file.errorString();
            return {};
        }
        hash.addData(chunk);
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool DownloadManager::urlAllowed(const QUrl& url) const
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && !mPlainHttpHost.isEmpty() &&
           url.host() == mPlainHttpHost;
}

bool DownloadManager::downloadUrl(const QUrl& url, const QString& destinationDir,
                                  const QString& expectedHash, const QString& description,
                                  const QString& fileExtension)
{
    const auto refuse = [this](const QString& text) {
        tcCritical(lcFirmwareDownloads) << text;
        addErrorMessage(text);
        return false;
    };
    if (!url.isValid())
        return refuse(QStringLiteral("Invalid URL provided: %1").arg(url.toString()));
    if (!urlAllowed(url))
        return refuse(QStringLiteral("Only https downloads are accepted: %1").arg(url.toString()));
    // The hash and the extension name a file in the library: they must be
    // what they claim to be and nothing that could name another folder.
    if (expectedHash.isEmpty() || fileExtension.isEmpty())
        return refuse(QStringLiteral("MD5 Hash and File Extension cannot be empty for URL: %1")
                          .arg(url.toString()));
    if (!FirmwareUtils::isValidMd5(expectedHash) || !FirmwareUtils::isValidExtension(fileExtension))
        return refuse(
            QStringLiteral("Invalid MD5 Hash or File Extension for URL: %1").arg(url.toString()));
    if (destinationDir.isEmpty())
        return refuse(QStringLiteral("Destination directory must be specified for URL: %1")
                          .arg(url.toString()));
    const QFileInfo folder(destinationDir);
    if (!folder.isDir())
        return refuse(QStringLiteral("Destination directory does not exist: '%1'")
                          .arg(folder.absoluteFilePath()));
    if (!folder.isWritable())
        return refuse(QStringLiteral("Destination directory is not writable: '%1'")
                          .arg(folder.absoluteFilePath()));
    const QString name = QStringLiteral("%1.%2").arg(expectedHash, fileExtension);
    const QString finalPath = QDir(destinationDir).filePath(name);
    if (QFileInfo::exists(finalPath)) {
        addStatusMessage(
            QStringLiteral("File '%1' already exists in destination. Skipping download.")
                .arg(name));
        tcWarning(lcFirmwareDownloads) << "Target file already exists, skipping:" << finalPath;
        return true;
    }
    tcInfo(lcFirmwareDownloads) << "Queueing download:" << expectedHash << fileExtension;
    append({url, expectedHash, expectedHash, destinationDir, description, fileExtension, 0});
    return true;
}

void DownloadManager::append(const Entry& entry)
{
    mQueue.append(entry);
    if (mQueue.size() == 1 && !mReply)
        scheduleNext();
    ++mQueued;
    emit activeDownloadsChanged();
}

void DownloadManager::scheduleNext()
{
    if (mStartScheduled)
        return;
    mStartScheduled = true;
    QTimer::singleShot(0, this, [this] {
        mStartScheduled = false;
        startNextDownload();
    });
}

void DownloadManager::cancelDownloads()
{
    tcInfo(lcFirmwareDownloads) << "Cancelling all downloads.";
    mQueue.clear();
    mRetryTimer.stop();
    if (mReply)
        emit cancelCurrentDownload();
    else
        mTemporary.reset();
    emit activeDownloadsChanged();
}

void DownloadManager::startNextDownload()
{
    if (mReply) {
        tcWarning(lcFirmwareDownloads)
            << "startNextDownload called while a download is already in progress.";
        return;
    }
    if (mPaused) {
        tcWarning(lcFirmwareDownloads) << "Queue is paused due to no internet connection";
        return;
    }
    if (mRetryTimer.isActive())
        return;
    mCurrent = Entry();
    emit idChanged();
    if (mQueue.isEmpty()) {
        if (mQueued > 0) {
            addStatusMessage(QStringLiteral("%1/%2 files processed.").arg(mProcessed).arg(mQueued));
            tcInfo(lcFirmwareDownloads) << "Download queue empty.";
        }
        return;
    }
    mCurrent = mQueue.takeFirst();
    emit activeDownloadsChanged();
    emit idChanged();

    mTemporary =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/download_XXXXXX.tmp"));
    if (!mTemporary->open()) {
        addErrorMessage(QStringLiteral("Problem creating temporary file for download '%1': %2")
                            .arg(mCurrent.url.toString(), mTemporary->errorString()));
        tcCritical(lcFirmwareDownloads)
            << "Failed to open temporary file:" << mTemporary->fileTemplate()
            << "Error:" << mTemporary->errorString();
        emit downloadFailed(mCurrent.id, mErrors.last());
        mTemporary.reset();
        scheduleNext();
        return;
    }

    QNetworkRequest request(mCurrent.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    if (mSslConfiguration)
        request.setSslConfiguration(*mSslConfiguration);
    mReply = mNetwork.get(request);
    mStalled = false;
    connect(mReply, &QNetworkReply::downloadProgress, this, &DownloadManager::onProgress);
    connect(mReply, &QNetworkReply::readyRead, this, &DownloadManager::onReadyRead);
    connect(mReply, &QNetworkReply::finished, this, &DownloadManager::onFinished);
    connect(mReply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        QString joined;
        for (const QSslError& error : errors)
            joined += error.errorString() + QStringLiteral("; ");
        tcWarning(lcFirmwareDownloads) << "SSL Errors for" << mCurrent.url << ":" << joined;
        addErrorMessage(QStringLiteral("SSL Error(s): %1").arg(joined));
    });
    connect(this, &DownloadManager::cancelCurrentDownload, mReply, &QNetworkReply::abort);
    addStatusMessage(QStringLiteral("Downloading %1... (%2)")
                         .arg(urlFileName(mCurrent.url), mCurrent.description));
    mElapsed.restart();
    mStallTimer.start(mLimits.stallTimeoutMs);
}

void DownloadManager::onReadyRead()
{
    if (!mReply || !mTemporary || !mTemporary->isOpen())
        return;
    mStallTimer.start(mLimits.stallTimeoutMs);
    const QByteArray bytes = mReply->readAll();
    if (mTemporary->write(bytes) != bytes.size()) {
        tcCritical(lcFirmwareDownloads)
            << "Failed to write to temporary file" << mTemporary->fileName()
            << "Error:" << mTemporary->errorString();
        mReply->abort();
    }
}

void DownloadManager::onProgress(qint64 received, qint64 total)
{
    if (!mReply)
        return;
    mProgressValue = received;
    mProgressTotal = total;
    emit progressValueChanged();
    emit progressTotalChanged();
    double rate = double(received) * 1000.0 / double(std::max<qint64>(1, mElapsed.elapsed()));
    QString unit = QStringLiteral(" B/s");
    if (rate >= 1048576.0) {
        rate /= 1048576.0;
        unit = QStringLiteral(" MiB/s");
    } else if (rate >= 1024.0) {
        rate /= 1024.0;
        unit = QStringLiteral(" KiB/s");
    }
    mProgressMessage = QStringLiteral("%1 %2").arg(rate, 0, 'f', 1).arg(unit);
    emit progressMessageChanged();
}

QString DownloadManager::store(const QString& temporary, const QString& finalPath)
{
    QFile in(temporary);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    // The final file appears only complete and synced, replacing any older
    // one in a single rename.
    QSaveFile out(finalPath);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if ((chunk.isEmpty() && in.error() != QFileDevice::NoError) ||
            out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return in.error() != QFileDevice::NoError ? in.errorString() : out.errorString();
        }
    }
    if (QString error; !wholefile::commit(out, &error))
        return error;
    QFile::setPermissions(finalPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return {};
}

void DownloadManager::onFinished()
{
    if (!mReply) {
        tcWarning(lcFirmwareDownloads) << "downloadFinished called with no active download.";
        return;
    }
    mStallTimer.stop();
    QNetworkReply* reply = mReply;
    const QUrl url = reply->url();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = mStalled ? QStringLiteral("Transfer stalled") : reply->errorString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    mProgressTotal = 0;
    mProgressValue = 0;
    mProgressMessage.clear();
    emit progressValueChanged();
    emit progressTotalChanged();
    emit progressMessageChanged();
    if (mTemporary)
        mTemporary->close();
    const QString temporary = mTemporary ? mTemporary->fileName() : QString();

    bool retry = false;
    QString failure;
    if (error == QNetworkReply::OperationCanceledError && !mStalled) {
        addStatusMessage(QStringLiteral("Download cancelled: %1").arg(url.toString()));
        tcWarning(lcFirmwareDownloads) << "Download cancelled:" << url;
        failure = QStringLiteral("Download cancelled");
    } else if (error == QNetworkReply::NoError) {
        const QString digest = calculateFileChecksum(temporary);
        if (digest.isEmpty()) {
            failure = QStringLiteral("Failed to calculate checksum for downloaded file: %1")
                          .arg(temporary);
            tcCritical(lcFirmwareDownloads) << "Checksum calculation failed for" << temporary;
        } else if (digest.compare(mCurrent.expectedHash, Qt::CaseInsensitive) != 0) {
            failure = QStringLiteral("Checksum mismatch for %1. Expected: %2, Got: %3")
                          .arg(urlFileName(url), mCurrent.expectedHash, digest);
            tcWarning(lcFirmwareDownloads)
                << "Checksum MISMATCH for" << url << "- Expected:" << mCurrent.expectedHash
                << "Got:" << digest;
        } else {
            const QString name = QStringLiteral("%1.%2").arg(digest, mCurrent.fileExtension);
            const QString finalPath = QDir(mCurrent.destinationDir).filePath(name);
            const QString storeError = store(temporary, finalPath);
            if (storeError.isEmpty()) {
                addStatusMessage(QStringLiteral("Downloaded: %1").arg(name));
                ++mProcessed;
                emit downloadSucceeded(mCurrent.id, finalPath);
            } else {
                failure = QStringLiteral("Failed to move/copy temp file '%1' to '%2'. Error: %3")
                              .arg(temporary, finalPath, storeError);
                tcCritical(lcFirmwareDownloads)
                    << "Failed to copy" << temporary << "to" << finalPath << "Error:" << storeError;
            }
        }
        if (!failure.isEmpty())
            addErrorMessage(failure);
    } else if (status == 400 || status == 404) {
        failure = QStringLiteral("Download failed for '%1': %2 (HTTP %3)")
                      .arg(url.toString(), errorText)
                      .arg(status);
        addErrorMessage(failure);
        tcWarning(lcFirmwareDownloads)
            << "Download failed with HTTP" << status << ":" << url << "Error:" << errorText;
    } else if (mCurrent.retries < mLimits.retryLimit) {
        retry = true;
        mRetryEntry = mCurrent;
        mRetryEntry.url = url;
        ++mRetryEntry.retries;
        addStatusMessage(QStringLiteral("Retrying download (%1/%2): %3")
                             .arg(mRetryEntry.retries)
                             .arg(mLimits.retryLimit)
                             .arg(url.toString()));
        tcInfo(lcFirmwareDownloads) << "Retrying download" << mRetryEntry.retries << "/"
                                    << mLimits.retryLimit << ":" << url << errorText;
        mRetryTimer.start(mLimits.retryDelayMs);
    } else {
        failure = QStringLiteral("Download failed after %1 retries for '%2': %3")
                      .arg(mLimits.retryLimit)
                      .arg(url.toString(), errorText);
        addErrorMessage(failure);
        tcWarning(lcFirmwareDownloads) << "Download failed after" << mLimits.retryLimit
                                       << "retries:" << url << "Error:" << errorText;
    }
    if (!failure.isEmpty())
        emit downloadFailed(mCurrent.id, failure);

    mTemporary.reset();
    reply->disconnect(this);
    disconnect(this, &DownloadManager::cancelCurrentDownload, reply, nullptr);
    reply->deleteLater();
    mReply = nullptr;
    emit activeDownloadsChanged();
    if (!retry)
        scheduleNext();
}

void DownloadManager::onReachabilityChanged(Reachability::Value value)
{
    const bool online = value == Reachability::Value::Online;
    if (online == mOnline)
        return;
    mOnline = online;
    emit onlineStatusChanged(online);
    if (online) {
        addStatusMessage(QStringLiteral("Internet connection restored"));
        if (mPaused) {
            mPaused = false;
            if (!mQueue.isEmpty() && !mReply)
                scheduleNext();
        }
    } else {
        addErrorMessage(QStringLiteral("No internet connection"));
        mPaused = true;
        if (mReply)
            emit cancelCurrentDownload();
    }
}

void DownloadManager::addStatusMessage(const QString& text)
{
    mStatuses.append(text);
    emit statusMessageChanged();
}

void DownloadManager::addErrorMessage(const QString& text)
{
    mErrors.append(text);
    emit errorMessageChanged();
}
