#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QList>
#include <QtCore/QObject>

#include <functional>

class QTimer;

// A pseudo terminal carries bytes at once; a UART needs ten bit times for
// each. A simulated device behind a pty puts this between itself and the
// line so that the host meets a real wire's speed: what the host sent is
// handed on once its last byte has arrived, and what the device sends leaves
// after everything queued before it, never before the request it answers
// has arrived.
class SerialLinePacer : public QObject
{
    Q_OBJECT
public:
    using Sink = std::function<void(const QByteArray&)>;

    // `handle` gets the host's bytes when they have arrived, `write` puts the
    // device's bytes on the line; `baud` is the line's rate at the moment.
    SerialLinePacer(Sink handle, Sink write, std::function<quint32()> baud,
                    QObject* parent = nullptr);

    // Off: whatever is still queued goes at once, in the order it was due.
    void setEnabled(bool on);
    bool isEnabled() const { return mEnabled; }

    void received(const QByteArray& bytes);
    void send(const QByteArray& bytes);
    // The line is gone: nothing queued is handed on.
    void clear();
    // The time the bytes paced so far took on the wire, both ways.
    qint64 wireTimeNs() const { return mWireNs; }

private:
    struct Chunk
    {
        qint64 due = 0; // ns on mClock
        QByteArray bytes;
    };

    qint64 byteTimeNs() const;
    bool onOwnThread() const;
    void schedule();
    void onTimer();

    Sink mHandle;
    Sink mWrite;
    std::function<quint32()> mBaud;
    bool mEnabled = false;
    QElapsedTimer mClock;
    QTimer* mTimer = nullptr;
    QList<Chunk> mRx;
    QList<Chunk> mTx;
    qint64 mRxFree = 0;
    qint64 mTxFree = 0;
    qint64 mWireNs = 0;
    // While received bytes are handled: the time they were due. A device runs
    // on its own clock: its answer starts when the request has arrived,
    // however late this thread got round to handling it.
    qint64 mHandledAt = -1;
    // Counts clear() calls, so that a flush stops when a handler closes the line.
    quint64 mGeneration = 0;
};
