#include "firmware/library/FirmwareFeed.h"

#include "firmware/formats/FirmwareLog.h"
#include "firmware/library/DownloadListModel.h"
#include "firmware/library/DownloadManager.h"
#include "firmware/library/FirmwareCatalog.h"
#include "firmware/library/FirmwareDatabase.h"
#include "firmware/library/FirmwareFeedEntry.h"
#include "firmware/library/FirmwareLibraryStatus.h"
#include "firmware/library/FirmwarePaths.h"
#include "firmware/library/FirmwareReleaseNotes.h"
#include "firmware/library/FirmwareRequest.h"
#include "platform/wholefile/WholeFile.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSemaphore>
#include <QtCore/QTimer>

#include <memory>

FirmwareFeed::FirmwareFeed(const Library& library, const FirmwareManagerSetup& setup,
                           const FirmwareLibraryStatus& status, DownloadListModel* downloadList,
                           QObject* parent)
    : QObject(parent), mLibrary(library), mSetup(setup), mStatus(status),
      mDownloadList(downloadList), mRequest(std::make_unique<FirmwareRequest>())
{
    mRequest->setBaseUrl(setup.feedBase);
    if (setup.sslConfiguration)
        mRequest->setSslConfiguration(*setup.sslConfiguration);
}

FirmwareFeed::~FirmwareFeed() = default;

void FirmwareFeed::prepare()
{
    if (!mPollTimer) {
        // Every answer of the feed arms it again, with the interval that
        // answer calls for.
        mPollTimer = new QTimer(this);
        mPollTimer->setSingleShot(true);
    }
    if (!mDownloads) {
        Reachability* reachability =
            mSetup.reachability ? mSetup.reachability : Reachability::fromSystem(this);
        mDownloads = std::make_unique<DownloadManager>(reachability);
        mDownloads->setLimits(mSetup.downloadLimits);
        if (mSetup.sslConfiguration)
            mDownloads->setSslConfiguration(*mSetup.sslConfiguration);
        mDownloads->setPlainHttpHost(mSetup.plainHttpHost);
    }
    connect(mDownloads.get(), &DownloadManager::downloadSucceeded, this,
            &FirmwareFeed::onDownloadSucceeded);
    connect(mDownloads.get(), &DownloadManager::downloadFailed, this,
            &FirmwareFeed::onDownloadFailed);
    connect(mDownloads.get(), &DownloadManager::progressValueChanged, this, [this] {
        if (mDownloadInProgress.isEmpty() || !mDownloadList)
            return;
        QMetaObject::invokeMethod(
            mDownloadList,
            [model = mDownloadList, key = mDownloadInProgress, value = mDownloads->progressValue(),
             total = mDownloads->progressTotal()] { model->updateProgress(key, value, total); },
            Qt::QueuedConnection);
    });
}

void FirmwareFeed::attach(FirmwareDatabase* database)
{
    mDatabase = database;
    connect(mRequest.get(), &FirmwareRequest::firmwareListReceived, this,
            &FirmwareFeed::onFirmwareListReceived);
    connect(mRequest.get(), &FirmwareRequest::errorOccurred, this, &FirmwareFeed::onErrorOccurred);
    connect(mRequest.get(), &FirmwareRequest::noNewFirmwareAvailable, this,
            &FirmwareFeed::onNoNewFirmware);
    connect(mRequest.get(), &FirmwareRequest::releaseNotesListReceived, this,
            &FirmwareFeed::onReleaseNotesListReceived);
    connect(mPollTimer, &QTimer::timeout, this, &FirmwareFeed::requestRemoteFirmware);
}

void FirmwareFeed::scheduleFirstCheck(int delayMs)
{
    if (mPollTimer && !stopping() && mSetup.feedBase.isValid())
        restartPollTimer(delayMs);
}

void FirmwareFeed::finish()
{
    if (mPollTimer)
        mPollTimer->stop();
    mRequest->stop();
    if (mDownloads)
        QMetaObject::invokeMethod(mDownloads.get(), "cancelDownloads", Qt::QueuedConnection);
}

void FirmwareFeed::release()
{
    delete mPollTimer;
    mPollTimer = nullptr;
    mDownloads.reset();
    mDatabase = nullptr;
}

