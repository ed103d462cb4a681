#include "registers/helpers/KxRegsHelper.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>

#include <algorithm>

Q_LOGGING_CATEGORY(lcKxRegsHelper, "kx.registers.helpers")

const QString KxRegsHelper::kxRegsDefinitionDefaultJsonPath =
    QStringLiteral(":/ext/shared-definitions/json/kxregs.json");
const QString KxRegsHelper::kxRegsPathsDefaultJsonPath =
    QStringLiteral(":/ext/shared-definitions/json/item_list.json");
const char* const KxRegsHelper::TAG = "[KXREGHP]";

QHash<QString, quint16> KxRegsHelper::kxRegNameToKxRegCodeMap;
QHash<quint16, KxRegsHelper::KxRegProps> KxRegsHelper::kxRegCodeToKxRegPropsMap;
QHash<QString, KxRegsHelper::KxItemProps> KxRegsHelper::itemPathToItemPropsMap;
QHash<quint16, QSet<QString>> KxRegsHelper::kxRegCodeToItemPathsMap;

namespace {

const QString kRegPrefix = QStringLiteral("KX_REG");

// A missing or broken file is not reported: it gives an empty document and
// so leaves the tables it feeds empty.
QJsonDocument readJsonFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QJsonDocument::fromJson(file.readAll());
}

// A decimal unsigned 16-bit number; anything else (also above 65535) is 0.
quint16 decimalUShort(const QString& text)
{
    bool ok = false;
    const quint16 n = text.toUShort(&ok, 10);
    return ok ? n : 0;
}

// One product id of an item-path key, hexadecimal with or without "0x";
// no number, or more than 16 bits, is 0 (which stands for "others").
quint16 productIdFromHex(const QString& text)
{
    bool ok = false;
    const quint16 n = text.toUShort(&ok, 16);
    return ok ? n : 0;
}

void appendCodes(const QStringList& names, const QString& path, QList<quint16>& codes,
                 QHash<quint16, QSet<QString>>& pathsOfCode)
{
    for (const QString& name : names) {
        const quint16 code = KxRegsHelper::getKxRegCodeFromKxRegName(name);
        codes.append(code);
        pathsOfCode[code].insert(path);
    }
}

} // namespace

KxRegsHelper::KxRegsHelper()
{
    qCDebug(lcKxRegsHelper) << TAG << "KxRegsHelper::KxRegsHelper()";
}

void* KxRegsHelper::init()
{
    qCDebug(lcKxRegsHelper).noquote()
        << TAG << "static void* KxRegsHelper::init()"
        << "|" << kxRegsDefinitionDefaultJsonPath << "|" << kxRegsPathsDefaultJsonPath;
    loadKxRegDataDefinition(kxRegsDefinitionDefaultJsonPath);
    loadKxRegItemsDefinition(kxRegsPathsDefaultJsonPath);
    return nullptr;
}

QHash<QString, quint16> KxRegsHelper::loadKxRegDataDefinition(const QString& path)
{
    qCDebug(lcKxRegsHelper).noquote() << TAG << "loadKxRegDataDefinition" << path;
    const QJsonArray kxregs = readJsonFile(path).object().value(QLatin1String("kxregs")).toArray();

    kxRegNameToKxRegCodeMap.clear();
    kxRegCodeToKxRegPropsMap.clear();
    for (const QJsonValue& element : kxregs) {
        const QJsonObject entry = element.toObject();
        KxRegProps props;
        props.id = entry.value(QLatin1String("id")).toString();
        bool ok = false;
        const uint code = props.id.toUInt(&ok, 16);
        props.code = ok ? quint16(code & 0xFFFF) : 0;
        props.name = entry.value(QLatin1String("name")).toString();
        props.type = entry.value(QLatin1String("type")).toString();
        props.byteSize = getByteSizeOfKxRegFromType(props.type);
        // The dictionary's invalid register "0x0000" is left out on purpose:
        // id 0 is what every failed look-up gives.
        if (props.code == 0 || props.name.isEmpty())
            continue;
        kxRegNameToKxRegCodeMap.insert(props.name, props.code);
        kxRegCodeToKxRegPropsMap.insert(props.code, props);
    }
    return kxRegNameToKxRegCodeMap;
}

