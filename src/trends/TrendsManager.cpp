/*
 * Runs the life of one device's trends: it loads the backup, has the device read, builds the timed
 * values, saves the replies and reports the outcome through three flags and their signals.
 * Decoder, codec, queries and fetcher all work on the one mState held here, so a reset empties it
 * for all of them. fetchData() is the way in for a device and fromJson() for a settings file; both
 * end in updateFinished() or in the failed flags. The fetcher answers later by signals, so
 * fetchData() can return long before the data is complete.
 */
#include "trends/TrendsManager.h"

#include "settings/AppFolders.h"
#include "trends/TrendsLog.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QTimer>

TrendsManager::TrendsManager(KxQItem* root, QObject* parent)
    : QObject(parent), mRootItem(root), mDecoder(mState), mCodec(mState, mDecoder),
      mQueries(mState, mDecoder), mBackup(AppFolders::trends()), mFetcher(mState, mDecoder)
{
    // The decoder gets a callback instead of a value because the device's mode can arrive, or the
    // service change, after construction.
    mDecoder.setDeviceAuxiliaryMode([this] { return deviceAuxiliaryMode(); });
    // The values have to be built before updateFinished(), which announces them as fetched and
    // logs the sample counts.
    connect(&mFetcher, &TrendsFetcher::fetched, this, [this] {
        tcDebug(lcTrends).noquote() << "saveBurstData"
                                    << "Total pushes:" << mFetcher.pushesReceived() << "/"
                                    << mFetcher.pushesRequested() << "| Data request completed!";
        buildTrendsData();
        updateFinished();
    });
    connect(&mFetcher, &TrendsFetcher::failed, this, &TrendsManager::finishWithError);
    connect(&mFetcher, &TrendsFetcher::refetchNeeded, this, &TrendsManager::refetch);
    connect(&mFetcher, &TrendsFetcher::cleared, this, &TrendsManager::onCleared);
}

TrendsManager::~TrendsManager() = default;

// The queries get the unit before the signal goes out, so a listener that asks again at once
// receives values in the new unit. The signal is sent even if the unit is the same.
void TrendsManager::setTemperatureUnit(int unit)
{
    mTemperatureUnit = unit;
    mQueries.setTemperatureUnit(unit);
    emit temperatureUnitChanged();
}

void TrendsManager::setClock(std::function<qint64()> now)
{
    mFetcher.setClock(std::move(now));
}

// Each signal follows its own assignment, so a listener to the first one still sees the old values
// of the other two. All three are sent even when nothing changed.
void TrendsManager::setFlags(bool fetching, bool fetched, bool failed)
{
    mStoredTrendsFailed = failed;
    emit storedTrendsFailed();
    mFetchingTrends = fetching;
    emit fetchingTrends();
    mTrendsFetched = fetched;
    emit trendsFetched();
}

// Gives -1 until the item is synchronized and holds a value, so a call made too early gets
// "unknown" and a later one can get the mode.
int TrendsManager::deviceAuxiliaryMode() const
{
    if (!mRootItem || mService.isEmpty())
        return -1;
    KxQItem* item = mRootItem->itemGetOrCreate(
        mService + QLatin1String("/Settings/AuxiliaryInputMode"), true, true);
    if (item && item->state() == KxQItem::Synchronized && item->getLocalValue().isValid())
        return int(item->getLocalValue().toUInt() & 0xFF);
    return -1;
}

// ---------------------------------------------------------------------------
// Fetch