void FirmwareFeed::clearDownloadList()
{
    if (mDownloadList)
        QMetaObject::invokeMethod(
            mDownloadList, [model = mDownloadList] { model->clear(); }, Qt::QueuedConnection);
}

void FirmwareFeed::updateCounts()
{
    emit downloadCountChanged(int(mCompletedDownloads.size() + mRemoteFirmware.size()),
                              int(mRemoteFirmware.size()));
}

void FirmwareFeed::restartPollTimer(int intervalMs)
{
    if (!mPollTimer)
        return;
    mPollTimer->stop();
    mPollTimer->setInterval(intervalMs);
    mPollTimer->start();
}

QString FirmwareFeed::versionText() const
{
    return QStringLiteral("0x%1").arg(mLibrary.appVersion, 6, 16, QLatin1Char('0'));
}

void FirmwareFeed::requestRemoteFirmware()
{
    if (mStatus.checkingOnlineFirmware() || !mDatabase)
        return;
    emit checkingChanged(true);
    mRemoteFirmware.clear();
    mCompletedDownloads.clear();
    mLastFeedError.clear();
    mDownloadMetadata.clear();
    mBatchFailed = false;
    clearDownloadList();
    emit downloadCountChanged(0, 0);
    quint32 stamp = 0;
    mDatabase->getRemoteFirmwareLastSyncTimestamp(stamp);
    if (mFirstRequest) {
        stamp = 0;
        mFirstRequest = false;
    }
    // A refused request is reported like any feed error, so that the check
    // ends and the next tick asks again.
    if (!mRequest->requestFirmware(versionText(), stamp))
        onErrorOccurred(QStringLiteral("Request already in progress"));
    tcWarning(lcFirmware) << "CHECK FOR NEW FIRMWARE with lastModified:" << stamp;
}

void FirmwareFeed::requestRemoteReleaseNotes()
{
    tcDebug(lcFirmware) << "requestRemoteReleaseNotes";
    mRequest->requestReleaseNotes(versionText());
}

void FirmwareFeed::onErrorOccurred(const QString& error)
{
    restartPollTimer(RetryIntervalMs);
    mLastFeedError = error;
    tcWarning(lcFirmware) << "Error getting remote firmware list:" << error;
    emit checkingError(error);
    emit downloadCountChanged(0, 0);
    emit checkingChanged(false);
}

void FirmwareFeed::onNoNewFirmware()
{
    tcDebug(lcFirmware) << "NO NEW FIRMWARE AVAILABLE";
    restartPollTimer(PollIntervalMs);
    emit checkingChanged(false);
    emit noNewFirmwareFound();
    requestRemoteReleaseNotes();
}

void FirmwareFeed::checkAndUpdateFwFolderMap(QList<quint16> productIds)
{
    productIds.removeIf([this](quint16 id) { return mFolderMap.contains(id); });
    QObject* table = mSetup.productTable;
    if (productIds.isEmpty() || !table || stopping())
        return;
    // The table answers on the GUI thread; the wait gives up once quitting
    // starts, so the two threads never wait for each other.
    auto answer = std::make_shared<QVariantMap>();
    auto done = std::make_shared<QSemaphore>(0);
    QMetaObject::invokeMethod(
        table,
        [table, productIds, answer, done] {
            QMetaObject::invokeMethod(table, "getIncludedFirmwareFolderList", Qt::DirectConnection,
                                      Q_RETURN_ARG(QVariantMap, *answer),
                                      Q_ARG(QList<quint16>, productIds));
            done->release();
        },
        Qt::QueuedConnection);
    while (!done->tryAcquire(1, 100))
        if (stopping())
            return;
    for (auto it = answer->cbegin(); it != answer->cend(); ++it) {
        const QString folder = it.value().toString();
        if (folder.isEmpty())
            continue;
        bool ok = false;
        const quint32 id = it.key().toUInt(&ok, 10);
        mFolderMap.insert(quint16(ok ? id : 0), folder);
    }
}

