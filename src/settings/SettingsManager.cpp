#include "settings/SettingsManager.h"

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemLoader.h"
#include "settings/BuiltInSettingsTables.h"
#include "settings/BusUnitCopy.h"
#include "settings/DemoDeviceProducer.h"
#include "settings/DemoTargetFactory.h"
#include "settings/RestoreValues.h"
#include "settings/SettingsErrorText.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLog.h"

#include <QtCore/QVariantMap>

namespace {

const QString kConnectionPath = QStringLiteral("/Mgmt/Connection");
const QString kBusConnection = QStringLiteral("zi.var");

// How a device's items come to hold its values: asked for one by one (a
// device on its own line or link); watched, as the bus interface reports its
// units, never made or asked for; or held from the start, as a demo holds
// what its file gave it and answers no read of anything else.
enum class Reads { OneByOne, Watched, Held };

Reads readsOf(KxQItem* service)
{
    if (qobject_cast<const DemoDeviceProducer*>(service->producer()))
        return Reads::Held;
    KxQItem* connection = service->itemGetOrCreate(kConnectionPath, true, true);
    return connection && connection->getValue().toString().toLower() == kBusConnection
               ? Reads::Watched
               : Reads::OneByOne;
}

} // namespace

SettingsManager::SettingsManager(KxQItem* root, QObject* parent)
    : QObject(parent), mRoot(root), mFetch(root), mWaits(root, *this), mSave(root, *this)
{
    connect(&mFetch, &SettingsFetch::requestedChanged, this,
            &SettingsManager::requestedSettingsChanged);
    connect(&mFetch, &SettingsFetch::fetchedChanged, this,
            &SettingsManager::fetchedSettingsChanged);
    connect(&mFetch, &SettingsFetch::done, this, &SettingsManager::finishFetch);
    connect(
        &mWaits, &RestoreWaits::resumed, this,
        [this](const QString& service, const QStringList& written, const QStringList& notWritten) {
            tell([&] { emit restoreResumed(service, written, notWritten); });
        });
    connect(&mWaits, &RestoreWaits::abandoned, this,
            [this](const QString& service, RestoreResume::Abandoned why,
                   const QStringList& notWritten) {
                tell([&] { emit restoreAbandoned(service, int(why), notWritten); });
            });
    connect(&mWaits, &RestoreWaits::resumingChanged, this,
            &SettingsManager::resumingServiceChanged);
    mTemplates = BuiltInSettingsTables::templates();
    mLoader = std::make_unique<KxQItemLoader>(root);
    mDemoTargets = std::make_unique<DemoTargetFactory>(root, mTemplates, mItemTypes);
}

SettingsManager::~SettingsManager() = default;

const QHash<QString, QString>& SettingsManager::itemTypes() const
{
    if (!mItemTypesRead) {
        mItemTypesRead = true;
        mItemTypes = BuiltInSettingsTables::itemTypes();
    }
    return mItemTypes;
}

QVariantMap SettingsManager::settingsInfo(const QString& path) const
{
    SettingsFile file(path);
    QStringList ids;
    if (file.readFile()) {
        for (const uint id : std::as_const(file.productIds))
            ids << QString::number(id);
    }
    return {{QStringLiteral("description"), file.description},
            {QStringLiteral("prodIds"), ids.join(QLatin1Char(','))}};
}

QString SettingsManager::createFakeTarget(const QString& path, int pid)
{
    tcInfo(lcSettings) << "Creating fake target from" << path << "and pid" << pid;
    itemTypes(); // the factory reads them
    const DemoTargetFactory::Result made = mDemoTargets->create(path, pid);
    if (made.error == FileTooLarge)
        mRefusedBytes = SettingsFile::sizeOnDisk(path);
    if (made.error == InvalidFile) {
        tell([&] { emit error(InvalidFile); });
        tcWarning(lcSettings) << "Invalid settings file";
    } else if (made.error != NoError) {
        tell([&] { emit error(made.error); });
        tcCritical(lcSettings) << errorDescription(made.error);
    }
    return made.uid;
}

