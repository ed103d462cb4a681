#include "settings/CompressedFile.h"

#include "settings/DialogFiles.h"
#include "settings/SettingsLog.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QtEndian>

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
    QByteArray bytes = qCompress(content, -1);
    bytes.prepend(kMagic, kMagicSize);
    return bytes;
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

bool writeFile(const QByteArray& bytes, const QUrl& url)
{
    // A page may hand on a dialog's answer as it came: a plain path too.
    const QString path = DialogFiles::localPath(url);
    if (path.isEmpty()) {
        tcDebug(lcFileManager) << "Not possible to write file:" << url.toString();
        return false;
    }
    const QFileInfo info(path);
    if (!info.dir().exists() && !QDir().mkdir(info.path()))
        tcWarning(lcFileManager) << "Failed to create folder:" << info.path();

    // The old file stays in place until the new one is complete: a full disk
    // or a crash half-way must not cost the user the file they had.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        tcDebug(lcFileManager) << "Not possible to write file:" << url.toString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        tcWarning(lcFileManager) << "Short write, file left as it was:" << url.toString();
        return false;
    }
    if (!file.commit()) {
        tcWarning(lcFileManager) << "Not possible to write file:" << url.toString()
                                 << file.errorString();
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
