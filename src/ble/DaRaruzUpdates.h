#pragma once

#include "ble/dfu/Updater.h"

#include <QtCore/QByteArray>

class KxService;
class UpdateFinder;

// The firmware of a current-generation peer: whether one of the update
// files on hand is newer and fits the peer as its device service describes
// it, the update-available register's value that says so, a file the user
// handed over, and the updater that carries out the update.
class DaRaruzUpdates
{
public:
    explicit DaRaruzUpdates(const UpdateFinder* finder);

    // Looks for an update for the peer as `kx` describes it.
    void check(const KxService& kx);
    const QByteArray& availableValue() const { return mAvailableValue; }

    // A file the user chose, held until an update starts; dropped with the
    // link.
    void setContent(const QByteArray& content) { mContent = content; }
    void dropContent() { mContent.clear(); }
    // Readies the updater for a start: with the file the user handed over,
    // else with the update found; false when there is neither.
    bool prepareStart();

    bool isUpdating() const { return mUpdater.state() > ble::dfu::Updater::FileLoaded; }
    int progress() const { return mUpdater.progress(); }
    ble::dfu::Updater& updater() { return mUpdater; }

private:
    // The value while no update is known: flag, versions and target unset.
    static QByteArray noUpdate();

    const UpdateFinder* const mFinder;
    QByteArray mAvailableValue;
    bool mFound = false;
    QByteArray mContent;
    ble::dfu::Updater mUpdater;
};
