#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class KxQItem;

// A copy of one bus unit's settings to the other units of its bus: the
// writes of one pass, and the passes counted while the units are read back
// and written again until they agree. The settings manager reads the bus
// between the passes.
class BusUnitCopy
{
public:
    // A unit that never takes the value must not keep the copy going for ever.
    static constexpr int MaxPasses = 5;

    bool running() const { return !mOrigin.isEmpty() && !mDestinations.isEmpty(); }
    const QString& origin() const { return mOrigin; }
    const QStringList& destinations() const { return mDestinations; }

    // The first pass of a copy from `origin` (a full uid) to `destinations`.
    void start(const QString& origin, const QStringList& destinations);
    // Writes each synchronized leaf of `items` (those below `originItem`)
    // that a pattern setting of the template at `templatePath` names for the
    // bus `service`'s product and firmware to the same item of every unit of
    // `destinations` that holds another value; true when anything was
    // written.
    static bool copyOnce(KxQItem* root, KxQItem* service, KxQItem* originItem,
                         const QList<KxQItem*>& items, const QString& templatePath,
                         const QStringList& destinations);
    // Counts a pass that wrote or not; false, with the copy cleared, once it
    // is over: the units agree or the passes ran out.
    bool countPass(bool copied);
    void clear();

private:
    QString mOrigin;
    QStringList mDestinations;
    int mPasses = 0;
};
