#include "firmware/finders/DupUpdateFinder.h"

#include "platform/logcore/KxLog.h"
#include "transport/kxdirect/dupfile/Firmware.h"
#include "transport/kxdirect/dupfile/Settings.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutexLocker>
#include <QtCore/QVariantList>

namespace {

constexpr const char* DupufModule = "DUPUF ";

// Throws, as the firmware reader does, on a file that cannot be read.
void loadDup(const QString& path, kxdirect::Firmware& firmware)
{
    // The size before the file is opened: a compressed resource is
    // unpacked whole as it opens.
    if (QFileInfo(path).size() > DupUpdateFinder::MaxFileBytes) {
        logW(DupufModule, "File %s is larger than %d MiB, not read", path.toLocal8Bit().constData(),
             int(DupUpdateFinder::MaxFileBytes >> 20));
        throw std::runtime_error("too large");
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open");
    const qint64 size = file.size();
    if (size < 0 || size > DupUpdateFinder::MaxFileBytes)
        throw std::runtime_error("too large");
    // Straight into the text the reader parses in place: no copy of the file.
    std::string text(std::size_t(size), '\0');
    if (file.read(text.data(), size) != size)
        throw std::runtime_error("cannot read");
    // Checked whole, but its blocks are not kept: the finder asks for none.
    firmware.setSummary(std::move(text));
}

quint8 byte1(kx::AppVersion v)
{
    return quint8(v.number());
}

quint8 byte2(kx::AppVersion v)
{
    return quint8(v.number() >> 8);
}

} // namespace

DupUpdateFinder::DupUpdateFinder(QObject* parent) : QObject(parent) {}

quint32 DupUpdateFinder::versionNumber(quint16 versionId)
{
    if (versionId == 0)
        return kx::AppVersion::Unset;
    switch (versionId >> 14) {
    case 3:
        return versionId;
    case 2:
    case 1:
        return versionId & 0x3FFF;
    default:
        return versionId & 0x0FFF;
    }
}

void DupUpdateFinder::setPathInfos(const QList<PathInfo>& newPathInfos)
{
    reindex(
        newPathInfos,
        [this](const PathInfo& pathInfo, QList<DupFileInfo>& table) { findFiles(pathInfo, table); },
        tableLock, pathInfos, files);
}

void DupUpdateFinder::findFiles(const PathInfo& pathInfo, QList<DupFileInfo>& table) const
{
    for (const QString& path : scanFolder(pathInfo, {QStringLiteral("*.dup")})) {
        if (indexingCancelled())
            return;
        try {
            kxdirect::Firmware firmware;
            loadDup(path, firmware);
            DupFileInfo info;
            info.fileName = path;
            info.appVersion = kx::AppVersion(versionNumber(firmware.getVersionId()));
            info.prodIds = QString::fromStdString(firmware.getDeviceIds());
            logI(DupufModule, "Added file info %s 0x%X %s", path.toLocal8Bit().constData(),
                 info.appVersion.number(), info.prodIds.toLocal8Bit().constData());
            table.append(info);
        } catch (const std::exception&) {
            logW(DupufModule, "Error reading dup file: %s", path.toLocal8Bit().constData());
        }
    }
}

bool DupUpdateFinder::findUpdate(const DeviceInfo& device, UpdateInfo& result) const
{
    result.updateAvailable = false;
    result.appVersion = device.appVersion;
    QList<DupFileInfo> table;
    {
        QMutexLocker lock(&tableLock);
        table = files;
    }
    for (const DupFileInfo& entry : table) {
        if (entry.appVersion.isUnset() || byte2(entry.appVersion) >= 0x10 ||
            entry.prodIds.isEmpty() || device.productId.isNone())
            continue;
        if (!kxdirect::Settings::productIdMatch(device.productId.id, entry.prodIds.toStdString()))
            continue;
        const kx::AppVersion held = result.appVersion;
        const bool heldSpecial = byte2(held) >= 0x10 && byte1(held) >= 0xA0;
        if (!held.isUnset() && !heldSpecial && !entry.appVersion.isNewerThan(held))
            continue;
        result.updateAvailable = true;
        result.mandatory = isMandatory(device.productId, device.appVersion, true);
        result.appVersion = entry.appVersion;
        result.fileName = entry.fileName;
    }
    if (result.updateAvailable)
        logI(DupufModule, "Found update %s", result.fileName.toLocal8Bit().constData());
    return result.updateAvailable;
}

QVariantMap DupUpdateFinder::firmwareInfo(QString fileName)
{
    if (const auto refused = firmwarefile::refusedUnread(fileName, MaxFileBytes))
        return *refused;
    QVariantMap map;
    try {
        kxdirect::Firmware firmware;
        loadDup(fileName, firmware);
        const quint16 versionId = firmware.getVersionId();
        map.insert(QStringLiteral("fileName"), fileName);
        map.insert(QStringLiteral("appVersion"), uint(versionNumber(versionId)));
        map.insert(QStringLiteral("prodIds"), QString::fromStdString(firmware.getDeviceIds()));
        map.insert(QStringLiteral("instances"), QVariantList());
    } catch (const std::exception&) {
    }
    return map;
}
