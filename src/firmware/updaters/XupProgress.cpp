#include "firmware/updaters/XupProgress.h"

#include <map>
#include <utility>

namespace {

const std::map<quint8, float>& stateProgress()
{
    static const std::map<quint8, float> map = {{0, 0},  {1, 1},  {2, 2},   {3, 5},
                                                {4, 93}, {5, 95}, {6, 100}, {7, 100}};
    return map;
}

} // namespace

XupProgress::XupProgress(const XupInstances& instances, Report report)
    : mInstances(instances), mReport(std::move(report))
{
}

void XupProgress::reset()
{
    mToUpdate = 0;
    mLastReport = 0xFFFF;
}

void XupProgress::countInstances()
{
    if (mToUpdate == 0)
        mToUpdate = quint8(mInstances.open());
}

void XupProgress::update(XupState::UpdateState state, float percent)
{
    const int n = mInstances.open();
    const int c = mToUpdate;
    const bool sameState = (mLastReport & 0xFF) == state;
    float total = -1;
    quint8 instance = XupInstances::NoInstance;
    if (state == XupState::UpdatingInstances ||
        (state == XupState::LookingForInstances && c != 0)) {
        if (percent < 0) {
            if (sameState)
                return;
        } else if (c != 0) {
            const float b = percent / float(c) + float(c - n) * 100.f / float(c);
            total = 5.f + (93.f - 5.f) * b / 100.f;
            instance = mInstances.currentNumber();
        }
    } else if (state == XupState::LookingForInstances) {
        total = 5;
    } else if (const auto it = stateProgress().find(state);
               it != stateProgress().end() && state != XupState::UpdateFailed) {
        total = it->second;
    } else if (percent < 0 && sameState) {
        return;
    }
    mReport(state, total, percent, instance);
    mLastReport = quint16(state | instance << 8);
}
