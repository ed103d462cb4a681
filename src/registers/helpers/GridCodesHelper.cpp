/*
 * Reads grid-code definitions from JSON into a table by id and answers queries about each code and
 * the registers it prescribes. Loading runs from readGridCodes() through parseItemData(), which
 * turns nested setting items into a tree, while information tables are kept apart for display.
 * Queries reach the table through codes(), which first takes over a read that is still pending.
 * Register queries then go through getKxRegData(), which flattens a code's tree into an index on
 * its first use. That index is a cache of the table, so code that replaces a grid code must also
 * drop its index.
 */
#include "registers/helpers/GridCodesHelper.h"

#include "registers/helpers/KxRegsHelper.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(lcGridCodes, "kx.registers.gridcodes")

const QString GridCodesHelper::gridCodesDefaultJsonPath =
    QStringLiteral(":/ext/shared-definitions/json/grid_codes.json");
const char* const GridCodesHelper::TAG = "[GRIDCH]";

namespace {

// A file that can't be opened and text that isn't valid JSON both give a null document. Its
// object() is empty, so readGridCodes() ends up with no codes rather than an error.
QJsonDocument readJsonFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QByteArray contents = file.readAll();
    file.close();
    return QJsonDocument::fromJson(contents);
}

// Only a JSON string yields text here: a missing key, a number or a boolean all read as an empty
// string.
QString textOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// The low 16 bits of a truncated number. A value outside the 64-bit range
// (or not finite) has no defined truncation and reads as 0.
quint16 low16BitsOf(double value)
{
    // The infinite case can occur, because getFloatFromJsonObj() also accepts a text such as
    // "inf". The limit lies just under 2^63 (about 9.22e18), so the cast below stays defined.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return 0;
    // The fraction goes first, then the high bits: 2.7 gives 2, 65537 gives 1 and -1 gives 65535.
    return quint16(qint64(value) & 0xFFFF);
}

} // namespace

GridCodesHelper::GridCodesHelper() : mGridCodes(readGridCodes(gridCodesDefaultJsonPath)) {}

// Nothing is read or waited for here; mGridCodes stays empty until codes() collects the result.
// Access to the table must therefore go through codes().
GridCodesHelper::GridCodesHelper(std::shared_future<GridCodes> pending)
    : mPending(std::move(pending))
{
}

// Waits if the read is still running. An exception stored in the future is rethrown from get()
// before mPending is cleared, so the next query would meet it again.
const GridCodesHelper::GridCodes& GridCodesHelper::codes() const
{
    if (mPending.valid()) {
        mGridCodes = mPending.get();
        // Dropping the future makes valid() false, so later calls return at once and don't
        // overwrite codes added since by loadGridCodesData().
        mPending = {};
    }
    return mGridCodes;
}

void GridCodesHelper::loadGridCodesData(const QString& jsonPath)
{
    const GridCodes added = readGridCodes(jsonPath);
    // Called for its side effect: a pending result must be taken over before the insertions.
    // Otherwise the first later query would assign it over the whole table and lose the codes
    // added here.
    codes();
    for (auto it = added.cbegin(); it != added.cend(); ++it) {
        mGridCodes.insert(it.key(), it.value());
        // The index holds copies of the old code's register data, so it must go with the code;
        // getKxRegData() rebuilds it on the next look-up.
        mLeafIndex.remove(it.key());
    }
}

GridCodesHelper::GridCodes GridCodesHelper::readGridCodes(const QString& jsonPath)
{
    GridCodes result;
    const QJsonArray entries =
        readJsonFile(jsonPath).object().value(QLatin1String("grid_codes")).toArray();
    for (const QJsonValue& element : entries) {
        const QJsonObject code = element.toObject();
        GridCodeData data;
        // toInt() gives the default for a missing id, a text and a number
        // with a fraction alike.
        data.id = qint16(quint16(code.value(QLatin1String("id")).toInt(-1) & 0xFFFF));
        data.name = textOf(code, "name");
        data.notes = textOf(code, "notes");
        // The version may be a number or a numeric text; anything else counts as 0.
        data.version = low16BitsOf(getFloatFromJsonObj(code, QStringLiteral("version")));
        // Going through QVariant accepts true, a non-zero number or a text such as "1" alike; a
        // missing key gives false.
        data.neutralByPassed = code.value(QLatin1String("neutralbypassed")).toVariant().toBool();

        const QJsonArray items = code.value(QLatin1String("items")).toArray();
        for (const QJsonValue& itemValue : items) {
            const QJsonObject item = itemValue.toObject();
            // The mere presence of the "entries" key makes an item an information table, even if
            // its list is empty. Anything else is a setting item.
            if (item.contains(QLatin1String("entries")))
                data.infos.append(parseGridCodeInfo(item));
            else
                data.items.append(parseItemData(item));
        }

        qCDebug(lcGridCodes) << TAG << "loadGridCodesData"
                             << "Grid Code ID" << data.id << data.name << "| Version"
                             << data.version;
        // A missing id became -1 above and is dropped here, as is one whose low 16 bits are
        // negative as a qint16: 40000 turns into -25536. Stored ids are therefore 0 to 32767.
        if (data.id >= 0)
            result.insert(data.id, data);
    }
    return result;
}

