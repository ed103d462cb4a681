#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>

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

// What a finder's firmwareInfo() answers for a file it does not read, or
// nothing for a file to read: the refusal of a file over `maxBytes`, or an
// empty map (no firmware) for a named pipe, a device or a folder. Such a
// "file" reads size 0, and opening or reading it may wait for a writer or
// never come to an end.
inline std::optional<QVariantMap> refusedUnread(const QString& fileName, qint64 maxBytes = MaxBytes)
{
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        return QVariantMap();
    if (QVariantMap refused = tooLargeInfo(fileName, maxBytes); !refused.isEmpty())
        return refused;
    return std::nullopt;
}

enum class ReadResult { Read, TooLarge, ReadError };

// Reads an opened file to its end into `content`, unless it holds more than
// `maxBytes`: the bound holds where an updater reads the file, not only
// where the file was chosen, as it may have been replaced or have grown in
// between. Of a file over the bound no more than the bound is read.
inline ReadResult readBounded(QIODevice& device, QByteArray& content, qint64 maxBytes = MaxBytes)
{
    content.clear();
    if (!device.isSequential() && device.size() > maxBytes)
        return ReadResult::TooLarge;
    constexpr qint64 Piece = qint64(1) << 20;
    while (true) {
        const QByteArray piece = device.read(qMin(Piece, maxBytes + 1 - content.size()));
        if (piece.isEmpty())
            return device.atEnd() ? ReadResult::Read : ReadResult::ReadError;
        content.append(piece);
        if (content.size() > maxBytes) {
            content.clear();
            return ReadResult::TooLarge;
        }
    }
}

} // namespace firmwarefile
