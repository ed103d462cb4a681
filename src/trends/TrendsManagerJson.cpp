// The trends object (settings files, backups) and the backup file of the
// trends manager.
#include "trends/TrendsManager.h"

#include "TcVersion.h"
#include "settings/CompressedFile.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

#include <cmath>

namespace {

// What a trends object may hold before it is refused whole: more than a
// device can have stored, or than is worth building on the GUI thread.
constexpr int kMaxBurstsPerTrend = 65536;   // stored push replies of one trend
constexpr int kMaxBurstBytes = 4 * 255 + 8; // one reply: 255 samples of 4 bytes
constexpr int kMaxRowsV1 = 4 * 1024 * 1024; // timed rows of the older form
// Compared with the size of the backup file on disk, before any of it is read.
constexpr qint64 kMaxBackupBytes = 64 * 1024 * 1024;

// Parses a hexadecimal text with or without the 0x prefix, so "0xED8D" and "ed8d" both give 60813.
// With validate set, a text that does not parse returns false and leaves *out untouched. Without
// it the result is 0 and the return value is true, so a lenient caller has to test the number and
// not the return value.
bool readHex(const QString& text, quint64* out, bool validate)
{
    QString t = text;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok, 16);
    if (!ok) {
        if (validate)
            return false;
        *out = 0;
        return true;
    }
    *out = v;
    return true;
}

// Four digits, padded with zeros: 250 becomes "0x00FA". toUpper() applies to the digits alone, so
// the prefix keeps its small x.
QString hexId(quint16 id)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

// Why a trends object is refused, or an empty text.
QString refusal(const QJsonObject& trends)
{
    // Wrong types are not refused here: a map that is no array passes, and the callers check the
    // shapes they need. This function looks at sizes and at the correction.
    const QJsonValue map = trends.value(QLatin1String("kxreg_map"));
    if (map.isArray() && map.toArray().size() > TrendsManager::kMaxTrends)
        return QStringLiteral("more than %1 registers").arg(TrendsManager::kMaxTrends);
    // An array is the older form with one row per time, an object is version 2 with the raw
    // replies. The remaining checks apply to the object only.
    const QJsonValue data = trends.value(QLatin1String("data"));
    if (data.isArray() && data.toArray().size() > kMaxRowsV1)
        return QStringLiteral("too many rows");
    if (!data.isObject())
        return {};
    const QJsonObject d = data.toObject();
    const QJsonValue correction = d.value(QLatin1String("correction"));
    if (correction.isDouble() && !std::isfinite(correction.toDouble()))
        return QStringLiteral("a correction that is not finite");
    // toArray() gives an empty array for a missing key or another type, so such a key counts as
    // zero entries and passes.
    for (const char* key : {"reboots", "timeTuples"}) {
        if (d.value(QLatin1String(key)).toArray().size() > TrendsManager::kMaxListEntries)
            return QStringLiteral("too many %1").arg(QLatin1String(key));
    }
    const QJsonObject bursts = d.value(QLatin1String("burstData")).toObject();
    // loadJsonData_v2 cuts the key of an entry to eight bits, which leaves 256 different indexes.
    if (bursts.size() > 256)
        return QStringLiteral("too many trends");
    for (auto it = bursts.begin(); it != bursts.end(); ++it) {
        const QJsonArray records = it->toObject().value(QLatin1String("burstData")).toArray();
        if (records.size() > kMaxBurstsPerTrend)
            return QStringLiteral("too many replies");
        // The length of the Base64 text is tested, so nothing has to be decoded to refuse it. For
        // 1028 bytes the limit is (1028 + 2) / 3 * 4 + 16 = 343 * 4 + 16 = 1388 characters.
        for (const QJsonValue& r : records) {
            if (r.toObject().value(QLatin1String("data")).toString().size() >
                (kMaxBurstBytes + 2) / 3 * 4 + 16)
                return QStringLiteral("an oversized reply");
        }
    }
    return {};
}

} // namespace

// Builds the object that backups embed, with everything under the key "trends". readBackup() steps
// through that key, while fromJson() expects "kxreg_map" and "data" at the top level, that is, the
// inner object.
QJsonDocument TrendsManager::getJson() const
{
    QJsonObject trends;
    QJsonArray map;
    for (quint16 id : mAvailableKxregs)
        map.append(hexId(id));
    trends.insert(QLatin1String("kxreg_map"), map);
    // The older form is chosen only for a demo that holds timed values and no raw replies. As soon
    // as one entry exists in mBurstData the replies are written instead, since version 1 has no
    // place for them.
    const bool v1 = mIsDemo && mBurstData.isEmpty() && !mTrendData.isEmpty();
    trends.insert(QLatin1String("version"), v1 ? 1 : 2);
    if (v1)
        trends.insert(QLatin1String("data"), buildJsonData_v1());
    else
        trends.insert(QLatin1String("data"), buildJsonData_v2());
    return QJsonDocument(QJsonObject{{QLatin1String("trends"), trends}});
}