void TrendsManager::fetchData(QString service)
{
    // Empties mService as well, which is why the new service is stored only afterwards. `service`
    // is passed by value, so refetch() can hand in mService itself without losing it here.
    clearData();
    mFetchingTrends = true;
    emit fetchingTrends();
    mService = service;

    KxQItem* serviceRoot =
        mRootItem && !mService.isEmpty() ? mRootItem->itemGet(mService) : nullptr;
    if (!serviceRoot) {
        finishWithError(QStringLiteral("Unexpected behaviour: No root item!"));
        return;
    }
    const KxQItem* nameItem = serviceRoot->itemGet(QStringLiteral("/CustomName"));
    const KxQItem* serialItem = serviceRoot->itemGet(QStringLiteral("/Serial"));
    const KxQItem* pidItem = serviceRoot->itemGet(QStringLiteral("/ProductId"));
    const QString customName =
        nameItem ? nameItem->getLocalValue().toString() : QStringLiteral("--");
    // Without a serial the fetch still runs, but updateFinished() then writes no backup.
    mSerial = serialItem ? serialItem->getLocalValue().toString() : QString();
    mProductId = pidItem ? quint16(pidItem->getLocalValue().toUInt()) : 0;
    mIsDemo = service.contains(QLatin1String("demo_"));
    mIsMqtt = service.contains(QLatin1String(".mqtt"));
    mFetcher.attach(device());

    // QDebug prints when the object is destroyed, here on leaving the function, so messages logged
    // further down appear before this one.
    QDebug line = QMessageLogger(QT_MESSAGELOG_FILE, QT_MESSAGELOG_LINE, QT_MESSAGELOG_FUNC)
                      .debug(lcTrends())
                      .noquote();
    line << lcTrendsTag << "fetchData"
         << "| Service:" << mService << "| CustomName:" << customName << "| Serial:" << mSerial;
    if (mIsMqtt)
        line << "| is Mqtt Connection";
    if (mIsDemo)
        line << "| is Demo Product";

    // A demo service reads neither the backup nor the device. The fetching flag stays set until
    // another call, such as fromJson(), changes it.
    if (mIsDemo)
        return;

    // Both lists stay empty without a backup. They are copies because the fetcher works on the
    // same mState that they come from.
    QList<quint32> fileReboots;
    QList<TimeTuple> fileTuples;
    if (loadBurstDataFromFile()) {
        tcDebug(lcTrends).noquote() << "fetchData"
                                    << "Load trends from file";
        fileReboots = mState.reboots;
        fileTuples = mState.timeTuples;
        // Makes the stored trends available while the device is still being read.
        buildTrendsData();
        // Over MQTT the backup is the only source: with one the fetch is finished here, without
        // one it fails below, and the device is never asked.
        if (mIsMqtt) {
            updateFinished();
            return;
        }
    } else {
        tcDebug(lcTrends).noquote() << "fetchData"
                                    << "Can't load trends from file";
        if (mIsMqtt) {
            finishWithError(QStringLiteral("Mqtt connection and no backup trends file"));
            return;
        }
    }
    mFetcher.start(fileReboots, fileTuples);
}

// fetchData() sets the retry count to 0 through reset(), so it is saved and put back. Otherwise
// each restart would begin counting towards kMaxRetries anew.
void TrendsManager::refetch()
{
    const quint8 retries = mFetcher.retries();
    fetchData(mService);
    mFetcher.setRetries(retries);
}

// Common end of a device fetch, an MQTT load and fromJson(). The fetcher is stopped first so that
// no time-out can follow, and the flags are announced before the backup is written.
void TrendsManager::updateFinished()
{
    tcDebug(lcTrends).noquote() << "updateFinished";
    mFetcher.stop();
    setFlags(false, true, false);
    // Saves only what came from a device with a serial. fromJson() is kept out by the serial,
    // which its reset() has emptied.
    if (!mState.burstData.isEmpty() && !mIsMqtt && !mIsDemo && !mSerial.isEmpty())
        saveBurstDataToFile();
    reportTrendsData();
}

// Leaves mState and mService alone, so trends taken from a backup remain available after the
// device has failed to answer.
void TrendsManager::finishWithError(const QString& text)
{
    tcWarning(lcTrends).noquote() << "finishWithError" << text;
    mFetcher.stop();
    setFlags(false, false, true);
}