// Case doesn't matter. A missing or unknown style gives Other, which parseItemData() treats like a
// group, so settings nested below it are still found.
GridCodesHelper::ItemStyle GridCodesHelper::getItemStyleFromStr(const QString& style)
{
    const QString lower = style.toLower();
    if (lower == QLatin1String("checkbox"))
        return Checkbox;
    if (lower == QLatin1String("group"))
        return Group;
    if (lower == QLatin1String("dropdownlist"))
        return DropDownList;
    if (lower == QLatin1String("text"))
        return Text;
    if (lower == QLatin1String("value"))
        return Value;
    return Other;
}

quint8 GridCodesHelper::getDecimalsFromStepSize(float step)
{
    // Written as a negation so that NaN, for which each comparison is false, also returns 0.
    if (!(step > 0.0f))
        return 0;
    // In float arithmetic on purpose: the shown decimals follow what the
    // device's single-precision step really is (0.15f needs 3).
    static const float powers[] = {1e1f, 1e2f, 1e3f, 1e4f,  1e5f, 1e6f,
                                   1e7f, 1e8f, 1e9f, 1e10f, 1e11f};
    // A step of 0.25 gives 2.5 and then 25, so 2 decimals; a step of 1 gives 10 at once, so 1.
    for (int n = 0; n < 11; ++n) {
        const float x = step * powers[n];
        if (std::floor(x) == x)
            return quint8(n + 1);
    }
    // Reached only by very small steps, such as 1e-12, since a float of 2^23 or more has no
    // fraction left and passes the test.
    return 12;
}

// Accepts a number or a text holding one. A missing key, another type and a text that doesn't
// parse, such as "50,2", all give 0, so callers can't tell an absent limit from a limit of 0.
float GridCodesHelper::getFloatFromJsonObj(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isString()) {
        bool ok = false;
        const double number = value.toString().toDouble(&ok); // always the C locale
        return ok ? float(number) : 0.0f;
    }
    if (value.isDouble())
        return float(value.toDouble());
    return 0.0f;
}

GridCodesHelper::ItemData GridCodesHelper::parseItemData(const QJsonObject& item)
{
    ItemData data;
    const ItemStyle style = getItemStyleFromStr(textOf(item, "style"));
    // A group keeps only its children: its kxRegData stays at the defaults with valid false, and
    // its own texts are not read.
    if (style == Group || style == Other) {
        const QJsonArray children = item.value(QLatin1String("items")).toArray();
        for (const QJsonValue& child : children)
            data.items.append(parseItemData(child.toObject()));
    } else {
        data.kxRegData = getKxRegDataFromJsonValue(item, style);
    }
    return data;
}

GridCodesHelper::GridCodeInfo GridCodesHelper::parseGridCodeInfo(const QJsonObject& info)
{
    GridCodeInfo data;
    const QJsonArray entries = info.value(QLatin1String("entries")).toArray();
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        // The braces fill EntryData by position and all its fields are strings, so reordering the
        // struct would swap columns without a compile error. The headers below depend on
        // HeaderData in the same way.
        data.entries.append({textOf(entry, "name"), textOf(entry, "style"), textOf(entry, "time"),
                             textOf(entry, "value"), textOf(entry, "range")});
    }
    const QJsonArray headers = info.value(QLatin1String("headers")).toArray();
    for (const QJsonValue& value : headers) {
        const QJsonObject header = value.toObject();
        data.headers.append({textOf(header, "description"), textOf(header, "style")});
    }
    data.remark = textOf(info, "remark");
    return data;
}

