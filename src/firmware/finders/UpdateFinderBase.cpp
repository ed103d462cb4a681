#include "firmware/finders/UpdateFinderBase.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>

QStringList UpdateFinderBase::scanFolder(const PathInfo& info, const QStringList& patterns) const
{
    QStringList files;
    if (info.path.isEmpty())
        return files;
    QDirIterator::IteratorFlags flags = QDirIterator::NoIteratorFlags;
    if (info.recursive)
        flags |= QDirIterator::Subdirectories;
    if (info.followSymlinks)
        flags |= QDirIterator::FollowSymlinks;
    QDirIterator it(info.path, patterns, QDir::Files | QDir::Readable | QDir::NoDotAndDotDot,
                    flags);
    while (!mCancelled && it.hasNext())
        files.append(it.next());
    return files;
}
