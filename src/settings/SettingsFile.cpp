#include "settings/SettingsFile.h"

#include "TcVersion.h"
#include "settings/CompressedFile.h"
#include "settings/SettingsLog.h"

#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

const QString kRegExMarker = QStringLiteral("{re}");
const QString kCapabilitiesPrefix = QStringLiteral("/Capabilities/");
constexpr int kStructureVersion = 1;
// Product ids are 16-bit: a wider id or range end is a broken file, as
// cutting it would name another product.
constexpr uint kMaxProductId = 0xFFFF;
// What one file's product-id lists may expand to, all lists together. The
// shipped templates hold at most 3 ranges and about 5,100 ids; a template
// that restricted each of a thousand settings to its own range would still
// fit, as would sixteen lists of every id there is. A few kilobytes of
// ranges could otherwise expand to tens of millions of ids, and the file
// list reads every file it shows.
constexpr int kMaxRanges = 1024;
constexpr qsizetype kMaxIds = 16 * qsizetype(kMaxProductId + 1);

// The ranges and ids a file has left while its lists are read.
struct IdBudget
{
    int ranges = kMaxRanges;
    qsizetype ids = kMaxIds;
};

uint hexNumber(const QString& text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    return ok ? value : 0;
}

// Appends the ids of one "productid" value; false, with a warning, when an
// id is no product id or the value overruns what is left of `budget`.
bool expandIds(const QJsonValue& value, QList<uint>& ids, IdBudget& budget)
{
    QStringList entries;
    if (value.isString()) {
        entries.append(value.toString());
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (const QJsonValue& element : array)
            entries.append(element.toVariant().toString());
    }

    for (const QString& entry : std::as_const(entries)) {
        const QStringList parts = entry.split(u':');
        const uint first = hexNumber(parts.at(0));
        const uint last = parts.size() > 1 ? hexNumber(parts.at(1)) : first;
        if (first > kMaxProductId || last > kMaxProductId) {
            tcWarning(lcSettingsFile) << "Product id out of range:" << entry;
            return false;
        }
        const qsizetype count = last < first ? 0 : qsizetype(last - first) + 1;
        if ((parts.size() > 1 && --budget.ranges < 0) || count > budget.ids) {
            tcWarning(lcSettingsFile) << "Too many product ids at:" << entry;
            return false;
        }
        budget.ids -= count;
        // One allocation for the range: a list at the budget appended id by
        // id spent seconds in an unoptimised, sanitized build.
        const qsizetype at = ids.size();
        ids.resize(at + count);
        std::iota(ids.begin() + at, ids.end(), first);
    }
    return true;
}

kx::AppVersion versionValue(const QJsonValue& value)
{
    return kx::AppVersion::fromHexText(value.toString());
}

// Resource paths are not URLs; everything else may be a path or a URL. A
// "qrc:" URL names a resource, which QFile opens only with its ":" prefix.
QString pathPart(const QString& path)
{
    // A plain path: a "#" or "?" in it is part of a name.
    if (path.startsWith(u':') || path.startsWith(u'/'))
        return path;
    const QUrl url(path);
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path(QUrl::FullyDecoded);
    return url.path(QUrl::FullyDecoded);
}

QUrl localUrl(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// A charging station's Wi-Fi settings are one list that carries passwords:
// each saved network's (element 2 of the entries [id, name, password,
// enabled] of element 1) and the access point's passphrase (element 10).
const QString kEvcsWifiSettingsPath = QStringLiteral("/EVCS/Network/Settings");
constexpr int kEvcsNetworksElement = 1;
constexpr int kEvcsNetworkPassword = 2;
constexpr int kEvcsAccessPointPassphrase = 10;

bool isList(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList;
}

} // namespace

const QString SettingsFile::productIdPath = QStringLiteral("/ProductId");
const QString SettingsFile::firmwareVersionPath = QStringLiteral("/FirmwareVersion");

SettingsFile::SettingsFile(const QString& path, QObject* parent)
    : QObject(parent), filePath(pathPart(path))
{
}

SettingsFile::~SettingsFile() = default;

QList<uint> SettingsFile::jsonToPidList(const QJsonValue& value, bool* ok)
{
    QList<uint> ids;
    IdBudget budget;
    const bool sound = expandIds(value, ids, budget);
    if (ok)
        *ok = sound;
    return sound ? ids : QList<uint>();
}

QString SettingsFile::toHexString(int value)
{
    return QStringLiteral("0x") + QString::number(uint(value), 16).toUpper();
}

