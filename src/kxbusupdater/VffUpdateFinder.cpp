#include "kxbusupdater/VffUpdateFinder.h"

#include "kxbusupdater/KxbusUpdaterLog.h"
#include "kxbusupdater/VffFile.h"
#include "platform/filelimit/FirmwareFileLimit.h"

#include <QtCore/QDebug>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutexLocker>

namespace {

constexpr int DeviceOutSize = 128;

bool isResource(const QString& path)
{
    return path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1String("qrc:"));
}

// Hexadecimal digits that fit 32 bits, or 0.
quint32 hexDigitsNumber(const QString& digits)
{
    bool ok = false;
    const quint32 value = digits.toUInt(&ok, 16);
    return ok ? value : 0;
}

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

quint32 VffUpdateFinder::appVersionOf(int version)
{
    // The digits after the product's: 2612568 gives 0x568.
    const QStringList pieces =
        QString::number(version).split(QString::number(version / 1000), Qt::KeepEmptyParts);
    return pieces.size() < 2 ? 0 : hexDigitsNumber(pieces.at(1));
}

quint32 VffUpdateFinder::productIdOf(int version)
{
    return hexDigitsNumber(QString::number(version / 1000));
}

QString VffUpdateFinder::readablePath(const QString& path, std::unique_ptr<QTemporaryDir>& copies)
{
    if (!isResource(path))
        return path;
    if (!copies || !copies->isValid())
        copies = std::make_unique<QTemporaryDir>();
    const QString source = path.startsWith(QLatin1String("qrc:")) ? path.mid(3) : path;
    const QString target = copies->filePath(QFileInfo(source).fileName());
    // Resource files do not change while the program runs: a copy made by
    // an earlier call is the same file.
    if (!QFileInfo::exists(target)) {
        tcDebug(lcKxbusUpdateFinder) << "Copying firmware file to temp location" << target;
        QFile::copy(source, target);
    }
    return target;
}

QVariantMap VffUpdateFinder::firmwareInfo(QString fileName)
{
    QMutexLocker locker(&mCopyLock);
    const QString path = readablePath(fileName, mCopies);
    if (QVariantMap refused = firmwarefile::tooLargeInfo(path, VffFile::MaxFileBytes);
        !refused.isEmpty())
        return refused;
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
            {QStringLiteral("appVersion"), appVersionOf(version)},
            {QStringLiteral("prodStr"), QString::fromUtf8(device)},
            {QStringLiteral("prodIds"), QString::number(productIdOf(version))}};
}
