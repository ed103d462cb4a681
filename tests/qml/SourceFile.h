#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

// A data file of the source tree, named by its path from the tree's root.
// The tests are given such paths rather than absolute ones, so that a clone
// in another folder compiles the same text and hits the compiler cache. ctest
// names the root (TC_SOURCE_DIR); a test started by hand finds it above its
// own folder.
inline QString tcSourceFile(const char* relative)
{
    const QString path = QString::fromUtf8(relative);
    QString root = qEnvironmentVariable("TC_SOURCE_DIR");
    if (root.isEmpty()) {
        QDir dir(QCoreApplication::applicationDirPath());
        do {
            if (QFileInfo::exists(dir.filePath(path))) {
                root = dir.path();
                break;
            }
        } while (dir.cdUp());
    }
    return root.isEmpty() ? path : QDir(root).filePath(path);
}

// A file that the build writes for a program, named by its path from the
// program's own folder, for the same reason.
inline QString tcBuildFile(const char* relative)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(relative));
}
