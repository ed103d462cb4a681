#include "registers/helpers/KxRegsHelper.h"

#include "registers/tables/LookupKeys.h"

#include <QtCore/QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcKxRegsHelper, "kx.registers.helpers")

const QString KxRegsHelper::kxRegsDefinitionDefaultJsonPath =
    QStringLiteral(":/ext/shared-definitions/json/kxregs.json");
const QString KxRegsHelper::kxRegsPathsDefaultJsonPath =
    QStringLiteral(":/ext/shared-definitions/json/item_list.json");
const char* const KxRegsHelper::TAG = "[KXREGHP]";

std::optional<KxregTables> KxRegsHelper::registerTables;
std::vector<KxRegsHelper::RegisterRow> KxRegsHelper::registerRows;
std::vector<KxRegsHelper::NameRow> KxRegsHelper::registerNames;
std::vector<KxRegsHelper::ItemRow> KxRegsHelper::itemRows;
std::vector<quint16> KxRegsHelper::itemCodes;
std::vector<KxRegsHelper::ProductCodes> KxRegsHelper::itemProductCodes;
std::vector<std::pair<quint16, int>> KxRegsHelper::itemRowsByCode;

namespace {

const QString kRegPrefix = QStringLiteral("KX_REG");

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

quint16 codeOf(quint16 code)
{
    return code;
}

quint16 codeOf(const std::pair<quint16, int>& entry)
{
    return entry.first;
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
    // The same files, read in the form the build made of them.
    const KxregTables& tables = KxregTables::builtIn();
    loadRegisters(tables);
    loadItems(tables);
    return nullptr;
}

// A missing or broken file is not reported: it leaves the tables it feeds
// empty.
QHash<QString, quint16> KxRegsHelper::loadKxRegDataDefinition(const QString& path)
{
    qCDebug(lcKxRegsHelper).noquote() << TAG << "loadKxRegDataDefinition" << path;
    loadRegisters(KxregTables::read(path, QString()));
    QHash<QString, quint16> codes;
    codes.reserve(qsizetype(registerNames.size()));
    for (const NameRow& row : registerNames)
        codes.insert(registerText(row.name), row.code);
    return codes;
}

void KxRegsHelper::loadRegisters(const KxregTables& tables)
{
    // A copy keeps the texts of tables read from a file; the built-in
    // tables' copy refers to the program's own pool.
    registerTables = tables;
    std::vector<RegisterRow> rows;
    std::vector<NameRow> names;
    rows.reserve(tables.registerCount());
    names.reserve(tables.registerCount());
    for (quint32 i = 0; i < tables.registerCount(); ++i) {
        const KxregTables::Register& entry = tables.registers()[i];
        bool ok = false;
        const uint code = tables.view(entry.id).toUInt(&ok, 16);
        RegisterRow row;
        row.code = ok ? quint16(code & 0xFFFF) : 0;
        row.id = entry.id;
        row.name = entry.name;
        row.type = entry.type;
        row.byteSize = getByteSizeOfKxRegFromType(tables.text(entry.type));
        // The dictionary's invalid register "0x0000" is left out on purpose:
        // id 0 is what every failed look-up gives.
        if (row.code == 0 || entry.name.size == 0)
            continue;
        rows.push_back(row);
        names.push_back({entry.name, row.code});
    }
    // A later register of a code or a name replaces the earlier.
    keepLastOfEachKey(rows,
                      [](const RegisterRow& a, const RegisterRow& b) { return a.code < b.code; });
    keepLastOfEachKey(names, [&tables](const NameRow& a, const NameRow& b) {
        return lookupKeyLess(tables.view(a.name), tables.view(b.name));
    });
    rows.shrink_to_fit();
    names.shrink_to_fit();
    registerRows = std::move(rows);
    registerNames = std::move(names);
}

QString KxRegsHelper::registerText(KxregTables::Text text)
{
    return registerTables ? registerTables->text(text) : QString();
}

const KxRegsHelper::NameRow* KxRegsHelper::findName(QStringView name)
{
    if (!registerTables)
        return nullptr;
    const KxregTables& tables = *registerTables;
    const auto it = std::lower_bound(registerNames.begin(), registerNames.end(), name,
                                     [&tables](const NameRow& row, QStringView wanted) {
                                         return lookupKeyLess(tables.view(row.name), wanted);
                                     });
    return it != registerNames.end() && tables.view(it->name) == name ? &*it : nullptr;
}

QHash<QString, KxRegsHelper::KxItemProps>
KxRegsHelper::loadKxRegItemsDefinition(const QString& path)
{
    qCDebug(lcKxRegsHelper).noquote() << TAG << "loadKxRegItemsDefinition" << path;
    return loadItems(KxregTables::read(QString(), path));
}

QHash<QString, KxRegsHelper::KxItemProps> KxRegsHelper::loadItems(const KxregTables& tables)
{
    QHash<QString, KxItemProps> itemPathToItemPropsMap;
    QHash<quint16, QSet<QString>> kxRegCodeToItemPathsMap;
    itemPathToItemPropsMap.reserve(qsizetype(tables.itemCount()));
    for (quint32 i = 0; i < tables.itemCount(); ++i) {
        const KxregTables::Item& entry = tables.items()[i];
        const QString itemPath = tables.text(entry.path);
        const QString name = tables.text(entry.name);
        const QString ipath = tables.text(entry.ipath);
        const KxregTables::Value& kxreg = entry.kxreg;

        if (!ipath.isEmpty()) {
            qCDebug(lcKxRegsHelper) << TAG << "loadKxRegItemsDefinition"
                                    << "Skipping not supported ipaths yet."
                                    << "Item path:" << itemPath << "with (ipath):" << ipath;
            continue;
        }

        KxItemProps props;
        props.name = name;
        props.path = itemPath;
        if (kxreg.type == QJsonValue::Object) {
            // The members come sorted by key.
            const KxregTables::Member* byProduct = tables.members(kxreg);
            for (quint32 m = 0; m < kxreg.count; ++m) {
                QList<quint16> codes;
                appendCodes(namesOfValue(tables, byProduct[m].value), itemPath, codes,
                            kxRegCodeToItemPathsMap);
                const QSet<quint16> productIds =
                    getProductIdsFromStr(tables.text(byProduct[m].key));
                for (const quint16 productId : productIds) {
                    if (productId == 0)
                        props.kxRegCodes.append(codes);
                    else
                        props.productSpecificKxRegCodes.insert(productId, codes);
                }
            }
        } else {
            appendCodes(namesOfValue(tables, kxreg), itemPath, props.kxRegCodes,
                        kxRegCodeToItemPathsMap);
        }
        itemPathToItemPropsMap.insert(itemPath, props);
    }
    keepItems(itemPathToItemPropsMap, kxRegCodeToItemPathsMap);
    return itemPathToItemPropsMap;
}

void KxRegsHelper::keepItems(const QHash<QString, KxItemProps>& items,
                             const QHash<quint16, QSet<QString>>& pathsOfCode)
{
    // Hashes of their own for each path and each register held most of the
    // look-ups' heap, a few megabytes, for a few thousand entries that are
    // only ever read: sorted rows hold the same, their codes in one pool
    // rather than in lists of a few codes each.
    // Put in order before the rows are made: sorting the rows themselves
    // moved each of them a dozen times.
    std::vector<QHash<QString, KxItemProps>::const_iterator> order;
    order.reserve(size_t(items.size()));
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        order.push_back(it);
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.key() < b.key(); });
    std::vector<ItemRow> rows;
    rows.reserve(order.size());
    std::vector<quint16> codes;
    std::vector<ProductCodes> products;
    for (const auto& it : order) {
        ItemRow row{it.key(), addRun(it->kxRegCodes, codes), quint32(products.size()), 0};
        const auto& specific = it->productSpecificKxRegCodes;
        for (auto p = specific.cbegin(); p != specific.cend(); ++p)
            products.push_back({p.key(), addRun(p.value(), codes)});
        row.productsCount = quint32(products.size()) - row.productsAt;
        std::sort(
            products.begin() + row.productsAt, products.end(),
            [](const ProductCodes& a, const ProductCodes& b) { return a.productId < b.productId; });
        rows.push_back(std::move(row));
    }
    codes.shrink_to_fit();
    products.shrink_to_fit();

    std::vector<std::pair<quint16, int>> byCode;
    for (auto it = pathsOfCode.cbegin(); it != pathsOfCode.cend(); ++it) {
        for (const QString& itemPath : it.value()) {
            if (const ItemRow* row = findItem(rows, itemPath))
                byCode.emplace_back(it.key(), int(row - rows.data()));
        }
    }
    std::sort(byCode.begin(), byCode.end());
    byCode.shrink_to_fit();

    itemRows = std::move(rows);
    itemCodes = std::move(codes);
    itemProductCodes = std::move(products);
    itemRowsByCode = std::move(byCode);
}