QHash<QString, KxRegsHelper::KxItemProps>
KxRegsHelper::loadKxRegItemsDefinition(const QString& path)
{
    qCDebug(lcKxRegsHelper).noquote() << TAG << "loadKxRegItemsDefinition" << path;
    const QJsonArray items = readJsonFile(path).object().value(QLatin1String("items")).toArray();

    itemPathToItemPropsMap.clear();
    kxRegCodeToItemPathsMap.clear();
    for (const QJsonValue& element : items) {
        const QJsonObject entry = element.toObject();
        const QString itemPath = entry.value(QLatin1String("path")).toString();
        const QString name = entry.value(QLatin1String("name")).toString();
        const QString ipath = entry.value(QLatin1String("ipath")).toString();
        const QJsonValue kxreg = entry.value(QLatin1String("kxreg"));

        if (!ipath.isEmpty()) {
            qCDebug(lcKxRegsHelper) << TAG << "loadKxRegItemsDefinition"
                                    << "Skipping not supported ipaths yet."
                                    << "Item path:" << itemPath << "with (ipath):" << ipath;
            continue;
        }

        KxItemProps props;
        props.name = name;
        props.path = itemPath;
        if (kxreg.isObject()) {
            const QJsonObject byProduct = kxreg.toObject();
            QStringList keys = byProduct.keys();
            std::sort(keys.begin(), keys.end());
            for (const QString& key : std::as_const(keys)) {
                QList<quint16> codes;
                appendCodes(getKxRegNamesFromJsonValue(byProduct.value(key)), itemPath, codes,
                            kxRegCodeToItemPathsMap);
                const QSet<quint16> productIds = getProductIdsFromStr(key);
                for (const quint16 productId : productIds) {
                    if (productId == 0)
                        props.kxRegCodes.append(codes);
                    else
                        props.productSpecificKxRegCodes.insert(productId, codes);
                }
            }
        } else if (kxreg.isArray()) {
            appendCodes(getKxRegNamesFromJsonArray(kxreg.toArray()), itemPath, props.kxRegCodes,
                        kxRegCodeToItemPathsMap);
        } else {
            appendCodes(getKxRegNamesFromStringDef(kxreg.toString()), itemPath, props.kxRegCodes,
                        kxRegCodeToItemPathsMap);
        }
        itemPathToItemPropsMap.insert(itemPath, props);
    }
    return itemPathToItemPropsMap;
}

QSet<quint16> KxRegsHelper::getProductIdsFromStr(const QString& text)
{
    QSet<quint16> ids;
    if (text.contains(QLatin1Char(','))) {
        const QStringList parts = text.split(QLatin1Char(','));
        for (const QString& part : parts)
            ids.unite(getProductIdsFromStr(part));
        return ids;
    }
    if (text.contains(QLatin1Char(':'))) {
        const QStringList parts = text.split(QLatin1Char(':'));
        // Counted in a wider type: a range that ends at 0xFFFF would never
        // end with a 16-bit counter.
        const uint first = productIdFromHex(parts.first());
        const uint last = productIdFromHex(parts.last());
        for (uint id = first; id <= last; ++id)
            ids.insert(quint16(id));
        for (const QString& part : parts)
            ids.insert(productIdFromHex(part));
        return ids;
    }
    ids.insert(productIdFromHex(text));
    return ids;
}

quint16 KxRegsHelper::getKxRegCodeFromItemPath(const QString& path, quint16 productId)
{
    const auto item = itemPathToItemPropsMap.constFind(path);
    if (item == itemPathToItemPropsMap.cend())
        return 0;
    const auto specific = item->productSpecificKxRegCodes.constFind(productId);
    if (specific != item->productSpecificKxRegCodes.cend())
        return specific->isEmpty() ? 0 : specific->first();
    return item->kxRegCodes.isEmpty() ? 0 : item->kxRegCodes.first();
}

QString KxRegsHelper::getKxRegNameFromItemPath(const QString& path, quint16 productId)
{
    return getKxRegNameFromKxRegCode(getKxRegCodeFromItemPath(path, productId));
}