void FirmwareFeed::onFirmwareListReceived(const QJsonArray& firmwares, uint lastModified)
{
    restartPollTimer(PollIntervalMs);
    mRemoteFirmware.clear();
    mCompletedDownloads.clear();
    mDownloadMetadata.clear();
    mLibrary.catalog.releases.clear();
    mBatchFailed = false;
    clearDownloadList();
    emit downloadCountChanged(0, 0);
    mFeedLastModified = lastModified;

    const QString inspection =
        mLibrary.base + QLatin1Char('/') + QLatin1String(FirmwareLibrary::kRemoteListFile);
    QJsonObject saved;
    saved.insert(QStringLiteral("firmwares"), firmwares);
    saved.insert(QStringLiteral("lastModified"), QString::number(lastModified));
    if (wholefile::write(inspection, QJsonDocument(saved).toJson(QJsonDocument::Indented)))
        tcDebug(lcFirmware) << "Saved remote firmware list to" << inspection;
    else
        tcWarning(lcFirmware) << "Failed to save remote firmware list to" << inspection;

    QList<quint16> ids;
    for (const QJsonValue& value : firmwares)
        ids.append(FirmwareFeedEntry::productId(value.toObject()));
    checkAndUpdateFwFolderMap(ids);

    const QString downloadFolder = mLibrary.base + QLatin1Char('/') +
                                   QLatin1String(FirmwareLibrary::kDownloadFolder) +
                                   QLatin1Char('/');
    for (const QJsonValue& value : firmwares) {
        std::optional<FileMetadata> read =
            FirmwareFeedEntry::read(value.toObject(), mSetup.plainHttpHost);
        if (!read)
            continue;
        FileMetadata& m = *read;
        const quint32 product = m.productIds.first();
        mLibrary.catalog.releases.insert(product, m.releaseId);
        const QString folder = mFolderMap.value(quint16(product));
        if (!folder.isEmpty()) {
            m.path = FirmwareUtils::getUniqueFilePath(
                FirmwareUtils::convertResourcePathToLocalPath(folder, mLibrary.base),
                m.originalName);
        } else {
            tcWarning(lcFirmware) << "Failed to determine firmware folder for productId"
                                  << QString::number(product, 16);
            m.path = FirmwareUtils::getUniqueFilePath(
                mLibrary.base + QStringLiteral("/other-firmware/unknown/"), m.originalName);
            tcWarning(lcFirmware) << "Using default folder:" << m.path;
        }
        m.tempPath = downloadFolder + m.md5 + QLatin1Char('.') + m.extension;
        mDownloadMetadata[m.md5].append(m);
    }

    for (const QList<FileMetadata>& group : std::as_const(mDownloadMetadata)) {
        for (const FileMetadata& m : group) {
            if (mLibrary.catalog.shouldSkipDownload(m)) {
                tcWarning(lcFirmware) << "File:" << m.originalName << "MD5:" << m.md5
                                      << "Products:" << m.productIds << "Is an exception."
                                      << "Download skipped";
                break;
            }
            if (mLibrary.catalog.shouldUpdateFirmware(m)) {
                mRemoteFirmware += group;
                break;
            }
        }
    }

    bool notesMissing = false;
    const QMap<quint32, quint32> releases = mLibrary.catalog.releases;
    for (auto it = releases.cbegin(); it != releases.cend() && !stopping(); ++it) {
        if (!mLibrary.releaseNotes.has(it.value()))
            notesMissing = true;
        const auto active = mLibrary.catalog.active.constFind(it.key());
        if (active != mLibrary.catalog.active.cend() && active->releaseId != it.value()) {
            FileMetadata copy = *active;
            copy.releaseId = it.value();
            mLibrary.catalog.addFileMetadata(copy, true);
        }
    }
    if (notesMissing)
        requestRemoteReleaseNotes();

    QDir(downloadFolder).removeRecursively();
    QDir().mkpath(downloadFolder);
    for (const FileMetadata& m : std::as_const(mRemoteFirmware)) {
        tcWarning(lcFirmware) << "Starting download -"
                              << "Products:" << m.productIds << "Fw Ver:" << m.firmwareVersion
                              << "File hash:" << m.md5;
        if (stopping())
            break;
        if (mDownloadList)
            QMetaObject::invokeMethod(
                mDownloadList,
                [model = mDownloadList, m] {
                    model->addDownload(m.md5, QUrl(m.originPath), m.originalName);
                },
                Qt::QueuedConnection);
        mDownloadInProgress = m.md5;
        mDownloads->downloadUrl(QUrl(m.originPath), downloadFolder, m.md5, m.originalName,
                                m.extension);
    }
    tcDebug(lcFirmware) << "Remote firmware list received:" << mRemoteFirmware.size()
                        << "firmwares to download";
    updateCounts();
    if (firmwares.isEmpty())
        emit noNewFirmwareFound();
    if (mRemoteFirmware.isEmpty())
        emit checkingChanged(false);
}

