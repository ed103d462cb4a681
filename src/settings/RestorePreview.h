#pragma once

#include "settings/RestoreValues.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

class KxQItemLoader;

// What the preview of a settings file holds, as the commit's read-back needs
// it: the items whose value differs from the device's show the file's values
// through the loader, and these lists say which settings the file gave,
// which of them differ from the device, and which the device had no value
// for.
class RestorePreview
{
public:
    // Hands every value of `values` that differs from the device's to
    // `loader`, after the lists of the preview before; true when any value
    // was out of bounds.
    bool stage(const RestoreValues& values, KxQItemLoader& loader);
    void clear();

    // Paths below the service of the settings the file holds a value for.
    const QStringList& paths() const { return mPaths; }
    // Display names by path of those that differ from the device.
    const QHash<QString, QString>& changes() const { return mChanges; }
    // Paths of the preview's settings the device had no value for: it told
    // it lacks them, or could not give them.
    const QStringList& absent() const { return mAbsent; }

private:
    // The file's value is not the one the device holds, as the device's
    // item holds it (numbers by value, whatever their type).
    static bool differs(const RestoreValues& values, const RestoreValues::Entry& entry);

    QStringList mPaths;
    QHash<QString, QString> mChanges;
    QStringList mAbsent;
};