QString SettingsManager::errorDescription(int code) const
{
    const QString text = SettingsErrorText::describe(code, mRefusedBytes);
    if (code != FileNotWritten || mWriteFailure.isEmpty())
        return text;
    // The system's reason is what the user can act on (a full disk, a
    // read-only folder).
    return text + QStringLiteral(": ") + mWriteFailure.toHtmlEscaped();
}

QString SettingsManager::sizeRefusal(const QString& path)
{
    const qint64 bytes = SettingsFile::sizeOnDisk(path);
    if (bytes <= SettingsFile::MaxFileBytes)
        return QString();
    mRefusedBytes = bytes;
    return errorDescription(FileTooLarge);
}

QJsonObject SettingsManager::getExtendedData() const
{
    return mDemoTargets->extendedData();
}

void SettingsManager::setBusy(bool busy)
{
    mBusy = busy;
    emit busyChanged();
}

void SettingsManager::setSettingsLoaded(bool loaded)
{
    mSettingsLoaded = loaded;
    emit settingsLoadedChanged();
}

QString SettingsManager::templateFor(uint productId) const
{
    return mTemplates.value(productId);
}

void SettingsManager::requestSettings(const QString& service)
{
    KxQItem* serviceItem = mRoot ? mRoot->itemGet(service) : nullptr;
    if (!serviceItem) {
        // The page waits for the end of the fetch; a device that is gone ends it.
        tcWarning(lcSettings) << "No such service" << service;
        emit settingsFetched(service);
        return;
    }
    const uint productId = RestoreValues::deviceNumber(serviceItem, SettingsFile::productIdPath);
    const uint firmware =
        RestoreValues::deviceNumber(serviceItem, SettingsFile::firmwareVersionPath);
    const Reads reads = readsOf(serviceItem);
    const bool fetch = reads == Reads::OneByOne;
    tcInfo(lcSettings) << "Fetch all settings" << (fetch ? "true" : "false");

    mSettingsLoaded = false;
    mFetch.clear();
    mFetch.resetCounters();
    emit settingsLoadedChanged();
    mLoader->discard();
    // The preview is gone with the discard; a file not yet committed is
    // forgotten with it, so loading it again is a new preview, not a second
    // pass. A written file keeps its record for the read that follows it.
    if (!mReadBack.active() && !mSettingsFile.isEmpty()) {
        mSettingsFile.clear();
        if (!mCopy.running())
            mServiceName.clear();
    }

    const QString templatePath = templateFor(productId);
    if (templatePath.isEmpty()) {
        emit settingsFetched(service);
        tell([&] { emit error(SettingsDefinitionNotFound); });
        tcInfo(lcSettings) << "Settings definition not found for PID:" << productId;
        return;
    }
    SettingsFile settingsTemplate(templatePath);
    settingsTemplate.readFile();
    QStringList alsoAsked;
    // A restore's read-back: a setting only the file's capabilities bring in
    // is not on the template's list for the device, and a check made before
    // its write is answered would call it refused.
    if (mReadBack.active() && service == mServiceName)
        alsoAsked += mReadBack.writtenPaths();
    if (const RestoreResume* wait = mWaits.serving(service))
        alsoAsked += wait->waitedPaths();
    if (reads == Reads::Held || !mFetch.start(service, settingsTemplate, productId,
                                              kx::AppVersion(firmware), fetch, alsoAsked)) {
        tcInfo(lcSettings) << "All settings fetched for PID:" << productId;
        // Nothing to wait for: a second pass or a copy job that started this
        // read goes on now, or it would wait for an answer that never comes
        // and leave the manager busy.
        finishFetch(service);
    }
}

