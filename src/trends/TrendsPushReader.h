#pragma once

#include "trends/TrendsDevice.h"
#include "trends/TrendsState.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QPointer>

// Reads each trend's configuration and asks its samples in pushes, keeping
// every reply in the TrendsState. Knows which pushes are still open, so that
// the fetch completes when every trend was asked and every push answered
// (empty replies too), and a time-out asks exactly the open ones again.
class TrendsPushReader : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxSubTrends = 8;

    explicit TrendsPushReader(TrendsState& state, QObject* parent = nullptr);

    // One push request as the device takes it.
    static QByteArray pushRequest(uchar trend, quint32 timeRef, uchar count);
    // The time references a sub-trend is asked at, in order: the one-sample
    // push just after `newest`, then one push per push span back in time
    // until the span is covered, the time reference reaches `held` (the
    // newest one already held), or it falls to one push span or less. Empty
    // when the sub-trend is not to be asked, also for a step or push size of
    // 0, which would never move the walk.
    static QList<QPair<quint32, uchar>> pushPlan(quint32 newest, quint32 step, quint32 pushSize,
                                                 quint32 samples, quint32 held);

    // Takes the reply items of the device: a fetch listens from its start.
    void attach(const TrendsDevice& device);
    // The time chain is read: asks every trend's configuration.
    void requestTrendsConfig();
    bool hasPendingPushes() const { return !mPendingPushes.isEmpty(); }
    void reaskPendingPushes();
    // Lets go of every item; the counts stay until the next fetch.
    void stop();

    quint16 pushesRequested() const { return mPushesRequested; }
    quint16 pushesReceived() const { return mPushesReceived; }

signals:
    void activity();
    // Every trend was asked and every push answered.
    void completed();

private:
    void onNumOfSubTrends(KxQItem::State state);
    void onMaxPushSamples(KxQItem::State state);
    void onSubTrendConfigStateChanged(KxQItem::State state);
    void onPushTrendStateChanged(KxQItem::State state);

    void resetTables();
    void watchConfigItem(KxQItem* item, void (TrendsPushReader::*slot)(KxQItem::State));
    void setNumOfSubtrends(KxQItem* item);
    void setMaxPushSamples(KxQItem* item);
    void checkStartSubTrends(uchar trend);
    void getSubTrendConfig(uchar trend, uchar subTrend);
    void saveSubTrendConfigData(KxQItem* item);
    bool isSubtrendDataCompleted(uchar trend, uchar subTrend) const;
    void checkStartTrend(uchar trend, uchar subTrend);
    void requestTrendData(uchar trend);
    void askData(uchar trend, uchar subTrend);
    void askTimeRef(uchar trend, quint32 timeRef, uchar count);
    void saveBurstData(uchar trendIndex);
    bool allTrendsAnswered() const;
    void completeIfAnswered();

    TrendsState& mState;
    TrendsDevice mDevice;
    bool mActive = false;
    quint16 mPushesRequested = 0;
    quint16 mPushesReceived = 0;
    QList<quint32> mMaxPushSamples;
    QList<quint8> mNumOfSubTrends;
    QList<QList<quint32>> mTimeRefs;
    QList<QList<quint32>> mTimeSteps;
    QList<QList<quint32>> mNumSamples;
    QList<quint8> mSubTrendsConfigured;
    QList<bool> mTrendAsked; // every sub-trend of the trend was asked
    QHash<quint8, quint32> mPendingPushes;
    QHash<quint8, QList<quint32>> mRequestedTimeRefs;
    QHash<quint8, quint32> mLastTrefReply;
    QPointer<KxQItem> mItemAskData;
    QPointer<KxQItem> mItemPushData;
    QPointer<KxQItem> mItemKxregReply;
    QList<QPointer<KxQItem>> mConfigItems; // per-trend items watched in this fetch
};
