/*
 * Reads the clock data of the device as a chain in which the handler of one reply sends the next
 * request: last time reference, active tuple, tuple list, reboot list. Results go into the shared
 * TrendsState, and finish() derives the clock correction before it emits completed(). Both lists
 * are read in pages from newest to oldest and stop early where the lists given to start() take
 * over. An error goes through fail(), which drops the item connections, so the chain rests until
 * start() is called again.
 */
#include "trends/TrendsTimeChain.h"

#include "trends/TrendsLog.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QtEndian>

namespace {

// Does not check the bounds: the caller makes sure beforehand that the four bytes from 4 * index
// on exist.
quint32 wordAt(const QByteArray& bytes, int index)
{
    return qFromLittleEndian<quint32>(bytes.constData() + 4 * index);
}

} // namespace

TrendsTimeChain::TrendsTimeChain(TrendsState& state, QObject* parent)
    : QObject(parent), mState(state)
{
}

qint64 TrendsTimeChain::now() const
{
    return mNow ? mNow() : QDateTime::currentSecsSinceEpoch();
}

// Drops the connections of an earlier run first, as a late reply would otherwise mix into the new
// lists. Both file lists have to be ordered newest first, because their first entries are taken as
// the newest.
void TrendsTimeChain::start(const TrendsDevice& device, const QList<quint32>& fileReboots,
                            const QList<TrendTimeTuple>& fileTuples)
{
    stop();
    mDevice = device;
    mFileReboots = fileReboots;
    mFileTimeTuples = fileTuples;
    mEmptyReplies = 0;
    mState.reboots.clear();
    mState.timeTuples.clear();
    getLastTimeRef();
}

void TrendsTimeChain::stop()
{
    for (KxQItem* item : {mItemLastTimeRef.data(), mItemActiveTimeTuple.data(),
                          mItemTimeTuple.data(), mItemRebootList.data()}) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
}

// The connections go before the signal is sent, so a directly connected listener that calls
// start() in response keeps those of the new run.
void TrendsTimeChain::fail(const QString& text)
{
    stop();
    emit failed(text);
}

// One count serves the active tuple and both lists and is reset in start(), so the limit holds for
// the whole run and not per item. True tells the caller to ask again; on false the run has already
// failed and the caller just returns.
bool TrendsTimeChain::countEmptyReply(const char* what)
{
    ++mEmptyReplies;
    if (mEmptyReplies <= kMaxEmptyReplies)
        return true;
    fail(QStringLiteral("%1 reply empty too often").arg(QLatin1String(what)));
    return false;
}

void TrendsTimeChain::getLastTimeRef()
{
    mItemLastTimeRef = mDevice.item(QStringLiteral("/Trends/LastTimeRef"));
    if (mItemLastTimeRef->state() == KxQItem::Offline) {
        fail(QStringLiteral("LastTimeRef is offline"));
    } else {
        // Always asked anew: a value from an earlier fetch is the clock as it
        // was then, and every newer sample would be missed.
        tcDebug(lcTrends).noquote() << "getLastTimeRef"
                                    << "LastTimeRef not yet synchronized";
        // Connected before the value is asked, so that an immediate reply is heard. If the reset
        // to Idle reaches the handler too, it is ignored there.
        connect(mItemLastTimeRef, &KxQItem::stateChanged, this, &TrendsTimeChain::onLastTimeRef,
                Qt::UniqueConnection);
        if (mItemLastTimeRef->state() != KxQItem::Idle)
            mItemLastTimeRef->setState(KxQItem::Idle);
        mItemLastTimeRef->getValue();
    }
    emit activity();
}

void TrendsTimeChain::onLastTimeRef(KxQItem::State state)
{
    if (!mItemLastTimeRef)
        return;
    if (state == KxQItem::Offline) {
        disconnect(mItemLastTimeRef, nullptr, this, nullptr);
        fail(QStringLiteral("LastTimeRef is offline"));
        return;
    }
    if (state != KxQItem::Synchronized)
        return;
    // One reply is enough: with the connection left in place, a later change of the item would
    // start the following steps again.
    disconnect(mItemLastTimeRef, nullptr, this, nullptr);
    mState.lastTimeRef = mItemLastTimeRef->getLocalValue().toUInt();
    tcDebug(lcTrends).noquote() << "LastTimeRef" << TrendsState::refText(mState.lastTimeRef);
    if (mState.lastTimeRef == 0 || mState.lastTimeRef == TrendsState::kInvalid32)
        fail(QStringLiteral("Last Time Refence is 0."));
    else
        getActiveTimeTuple();
}

