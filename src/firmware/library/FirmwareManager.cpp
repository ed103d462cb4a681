#include "firmware/library/FirmwareManager.h"

#include "TcVersion.h"
#include "firmware/formats/FirmwareLog.h"
#include "firmware/library/FirmwareDatabase.h"
#include "firmware/library/FirmwareFeed.h"
#include "firmware/library/FirmwareListModel.h"
#include "firmware/library/FirmwareParser.h"
#include "firmware/library/FirmwareReleaseNotes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtCore/QUrl>

namespace {

const QString kSettingsGroup = QStringLiteral("FirmwareManager");
const QString kDisableKey = QStringLiteral("disableFirmwareManager");

QString syncVersionText(quint32 value)
{
    return QStringLiteral("0X%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
}

QString libraryFolder(const FirmwareManagerSetup& setup)
{
    const QString data =
        setup.dataFolder.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
            : setup.dataFolder;
    return data + QLatin1Char('/') + QLatin1String(FirmwareLibrary::kLibraryFolder);
}

} // namespace

FirmwareManager::FirmwareManager(const FirmwareManagerSetup& setup, FirmwareListModel* firmwareList,
                                 DownloadListModel* downloadList)
    : mBase(libraryFolder(setup)),
      mReleaseNotes(mBase + QLatin1Char('/') + QLatin1String(FirmwareLibrary::kReleaseNotesFolder)),
      mAppVersion(setup.appVersion
                      ? setup.appVersion
                      : FirmwareUtils::versionToHexTC(QLatin1String(TcVersion::kText))),
      mFirstRequestDelayMs(setup.firstRequestDelayMs), mSetup(setup),
      mFeed(new FirmwareFeed(
          {mCatalog, mReleaseNotes, mMinimumVersions, mPaths, mBase, mAppVersion, mStop}, setup,
          *this, downloadList, this)),
      mFirmwareList(firmwareList)
{
    connect(mFeed, &FirmwareFeed::checkingChanged, this,
            &FirmwareManager::setCheckingOnlineFirmware);
    connect(mFeed, &FirmwareFeed::downloadCountChanged, this,
            &FirmwareManager::updateDownloadCount);
    connect(mFeed, &FirmwareFeed::checkingError, this, &FirmwareManager::firmwareCheckingError);
    connect(mFeed, &FirmwareFeed::noNewFirmwareFound, this, &FirmwareManager::noNewFirmwareFound);
    connect(mFeed, &FirmwareFeed::libraryChanged, this, &FirmwareManager::updateModelFromDatamodel);
    connect(mFeed, &FirmwareFeed::firmwaresUpdated, this, &FirmwareManager::onFeedUpdated);
    tcWarning(lcFirmware) << "FirmwareManager"
                          << "TC APP VERSION" << TcVersion::kText
                          << FirmwareUtils::numberToHex(mAppVersion, 6);
}

FirmwareManager::~FirmwareManager() = default;

void FirmwareManager::start()
{
    QMetaObject::invokeMethod(this, &FirmwareManager::init, Qt::QueuedConnection);
    connect(thread(), &QThread::finished, this, &FirmwareManager::releaseThreadResources,
            Qt::DirectConnection);
}

void FirmwareManager::stop()
{
    mStop = true;
    QMetaObject::invokeMethod(this, &FirmwareManager::finish, Qt::QueuedConnection);
}

void FirmwareManager::finish()
{
    mFeed->finish();
}

void FirmwareManager::releaseThreadResources()
{
    mFeed->release();
    mCatalog.setDatabase(nullptr);
    mDatabase.reset();
}

void FirmwareManager::setProcessingFirmware(bool value)
{
    changeProcessingFirmware(value);
}

void FirmwareManager::setCheckingOnlineFirmware(bool value)
{
    changeCheckingOnlineFirmware(value);
}

void FirmwareManager::setDisableFirmwareManager(bool value)
{
    if (value == disableFirmwareManager())
        return;
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    settings.setValue(kDisableKey, value);
    changeDisableFirmwareManager(value);
    tcWarning(lcFirmware) << "Firmware manager disabled state changed to:" << value;
}

void FirmwareManager::updateDownloadCount(int total, int active)
{
    if (changeDownloadCount(total, active))
        tcDebug(lcFirmware) << "Download count updated - Total:" << total << "Active:" << active;
}

void FirmwareManager::init()
{
    tcDebug(lcFirmware) << "init"
                        << "Initializing FirmwareManager";
    mFeed->prepare();
    {
        QSettings settings;
        settings.beginGroup(kSettingsGroup);
        restoreDisableFirmwareManager(settings.value(kDisableKey, false).toBool());
    }
    if (!initFirmwareFolders())
        tcWarning(lcFirmware) << "Failed to initialize firmware folders";
    if (disableFirmwareManager()) {
        tcWarning(lcFirmware) << "Local firmware processing is disabled via settings";
        publishBuiltInOnly();
        return;
    }

    // Made here so that its SQL connection belongs to this thread: Qt refuses
    // a connection made on the GUI thread here.
    mDatabase = std::make_unique<FirmwareDatabase>(mBase + QLatin1Char('/') +
                                                   QLatin1String(FirmwareLibrary::kDatabaseFile));
    mCatalog.setDatabase(mDatabase.get());
    bool load = false;
    QString reason;
    if (mDatabase->isEmpty()) {
        // A new database has no tables to check: made here, not recovered.
        tcInfo(lcFirmware) << "Creating the firmware database";
        load = mDatabase->initialize();
    } else if (mDatabase->checkDatabaseIntegrity(reason)) {
        tcDebug(lcFirmware) << "Database integrity check passed";
        load = mDatabase->initialize();
    } else {
        tcCritical(lcFirmware) << "Database integrity check failed:" << reason;
        if (mDatabase->recoverDatabase()) {
            tcInfo(lcFirmware) << "Database recovered successfully";
            load = true;
        } else {
            tcCritical(lcFirmware) << "Failed to recover database";
            load = mDatabase->initialize();
        }
    }
    if (load) {
        mDatabase->loadAllMetadata(mCatalog.metadata, mCatalog.active, mCatalog.releases);
        updateModelFromDatamodel();
    }
    mFeed->attach(mDatabase.get());
    initLocalFirmware();
}

void FirmwareManager::publishBuiltInOnly()
{
    mCatalog.exceptions.load();
    setProcessingFirmware(true);
    const QString builtIn = QString::fromLatin1(MinimumFirmwareVersionReader::BuiltInPath);
    mPaths = FirmwareLibrary::pathsUnder(QStringLiteral(":"), builtIn);
    mMinimumVersions.init(builtIn);
    tcDebug(lcFirmware) << "Using embedded minimal versions file:" << builtIn;
    setProcessingFirmware(false);
    emit firmwaresReady(mPaths);
    tcDebug(lcFirmware) << "Firmware processing disabled - using embedded resources only";
}

bool FirmwareManager::initFirmwareFolders()
{
    if (!QDir(mBase).exists() && !QDir().mkpath(mBase)) {
        tcWarning(lcFirmware) << "Failed to create base directory:" << mBase;
        return false;
    }
    QStringList folders;
    for (int kind = 0; kind < FirmwareLibrary::KindCount; ++kind)
        folders << FirmwareLibrary::kindFolder(mBase, FirmwareLibrary::Kind(kind));
    folders << mBase + QLatin1Char('/') + QLatin1String(FirmwareLibrary::kDownloadFolder);
    for (const QString& folder : std::as_const(folders)) {
        if (stopping())
            break;
        if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
            tcWarning(lcFirmware) << "Failed to create directory:" << folder;
            return false;
        }
    }
    mPaths = FirmwareLibrary::pathsUnder(
        mBase, mBase + QLatin1Char('/') + QLatin1String(FirmwareLibrary::kMinFwVersionsFile));
    tcWarning(lcFirmware) << "LOCAL FOLDER:" << QFileInfo(mBase).absoluteFilePath();
    return true;
}

