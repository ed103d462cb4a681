#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

class KxQItemLoader;
class RestoreValues;

// What the preview of a settings file holds, as the commit's read-back needs
// it: the items show the file's values through the loader, and these lists
// say which settings they were, which of them differ from the device, and
// which the device had no value for.
class RestorePreview
{
public:
    // Hands every value of `values` to `loader`, after the lists of the
    // preview before; true when any of them was out of bounds.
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
    QStringList mPaths;
    QHash<QString, QString> mChanges;
    QStringList mAbsent;
};
