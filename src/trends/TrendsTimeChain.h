#pragma once

#include "trends/TrendsDevice.h"
#include "trends/TrendsState.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

// Reads the time chain of a fetch into a TrendsState: the device's last time
// reference, the active time tuple it is given (the time reference of now
// beside the UTC clock), the older time tuples and the reboots, each list
// walked back in pages until it meets what the backup held. Ends with the
// clock correction of the samples since the active tuple.
class TrendsTimeChain : public QObject
{
    Q_OBJECT

public:
    // Replies that carry nothing usable (an empty list, a short active
    // tuple) are asked again at most this often per fetch.
    static constexpr int kMaxEmptyReplies = 3;

    explicit TrendsTimeChain(TrendsState& state, QObject* parent = nullptr);

    // The clock the active tuple and the correction read (UTC seconds).
    void setClock(std::function<qint64()> now) { mNow = std::move(now); }
    qint64 now() const;

    // `fileReboots` and `fileTuples` came from the backup: the walks stop
    // where they begin and take them over.
    void start(const TrendsDevice& device, const QList<quint32>& fileReboots,
               const QList<TrendTimeTuple>& fileTuples);
    // Lets go of the items; nothing of this fetch answers any more.
    void stop();

    // The clock correction of the samples since the active tuple (`activeTs`
    // UTC seconds at `activeTRef`), from the device's last time reference and
    // the clock's `now`.
    static double correction(qint64 now, quint32 activeTRef, quint32 activeTs, quint32 lastTimeRef);

signals:
    void activity();
    void failed(const QString& text);
    void completed();

private:
    void onLastTimeRef(KxQItem::State state);
    void onActiveTimeTuple(KxQItem::State state);
    void onTimeTuplesList(KxQItem::State state);
    void onRebootList(KxQItem::State state);

    void getLastTimeRef();
    void getActiveTimeTuple();
    void getTimeTupleList();
    void requestTimeTupleList(quint32 timeRef);
    void getRebootList();
    void requestRebootList(quint32 timeRef);
    void fail(const QString& text);
    // The chain is read: times the fetch's samples from here on.
    void finish();
    void computeCorrection();
    // The value of a list step's reply; false while there is none yet, and
    // when the item went Offline, which ends the fetch.
    bool listReply(KxQItem* item, KxQItem::State state, const QString& offlineText,
                   QByteArray* value);
    // Counts a reply that carried nothing; false once the cap is reached
    // (the fetch then ended with an error).
    bool countEmptyReply(const char* what);

    TrendsState& mState;
    TrendsDevice mDevice;
    std::function<qint64()> mNow;
    QList<quint32> mFileReboots;
    QList<TrendTimeTuple> mFileTimeTuples;
    quint32 mActiveTimeTupleNow = 0;
    int mEmptyReplies = 0;
    // The items may go with their device service at any time: guarded.
    QPointer<KxQItem> mItemLastTimeRef;
    QPointer<KxQItem> mItemActiveTimeTuple;
    QPointer<KxQItem> mItemTimeTuple;
    QPointer<KxQItem> mItemRebootList;
};