// Writes the last time reference and the current UTC seconds as one pair; the handler then reads
// back the pair the item holds. That pair may differ from the one sent, and correction() measures
// from it.
void TrendsTimeChain::getActiveTimeTuple()
{
    mActiveTimeTupleNow = quint32(now());
    tcDebug(lcTrends).noquote() << "Set/Get Active time tuple with values"
                                << QString::asprintf("{ %8u , %10u }", mState.lastTimeRef,
                                                     mActiveTimeTupleNow);
    mItemActiveTimeTuple = mDevice.item(QStringLiteral("/Trends/ActiveTimeTuple"));
    // After a short reply this runs again with the connection still in place; a second one would
    // call the handler twice per change.
    connect(mItemActiveTimeTuple, &KxQItem::stateChanged, this, &TrendsTimeChain::onActiveTimeTuple,
            Qt::UniqueConnection);
    mItemActiveTimeTuple->setValue(TrendsDevice::le32(mState.lastTimeRef) +
                                   TrendsDevice::le32(mActiveTimeTupleNow));
    emit activity();
}

void TrendsTimeChain::onActiveTimeTuple(KxQItem::State state)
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
    mState.activeTimeTupleTRef = wordAt(value, 0);
    mState.activeTimeTupleTs = wordAt(value, 1);
    tcDebug(lcTrends).noquote() << "Active Time Tuple fetched"
                                << QString::asprintf("{ %8u , %10u }", mState.activeTimeTupleTRef,
                                                     mState.activeTimeTupleTs)
                                << "| Timestamp"
                                << TrendsState::localText(mState.activeTimeTupleTs);
    disconnect(mItemActiveTimeTuple, nullptr, this, nullptr);
    // A zero in either word passes here and is caught in finish(), after both lists were read.
    if (mState.activeTimeTupleTRef == TrendsState::kInvalid32 ||
        mState.activeTimeTupleTs == TrendsState::kInvalid32)
        fail(QStringLiteral("Invalid Active Time Tuple"));
    else
        getTimeTupleList();
}

// Shared first step of both list handlers. False means there is nothing to decode: the item is
// gone, the state is an intermediate one, or it is offline and the run has already failed. The
// value is written just before returning true.
bool TrendsTimeChain::listReply(KxQItem* item, KxQItem::State state, const QString& offlineText,
                                QByteArray* value)
{
    if (!item)
        return false;
    if (state == KxQItem::Offline) {
        disconnect(item, nullptr, this, nullptr);
        fail(offlineText);
        return false;
    }
    if (state != KxQItem::Synchronized)
        return false;
    *value = item->getLocalValue().toByteArray();
    return true;
}

void TrendsTimeChain::getTimeTupleList()
{
    mItemTimeTuple = mDevice.item(QStringLiteral("/Trends/TimeTuple"));
    connect(mItemTimeTuple, &KxQItem::stateChanged, this, &TrendsTimeChain::onTimeTuplesList,
            Qt::UniqueConnection);
    if (mItemTimeTuple->state() == KxQItem::Offline)
        fail(QStringLiteral("TimeTupleList is offline"));
    else
        requestTimeTupleList(mState.lastTimeRef); // every tuple lies at or before it
    emit activity();
}

void TrendsTimeChain::requestTimeTupleList(quint32 timeRef)
{
    tcDebug(lcTrends).noquote() << "Requesting time tuple list with time ref value:"
                                << TrendsState::refText(timeRef);
    if (mItemTimeTuple)
        mItemTimeTuple->setValue(TrendsDevice::le32(timeRef));
    emit activity();
}

