#pragma once

#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

// The bound of the firmware readers and how a describer says that a file is
// over it. Header-only, so that the bus updater library, which links nothing
// of the program, answers as the other finders do.
namespace firmwarefile {

// Real firmware images of every format the program reads hold a few MiB at
// most; a larger file is refused before it is read whole, as reading one
// costs several times its size.
constexpr qint64 MaxBytes = qint64(64) << 20;

// What a finder's firmwareInfo() answers for a file larger than its reader
// reads (`maxBytes`), or an empty map for a file within it: the update page
// names the limit instead of calling the file invalid.
inline QVariantMap tooLargeInfo(const QString& fileName, qint64 maxBytes = MaxBytes)
{
    if (QFileInfo(fileName).size() <= maxBytes)
        return {};
    return {{QStringLiteral("fileName"), fileName},
            {QStringLiteral("tooLarge"), true},
            {QStringLiteral("maxFileBytes"), maxBytes}};
}

} // namespace firmwarefile