quint16 KxRegsHelper::getKxRegCodeFromKxRegName(const QString& kxRegName)
{
    return kxRegNameToKxRegCodeMap.value(kxRegName, 0);
}

QString KxRegsHelper::getKxRegNameFromKxRegCode(quint16 kxRegCode)
{
    // An aliased id has several names; the smallest one is returned so the
    // answer does not depend on the hash's per-process order.
    QString found;
    for (auto it = kxRegNameToKxRegCodeMap.cbegin(); it != kxRegNameToKxRegCodeMap.cend(); ++it) {
        if (it.value() == kxRegCode && (found.isEmpty() || it.key() < found))
            found = it.key();
    }
    return found;
}

QString KxRegsHelper::getItemPathFromKxRegCode(quint16 kxRegCode, quint16 productId)
{
    // Id 0 is no register: it is what every failed look-up gives, and the
    // loader files the paths of names missing from the dictionary under it.
    // Answering those paths would turn any unknown name into some item.
    if (kxRegCode == 0)
        return QString();

    // Of several matching paths the smallest is taken, for the same reason
    // as above.
    QString specificMatch;
    QString generalMatch;
    const QSet<QString> paths = kxRegCodeToItemPathsMap.value(kxRegCode);
    for (const QString& path : paths) {
        const auto item = itemPathToItemPropsMap.constFind(path);
        if (item == itemPathToItemPropsMap.cend())
            continue;
        const auto specific = item->productSpecificKxRegCodes.constFind(productId);
        if (specific != item->productSpecificKxRegCodes.cend()) {
            if (specific->contains(kxRegCode) && (specificMatch.isEmpty() || path < specificMatch))
                specificMatch = path;
        } else if (item->kxRegCodes.contains(kxRegCode) &&
                   (generalMatch.isEmpty() || path < generalMatch)) {
            generalMatch = path;
        }
    }
    return specificMatch.isEmpty() ? generalMatch : specificMatch;
}

QString KxRegsHelper::getItemPathFromKxRegName(const QString& kxRegName, quint16 productId)
{
    return getItemPathFromKxRegCode(getKxRegCodeFromKxRegName(kxRegName), productId);
}

KxRegsHelper::KxRegProps KxRegsHelper::getKxRegPropsFromCode(quint16 kxRegCode)
{
    return kxRegCodeToKxRegPropsMap.value(kxRegCode);
}

KxRegsHelper::KxRegProps KxRegsHelper::getKxRegPropsFromName(const QString& kxRegName)
{
    return getKxRegPropsFromCode(getKxRegCodeFromKxRegName(kxRegName));
}

KxRegsHelper::KxRegProps KxRegsHelper::getKxRegPropsFromItemPath(const QString& path,
                                                                 quint16 productId)
{
    return getKxRegPropsFromCode(getKxRegCodeFromItemPath(path, productId));
}

quint8 KxRegsHelper::getByteSizeOfKxRegFromType(const QString& type)
{
    QString rest = type;
    if (type.startsWith(QLatin1String("sn")) || type.startsWith(QLatin1String("un"))) {
        const QString prefix = type.left(2);
        const quint16 bits = decimalUShort(rest.remove(prefix));
        return quint8((bits % 256) / 8);
    }
    if (type.startsWith(QLatin1String("bytearray")))
        return quint8(decimalUShort(rest.remove(QLatin1String("bytearray"))));
    if (type.startsWith(QLatin1String("stringZeroEnded"))) {
        rest.remove(QLatin1String("stringZeroEnded["));
        rest.remove(QLatin1Char(']'));
        return quint8(decimalUShort(rest));
    }
    if (type.startsWith(QLatin1String("string")))
        return quint8(decimalUShort(rest.remove(QLatin1String("string"))));
    return 0;
}

bool KxRegsHelper::isKxRegDefAlternativesOnPresence(QString expression)
{
    return expression.contains(QLatin1Char(','));
}

bool KxRegsHelper::isKxRegDefAlternativesOnValue(QString expression)
{
    return expression.contains(QLatin1Char('?'));
}