int SettingsFile::versionToHexTC(const QString& text)
{
    static const QRegularExpression majorPattern(QStringLiteral("^(\\d+)"));
    static const QRegularExpression minorPattern(QStringLiteral("^\\d+\\.(\\d+)"));
    static const QRegularExpression prePattern(QStringLiteral("(beta|alpha|dev)(\\d+)"));

    QString version = text;
    if (version.startsWith(u'v'))
        version.remove(0, 1);

    bool ok = false;
    quint32 major = 0;
    if (const auto match = majorPattern.match(version); match.hasMatch()) {
        major = match.captured(1).toUInt(&ok, 10);
        if (!ok)
            major = 0;
    }
    quint32 minor = 0;
    if (const auto match = minorPattern.match(version); match.hasMatch()) {
        minor = match.captured(1).toUInt(&ok, 16);
        if (!ok)
            minor = 0;
    }
    quint32 pre = 0xFF;
    if (const auto match = prePattern.match(version); match.hasMatch()) {
        pre = match.captured(2).toUInt(&ok, 16);
        if (!ok)
            pre = 0;
    }
    // Not masked: a part above 255 spills into the next field, as the
    // firmware lists expect.
    return int((major << 16) | (minor << 8) | pre);
}

int SettingsFile::intAppVersion(const QString& text)
{
    QString version = text;
    for (const char* marker : {"dev", "alpha", "beta"})
        version = version.split(QLatin1String(marker)).constFirst();
    if (version.startsWith(u'v'))
        version.remove(0, 1);

    const QStringList parts = version.split(u'.');
    if (parts.size() < 2)
        return 0;
    bool ok = false;
    const int n = (parts.at(0) + parts.at(1)).toInt(&ok, 10);
    if (!ok || n == 0)
        return 0;
    // Scales to four digits: 651 -> 6510, 1012 stays.
    const double digits = std::floor(std::log10(std::abs(double(n))));
    return int(double(n) * std::pow(10.0, 3.0 - digits));
}

QVariant SettingsFile::withoutInnerSecrets(const QString& path, const QVariant& value)
{
    if (path != kEvcsWifiSettingsPath || !isList(value))
        return value;
    QVariantList list = value.toList();
    if (list.size() > kEvcsNetworksElement && isList(list.at(kEvcsNetworksElement))) {
        QVariantList networks = list.at(kEvcsNetworksElement).toList();
        for (QVariant& network : networks) {
            QVariantList entry = network.toList();
            if (isList(network) && entry.size() > kEvcsNetworkPassword) {
                entry[kEvcsNetworkPassword] = QString();
                network = entry;
            }
        }
        list[kEvcsNetworksElement] = networks;
    }
    if (list.size() > kEvcsAccessPointPassphrase)
        list[kEvcsAccessPointPassphrase] = QString();
    return list;
}

QVariant SettingsFile::withInnerSecretsKept(const QString& path, const QVariant& fromFile,
                                            const QVariant& current)
{
    if (path != kEvcsWifiSettingsPath || !isList(fromFile) || !isList(current))
        return fromFile;
    const QVariantList held = current.toList();
    QVariantList list = fromFile.toList();
    const auto blank = [](const QVariant& v) {
        return v.toString().isEmpty();
    };
    if (list.size() > kEvcsNetworksElement && isList(list.at(kEvcsNetworksElement)) &&
        held.size() > kEvcsNetworksElement && isList(held.at(kEvcsNetworksElement))) {
        const QVariantList heldNetworks = held.at(kEvcsNetworksElement).toList();
        QVariantList networks = list.at(kEvcsNetworksElement).toList();
        for (QVariant& network : networks) {
            QVariantList entry = network.toList();
            if (!isList(network) || entry.size() <= kEvcsNetworkPassword ||
                !blank(entry.at(kEvcsNetworkPassword)))
                continue;
            for (const QVariant& other : heldNetworks) {
                const QVariantList h = other.toList();
                if (isList(other) && h.size() > kEvcsNetworkPassword && h.at(0) == entry.at(0) &&
                    h.at(1) == entry.at(1)) {
                    entry[kEvcsNetworkPassword] = h.at(kEvcsNetworkPassword);
                    break;
                }
            }
            network = entry;
        }
        list[kEvcsNetworksElement] = networks;
    }
    if (list.size() > kEvcsAccessPointPassphrase && held.size() > kEvcsAccessPointPassphrase &&
        blank(list.at(kEvcsAccessPointPassphrase)))
        list[kEvcsAccessPointPassphrase] = held.at(kEvcsAccessPointPassphrase);
    return list;
}