void FirmwareManager::initLocalFirmware()
{
    mCatalog.exceptions.load();
    setProcessingFirmware(true);
    QElapsedTimer whole;
    whole.start();

    quint32 synced = 0;
    bool seed = true;
    if (mDatabase->getResourcesFirmwareLastSyncVersion(synced)) {
        if (synced < OldestAcceptedVersion) {
            // 0: never filled, as on the first start; nothing old to report.
            if (synced == 0) {
                tcInfo(lcFirmware) << "New firmware library";
            } else {
                tcWarning(lcFirmware).noquote()
                    << "Database version" << syncVersionText(synced)
                    << "is below minimum required version" << syncVersionText(OldestAcceptedVersion)
                    << "- clearing firmware database";
                tcWarning(lcFirmware) << "Clearing local firmware due to version compatibility";
            }
            if (!clearLocalFirmware(false))
                tcCritical(lcFirmware) << "Failed to clear local firmware";
            // Clearing took the folders too; downloads and seeding need them.
            initFirmwareFolders();
        } else if (synced >= mAppVersion) {
            seed = false;
            tcWarning(lcFirmware).noquote() << "Local firmware is already synchronized."
                                            << "Current version:" << syncVersionText(mAppVersion)
                                            << "Last synced version:" << syncVersionText(synced);
        }
    }
    if (seed) {
        tcWarning(lcFirmware).noquote() << "Synchronizing local firmware."
                                        << "Current version:" << syncVersionText(mAppVersion)
                                        << "Last synced version:" << syncVersionText(synced);
        QElapsedTimer sync;
        sync.start();
        const ResourceFoldersList found = findAndInspectResourcesFirmware();
        syncResourcesFoldersList(found);
        if (!stopping()) {
            // Also when some files could not be copied: the next version
            // tries again, this one would fail the same way.
            mDatabase->setResourcesFirmwareLastSyncVersion(mAppVersion);
            generateMinimalVersionsJson(mPaths.minFwVersionsFile);
            const QStringList keep =
                mCatalog.exceptions.fileNames(FirmwareFileExceptions::CopyOnly);
            for (int kind = 0; kind < FirmwareLibrary::KindCount; ++kind)
                FirmwareUtils::cleanOrphanedFilesFast(
                    FirmwareLibrary::kindFolder(mBase, FirmwareLibrary::Kind(kind)),
                    mCatalog.metadata, keep, mBase);
            tcWarning(lcFirmware) << "Local firmware sync ends in" << sync.elapsed() / 1000
                                  << "secs";
            mDatabase->saveMetadataMap(mCatalog.metadata);
            updateModelFromDatamodel();
        }
    }
    // The table goes first: a finder that indexes before it would find
    // every update mandatory.
    loadMinimumVersions();
    emit firmwaresReady(mPaths);
    setProcessingFirmware(false);
    mFeed->scheduleFirstCheck(mFirstRequestDelayMs);
}

