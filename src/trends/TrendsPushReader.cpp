/*
 * Fetches the stored samples of a device's trends by writing requests to one item and collecting
 * the replies that come back through others. After attach(), requestTrendsConfig() reads the
 * sub-trend count and push size of each trend, then the time reference, step and sample count of
 * each sub-trend. Once a trend's configuration is complete, its pushes are planned and sent, and
 * each reply is matched to an open request and stored in the shared TrendsState. The tables hold
 * marker values for what has not been read yet, and these decide when the next stage may start.
 * completed() is emitted when each trend has been asked and no push is open.
 */
#include "trends/TrendsPushReader.h"

#include "trends/TrendsLog.h"

#include <QtCore/QDebug>
#include <QtCore/QtEndian>

#include <algorithm>

namespace {

// The element of a per-trend item's uid at `fromEnd` (1 = last), as a
// decimal number; `fallback` when it is none.
uint uidNumber(const KxQItem* item, int fromEnd, uint fallback)
{
    // Counts from the end, so whatever precedes the trend number does not matter: for a uid ending
    // in "/Trends/3/MaxPushSamples", position 2 gives 3. fromEnd must be at least 1.
    const QStringList parts = item->uniqueId().split(u'/');
    if (parts.size() < fromEnd)
        return fallback;
    bool ok = false;
    const uint n = parts.at(parts.size() - fromEnd).toUInt(&ok);
    return ok ? n : fallback;
}

} // namespace

TrendsPushReader::TrendsPushReader(TrendsState& state, QObject* parent)
    : QObject(parent), mState(state)
{
    // Gives the tables their full size, so that indexing them is valid before the first attach().
    resetTables();
}

// Starts a new fetch. stop() has to run before the item pointers are replaced, because it uses the
// old ones to disconnect from the previous device. Nothing is asked yet; that is left to
// requestTrendsConfig().
void TrendsPushReader::attach(const TrendsDevice& device)
{
    stop();
    resetTables();
    mDevice = device;
    mActive = true;
    mItemAskData = mDevice.item(QStringLiteral("/Trends/AskData"));
    mItemPushData = mDevice.item(QStringLiteral("/Trends/PushData"));
    mItemKxregReply = mDevice.item(QStringLiteral("/Trends/KxregReply"));
    connect(mItemKxregReply, &KxQItem::stateChanged, this,
            &TrendsPushReader::onPushTrendStateChanged, Qt::UniqueConnection);
}

