#include "firmware/updaters/XupInstances.h"

#include "firmware/updaters/UpdateRegisters.h"

#include <algorithm>

void XupInstances::clear()
{
    mList.clear();
    mCur = 0;
}

Xup::Result XupInstances::define(const std::vector<quint8>& numbers)
{
    mList.clear();
    for (const quint8 n : numbers) {
        if (n >= UpdateRegister::InstanceCount)
            return {Xup::InvalidInstanceAttribute,
                    "instance: " + Xup::to_string(n) + ", expected: < " +
                        Xup::to_string(UpdateRegister::InstanceCount)};
        if (std::any_of(mList.begin(), mList.end(),
                        [n](const Instance& x) { return x.number == n; }))
            return {Xup::InstanceDefinedTwice, "instance: " + Xup::to_string(n)};
        Instance instance;
        instance.number = n;
        mList.push_back(std::move(instance));
    }
    return {};
}

bool XupInstances::seek(Stage stage)
{
    for (; mCur < mList.size(); ++mCur)
        if (mList[mCur].stage == stage)
            return true;
    return false;
}

int XupInstances::open() const
{
    return int(std::count_if(mList.begin(), mList.end(), [](const Instance& x) {
        return x.stage == Unchecked || x.stage == UpdateRequired;
    }));
}

const XupInstances::Instance* XupInstances::first(Stage stage) const
{
    const auto it = std::find_if(mList.begin(), mList.end(),
                                 [stage](const Instance& x) { return x.stage == stage; });
    return it == mList.end() ? nullptr : &*it;
}
