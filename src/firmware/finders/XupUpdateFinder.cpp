#include "firmware/finders/XupUpdateFinder.h"

#include "platform/logcore/KxLog.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutexLocker>
#include <QtCore/QVariantList>

namespace {

constexpr const char* XupufModule = "xupuf";
constexpr const char* XupufQtModule = "xupufqt";

bool isRelease(quint32 version)
{
    const quint8 third = quint8(version);
    return third == 0xFF || third == 0;
}

// The file read straight into the text the reader parses in place (a path
// on disk or in the resources): one copy of the file, and none of a file
// too large to be a .xup.
Xup::Result readFileText(const QString& path, XupFile& file)
{
    // Sized before it is opened: a compressed resource is unpacked whole as
    // it opens.
    if (QFileInfo(path).size() > qint64(XupFile::MaxFileBytes))
        return XupFile::tooLarge();
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        logE(XupufQtModule, "Unable to open file %s", path.toLocal8Bit().constData());
        return {Xup::NotXml, "cannot open " + path.toStdString()};
    }
    const qint64 size = source.size();
    if (size < 0 || quint64(size) > XupFile::MaxFileBytes)
        return XupFile::tooLarge();
    std::string text(std::size_t(size), '\0');
    if (source.read(text.data(), size) != size)
        return {Xup::NotXml, "cannot read " + path.toStdString()};
    return file.fromText(std::move(text));
}

} // namespace

bool XupUpdateFinder::findUpdate(const DeviceInfo& device, UpdateInfo& info) const
{
    logI(XupufModule, "Finding xup update for prodId %04X and appVer %X", device.productId.id,
         device.appVersion.number());
    info.updateAvailable = false;
    info.appVersion = device.appVersion;
    QList<XupFileInfo> table;
    {
        QMutexLocker lock(&tableLock);
        table = files;
    }
    for (const XupFileInfo& entry : table) {
        const quint32 version = entry.appVersion.number();
        if (version == kx::AppVersion::Unset || !isRelease(version))
            continue;
        if (entry.productId.isNone() || device.productId.isNone() ||
            entry.productId != device.productId)
            continue;
        const quint32 selected = info.appVersion.number();
        logI(XupufModule,
             "Considering xup update %s to version 0x%06X (currently selected version 0x%06X)",
             entry.fileName.c_str(), version, selected);
        if (selected != kx::AppVersion::Unset && selected >= version)
            continue;
        info.updateAvailable = true;
        info.appVersion = entry.appVersion;
        info.fileName = entry.fileName;
        info.instances = entry.instances;
        info.mandatory = isMandatory(device.productId, device.appVersion, true);
    }
    return info.updateAvailable;
}

Xup::Result XupUpdateFinder::loadFile(const std::string& path, XupFile& file) const
{
    return file.fromFile(path);
}

void XupUpdateFinder::replaceTable(QList<XupFileInfo> table)
{
    QMutexLocker lock(&tableLock);
    files.swap(table);
}

XupUpdateFinder_Qt::XupUpdateFinder_Qt(QObject* parent) : QObject(parent) {}

XupUpdateFinder::XupFileInfo XupUpdateFinder_Qt::readFile(const QString& fileName)
{
    XupFileInfo info;
    info.fileName = fileName.toStdString();
    XupFile file;
    const Xup::Result result = readFileText(fileName, file);
    if (!result.ok()) {
        logW(XupufQtModule, "Error reading xup file %s: %s", fileName.toLocal8Bit().constData(),
             result.str().c_str());
        info.readResult = result.code;
        return info;
    }
    info.appVersion = kx::AppVersion(file.getFwVersion().value);
    info.productId = kx::ProdId(file.getProductId());
    info.instances = file.getInstances();
    logI(XupufQtModule, "Read file info %s 0x%06X 0x%04X", info.fileName.c_str(),
         info.appVersion.number(), info.productId.id);
    return info;
}

void XupUpdateFinder_Qt::setPathInfos(const QList<PathInfo>& pathInfos)
{
    QList<XupFileInfo> table;
    for (const PathInfo& pathInfo : pathInfos) {
        logI(XupufQtModule, "Searching for files in %s", pathInfo.path.toLocal8Bit().constData());
        const QStringList found = scanFolder(pathInfo, {QStringLiteral("*.xup")});
        for (const QString& path : found) {
            if (indexingCancelled())
                return;
            logI(XupufQtModule, "Inspecting %s", path.toLocal8Bit().constData());
            XupFileInfo info = readFile(path);
            if (!info.productId.isNone())
                table.append(std::move(info));
        }
    }
    if (!indexingCancelled())
        replaceTable(std::move(table));
}

QVariantMap XupUpdateFinder_Qt::firmwareInfo(QString fileName)
{
    if (const auto refused = firmwarefile::refusedUnread(fileName, qint64(XupFile::MaxFileBytes)))
        return *refused;
    const XupFileInfo info = readFile(fileName);
    QVariantList instances;
    for (const quint8 instance : info.instances)
        instances.append(int(instance));
    // The reader's refusal goes with the map, so that a page can say why
    // the file cannot be used instead of offering its unread version.
    return {{QStringLiteral("fileName"), fileName},
            {QStringLiteral("appVersion"), uint(info.appVersion.number())},
            {QStringLiteral("prodIds"), QString::asprintf("0x%04X", unsigned(info.productId.id))},
            {QStringLiteral("instances"), instances},
            {QStringLiteral("readResult"), uint(info.readResult)}};
}

Xup::Result XupUpdateFinder_Qt::loadFile(const std::string& path, XupFile& file) const
{
    return readFileText(QString::fromStdString(path), file);
}
