#include "trends/TrendsManager.h"

#include "settings/AppFolders.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QtEndian>

#include <cmath>

namespace {

QByteArray le32(quint32 v)
{
    QByteArray out(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(v, out.data());
    return out;
}

quint32 wordAt(const QByteArray& bytes, int index)
{
    return qFromLittleEndian<quint32>(bytes.constData() + 4 * index);
}

QString refText(quint32 v)
{
    return QString::asprintf("{ %8u }", v);
}

QString localText(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs).toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
}

// The element of a per-trend item's uid at `fromEnd` (1 = last), as a
// decimal number; `fallback` when it is none.
uint uidNumber(const KxQItem* item, int fromEnd, uint fallback)
{
    const QStringList parts = item->uniqueId().split(u'/');
    if (parts.size() < fromEnd)
        return fallback;
    bool ok = false;
    const uint n = parts.at(parts.size() - fromEnd).toUInt(&ok);
    return ok ? n : fallback;
}

} // namespace

TrendsManager::TrendsManager(KxQItem* root, QObject* parent)
    : QObject(parent), mRootItem(root), mMaxPushSamples(kMaxTrends, kInvalid32),
      mNumOfSubTrends(kMaxTrends, 0xFF),
      mTimeRefs(kMaxTrends, QList<quint32>(kMaxSubTrends, kInvalid32)),
      mTimeSteps(kMaxTrends, QList<quint32>(kMaxSubTrends, kInvalid32)),
      mNumSamples(kMaxTrends, QList<quint32>(kMaxSubTrends, kInvalid32)),
      mSubTrendsConfigured(kMaxTrends, 0), mTrendAsked(kMaxTrends, false),
      mTrendsFolder(AppFolders::trends())
{
    mInactivityTimer.setSingleShot(true);
    mInactivityTimer.setInterval(3000);
    connect(&mInactivityTimer, &QTimer::timeout, this, &TrendsManager::onInactivityTimeout,
            Qt::QueuedConnection);
    mClearTimer.setSingleShot(true);
    mClearTimer.setInterval(10000);
    connect(&mClearTimer, &QTimer::timeout, this, [this] {
        if (mItemClearData)
            disconnect(mItemClearData, nullptr, this, nullptr);
        finishWithError(QStringLiteral("ClearData timed out"));
    });
}

TrendsManager::~TrendsManager() = default;

void TrendsManager::setTemperatureUnit(int unit)
{
    mTemperatureUnit = unit;
    emit temperatureUnitChanged();
}

void TrendsManager::setClock(std::function<qint64()> now)
{
    mNow = std::move(now);
}

void TrendsManager::setTimerIntervals(int inactivityMs, int clearDelayMs, int clearTimeoutMs)
{
    mInactivityTimer.setInterval(inactivityMs);
    mClearDelayMs = clearDelayMs;
    mClearTimer.setInterval(clearTimeoutMs);
}

qint64 TrendsManager::now() const
{
    return mNow ? mNow() : QDateTime::currentSecsSinceEpoch();
}