// Ends the listening but keeps the tables and the replies already stored. With mActive false,
// completed() can no longer be emitted for this fetch.
void TrendsPushReader::stop()
{
    for (KxQItem* item : {mItemAskData.data(), mItemPushData.data(), mItemKxregReply.data()}) {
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
    mActive = false;
}

void TrendsPushReader::resetTables()
{
    mPushesRequested = 0;
    mPushesReceived = 0;
    // The fill values mean "not read yet". The sub-trend count uses 0xFF for this because 0 is a
    // real answer, a trend with nothing to configure.
    mMaxPushSamples = QList<quint32>(TrendsState::kMaxTrends, TrendsState::kInvalid32);
    mNumOfSubTrends = QList<quint8>(TrendsState::kMaxTrends, 0xFF);
    mTimeRefs = QList<QList<quint32>>(TrendsState::kMaxTrends,
                                      QList<quint32>(kMaxSubTrends, TrendsState::kInvalid32));
    mTimeSteps = mTimeRefs;
    mNumSamples = mTimeRefs;
    mSubTrendsConfigured = QList<quint8>(TrendsState::kMaxTrends, 0);
    mTrendAsked = QList<bool>(TrendsState::kMaxTrends, false);
    mPendingPushes.clear();
    mRequestedTimeRefs.clear();
    mLastTrefReply.clear();
}

// Connects and remembers the item, so that stop() can drop the connection if no answer comes.
// Configuration items should be connected through here for that reason.
void TrendsPushReader::watchConfigItem(KxQItem* item,
                                       void (TrendsPushReader::*slot)(KxQItem::State))
{
    connect(item, &KxQItem::stateChanged, this, slot, Qt::UniqueConnection);
    mConfigItems.append(item);
}

// Needs attach() first, for the device, and the register list in the state, whose length sets how
// many trends are asked.
void TrendsPushReader::requestTrendsConfig()
{
    const int count = quint8(mState.availableKxregs.size());
    for (int n = 0; n < count; ++n) {
        tcDebug(lcTrends).noquote() << "Getting configuration data for Trend" << n;
        const QString base = QStringLiteral("/Trends/%1/").arg(n);
        // Both come from one register, asked anew: the sample counts grow.
        KxQItem* subTrends = mDevice.item(base + QLatin1String("NumOfSubTrends"));
        KxQItem* maxPush = mDevice.item(base + QLatin1String("MaxPushSamples"));
        // Connected before getValue() is called, so that an answer arriving at once is not missed.
        watchConfigItem(subTrends, &TrendsPushReader::onNumOfSubTrends);
        watchConfigItem(maxPush, &TrendsPushReader::onMaxPushSamples);
        for (KxQItem* item : {subTrends, maxPush}) {
            // A value from an earlier fetch is set back to Idle so that getValue() asks again. An
            // item in state Requested is left alone, as its answer is still on the way.
            if (item->state() != KxQItem::Idle && item->state() != KxQItem::Requested)
                item->setState(KxQItem::Idle);
            item->getValue();
        }
    }
    emit activity();
}

// Only a synchronized value counts. In other states the item stays connected and its trend goes on
// waiting, until a later answer or stop().
void TrendsPushReader::onNumOfSubTrends(KxQItem::State state)
{
    if (state == KxQItem::Synchronized)
        if (auto* item = qobject_cast<KxQItem*>(sender()))
            setNumOfSubtrends(item);
}

void TrendsPushReader::onMaxPushSamples(KxQItem::State state)
{
    if (state == KxQItem::Synchronized)
        if (auto* item = qobject_cast<KxQItem*>(sender()))
            setMaxPushSamples(item);
}

void TrendsPushReader::setNumOfSubtrends(KxQItem* item)
{
    const uint value = item->getLocalValue().toUInt();
    const uint n = uidNumber(item, 2, 0);
    // Disconnected before the value is used, so one item is counted once per fetch even if it
    // changes again.
    disconnect(item, nullptr, this, nullptr);
    if (n >= uint(TrendsState::kMaxTrends))
        return;
    tcDebug(lcTrends).noquote() << "Number of subTrends for Trend" << n << "is" << value;
    // Eight sub-trends at most: a larger count would index past the tables.
    mNumOfSubTrends[n] = quint8(qMin<uint>(value & 0xFF, kMaxSubTrends));
    // The count and the push size can arrive in either order, so both setters call this and the
    // second one to arrive goes through.
    checkStartSubTrends(uchar(n));
}

void TrendsPushReader::setMaxPushSamples(KxQItem* item)
{
    const uint value = item->getLocalValue().toUInt();
    const uint n = uidNumber(item, 2, 0);
    disconnect(item, nullptr, this, nullptr);
    if (n >= uint(TrendsState::kMaxTrends))
        return;
    tcDebug(lcTrends).noquote() << "Max Push Samples for Trend" << n << "is" << value;
    mMaxPushSamples[n] = value & 0xFFFF;
    checkStartSubTrends(uchar(n));
}

// Goes on only when both trend-wide values are known, then reads the configuration of each
// sub-trend.
void TrendsPushReader::checkStartSubTrends(uchar trend)
{
    if (mMaxPushSamples.at(trend) != TrendsState::kInvalid32 && mNumOfSubTrends.at(trend) != 0xFF) {
        tcDebug(lcTrends).noquote() << "checkStartSubTrends"
                                    << "Trend" << trend;
        if (mNumOfSubTrends.at(trend) == 0)
            requestTrendData(trend); // nothing to configure: answered at once
        for (uchar k = 0; k < mNumOfSubTrends.at(trend); ++k)
            getSubTrendConfig(trend, k);
    }
    emit activity();
}

// Reads the three values of one sub-trend. They may arrive in any order, and the last one
// completes it.
void TrendsPushReader::getSubTrendConfig(uchar trend, uchar subTrend)
{
    const QString base = QStringLiteral("/Trends/%1/").arg(trend);
    const QString k = QString::number(subTrend);
    // The steps and counts come with the register just read for the
    // sub-trend count; the time references are asked anew, as they move on.
    KxQItem* timeRef = mDevice.item(base + QLatin1String("TimeRefs") + k);
    KxQItem* step = mDevice.item(base + QLatin1String("TimeStepSubTrend") + k);
    KxQItem* samples = mDevice.item(base + QLatin1String("NumSamplesSubTrend") + k);
    if (timeRef->state() != KxQItem::Idle && timeRef->state() != KxQItem::Requested)
        timeRef->setState(KxQItem::Idle);
    for (KxQItem* item : {timeRef, step, samples}) {
        // An item that is already synchronized would not signal a change, so its value is stored
        // directly. Waiting for a signal would leave the trend unfinished.
        if (item->state() == KxQItem::Synchronized) {
            saveSubTrendConfigData(item);
        } else {
            watchConfigItem(item, &TrendsPushReader::onSubTrendConfigStateChanged);
            item->getValue();
        }
    }
}

void TrendsPushReader::onSubTrendConfigStateChanged(KxQItem::State state)
{
    if (state == KxQItem::Synchronized)
        if (auto* item = qobject_cast<KxQItem*>(sender()))
            saveSubTrendConfigData(item);
}

// Finds the table cell from the uid: "/Trends/2/TimeStepSubTrend3" splits into "", "Trends", "2"
// and "TimeStepSubTrend3", which gives trend 2 and sub-trend 3. Unlike uidNumber(), it counts the
// elements from the front.
void TrendsPushReader::saveSubTrendConfigData(KxQItem* item)
{
    const QStringList parts = item->uniqueId().split(u'/');
    if (parts.size() < 4)
        return;
    bool ok = false;
    uint n = parts.at(2).toUInt(&ok);
    n = ok ? (n & 0xFF) : 0;
    const QString name = parts.at(3);
    const QString last = parts.constLast();
    // One digit is enough for eight sub-trends. A name that does not end in a digit is taken as
    // sub-trend 0.
    const int digit = last.isEmpty() ? -1 : last.back().digitValue();
    const uint k = digit < 0 ? 0 : uint(digit);
    if (n >= uint(TrendsState::kMaxTrends) || k >= uint(kMaxSubTrends))
        return;
    const quint32 value = item->getLocalValue().toUInt();
    if (name.startsWith(QLatin1String("TimeRefs"))) {
        // For sub-trend 0 the answer only serves as the signal, and the reference is the one held
        // in the state. For the others, kInvalid32 is stored one lower, since in the table it
        // means "not read yet" and the sub-trend would never complete. pushPlan() skips that
        // lowered value.
        if (k == 0)
            mTimeRefs[n][0] = mState.lastTimeRef;
        else
            mTimeRefs[n][k] =
                value == TrendsState::kInvalid32 ? TrendsState::kInvalid32 - 1 : value;
    } else if (name.startsWith(QLatin1String("TimeStepSubTrend"))) {
        mTimeSteps[n][k] = value;
    } else if (name.startsWith(QLatin1String("NumSamplesSubTrend"))) {
        mNumSamples[n][k] = value;
    } else {
        return;
    }
    // Each item may be stored once only: a second change after completion would raise
    // mSubTrendsConfigured again, and it would no longer equal the sub-trend count.
    disconnect(item, nullptr, this, nullptr);
    checkStartTrend(uchar(n), uchar(k));
    emit activity();
}

bool TrendsPushReader::isSubtrendDataCompleted(uchar trend, uchar subTrend) const
{
    const quint32 ref = mTimeRefs.at(trend).at(subTrend);
    const quint32 step = mTimeSteps.at(trend).at(subTrend);
    const quint32 samples = mNumSamples.at(trend).at(subTrend);
    if (ref == TrendsState::kInvalid32 || step == TrendsState::kInvalid32 ||
        samples == TrendsState::kInvalid32)
        return false;
    tcDebug(lcTrends).noquote() << "Trend" << trend << ", subtrend:" << subTrend
                                << "Configuration data fetched!"
                                << "{ Time Ref:" << ref << ", Time step:" << step
                                << ", Max samples:" << samples << "}";
    return true;
}

// Runs after each stored value. It passes once per sub-trend, at the value that fills the last
// gap.
void TrendsPushReader::checkStartTrend(uchar trend, uchar subTrend)
{
    if (isSubtrendDataCompleted(trend, subTrend)) {
        ++mSubTrendsConfigured[trend];
        requestTrendData(trend);
    }
}

void TrendsPushReader::requestTrendData(uchar trend)
{
    // Waits for the last sub-trend, and mTrendAsked keeps the same pushes from going out twice in
    // one fetch. A trend without sub-trends passes at once, as 0 equals 0.
    if (mSubTrendsConfigured.at(trend) != mNumOfSubTrends.at(trend) || mTrendAsked.at(trend))
        return;
    tcDebug(lcTrends).noquote() << "Trend" << trend << "| Ready to ask data"
                                << "| Number of Subtrends" << mNumOfSubTrends.at(trend);
    mPendingPushes.remove(trend);
    mRequestedTimeRefs.remove(trend);
    mTrendAsked[trend] = true;
    for (uchar k = 0; k < mNumOfSubTrends.at(trend); ++k)
        askData(trend, k);
    emit activity();
    // If the plans were empty, no reply will come to trigger this check, so it has to be made here
    // as well.
    completeIfAnswered();
}

// Lists the time references and sample counts to ask for, newest first. With newest 1000, step 60,
// push size 4, 10 samples and nothing held, the plan is 1021 for one sample, then 1000, 760 and
// 520 for four each. With 800 as the newest held, it ends after 1000.
QList<QPair<quint32, uchar>> TrendsPushReader::pushPlan(quint32 newest, quint32 step,
                                                        quint32 pushSize, quint32 samples,
                                                        quint32 held)
{
    QList<QPair<quint32, uchar>> plan;
    // A zero step would divide by zero below, and a zero push size would never move the loop on.
    if (newest == 0 || newest >= TrendsState::kInvalid32 - 1 || step == 0 || pushSize == 0)
        return plan;
    // Rounds up to whole steps, in 64 bits so that the sum cannot overflow: (1000 + 59) / 60 = 17,
    // so the first push asks at 17 * 60 + 1 = 1021, just past the next step.
    const quint64 steps = (quint64(newest) + step - 1) / step;
    plan.append({quint32(steps * step + 1), uchar(1)});
    // The count travels as one byte, hence 255 at most.
    const uchar count = uchar(qMin<quint32>(pushSize, 255));
    const quint32 pushSpan = step * count;
    const quint64 totalSpan = quint64(step) * samples;
    quint32 b = newest;
    quint64 span = pushSpan;
    for (;;) {
        // From here back the replies are already held, so older pushes are not asked again.
        if (b <= held)
            break;
        plan.append({b, count});
        // Stops before the unsigned subtraction could reach zero or wrap around to a huge
        // reference.
        if (b <= pushSpan)
            break;
        b -= pushSpan;
        // Ends once the pushes reach further back than the stored samples do. In the example the
        // samples span 600 and the pushes 240, 480 and then 720, where it stops.
        if (totalSpan < span)
            break;
        span += pushSpan;
    }
    return plan;
}

// One byte for the trend, the time reference as le32() encodes it, and one byte for the number of
// samples.
QByteArray TrendsPushReader::pushRequest(uchar trend, quint32 timeRef, uchar count)
{
    return QByteArray(1, char(trend)) + TrendsDevice::le32(timeRef) + QByteArray(1, char(count));
}

void TrendsPushReader::askData(uchar trend, uchar subTrend)
{
    const quint32 ref = mTimeRefs.at(trend).at(subTrend);
    const quint32 step = mTimeSteps.at(trend).at(subTrend);
    const quint32 pushSize = mMaxPushSamples.at(trend);
    // Used for the log line only; pushPlan() makes the same tests and returns an empty plan.
    const bool skip = ref == 0 || ref >= TrendsState::kInvalid32 - 1 || step == 0 || pushSize == 0;
    tcDebug(lcTrends).noquote() << "askData"
                                << "Trend" << trend << ", subtrend" << subTrend << ", askTimeRef"
                                << ref << ", skipRequest?" << (skip ? "true" : "false");
    const QList<TrendBurst> bursts = mState.burstData.value(trend);
    // The first reply in the list is taken as the newest one held, so the order of that list
    // decides how far back the plan goes.
    const quint32 held = bursts.isEmpty() ? 0 : bursts.constFirst().timeRef;
    const QList<QPair<quint32, uchar>> plan =
        pushPlan(ref, step, pushSize, mNumSamples.at(trend).at(subTrend), held);
    // The open references and their count are kept side by side. saveBurstData() closes one per
    // reply and sets the count from the list again.
    for (const auto& [timeRef, count] : plan) {
        askTimeRef(trend, timeRef, count);
        ++mPushesRequested;
        ++mPendingPushes[trend];
        mRequestedTimeRefs[trend].append(timeRef);
        tcDebug(lcTrends).noquote() << "askData"
                                    << "Trend" << trend << ", Pushes Requested"
                                    << QString::asprintf("%4d", mPushesRequested)
                                    << ", Requested TimeRef" << TrendsState::refText(timeRef);
    }
    tcDebug(lcTrends).noquote() << "askData"
                                << "Trend" << trend << ", Pushes requested for this trend:"
                                << QString::asprintf("%4u", mPendingPushes.value(trend))
                                << ", Total pushes requested:"
                                << QString::asprintf("%4d", mPushesRequested);
}

void TrendsPushReader::askTimeRef(uchar trend, quint32 timeRef, uchar count)
{
    if (!mItemAskData) {
        tcDebug(lcTrends).noquote() << "askTimeRef"
                                    << "mItemAskData is null";
        return;
    }
    mItemAskData->setValue(pushRequest(trend, timeRef, count));
}

void TrendsPushReader::reaskPendingPushes()
{
    // Exactly the pushes still unanswered go out again, at full size.
    const QList<quint8> trends = mPendingPushes.keys();
    for (quint8 n : trends) {
        // A copy, so replies that come in during the loop do not change the list being walked.
        const QList<quint32> refs = mRequestedTimeRefs.value(n);
        const uchar count = uchar(qMin<quint32>(mMaxPushSamples.value(n, 0), 255));
        for (quint32 ref : refs) {
            if (ref == 0)
                continue;
            askTimeRef(n, ref, count);
            // Only the total grows. The references are already listed as open, and adding them
            // again would wait for two replies to each.
            ++mPushesRequested;
        }
    }
    emit activity();
}

// ---------------------------------------------------------------------------
// Replies

void TrendsPushReader::onPushTrendStateChanged(KxQItem::State state)
{
    if (state != KxQItem::Synchronized)
        return;
    auto* item = qobject_cast<KxQItem*>(sender());
    if (!item)
        return;
    // Validity is tested and not the number, because 0 is the index of the first trend.
    const QVariant value = item->getLocalValue();
    // A reply too short to name its trend answers nothing the fetch asked.
    if (!value.isValid())
        return;
    saveBurstData(uchar(value.toUInt() & 0xFF));
}

// Handles one reply: reads its parts from the other items, closes the request it answers and
// stores the data. Those items must already hold the values of this reply when the change of
// KxregReply is signalled.
void TrendsPushReader::saveBurstData(uchar trendIndex)
{
    const quint32 n =
        mDevice.item(QStringLiteral("/Trends/SamplesInReply"))->getLocalValue().toUInt();
    const quint32 d =
        mDevice.item(QStringLiteral("/Trends/SamplesInterval"))->getLocalValue().toUInt();
    const quint32 r = mDevice.item(QStringLiteral("/Trends/TrefReply"))->getLocalValue().toUInt();
    QList<quint32>& outstanding = mRequestedTimeRefs[trendIndex];
    if (n == 0 && r == 0) {
        // The device holds nothing at the time asked: that push is answered
        // too. It is the oldest one still open.
        if (!outstanding.isEmpty()) {
            outstanding.removeAt(int(std::min_element(outstanding.cbegin(), outstanding.cend()) -
                                     outstanding.cbegin()));
            ++mPushesReceived;
            emit activity();
        }
    } else {
        emit activity();
        ++mPushesReceived;
        // The reply's newest sample lies at or just before the time asked:
        // it answers the closest open push at or after it.
        int answered = -1;
        // With 1021, 1000 and 760 open, a reply at 990 closes 1000, and one at 1010 closes 1021.
        // If no open reference is at or after r, none is closed, but the data is still stored.
        for (int i = 0; i < outstanding.size(); ++i) {
            if (outstanding.at(i) >= r &&
                (answered < 0 || outstanding.at(i) < outstanding.at(answered)))
                answered = i;
        }
        if (answered >= 0)
            outstanding.removeAt(answered);
        // A reply with only some of its parts closes its request above, but is not stored.
        if (n != 0 && d != 0 && r != 0) {
            mLastTrefReply[trendIndex] = r;
            TrendBurst burst;
            burst.data =
                mItemPushData ? mItemPushData->getLocalValue().toByteArray() : QByteArray();
            burst.timeRef = r;
            burst.interval = d;
            mState.burstData[trendIndex].append(burst);
        }
    }
    // The entry has to go when its last request is closed: allTrendsAnswered() tests whether
    // mPendingPushes is empty, not whether its counts are zero.
    if (outstanding.isEmpty()) {
        mRequestedTimeRefs.remove(trendIndex);
        mPendingPushes.remove(trendIndex);
    } else {
        mPendingPushes[trendIndex] = quint32(outstanding.size());
    }
    completeIfAnswered();
}

// An empty mPendingPushes is not enough, as it is also empty while a slower trend still reads its
// configuration; each trend must have been asked as well. The register list must not be longer
// than kMaxTrends, the size of mTrendAsked.
bool TrendsPushReader::allTrendsAnswered() const
{
    if (!mActive || mState.availableKxregs.isEmpty() || !mPendingPushes.isEmpty())
        return false;
    for (int n = 0; n < mState.availableKxregs.size(); ++n) {
        if (!mTrendAsked.at(n))
            return false;
    }
    return true;
}

void TrendsPushReader::completeIfAnswered()
{
    if (!allTrendsAnswered())
        return;
    tcDebug(lcTrends).noquote() << "saveBurstData"
                                << "Total pushes:" << mPushesReceived << "/" << mPushesRequested
                                << "| Data request completed!";
    // Cleared before the signal, so completed() comes once per fetch, and a receiver that calls
    // attach() straight away does not have its new fetch switched off here.
    mActive = false;
    emit completed();
}