bool KxRegsHelper::isKxRegDefComparison(QString expression)
{
    const qsizetype at = expression.indexOf(QLatin1String("=="));
    return at >= 0 && expression.left(at).startsWith(kRegPrefix);
}

bool KxRegsHelper::isKxRegDefAndWise(QString expression)
{
    const QStringList parts = expression.split(QLatin1Char('&'));
    if (!parts.first().trimmed().startsWith(kRegPrefix))
        return false;
    bool ok = false;
    const qulonglong mask = parts.last().trimmed().toULongLong(&ok, 10);
    return ok && mask != 0;
}

bool KxRegsHelper::isKxRegDefIndexable(QString expression)
{
    return expression.contains(QLatin1Char('[')) && expression.endsWith(QLatin1Char(']')) &&
           !isKxRegDefAndWise(expression) && !isKxRegDefComparison(expression) &&
           !isKxRegDefAlternativesOnPresence(expression) &&
           !isKxRegDefAlternativesOnValue(expression);
}

bool KxRegsHelper::isKxRegRegularDef(QString expression)
{
    return expression.startsWith(kRegPrefix) && !isKxRegDefIndexable(expression) &&
           !isKxRegDefAndWise(expression) && !isKxRegDefComparison(expression) &&
           !isKxRegDefAlternativesOnPresence(expression) &&
           !isKxRegDefAlternativesOnValue(expression);
}

QString KxRegsHelper::getKxRegNameFromIndexableDef(QString expression)
{
    // The item-path list has thousands of indexed entries; compile once.
    static const QRegularExpression index(QStringLiteral("\\[\\d+\\]"));
    return expression.remove(index).trimmed();
}

QString KxRegsHelper::getKxRegNameFromComparisonDef(QString expression)
{
    return expression.section(QLatin1String("=="), 0, 0).trimmed();
}

QString KxRegsHelper::getKxRegNameFromAndWiseDef(QString expression)
{
    return expression.section(QLatin1Char('&'), 0, 0).trimmed();
}

QStringList KxRegsHelper::namesOfAlternatives(const QString& expression, QChar separator)
{
    QStringList names;
    const QStringList parts = expression.split(separator);
    for (const QString& part : parts)
        names.append(getKxRegNamesFromStringDef(part.trimmed()));
    return names;
}

QStringList KxRegsHelper::getKxRegNameFromAlternativesOnPresence(QString expression)
{
    return namesOfAlternatives(expression, QLatin1Char(','));
}

QStringList KxRegsHelper::getKxRegNameFromAlternativesOnValue(QString expression)
{
    return namesOfAlternatives(expression, QLatin1Char('?'));
}

QStringList KxRegsHelper::getKxRegNamesFromStringDef(QString expression)
{
    // "," is tested before "?", so it binds loosest.
    if (isKxRegDefAlternativesOnPresence(expression))
        return getKxRegNameFromAlternativesOnPresence(expression);
    if (isKxRegDefAlternativesOnValue(expression))
        return getKxRegNameFromAlternativesOnValue(expression);
    if (isKxRegDefComparison(expression))
        return {getKxRegNameFromComparisonDef(expression)};
    if (isKxRegDefAndWise(expression))
        return {getKxRegNameFromAndWiseDef(expression)};
    if (isKxRegDefIndexable(expression))
        return {getKxRegNameFromIndexableDef(expression)};
    if (isKxRegRegularDef(expression))
        return {expression.trimmed()};
    return {};
}

QStringList KxRegsHelper::getKxRegNamesFromJsonValue(QJsonValue value)
{
    if (value.isString())
        return getKxRegNamesFromStringDef(value.toString());
    if (value.isArray())
        return getKxRegNamesFromJsonArray(value.toArray());
    return {};
}

QStringList KxRegsHelper::getKxRegNamesFromJsonArray(QJsonArray array)
{
    // Each element is one alternative: only its first name counts, and an
    // element that names nothing adds nothing.
    QStringList names;
    for (const QJsonValue& element : std::as_const(array)) {
        const QStringList elementNames = getKxRegNamesFromJsonValue(element);
        if (!elementNames.isEmpty())
            names.append(elementNames.first());
    }
    return names;
}
