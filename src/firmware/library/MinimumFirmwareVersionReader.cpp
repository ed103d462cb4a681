/*
 * Loads the minimum-version table from JSON and answers, per product, whether an update is
 * mandatory and whether settings are offered. Loading parses the whole input into a local list and
 * then swaps it in under the mutex, so a query sees either the old table or the new one. The
 * queries take the same mutex, look the product up through row() and hand back values, never
 * pointers into the table. Until a load succeeds the table is empty, which makes updates mandatory
 * and settings unavailable for every product.
 */
#include "firmware/library/MinimumFirmwareVersionReader.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutexLocker>

namespace {

// Qt accepts a "0x" prefix in base 16, so "0x1F" and " 1f " both give 31. Text that is no number
// gives 0.
quint32 hexNumber(const QString& text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 16);
    return ok ? value : 0;
}

// Lets a key hold either one string or an array of them; a missing value gives an empty list. With
// skipNonStrings false, a bare JSON number is turned into text, so 10 becomes "10", which
// hexNumber then reads as 0x10.
QStringList texts(const QJsonValue& value, bool skipNonStrings)
{
    QStringList out;
    if (value.isString()) {
        out.append(value.toString());
    } else if (value.isArray()) {
        for (const QJsonValue& element : value.toArray()) {
            if (element.isString())
                out.append(element.toString());
            else if (!skipNonStrings)
                out.append(element.toVariant().toString());
        }
    }
    return out;
}

QString hexText(quint32 value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

} // namespace

std::pair<QString, QString> splitRange(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return {text, text};
    // Only the first colon splits: "1:2:3" gives "1" and "2:3".
    return {text.left(colon), text.mid(colon + 1)};
}

MinimumFirmwareVersionReader::MinimumFirmwareVersionReader(QObject* parent) : QObject(parent) {}

// A single version becomes a pair with equal ends, so isUnwantedVersion needs no separate case for
// it.
MinimumFirmwareVersionReader::VersionPair
MinimumFirmwareVersionReader::parseUnwantedVersionsString(const QString& text)
{
    const auto [first, last] = splitRange(text);
    return {kx::AppVersion(hexNumber(first)), kx::AppVersion(hexNumber(last))};
}

bool MinimumFirmwareVersionReader::MinimalVersion::isUnwantedVersion(kx::AppVersion version) const
{
    // Both ends belong to the range: the lower test uses the version before the first so that the
    // first itself matches, and the upper one refuses only what is newer than the last.
    for (const VersionPair& pair : unwantedVersions)
        if (version.isNewerThan(pair.first.previous()) && !version.isNewerThan(pair.second))
            return true;
    return false;
}

// Returns messages for the caller to report; an empty list means nothing to complain about. An
// empty path, a missing file or invalid JSON returns before the table is touched, so the earlier
// rows stay in force.
QStringList MinimumFirmwareVersionReader::init(const QString& path)
{
    if (path.isEmpty())
        return {};
    if (!QFileInfo::exists(path))
        return {QStringLiteral("File %1 does not exist").arg(path)};
    // The result of open is ignored because a failed open reads as empty data, which is not valid
    // JSON and is reported below.
    QFile file(path);
    (void)file.open(QIODevice::ReadOnly | QIODevice::Text);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return {QStringLiteral("File %1 is not valid json: %2").arg(path, error.errorString())};
    // Valid JSON without the rows key gives an empty array here, which replaces the table with an
    // empty one and returns no message.
    return init(document.object().value(QLatin1String(KeyRows)).toArray());
}

