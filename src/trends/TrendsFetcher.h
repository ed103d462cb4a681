#pragma once

#include "trends/TrendsDevice.h"
#include "trends/TrendsPushReader.h"
#include "trends/TrendsState.h"
#include "trends/TrendsTimeChain.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

class TrendsDecoder;

// Drives one device through a fetch of its stored trends: the register list,
// the time chain, then the configurations and pushes, with an inactivity
// time-out that asks the open pushes again or starts over, at most three
// times. Also sends the command that clears the device's stored trends.
class TrendsFetcher : public QObject
{
    Q_OBJECT

public:
    static constexpr quint8 kMaxRetries = 3;

    TrendsFetcher(TrendsState& state, TrendsDecoder& decoder, QObject* parent = nullptr);

    void setClock(std::function<qint64()> now) { mChain.setClock(std::move(now)); }
    void setTimerIntervals(int inactivityMs, int clearDelayMs, int clearTimeoutMs);
    int clearDelayMs() const { return mClearDelayMs; }

    // Listens to the device's push replies from here on.
    void attach(const TrendsDevice& device);
    // Reads the device, taking over the backup's lists where they begin.
    void start(const QList<quint32>& fileReboots, const QList<TrendTimeTuple>& fileTuples);
    // Writes the clear command to `device`.
    void clearStoredTrends(const TrendsDevice& device);
    // Stops the timers and lets go of every item.
    void stop();

    quint8 retries() const { return mRetries; }
    void setRetries(quint8 retries) { mRetries = retries; }
    quint16 pushesRequested() const { return mPushes.pushesRequested(); }
    quint16 pushesReceived() const { return mPushes.pushesReceived(); }

signals:
    // Every trend was asked and every push answered.
    void fetched();
    void failed(const QString& text);
    // Nothing is open to ask again: the fetch is to start over.
    void refetchNeeded();
    // The device confirmed the clear.
    void cleared();

private:
    void onAvailableKxregs(KxQItem::State state);
    void onStoredTrendsCleared(KxQItem::State state);
    void onInactivityTimeout();
    void getAvailableKxRegs();
    void fail(const QString& text);
    // Rearms the inactivity time-out while a fetch runs.
    void onActivity();

    TrendsState& mState;
    TrendsDecoder& mDecoder;
    TrendsDevice mDevice;
    TrendsTimeChain mChain;
    TrendsPushReader mPushes;
    QList<quint32> mFileReboots;
    QList<TrendTimeTuple> mFileTimeTuples;
    bool mRunning = false;
    quint8 mRetries = 0;
    QPointer<KxQItem> mItemAvailableKxregs;
    QPointer<KxQItem> mItemClearData;
    QTimer mInactivityTimer;
    QTimer mClearTimer;
    int mClearDelayMs = 3000;
};
