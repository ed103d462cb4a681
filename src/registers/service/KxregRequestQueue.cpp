#include "registers/service/KxregRequestQueue.h"

#include "registers/service/KxregServiceLog.h"

#include <QtCore/QPointer>

KxregRequestQueue::KxregRequestQueue(quint8 interfaceId, quint16 deviceId, Link link,
                                     int readTimeoutMs, QObject* parent)
    : QObject(parent), mInterfaceId(interfaceId), mDeviceId(deviceId), mLink(std::move(link)),
      mReadTimeoutMs(readTimeoutMs)
{
    mActionTimer.setSingleShot(true);
    mActionTimer.setInterval(0);
    connect(&mActionTimer, &QTimer::timeout, this, &KxregRequestQueue::process);
    mReadTimeoutTimer.setSingleShot(true);
    connect(&mReadTimeoutTimer, &QTimer::timeout, this, &KxregRequestQueue::expireSentReads);
    mClock.start();
}

KxregRequestQueue::~KxregRequestQueue()
{
    mActionTimer.stop();
    mReadTimeoutTimer.stop();
}

QString KxregRequestQueue::hexReg(ushort id)
{
    return QLatin1String("0x") + QString::number(id, 16).toUpper().rightJustified(4, u'0');
}

void KxregRequestQueue::addRead(ushort id)
{
    if (mPendingReads.contains(id)) {
        qCDebug(lcKxRegService).noquote()
            << "[QISRVD] Skipping" << hexReg(id) << "because it is already pending";
        return;
    }
    qCDebug(lcKxRegService).noquote()
        << "[QISRVD] Adding" << hexReg(id) << "to pending reads and pending actions";
    mPendingReads.insert(id);
    mPendingActions.append(Action{false, id, QByteArray()});
    mActionTimer.start();
}

void KxregRequestQueue::addWrite(ushort id, const QByteArray& value, bool readBack)
{
    qCDebug(lcKxRegService).noquote() << "[QISRVD] Adding set of" << hexReg(id)
                                      << "to pending actions and clearing pending reads";
    mPendingReads.clear();
    // After the writes queued before it, ahead of every read still waiting:
    // on a slow line a setting the user changed would otherwise wait for
    // all that the pages asked for. Those reads now see the written value.
    insertWrite(Action{true, id, value});
    if (readBack)
        insertWrite(Action{false, id, QByteArray()});
    mActionTimer.start();
}

void KxregRequestQueue::insertWrite(const Action& action)
{
    // A write made while an action is on its way (a page answering a value
    // the transport gave inside the request) lands ahead of that action:
    // it moves down by one, so that its removal afterwards takes it and not
    // the new write.
    if (mProcessing && mWritesEnd <= mSendingIndex)
        ++mSendingIndex;
    mPendingActions.insert(mWritesEnd++, action);
    ++mHurriedEnd;
}

void KxregRequestQueue::answered(ushort id)
{
    mPendingReads.remove(id);
    mSentReads.remove(id);
}

void KxregRequestQueue::promote(ushort id)
{
    // Only a read still waiting: a register asked again later is promoted
    // again by whoever shows it then.
    for (const Action& action : std::as_const(mPendingActions)) {
        if (!action.kind && action.registerId == id) {
            if (!mShownReads.contains(id))
                qCDebug(lcKxRegService).noquote()
                    << "[QISRVD] Reading" << hexReg(id) << "first: a row on screen shows it";
            mShownReads.insert(id);
            return;
        }
    }
}

void KxregRequestQueue::hurry(ushort id, bool byUser)
{
    // A read at its place already (a write's read-back among them) keeps
    // it; one on its way waits for its answer.
    const qsizetype place = byUser ? mWritesEnd : mHurriedEnd;
    auto queuedRead = [id](const Action& action) {
        return !action.kind && action.registerId == id;
    };
    for (qsizetype i = 0; i < place; ++i) {
        if (queuedRead(mPendingActions.at(i)))
            return;
    }
    if (mProcessing && mSendingIndex >= place && mSendingIndex < mPendingActions.size() &&
        queuedRead(mPendingActions.at(mSendingIndex)))
        return;
    // A write since it was asked leaves it queued twice: it is read once,
    // first, and sees the written value all the same.
    bool queued = false;
    for (qsizetype i = mPendingActions.size() - 1; i >= place; --i) {
        if (!queuedRead(mPendingActions.at(i)))
            continue;
        mPendingActions.removeAt(i);
        if (mProcessing && i < mSendingIndex)
            --mSendingIndex;
        if (i < mHurriedEnd)
            --mHurriedEnd;
        queued = true;
    }
    if (!queued)
        return;
    qCDebug(lcKxRegService).noquote()
        << "[QISRVD] Reading" << hexReg(id) << "first:" << (byUser ? "the user" : "a page")
        << "waits for it";
    // The action on its way keeps being found where it now stands.
    if (mProcessing && place <= mSendingIndex)
        ++mSendingIndex;
    mPendingActions.insert(place, Action{false, id, QByteArray(), byUser});
    if (byUser)
        ++mWritesEnd;
    ++mHurriedEnd;
}