GridCodesHelper::KxRegData GridCodesHelper::getKxRegDataFromJsonValue(const QJsonObject& item,
                                                                      ItemStyle style)
{
    KxRegData data;
    if (style != Group && style != Other) {
        data.name = textOf(item, "name");
        data.description = textOf(item, "description");
        data.remark = textOf(item, "remark");
        data.unit = textOf(item, "unit");
        data.related = textOf(item, "related");
        data.minValue = getFloatFromJsonObj(item, QStringLiteral("min"));
        data.maxValue = getFloatFromJsonObj(item, QStringLiteral("max"));
        data.stepSize = getFloatFromJsonObj(item, QStringLiteral("step"));
        data.decimals = getDecimalsFromStepSize(data.stepSize);
        data.defaultValue = item.value(QLatin1String("default")).toVariant();
        // Says only that the item has a leaf style; it doesn't depend on whether the name below
        // resolves to a register.
        data.valid = true;
    }
    switch (style) {
    case Value:
        data.range = getFloatFromJsonObj(item, QStringLiteral("range"));
        break;
    case DropDownList: {
        const QJsonArray values = item.value(QLatin1String("values")).toArray();
        for (const QJsonValue& value : values) {
            const QJsonObject entry = value.toObject();
            // Unlike the limits, a value given as text is not parsed and counts as 0. Entries with
            // equal values share one key, and the last description stays.
            const float key = float(entry.value(QLatin1String("value")).toDouble(0.0));
            data.validValues.insert(key, textOf(entry, "description"));
        }
        break;
    }
    case Checkbox:
        // A checkbox is 0 or 1, whatever its limits say.
        data.validValues.insert(0.0f, QString());
        data.validValues.insert(1.0f, QString());
        break;
    case Text:
    case Group:
    case Other:
        break;
    }
    // Must follow the reading of the name. Later look-ups compare only this id, never the name.
    data.kxReg = KxRegsHelper::getKxRegCodeFromKxRegName(data.name);
    return data;
}

// Depth first, in definition order; the first leaf of a register wins, and a
// group's own data never counts.
void GridCodesHelper::indexLeaves(const ItemData& item, LeafIndex* index)
{
    if (!item.items.isEmpty()) {
        for (const ItemData& child : item.items)
            indexLeaves(child, index);
        return;
    }
    // A group without children also gets here, and its valid flag of false keeps it out of the
    // index.
    if (item.kxRegData.valid && !index->contains(item.kxRegData.kxReg))
        index->insert(item.kxRegData.kxReg, item.kxRegData);
}

// The reference points into the cached index or to the shared empty entry. A load that replaces
// this grid code removes what it points to, so callers copy the field they need at once.
const GridCodesHelper::KxRegData& GridCodesHelper::getKxRegData(qint16 gridCode,
                                                                quint16 kxReg) const
{
    static const KxRegData none;
    // The first codes() call settles any pending read, so the second returns the same unchanged
    // table and the two iterators can be compared.
    const auto code = codes().constFind(gridCode);
    if (code == codes().cend())
        return none;
    auto index = mLeafIndex.find(gridCode);
    if (index == mLeafIndex.end()) {
        // Inserted empty and then filled in place, so a code without registers is also remembered
        // and not walked again.
        index = mLeafIndex.insert(gridCode, LeafIndex());
        for (const ItemData& item : code->items)
            indexLeaves(item, &index.value());
    }
    const auto leaf = index->constFind(kxReg);
    return leaf == index->cend() ? none : leaf.value();
}

// The ids come in the hash's arbitrary order; a caller that shows them has to sort.
QList<qint16> GridCodesHelper::getGridCodesList() const
{
    return codes().keys();
}

bool GridCodesHelper::isNeutralByPassed(qint16 gridCode) const
{
    return codes().value(gridCode).neutralByPassed;
}