void TrendsManager::reportTrendsData() const
{
    tcDebug(lcTrends).noquote() << "reportTrendsData";
    const int count = quint8(mState.availableKxregs.size());
    for (int i = 0; i < count; ++i) {
        const quint16 r = mState.availableKxregs.at(i);
        const QString head = QString::asprintf("0x%4X", r);
        const QMap<qint64, float> values = mState.trendData.value(r);
        tcDebug(lcTrends).noquote() << head << "| TrendIdx:" << i << "| Kxreg:" << head
                                    << "| Number of samples:" << values.size();
        // The first and last key exist only in a map with entries. QMap sorts by time stamp, so
        // they are the oldest and the latest sample.
        if (!values.isEmpty()) {
            tcDebug(lcTrends).noquote()
                << head << "   Oldest sample timestamp:" << values.firstKey() << " ---> "
                << TrendsState::localText(values.firstKey());
            tcDebug(lcTrends).noquote() << head << "   Latest sample timestamp:" << values.lastKey()
                                        << " ---> " << TrendsState::localText(values.lastKey());
        }
        for (const GapsDataClass::GapData& g : mState.gaps.value(r).gaps)
            tcDebug(lcTrends).noquote() << head << "   Gaps:" << TrendsState::localText(g.start)
                                        << TrendsState::localText(g.end);
        for (const GapsDataClass::GapData& g : mState.uncertainTimeLapses.value(r).gaps)
            tcDebug(lcTrends).noquote()
                << head << "   Uncertain time lapses:" << TrendsState::localText(g.start)
                << TrendsState::localText(g.end);
    }
}

// An empty `service` means the current one. The held trends stay until the device confirms and
// onCleared() starts a new fetch.
void TrendsManager::clearStoredTrends(QString service)
{
    tcDebug(lcTrends).noquote() << "clearStoredTrends"
                                << "Clearing stored trends";
    if (!service.isEmpty())
        mService = service;
    KxQItem* serviceRoot =
        mRootItem && !mService.isEmpty() ? mRootItem->itemGet(mService) : nullptr;
    if (!serviceRoot) {
        finishWithError(QStringLiteral("No device to clear the stored trends of"));
        return;
    }
    setFlags(true, false, false);
    mFetcher.clearStoredTrends(device());
}

void TrendsManager::onCleared()
{
    // The service is captured in case a reset empties mService during the delay. If another one
    // has been chosen by then, that one is fetched instead.
    const QString service = mService;
    QTimer::singleShot(mFetcher.clearDelayMs(), Qt::CoarseTimer, this,
                       [this, service] { fetchData(mService.isEmpty() ? service : mService); });
    // Runs at once, ahead of the delayed fetch, which would otherwise load the cleared trends
    // again from the backup.
    deleteBurstDataFile();
}

// Puts all three flags down with their signals and then empties the state, so listeners are called
// while the old trends are still held.
void TrendsManager::clearData()
{
    tcDebug(lcTrends).noquote() << "clearData";
    mFetcher.stop();
    mFetchingTrends = false;
    emit fetchingTrends();
    mTrendsFetched = false;
    emit trendsFetched();
    mStoredTrendsFailed = false;
    emit storedTrendsFailed();
    reset();
}

// Sends no signals, so fromJson() can empty everything and announce its own flags afterwards. The
// fetcher is stopped before the state it works on is cleared.
void TrendsManager::reset()
{
    mFetcher.stop();
    mState.clear();
    mService.clear();
    mSerial.clear();
    mProductId = 0;
    mIsDemo = false;
    mIsMqtt = false;
    mFetcher.setRetries(0);
}

// ---------------------------------------------------------------------------
// Trends JSON and backup

QJsonDocument TrendsManager::getJson() const
{
    // A demo device keeps handing out its timed values as the older form.
    return mCodec.toJson(mIsDemo);
}

