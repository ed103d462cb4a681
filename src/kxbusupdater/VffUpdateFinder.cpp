#include "kxbusupdater/VffUpdateFinder.h"

#include "kxbusupdater/KxbusUpdaterLog.h"
#include "kxbusupdater/VffFile.h"
#include "platform/filelimit/FirmwareFileLimit.h"

#include <QtCore/QDebug>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

namespace {

constexpr int DeviceOutSize = 128;

bool isResource(const QString& path)
{
    return path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1String("qrc:"));
}

// The copies of resource files are made one at a time.
QMutex copyLock;

} // namespace

VffUpdateFinder::VffUpdateFinder(QObject* parent) : QObject(parent) {}

VffUpdateFinder::~VffUpdateFinder() = default;

void VffUpdateFinder::setPathInfos(const QList<PathInfo>& infos)
{
    mPathInfos = infos;
    mFileInfos.clear();
    for (const PathInfo& info : infos)
        findFiles(info);
}

void VffUpdateFinder::findFiles(const PathInfo& info)
{
    QDirIterator::IteratorFlags flags = QDirIterator::NoIteratorFlags;
    if (info.recursive)
        flags |= QDirIterator::Subdirectories;
    if (info.followSymlinks)
        flags |= QDirIterator::FollowSymlinks;
    // Matched without regard to case.
    QDirIterator all(info.path, QDir::Files | QDir::Readable | QDir::NoDotAndDotDot, flags);
    while (all.hasNext()) {
        const QString path = all.next();
        if (!path.endsWith(QLatin1String(".vff"), Qt::CaseInsensitive))
            continue;
        const QVariantMap map = firmwareInfo(path);
        if (map.isEmpty())
            continue;
        mFileInfos.append({map.value(QStringLiteral("filename")).toString(),
                           map.value(QStringLiteral("appVersion")).toInt(),
                           map.value(QStringLiteral("prodIds")).toString(),
                           map.value(QStringLiteral("prodStr")).toString()});
    }
}

bool VffUpdateFinder::findUpdate(const DeviceInfo& device, UpdateInfo& update) const
{
    update.available = false;
    update.appVersion = device.appVersion;
    for (const VffFileInfo& info : mFileInfos) {
        bool ok = false;
        const quint32 productId = info.prodIds.toUInt(&ok, 10);
        if (ok && productId == device.productId && info.appVersion > device.appVersion) {
            update.available = true;
            update.appVersion = info.appVersion;
            update.filename = info.filename;
        }
    }
    return update.available;
}

QString VffUpdateFinder::processFileLocation(QString path)
{
    if (!isResource(path))
        return path;
    const QString source = path.startsWith(QLatin1String("qrc:")) ? path.mid(3) : path;
    QMutexLocker locker(&copyLock);
    // Made at the first resource file, removed with its copies at exit.
    static QTemporaryDir copies(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                    .filePath(QStringLiteral("kxbusupdater-XXXXXX")));
    const QString target = copies.filePath(QFileInfo(source).fileName());
    // Resource files do not change while the program runs: a copy made by
    // an earlier call is the same file. Older copies stay: an update may be
    // reading one.
    if (!QFileInfo::exists(target)) {
        tcDebug(lcKxbusUpdateFinder) << "Copying firmware file to temp location" << target;
        QFile::copy(source, target);
    }
    return target;
}

QVariantMap VffUpdateFinder::firmwareInfo(QString fileName)
{
    const QString path = processFileLocation(fileName);
    if (const auto refused = firmwarefile::refusedUnread(path, VffFile::MaxFileBytes))
        return *refused;
    VffFile file;
    if (file.read(path) != VffFile::Ok)
        return {};
    const QByteArray line = file.parameterLine(0);

    QByteArray device;
    int found = VffFile::seekParameter(line, "Device", DeviceOutSize, &device);
    // A field "Device=..." whose quote is not closed keeps its leading quote.
    if (found == 0)
        found = VffFile::seekParameter(line, "\"Device", DeviceOutSize, &device);
    if (found <= 0)
        device.clear();
    else if (device.endsWith('"'))
        device.chop(1);

    // Every shipped file names its version; one that does not describes
    // product 0 at version 0.
    int version = 0;
    VffFile::parameterAsInt(line, "Version", version);

    return {{QStringLiteral("filename"), path},
            {QStringLiteral("appVersion"), VffFile::appVersionOf(version)},
            {QStringLiteral("prodStr"), QString::fromUtf8(device)},
            {QStringLiteral("prodIds"), QString::number(VffFile::productIdOf(version))}};
}