// Writes the clock data, the lists and the raw replies in the layout that loadJsonData_v2() reads
// back. The 32-bit words are widened to qint64 first, so 4294967295 is written as that number and
// not as -1.
QJsonObject TrendsManager::buildJsonData_v2() const
{
    QJsonObject data;
    data.insert(QLatin1String("correction"), mCorrection);
    data.insert(QLatin1String("lastTimeRef"), qint64(mLastTimeRef));
    data.insert(QLatin1String("activeTimeTupleTRef"), qint64(mActiveTimeTupleTRef));
    data.insert(QLatin1String("activeTimeTupleTs"), qint64(mActiveTimeTupleTs));
    QJsonArray reboots;
    for (quint32 r : mReboots)
        reboots.append(qint64(r));
    data.insert(QLatin1String("reboots"), reboots);
    QJsonArray tuples;
    for (const TimeTuple& t : mTimeTuples)
        tuples.append(QJsonObject{{QLatin1String("timeRef"), qint64(t.first)},
                                  {QLatin1String("ts"), qint64(t.second)}});
    data.insert(QLatin1String("timeTuples"), tuples);

    // Every index up to the highest one held gets an entry, an empty one
    // where nothing was stored.
    int highest = -1;
    for (auto it = mBurstData.cbegin(); it != mBurstData.cend(); ++it)
        highest = std::max(highest, int(it.key()));
    QJsonObject bursts;
    for (int i = 0; i <= highest; ++i) {
        // An index beyond the register list is still written, with register 0, so that its replies
        // are not lost.
        const quint16 reg = i < mAvailableKxregs.size() ? mAvailableKxregs.at(i) : 0;
        QJsonObject extra;
        // 255 means the register is no auxiliary input. Both keys are then left out, and the
        // loader falls back to false and 255 for them.
        const quint8 mode = auxiliaryMode(reg);
        if (mode != 255) {
            extra.insert(QLatin1String("isAuxiliaryInput"), true);
            extra.insert(QLatin1String("auxiliaryMode"), int(mode));
        }
        if (isTemperatureKxReg(reg)) {
            const QJsonValue dd =
                mKxregDefinitions.value(reg).value(QLatin1String("display_decimals"));
            extra.insert(QLatin1String("temperatureUnit"),
                         dd.isString() ? dd.toString() : QString());
        }
        QJsonArray records;
        // value() returns an empty list for an index without replies and does not insert one,
        // which keeps this method const.
        for (const BurstData& b : mBurstData.value(quint16(i)))
            records.append(
                QJsonObject{{QLatin1String("data"), QString::fromLatin1(b.data.toBase64())},
                            {QLatin1String("timeRef"), qint64(b.timeRef)},
                            {QLatin1String("interval"), qint64(b.interval)}});
        // The key is the index as decimal text. QJsonObject orders its keys as text, "10" before
        // "2", so a reader must take the index from the key and not from the position.
        bursts.insert(QString::number(i), QJsonObject{{QLatin1String("kxregId"), hexId(reg)},
                                                      {QLatin1String("extra"), extra},
                                                      {QLatin1String("burstData"), records}});
    }
    data.insert(QLatin1String("burstData"), bursts);
    return data;
}

// Turns one series per register into one row per time. If register A has 1.5 at time 10, and B has
// 2 at 10 and 3 at 20, the rows are {ts 10, v [1.5, 2]} and {ts 20, v [null, 3]}.
QJsonArray TrendsManager::buildJsonData_v1() const
{
    // The outer QMap merges equal times into one row and hands the rows out in ascending time.
    QMap<qint64, QHash<quint16, float>> rows;
    for (quint16 reg : mAvailableKxregs) {
        const QMap<qint64, float> values = mTrendData.value(reg);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            rows[it.key()].insert(reg, it.value());
    }
    QJsonArray out;
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        QJsonArray v;
        // The columns follow mAvailableKxregs, the same order getJson() gives "kxreg_map". Loading
        // matches values to registers by position alone, so both must keep this order.
        for (quint16 reg : mAvailableKxregs) {
            const auto value = row->constFind(reg);
            // A register without a value at this time still takes its column, as null; leaving it
            // out would shift the later values onto the wrong registers.
            v.append(value == row->cend() ? QJsonValue(QJsonValue::Null)
                                          : QJsonValue(double(*value)));
        }
        out.append(QJsonObject{{QLatin1String("ts"), row.key()}, {QLatin1String("v"), v}});
    }
    return out;
}

