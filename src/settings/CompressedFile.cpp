#include "settings/CompressedFile.h"

#include "platform/wholefile/WholeFile.h"
#include "settings/DialogFiles.h"
#include "settings/SettingsLog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>

#include <zlib.h>

#include <algorithm>
#include <utility>

namespace CompressedFile {

namespace {

constexpr qsizetype kMagicSize = sizeof(kMagic) - 1;
constexpr qsizetype kLengthSize = 4;
// Deflate cannot shrink data by more than about 1032:1. A block whose stated
// length exceeds that is damaged, and believing it would make the reader
// reserve up to 4 GiB for a few bytes of input.
constexpr quint64 kMaxInflateRatio = 1100;
// Settings files and trend backups stay far below this; a stated length above
// it is refused before anything is reserved.
constexpr quint64 kMaxContentSize = 64 * 1024 * 1024;

} // namespace

quint8 headerSize()
{
    return quint8(kMagicSize);
}

QByteArray pack(const QByteArray& content)
{
    Packer packer;
    packer.append(content);
    return packer.finish();
}

Packer::Packer() : mStream(std::make_unique<z_stream_s>())
{
    // The level and stream parameters of qCompress(content, -1), which wrote
    // the files before: the bytes stay the same.
    mOpen = deflateInit(mStream.get(), Z_DEFAULT_COMPRESSION) == Z_OK;
    mFailed = !mOpen;
    mBytes.append(kMagic, kMagicSize);
    mBytes.append(kLengthSize, '\0');
}

Packer::~Packer()
{
    if (mOpen)
        deflateEnd(mStream.get());
}

void Packer::append(QByteArrayView piece)
{
    mLength += quint64(piece.size());
    if (!mFailed && !deflatePiece(piece, Z_NO_FLUSH))
        mFailed = true;
}

bool Packer::deflatePiece(QByteArrayView piece, int flush)
{
    z_stream_s& stream = *mStream;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    stream.avail_in = uInt(piece.size());
    for (;;) {
        if (mBytes.size() == mBytes.capacity())
            mBytes.reserve(std::max<qsizetype>(4096, mBytes.capacity() * 2));
        const qsizetype at = mBytes.size();
        const qsizetype room = mBytes.capacity() - at;
        mBytes.resize(mBytes.capacity());
        stream.next_out = reinterpret_cast<Bytef*>(mBytes.data() + at);
        stream.avail_out = uInt(std::min<qsizetype>(room, 1 << 30));
        const int result = deflate(&stream, flush);
        mBytes.resize(mBytes.size() - qsizetype(stream.avail_out));
        if (result == Z_STREAM_END)
            return true;
        if (result != Z_OK && result != Z_BUF_ERROR)
            return false;
        if (stream.avail_in == 0 && stream.avail_out != 0 && flush == Z_NO_FLUSH)
            return true;
    }
}

QByteArray Packer::finish()
{
    if (mLength > 0xFFFFFFFFu)
        mFailed = true;
    // An empty content is its length alone, with no stream, as before.
    if (mLength == 0) {
        mBytes.truncate(kMagicSize + kLengthSize);
    } else if (mFailed || !deflatePiece(QByteArrayView(), Z_FINISH)) {
        return QByteArray();
    }
    qToBigEndian<quint32>(quint32(mLength), mBytes.data() + kMagicSize);
    mBytes.squeeze();
    return std::exchange(mBytes, QByteArray());
}

QByteArray unpack(const QByteArray& bytes)
{
    if (!bytes.startsWith(QByteArrayView(kMagic, kMagicSize)))
        return bytes;
    // Read where it is: a copy of the block would be one more file's size.
    const auto* block = reinterpret_cast<const uchar*>(bytes.constData()) + kMagicSize;
    const qsizetype blockSize = bytes.size() - kMagicSize;
    if (blockSize < kLengthSize)
        return QByteArray();
    const quint64 stated = qFromBigEndian<quint32>(block);
    const quint64 streamSize = quint64(blockSize - kLengthSize);
    if (stated == 0 || stated > kMaxContentSize || stated > streamSize * kMaxInflateRatio)
        return QByteArray();
    return qUncompress(block, blockSize);
}

bool writeFile(const QByteArray& bytes, const QUrl& url, QString* error)
{
    // A page may hand on a dialog's answer as it came: a plain path too.
    const QString path = DialogFiles::localPath(url);
    if (path.isEmpty()) {
        tcDebug(lcFileManager) << "Not possible to write file:" << url.toString();
        if (error)
            *error = QCoreApplication::translate("CompressedFile", "Not a file on this computer");
        return false;
    }
    const QFileInfo info(path);
    if (!info.dir().exists() && !QDir().mkdir(info.path()))
        tcWarning(lcFileManager) << "Failed to create folder:" << info.path();

    // The old file stays in place until the new one is whole on disk: a full
    // disk or a crash half-way must not cost the user the file they had.
    QString reason;
    if (!wholefile::write(path, bytes, &reason)) {
        tcWarning(lcFileManager) << "Not possible to write file, left as it was:" << url.toString()
                                 << reason;
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

bool writeCompressedFile(const QByteArray& content, const QUrl& url)
{
    return writeFile(pack(content), url);
}

QByteArray readFile(const QUrl& url)
{
    QFile file(DialogFiles::localPath(url));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = file.readAll();
    file.close();
    return unpack(bytes);
}

} // namespace CompressedFile
