#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QString>

class FirmwareCatalog;

// The release notes of the library's firmware: one Markdown file per release
// in the library's notes folder. The feed hands them in on the firmware
// thread; the pages read them from any thread.
class FirmwareReleaseNotes
{
public:
    explicit FirmwareReleaseNotes(const QString& folder);

    static QString fileName(quint32 releaseId);
    bool has(quint32 releaseId) const;
    // Stores the feed's notes of the releases the library holds, replacing
    // a changed text and removing an emptied one; a release newer than the
    // one recorded for its product's active file is recorded with it.
    void store(const QJsonArray& notes, FirmwareCatalog& catalog) const;
    // The text of the release's notes; empty when there are none.
    QString read(quint32 releaseId) const;

private:
    QString pathOf(quint32 releaseId) const;

    const QString mFolder;
};
