#include "settings/RestoreReadBack.h"

#include "platform/kxqitems/KxQItem.h"
#include "settings/RestoreValues.h"

#include <algorithm>

void RestoreReadBack::startSecondPass(const QStringList& staged,
                                      const QHash<QString, QString>& changed,
                                      const QStringList& absent)
{
    mPhase = Phase::SecondPass;
    mWrittenPaths = staged;
    mChanged = changed;
    mAbsent = absent;
}

void RestoreReadBack::startRefusalCheck(const QStringList& staged)
{
    mPhase = Phase::RefusalCheck;
    mWrittenPaths = staged;
}

void RestoreReadBack::startResume(const QStringList& lost, const QHash<QString, QString>& changed)
{
    mPhase = Phase::Resume;
    mWrittenPaths = lost;
    mChanged = changed;
    mAbsent.clear();
}

void RestoreReadBack::clear()
{
    mPhase = Phase::Idle;
    mWrittenPaths.clear();
    mChanged.clear();
    mAbsent.clear();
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
            const bool shown = entry.item && entry.item->state() == KxQItem::Synchronized;
            if (!shown && mChanged.contains(entry.path) && !mAbsent.contains(entry.path))
                outcome.lostPaths << entry.path;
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
    for (auto it = mChanged.cbegin(); it != mChanged.cend(); ++it) {
        if (!outcome.notWritten.contains(it.value()))
            outcome.notWritten << it.value();
        outcome.lostPaths << it.key();
    }
    std::sort(outcome.notWritten.begin(), outcome.notWritten.end());
    std::sort(outcome.lostPaths.begin(), outcome.lostPaths.end());
    return outcome;
}
