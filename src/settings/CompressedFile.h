#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QUrl>

#include <memory>

struct z_stream_s;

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

// The container of a content handed in pieces, the same bytes pack() makes
// of it whole: a big document is never held as text beside its packed form.
class Packer
{
public:
    Packer();
    ~Packer();
    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;

    void append(QByteArrayView piece);
    // The container bytes; empty when the stream failed.
    QByteArray finish();

private:
    bool deflatePiece(QByteArrayView piece, int flush);

    std::unique_ptr<z_stream_s> mStream;
    QByteArray mBytes;
    quint64 mLength = 0;
    bool mOpen = false;
    bool mFailed = false;
};
// The content of container or plain bytes: plain bytes come back unchanged, a
// damaged container as empty content.
QByteArray unpack(const QByteArray& bytes);

// Replaces the file with `bytes`; false when it cannot be opened or the bytes
// cannot all be written, with the system's reason in `error`.
bool writeFile(const QByteArray& bytes, const QUrl& url, QString* error = nullptr);
bool writeCompressedFile(const QByteArray& content, const QUrl& url);
// The file's content, unpacked; empty when the file cannot be read.
QByteArray readFile(const QUrl& url);

} // namespace CompressedFile