// Adds to the registers, reboots, time tuples and replies already held and clears none of them.
// fromJson() therefore calls clearLists() and resetData() before it gets here. The timed values
// are not built here; fromJson() calls buildTrendsData() for that afterwards.
void TrendsManager::loadJsonData_v2(const QJsonObject& trends)
{
    const QJsonArray map = trends.value(QLatin1String("kxreg_map")).toArray();
    for (const QJsonValue& v : map) {
        if (!v.isString())
            continue;
        quint64 id = 0;
        // The return value can be ignored: a text that does not parse gives 0, which the next test
        // refuses.
        readHex(v.toString(), &id, false);
        // Up to 32 bits are accepted and the low 16 are kept: "0x0001ED8D" is stored as 0xED8D,
        // while "0x00010000" is cut to 0 and refused. Duplicates and entries past kMaxTrends are
        // skipped too, and loading goes on with the next one.
        if (id > 0xFFFFFFFFULL || quint16(id) == 0 || mAvailableKxregs.contains(quint16(id)) ||
            mAvailableKxregs.size() >= kMaxTrends) {
            qWarning().noquote() << TAG << "loadJsonData_v2"
                                 << "Invalid KXREG in kxreg_map:" << v.toString();
            continue;
        }
        mAvailableKxregs.append(quint16(id));
    }
    saveKxregs();

    const QJsonObject data = trends.value(QLatin1String("data")).toObject();
    const QJsonValue correction = data.value(QLatin1String("correction"));
    // 1.0 is the fallback when the correction is missing or is not a number.
    mCorrection =
        correction.isDouble() && std::isfinite(correction.toDouble()) ? correction.toDouble() : 1.0;
    // Goes through a signed 64-bit integer because converting a negative double straight to
    // quint32 is undefined. This way -1 wraps to 4294967295, and a missing value gives 0.
    const auto word = [](const QJsonValue& v) {
        return quint32(qint64(v.toDouble()));
    };
    mLastTimeRef = word(data.value(QLatin1String("lastTimeRef")));
    mActiveTimeTupleTRef = word(data.value(QLatin1String("activeTimeTupleTRef")));
    mActiveTimeTupleTs = word(data.value(QLatin1String("activeTimeTupleTs")));

    QList<quint32> reboots;
    for (const QJsonValue& v : data.value(QLatin1String("reboots")).toArray()) {
        if (v.isDouble())
            reboots.append(quint32(v.toInteger()));
    }
    // Largest first. Only the list just read is sorted; it is then put behind the reboots already
    // held, without merging the two.
    std::sort(reboots.begin(), reboots.end(), std::greater<quint32>());
    mReboots.append(reboots);

    QList<TimeTuple> tuples;
    for (const QJsonValue& v : data.value(QLatin1String("timeTuples")).toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        // A missing or non-integer member reads as 0; the tuple is kept all the same.
        tuples.append({quint32(o.value(QLatin1String("timeRef")).toInteger()),
                       quint32(o.value(QLatin1String("ts")).toInteger())});
    }
    // Newest time reference first. The sort is stable, so tuples with equal references keep the
    // order they have in the file.
    std::stable_sort(tuples.begin(), tuples.end(),
                     [](const TimeTuple& a, const TimeTuple& b) { return a.first > b.first; });
    mTimeTuples.append(tuples);

    const QJsonObject bursts = data.value(QLatin1String("burstData")).toObject();
    for (auto it = bursts.begin(); it != bursts.end(); ++it) {
        bool ok = false;
        const qulonglong n = it.key().toULongLong(&ok);
        // A key that is no number goes to index 0, and a larger number is cut to eight bits: "257"
        // lands on index 1.
        const quint8 index = ok && n <= 0xFFFFFFFFULL ? quint8(n) : 0;
        const QJsonObject entry = it->toObject();
        quint64 id = 0;
        readHex(entry.value(QLatin1String("kxregId")).toString(), &id, false);
        const quint16 reg = id <= 0xFFFFFFFFULL ? quint16(id) : 0;
        const QJsonObject extra = entry.value(QLatin1String("extra")).toObject();
        // operator[] creates the definition if the register has none yet. The reference lets the
        // three inserts change the stored object in place and leave its other keys alone.
        QJsonObject& def = mKxregDefinitions[reg];
        def.insert(QLatin1String("temperatureUnit"),
                   extra.value(QLatin1String("temperatureUnit")).toString());
        def.insert(QLatin1String("isAuxiliaryInput"),
                   extra.value(QLatin1String("isAuxiliaryInput")).toBool(false));
        // A missing mode becomes 255, the value buildJsonData_v2() treats as no auxiliary input.
        def.insert(QLatin1String("auxiliaryMode"),
                   extra.value(QLatin1String("auxiliaryMode")).toInt(255) & 0xFF);
        // This creates the list even when the entry has no records. The index then still counts
        // when buildJsonData_v2() looks for the highest one, so empty trends at the end survive a
        // load and a save.
        QList<BurstData>& list = mBurstData[index];
        for (const QJsonValue& r : entry.value(QLatin1String("burstData")).toArray()) {
            if (!r.isObject())
                continue;
            const QJsonObject o = r.toObject();
            BurstData b;
            // fromBase64() skips characters outside its alphabet by default, so a damaged text
            // gives shorter or different data and not an error.
            b.data = QByteArray::fromBase64(o.value(QLatin1String("data")).toString().toLatin1());
            b.timeRef = quint32(o.value(QLatin1String("timeRef")).toInteger());
            b.interval = quint32(o.value(QLatin1String("interval")).toInteger());
            list.append(b);
        }
    }
}