bool SettingsFile::isSecretPath(const QString& path)
{
    static const QRegularExpression secret(
        QStringLiteral("/([^/]*key|pin|pincode|puk|pukcode|[^/]*password|[^/]*passphrase)$"),
        QRegularExpression::CaseInsensitiveOption);
    return secret.match(path).hasMatch();
}

bool SettingsFile::readFile()
{
    const QUrl url = localUrl(filePath);
    tooLarge = QFileInfo(url.toLocalFile()).size() > MaxFileBytes;
    if (tooLarge) {
        tcWarning(lcSettingsFile) << "Settings file larger than" << (MaxFileBytes >> 20)
                                  << "MiB, not read:" << filePath;
        return false;
    }
    return parse(CompressedFile::readFile(url));
}

qint64 SettingsFile::sizeOnDisk(const QString& path)
{
    const QFileInfo info(localUrl(pathPart(path)).toLocalFile());
    return info.isFile() ? info.size() : -1;
}

bool SettingsFile::readFromBytes(const QByteArray& bytes)
{
    return parse(CompressedFile::unpack(bytes));
}

bool SettingsFile::parse(QByteArray content)
{
    // A packed file can unpack to more than it held.
    if (content.size() > MaxFileBytes) {
        tcWarning(lcSettingsFile) << "Settings larger than" << (MaxFileBytes >> 20)
                                  << "MiB, not read:" << filePath;
        return false;
    }
    // The extended data stay text until asked for, the values are parsed in
    // pieces; the rest is parsed.
    bool extendedTaken = false;
    SettingsFileExtendedData extended = SettingsFileExtendedData::takeFrom(content, &extendedTaken);
    SettingsValues values;
    const bool valuesTaken = SettingsValues::takeFrom(content, values);
    const QJsonObject root = QJsonDocument::fromJson(content).object();
    // The text is no longer needed once parsed, and as big as the file: it
    // goes before the values are taken out of the document.
    content = QByteArray();
    const QJsonArray settingsArray = root.value(QLatin1String("settings")).toArray();
    const QJsonArray capabilitiesArray = root.value(QLatin1String("capabilities")).toArray();
    if (!valuesTaken)
        values = SettingsValues(root.value(QLatin1String("data")).toObject());
    if (!extendedTaken)
        extended = root.value(QLatin1String("extendedData")).toObject();

    // One budget for all of the file's lists; a list that breaks it, or
    // names an id that is none, makes the file invalid.
    IdBudget budget;
    const auto readIds = [this, &budget](const QJsonValue& value, QList<uint>& ids) {
        if (expandIds(value, ids, budget))
            return true;
        tcWarning(lcSettingsFile) << "Product ids refused in" << filePath;
        ids.clear();
        return false;
    };

    productIds.clear();
    readIds(root.value(QLatin1String("productid")), productIds);
    description = root.value(QLatin1String("description")).toString();
    appName = root.value(QLatin1String("appName")).toString();
    appVersion = root.value(QLatin1String("appversion")).toString();
    currentAppVersion = intAppVersion(QLatin1String(TcVersion::kText));
    fileAppVersion = intAppVersion(appVersion);
    minFwVersion = versionValue(root.value(QLatin1String("minfwversion")));
    maxFwVersion = versionValue(root.value(QLatin1String("maxfwversion")));
    structureVersion = root.value(QLatin1String("structureversion")).toInt(0);

    // A template names its settings; one that names none (a product with no
    // setting of its own, whose demos still need a template) says so with
    // an empty list. A file with neither settings nor values holds nothing.
    const bool isTemplate = root.value(QLatin1String("settings")).isArray();
    if (minFwVersion.number() == 0 || productIds.isEmpty() || (!isTemplate && values.isEmpty())) {
        tcWarning(lcSettingsFile) << "Invalid settings file" << filePath;
        return false;
    }
    if (structureVersion != kStructureVersion) {
        tcWarning(lcSettingsFile) << "Wrong file structure version" << structureVersion
                                  << "!=" << kStructureVersion << "file" << filePath;
        return false;
    }

    if (!values.isEmpty()) {
        const QJsonValue firmware = values.jsonValue(firmwareVersionPath);
        dataFwVersion = kx::AppVersion(firmware.isDouble() ? quint32(firmware.toInteger()) : 0);
        data = std::move(values);
    }

    for (const QJsonValue& entry : settingsArray) {
        const QJsonObject object = entry.toObject();
        auto setting = std::make_unique<Setting>();
        setting->path = object.value(QLatin1String("path")).toString();
        if (setting->path.contains(kRegExMarker)) {
            setting->isRegEx = true;
            setting->path.remove(kRegExMarker);
        }
        setting->label = object.value(QLatin1String("label")).toString();
        setting->defaultValue = object.value(QLatin1String("defaultvalue")).toVariant();
        setting->min = object.value(QLatin1String("min")).toVariant();
        setting->max = object.value(QLatin1String("max")).toVariant();
        setting->values = object.value(QLatin1String("values")).toArray().toVariantList();
        setting->minFwVersion = versionValue(object.value(QLatin1String("minfwversion")));
        setting->maxFwVersion = versionValue(object.value(QLatin1String("maxfwversion")));
        setting->capability = object.value(QLatin1String("capability")).toString();
        if (!readIds(object.value(QLatin1String("productid")), setting->productIds))
            return false;
        settingsByPath.insert(setting->path, setting.get());
        settings.push_back(std::move(setting));
    }

    for (const QJsonValue& entry : capabilitiesArray) {
        const QJsonObject object = entry.toObject();
        auto capability = std::make_unique<Capability>();
        capability->path = object.value(QLatin1String("path")).toString();
        capability->label = object.value(QLatin1String("label")).toString();
        capability->minFwVersion = versionValue(object.value(QLatin1String("minfwversion")));
        if (!readIds(object.value(QLatin1String("productid")), capability->productIds))
            return false;
        capabilities.push_back(std::move(capability));
    }

    if (!extended.isEmpty())
        extendedData = std::move(extended);
    return true;
}

