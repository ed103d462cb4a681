#pragma once

#include "firmware/formats/XupFile.h"
#include "firmware/formats/XupResult.h"

#include <QtCore/QtGlobal>

#include <deque>
#include <vector>

// The instances that a file updates, each with how far it got, and the one
// that the update is at: the checks, the transfer and the progress reports
// share this one table.
class XupInstances
{
public:
    enum Stage : quint8 {
        Unchecked = 0,
        UpdateRequired = 1,
        UpToDate = 2,
        Updated = 3,
        Verified = 4,
    };

    struct Instance
    {
        quint8 number = 0;
        Stage stage = Unchecked;
        std::deque<XupFile::Block> blocks;
        unsigned totalBlocks = 0;
        int startCount = 0;
        int resendCount = 0;
    };

    // The number reported when the update is at no instance.
    static constexpr quint8 NoInstance = 255;

    void clear();
    // The file's instance numbers, each below the device's instance count
    // and listed once.
    Xup::Result define(const std::vector<quint8>& numbers);

    // The first instance in `stage` from the current one on becomes the
    // current one; false when there is none.
    bool seek(Stage stage);
    void rewind() { mCur = 0; }
    void skip() { ++mCur; }

    Instance* current() { return mCur < mList.size() ? &mList[mCur] : nullptr; }
    quint8 currentNumber() const { return mCur < mList.size() ? mList[mCur].number : NoInstance; }
    int currentStartCount() const { return mCur < mList.size() ? mList[mCur].startCount : 0; }

    // Instances not yet checked or still to be updated.
    int open() const;
    // The first instance in `stage`, or nullptr.
    const Instance* first(Stage stage) const;

private:
    std::vector<Instance> mList;
    size_t mCur = 0;
};