void FirmwareManager::loadMinimumVersions()
{
    if (QFileInfo::exists(mPaths.minFwVersionsFile)) {
        mMinimumVersions.init(mPaths.minFwVersionsFile);
        tcDebug(lcFirmware) << "Minimal versions file exists:" << mPaths.minFwVersionsFile;
    } else {
        tcDebug(lcFirmware) << "Minimal versions file does not exist:" << mPaths.minFwVersionsFile;
        mMinimumVersions.init(QString::fromLatin1(MinimumFirmwareVersionReader::BuiltInPath));
    }
}

FirmwareManager::ResourceFoldersList FirmwareManager::findAndInspectResourcesFirmware()
{
    const FirmwareParser parser(mMinimumVersions);
    QElapsedTimer timer;
    timer.start();
    ResourceFoldersList lists;
    for (int kind = 0; kind < FirmwareLibrary::KindCount; ++kind) {
        const QString folder =
            QLatin1String(":/") + QLatin1String(FirmwareLibrary::kKindFolders[kind]);
        tcWarning(lcFirmware) << "PROCESS FOLDER:" << folder;
        QStringList files;
        QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext())
            files << walk.next();
        // A fixed order, so that of two files with equal content the same one
        // is taken on every start.
        files.sort();
        int parsed = 0;
        for (const QString& path : std::as_const(files)) {
            if (stopping())
                return {};
            // Refused before anything opens it: opening a compressed
            // resource would already unpack it whole.
            if (FirmwareParser::isTooLarge(path)) {
                tcWarning(lcFirmware) << "File too large, not read:" << path;
                continue;
            }
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                tcWarning(lcFirmware) << "Failed to open file:" << path;
                continue;
            }
            file.close();
            if (auto metadata = parser.parseFirmwareFile(path, path)) {
                lists[kind].append(*metadata);
                ++parsed;
            } else {
                tcWarning(lcFirmware) << "Failed to parse file:" << path;
            }
        }
        tcWarning(lcFirmware) << parsed << "FILES PARSED";
    }
    tcWarning(lcFirmware) << "Total time:" << timer.elapsed();
    static const char* const labels[] = {
        "- kxdirectFirmware:", "- xupFirmware:",   "- evcsFirmware:",
        "- bleFirmware:",      "- kxbusFirmware:", "- vupFirmware:"};
    tcDebug(lcFirmware) << "Processed files summary:";
    for (int kind = 0; kind < FirmwareLibrary::KindCount; ++kind)
        tcDebug(lcFirmware) << labels[kind] << lists[kind].size() << "files";
    return lists;
}