// Loads rows of timed values and passes each one to addSample(), so no replies are stored and
// buildTrendsData() is not needed afterwards. It empties the register list itself before filling
// it.
void TrendsManager::loadJsonData_v1(const QJsonObject& trends)
{
    mAvailableKxregs.clear();
    for (const QJsonValue& v : trends.value(QLatin1String("kxreg_map")).toArray()) {
        if (!v.isString())
            continue;
        quint64 id = 0;
        // Parsed strictly, unlike version 2: a text that does not parse is reported by this test
        // and skipped.
        if (!readHex(v.toString(), &id, true) || id > 0xFFFFFFFFULL) {
            qWarning().noquote() << TAG << "loadJsonData_v1"
                                 << "Invalid KXREG in kxreg_map:" << v.toString();
            continue;
        }
        mAvailableKxregs.append(quint16(id));
    }
    for (const QJsonValue& v : trends.value(QLatin1String("data")).toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject row = v.toObject();
        if (!row.contains(QLatin1String("ts")) || !row.contains(QLatin1String("v"))) {
            qWarning().noquote() << TAG << "loadJsonData_v1"
                                 << "Malformed data entry in JSON";
            continue;
        }
        const double ts = double(row.value(QLatin1String("ts")).toInteger());
        const QJsonArray values = row.value(QLatin1String("v")).toArray();
        // Stops at the shorter of the two lists. With three registers, a row of two values fills
        // the first two, and a row of five has its last two ignored.
        for (int i = 0; i < values.size() && i < mAvailableKxregs.size(); ++i) {
            const QJsonValue value = values.at(i);
            // Null marks a gap, as written by buildJsonData_v1(). A value of exactly 9999 or -9999
            // is skipped in the same way, while 9999.5 is kept.
            if (value.isNull() || std::fabs(value.toDouble()) == 9999.0)
                continue;
            addSample(mAvailableKxregs.at(i), ts, value.toDouble());
        }
    }
}

