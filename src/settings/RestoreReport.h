#pragma once

#include "settings/RestoreReadBack.h"
#include "settings/SettingsTemplates.h"

#include <QtCore/QHash>
#include <QtCore/QString>

class KxQItem;

// The report of a restore once the device was read back: which of the file's
// settings it holds and which it does not, by their display names, and the
// hand-over to the pages. Every settings page that listens hears a report;
// the first that takes it shows it, so the user sees one message.
class RestoreReport
{
public:
    // The device's items against the file, collected once more. A device gone
    // from the tree, or one the file no longer fits, holds nothing of the
    // restore that can be shown: everything the restore changed counts as not
    // written.
    static RestoreReadBack::Outcome assemble(const RestoreReadBack& readBack, KxQItem* service,
                                             const SettingsTemplates& templates,
                                             const QString& filePath,
                                             const QHash<QString, QString>& itemTypes);

    // A report is on its way to the pages: take() is true once, until close().
    void open() { mTaken = false; }
    void close() { mTaken = true; }
    bool take();

private:
    bool mTaken = true;
};
