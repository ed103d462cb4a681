#pragma once

#include "tests/firmware/VffFixture.h"
#include "tests/firmware/XupFixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QObject>
#include <QtCore/QUrl>

#include <sys/stat.h>

// Writes small firmware files for the firmware pages' tests, with the
// firmware tests' own builders, so the real update finders describe them;
// and plain files for the pages that save or open files.
class FirmwareFiles : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A .xup document for `productId` ("0xA042") at `fwVersion` ("03.65.FF").
    Q_INVOKABLE bool writeXup(const QUrl& url, const QString& productId, const QString& fwVersion)
    {
        xuptest::Document document = xuptest::single(64);
        document.productId = productId;
        document.fwVersion = fwVersion;
        document.blobs[0].fwVersion = fwVersion;
        return write(url, xuptest::xml(document));
    }

    // A .vff file whose parameter line names `version` (product digits, then
    // the version's: 2612568 is product 0x2612 at 0x568).
    Q_INVOKABLE bool writeVff(const QUrl& url, int version)
    {
        vfftest::Part part;
        part.parameters =
            "Part=Main,Version=" + QByteArray::number(version) + ",Device=ZI.Var 12/800";
        return write(url, vfftest::file({part}));
    }

    // A .vup header for `productId` at `version`, with no image after it.
    Q_INVOKABLE bool writeVup(const QUrl& url, int productId, int version)
    {
        QByteArray header(16, '\0');
        const auto word = [&header](int at, int value) {
            header[at] = char(value & 0xFF);
            header[at + 1] = char((value >> 8) & 0xFF);
        };
        word(0, 0x9966);
        word(2, header.size());
        word(4, productId);
        word(8, version);
        return write(url, header);
    }

    Q_INVOKABLE bool writeText(const QUrl& url, const QString& text)
    {
        return write(url, text.toUtf8());
    }

    // `text`, then a hole up to `bytes` in all, as truncate makes it: a
    // file of any size that takes no room on the disk.
    Q_INVOKABLE bool writeSparse(const QUrl& url, const QString& text, qint64 bytes)
    {
        return write(url, text.toUtf8()) && extend(url, bytes);
    }

    // A file already written, with a hole after it up to `bytes` in all.
    Q_INVOKABLE bool extend(const QUrl& url, qint64 bytes)
    {
        QFile file(url.toLocalFile());
        return file.resize(bytes);
    }

    Q_INVOKABLE bool exists(const QUrl& url) const { return QFile::exists(url.toLocalFile()); }

    // A named pipe, which a reader that opens it waits on until a writer
    // comes, and reads as a file of size 0.
    Q_INVOKABLE bool makePipe(const QUrl& url)
    {
        const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
        QDir().mkpath(QFileInfo(path).path());
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }

    // A file as the disk holds it, read past the program's own readers.
    Q_INVOKABLE QString readText(const QUrl& url) const
    {
        QFile file(url.toLocalFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Empties a folder of the test's data home between test functions.
    Q_INVOKABLE bool clearFolder(const QUrl& url)
    {
        QDir folder(url.toLocalFile());
        return !folder.exists() || folder.removeRecursively();
    }

private:
    static bool write(const QUrl& url, const QByteArray& bytes)
    {
        const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
};