qsizetype KxregRequestQueue::nextIndex() const
{
    if (mShownReads.isEmpty() || mShownStreak >= MaxShownStreak)
        return 0;
    for (qsizetype i = 0; i < mPendingActions.size(); ++i) {
        const Action& action = mPendingActions.at(i);
        // What the user waits for goes with the writes; what a page waits
        // for yields to rows on screen like the rest.
        if (action.kind || action.awaited)
            break;
        if (mShownReads.contains(action.registerId))
            return i;
    }
    return 0;
}

void KxregRequestQueue::open()
{
    mReady = true;
    mActionTimer.start();
}

void KxregRequestQueue::lineReady()
{
    mReady = true;
    // Not after whatever else this turn of the event loop holds (a page being
    // built, a frame being drawn), which would leave the line idle.
    if (mProcessing)
        mActionTimer.start();
    else
        process();
}

void KxregRequestQueue::clear()
{
    mReady = false;
    mPendingActions.remove(0, mPendingActions.size());
    mWritesEnd = 0;
    mHurriedEnd = 0;
    mPendingReads.clear();
    mShownReads.clear();
    mShownStreak = 0;
    mSentReads.clear();
    mReadTimeoutTimer.stop();
    ++mQueueGeneration;
}

void KxregRequestQueue::process()
{
    if (mProcessing) {
        qCDebug(lcKxRegService).noquote()
            << "[QISRVD] Skipping processing because we are already processing";
        return;
    }
    qCDebug(lcKxRegService).noquote()
        << "[QISRVD] Processing pending actions with" << mPendingActions.size() << "items";

    // The transport may answer, or report, from inside the request: a
    // "Disconnected" empties the queue and a "Removed" deletes the device,
    // and this queue with it.
    const QPointer<KxregRequestQueue> alive(this);
    while (!mPendingActions.isEmpty() && mReady) {
        const qsizetype index = nextIndex();
        const Action action = mPendingActions.at(index);
        const quint32 generation = mQueueGeneration;
        // Noted before the call: a transport that holds the value answers
        // inside it, and that answer must end the wait, not start it.
        const bool read = !action.kind;
        const bool wasSent = mSentReads.contains(action.registerId);
        const qint64 sentBefore = mSentReads.value(action.registerId);
        if (read)
            mSentReads.insert(action.registerId, mClock.elapsed());

        mProcessing = true;
        mSendingIndex = index;
        const bool taken = mLink.send(action);
        if (!alive)
            return;
        mProcessing = false;
        qCDebug(lcKxRegService).noquote()
            << "[QISRVD] Processing done for" << mInterfaceId << mDeviceId
            << hexReg(action.registerId) << (taken ? "true" : "false");

        if (generation != mQueueGeneration)
            break;
        if (taken) {
            const qsizetype sent = mSendingIndex;
            mPendingActions.removeAt(sent);
            if (sent < mWritesEnd)
                --mWritesEnd;
            if (sent < mHurriedEnd)
                --mHurriedEnd;
            if (!action.kind)
                mShownReads.remove(action.registerId);
            mShownStreak = index > 0 ? mShownStreak + 1 : 0;
        } else {
            if (read) {
                if (wasSent)
                    mSentReads.insert(action.registerId, sentBefore);
                else
                    mSentReads.remove(action.registerId);
            }
            mReady = false;
        }
    }
    qCDebug(lcKxRegService).noquote() << "[QISRVD] All processing done";
    armReadTimeout();
}

void KxregRequestQueue::armReadTimeout()
{
    // Re-armed for the oldest read each time, so a shorter time-out or a
    // newer read never waits behind a timer started for an earlier one.
    if (mSentReads.isEmpty()) {
        mReadTimeoutTimer.stop();
        return;
    }
    qint64 oldest = mClock.elapsed();
    for (auto it = mSentReads.cbegin(); it != mSentReads.cend(); ++it)
        oldest = qMin(oldest, it.value());
    const qint64 due = oldest + mReadTimeoutMs - mClock.elapsed();
    mReadTimeoutTimer.start(int(qMax<qint64>(0, due)));
}

void KxregRequestQueue::expireSentReads()
{
    const qint64 now = mClock.elapsed();
    QList<ushort> expired;
    for (auto it = mSentReads.cbegin(); it != mSentReads.cend(); ++it) {
        if (now - it.value() >= mReadTimeoutMs)
            expired.append(it.key());
    }
    for (ushort id : std::as_const(expired)) {
        mSentReads.remove(id);
        mPendingReads.remove(id);
        qCWarning(lcKxRegService).noquote()
            << "[QISRVD] Read of" << hexReg(id) << "on" << mInterfaceId << mDeviceId
            << "not answered within" << mReadTimeoutMs << "ms";
        if (mLink.timedOut)
            mLink.timedOut(id);
    }
    armReadTimeout();
}