void SettingsManager::finishFetch(const QString& service)
{
    setBusy(false);
    mFetch.resetCounters();
    emit settingsFetched(service);

    if (RestoreResume* wait = mWaits.serving(service)) {
        wait->readDone();
        return;
    }
    if (mServiceName.isEmpty())
        return;
    if (!mSettingsFile.isEmpty() && mReadBack.phase() == RestoreReadBack::Phase::RefusalCheck) {
        reportRefusedSettings();
        mServiceName.clear();
        mSettingsFile.clear();
        return;
    }
    // Only a committed file gets its second pass: a file still in preview
    // waits for the user, whoever reads the device meanwhile.
    if (!mSettingsFile.isEmpty() && mReadBack.phase() == RestoreReadBack::Phase::SecondPass) {
        mReadBack.endPass();
        // A line that went during the first pass leaves the device's own
        // numbers (product, firmware) unknown, which the file's checks would
        // take for another device or an older firmware: what it answered is
        // reported, and what it did not waits for its return.
        // A device whose line is down keeps its product id, and its items
        // hold nothing: the same.
        KxQItem* device = mRoot ? mRoot->itemGet(mServiceName) : nullptr;
        if (!device || !RestoreValues::identified(device) || !RestoreValues::connected(device)) {
            reportRefusedSettings();
            mServiceName.clear();
            mSettingsFile.clear();
            return;
        }
        const QString written = mServiceName;
        const QString filePath = mSettingsFile;
        loadSettings(written, filePath, false);
        // A load that failed told why and keeps the names.
        const bool loaded = mServiceName.isEmpty();
        // A setting the device did not take the first time is written once
        // more (it may have waited for another one); whatever it still keeps
        // after that is reported, never left looking restored.
        const bool writesAgain = mLoader->changeCount() > 0;
        commitSettings();
        if (writesAgain) {
            mServiceName = written;
            mSettingsFile = filePath;
            mReadBack.startRefusalCheck(mPreview.paths());
            requestSettings(written);
            return;
        }
        // Nothing writes a setting the device has no item for: the report
        // names it.
        if (loaded && !mUnmatched.isEmpty()) {
            mServiceName = written;
            mSettingsFile = filePath;
            reportRefusedSettings();
            mServiceName.clear();
            mSettingsFile.clear();
            return;
        }
        mReadBack.clear();
        // The read-back compared in full: a failed one keeps the service's name.
        if (mServiceName.isEmpty()) {
            emit settingsConfirmed(written, filePath);
            return;
        }
    }
    if (mCopy.running())
        copySettings(mServiceName, mCopy.origin(), mCopy.destinations());
}

void SettingsManager::saveSettingsFromDevice(const QString& service, const QString& filePath,
                                             const QVariant& extendedData)
{
    mSave.save(service, filePath, extendedData);
}

void SettingsManager::saveEnded(int code, const QString& reason)
{
    mWriteFailure = reason;
    if (code == NoError)
        tell([&] { emit settingsSaved(); });
    else
        tell([&] { emit error(code); });
}

QList<uint> SettingsManager::getProductIds(const QString& filePath) const
{
    SettingsFile file(filePath);
    return file.readFile() ? file.productIds : QList<uint>();
}

bool SettingsManager::checkSettingsFileSupport(ushort pid)
{
    if (mTemplates.contains(pid))
        return true;
    tell([&] { emit error(SettingsDefinitionNotFound); });
    return false;
}

void SettingsManager::loadSettings(const QString& service, const QString& filePath,
                                   bool checkThresolds)
{
    Q_UNUSED(checkThresolds)
    load(service, filePath, true);
}