void SettingsFile::insertData(const QString& path, const QVariant& value)
{
    data.insert(path, value);
    if (path == productIdPath)
        productIds.append(value.toUInt());
    else if (path == firmwareVersionPath)
        minFwVersion = kx::AppVersion(value.toUInt());
}

void SettingsFile::addExtendedData(const QJsonObject& object)
{
    extendedData = object;
}

QByteArray SettingsFile::toJson() const
{
    QByteArray text;
    writeJson([&text](QByteArrayView piece) { text += piece; });
    return text;
}

void SettingsFile::writeJson(const std::function<void(QByteArrayView)>& sink) const
{
    QJsonObject root;
    if (!productIds.isEmpty())
        root.insert(QLatin1String("productid"), toHexString(int(productIds.constFirst())));
    root.insert(QLatin1String("description"), description);
    root.insert(QLatin1String("appName"), QStringLiteral("TamseloConnect"));
    root.insert(QLatin1String("appversion"), QLatin1String(TcVersion::kText));
    root.insert(QLatin1String("minfwversion"), toHexString(int(minFwVersion.number())));
    root.insert(QLatin1String("structureversion"), kStructureVersion);
    // The values are written one by one, as the document would write them:
    // a document of them all, or their whole text, would cost more than the
    // values the file already holds.
    root.insert(QLatin1String("data"), QJsonObject());
    if (!extendedData.isEmpty())
        root.insert(QLatin1String("extendedData"), extendedData.object());
    const QByteArray frame = QJsonDocument(root).toJson(QJsonDocument::Indented);
    const QByteArray emptyData("\n    \"data\": {");
    const qsizetype at = frame.indexOf(emptyData + "\n    }");
    if (at < 0) {
        sink(frame);
        return;
    }
    const qsizetype split = at + emptyData.size();
    sink(QByteArrayView(frame).first(split));
    bool first = true;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        const QString key = it.key();
        if (isSecretPath(key))
            continue;
        QByteArray entry = first ? "\n        " : ",\n        ";
        first = false;
        entry += indentedJson(QJsonValue(key), false);
        entry += ": ";
        entry += indentedJson(SettingsValues::json(withoutInnerSecrets(key, it.value())), true);
        sink(entry);
    }
    sink(QByteArrayView(frame).sliced(split));
}

QByteArray SettingsFile::indentedJson(const QJsonValue& value, bool indented)
{
    // An array of one: "[\n    VALUE\n]\n" indented, "[VALUE]" compact.
    const QByteArray array =
        QJsonDocument(QJsonArray{value})
            .toJson(indented ? QJsonDocument::Indented : QJsonDocument::Compact);
    if (!indented)
        return array.mid(1, array.size() - 2);
    // The value's own lines stand one level deeper inside the data object
    // than inside the array.
    QByteArray body = array.mid(6, array.size() - 6 - 3);
    body.replace("\n", "\n    ");
    return body;
}

