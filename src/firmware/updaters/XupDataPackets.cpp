#include "firmware/updaters/XupDataPackets.h"

const std::vector<quint8>& XupDataPackets::next(const std::vector<quint8>& block)
{
    mSeq ^= 0x80;
    mTx.assign(1, mSeq);
    mTx.insert(mTx.end(), block.begin(), block.end());
    if (!block.empty())
        mPending.push_back(mSeq);
    return mTx;
}
