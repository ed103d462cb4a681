#pragma once

// Built-in firmware for the firmware library's tests and benchmark: files
// written by make_firmware.py, packed by the resource compiler and
// registered under ":/" as the program's own built-in firmware would be.

#include "tests/qml/SourceFile.h"
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QResource>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace LibraryFixture {

// Empty on success, else what failed.
inline QString run(const QString& program, const QStringList& arguments,
                   const QString& folder = QString())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QLatin1String(": ") +
               QString::fromLocal8Bit(process.readAllStandardError());
    return {};
}

// Writes `count` files of `kind` into `root`/`folder`.
inline QString generate(const QString& root, const QString& folder, const QString& kind, int count,
                        int product, int size = 2048)
{
    return run(QStringLiteral(TC_PYTHON3),
               {tcSourceFile(MAKE_FIRMWARE), QStringLiteral("-o"), root + QLatin1Char('/') + folder,
                QStringLiteral("--kinds"), kind, QStringLiteral("--count"), QString::number(count),
                QStringLiteral("--product"), QString::number(product), QStringLiteral("--size"),
                QString::number(size)});
}

// Packs every file below `root` into `rccFile` and registers it at ":/";
// `compress` packs them compressed, so that a large sparse file costs little.
inline QString pack(const QString& root, const QString& rccFile, bool compress = false)
{
    QString qrc = QStringLiteral("<RCC><qresource prefix=\"/\">\n");
    QDirIterator walk(root, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString relative = QDir(root).relativeFilePath(walk.next());
        qrc += QStringLiteral("<file>%1</file>\n").arg(relative);
    }
    qrc += QStringLiteral("</qresource></RCC>\n");
    const QString qrcFile = root + QStringLiteral("/firmware.qrc");
    QFile out(qrcFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(qrc.toUtf8()) < 0)
        return QStringLiteral("cannot write ") + qrcFile;
    out.close();
    QStringList arguments{QStringLiteral("--binary"), qrcFile, QStringLiteral("-o"), rccFile};
    if (!compress)
        arguments.insert(1, QStringLiteral("--no-compress"));
    const QString error = run(QStringLiteral(TC_RCC), arguments, root);
    QFile::remove(qrcFile);
    if (!error.isEmpty())
        return error;
    return QResource::registerResource(rccFile) ? QString()
                                                : QStringLiteral("cannot register ") + rccFile;
}

} // namespace LibraryFixture