QString TrendsManager::kxregText(quint16 kxregId)
{
    return QStringLiteral("0x%1")
        .arg(kxregId, 4, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

void TrendsManager::setFlags(bool fetching, bool fetched, bool failed)
{
    mStoredTrendsFailed = failed;
    emit storedTrendsFailed();
    mFetchingTrends = fetching;
    emit fetchingTrends();
    mTrendsFetched = fetched;
    emit trendsFetched();
}

KxQItem* TrendsManager::serviceItem(const QString& path)
{
    // Created quietly: each step asks the device itself, once it listens.
    return mRootItem->itemGetOrCreate(mService + path, true, false);
}

// ---------------------------------------------------------------------------
// Fetch sequence

void TrendsManager::fetchData(QString service)
{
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
    mSerial = serialItem ? serialItem->getLocalValue().toString() : QString();
    mProductId = pidItem ? quint16(pidItem->getLocalValue().toUInt()) : 0;
    mIsDemo = service.contains(QLatin1String("demo_"));
    mIsMqtt = service.contains(QLatin1String(".mqtt"));

    mItemAskData = serviceItem(QStringLiteral("/Trends/AskData"));
    mItemPushData = serviceItem(QStringLiteral("/Trends/PushData"));
    mItemKxregReply = serviceItem(QStringLiteral("/Trends/KxregReply"));
    connect(mItemKxregReply, &KxQItem::stateChanged, this, &TrendsManager::onPushTrendStateChanged,
            Qt::UniqueConnection);

    auto line = qDebug().noquote();
    line << TAG << "fetchData"
         << "| Service:" << mService << "| CustomName:" << customName << "| Serial:" << mSerial;
    if (mIsMqtt)
        line << "| is Mqtt Connection";
    if (mIsDemo)
        line << "| is Demo Product";

    if (mIsDemo)
        return;

    if (loadBurstDataFromFile()) {
        qDebug().noquote() << TAG << "fetchData"
                           << "Load trends from file";
        mFileReboots = mReboots;
        mFileTimeTuples = mTimeTuples;
        buildTrendsData();
        if (mIsMqtt) {
            updateFinished();
            return;
        }
    } else {
        qDebug().noquote() << TAG << "fetchData"
                           << "Can't load trends from file";
        if (mIsMqtt) {
            finishWithError(QStringLiteral("Mqtt connection and no backup trends file"));
            return;
        }
    }
    mReboots.clear();
    mTimeTuples.clear();
    getAvailableKxRegs();
}

void TrendsManager::getAvailableKxRegs()
{
    mItemAvailableKxregs = serviceItem(QStringLiteral("/Trends/AvailableKxregs"));
    switch (mItemAvailableKxregs->state()) {
    case KxQItem::Synchronized:
        onAvailableKxregs(KxQItem::Synchronized);
        break;
    case KxQItem::Offline:
        finishWithError(QStringLiteral("AvailableKxregs is offline"));
        break;
    default:
        connect(mItemAvailableKxregs, &KxQItem::stateChanged, this,
                &TrendsManager::onAvailableKxregs, Qt::UniqueConnection);
        mItemAvailableKxregs->getValue();
        break;
    }
    mInactivityTimer.start();
}

void TrendsManager::onAvailableKxregs(KxQItem::State state)
{
    if (!mItemAvailableKxregs)
        return;
    if (state == KxQItem::Offline) {
        disconnect(mItemAvailableKxregs, &KxQItem::stateChanged, this,
                   &TrendsManager::onAvailableKxregs);
        finishWithError(QStringLiteral("AvailableKxregs is offline"));
        return;
    }
    if (state != KxQItem::Synchronized) {
        qDebug().noquote() << TAG << "onAvailableKxregs"
                           << "AvailableKxregs item not synchronized";
        return;
    }
    disconnect(mItemAvailableKxregs, &KxQItem::stateChanged, this,
               &TrendsManager::onAvailableKxregs);
    const QByteArray bytes = mItemAvailableKxregs->getLocalValue().toByteArray();
    for (int i = 0; i + 1 < bytes.size(); i += 2) {
        const quint16 id = qFromLittleEndian<quint16>(bytes.constData() + i);
        if (id == 0xFFFF || mAvailableKxregs.contains(id))
            continue;
        // The per-trend tables hold eight trends; a ninth id has no index.
        if (mAvailableKxregs.size() >= kMaxTrends) {
            qWarning().noquote() << TAG << "onAvailableKxregs"
                                 << "More than" << kMaxTrends
                                 << "trends, ignored:" << kxregText(id);
            continue;
        }
        mAvailableKxregs.append(id);
    }
    QStringList names;
    for (quint16 id : std::as_const(mAvailableKxregs))
        names << kxregText(id);
    qDebug().noquote() << TAG << "onAvailableKxregs"
                       << "Available KxRegs:" << names.join(QStringLiteral(", "));
    saveKxregs();
    if (mAvailableKxregs.isEmpty())
        finishWithError(QStringLiteral("No available KxRegs for stored Trends"));
    else
        getLastTimeRef();
}

void TrendsManager::saveKxregs()
{
    QFile file(QStringLiteral(":/ext/shared-definitions/json/kxregs.json"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QJsonArray kxregs =
        QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("kxregs")).toArray();
    for (const QJsonValue& v : kxregs) {
        const QJsonObject o = v.toObject();
        QString text = o.value(QLatin1String("id")).toString();
        if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            text = text.mid(2);
        bool ok = false;
        const qulonglong id = text.toULongLong(&ok, 16);
        const quint16 reg = ok && id <= 0xFFFFFFFFULL ? quint16(id) : 0;
        if (mAvailableKxregs.contains(reg))
            mKxregDefinitions.insert(reg, o);
    }
}

void TrendsManager::updateFinished()
{
    qDebug().noquote() << TAG << "updateFinished";
    mInactivityTimer.stop();
    mClearTimer.stop();
    setFlags(false, true, false);
    if (!mBurstData.isEmpty() && !mIsMqtt && !mIsDemo && !mSerial.isEmpty())
        saveBurstDataToFile();
    reportTrendsData();
    disconnections();
}

void TrendsManager::finishWithError(const QString& text)
{
    qWarning().noquote() << TAG << "finishWithError" << text;
    mInactivityTimer.stop();
    mClearTimer.stop();
    setFlags(false, false, true);
    disconnections();
}

void TrendsManager::reportTrendsData() const
{
    qDebug().noquote() << TAG << "reportTrendsData";
    const int count = quint8(mAvailableKxregs.size());
    for (int i = 0; i < count; ++i) {
        const quint16 r = mAvailableKxregs.at(i);
        const QString head = QString::asprintf("0x%4X", r);
        const QMap<qint64, float> values = mTrendData.value(r);
        qDebug().noquote() << TAG << head << "| TrendIdx:" << i << "| Kxreg:" << head
                           << "| Number of samples:" << values.size();
        if (!values.isEmpty()) {
            qDebug().noquote() << TAG << head << "   Oldest sample timestamp:" << values.firstKey()
                               << " ---> " << localText(values.firstKey());
            qDebug().noquote() << TAG << head << "   Latest sample timestamp:" << values.lastKey()
                               << " ---> " << localText(values.lastKey());
        }
        for (const GapsDataClass::GapData& g : mGaps.value(r).gaps)
            qDebug().noquote() << TAG << head << "   Gaps:" << localText(g.start)
                               << localText(g.end);
        for (const GapsDataClass::GapData& g : mUncertainTimeLapses.value(r).gaps)
            qDebug().noquote() << TAG << head << "   Uncertain time lapses:" << localText(g.start)
                               << localText(g.end);
        qDebug().noquote() << TAG << head << "   Samples:" << values.size();
    }
}

void TrendsManager::onInactivityTimeout()
{
    ++mRetries;
    if (mRetries > mMaxRetries) {
        qDebug().noquote()
            << TAG << "onInactivityTimeout"
            << "Inactivity timeout reached and maximum retries exceeded! Finishing with error...";
        finishWithError(QStringLiteral("Inactivity timeout reached too many times, aborting"));
        return;
    }
    qDebug().noquote() << TAG << "onInactivityTimeout"
                       << "Inactivity timeout reached, retrying..."
                       << "Retry" << mRetries << "of" << mMaxRetries;
    if (!mPendingPushes.isEmpty()) {
        reaskPendingPushes();
        return;
    }
    const quint8 retries = mRetries;
    fetchData(mService);
    mRetries = retries;
}

void TrendsManager::clearStoredTrends(QString service)
{
    qDebug().noquote() << TAG << "clearStoredTrends"
                       << "Clearing stored trends";
    if (!service.isEmpty())
        mService = service;
    KxQItem* serviceRoot =
        mRootItem && !mService.isEmpty() ? mRootItem->itemGet(mService) : nullptr;
    if (!serviceRoot) {
        finishWithError(QStringLiteral("No device to clear the stored trends of"));
        return;
    }
    mInactivityTimer.stop();
    mItemClearData = serviceItem(QStringLiteral("/Trends/ClearData"));
    connect(mItemClearData, &KxQItem::stateChanged, this, &TrendsManager::onStoredTrendsCleared,
            Qt::UniqueConnection);
    setFlags(true, false, false);
    mClearTimer.start();
    mItemClearData->setValue(QVariant(uint(KxReg::TrendClearCommand)));
}

void TrendsManager::onStoredTrendsCleared(KxQItem::State state)
{
    auto* item = qobject_cast<KxQItem*>(sender());
    if (!item)
        return;
    if (state == KxQItem::Offline) {
        disconnect(item, &KxQItem::stateChanged, this, &TrendsManager::onStoredTrendsCleared);
        finishWithError(QStringLiteral("ClearData is offline"));
        return;
    }
    // Only the device's answer to the clear confirms it; a read of the
    // register that crossed the write carries its idle value.
    if (state != KxQItem::Synchronized ||
        item->getLocalValue().toUInt() != uint(KxReg::TrendClearCommand))
        return;
    qDebug().noquote() << TAG << "onStoredTrendsCleared"
                       << "Stored trends cleared successfully";
    disconnect(item, &KxQItem::stateChanged, this, &TrendsManager::onStoredTrendsCleared);
    mClearTimer.stop();
    const QString service = mService;
    QTimer::singleShot(mClearDelayMs, Qt::CoarseTimer, this,
                       [this, service] { fetchData(mService.isEmpty() ? service : mService); });
    deleteBurstDataFile();
}

void TrendsManager::clearData()
{
    qDebug().noquote() << TAG << "clearData";
    mInactivityTimer.stop();
    mClearTimer.stop();
    mFetchingTrends = false;
    emit fetchingTrends();
    mTrendsFetched = false;
    emit trendsFetched();
    mStoredTrendsFailed = false;
    emit storedTrendsFailed();
    clearLists();
    resetData();
    disconnections();
}

void TrendsManager::clearLists()
{
    qDebug().noquote() << TAG << "clearLists";
    mBurstData.clear();
    mTrendData.clear();
    mGaps.clear();
    mUncertainTimeLapses.clear();
    mReboots.clear();
    mFileReboots.clear();
    mTimeTuples.clear();
    mFileTimeTuples.clear();
    mAvailableKxregs.clear();
    mKxregDefinitions.clear();
    mPendingPushes.clear();
    mRequestedTimeRefs.clear();
    mLastTrefReply.clear();
}

void TrendsManager::resetData()
{
    qDebug().noquote() << TAG << "resetData";
    mService.clear();
    mSerial.clear();
    mProductId = 0;
    mLastTimeRef = kInvalid32;
    mMaxPushSamples = QList<quint32>(kMaxTrends, kInvalid32);
    mNumOfSubTrends = QList<quint8>(kMaxTrends, 0xFF);
    mTimeRefs = QList<QList<quint32>>(kMaxTrends, QList<quint32>(kMaxSubTrends, kInvalid32));
    mTimeSteps = mTimeRefs;
    mNumSamples = mTimeRefs;
    mSubTrendsConfigured = QList<quint8>(kMaxTrends, 0);
    mTrendAsked = QList<bool>(kMaxTrends, false);
    mActiveTimeTupleTRef = 0;
    mActiveTimeTupleTs = 0;
    mPushesRequested = 0;
    mPushesReceived = 0;
    mCorrection = 1.0;
    mRebootListRequested = false;
    mRebootListCompleted = false;
    mIsDemo = false;
    mIsMqtt = false;
    mRetries = 0;
    mEmptyReplies = 0;
}

void TrendsManager::disconnections()
{
    qDebug().noquote() << TAG << "disconnections";
    for (KxQItem* item :
         {mItemAvailableKxregs.data(), mItemRebootList.data(), mItemLastTimeRef.data(),
          mItemTimeTuple.data(), mItemActiveTimeTuple.data(), mItemAskData.data(),
          mItemPushData.data(), mItemKxregReply.data()}) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
    // A configuration item that never answered would otherwise call into a
    // later fetch.
    for (const QPointer<KxQItem>& item : std::as_const(mConfigItems)) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
    mConfigItems.clear();
}

uint8_t TrendsManager::getNumberOfTrends() const
{
    return uint8_t(mAvailableKxregs.size());
}

QList<uint16_t> TrendsManager::getAvailableTrends() const
{
    return QList<uint16_t>(mAvailableKxregs.cbegin(), mAvailableKxregs.cend());
}

bool TrendsManager::countEmptyReply(const char* what)
{
    ++mEmptyReplies;
    if (mEmptyReplies <= kMaxEmptyReplies)
        return true;
    finishWithError(QStringLiteral("%1 reply empty too often").arg(QLatin1String(what)));
    return false;
}

// ---------------------------------------------------------------------------
// Time references

void TrendsManager::getLastTimeRef()
{
    mItemLastTimeRef = serviceItem(QStringLiteral("/Trends/LastTimeRef"));
    if (mItemLastTimeRef->state() == KxQItem::Offline) {
        finishWithError(QStringLiteral("LastTimeRef is offline"));
    } else {
        // Always asked anew: a value from an earlier fetch is the clock as it
        // was then, and every newer sample would be missed.
        qDebug().noquote() << TAG << "getLastTimeRef"
                           << "LastTimeRef not yet synchronized";
        connect(mItemLastTimeRef, &KxQItem::stateChanged, this, &TrendsManager::onLastTimeRef,
                Qt::UniqueConnection);
        if (mItemLastTimeRef->state() != KxQItem::Idle)
            mItemLastTimeRef->setState(KxQItem::Idle);
        mItemLastTimeRef->getValue();
    }
    mInactivityTimer.start();
}

void TrendsManager::onLastTimeRef(KxQItem::State state)
{
    if (!mItemLastTimeRef)
        return;
    if (state == KxQItem::Offline) {
        disconnect(mItemLastTimeRef, nullptr, this, nullptr);
        finishWithError(QStringLiteral("LastTimeRef is offline"));
        return;
    }
    if (state != KxQItem::Synchronized)
        return;
    disconnect(mItemLastTimeRef, nullptr, this, nullptr);
    mLastTimeRef = mItemLastTimeRef->getLocalValue().toUInt();
    qDebug().noquote() << TAG << "LastTimeRef" << refText(mLastTimeRef);
    if (mLastTimeRef == 0 || mLastTimeRef == kInvalid32)
        finishWithError(QStringLiteral("Last Time Refence is 0."));
    else
        getActiveTimeTuple();
}

void TrendsManager::getActiveTimeTuple()
{
    mActiveTimeTupleNow = quint32(now());
    qDebug().noquote() << TAG << "Set/Get Active time tuple with values"
                       << QString::asprintf("{ %8u , %10u }", mLastTimeRef, mActiveTimeTupleNow);
    mItemActiveTimeTuple = serviceItem(QStringLiteral("/Trends/ActiveTimeTuple"));
    connect(mItemActiveTimeTuple, &KxQItem::stateChanged, this, &TrendsManager::onActiveTimeTuple,
            Qt::UniqueConnection);
    mItemActiveTimeTuple->setValue(le32(mLastTimeRef) + le32(mActiveTimeTupleNow));
    mInactivityTimer.start();
}

void TrendsManager::onActiveTimeTuple(KxQItem::State state)
{
    if (!mItemActiveTimeTuple || state != KxQItem::Synchronized)
        return;
    const QByteArray value = mItemActiveTimeTuple->getLocalValue().toByteArray();
    // Both words or nothing: half a tuple anchors no clock.
    if (value.size() < 8) {
        if (countEmptyReply("Active time tuple"))
            getActiveTimeTuple();
        return;
    }
    mActiveTimeTupleTRef = wordAt(value, 0);
    mActiveTimeTupleTs = wordAt(value, 1);
    qDebug().noquote() << TAG << "Active Time Tuple fetched"
                       << QString::asprintf("{ %8u , %10u }", mActiveTimeTupleTRef,
                                            mActiveTimeTupleTs)
                       << "| Timestamp" << localText(mActiveTimeTupleTs);
    disconnect(mItemActiveTimeTuple, nullptr, this, nullptr);
    if (mActiveTimeTupleTRef == kInvalid32 || mActiveTimeTupleTs == kInvalid32)
        finishWithError(QStringLiteral("Invalid Active Time Tuple"));
    else
        getTimeTupleList();
}

bool TrendsManager::listReply(KxQItem* item, KxQItem::State state, const QString& offlineText,
                              QByteArray* value)
{
    if (!item)
        return false;
    if (state == KxQItem::Offline) {
        disconnect(item, nullptr, this, nullptr);
        finishWithError(offlineText);
        return false;
    }
    if (state != KxQItem::Synchronized)
        return false;
    *value = item->getLocalValue().toByteArray();
    return true;
}

void TrendsManager::getTimeTupleList()
{
    mItemTimeTuple = serviceItem(QStringLiteral("/Trends/TimeTuple"));
    connect(mItemTimeTuple, &KxQItem::stateChanged, this, &TrendsManager::onTimeTuplesList,
            Qt::UniqueConnection);
    if (mItemTimeTuple->state() == KxQItem::Offline)
        finishWithError(QStringLiteral("TimeTupleList is offline"));
    else
        requestTimeTupleList(mLastTimeRef); // every tuple lies at or before it
    mInactivityTimer.start();
}

void TrendsManager::requestTimeTupleList(uint timeRef)
{
    qDebug().noquote() << TAG
                       << "Requesting time tuple list with time ref value:" << refText(timeRef);
    if (mItemTimeTuple)
        mItemTimeTuple->setValue(le32(timeRef));
    mInactivityTimer.start();
}

void TrendsManager::onTimeTuplesList(KxQItem::State state)
{
    QByteArray value;
    if (!listReply(mItemTimeTuple, state, QStringLiteral("TimeTupleList is offline"), &value))
        return;
    const int words = int(value.size() / 4);
    if (words < 2) {
        if (countEmptyReply("Time tuple list"))
            requestTimeTupleList(mTimeTuples.isEmpty() ? mLastTimeRef
                                                       : mTimeTuples.constLast().first - 1);
        return;
    }
    const quint32 fileNewest = mFileTimeTuples.isEmpty() ? 0 : mFileTimeTuples.constFirst().first;
    bool complete = false;
    // An odd last word has no timestamp and is left out.
    for (int i = 0; i + 1 < words && !complete; i += 2) {
        const quint32 r = wordAt(value, i);
        const quint32 s = wordAt(value, i + 1);
        if ((r == 0 && s == 0) || r == kInvalid32) {
            complete = true;
        } else if (r <= fileNewest) {
            qDebug().noquote() << TAG << "Stop adding more tuples."
                               << "Time tuple list from file already contains older tuples."
                               << "Most recent tuple time ref from file:" << refText(fileNewest)
                               << "Tuple time ref from device:" << refText(r);
            qDebug().noquote() << TAG << "Adding time tuples from file to the list"
                               << mFileTimeTuples.size();
            mTimeTuples.append(mFileTimeTuples);
            complete = true;
        } else if (!mTimeTuples.isEmpty() && r >= mTimeTuples.constLast().first) {
            complete = true; // a page that does not move back in time ends the walk
        } else {
            mTimeTuples.append({r, s});
        }
    }
    if (!complete && mTimeTuples.size() < kMaxListEntries) {
        const quint32 next = mTimeTuples.constLast().first - 1;
        qDebug().noquote() << TAG << "Time tuple list not completed yet. Requesting with value"
                           << refText(next);
        requestTimeTupleList(next);
        return;
    }
    qDebug().noquote() << TAG << "Time Tuple list complete {"
                       << "size:" << mTimeTuples.size() << "}";
    for (int i = 0; i < mTimeTuples.size(); ++i)
        qDebug().noquote() << TAG << ">> Time Tuple" << QString::asprintf("[ %3d ]", i)
                           << QString::asprintf("{ %8u , %10u }", mTimeTuples.at(i).first,
                                                mTimeTuples.at(i).second)
                           << "| Timestamp:" << localText(mTimeTuples.at(i).second);
    disconnect(mItemTimeTuple, nullptr, this, nullptr);
    getRebootList();
}

void TrendsManager::getRebootList()
{
    mItemRebootList = serviceItem(QStringLiteral("/Trends/RebootList"));
    connect(mItemRebootList, &KxQItem::stateChanged, this, &TrendsManager::onRebootList,
            Qt::UniqueConnection);
    if (mItemRebootList->state() == KxQItem::Offline)
        finishWithError(QStringLiteral("RebootList is offline"));
    else
        requestRebootList(mLastTimeRef);
    mInactivityTimer.start();
}

void TrendsManager::requestRebootList(uint timeRef)
{
    qDebug().noquote() << TAG << "Requesting reboot list with time ref value:" << refText(timeRef);
    mRebootListRequested = true;
    if (mItemRebootList)
        mItemRebootList->setValue(le32(timeRef));
    mInactivityTimer.start();
}

void TrendsManager::onRebootList(KxQItem::State state)
{
    QByteArray value;
    if (!listReply(mItemRebootList, state, QStringLiteral("RebootList is offline"), &value))
        return;
    const int words = int(value.size() / 4);
    if (words == 0) {
        if (countEmptyReply("Reboot list"))
            requestRebootList(mReboots.isEmpty() ? mLastTimeRef : mReboots.constLast() - 1);
        return;
    }
    const quint32 fileNewest = mFileReboots.isEmpty() ? 0 : mFileReboots.constFirst();
    bool complete = false;
    for (int i = 0; i < words && !complete; ++i) {
        const quint32 v = wordAt(value, i);
        if (v == kInvalid32) {
            complete = true;
        } else if (v > fileNewest && (mReboots.isEmpty() || v < mReboots.constLast())) {
            mReboots.append(v);
        } else if (v > fileNewest) {
            complete = true; // a page that does not move back in time ends the walk
        } else {
            qDebug().noquote() << TAG << "Stop adding more reboots."
                               << "Reboot list from file already contains older reboots."
                               << "Most recent reboot from file:" << refText(fileNewest)
                               << "Reboot time ref from device:" << refText(v);
            qDebug().noquote() << TAG << "Adding reboots from file to the list"
                               << mFileReboots.size();
            mReboots.append(mFileReboots);
            complete = true;
        }
    }
    if (!complete && mReboots.size() < kMaxListEntries) {
        const quint32 next = mReboots.constLast() - 1;
        qDebug().noquote() << TAG << "Reboot list not completed yet. Request again with value:"
                           << refText(next);
        requestRebootList(next);
        return;
    }
    qDebug().noquote() << TAG << "Reboot List completed: {"
                       << "size:" << mReboots.size() << "}";
    for (int i = 0; i < mReboots.size(); ++i)
        qDebug().noquote() << TAG << ">> Reboot" << QString::asprintf("[ %3d ]", i)
                           << refText(mReboots.at(i));
    disconnect(mItemRebootList, nullptr, this, nullptr);
    mRebootListCompleted = true;
    requestTrendsConfig();
}

void TrendsManager::computeCorrection()
{
    mCorrection = 1.0;
    if (mActiveTimeTupleTRef < mLastTimeRef) {
        const qint64 elapsed = now() - qint64(mActiveTimeTupleTs);
        const quint32 ticks = mLastTimeRef - mActiveTimeTupleTRef;
        mCorrection = double(float(elapsed) / float(ticks));
        qDebug().noquote() << TAG << "Correction fixed" << QString::number(mCorrection, 'f', 4);
    }
}

// ---------------------------------------------------------------------------
// Configuration and pushes

void TrendsManager::watchConfigItem(KxQItem* item, void (TrendsManager::*slot)(KxQItem::State))
{
    connect(item, &KxQItem::stateChanged, this, slot, Qt::UniqueConnection);
    mConfigItems.append(item);
}

void TrendsManager::requestTrendsConfig()
{
    if (!mRebootListCompleted) {
        qDebug().noquote() << TAG << "Reboot list is still pending, can't request trends";
        return;
    }
    if (mTimeTuples.isEmpty()) {
        qDebug().noquote() << TAG << "Tuple list is still empty, can't request trends";
        return;
    }
    if (mActiveTimeTupleTRef == 0 || mActiveTimeTupleTRef == kInvalid32 ||
        mActiveTimeTupleTs == 0 || mActiveTimeTupleTs == kInvalid32) {
        qDebug().noquote() << TAG << "Active time tuple is invalid, can't request trends";
        return;
    }
    computeCorrection();
    const int count = quint8(mAvailableKxregs.size());
    for (int n = 0; n < count; ++n) {
        qDebug().noquote() << TAG << "Getting configuration data for Trend" << n;
        const QString base = QStringLiteral("/Trends/%1/").arg(n);
        // Both come from one register, asked anew: the sample counts grow.
        KxQItem* subTrends = serviceItem(base + QLatin1String("NumOfSubTrends"));
        KxQItem* maxPush = serviceItem(base + QLatin1String("MaxPushSamples"));
        watchConfigItem(subTrends, &TrendsManager::onNumOfSubTrends);
        watchConfigItem(maxPush, &TrendsManager::onMaxPushSamples);
        for (KxQItem* item : {subTrends, maxPush}) {
            if (item->state() != KxQItem::Idle && item->state() != KxQItem::Requested)
                item->setState(KxQItem::Idle);
            item->getValue();
        }
    }
    mInactivityTimer.start();
}

void TrendsManager::onNumOfSubTrends(KxQItem::State state)
{
    if (state == KxQItem::Synchronized)
        if (auto* item = qobject_cast<KxQItem*>(sender()))
            setNumOfSubtrends(item);
}

void TrendsManager::onMaxPushSamples(KxQItem::State state)
{
    if (state == KxQItem::Synchronized)
        if (auto* item = qobject_cast<KxQItem*>(sender()))
            setMaxPushSamples(item);
}

void TrendsManager::setNumOfSubtrends(KxQItem* item)
{
    const uint value = item->getLocalValue().toUInt();
    const uint n = uidNumber(item, 2, 0);
    disconnect(item, nullptr, this, nullptr);
    if (n >= uint(kMaxTrends))
        return;
    qDebug().noquote() << TAG << "Number of subTrends for Trend" << n << "is" << value;
    // Eight sub-trends at most: a larger count would index past the tables.
    mNumOfSubTrends[n] = quint8(qMin<uint>(value & 0xFF, kMaxSubTrends));
    checkStartSubTrends(uchar(n));
}

void TrendsManager::setMaxPushSamples(KxQItem* item)
{
    const uint value = item->getLocalValue().toUInt();
    const uint n = uidNumber(item, 2, 0);
    disconnect(item, nullptr, this, nullptr);
    if (n >= uint(kMaxTrends))
        return;
    qDebug().noquote() << TAG << "Max Push Samples for Trend" << n << "is" << value;
    mMaxPushSamples[n] = value & 0xFFFF;
    checkStartSubTrends(uchar(n));
}

void TrendsManager::checkStartSubTrends(uchar trend)
{
    if (mMaxPushSamples.at(trend) != kInvalid32 && mNumOfSubTrends.at(trend) != 0xFF) {
        qDebug().noquote() << TAG << "checkStartSubTrends"
                           << "Trend" << trend;
        if (mNumOfSubTrends.at(trend) == 0)
            requestTrendData(trend); // nothing to configure: answered at once
        for (uchar k = 0; k < mNumOfSubTrends.at(trend); ++k)
            getSubTrendConfig(trend, k);
    }
    mInactivityTimer.start();
}

void TrendsManager::getSubTrendConfig(uchar trend, uchar subTrend)
{
    const QString base = QStringLiteral("/Trends/%1/").arg(trend);
    const QString k = QString::number(subTrend);
    // The steps and counts come with the register just read for the
    // sub-trend count; the time references are asked anew, as they move on.
    KxQItem* timeRef = serviceItem(base + QLatin1String("TimeRefs") + k);
    KxQItem* step = serviceItem(base + QLatin1String("TimeStepSubTrend") + k);
    KxQItem* samples = serviceItem(base + QLatin1String("NumSamplesSubTrend") + k);
    if (timeRef->state() != KxQItem::Idle && timeRef->state() != KxQItem::Requested)
        timeRef->setState(KxQItem::Idle);
    for (KxQItem* item : {timeRef, step, samples}) {
        if (item->state() == KxQItem::Synchronized) {
            saveSubTrendConfigData(item);
        } else {
            watchConfigItem(item, &TrendsManager::onSubTrendConfigStateChanged);
            item->getValue();
        }
    }
}

void TrendsManager::onSubTrendConfigStateChanged(KxQItem::State state)
{
    if (state == KxQItem::Synchronized)
        if (auto* item = qobject_cast<KxQItem*>(sender()))
            saveSubTrendConfigData(item);
}

void TrendsManager::saveSubTrendConfigData(KxQItem* item)
{
    const QStringList parts = item->uniqueId().split(u'/');
    if (parts.size() < 4)
        return;
    bool ok = false;
    uint n = parts.at(2).toUInt(&ok);
    n = ok ? (n & 0xFF) : 0;
    const QString name = parts.at(3);
    const QString last = parts.constLast();
    const int digit = last.isEmpty() ? -1 : last.back().digitValue();
    const uint k = digit < 0 ? 0 : uint(digit);
    if (n >= uint(kMaxTrends) || k >= uint(kMaxSubTrends))
        return;
    const quint32 value = item->getLocalValue().toUInt();
    if (name.startsWith(QLatin1String("TimeRefs"))) {
        if (k == 0)
            mTimeRefs[n][0] = mLastTimeRef;
        else
            mTimeRefs[n][k] = value == kInvalid32 ? kInvalid32 - 1 : value;
    } else if (name.startsWith(QLatin1String("TimeStepSubTrend"))) {
        mTimeSteps[n][k] = value;
    } else if (name.startsWith(QLatin1String("NumSamplesSubTrend"))) {
        mNumSamples[n][k] = value;
    } else {
        return;
    }
    disconnect(item, nullptr, this, nullptr);
    checkStartTrend(uchar(n), uchar(k));
    mInactivityTimer.start();
}

bool TrendsManager::isSubtrendDataCompleted(uchar trend, uchar subTrend) const
{
    const quint32 ref = mTimeRefs.at(trend).at(subTrend);
    const quint32 step = mTimeSteps.at(trend).at(subTrend);
    const quint32 samples = mNumSamples.at(trend).at(subTrend);
    if (ref == kInvalid32 || step == kInvalid32 || samples == kInvalid32)
        return false;
    qDebug().noquote() << TAG << "Trend" << trend << ", subtrend:" << subTrend
                       << "Configuration data fetched!"
                       << "{ Time Ref:" << ref << ", Time step:" << step
                       << ", Max samples:" << samples << "}";
    return true;
}

void TrendsManager::checkStartTrend(uchar trend, uchar subTrend)
{
    if (isSubtrendDataCompleted(trend, subTrend)) {
        ++mSubTrendsConfigured[trend];
        requestTrendData(trend);
    }
}

void TrendsManager::requestTrendData(uchar trend)
{
    if (mSubTrendsConfigured.at(trend) != mNumOfSubTrends.at(trend) || mTrendAsked.at(trend))
        return;
    qDebug().noquote() << TAG << "Trend" << trend << "| Ready to ask data"
                       << "| Number of Subtrends" << mNumOfSubTrends.at(trend);
    mPendingPushes.remove(trend);
    mRequestedTimeRefs.remove(trend);
    mTrendAsked[trend] = true;
    for (uchar k = 0; k < mNumOfSubTrends.at(trend); ++k)
        askData(trend, k);
    mInactivityTimer.start();
    completeIfAnswered();
}

QList<QPair<quint32, uchar>> TrendsManager::pushPlan(quint32 newest, quint32 step, quint32 pushSize,
                                                     quint32 samples, quint32 held)
{
    QList<QPair<quint32, uchar>> plan;
    if (newest == 0 || newest >= kInvalid32 - 1 || step == 0 || pushSize == 0)
        return plan;
    const quint64 steps = (quint64(newest) + step - 1) / step;
    plan.append({quint32(steps * step + 1), uchar(1)});
    const uchar count = uchar(qMin<quint32>(pushSize, 255));
    const quint32 pushSpan = step * count;
    const quint64 totalSpan = quint64(step) * samples;
    quint32 b = newest;
    quint64 span = pushSpan;
    for (;;) {
        if (b <= held)
            break;
        plan.append({b, count});
        if (b <= pushSpan)
            break;
        b -= pushSpan;
        if (totalSpan < span)
            break;
        span += pushSpan;
    }
    return plan;
}

QByteArray TrendsManager::pushRequest(uchar trend, quint32 timeRef, uchar count)
{
    return QByteArray(1, char(trend)) + le32(timeRef) + QByteArray(1, char(count));
}

void TrendsManager::askData(uchar trend, uchar subTrend)
{
    const quint32 ref = mTimeRefs.at(trend).at(subTrend);
    const quint32 step = mTimeSteps.at(trend).at(subTrend);
    const quint32 pushSize = mMaxPushSamples.at(trend);
    const bool skip = ref == 0 || ref >= kInvalid32 - 1 || step == 0 || pushSize == 0;
    qDebug().noquote() << TAG << "askData"
                       << "Trend" << trend << ", subtrend" << subTrend << ", askTimeRef" << ref
                       << ", skipRequest?" << (skip ? "true" : "false");
    const QList<BurstData> bursts = mBurstData.value(trend);
    const quint32 held = bursts.isEmpty() ? 0 : bursts.constFirst().timeRef;
    const QList<QPair<quint32, uchar>> plan =
        pushPlan(ref, step, pushSize, mNumSamples.at(trend).at(subTrend), held);
    for (const auto& [timeRef, count] : plan) {
        askTimeRef(trend, timeRef, count);
        ++mPushesRequested;
        ++mPendingPushes[trend];
        mRequestedTimeRefs[trend].append(timeRef);
        qDebug().noquote() << TAG << "askData"
                           << "Trend" << trend << ", Pushes Requested"
                           << QString::asprintf("%4d", mPushesRequested) << ", Requested TimeRef"
                           << refText(timeRef);
    }
    qDebug().noquote() << TAG << "askData"
                       << "Trend" << trend << ", Pushes requested for this trend:"
                       << QString::asprintf("%4u", mPendingPushes.value(trend))
                       << ", Total pushes requested:" << QString::asprintf("%4d", mPushesRequested);
}

void TrendsManager::askTimeRef(uchar trend, uint timeRef, uchar count)
{
    if (!mItemAskData) {
        qDebug().noquote() << TAG << "askTimeRef"
                           << "mItemAskData is null";
        return;
    }
    mItemAskData->setValue(pushRequest(trend, timeRef, count));
}

void TrendsManager::reaskPendingPushes()
{
    // Exactly the pushes still unanswered go out again, at full size.
    const QList<quint8> trends = mPendingPushes.keys();
    for (quint8 n : trends) {
        const QList<quint32> refs = mRequestedTimeRefs.value(n);
        const uchar count = uchar(qMin<quint32>(mMaxPushSamples.value(n, 0), 255));
        for (quint32 ref : refs) {
            if (ref == 0)
                continue;
            askTimeRef(n, ref, count);
            ++mPushesRequested;
        }
    }
    mInactivityTimer.start();
}

// ---------------------------------------------------------------------------
// Replies

void TrendsManager::onPushTrendStateChanged(KxQItem::State state)
{
    if (state != KxQItem::Synchronized)
        return;
    auto* item = qobject_cast<KxQItem*>(sender());
    if (!item)
        return;
    const QVariant value = item->getLocalValue();
    // A reply too short to name its trend answers nothing the fetch asked.
    if (!value.isValid())
        return;
    saveBurstData(uchar(value.toUInt() & 0xFF));
}

void TrendsManager::saveBurstData(uchar trendIndex)
{
    const quint32 n =
        serviceItem(QStringLiteral("/Trends/SamplesInReply"))->getLocalValue().toUInt();
    const quint32 d =
        serviceItem(QStringLiteral("/Trends/SamplesInterval"))->getLocalValue().toUInt();
    const quint32 r = serviceItem(QStringLiteral("/Trends/TrefReply"))->getLocalValue().toUInt();
    QList<quint32>& outstanding = mRequestedTimeRefs[trendIndex];
    if (n == 0 && r == 0) {
        // The device holds nothing at the time asked: that push is answered
        // too. It is the oldest one still open.
        if (!outstanding.isEmpty()) {
            outstanding.removeAt(int(std::min_element(outstanding.cbegin(), outstanding.cend()) -
                                     outstanding.cbegin()));
            ++mPushesReceived;
            mInactivityTimer.start();
        }
    } else {
        mInactivityTimer.start();
        ++mPushesReceived;
        // The reply's newest sample lies at or just before the time asked:
        // it answers the closest open push at or after it.
        int answered = -1;
        for (int i = 0; i < outstanding.size(); ++i) {
            if (outstanding.at(i) >= r &&
                (answered < 0 || outstanding.at(i) < outstanding.at(answered)))
                answered = i;
        }
        if (answered >= 0)
            outstanding.removeAt(answered);
        if (n != 0 && d != 0 && r != 0) {
            mLastTrefReply[trendIndex] = r;
            BurstData burst;
            burst.data =
                mItemPushData ? mItemPushData->getLocalValue().toByteArray() : QByteArray();
            burst.timeRef = r;
            burst.interval = d;
            mBurstData[trendIndex].append(burst);
        }
    }
    if (outstanding.isEmpty()) {
        mRequestedTimeRefs.remove(trendIndex);
        mPendingPushes.remove(trendIndex);
    } else {
        mPendingPushes[trendIndex] = quint32(outstanding.size());
    }
    completeIfAnswered();
}

bool TrendsManager::allTrendsAnswered() const
{
    if (!mFetchingTrends || mAvailableKxregs.isEmpty() || !mPendingPushes.isEmpty())
        return false;
    for (int n = 0; n < mAvailableKxregs.size(); ++n) {
        if (!mTrendAsked.at(n))
            return false;
    }
    return true;
}

void TrendsManager::completeIfAnswered()
{
    if (!allTrendsAnswered())
        return;
    qDebug().noquote() << TAG << "saveBurstData"
                       << "Total pushes:" << mPushesReceived << "/" << mPushesRequested
                       << "| Data request completed!";
    buildTrendsData();
    updateFinished();
}