// Property names are case-sensitive here, unlike in getKxRegProperty(). An unknown grid code is
// answered from a default entry, so its "id" and "version" read "0"; an unknown property gives an
// empty string.
QString GridCodesHelper::getGridCodeProperty(qint16 gridCode, const QString& propertyName) const
{
    const GridCodeData code = codes().value(gridCode);
    if (propertyName == QLatin1String("id"))
        return QString::number(code.id);
    if (propertyName == QLatin1String("name"))
        return code.name;
    if (propertyName == QLatin1String("notes"))
        return code.notes;
    if (propertyName == QLatin1String("version"))
        return QString::number(code.version);
    if (propertyName == QLatin1String("neutralByPassed"))
        return code.neutralByPassed ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

// The unsigned id is reinterpreted as signed: values above 32767 turn negative, match no stored
// code and give an empty list.
QVariantList GridCodesHelper::getGridCodeInfo(quint16 gridCode) const
{
    QVariantList result;
    const auto code = codes().constFind(qint16(gridCode));
    if (code == codes().cend())
        return result;
    for (const GridCodeInfo& info : code->infos) {
        QVariantMap headers;
        // Rows are keyed "0", "1", "2" and so on. The map sorts these as text, with "10" before
        // "2", so a reader must look rows up by number instead of iterating.
        for (int i = 0; i < info.headers.size(); ++i)
            headers.insert(QString::number(i), info.headers.at(i).description);
        QVariantMap entries;
        for (int i = 0; i < info.entries.size(); ++i) {
            const GridCodeInfo::EntryData& entry = info.entries.at(i);
            entries.insert(QString::number(i), QVariantMap{{QStringLiteral("name"), entry.name},
                                                           {QStringLiteral("time"), entry.time},
                                                           {QStringLiteral("value"), entry.value},
                                                           {QStringLiteral("range"), entry.range}});
        }
        result.append(QVariantMap{{QStringLiteral("remark"), info.remark},
                                  {QStringLiteral("headers"), headers},
                                  {QStringLiteral("entries"), entries}});
    }
    return result;
}

QVariant GridCodesHelper::getKxRegProperty(qint16 gridCode, quint16 kxReg,
                                           const QString& propertyName) const
{
    // An unknown grid code gives an invalid QVariant, whereas an unknown register of a known code
    // gives typed defaults such as 0 or an empty text.
    if (!codes().contains(gridCode))
        return {};
    const QString name = propertyName.toLower();
    if (name == QLatin1String("valid"))
        return getKxRegValid(gridCode, kxReg);
    if (name == QLatin1String("max"))
        return getKxRegMaxValue(gridCode, kxReg);
    if (name == QLatin1String("min"))
        return getKxRegMinValue(gridCode, kxReg);
    if (name == QLatin1String("range"))
        return getKxRegRange(gridCode, kxReg);
    if (name == QLatin1String("stepsize"))
        return getKxRegStepSize(gridCode, kxReg);
    // fromValue() keeps the quint8 type; a plain return would pick QVariant's int constructor.
    if (name == QLatin1String("decimals"))
        return QVariant::fromValue(getKxRegDecimals(gridCode, kxReg));
    if (name == QLatin1String("unit"))
        return getKxRegUnit(gridCode, kxReg);
    if (name == QLatin1String("related"))
        return getKxRegRelated(gridCode, kxReg);
    if (name == QLatin1String("values"))
        return getKxRegValidValues(gridCode, kxReg);
    if (name == QLatin1String("defaultvalue"))
        return getKxRegDefaultValue(gridCode, kxReg);
    if (name == QLatin1String("description"))
        return getKxRegDescription(gridCode, kxReg);
    if (name == QLatin1String("name"))
        return getKxRegName(gridCode, kxReg);
    if (name == QLatin1String("remark"))
        return getKxRegRemark(gridCode, kxReg);
    return {};
}

bool GridCodesHelper::getKxRegValid(qint16 gridCode, quint16 kxReg) const
{
    return getKxRegData(gridCode, kxReg).valid;
}

// Returns 0 for an unknown register as well as for a real limit of 0; getKxRegValid() tells the
// two apart.
float GridCodesHelper::getKxRegMaxValue(qint16 gridCode, quint16 kxReg) const
{
    return getKxRegData(gridCode, kxReg).maxValue;
}

float GridCodesHelper::getKxRegMinValue(qint16 gridCode, quint16 kxReg) const
{
    return getKxRegData(gridCode, kxReg).minValue;
}

// Non-zero only for items of style Value, the one style for which the range is read.
float GridCodesHelper::getKxRegRange(qint16 gridCode, quint16 kxReg) const
{
    return getKxRegData(gridCode, kxReg).range;
}

float GridCodesHelper::getKxRegStepSize(qint16 gridCode, quint16 kxReg) const
{
    return getKxRegData(gridCode, kxReg).stepSize;
}

quint8 GridCodesHelper::getKxRegDecimals(qint16 gridCode, quint16 kxReg) const
{
    return getKxRegData(gridCode, kxReg).decimals;
}

QString GridCodesHelper::getKxRegUnit(qint16 gridCode, quint16 kxReg) const
{
    return getKxRegData(gridCode, kxReg).unit;
}

QString GridCodesHelper::getKxRegRelated(qint16 gridCode, quint16 kxReg) const
{
    return getKxRegData(gridCode, kxReg).related;
}

QVariantMap GridCodesHelper::getKxRegValidValues(qint16 gridCode, quint16 kxReg) const
{
    QVariantMap result;
    const QMap<float, QString> values = getKxRegData(gridCode, kxReg).validValues;
    // Six significant digits hide the float's rounding: 0.1f is printed as "0.1", not 0.100000001.
    // Values that agree in six digits would share one key.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        result.insert(QString::number(double(it.key()), 'g', 6), it.value());
    return result;
}

// Keeps the type the JSON had, so it may be a number, a text or a boolean; it is invalid if the
// definition has no default.
QVariant GridCodesHelper::getKxRegDefaultValue(qint16 gridCode, quint16 kxReg) const
{
    return getKxRegData(gridCode, kxReg).defaultValue;
}

QString GridCodesHelper::getKxRegName(qint16 gridCode, quint16 kxReg) const
{
    return getKxRegData(gridCode, kxReg).name;
}

QString GridCodesHelper::getKxRegDescription(qint16 gridCode, quint16 kxReg) const
{
    return getKxRegData(gridCode, kxReg).description;
}

QString GridCodesHelper::getKxRegRemark(qint16 gridCode, quint16 kxReg) const
{
    return getKxRegData(gridCode, kxReg).remark;
}