const KxRegsHelper::ItemRow* KxRegsHelper::findItem(const std::vector<ItemRow>& rows,
                                                    const QString& path)
{
    const auto it =
        std::lower_bound(rows.begin(), rows.end(), path,
                         [](const ItemRow& row, const QString& p) { return row.path < p; });
    return it != rows.end() && it->path == path ? &*it : nullptr;
}

const KxRegsHelper::CodeRun* KxRegsHelper::ItemRow::codesOfProduct(quint16 productId) const
{
    const ProductCodes* first = itemProductCodes.data() + productsAt;
    const ProductCodes* last = first + productsCount;
    const ProductCodes* it = std::lower_bound(
        first, last, productId, [](const ProductCodes& e, quint16 id) { return e.productId < id; });
    return it != last && it->productId == productId ? &it->codes : nullptr;
}

bool KxRegsHelper::runHolds(CodeRun run, quint16 code)
{
    const quint16* first = itemCodes.data() + run.at;
    return std::find(first, first + run.size, code) != first + run.size;
}

quint16 KxRegsHelper::firstOfRun(CodeRun run)
{
    return run.size == 0 ? 0 : itemCodes[run.at];
}

KxRegsHelper::CodeRun KxRegsHelper::addRun(const QList<quint16>& codes, std::vector<quint16>& pool)
{
    const CodeRun run{quint32(pool.size()), quint32(codes.size())};
    pool.insert(pool.end(), codes.cbegin(), codes.cend());
    return run;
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
    const ItemRow* item = findItem(itemRows, path);
    if (!item)
        return 0;
    if (const CodeRun* specific = item->codesOfProduct(productId))
        return firstOfRun(*specific);
    return firstOfRun(item->codes);
}