// Replaces the held trends by those of a settings object. A value that cannot become a map returns
// before the reset calls below; an object that is refused later has already gone through them, so
// a refusal does not bring the earlier trends back.
void TrendsManager::fromJson(QVariant jsonDoc, QString service)
{
    if (!jsonDoc.canConvert<QVariantMap>()) {
        qWarning().noquote() << TAG << "fromJson"
                             << "Invalid JSON for trends data.";
        finishWithError(QStringLiteral("Invalid JSON for trends data."));
        return;
    }
    // A settings file's trends replace whatever was held, and never end in a
    // backup of their own.
    mInactivityTimer.stop();
    // Copied before the two reset calls, so that an empty service argument keeps the earlier name
    // whatever they clear.
    const QString keep = mService;
    clearLists();
    resetData();
    mService = service.isEmpty() ? keep : service;
    // A demo device keeps handing out its timed values as the older form.
    mIsDemo = mService.contains(QLatin1String("demo_"));
    // Both marks are taken from the service name, so they must be set after mService has its final
    // value.
    mIsMqtt = mService.contains(QLatin1String(".mqtt"));
    setFlags(true, false, false);

    const QVariantMap map = jsonDoc.toMap();
    // A correction that is no finite number cannot pass through JSON text,
    // but a value handed over from QML can hold one.
    const QVariant correction =
        map.value(QStringLiteral("data")).toMap().value(QStringLiteral("correction"));
    // This has to look at the variant: the conversion to QJsonObject turns NaN and infinity into
    // null, which refusal() lets pass.
    const bool correctionNotFinite =
        (correction.typeId() == QMetaType::Double || correction.typeId() == QMetaType::Float) &&
        !std::isfinite(correction.toDouble());
    const QJsonObject trends = QJsonObject::fromVariantMap(map);
    // An object without a version counts as version 1. A version that is not a number gives 0,
    // which matches neither form and is refused.
    const int version = trends.contains(QLatin1String("version"))
                            ? trends.value(QLatin1String("version")).toInt()
                            : 1;
    const QJsonValue data = trends.value(QLatin1String("data"));
    // The version and the type of "data" have to agree: 1 with an array, 2 with an object.
    const bool acceptable = trends.contains(QLatin1String("data")) &&
                            trends.value(QLatin1String("kxreg_map")).isArray() &&
                            ((version == 1 && data.isArray()) || (version == 2 && data.isObject()));
    const QString refused = !acceptable ? QString()
                            : correctionNotFinite
                                ? QStringLiteral("a correction that is not finite")
                                : refusal(trends);
    // An empty reason has two meanings, accepted or wrong shape, which is why both conditions are
    // tested.
    if (!acceptable || !refused.isEmpty()) {
        setFlags(false, false, true);
        qWarning().noquote() << TAG << "fromJson"
                             << "Missing or invalid 'data' or 'kxreg_map' in JSON" << refused;
        return;
    }
    if (version == 1) {
        loadJsonData_v1(trends);
    } else {
        loadJsonData_v2(trends);
        // Version 2 brings only raw replies, so the timed values have to be derived from them
        // here. Version 1 has already added its values one by one.
        buildTrendsData();
    }
    qDebug().noquote() << TAG << "fromJson"
                       << "Loaded data with" << mAvailableKxregs.size() << "KXREGs.";
    updateFinished();
}

// The same serial gives the same name each time, which is how saving, loading and deleting meet on
// one file. "AB12-3" becomes "AB12-3.tct"; "../x" becomes the first 32 hex digits of its SHA-256
// hash plus ".tct".
QString TrendsManager::backupFileName(const QString& serial)
{
    // The serial comes from the device: only a plain name may become a file
    // name; anything else is named by its hash, so it cannot leave the folder.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    const QString name = plain.match(serial).hasMatch()
                             ? serial
                             : QString::fromLatin1(QCryptographicHash::hash(
                                                       serial.toUtf8(), QCryptographicHash::Sha256)
                                                       .toHex()
                                                       .left(32));
    return name + QLatin1String(".tct");
}

// Empty without a serial. The file methods here call hasSerial() first and so do not work with an
// empty path.
QString TrendsManager::backupFilePath() const
{
    if (mSerial.isEmpty())
        return {};
    return QFileInfo(QDir::cleanPath(mTrendsFolder) + u'/' + backupFileName(mSerial))
        .absoluteFilePath();
}

namespace {

// A file that is reached through a link out of the trends folder is not ours
// to read, replace or delete.
bool staysInFolder(const QString& path, const QString& folder)
{
    const QFileInfo file(path);
    // exists() follows links, so a link to a missing target looks absent; isSymLink() sends it on
    // to the check below, where its empty canonical path refuses it. A path with nothing at it
    // passes, since saving has to create it.
    if (!file.exists() && !file.isSymLink())
        return true;
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonical = file.canonicalFilePath();
    // The added slash keeps a sibling folder out: "/data/trends2/a.tct" starts with "/data/trends"
    // but not with "/data/trends/".
    return !canonical.isEmpty() && !canonicalFolder.isEmpty() &&
           canonical.startsWith(canonicalFolder + u'/');
}

} // namespace

// The operation is used only in the warning, to tell which caller found no serial.
bool TrendsManager::hasSerial(const char* operation) const
{
    if (!mSerial.isEmpty())
        return true;
    qWarning().noquote() << TAG << operation << "No serial number. Service:" << mService;
    return false;
}

