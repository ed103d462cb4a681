#include "settings/RestoreReadBack.h"

#include "settings/RestoreValues.h"

#include <algorithm>

void RestoreReadBack::startSecondPass(const QStringList& staged,
                                      const QHash<QString, QString>& changed)
{
    mPhase = Phase::SecondPass;
    mWrittenPaths = staged;
    mChanged = changed;
}

void RestoreReadBack::startRefusalCheck(const QStringList& staged)
{
    mPhase = Phase::RefusalCheck;
    mWrittenPaths = staged;
}

void RestoreReadBack::clear()
{
    mPhase = Phase::Idle;
    mWrittenPaths.clear();
    mChanged.clear();
}

RestoreReadBack::Outcome RestoreReadBack::compare(const RestoreValues& values) const
{
    Outcome outcome;
    const QStringList differing = values.differing();
    for (const RestoreValues::Entry& entry : values.entries()) {
        if (!entry.value.isValid())
            continue;
        const QString name = entry.label.isEmpty() ? entry.path : entry.label;
        if (differing.contains(name)) {
            if (!outcome.notWritten.contains(name))
                outcome.notWritten << name;
        } else if (mChanged.contains(entry.path) && !outcome.written.contains(name)) {
            outcome.written << name;
        }
    }
    // A name may stand for several units' paths: one that differs anywhere
    // was not written everywhere.
    outcome.written.removeIf(
        [&](const QString& name) { return outcome.notWritten.contains(name); });
    return outcome;
}

RestoreReadBack::Outcome RestoreReadBack::deviceGone() const
{
    Outcome outcome;
    for (const QString& name : mChanged) {
        if (!outcome.notWritten.contains(name))
            outcome.notWritten << name;
    }
    std::sort(outcome.notWritten.begin(), outcome.notWritten.end());
    return outcome;
}
