#include "firmware/library/FirmwareParser.h"

#include "firmware/finders/DupUpdateFinder.h"
#include "firmware/finders/EvcsUpdateFinder.h"
#include "firmware/finders/UpdateFinder.h"
#include "firmware/finders/VupUpdateFinder.h"
#include "firmware/finders/XupUpdateFinder.h"
#include "firmware/formats/FirmwareLog.h"
#include "firmware/library/FirmwareUtils.h"
#include "kxbusupdater/VffUpdateFinder.h"
#include "platform/filelimit/FirmwareFileLimit.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDebug>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

namespace {

quint16 hexId(const QString& text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 16);
    return ok && value <= 0xFFFF ? quint16(value) : 0;
}

QList<quint16> hexIdList(const QString& text)
{
    QList<quint16> ids;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.append(hexId(part));
    return ids;
}

// A file names a product by a 16-bit id: a wider number names none, and cut
// or counted as 0 it would list the file for another product. Text that is
// no number counts 0, as before.
std::optional<quint16> singleId(const QString& text, int base)
{
    bool ok = false;
    const qulonglong value = text.trimmed().toULongLong(&ok, base);
    if (!ok) {
        // Digits too many for 64 bits are a wide number all the same.
        static const QRegularExpression digits(QStringLiteral("^(0[xX])?[0-9A-Fa-f]+$"));
        return digits.match(text.trimmed()).hasMatch() ? std::nullopt : std::optional<quint16>(0);
    }
    if (value > 0xFFFF)
        return std::nullopt;
    return quint16(value);
}

} // namespace

FirmwareParser::FirmwareParser(MinimumFirmwareVersionReader& reader) : mReader(reader)
{
    mReader.init(QString::fromLatin1(MinimumFirmwareVersionReader::BuiltInPath));
}

FirmwareParser::Kind FirmwareParser::getFileExtensionType(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return Unknown;
    const QString extension = path.mid(dot);
    static const QStringList known = {QStringLiteral(".dup"),    QStringLiteral(".xup"),
                                      QStringLiteral(".evcsup"), QStringLiteral(".bup"),
                                      QStringLiteral(".vff"),    QStringLiteral(".vup")};
    const qsizetype at = known.indexOf(extension);
    return at < 0 ? Unknown : Kind(at);
}

QString FirmwareParser::calculateMd5Sum(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        tcCritical(lcFirmwareParser) << "Could not open file to calculate md5sum:" << path;
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file)) {
        tcCritical(lcFirmwareParser) << "Could not calculate md5sum for file:" << path;
        return {};
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool FirmwareParser::isTooLarge(const QString& path)
{
    return QFileInfo(path).size() > firmwarefile::MaxBytes;
}

FirmwareParser::FileInfo FirmwareParser::getFileInfo(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return {calculateMd5Sum(path), name, dot < 0 ? QString() : name.mid(dot + 1),
            info.absoluteFilePath()};
}

std::optional<FileMetadata> FirmwareParser::parseFirmwareFile(const QString& path,
                                                              const QString& infoPath) const
{
    const Kind kind = getFileExtensionType(path);
    if (kind == Unknown) {
        tcWarning(lcFirmwareParser) << "Unknown file type for:" << path;
        return std::nullopt;
    }
    if (isTooLarge(path) || isTooLarge(infoPath)) {
        tcWarning(lcFirmwareParser) << "File too large, not read:" << path;
        return std::nullopt;
    }
    FileInfo fileInfo;
    if (kind == Xup || kind == Evcs || kind == Bup || kind == Vup)
        fileInfo = getFileInfo(infoPath);

    QVariantMap map;
    const char* success = nullptr;
    switch (kind) {
    case Dup:
        map = DupUpdateFinder().firmwareInfo(path);
        if (map.isEmpty()) {
            tcWarning(lcFirmwareParser) << "Failed to parse DUP file:" << path;
            return std::nullopt;
        }
        fileInfo = getFileInfo(infoPath);
        success = "Successfully parsed DUP file:";
        break;
    case Xup:
        map = XupUpdateFinder_Qt().firmwareInfo(path);
        success = "Successfully parsed XUP file:";
        break;
    case Evcs:
        map = EvcsUpdateFinder().firmwareInfo(infoPath);
        success = "Successfully parsed EVCS file:";
        break;
    case Bup:
        map = UpdateFinder().firmwareInfo(infoPath);
        success = "Successfully parsed BUP file:";
        break;
    case Vup:
        map = VupUpdateFinder().firmwareInfo(infoPath);
        if (map.isEmpty()) {
            tcWarning(lcFirmwareParser) << "Failed to parse VUP file:" << path;
            return std::nullopt;
        }
        success = "Successfully parsed VUP file:";
        break;
    case Vff: {
        tcDebug(lcFirmwareParser) << "Processing VFF file:" << infoPath;
        map = VffUpdateFinder::firmwareInfo(infoPath);
        if (map.isEmpty()) {
            tcWarning(lcFirmwareParser) << "Failed to parse VFF file:" << path;
            return std::nullopt;
        }
        fileInfo = getFileInfo(infoPath);
        tcDebug(lcFirmwareParser) << "VFF file info - Name:" << infoPath << "AppVersion:"
                                  << map.value(QStringLiteral("appVersion")).toUInt()
                                  << "ProdIds:" << map.value(QStringLiteral("prodIds")).toString()
                                  << "FileName:"
                                  << map.value(QStringLiteral("filename")).toString();
        success = "Successfully parsed VFF file:";
        break;
    }
    default:
        return std::nullopt;
    }

    // Grown past the bound since it was sized: still refused, never listed.
    if (map.value(QStringLiteral("tooLarge")).toBool()) {
        tcWarning(lcFirmwareParser) << "File too large, not read:" << path;
        return std::nullopt;
    }
    const QVariant ids = map.value(QStringLiteral("prodIds"));
    QList<quint16> productIds;
    switch (kind) {
    case Dup:
    case Vff:
    case Xup:
    case Evcs: {
        // One id: decimal or "0x" hexadecimal text for .dup as its finder
        // reads it, decimal for .vff, hexadecimal for the others.
        const int base = kind == Dup ? 0 : kind == Vff ? 10 : 16;
        const std::optional<quint16> id = singleId(ids.toString(), base);
        if (!id) {
            tcWarning(lcFirmwareParser) << "Product id beyond 16 bits in:" << path;
            return std::nullopt;
        }
        productIds = {*id};
        break;
    }
    default:
        productIds = hexIdList(ids.toString());
        if (productIds.isEmpty()) {
            tcWarning(lcFirmwareParser) << (kind == Bup ? "Failed to parse BUP file:"
                                                        : "Empty product IDs list in VUP file:")
                                        << path;
            return std::nullopt;
        }
        break;
    }

    FileMetadata metadata;
    metadata.md5 = fileInfo.md5Sum;
    metadata.originalName = fileInfo.fileName;
    metadata.extension = fileInfo.suffix;
    metadata.path = fileInfo.absoluteFilePath;
    metadata.originPath = fileInfo.absoluteFilePath;
    for (const quint16 id : productIds)
        metadata.addProductId(id);
    if (const auto row = mReader.getMinimalFwVersionData(kx::ProdId(productIds.first()))) {
        metadata.minVersion = row->minVersion;
        metadata.minVersionSettings = row->minVersionSettings;
        metadata.unwantedVersions =
            FirmwareUtils::convertUnwantedVersionsToQList(row->unwantedVersions);
    }
    metadata.firmwareVersion = map.value(QStringLiteral("appVersion")).toUInt();
    tcDebug(lcFirmwareParser) << success << path;
    return metadata;
}