bool FirmwareManager::syncResourcesFoldersList(const ResourceFoldersList& lists)
{
    if (stopping())
        return false;
    bool allCopied = true;
    for (int kind = 0; kind < FirmwareLibrary::KindCount && !stopping(); ++kind) {
        for (const FileMetadata& metadata : lists[kind]) {
            if (stopping())
                break;
            if (mCatalog.exceptions.matches(metadata, FirmwareFileExceptions::CopyOnly)) {
                tcWarning(lcFirmware) << "File:" << metadata.originalName << "MD5:" << metadata.md5
                                      << "Is an exception."
                                      << "Just copying the file to the destination folder";
                FirmwareUtils::copyResourceFileToLocal(metadata.originPath, mBase,
                                                       metadata.originalName);
            } else if (mCatalog.shouldUpdateFirmware(metadata)) {
                if (!copyResourceFile(metadata.originPath, metadata)) {
                    tcWarning(lcFirmware)
                        << "Failed to copy file for folder:" << FirmwareLibrary::kKindFolders[kind];
                    allCopied = false;
                }
            }
        }
    }
    if (!allCopied || stopping())
        return false;
    if (!mDatabase->setResourcesFirmwareLastSyncVersion(mAppVersion)) {
        tcWarning(lcFirmware) << "Failed to update resources firmware sync version";
        return false;
    }
    return true;
}

bool FirmwareManager::copyResourceFile(const QString& resourcePath, FileMetadata metadata)
{
    const auto existing = mCatalog.metadata.constFind(metadata.md5);
    if (existing != mCatalog.metadata.cend() && !existing->isEmpty()) {
        tcDebug(lcFirmware) << "File with md5sum" << metadata.md5
                            << "already exists, reusing:" << existing->first().path;
        metadata.path = existing->first().path;
        metadata.originPath = resourcePath;
        mCatalog.addFileMetadata(metadata, false);
        return true;
    }
    const QString localName = QFileInfo(resourcePath).completeBaseName() + QLatin1Char('_') +
                              metadata.md5 + QLatin1Char('.') + metadata.extension;
    // A file of an earlier seeding may lie there while no record names it
    // any more (a product moved to another file and back): its content is
    // checked rather than copied again.
    const QString existingCopy =
        FirmwareUtils::convertResourcePathToLocalPath(QFileInfo(resourcePath).path(), mBase) +
        QLatin1Char('/') + localName;
    std::optional<QString> copy;
    if (QFileInfo::exists(existingCopy) &&
        FirmwareParser::calculateMd5Sum(existingCopy) == metadata.md5)
        copy = existingCopy;
    else
        copy = FirmwareUtils::copyResourceFileToLocal(resourcePath, mBase, localName);
    if (!copy)
        return false;
    metadata.path = QDir(mBase).relativeFilePath(*copy);
    metadata.originPath = resourcePath;
    mCatalog.addFileMetadata(metadata, false);
    return true;
}

bool FirmwareManager::generateMinimalVersionsJson(const QString& path)
{
    return FirmwareUtils::generateMinimalVersionsJsonCompact(path, mCatalog.metadata,
                                                             mCatalog.active);
}

bool FirmwareManager::clearLocalFirmware(bool restart)
{
    if (QDir(mBase).exists()) {
        int removed = 0;
        bool failed = false;
        QDirIterator walk(mBase, QDir::AllEntries | QDir::NoDotAndDotDot);
        while (walk.hasNext()) {
            const QString entry = walk.next();
            if (walk.fileInfo().isDir() && !walk.fileInfo().isSymLink()) {
                if (QDir(entry).removeRecursively()) {
                    tcDebug(lcFirmware) << "Removed directory:" << entry;
                } else {
                    tcWarning(lcFirmware) << "Failed to remove directory:" << entry;
                    failed = true;
                }
            } else if (QFile::remove(entry)) {
                tcDebug(lcFirmware) << "Removed file:" << entry;
                ++removed;
            } else {
                tcWarning(lcFirmware) << "Failed to remove file:" << entry;
                failed = true;
            }
        }
        tcDebug(lcFirmware) << "Removed" << removed << "files from local firmware directory";
        if (failed)
            tcWarning(lcFirmware) << "Some files or directories could not be removed";
    } else {
        tcDebug(lcFirmware) << "Local firmware directory does not exist:" << mBase;
    }
    const bool cleared = mDatabase && mDatabase->clearDatabase();
    if (!cleared) {
        tcWarning(lcFirmware) << "Failed to clear firmware database";
        return false;
    }
    mCatalog.clear();
    publishActive();
    tcDebug(lcFirmware) << "Cleared metadata maps and database";
    if (restart)
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    return true;
}

