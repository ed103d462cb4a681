#include "tests/sim/SerialLinePacer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <utility>

SerialLinePacer::SerialLinePacer(Sink handle, Sink write, std::function<quint32()> baud,
                                 QObject* parent)
    : QObject(parent), mHandle(std::move(handle)), mWrite(std::move(write)), mBaud(std::move(baud)),
      mTimer(new QTimer(this))
{
    mClock.start();
    mTimer->setSingleShot(true);
    mTimer->setTimerType(Qt::PreciseTimer);
    connect(mTimer, &QTimer::timeout, this, &SerialLinePacer::onTimer);
}

qint64 SerialLinePacer::byteTimeNs() const
{
    // Start, eight data bits, stop.
    return qint64(10) * 1000000000 / qMax<quint32>(mBaud(), 1);
}

void SerialLinePacer::setEnabled(bool on)
{
    mEnabled = on;
    if (on)
        return;
    // What was still on the wire arrives at once.
    const QList<Chunk> rx = std::exchange(mRx, {});
    const QList<Chunk> tx = std::exchange(mTx, {});
    mTimer->stop();
    const quint64 generation = mGeneration;
    for (const Chunk& chunk : tx)
        mWrite(chunk.bytes);
    for (const Chunk& chunk : rx) {
        if (generation != mGeneration)
            return;
        mHandle(chunk.bytes);
    }
}

void SerialLinePacer::received(const QByteArray& bytes)
{
    if (!mEnabled) {
        mHandle(bytes);
        return;
    }
    mWireNs += bytes.size() * byteTimeNs();
    mRxFree = qMax(mClock.nsecsElapsed(), mRxFree) + bytes.size() * byteTimeNs();
    mRx.append({mRxFree, bytes});
    schedule();
}

void SerialLinePacer::send(const QByteArray& bytes)
{
    if (!mEnabled) {
        mWrite(bytes);
        return;
    }
    const qint64 start = mHandledAt >= 0 ? mHandledAt : mClock.nsecsElapsed();
    mWireNs += bytes.size() * byteTimeNs();
    mTxFree = qMax(start, mTxFree) + bytes.size() * byteTimeNs();
    mTx.append({mTxFree, bytes});
    schedule();
}

void SerialLinePacer::clear()
{
    ++mGeneration;
    mTimer->stop();
    mRx.clear();
    mTx.clear();
}

void SerialLinePacer::schedule()
{
    qint64 next = -1;
    if (!mRx.isEmpty())
        next = mRx.constFirst().due;
    if (!mTx.isEmpty() && (next < 0 || mTx.constFirst().due < next))
        next = mTx.constFirst().due;
    if (next < 0) {
        mTimer->stop();
        return;
    }
    const qint64 waitNs = next - mClock.nsecsElapsed();
    // A timer counts whole milliseconds. Rounded up, each step of an exchange
    // comes up to a millisecond late, about a tenth of a short exchange at
    // 19200 baud. A device on a thread of its own wakes before the time and
    // sleeps the rest; on the host's thread that sleep would hold the host
    // up, so there the step waits the whole millisecond.
    const qint64 ms = onOwnThread() ? waitNs / 1000000 : (waitNs + 999999) / 1000000;
    mTimer->start(int(qMax<qint64>(0, ms)));
}

bool SerialLinePacer::onOwnThread() const
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && thread() != app->thread();
}

void SerialLinePacer::onTimer()
{
    qint64 now = mClock.nsecsElapsed();
    if (onOwnThread()) {
        qint64 next = mRx.isEmpty() ? -1 : mRx.constFirst().due;
        if (!mTx.isEmpty() && (next < 0 || mTx.constFirst().due < next))
            next = mTx.constFirst().due;
        if (next > now && next - now < 2000000) {
            QThread::usleep(quint64((next - now + 999) / 1000));
            now = mClock.nsecsElapsed();
        }
    }
    for (;;) {
        const bool rxDue = !mRx.isEmpty() && mRx.constFirst().due <= now;
        const bool txDue = !mTx.isEmpty() && mTx.constFirst().due <= now;
        if (txDue && (!rxDue || mTx.constFirst().due <= mRx.constFirst().due)) {
            mWrite(mTx.takeFirst().bytes);
        } else if (rxDue) {
            const Chunk chunk = mRx.takeFirst();
            mHandledAt = chunk.due;
            mHandle(chunk.bytes);
            mHandledAt = -1;
        } else {
            break;
        }
    }
    schedule();
}