// Collects the tuples newest first, page by page. While no end is found, the next page is asked
// just below the oldest tuple so far: after tuples at 900 and 600 the request is for 599. A short
// reply repeats the same request, since nothing was added in between.
void TrendsTimeChain::onTimeTuplesList(KxQItem::State state)
{
    QByteArray value;
    if (!listReply(mItemTimeTuple, state, QStringLiteral("TimeTupleList is offline"), &value))
        return;
    const int words = int(value.size() / 4);
    if (words < 2) {
        if (countEmptyReply("Time tuple list"))
            requestTimeTupleList(mState.timeTuples.isEmpty()
                                     ? mState.lastTimeRef
                                     : mState.timeTuples.constLast().first - 1);
        return;
    }
    // Without a file list this is 0; a tuple at reference 0 with a timestamp then ends the walk in
    // the same branch and appends nothing.
    const quint32 fileNewest = mFileTimeTuples.isEmpty() ? 0 : mFileTimeTuples.constFirst().first;
    bool complete = false;
    // An odd last word has no timestamp and is left out.
    for (int i = 0; i + 1 < words && !complete; i += 2) {
        const quint32 r = wordAt(value, i);
        const quint32 s = wordAt(value, i + 1);
        if ((r == 0 && s == 0) || r == TrendsState::kInvalid32) {
            complete = true;
        } else if (r <= fileNewest) {
            tcDebug(lcTrends).noquote()
                << "Stop adding more tuples."
                << "Time tuple list from file already contains older tuples."
                << "Most recent tuple time ref from file:" << TrendsState::refText(fileNewest)
                << "Tuple time ref from device:" << TrendsState::refText(r);
            tcDebug(lcTrends).noquote()
                << "Adding time tuples from file to the list" << mFileTimeTuples.size();
            // From here on the file list stands in for the device. With 500 as its newest
            // reference and a page of 900, 700 and 500, the device supplies 900 and 700 and the
            // file the rest, its own 500 included.
            mState.timeTuples.append(mFileTimeTuples);
            complete = true;
        } else if (!mState.timeTuples.isEmpty() && r >= mState.timeTuples.constLast().first) {
            complete = true; // a page that does not move back in time ends the walk
        } else {
            mState.timeTuples.append({r, s});
        }
    }
    // Not complete means that the last tuple looked at was appended, so constLast() exists. Its
    // reference is above fileNewest and thus at least 1, so one less cannot wrap. The limit is
    // tested between pages, and the last page may exceed it.
    if (!complete && mState.timeTuples.size() < TrendsState::kMaxListEntries) {
        const quint32 next = mState.timeTuples.constLast().first - 1;
        tcDebug(lcTrends).noquote() << "Time tuple list not completed yet. Requesting with value"
                                    << TrendsState::refText(next);
        requestTimeTupleList(next);
        return;
    }
    tcDebug(lcTrends).noquote() << "Time Tuple list complete {"
                                << "size:" << mState.timeTuples.size() << "}";
    for (int i = 0; i < mState.timeTuples.size(); ++i)
        tcDebug(lcTrends).noquote()
            << ">> Time Tuple" << QString::asprintf("[ %3d ]", i)
            << QString::asprintf("{ %8u , %10u }", mState.timeTuples.at(i).first,
                                 mState.timeTuples.at(i).second)
            << "| Timestamp:" << TrendsState::localText(mState.timeTuples.at(i).second);
    // An empty list still leads on to the reboots; finish() is where it holds up the run.
    disconnect(mItemTimeTuple, nullptr, this, nullptr);
    getRebootList();
}

void TrendsTimeChain::getRebootList()
{
    mItemRebootList = mDevice.item(QStringLiteral("/Trends/RebootList"));
    connect(mItemRebootList, &KxQItem::stateChanged, this, &TrendsTimeChain::onRebootList,
            Qt::UniqueConnection);
    if (mItemRebootList->state() == KxQItem::Offline)
        fail(QStringLiteral("RebootList is offline"));
    else
        requestRebootList(mState.lastTimeRef);
    emit activity();
}

void TrendsTimeChain::requestRebootList(quint32 timeRef)
{
    tcDebug(lcTrends).noquote() << "Requesting reboot list with time ref value:"
                                << TrendsState::refText(timeRef);
    if (mItemRebootList)
        mItemRebootList->setValue(TrendsDevice::le32(timeRef));
    emit activity();
}