bool FirmwareManager::safeCopyFile(const QString& source, const QString& destination)
{
    return FirmwareUtils::safeCopyFile(source, destination);
}

void FirmwareManager::requestRemoteFirmware()
{
    mFeed->requestRemoteFirmware();
}

void FirmwareManager::requestRemoteReleaseNotes()
{
    mFeed->requestRemoteReleaseNotes();
}

void FirmwareManager::onFeedUpdated()
{
    emit firmwaresReady(mPaths);
    emit firmwaresUpdated();
}

QString FirmwareManager::convertQrcPathToUrlLocalPath(const QString& qrcPath) const
{
    return QUrl::fromLocalFile(FirmwareUtils::convertResourcePathToLocalPath(qrcPath, mBase))
        .toString();
}

QString FirmwareManager::getFirmwareFolderByProductId(quint16 productId) const
{
    FileMetadata record;
    {
        const QMutexLocker lock(&mPublishedLock);
        const auto found = mPublishedActive.constFind(productId);
        if (found == mPublishedActive.cend()) {
            tcDebug(lcFirmware) << "getFirmwareFolderByProductId"
                                << "Not found firmware metadata for productId"
                                << FirmwareUtils::numberToHex(productId, 4);
            return {};
        }
        record = *found;
    }
    const QFileInfo file(mBase + QLatin1Char('/') + record.path);
    return file.exists() ? QFileInfo(file.path()).canonicalFilePath() : QString();
}

void FirmwareManager::publishActive()
{
    const QMutexLocker lock(&mPublishedLock);
    mPublishedActive = mCatalog.active;
}

void FirmwareManager::updateModelFromDatamodel()
{
    publishActive();
    if (FirmwareListModel* model = mFirmwareList) {
        QMetaObject::invokeMethod(
            model, [model, records = mCatalog.allRecords()] { model->setFirmwareList(records); },
            Qt::QueuedConnection);
    }
}

QString FirmwareManager::getReleaseNotesFileNameByProductId(quint16 productId) const
{
    const QMutexLocker lock(&mPublishedLock);
    const auto found = mPublishedActive.constFind(productId);
    if (found == mPublishedActive.cend()) {
        tcDebug(lcFirmware) << "getReleaseNotesFileNameByProductId"
                            << "Not found metadata for productId"
                            << FirmwareUtils::numberToHex(productId, 4);
        return {};
    }
    return FirmwareReleaseNotes::fileName(found->releaseId);
}

QString FirmwareManager::getReleaseNotesByProductId(quint16 productId, uint fwVersion) const
{
    const char* const where = "getReleaseNotesByProductId";
    quint32 held = 0;
    quint32 release = 0;
    {
        const QMutexLocker lock(&mPublishedLock);
        const auto found = mPublishedActive.constFind(productId);
        if (found == mPublishedActive.cend()) {
            tcDebug(lcFirmware) << where << "Not found metadata for productId"
                                << FirmwareUtils::numberToHex(productId, 4);
            return {};
        }
        held = found->firmwareVersion;
        release = found->releaseId;
    }
    if (fwVersion != 0 && FirmwareUtils::getThreeBytesFwVersion(held) !=
                              FirmwareUtils::getThreeBytesFwVersion(fwVersion)) {
        tcDebug(lcFirmware)
            << where << "Not available release notes file for"
            << "productId" << FirmwareUtils::numberToHex(productId, 4) << "fwVersion"
            << FirmwareUtils::numberToHex(FirmwareUtils::getThreeBytesFwVersion(fwVersion), 0)
            << "| Available for fwVersion"
            << FirmwareUtils::numberToHex(FirmwareUtils::getThreeBytesFwVersion(held), 0);
        return {};
    }
    return mReleaseNotes.read(release);
}
