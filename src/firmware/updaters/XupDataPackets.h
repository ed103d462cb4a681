#pragma once

#include <QtCore/QtGlobal>

#include <deque>
#include <vector>

// The update-data packets of one instance: each block goes out behind a
// sequence byte, the instance number with a top bit that alternates, and the
// device acknowledges the packets in the order they went out.
class XupDataPackets
{
public:
    // Nothing is waiting; the next packet is the first of `instance`.
    void reset(quint8 instance)
    {
        mPending.clear();
        mSeq = instance;
    }
    void clear() { mPending.clear(); }
    // The packet of `block`, kept for a resend; an empty block (the closing
    // packet) is not waited for.
    const std::vector<quint8>& next(const std::vector<quint8>& block);
    const std::vector<quint8>& last() const { return mTx; }
    // Every packet sent was acknowledged.
    bool settled() const { return mPending.empty(); }
    // The sequence byte of the oldest packet not yet acknowledged.
    quint8 oldest() const { return mPending.front(); }
    void acknowledged() { mPending.pop_front(); }

private:
    std::vector<quint8> mTx;
    quint8 mSeq = 0;
    std::deque<quint8> mPending;
};
