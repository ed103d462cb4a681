#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

class KxQItem;
class RestoreValues;

// The read-back of a committed settings file: which settings the commit
// wrote, which pass of the restore the next completed read of the device
// serves (the second pass, or the check of what the device refused), and,
// once the device was read back, which of the file's settings it holds and
// which it does not. The device's answers to the writes are kept as they
// come: a device gone before it could be read back still answered some of
// them, and a write it answered as stored is not written again when it is
// back, nor reported as lost.
class RestoreReadBack
{
public:
    RestoreReadBack() = default;
    ~RestoreReadBack() { clear(); }
    RestoreReadBack(const RestoreReadBack&) = delete;
    RestoreReadBack& operator=(const RestoreReadBack&) = delete;

    enum class Phase {
        Idle,
        // The read after the first commit: the file is applied once more.
        SecondPass,
        // The read after a second pass that wrote again: what the device
        // still keeps of its own was refused.
        RefusalCheck,
        // The read of a device that is back after the line was lost during
        // its restore: the settings not written then are written now.
        Resume,
    };

    // What the device holds of a file after its restore, by display name.
    struct Outcome
    {
        QStringList written;    // written by the restore and read back as the file has it
        QStringList notWritten; // the device holds another value, or none
        // Paths of the settings not written that the device showed no value
        // for at all, though it had one before the restore: lost with the
        // line, not refused. One it had no value for before either is a
        // setting it lacks (it answered "unknown register"): refused.
        QStringList lostPaths;
        bool complete() const { return notWritten.isEmpty(); }
    };

    // The first commit of `staged` into `service` (every path the preview
    // holds a value for; `changed` the display names by path of those that
    // differed from the device; `absent` the paths the device had no value
    // for when the preview was made): the read that follows waits for each
    // write's answer, whether or not the fetch lists the setting. Called
    // before the commit, while the items still show the file's values.
    void startSecondPass(KxQItem* service, const QStringList& staged,
                         const QHash<QString, QString>& changed, const QStringList& absent);
    // The commit was made: the device's answers to its writes are kept from
    // now on, until clear() or the resume's start.
    void watchAnswers(KxQItem* service);
    // The read after the first commit came: its pass runs now, and no read
    // before the next start serves the restore.
    void endPass() { mPhase = Phase::Idle; }
    // The second pass wrote again with `staged`; the read that follows decides.
    void startRefusalCheck(const QStringList& staged);
    // The device is back: the read that follows serves the writing of
    // `lost`, a restore whose first commit changed `changed`.
    void startResume(const QStringList& lost, const QHash<QString, QString>& changed);
    void clear();

    Phase phase() const { return mPhase; }
    bool active() const { return mPhase != Phase::Idle; }
    // The paths a read of the device waits for, besides the template's.
    const QStringList& writtenPaths() const { return mWrittenPaths; }
    // Display names by path of the settings the first commit changed.
    const QHash<QString, QString>& changed() const { return mChanged; }

    // The device's items against the file's values, collected again after
    // the read. A setting the first commit did not change counts as neither.
    Outcome compare(const RestoreValues& values) const;
    // The device is gone before it could be read back: what it answered as
    // stored is written, what it answered with another value was refused, and
    // what it never answered was lost with the line.
    Outcome deviceGone() const;

private:
    enum class Answer { None, Stored, Refused };
    // The device's last answer for a setting the first commit changed.
    Answer answerOf(const QString& path) const;
    void stopWatching();

    Phase mPhase = Phase::Idle;
    QStringList mWrittenPaths;
    // Display names by path, of the settings the first commit changed.
    QHash<QString, QString> mChanged;
    QStringList mAbsent;
    // By path, of the settings the first commit changed: the file's value,
    // and whether the last value the device answered with since the commit
    // was that value.
    QHash<QString, QVariant> mSent;
    QHash<QString, bool> mAnswered;
    QList<QMetaObject::Connection> mWatches;
};
