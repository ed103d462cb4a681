#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <functional>

// The register requests of one device, in order: the reads of one pass of the
// event loop go out together, a register is never asked for twice at once,
// and a read the transport took but never answered stops holding back later
// reads of its register after the read time-out.
//
// A write, and its read-back, goes after the writes queued before it and
// ahead of every read still waiting; writes keep their order.
//
// A read somebody waits for before going on (hurry()) goes ahead of the
// other reads, in the order hurried: the user's (a file's preview before it
// is made) with the writes, a page's (its live data before it shows) right
// after them, where only the reads of rows on screen pass it. On a slow line
// it would otherwise wait for all that a page asked for before it.
//
// Reads of what a row on screen shows (promote()) go before the other reads,
// each class in the order queued: on a slow line a page opened after a busy
// one would otherwise wait for everything the busy one asked for. They never
// pass a write, whose read-back must follow it, and after MaxShownStreak of
// them in a row the oldest request goes, so the rest is still read while a
// page keeps asking.
class KxregRequestQueue : public QObject
{
    Q_OBJECT

public:
    // One queued request.
    struct Action
    {
        bool kind = false; // false: read, true: write
        ushort registerId = 0;
        QByteArray data;
        bool awaited = false; // a read the user waits for
    };

    // What the queue asks of its device.
    struct Link
    {
        // Hands the request to the transport; false when the line did not
        // take it. The device may be gone when it returns.
        std::function<bool(const Action&)> send;
        // A read that was taken and not answered in time.
        std::function<void(ushort registerId)> timedOut;
    };

    KxregRequestQueue(quint8 interfaceId, quint16 deviceId, Link link, int readTimeoutMs,
                      QObject* parent = nullptr);
    ~KxregRequestQueue() override;

    static QString hexReg(ushort id);

    void addRead(ushort id);
    // A write, then its read-back when `readBack`.
    void addWrite(ushort id, const QByteArray& value, bool readBack);
    // The register was answered.
    void answered(ushort id);
    // A row on screen shows the register: its queued read goes first.
    void promote(ushort id);
    // Somebody waits for the register: its queued read goes after the writes
    // and the reads hurried before it, or with the writes when `byUser`.
    void hurry(ushort id, bool byUser);

    static constexpr int MaxShownStreak = 3;

    bool isReady() const { return mReady; }
    // The line takes requests again: they go out on the next pass.
    void open();
    // The line has just become free: the next request goes out now.
    void lineReady();
    // The line is gone: nothing queued or sent waits any more.
    void clear();

    const QList<Action>& pendingActions() const { return mPendingActions; }
    const QSet<ushort>& pendingReads() const { return mPendingReads; }
    int readTimeout() const { return mReadTimeoutMs; }
    void setReadTimeout(int ms) { mReadTimeoutMs = ms; }

private:
    void process();
    void insertWrite(const Action& action);
    // Where the next request to send is in the queue.
    qsizetype nextIndex() const;
    void armReadTimeout();
    void expireSentReads();

    const quint8 mInterfaceId;
    const quint16 mDeviceId;
    Link mLink;
    bool mReady = false;
    bool mProcessing = false;
    // Bumped when the line is gone, so a send loop that was interrupted by it
    // does not take an action off the emptied queue.
    quint32 mQueueGeneration = 0;
    QList<Action> mPendingActions;
    // The writes, their read-backs and the reads the user waits for, at the
    // head of mPendingActions.
    qsizetype mWritesEnd = 0;
    // The reads a page waits for, after the writes: the head ends here.
    qsizetype mHurriedEnd = 0;
    // Where the action on its way stands in mPendingActions.
    qsizetype mSendingIndex = 0;
    QSet<ushort> mPendingReads;
    // Registers whose queued read a row on screen waits for.
    QSet<ushort> mShownReads;
    // Shown reads sent in a row ahead of older requests.
    int mShownStreak = 0;
    QTimer mActionTimer;

    QHash<ushort, qint64> mSentReads; // register -> ms on mClock when handed over
    QElapsedTimer mClock;
    QTimer mReadTimeoutTimer;
    int mReadTimeoutMs;
};
