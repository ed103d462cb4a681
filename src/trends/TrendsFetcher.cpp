/*
 * Runs one fetch as a chain of steps: read the list of available registers, let mChain work out
 * the time tuples and reboots, then let mPushes collect the samples. Progress in a step restarts
 * one inactivity timer, and its expiry either repeats the pending pushes or asks the owner for a
 * new fetch. A fetch ends with fetched() or failed(), and mRunning keeps late signals from arming
 * the timer again. attach() must come before start(), which reads from the attached device.
 * Clearing the device's stored trends is a separate path with its own timeout.
 */
#include "trends/TrendsFetcher.h"

#include "transport/KxRegisterIds.h"
#include "trends/TrendsDecoder.h"
#include "trends/TrendsLog.h"

#include <QtCore/QDebug>
#include <QtCore/QtEndian>

namespace {

QString kxregText(quint16 kxregId)
{
    // toUpper() also changes the prefix, so it is put back afterwards: 0xab becomes "0x00AB".
    return QStringLiteral("0x%1")
        .arg(kxregId, 4, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

} // namespace

TrendsFetcher::TrendsFetcher(TrendsState& state, TrendsDecoder& decoder, QObject* parent)
    : QObject(parent), mState(state), mDecoder(decoder), mChain(state), mPushes(state)
{
    mInactivityTimer.setSingleShot(true);
    mInactivityTimer.setInterval(3000);
    connect(&mInactivityTimer, &QTimer::timeout, this, &TrendsFetcher::onInactivityTimeout,
            Qt::QueuedConnection);
    mClearTimer.setSingleShot(true);
    mClearTimer.setInterval(10000);
    connect(&mClearTimer, &QTimer::timeout, this, [this] {
        // Without this, an answer arriving after the timeout would still emit cleared() for a
        // request already reported as failed.
        if (mItemClearData)
            disconnect(mItemClearData, nullptr, this, nullptr);
        fail(QStringLiteral("ClearData timed out"));
    });
    connect(&mChain, &TrendsTimeChain::activity, this, &TrendsFetcher::onActivity);
    connect(&mChain, &TrendsTimeChain::failed, this, &TrendsFetcher::fail);
    connect(&mChain, &TrendsTimeChain::completed, &mPushes, &TrendsPushReader::requestTrendsConfig);
    connect(&mPushes, &TrendsPushReader::activity, this, &TrendsFetcher::onActivity);
    connect(&mPushes, &TrendsPushReader::completed, this, [this] {
        // The state is settled before the signal goes out, so a receiver that starts the next
        // fetch from its slot does not have it undone here.
        mRunning = false;
        mInactivityTimer.stop();
        emit fetched();
    });
}

void TrendsFetcher::setTimerIntervals(int inactivityMs, int clearDelayMs, int clearTimeoutMs)
{
    mInactivityTimer.setInterval(inactivityMs);
    mClearDelayMs = clearDelayMs;
    mClearTimer.setInterval(clearTimeoutMs);
}

void TrendsFetcher::onActivity()
{
    // A step that failed may still report its activity: a fetch that ended
    // does not start again on its own.
    if (mRunning)
        mInactivityTimer.start();
}

void TrendsFetcher::attach(const TrendsDevice& device)
{
    mDevice = device;
    mPushes.attach(device);
}

void TrendsFetcher::start(const QList<quint32>& fileReboots,
                          const QList<TrendTimeTuple>& fileTuples)
{
    mFileReboots = fileReboots;
    mFileTimeTuples = fileTuples;
    // Must be set before the first step, because onActivity() ignores activity while no fetch is
    // running.
    mRunning = true;
    getAvailableKxRegs();
}

void TrendsFetcher::stop()
{
    mRunning = false;
    mInactivityTimer.stop();
    mClearTimer.stop();
    if (mItemAvailableKxregs)
        disconnect(mItemAvailableKxregs, nullptr, this, nullptr);
    mChain.stop();
    mPushes.stop();
}

void TrendsFetcher::fail(const QString& text)
{
    // Stopping comes first, so a receiver of failed() may start again at once.
    stop();
    emit failed(text);
}

void TrendsFetcher::getAvailableKxRegs()
{
    mItemAvailableKxregs = mDevice.item(QStringLiteral("/Trends/AvailableKxregs"));
    // An item that is already synchronized may not signal a change, so its value is handled
    // directly instead of being waited for.
    switch (mItemAvailableKxregs->state()) {
    case KxQItem::Synchronized:
        onAvailableKxregs(KxQItem::Synchronized);
        break;
    case KxQItem::Offline:
        fail(QStringLiteral("AvailableKxregs is offline"));
        break;
    default:
        // The unique connection keeps a repeated start from having the answer handled twice.
        connect(mItemAvailableKxregs, &KxQItem::stateChanged, this,
                &TrendsFetcher::onAvailableKxregs, Qt::UniqueConnection);
        mItemAvailableKxregs->getValue();
        break;
    }
    onActivity();
}

void TrendsFetcher::onAvailableKxregs(KxQItem::State state)
{
    if (!mItemAvailableKxregs)
        return;
    if (state == KxQItem::Offline) {
        fail(QStringLiteral("AvailableKxregs is offline"));
        return;
    }
    if (state != KxQItem::Synchronized) {
        tcDebug(lcTrends).noquote() << "onAvailableKxregs"
                                    << "AvailableKxregs item not synchronized";
        return;
    }
    // Later changes of the item must not start the time chain a second time.
    disconnect(mItemAvailableKxregs, nullptr, this, nullptr);
    const QByteArray bytes = mItemAvailableKxregs->getLocalValue().toByteArray();
    // Two bytes form one id, low byte first: 01 02 gives 0x0201. A single byte left at the end is
    // ignored. Known ids are skipped, so a repeated fetch keeps the positions in the list, which
    // serve as trend indexes.
    for (int i = 0; i + 1 < bytes.size(); i += 2) {
        const quint16 id = qFromLittleEndian<quint16>(bytes.constData() + i);
        if (id == 0xFFFF || mState.availableKxregs.contains(id))
            continue;
        // The per-trend tables hold eight trends; a ninth id has no index.
        if (mState.availableKxregs.size() >= TrendsState::kMaxTrends) {
            tcWarning(lcTrends).noquote()
                << "onAvailableKxregs"
                << "More than" << TrendsState::kMaxTrends << "trends, ignored:" << kxregText(id);
            continue;
        }
        mState.availableKxregs.append(id);
    }
    QStringList names;
    for (quint16 id : std::as_const(mState.availableKxregs))
        names << kxregText(id);
    tcDebug(lcTrends).noquote() << "onAvailableKxregs"
                                << "Available KxRegs:" << names.join(QStringLiteral(", "));
    // Has to follow the loop above, since only definitions of registers in the list are kept.
    mDecoder.loadDefinitions();
    if (mState.availableKxregs.isEmpty())
        fail(QStringLiteral("No available KxRegs for stored Trends"));
    else
        mChain.start(mDevice, mFileReboots, mFileTimeTuples);
}

void TrendsFetcher::onInactivityTimeout()
{
    // start() does not reset this count, so retries that lead to a whole new fetch add up towards
    // the same limit.
    ++mRetries;
    if (mRetries > kMaxRetries) {
        tcDebug(lcTrends).noquote()
            << "onInactivityTimeout"
            << "Inactivity timeout reached and maximum retries exceeded! Finishing with error...";
        fail(QStringLiteral("Inactivity timeout reached too many times, aborting"));
        return;
    }
    tcDebug(lcTrends).noquote() << "onInactivityTimeout"
                                << "Inactivity timeout reached, retrying..."
                                << "Retry" << mRetries << "of" << kMaxRetries;
    // When replies are still outstanding, only those are asked for again and what has arrived is
    // kept. In any earlier step there is nothing to repeat on its own, so the owner is asked to
    // fetch anew.
    if (mPushes.hasPendingPushes()) {
        mPushes.reaskPendingPushes();
        return;
    }
    emit refetchNeeded();
}

void TrendsFetcher::clearStoredTrends(const TrendsDevice& device)
{
    // What a running fetch still reads is about to be cleared: a new fetch
    // follows the clear.
    stop();
    mItemClearData = device.item(QStringLiteral("/Trends/ClearData"));
    // Connected, and the timeout started, before the command is written, so that an immediate
    // answer is not missed.
    connect(mItemClearData, &KxQItem::stateChanged, this, &TrendsFetcher::onStoredTrendsCleared,
            Qt::UniqueConnection);
    mClearTimer.start();
    mItemClearData->setValue(QVariant(uint(KxReg::TrendClearCommand)));
}

void TrendsFetcher::onStoredTrendsCleared(KxQItem::State state)
{
    auto* item = qobject_cast<KxQItem*>(sender());
    if (!item)
        return;
    if (state == KxQItem::Offline) {
        disconnect(item, &KxQItem::stateChanged, this, &TrendsFetcher::onStoredTrendsCleared);
        // fail() also stops the clear timeout through stop(), so the same request does not fail a
        // second time.
        fail(QStringLiteral("ClearData is offline"));
        return;
    }
    // Only the device's answer to the clear confirms it; a read of the
    // register that crossed the write carries its idle value.
    if (state != KxQItem::Synchronized ||
        item->getLocalValue().toUInt() != uint(KxReg::TrendClearCommand))
        return;
    tcDebug(lcTrends).noquote() << "onStoredTrendsCleared"
                                << "Stored trends cleared successfully";
    // Disconnecting before the signal means one request emits cleared() once, even if the item
    // changes state again.
    disconnect(item, &KxQItem::stateChanged, this, &TrendsFetcher::onStoredTrendsCleared);
    mClearTimer.stop();
    emit cleared();
}