// The same walk with one word per entry. With 400 as the newest reboot of the file, a page of 950,
// 620 and 400 gives 950, 620 and then the file's list; if the page ended at 620, the next request
// would be for 619.
void TrendsTimeChain::onRebootList(KxQItem::State state)
{
    QByteArray value;
    if (!listReply(mItemRebootList, state, QStringLiteral("RebootList is offline"), &value))
        return;
    const int words = int(value.size() / 4);
    if (words == 0) {
        if (countEmptyReply("Reboot list"))
            requestRebootList(mState.reboots.isEmpty() ? mState.lastTimeRef
                                                       : mState.reboots.constLast() - 1);
        return;
    }
    const quint32 fileNewest = mFileReboots.isEmpty() ? 0 : mFileReboots.constFirst();
    bool complete = false;
    for (int i = 0; i < words && !complete; ++i) {
        const quint32 v = wordAt(value, i);
        if (v == TrendsState::kInvalid32) {
            complete = true;
        } else if (v > fileNewest && (mState.reboots.isEmpty() || v < mState.reboots.constLast())) {
            mState.reboots.append(v);
        } else if (v > fileNewest) {
            complete = true; // a page that does not move back in time ends the walk
        } else {
            tcDebug(lcTrends).noquote()
                << "Stop adding more reboots."
                << "Reboot list from file already contains older reboots."
                << "Most recent reboot from file:" << TrendsState::refText(fileNewest)
                << "Reboot time ref from device:" << TrendsState::refText(v);
            tcDebug(lcTrends).noquote()
                << "Adding reboots from file to the list" << mFileReboots.size();
            mState.reboots.append(mFileReboots);
            complete = true;
        }
    }
    // An unfinished page has added at least its last word, which is above fileNewest and so not 0;
    // one less cannot wrap.
    if (!complete && mState.reboots.size() < TrendsState::kMaxListEntries) {
        const quint32 next = mState.reboots.constLast() - 1;
        tcDebug(lcTrends).noquote() << "Reboot list not completed yet. Request again with value:"
                                    << TrendsState::refText(next);
        requestRebootList(next);
        return;
    }
    tcDebug(lcTrends).noquote() << "Reboot List completed: {"
                                << "size:" << mState.reboots.size() << "}";
    for (int i = 0; i < mState.reboots.size(); ++i)
        tcDebug(lcTrends).noquote() << ">> Reboot" << QString::asprintf("[ %3d ]", i)
                                    << TrendsState::refText(mState.reboots.at(i));
    disconnect(mItemRebootList, nullptr, this, nullptr);
    finish();
}

// The two early returns emit neither completed() nor failed() and leave the correction in the
// state as it was.
void TrendsTimeChain::finish()
{
    // Without a tuple or a valid active one no sample can be timed: the
    // fetch waits for its inactivity time-out and starts again.
    if (mState.timeTuples.isEmpty()) {
        tcDebug(lcTrends).noquote() << "Tuple list is still empty, can't request trends";
        return;
    }
    if (mState.activeTimeTupleTRef == 0 || mState.activeTimeTupleTRef == TrendsState::kInvalid32 ||
        mState.activeTimeTupleTs == 0 || mState.activeTimeTupleTs == TrendsState::kInvalid32) {
        tcDebug(lcTrends).noquote() << "Active time tuple is invalid, can't request trends";
        return;
    }
    computeCorrection();
    emit completed();
}

// Gives the seconds that passed per tick of the time reference since the active tuple: 550 seconds
// over 500 ticks make 1.1. A tuple at or after the last reference leaves no span to measure and
// gives 1.0, which also keeps the unsigned difference from wrapping and the divisor from being 0.
double TrendsTimeChain::correction(qint64 now, quint32 activeTRef, quint32 activeTs,
                                   quint32 lastTimeRef)
{
    if (activeTRef >= lastTimeRef)
        return 1.0;
    const qint64 elapsed = now - qint64(activeTs);
    const quint32 ticks = lastTimeRef - activeTRef;
    return double(float(elapsed) / float(ticks));
}

void TrendsTimeChain::computeCorrection()
{
    mState.correction =
        correction(now(), mState.activeTimeTupleTRef, mState.activeTimeTupleTs, mState.lastTimeRef);
    if (mState.activeTimeTupleTRef < mState.lastTimeRef)
        tcDebug(lcTrends).noquote()
            << "Correction fixed" << QString::number(mState.correction, 'f', 4);
}