bool TrendsManager::saveBurstDataToFile()
{
    if (!hasSerial("saveBurstDataToFile"))
        return false;
    const QString path = backupFilePath();
    // The folder may not exist before the first backup, and the file cannot be created without it.
    QDir().mkpath(QDir::cleanPath(mTrendsFolder));
    if (!staysInFolder(path, mTrendsFolder)) {
        qWarning().noquote() << TAG << "saveBurstDataToFile"
                             << "Failed to save trends data in" << path;
        return false;
    }
    // readBackup() finds the trends again under "extendedData" and then "trends"; the latter level
    // comes from getJson(). The other members are not looked at when loading.
    const QJsonObject outer{{QLatin1String("appName"), QStringLiteral("TamseloConnect")},
                            {QLatin1String("appversion"), QString::fromLatin1(TcVersion::kText)},
                            {QLatin1String("productid"), int(mProductId)},
                            {QLatin1String("extendedData"), getJson().object()}};
    const bool ok = CompressedFile::writeCompressedFile(
        QJsonDocument(outer).toJson(QJsonDocument::Compact), QUrl::fromLocalFile(path));
    if (ok)
        qDebug().noquote() << TAG << "saveBurstDataToFile"
                           << "Trends data saved in" << path;
    else
        qWarning().noquote() << TAG << "saveBurstDataToFile"
                             << "Failed to save trends data in" << path;
    return ok;
}

bool TrendsManager::loadBurstDataFromFile()
{
    if (!hasSerial("loadBurstDataFromFile"))
        return false;
    const QString path = backupFilePath();
    const QFileInfo info(path);
    if (!info.exists()) {
        qDebug().noquote() << TAG << "loadBurstDataFromFile"
                           << "Trends data file not found. File:" << path;
        return false;
    }
    qDebug().noquote() << TAG << "loadBurstDataFromFile"
                       << "File size:" << info.size() << "bytes. File:" << path;
    // Both tests come before the read, so an oversized file or one outside the folder is never
    // opened here.
    if (info.size() > kMaxBackupBytes || !staysInFolder(path, mTrendsFolder)) {
        qDebug().noquote() << TAG << "loadBurstDataFromFile"
                           << "No valid trends data version 2 found in file. File:" << path;
        return false;
    }
    // Opens the resolved path, the one the folder check has compared. The unresolved one is passed
    // along for the log text only.
    return readBackup(CompressedFile::readFile(QUrl::fromLocalFile(info.canonicalFilePath())),
                      path);
}

// Accepts version 2 only and adds its content to what is held. It does not build the timed values;
// a caller that needs them has to do so after a true result.
bool TrendsManager::readBackup(const QByteArray& content, const QString& path)
{
    // Each step gives an empty object when its key is missing or the text is no JSON. Damaged
    // content therefore needs no check of its own: it ends up without a version and is turned down
    // below.
    const QJsonObject trends = QJsonDocument::fromJson(content)
                                   .object()
                                   .value(QLatin1String("extendedData"))
                                   .toObject()
                                   .value(QLatin1String("trends"))
                                   .toObject();
    const QJsonValue version = trends.value(QLatin1String("version"));
    // A missing version counts as 1, as in fromJson(), and is turned down here.
    const int number = trends.contains(QLatin1String("version")) ? version.toInt(0) : 1;
    if (number == 2 && trends.value(QLatin1String("data")).isObject() &&
        refusal(trends).isEmpty()) {
        loadJsonData_v2(trends);
        return true;
    }
    qDebug().noquote() << TAG << "loadBurstDataFromFile"
                       << "No valid trends data version 2 found in file. File:" << path;
    return false;
}

// False covers both a missing file and a failed removal; the log tells them apart, with a debug
// line for the first and a warning for the second.
bool TrendsManager::deleteBurstDataFile()
{
    if (!hasSerial("deleteBurstDataFile"))
        return false;
    const QString path = backupFilePath();
    if (!QFileInfo::exists(path)) {
        qDebug().noquote() << TAG << "deleteBurstDataFile"
                           << "Trends data file not found. File:" << path;
        return false;
    }
    // The order matters: the folder check runs first, and remove() is not reached when it fails.
    if (staysInFolder(path, mTrendsFolder) && QFile::remove(path)) {
        qDebug().noquote() << TAG << "deleteBurstDataFile"
                           << "Trends data file deleted:" << path;
        return true;
    }
    qWarning().noquote() << TAG << "deleteBurstDataFile"
                         << "Failed to delete trends data file:" << path;
    return false;
}