void SettingsManager::load(const QString& service, const QString& filePath, bool readFirst)
{
    mPreviewReads.cancel();
    // The user's next file for the device goes first: its earlier restore
    // still waiting is not resumed behind it, and the user hears that its
    // rest will not be written. A restore that waits for another device
    // goes on waiting.
    mWaits.replace(service);
    // Services are made by their owners; a device that is gone has nothing
    // to preview on. Every way out clears busy: the preview's reads set it,
    // and a batch row waits for it.
    KxQItem* serviceItem = mRoot ? mRoot->itemGet(service) : nullptr;
    // A device that stays listed while its line is down (Bluetooth, a
    // gateway's child) would never be sent the preview's reads, and none
    // would time out: it ends here, and says why.
    const bool gone = !serviceItem || !RestoreValues::connected(serviceItem);
    if (gone) {
        tcWarning(lcSettings) << (serviceItem ? "Not connected:" : "No such service") << service;
        if (mBusy)
            setBusy(false);
        tell([&] { emit error(DeviceLost); });
        return;
    }
    const uint productId = RestoreValues::deviceNumber(serviceItem, SettingsFile::productIdPath);
    const kx::AppVersion firmware(
        RestoreValues::deviceNumber(serviceItem, SettingsFile::firmwareVersionPath));

    if (!mServiceName.isEmpty() || !mSettingsFile.isEmpty()) {
        if (mSettingsFile != filePath || mServiceName != service) {
            mSettingsFile.clear();
            mServiceName.clear();
        }
    }
    // The second pass follows a read of everything the file holds.
    const bool secondPass = !mServiceName.isEmpty() || !mSettingsFile.isEmpty();
    if (mSettingsLoaded)
        mLoader->discard();
    tcInfo(lcSettings) << "Loading settings file:" << filePath << service;

    const QString templatePath = templateFor(productId);
    if (templatePath.isEmpty()) {
        // A device on its way out no longer tells its product: that is no
        // product without a definition.
        const Error why = productId == 0 ? DeviceLost : SettingsDefinitionNotFound;
        if (mBusy)
            setBusy(false);
        tell([&] { emit error(why); });
        tcCritical(lcSettings) << errorDescription(why);
        return;
    }
    setBusy(true);
    RestoreValues values(itemTypes());
    const bool asked = readsOf(serviceItem) == Reads::OneByOne;
    values.askForUnits(asked);
    const int checked = values.collect(serviceItem, productId, firmware, templatePath, filePath);
    mUnmatched = values.unmatched();
    if (checked == UnexpectedNumberOfDevices) {
        tell([&] { emit error(UnexpectedNumberOfDevices); });
        mLoader->discard();
        setBusy(false);
        tcCritical(lcSettings) << "Missing device, can't find" << values.missingUnit()
                               << "in items tree";
        return;
    }
    if (checked != NoError) {
        if (checked == FileTooLarge)
            mRefusedBytes = SettingsFile::sizeOnDisk(filePath);
        tell([&] { emit error(checked); });
        tcCritical(lcSettings) << errorDescription(checked);
        setBusy(false);
        return;
    }
    // A setting the template does not fetch for the device (one that only
    // the file's capabilities bring in), or one a slow device has not
    // answered yet, would count as a difference and be written whatever the
    // device holds: the preview waits for the device's own value. Units on
    // a bus are not asked one by one, and some of their items never get a
    // value; a demo holds all it has: their preview waits for nothing.
    if (readFirst && !secondPass && asked &&
        mPreviewReads.start(values, [this, service, filePath] { load(service, filePath, false); }))
        return;
    // One word for the whole file, however many of its values were adapted.
    if (mPreview.stage(values, *mLoader))
        tell([&] { emit settingOutOfBoundaries(); });
    tcInfo(lcSettings) << "Loading settings finished";
    setBusy(false);
    if (!values.missingSettings().isEmpty()) {
        tell([&] { emit missingSettings(values.missingSettings()); });
        tcInfo(lcSettings) << "Missing settings:" << values.missingSettings();
    }
    tcInfo(lcSettings) << "mSettingsFile" << mSettingsFile << "mServiceName" << mServiceName;
    if (!mServiceName.isEmpty() || !mSettingsFile.isEmpty()) {
        mServiceName.clear();
        mSettingsFile.clear();
    } else if (mLoader->changeCount() == 0) {
        // Nothing waits to be applied, so nothing may look as if it did:
        // no card is left to discard the rows' preview markers.
        mLoader->discard();
        if (values.unmatched().isEmpty()) {
            tell([&] { emit noChangesFound(); });
        } else {
            // Nothing to write, yet the device cannot take all of the file.
            tell([&] { emit restoreIncomplete(service, {}, values.unmatched(), false); });
            tell([&] { emit error(RestoreFailed); });
        }
    } else {
        mSettingsFile = filePath;
        mServiceName = service;
        setSettingsLoaded(true);
    }
}

