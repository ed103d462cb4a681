#include "firmware/library/FirmwareFeedEntry.h"

#include "firmware/formats/FirmwareLog.h"
#include "firmware/library/FirmwareUtils.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUrl>

namespace {

quint32 feedHex(QString text)
{
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text.remove(0, 2);
    bool ok = false;
    const quint32 value = text.toUInt(&ok, 16);
    return ok ? value : 0;
}

} // namespace

quint16 FirmwareFeedEntry::productId(const QJsonObject& entry)
{
    return quint16(feedHex(entry.value(QStringLiteral("idProduct")).toString()));
}

std::optional<FileMetadata> FirmwareFeedEntry::read(const QJsonObject& entry,
                                                    const QString& plainHttpHost)
{
    FileMetadata m;
    m.md5 = entry.value(QStringLiteral("md5sum")).toString().toLower();
    m.originalName = entry.value(QStringLiteral("fileName")).toString();
    const qsizetype dot = m.originalName.lastIndexOf(QLatin1Char('.'));
    m.extension = dot < 0 ? QString() : m.originalName.mid(dot + 1);
    m.originPath = entry.value(QStringLiteral("downloadUrl")).toString();
    m.addProductId(feedHex(entry.value(QStringLiteral("idProduct")).toString()));
    m.releaseId = FirmwareUtils::feedNumber(entry.value(QStringLiteral("idRelease")));
    m.firmwareVersion = FirmwareUtils::feedNumber(entry.value(QStringLiteral("firmwareVersion")));
    m.minVersion = FirmwareUtils::parseVersionString(
        entry.value(QStringLiteral("minVersion")).toString(), m.extension);
    m.minVersionSettings = FirmwareUtils::parseVersionString(
        entry.value(QStringLiteral("minVersionSettings")).toString(), m.extension);
    const QJsonValue unwanted = entry.value(QStringLiteral("unwantedVersions"));
    if (unwanted.isArray())
        for (const QJsonValue& version : unwanted.toArray())
            m.unwantedVersions.append(feedHex(version.toString()));
    tcDebug(lcFirmware) << "Received firmware data {"
                        << "md5sum" << m.md5 << ","
                        << "fileName" << m.originalName << ","
                        << "idProduct" << entry.value(QStringLiteral("idProduct")).toString() << ","
                        << "releaseId" << m.releaseId << ","
                        << "firmwareVersion" << m.firmwareVersion << ","
                        << "minVersion" << m.minVersion << ","
                        << "minVersionSettings" << m.minVersionSettings << "}";
    const QUrl url(m.originPath);
    if (!FirmwareUtils::isValidMd5(m.md5) || !FirmwareUtils::isSafeFileName(m.originalName) ||
        !FirmwareUtils::isValidExtension(m.extension) || !url.isValid() ||
        !(url.scheme() == QLatin1String("https") ||
          (url.scheme() == QLatin1String("http") && !plainHttpHost.isEmpty() &&
           url.host() == plainHttpHost))) {
        tcWarning(lcFirmware) << "Ignoring unsafe feed entry:" << m.originalName << m.md5
                              << m.originPath;
        return std::nullopt;
    }
    return m;
}
