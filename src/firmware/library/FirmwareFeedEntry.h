#pragma once

#include "firmware/library/FileMetadata.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

// One entry of the firmware feed read into a library record. What the feed
// says names files and folders here, so only a plain md5, a single file name
// with a plain extension and an https address (http only from `plainHttpHost`,
// a test server) are taken; anything else is no entry.
class FirmwareFeedEntry
{
public:
    FirmwareFeedEntry() = delete;

    static std::optional<FileMetadata> read(const QJsonObject& entry, const QString& plainHttpHost);
    // The entry's product id; 0 when it names none.
    static quint16 productId(const QJsonObject& entry);
};