void FirmwareFeed::onDownloadSucceeded(const QString& id, const QString& finalPath)
{
    const auto found = std::find_if(mRemoteFirmware.cbegin(), mRemoteFirmware.cend(),
                                    [&id](const FileMetadata& m) { return m.md5 == id; });
    if (found == mRemoteFirmware.cend()) {
        tcWarning(lcFirmware) << "Download Succeeded" << id << "but wasn't requested!"
                              << "Ignored";
        return;
    }
    if (mLibrary.catalog.shouldSkipDownload(*found)) {
        tcWarning(lcFirmware) << "Download Succeeded" << id << "File:" << found->originalName
                              << "Is an exception that must not be downloaded."
                              << "Ignored";
        mDownloadMetadata.remove(id);
    } else {
        tcWarning(lcFirmware) << "Download Succeeded" << id;
        const auto group = mDownloadMetadata.constFind(id);
        if (group == mDownloadMetadata.cend()) {
            tcCritical(lcFirmware) << "DW No metadata found for MD5:" << id;
        } else {
            QList<quint16> ids;
            for (const FileMetadata& m : *group)
                for (const quint32 product : m.productIds)
                    ids.append(quint16(product));
            checkAndUpdateFwFolderMap(ids);
            const QList<FileMetadata> records = *group;
            for (const FileMetadata& m : records)
                takeIn(m, finalPath);
            mDownloadMetadata.remove(id);
        }
    }
    retire(id, finalPath);
}

void FirmwareFeed::onDownloadFailed(const QString& id, const QString& error)
{
    const auto found = std::find_if(mRemoteFirmware.cbegin(), mRemoteFirmware.cend(),
                                    [&id](const FileMetadata& m) { return m.md5 == id; });
    if (found == mRemoteFirmware.cend())
        return;
    // A file given up for good ends its entry, so the batch can end and the
    // next check asks for it again.
    mBatchFailed = true;
    mRemoteFirmware.erase(found);
    if (mDownloadList)
        QMetaObject::invokeMethod(
            mDownloadList, [model = mDownloadList, id, error] { model->setError(id, error); },
            Qt::QueuedConnection);
    emit checkingError(error);
    updateCounts();
    if (mRemoteFirmware.isEmpty())
        afterDownloads();
}

void FirmwareFeed::takeIn(const FileMetadata& q, const QString& finalPath)
{
    if (q.productIds.isEmpty()) {
        tcWarning(lcFirmware) << "No product IDs found for firmware:" << q.originalName;
        return;
    }
    const quint16 product = quint16(q.productIds.first());
    const QString folderName = mFolderMap.value(product);
    if (folderName.isEmpty()) {
        tcWarning(lcFirmware) << "DW Failed to determine firmware folder for productId"
                              << FirmwareUtils::numberToHex(product, 0);
        return;
    }
    const QString folder =
        QDir::cleanPath(FirmwareUtils::convertResourcePathToLocalPath(folderName, mLibrary.base));
    if (!folder.startsWith(QDir::cleanPath(mLibrary.base) + QLatin1Char('/'))) {
        tcWarning(lcFirmware) << "Firmware folder outside the library:" << folderName;
        return;
    }
    QDir().mkpath(folder);
    const QFileInfo name(q.originalName);
    const QString target =
        QDir::cleanPath(folder + QLatin1Char('/') + name.completeBaseName() + QLatin1Char('_') +
                        q.md5 + QLatin1Char('.') + name.suffix());
    if (!FirmwareUtils::safeCopyFile(finalPath, target)) {
        tcWarning(lcFirmware) << "Failed to copy file to final location:" << target;
        return;
    }
    FileMetadata record = q;
    record.path = QDir(mLibrary.base).relativeFilePath(target);
    record.tempPath = finalPath;
    bool add = false;
    for (const quint32 p : record.productIds) {
        const auto current = mLibrary.catalog.active.constFind(p);
        if (current == mLibrary.catalog.active.cend()) {
            tcDebug(lcFirmware) << "New productId" << FirmwareUtils::numberToHex(p, 4)
                                << "Fw version"
                                << FirmwareUtils::numberToHex(record.firmwareVersion, 0);
            add = true;
        } else if (FirmwareCatalog::isNewFirmwareBetter(record, *current)) {
            tcDebug(lcFirmware) << "Different version details found for productId" << p;
            const FileMetadata old = *current;
            if (old.productIds.size() <= 1) {
                mLibrary.catalog.removeFileMetadata(old, true);
            } else {
                FileMetadata rest = old;
                rest.productIds.removeAll(p);
                mLibrary.catalog.removeFileMetadata(old, true);
                mLibrary.catalog.addFileMetadata(rest, true);
                tcDebug(lcFirmware) << "Split group metadata for productId" << p
                                    << "| Remaining products:" << rest.productIds;
            }
            add = true;
        }
    }
    if (add) {
        mLibrary.catalog.addFileMetadata(record, true);
        tcDebug(lcFirmware) << "Updated metadata for MD5:" << q.md5;
    }
}