bool SettingsFile::saveFile(QString* error) const
{
    // Without a product id the file could never be read back.
    if (productIds.isEmpty()) {
        tcWarning(lcSettingsFile) << "No product id, not writing" << filePath;
        return false;
    }
    tcWarning(lcSettingsFile) << "Writing settings to:" << filePath;
    // Packed as it is written: the whole text is never held.
    CompressedFile::Packer packer;
    writeJson([&packer](QByteArrayView piece) { packer.append(piece); });
    const QByteArray bytes = packer.finish();
    return !bytes.isEmpty() && CompressedFile::writeFile(bytes, localUrl(filePath), error);
}

QHash<QString, const SettingsFile::Capability*>
SettingsFile::getFilteredCapabilities(kx::AppVersion productVersion, uint productId) const
{
    QHash<QString, const Capability*> table;
    for (const auto& capability : capabilities) {
        if (!capability->minFwVersion.isUnset() &&
            capability->minFwVersion.isNewerThan(productVersion))
            continue;
        if (!capability->productIds.isEmpty() && !capability->productIds.contains(productId))
            continue;
        table.insert(capability->path, capability.get());
    }
    return table;
}

QList<SettingsFile::Capability> SettingsFile::getReportedCapabilities() const
{
    QList<Capability> reported;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (!it.key().startsWith(kCapabilitiesPrefix))
            continue;
        const QVariant& value = it.value();
        if (isNullValue(value) || !value.canConvert<double>() || value.toDouble() != 1.0)
            continue;
        Capability capability;
        capability.path = it.key();
        reported.append(capability);
        tcInfo(lcSettingsFile) << "Adding capability" << it.key() << "reported by settings file";
    }
    return reported;
}

QList<const SettingsFile::Setting*>
SettingsFile::getFilteredSettings(kx::AppVersion productVersion, kx::AppVersion sourceVersion,
                                  uint productId, const QList<Capability>& reportedCapabilities)
{
    QHash<QString, const Capability*> table = getFilteredCapabilities(productVersion, productId);
    for (const Capability& capability : reportedCapabilities)
        table.insert(capability.path, &capability);

    QList<const Setting*> result;
    for (const auto& owned : settings) {
        const Setting* setting = owned.get();
        bool keep = true;
        // Every test runs, so each skip reason is logged and every missing
        // label is recorded.
        if (!setting->capability.isEmpty()) {
            const Capability* capability = table.value(setting->capability);
            if (!capability) {
                keep = false;
            } else if (!capability->minFwVersion.isUnset() &&
                       productVersion.isAtLeast(capability->minFwVersion) &&
                       capability->minFwVersion.isNewerThan(sourceVersion)) {
                keep = false;
                missingSettings.append(setting->label);
                tcDebug(lcSettingsFile)
                    << "Skipping " << setting->path << "product firmware too new for capability"
                    << productVersion << ">" << capability->minFwVersion;
            }
        }
        if (!setting->productIds.isEmpty() && !setting->productIds.contains(productId))
            keep = false;
        if (setting->minFwVersion.number() != 0) {
            if (!productVersion.isAtLeast(setting->minFwVersion)) {
                keep = false;
                tcDebug(lcSettingsFile)
                    << "Skipping " << setting->path << "product firmware too old" << productVersion
                    << "<" << setting->minFwVersion;
            } else if (!sourceVersion.isUnset() &&
                       setting->minFwVersion.isNewerThan(sourceVersion)) {
                keep = false;
                missingSettings.append(setting->label);
                tcDebug(lcSettingsFile)
                    << "Skipping " << setting->path << "product firmware too new" << productVersion
                    << ">" << setting->minFwVersion;
            }
        }
        if (setting->maxFwVersion.number() != 0 &&
            productVersion.isNewerThan(setting->maxFwVersion)) {
            keep = false;
            tcDebug(lcSettingsFile) << "Skipping " << setting->path << "product firmware too new"
                                    << productVersion << ">" << setting->maxFwVersion;
        }
        if (keep)
            result.append(setting);
    }
    return result;
}

bool SettingsFile::isRegExSetting(const QString& path) const
{
    const Setting* setting = settingsByPath.value(path);
    return setting && setting->isRegEx;
}

bool SettingsFile::isNullValue(const QVariant& value)
{
    return !value.isValid() || value.metaType().id() == QMetaType::Nullptr;
}

QRegularExpression SettingsFile::pathPattern(const QString& path)
{
    return QRegularExpression(QString(path).replace(u'/', QStringLiteral("\\/")));
}
