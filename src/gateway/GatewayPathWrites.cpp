/*
 * Follows writes with one shared single-shot timer: follow() queues a write and starts the wait,
 * and onTimeout() goes through the whole queue by item state, reading back, marking Offline or
 * dropping. A write that is read back enters the queue a second time, flagged, for one more wait.
 */
#include "gateway/GatewayPathWrites.h"

#include "gateway/GatewayLog.h"
#include "gateway/GatewayMirror.h"
#include "platform/kxqitems/KxQItem.h"

#include <utility>

GatewayPathWrites::GatewayPathWrites(GatewayMirror& mirror) : mMirror(mirror)
{
    mTimer.setSingleShot(true);
    mTimer.setInterval(kTimeoutMs);
    connect(&mTimer, &QTimer::timeout, this, &GatewayPathWrites::onTimeout);
}

void GatewayPathWrites::follow(KxQItem* item, quint16 deviceId)
{
    mPending.append({item, deviceId, false});
    // Starting a running timer restarts it, so one wait covers all pending writes: with writes at
    // 0 s and 4 s, both are checked at 9 s.
    mTimer.start();
}

void GatewayPathWrites::onTimeout()
{
    // A write still unanswered is asked for what the gateway holds, and a
    // read unanswered as well cannot be had.
    const QList<PathWrite> pending = std::exchange(mPending, {});
    for (const PathWrite& write : pending) {
        KxQItem* item = write.item;
        if (!item)
            continue;
        if (!write.readBack && item->state() == KxQItem::Storing) {
            tcDebug(lcKxGateway) << "Write unanswered, reading back" << item->uniqueId();
            item->produceValue(item->getLocalValue(), KxQItem::Requested, true);
            mMirror.requestValue(item->uniqueId(), write.deviceId);
            mPending.append({item, write.deviceId, true});
        } else if (write.readBack && item->state() == KxQItem::Requested) {
            tcDebug(lcKxGateway) << "Read back unanswered" << item->uniqueId();
            item->produceValue(QVariant(), KxQItem::Offline);
        }
    }
    if (!mPending.isEmpty())
        mTimer.start();
}