void TrendsManager::fromJson(QVariant jsonDoc, QString service)
{
    // Checked before the reset, so a value of the wrong type leaves the held trends in place. An
    // object refused further down has already replaced them with an empty state.
    if (!jsonDoc.canConvert<QVariantMap>()) {
        tcWarning(lcTrends).noquote() << "fromJson"
                                      << "Invalid JSON for trends data.";
        finishWithError(QStringLiteral("Invalid JSON for trends data."));
        return;
    }
    // A settings file's trends replace whatever was held, and never end in a
    // backup of their own.
    const QString keep = mService;
    reset();
    mService = service.isEmpty() ? keep : service;
    mIsDemo = mService.contains(QLatin1String("demo_"));
    mIsMqtt = mService.contains(QLatin1String(".mqtt"));
    setFlags(true, false, false);

    const QVariantMap map = jsonDoc.toMap();
    QString refused;
    const int version = TrendsJsonCodec::acceptedVersion(map, &refused);
    if (version == 0) {
        setFlags(false, false, true);
        tcWarning(lcTrends).noquote()
            << "fromJson"
            << "Missing or invalid 'data' or 'kxreg_map' in JSON" << refused;
        return;
    }
    const QJsonObject trends = QJsonObject::fromVariantMap(map);
    // Version 1 brings timed values, ready to use. Version 2 brings replies, which
    // buildTrendsData() has to decode first.
    if (version == 1) {
        mCodec.loadJsonData_v1(trends);
    } else {
        mCodec.loadJsonData_v2(trends);
        buildTrendsData();
    }
    tcDebug(lcTrends).noquote() << "fromJson"
                                << "Loaded data with" << mState.availableKxregs.size() << "KXREGs.";
    updateFinished();
}

QString TrendsManager::backupFileName(const QString& serial)
{
    return TrendsBackupFile::fileName(serial);
}

// Needs mSerial to be set and the state to be empty, since the loader appends. False means that
// there was nothing to load and the state is unchanged.
bool TrendsManager::loadBurstDataFromFile()
{
    const QJsonObject trends = mBackup.load(mSerial);
    if (trends.isEmpty())
        return false;
    mCodec.loadJsonData_v2(trends);
    return true;
}

bool TrendsManager::readBackup(const QByteArray& content, const QString& path)
{
    const QJsonObject trends = TrendsBackupFile::readBackup(content, path);
    if (trends.isEmpty())
        return false;
    // Appends like any version 2 load, and the values still have to be built by the caller.
    mCodec.loadJsonData_v2(trends);
    return true;
}

// ---------------------------------------------------------------------------
// Decoding, for the table tests

void TrendsManager::sortBurstList(QList<BurstData>& list, bool ascending)
{
    TrendsDecoder::sortBurstList(list, ascending);
}

QList<quint32> TrendsManager::calculateTimeRefs(uint timeRef, uint interval, uint count)
{
    return TrendsDecoder::calculateTimeRefs(timeRef, interval, count);
}

QByteArray TrendsManager::pushRequest(uchar trend, quint32 timeRef, uchar count)
{
    return TrendsPushReader::pushRequest(trend, timeRef, count);
}

QList<QPair<quint32, uchar>> TrendsManager::pushPlan(quint32 newest, quint32 step, quint32 pushSize,
                                                     quint32 samples, quint32 held)
{
    return TrendsPushReader::pushPlan(newest, step, pushSize, samples, held);
}

// Takes both lists as given, without sorting. The version 2 loader delivers them largest first, so
// a caller should do the same.
void TrendsManager::setTimeChain(quint32 activeTRef, quint32 activeTs, double correction,
                                 const QList<quint32>& reboots, const QList<TimeTuple>& tuples)
{
    mState.activeTimeTupleTRef = activeTRef;
    mState.activeTimeTupleTs = activeTs;
    mState.correction = correction;
    mState.reboots = reboots;
    mState.timeTuples = tuples;
}

// The position in this list is the trend index under which the replies are kept, so a new order
// assigns held replies to other registers.
void TrendsManager::setAvailableKxregs(const QList<quint16>& kxregs)
{
    mState.availableKxregs = kxregs;
}

// Replaces the whole definition of the register; keys missing from the new one are lost.
void TrendsManager::setKxregDefinition(quint16 kxregId, const QJsonObject& definition)
{
    mState.kxregDefinitions.insert(kxregId, definition);
}
