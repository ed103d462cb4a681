#include "firmware/finders/EvcsUpdateFinder.h"

#include "firmware/formats/FirmwareLog.h"

#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariantList>

namespace {

const QRegularExpression& namePattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        "(?:EVCS_Main_FW_OTA_V|evcs_v)(\\d+\\.\\d+)(?:-beta-(\\d+))?_(C0[0-9A-Fa-f]{2})"
        "(?:_[A-Za-z0-9]+)?\\.evcsup$"));
    return pattern;
}

// Beta numbers are written in decimal and stored digit for digit.
quint32 betaByte(const QString& text)
{
    if (text.isEmpty())
        return 0xFF;
    bool ok = false;
    const qulonglong n = text.toULongLong(&ok, 10);
    if (!ok || n > 65535)
        return 0;
    if (n < 10)
        return quint32(n);
    if (n < 100)
        return quint32((n / 10) * 16 + n % 10);
    return quint32(n);
}

quint32 versionPart(const QString& text)
{
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok, 16);
    return ok && v <= 0xFFFF ? quint32(v) : 0;
}

} // namespace

EvcsUpdateFinder::EvcsUpdateFinder(QObject* parent) : QObject(parent) {}

quint32 EvcsUpdateFinder::deviceNumber(kx::AppVersion version)
{
    const quint32 n = version.number();
    if ((n >> 16) != 0)
        return n;
    return ((n & 0xFFFF) << 8) | 0xFF;
}

QVariantMap EvcsUpdateFinder::firmwareInfo(QString fileName)
{
    if (const auto refused = firmwarefile::refusedUnread(fileName, MaxFileBytes))
        return *refused;
    const QRegularExpressionMatch match = namePattern().match(fileName);
    if (!match.hasMatch()) {
        tcDebug(lcEvcsUpdateFinder) << "Bad file input:" << fileName;
        return {};
    }
    const QStringList parts = match.captured(1).split(QLatin1Char('.'));
    const quint32 major = versionPart(parts.value(0));
    const quint32 minor = versionPart(parts.value(1));
    const QString beta = match.captured(2);
    const quint32 version = (major << 16) | (minor << 8) | betaByte(beta);
    tcDebug(lcEvcsUpdateFinder).noquote()
        << "firmwareInfo"
        << "| Firmware Version:"
        << match.captured(1) + (beta.isEmpty() ? QString() : "-beta-" + beta)
        << "| Product ID:" << match.captured(3) << "| App Version"
        << "0x" + QStringLiteral("%1").arg(version, 6, 16, QLatin1Char('0')).toUpper();
    return {{QStringLiteral("fileName"), fileName},
            {QStringLiteral("appVersion"), uint(version)},
            {QStringLiteral("prodIds"), QStringLiteral("0x%1").arg(match.captured(3))},
            {QStringLiteral("instances"), QVariantList()}};
}

void EvcsUpdateFinder::setPathInfos(const QList<PathInfo>& newPathInfos)
{
    reindex(
        newPathInfos,
        [this](const PathInfo& pathInfo, QList<EvcsFileInfo>& table) {
            findFiles(pathInfo, table);
        },
        tableLock, pathInfos, files);
}

void EvcsUpdateFinder::findFiles(const PathInfo& pathInfo, QList<EvcsFileInfo>& table)
{
    for (const QString& path : scanFolder(pathInfo, {QStringLiteral("*.evcsup")})) {
        const QVariantMap info = firmwareInfo(path);
        if (!info.contains(QStringLiteral("appVersion")))
            continue;
        bool ok = false;
        const quint32 productId = info.value(QStringLiteral("prodIds")).toString().toUInt(&ok, 16);
        table.append({path, kx::AppVersion(info.value(QStringLiteral("appVersion")).toUInt()),
                      ok ? productId : 0});
    }
}

bool EvcsUpdateFinder::findUpdate(const DeviceInfo& device, UpdateInfo& result) const
{
    const quint32 current = deviceNumber(device.appVersion);
    result.updateAvailable = false;
    result.appVersion = kx::AppVersion(current);
    QList<EvcsFileInfo> table;
    {
        QMutexLocker lock(&tableLock);
        table = files;
    }
    // The newest file newer than the station wins; of equal versions the
    // first in table order.
    quint32 best = current;
    for (const EvcsFileInfo& entry : table) {
        const quint32 version = entry.appVersion.number();
        if (entry.productId != device.productId.id || version <= best)
            continue;
        best = version;
        result.updateAvailable = true;
        result.appVersion = entry.appVersion;
        result.fileName = entry.fileName;
        result.mandatory = isMandatory(device.productId, device.appVersion, false);
    }
    return result.updateAvailable;
}

QByteArray EvcsUpdateFinder::readFile(QString fileName) const
{
    QFile file(QFileInfo(fileName).absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray content;
    const firmwarefile::ReadResult read = firmwarefile::readBounded(file, content, MaxFileBytes);
    if (read == firmwarefile::ReadResult::TooLarge)
        tcWarning(lcEvcsUpdateFinder)
            << "Not read, larger than" << MaxFileBytes << "bytes:" << fileName;
    return read == firmwarefile::ReadResult::Read ? content : QByteArray();
}