QString KxRegsHelper::getKxRegNameFromItemPath(const QString& path, quint16 productId)
{
    return getKxRegNameFromKxRegCode(getKxRegCodeFromItemPath(path, productId));
}

quint16 KxRegsHelper::getKxRegCodeFromKxRegName(const QString& kxRegName)
{
    const NameRow* row = findName(kxRegName);
    return row ? row->code : 0;
}

QString KxRegsHelper::getKxRegNameFromKxRegCode(quint16 kxRegCode)
{
    // An aliased id has several names; the alphabetically smallest one is
    // returned, whatever the order of the files or the look-up.
    const NameRow* found = nullptr;
    for (const NameRow& row : registerNames) {
        if (row.code == kxRegCode &&
            (!found || registerTables->view(row.name) < registerTables->view(found->name)))
            found = &row;
    }
    return found ? registerText(found->name) : QString();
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
    const auto [first, last] =
        std::equal_range(itemRowsByCode.begin(), itemRowsByCode.end(), kxRegCode,
                         [](const auto& a, const auto& b) { return codeOf(a) < codeOf(b); });
    for (auto it = first; it != last; ++it) {
        const ItemRow& item = itemRows[size_t(it->second)];
        const QString& path = item.path;
        if (const CodeRun* specific = item.codesOfProduct(productId)) {
            if (runHolds(*specific, kxRegCode) && (specificMatch.isEmpty() || path < specificMatch))
                specificMatch = path;
        } else if (runHolds(item.codes, kxRegCode) &&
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
    const auto it =
        std::lower_bound(registerRows.begin(), registerRows.end(), kxRegCode,
                         [](const RegisterRow& row, quint16 code) { return row.code < code; });
    if (it == registerRows.end() || it->code != kxRegCode)
        return {};
    KxRegProps props;
    props.id = registerText(it->id);
    props.code = it->code;
    props.name = registerText(it->name);
    props.type = registerText(it->type);
    props.byteSize = it->byteSize;
    return props;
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
    // Without a '&' the one part would have to be both a name and a number.
    // Most expressions are plain names, and the split costs a list each.
    if (!expression.contains(QLatin1Char('&')))
        return false;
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
    // Every "[digits]" goes, ASCII digits only. By hand: the item-path list
    // has thousands of indexed entries, and matching a pattern was about a
    // tenth of reading the list.
    const auto isDigit = [](QChar c) {
        return c >= u'0' && c <= u'9';
    };
    QString kept;
    qsizetype copied = 0;
    for (qsizetype at = expression.indexOf(u'['); at >= 0; at = expression.indexOf(u'[', at + 1)) {
        qsizetype end = at + 1;
        while (end < expression.size() && isDigit(expression.at(end)))
            ++end;
        if (end == at + 1 || end == expression.size() || expression.at(end) != u']')
            continue;
        kept += QStringView(expression).mid(copied, at - copied);
        copied = end + 1;
        at = end;
    }
    if (copied == 0)
        return expression.trimmed();
    kept += QStringView(expression).mid(copied);
    return kept.trimmed();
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

QStringList KxRegsHelper::namesOfValue(const KxregTables& tables, const KxregTables::Value& value)
{
    if (value.type == QJsonValue::String)
        return getKxRegNamesFromStringDef(tables.text(value.text));
    if (value.type != QJsonValue::Array)
        return {};
    // As getKxRegNamesFromJsonArray() below.
    QStringList names;
    const KxregTables::Value* elements = tables.elements(value);
    for (quint32 i = 0; i < value.count; ++i) {
        const QStringList elementNames = namesOfValue(tables, elements[i]);
        if (!elementNames.isEmpty())
            names.append(elementNames.first());
    }
    return names;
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