void SettingsManager::commitSettings()
{
    setBusy(true);
    if (mLoader->changeCount() > 0) {
        // The read-back takes the file's values from the preview, before the
        // commit puts the device's back.
        KxQItem* service =
            mRoot && !mServiceName.isEmpty() ? mRoot->itemGet(mServiceName) : nullptr;
        if (!mServiceName.isEmpty()) {
            mRestoreSerial = RestoreResume::serialOf(service);
            mReadBack.startSecondPass(service, mPreview.paths(), mPreview.changes(),
                                      mPreview.absent());
        }
        mLoader->commit();
        if (!mServiceName.isEmpty()) {
            mReadBack.watchAnswers(service);
            requestSettings(mServiceName);
        }
    } else {
        // Nothing to write: nothing may stay staged either, or a later load
        // would compare the file with these values instead of the device's.
        mLoader->discard();
    }
    setBusy(false);
    setSettingsLoaded(false);
}

void SettingsManager::reportRefusedSettings()
{
    const RestoreReadBack::Outcome outcome =
        RestoreReport::assemble(mReadBack, mRoot ? mRoot->itemGet(mServiceName) : nullptr,
                                mTemplates, mSettingsFile, itemTypes());
    const QHash<QString, QString> changed = mReadBack.changed();
    // Done before the signals: a page that hears them may start the next read.
    mReadBack.clear();
    if (outcome.complete()) {
        emit settingsConfirmed(mServiceName, mSettingsFile);
        return;
    }
    // Refused or lost with the line: the report tells the user which.
    tcCritical(lcSettings) << "Settings not written to the device:" << outcome.notWritten;
    const bool resumes =
        !outcome.lostPaths.isEmpty() &&
        mWaits.arm({mServiceName, mSettingsFile, mRestoreSerial, outcome.lostPaths, changed});
    tell([&] {
        emit restoreIncomplete(mServiceName, outcome.written, outcome.notWritten, resumes);
    });
    tell([&] { emit error(RestoreFailed); });
}

bool SettingsManager::busyForResume() const
{
    // Another device's resume is no job of the user's: the waits take their
    // turns among themselves.
    return !mServiceName.isEmpty() || mSettingsLoaded || mReadBack.active();
}

void SettingsManager::readForResume(const QString& service)
{
    setBusy(true);
    requestSettings(service);
}

void SettingsManager::tell(const std::function<void()>& emission)
{
    mReport.open();
    emission();
    mReport.close();
}

bool SettingsManager::takeMessage(QObject* listener)
{
    if (mMessageOwner && listener != mMessageOwner)
        return false;
    return mReport.take();
}

QStringList SettingsManager::forgetRestore(const QString& service)
{
    return mWaits.forget(service);
}

// The preview is discarded: restores that wait for their devices go on
// waiting, and the reads of one that is resuming are still its own.
void SettingsManager::discardSettings()
{
    if (mPreviewReads.waiting()) {
        mPreviewReads.cancel();
        setBusy(false);
    }
    mLoader->discard();
    mServiceName.clear();
    mReadBack.clear();
    if (!mWaits.reading())
        mFetch.clear();
    mPreview.clear();
    setSettingsLoaded(false);
}

void SettingsManager::copySettings(const QString& service, const QString& origin,
                                   const QStringList& destination)
{
    KxQItem* originItem = mRoot ? mRoot->itemGet(origin) : nullptr;
    KxQItem* serviceItem = mRoot ? mRoot->itemGet(service) : nullptr;
    if (!originItem || !serviceItem) {
        tcWarning(lcSettings) << "No such unit" << origin;
        return;
    }
    const QString templatePath =
        templateFor(RestoreValues::deviceNumber(serviceItem, SettingsFile::productIdPath));
    if (mSettingsLoaded)
        mLoader->discard();
    if (templatePath.isEmpty()) {
        tell([&] { emit error(SettingsDefinitionNotFound); });
        tcCritical(lcSettings) << errorDescription(SettingsDefinitionNotFound);
        return;
    }
    setBusy(true);
    const bool copied =
        BusUnitCopy::copyOnce(mRoot, serviceItem, originItem, RestoreValues::itemsBelow(originItem),
                              templatePath, destination);
    if (mServiceName.isEmpty() || !mCopy.running()) {
        mServiceName = service;
        mCopy.start(origin, destination);
    }
    if (!mCopy.countPass(copied)) {
        mServiceName.clear();
        // Nothing is read back, so no completed read would clear it.
        setBusy(false);
        return;
    }
    requestSettings(service);
}
