#pragma once

#include "firmware/updaters/XupInstances.h"
#include "firmware/updaters/XupState.h"

#include <QtCore/QtGlobal>

#include <functional>

// The progress of an update in percent: each state stands for a share of
// the whole, and while instances are transferred the share between 5 and
// 93 goes by how many are done and how far the current one is. A state is
// reported once unless a figure comes with it.
class XupProgress
{
public:
    using Report = std::function<void(XupState::UpdateState state, float total,
                                      float instanceProgress, quint8 instance)>;

    XupProgress(const XupInstances& instances, Report report);

    void reset();
    // Counts the instances to transfer, once per update.
    void countInstances();
    // `percent` of the current instance, or -1 for a change of state only.
    void update(XupState::UpdateState state, float percent);

private:
    const XupInstances& mInstances;
    Report mReport;
    quint8 mToUpdate = 0;
    quint16 mLastReport = 0xFFFF;
};