// Builds one row per product range, so an element that lists three ranges gives three rows with
// the same versions. Faulty elements are reported and the others still load.
QStringList MinimumFirmwareVersionReader::init(const QJsonArray& minimalVersions)
{
    QStringList messages;
    QList<MinimalVersion> rows;
    for (const QJsonValue& value : minimalVersions) {
        const QJsonObject element = value.toObject();
        const QJsonValue remarkValue = element.value(QLatin1String(KeyRemark));
        const QString remark = remarkValue.isString() ? remarkValue.toString() : QString();
        const QJsonValue minValue = element.value(QLatin1String(KeyMinVersion));
        const QJsonValue settingsValue = element.value(QLatin1String(KeyMinVersionSettings));
        MinimalVersion row;
        row.minVersionNumber = minValue.isString() ? hexNumber(minValue.toString()) : 0;
        row.minVersionSettingsNumber =
            settingsValue.isString() ? hexNumber(settingsValue.toString()) : 0;
        row.minVersion = kx::AppVersion(row.minVersionNumber);
        row.minVersionSettings = kx::AppVersion(row.minVersionSettingsNumber);
        for (const QString& text : texts(element.value(QLatin1String(KeyUnwantedVersions)), true))
            row.unwantedVersions.append(parseUnwantedVersionsString(text));

        // Once false it stays so for the rest of the element: later ranges are still checked for
        // messages but add no rows, while rows already appended remain.
        bool addsRows = true;
        if (row.minVersion.isNewerThan(row.minVersionSettings)) {
            messages.append(QStringLiteral("'%1': minVersion %2 > minVersionSettings %3")
                                .arg(remark, hexText(row.minVersion.number(), 3),
                                     hexText(row.minVersionSettings.number(), 3)));
            addsRows = false;
        }
        for (const QString& text : texts(element.value(QLatin1String(KeyProductId)), false)) {
            const auto [from, to] = splitRange(text);
            row.prodIdFrom = quint16(hexNumber(from));
            row.prodIdTo = quint16(hexNumber(to));
            if (row.prodIdFrom > row.prodIdTo) {
                messages.append(
                    QStringLiteral("'%1': prodIdFrom %2 > prodIdTo %3")
                        .arg(remark, hexText(row.prodIdFrom, 4), hexText(row.prodIdTo, 4)));
                addsRows = false;
            } else if (addsRows) {
                rows.append(row);
            }
        }
    }
    // The lock is taken only for the swap, so queries are not held up by parsing. It is also
    // released before the old rows are destroyed, because rows was declared earlier.
    QMutexLocker lock(&mMutex);
    mRows.swap(rows);
    return messages;
}

// Takes no lock itself: the caller must hold mMutex, and keep holding it while it uses the
// pointer, since a reload replaces the list. The mutex is not recursive, so locking here would
// deadlock.
const MinimumFirmwareVersionReader::MinimalVersion*
MinimumFirmwareVersionReader::row(quint16 productId) const
{
    for (const MinimalVersion& r : mRows)
        if (r.prodIdFrom <= productId && productId <= r.prodIdTo)
            return &r;
    return nullptr;
}

// Unknown products and unknown versions lean towards updating: both give true.
bool MinimumFirmwareVersionReader::isUpdateMandatory(kx::ProdId productId,
                                                     kx::AppVersion appVersion) const
{
    // A device that reports no version, in either width.
    if (appVersion.number() == 0xFFFF || appVersion.isUnset())
        return true;
    QMutexLocker lock(&mMutex);
    const MinimalVersion* r = row(productId.id);
    if (!r)
        return true;
    if (r->minVersion.isNewerThan(appVersion))
        return true;
    return r->isUnwantedVersion(appVersion);
}

// Here an unknown product gives false, the opposite default to isUpdateMandatory. A version equal
// to the minimum is enough.
bool MinimumFirmwareVersionReader::isSettingsAvailable(kx::ProdId productId,
                                                       kx::AppVersion appVersion) const
{
    QMutexLocker lock(&mMutex);
    const MinimalVersion* r = row(productId.id);
    return r && !r->minVersionSettings.isNewerThan(appVersion);
}

bool MinimumFirmwareVersionReader::settingsAllowed(int productId, int appVersion) const
{
    // Keeps the low three bytes of the version, so -1 becomes 0xFFFFFF and 0x01020304 becomes
    // 0x020304.
    return isSettingsAvailable(kx::ProdId(quint16(productId)),
                               kx::AppVersion(quint32(appVersion) & 0xFFFFFF));
}

// Gives the comparable() form of the version, not the number written in the file, which
// getMinimalFwVersionData returns. 0 means that no row holds the product.
quint32 MinimumFirmwareVersionReader::minimalFwVersion(kx::ProdId productId) const
{
    QMutexLocker lock(&mMutex);
    const MinimalVersion* r = row(productId.id);
    return r ? r->minVersion.comparable() : 0;
}

std::optional<MinimumFirmwareVersionReader::MinimalFwVersionData>
MinimumFirmwareVersionReader::getMinimalFwVersionData(kx::ProdId productId) const
{
    QMutexLocker lock(&mMutex);
    const MinimalVersion* r = row(productId.id);
    if (!r)
        return std::nullopt;
    // Copied while the lock is held, so the result stays valid after a later reload.
    return MinimalFwVersionData{r->minVersionNumber, r->minVersionSettingsNumber,
                                r->unwantedVersions};
}

// The copy lets a caller walk the rows without the lock while another thread reloads the table.
QList<MinimumFirmwareVersionReader::MinimalVersion> MinimumFirmwareVersionReader::rows() const
{
    const QMutexLocker lock(&mMutex);
    return mRows;
}
