#include "settings/RestoreReadBack.h"

#include "platform/kxqitems/KxQItem.h"
#include "settings/RestoreValues.h"

#include <algorithm>

void RestoreReadBack::startSecondPass(KxQItem* service, const QStringList& staged,
                                      const QHash<QString, QString>& changed,
                                      const QStringList& absent)
{
    stopWatching();
    mPhase = Phase::SecondPass;
    mWrittenPaths = staged;
    mChanged = changed;
    mAbsent = absent;
    for (auto it = changed.cbegin(); service && it != changed.cend(); ++it) {
        if (KxQItem* item = service->itemGet(it.key()))
            mSent.insert(it.key(), item->getLocalValue());
    }
}

void RestoreReadBack::watchAnswers(KxQItem* service)
{
    for (auto it = mSent.cbegin(); service && it != mSent.cend(); ++it) {
        KxQItem* item = service->itemGet(it.key());
        if (!item)
            continue;
        const QString path = it.key();
        // Whatever the device says of the setting from now on is its answer
        // to the restore's writes: the write's own answer, or the read that
        // follows a refusal. Both signals: a value that changes while the
        // item stays synchronized brings no state change.
        // Compared at once, in the item's steps, while the item is there.
        auto note = [this, item, path] {
            if (item->state() == KxQItem::Synchronized && item->getLocalValue().isValid())
                mAnswered.insert(
                    path, RestoreValues::sameValue(item->getLocalValue(), mSent.value(path), item));
        };
        // A device may have answered before the commit returned.
        note();
        mWatches << QObject::connect(item, &KxQItem::stateChanged, item, note);
        mWatches << QObject::connect(item, &KxQItem::valueChanged, item, note);
    }
}

void RestoreReadBack::stopWatching()
{
    for (const QMetaObject::Connection& connection : std::as_const(mWatches))
        QObject::disconnect(connection);
    mWatches.clear();
    mSent.clear();
    mAnswered.clear();
}

RestoreReadBack::Answer RestoreReadBack::answerOf(const QString& path) const
{
    const auto answered = mAnswered.constFind(path);
    if (answered == mAnswered.cend())
        return Answer::None;
    return *answered ? Answer::Stored : Answer::Refused;
}

void RestoreReadBack::startRefusalCheck(const QStringList& staged)
{
    mPhase = Phase::RefusalCheck;
    mWrittenPaths = staged;
}

void RestoreReadBack::startResume(const QStringList& lost, const QHash<QString, QString>& changed)
{
    stopWatching();
    mPhase = Phase::Resume;
    mWrittenPaths = lost;
    mChanged = changed;
    mAbsent.clear();
}

void RestoreReadBack::clear()
{
    stopWatching();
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
        const bool shown = entry.item && entry.item->state() == KxQItem::Synchronized;
        // A setting the line took away before it could be read back: the
        // device's answer to its write tells.
        const Answer answer = shown ? Answer::None : answerOf(entry.path);
        if (differing.contains(name) && answer != Answer::Stored) {
            if (!outcome.notWritten.contains(name))
                outcome.notWritten << name;
            if (!shown && answer == Answer::None && mChanged.contains(entry.path) &&
                !mAbsent.contains(entry.path))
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
        const Answer answer = answerOf(it.key());
        if (answer == Answer::Stored) {
            if (!outcome.written.contains(it.value()))
                outcome.written << it.value();
            continue;
        }
        if (!outcome.notWritten.contains(it.value()))
            outcome.notWritten << it.value();
        if (answer == Answer::None)
            outcome.lostPaths << it.key();
    }
    outcome.written.removeIf(
        [&](const QString& name) { return outcome.notWritten.contains(name); });
    std::sort(outcome.written.begin(), outcome.written.end());
    std::sort(outcome.notWritten.begin(), outcome.notWritten.end());
    std::sort(outcome.lostPaths.begin(), outcome.lostPaths.end());
    return outcome;
}
