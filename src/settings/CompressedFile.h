#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QUrl>

// The program's own document container: the magic "TCCFH", the content's
// length (32-bit big-endian) and a zlib stream of the content. Saved settings
// files and trend backups are written in it; reading passes any file without
// the magic through unchanged, so the built-in plain JSON files read the same
// way. Paths come as local-file URLs or as URLs of a plain absolute path.
namespace CompressedFile {

inline constexpr char kMagic[] = "TCCFH";

quint8 headerSize();

// The container bytes of `content`.
QByteArray pack(const QByteArray& content);
// The content of container or plain bytes: plain bytes come back unchanged, a
// damaged container as empty content.
QByteArray unpack(const QByteArray& bytes);

// Replaces the file with `bytes`; false when it cannot be opened or the bytes
// cannot all be written.
bool writeFile(const QByteArray& bytes, const QUrl& url);
bool writeCompressedFile(const QByteArray& content, const QUrl& url);
// The file's content, unpacked; empty when the file cannot be read.
QByteArray readFile(const QUrl& url);

} // namespace CompressedFile