void FirmwareFeed::retire(const QString& id, const QString& finalPath)
{
    const auto found = std::find_if(mRemoteFirmware.begin(), mRemoteFirmware.end(),
                                    [&id](const FileMetadata& m) { return m.md5 == id; });
    if (found != mRemoteFirmware.end()) {
        FileMetadata done = *found;
        done.path = finalPath;
        mCompletedDownloads.append(done);
        mRemoteFirmware.erase(found);
    }
    if (mDownloadList)
        QMetaObject::invokeMethod(
            mDownloadList,
            [model = mDownloadList, id] {
                model->updateStatus(id, QStringLiteral("Completed"));
                model->removeDownload(id);
            },
            Qt::QueuedConnection);
    mDownloadInProgress.clear();
    updateCounts();
    emit libraryChanged();
    if (mRemoteFirmware.isEmpty())
        afterDownloads();
}

void FirmwareFeed::afterDownloads()
{
    tcInfo(lcFirmware) << "All downloads completed, performing post-download actions";
    const QStringList keep =
        mLibrary.catalog.exceptions.fileNames(FirmwareFileExceptions::CopyOnly);
    for (int kind = 0; kind < FirmwareLibrary::KindCount; ++kind)
        FirmwareUtils::cleanOrphanedFilesFast(
            FirmwareLibrary::kindFolder(mLibrary.base, FirmwareLibrary::Kind(kind)),
            mLibrary.catalog.metadata, keep, mLibrary.base);
    const QString downloadFolder =
        mLibrary.base + QLatin1Char('/') + QLatin1String(FirmwareLibrary::kDownloadFolder);
    QDir(downloadFolder).removeRecursively();
    QDir().mkpath(downloadFolder);
    if (FirmwareUtils::generateMinimalVersionsJsonCompact(
            mLibrary.paths.minFwVersionsFile, mLibrary.catalog.metadata, mLibrary.catalog.active)) {
        mLibrary.minimumVersions.init(mLibrary.paths.minFwVersionsFile);
        tcInfo(lcFirmware) << "Generated and loaded new minversions.json";
    } else {
        tcInfo(lcFirmware) << "Failed to generate minversions.json";
    }
    // The feed counts as seen only when every file of it arrived; after a
    // failure the next check asks for the whole list again.
    if (mFeedLastModified != 0 && !mCompletedDownloads.isEmpty() && !mBatchFailed && mDatabase) {
        tcInfo(lcFirmware) << "Saving lastModified timestamp to database after successful update:"
                           << mFeedLastModified;
        mDatabase->setRemotesFirmwareLastSyncTimestamp(mFeedLastModified);
    }
    if (mBatchFailed)
        restartPollTimer(RetryIntervalMs);
    // Notes that came before their files found no product to go with.
    const bool notesMissing = std::any_of(
        mCompletedDownloads.cbegin(), mCompletedDownloads.cend(),
        [this](const FileMetadata& m) { return !mLibrary.releaseNotes.has(m.releaseId); });
    if (notesMissing)
        requestRemoteReleaseNotes();
    emit firmwaresUpdated();
    emit downloadCountChanged(0, 0);
    emit checkingChanged(false);
    tcInfo(lcFirmware) << "DW Post-download actions completed successfully";
}

void FirmwareFeed::onReleaseNotesListReceived(const QJsonArray& notes)
{
    mLibrary.releaseNotes.store(notes, mLibrary.catalog);
    emit libraryChanged();
}
