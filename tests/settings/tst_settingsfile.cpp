/*
 * Checks how settings files are read, refused, filtered and saved, and the compressed container
 * they are kept in. Tests write bytes into a temporary folder or hand them over directly, read
 * them with SettingsFile and compare the outcome with stated values or with what QJsonDocument
 * makes of the same text. Memory use is measured in a child process, so that one read's peak is
 * not mixed with that of the tests before it. The large value reads form a second class, and
 * main() picks the classes to run by an environment variable.
 */
#include "bench/ChildPeak.h"
#include "settings/CompressedFile.h"
#include "settings/SettingsFile.h"
#include "tests/sanitizers/AddressSanitizer.h"
#include "tests/settings/FixtureFile.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtTest/QtTest>

#include <csignal>
#include <functional>
#include <malloc.h>
#include <sys/resource.h>

using kx::AppVersion;

namespace {

// A row that is given a bare C string stores a QString, which does not fit a QByteArray column;
// this makes the cell the right type.
QByteArray json(const char* text)
{
    return QByteArray(text);
}

// A filter fixture: one template setting per rule of the filter.
const char* const kFilterTemplate = R"({
    "productid": ["0xA110:0xA111"], "minfwversion": "0x100", "structureversion": 1,
    "capabilities": [
        {"path": "/Capabilities/HasTimer", "minfwversion": "0x130FF"},
        {"path": "/Capabilities/HasLoad", "productid": "0xA110"}
    ],
    "settings": [
        {"path": "/S/Plain", "label": "Plain"},
        {"path": "/S/Min115", "label": "Min115", "minfwversion": "0x115FF"},
        {"path": "/S/Legacy120", "label": "Legacy120", "minfwversion": "0x120"},
        {"path": "/S/Max133", "label": "Max133", "maxfwversion": "0x133"},
        {"path": "/S/OnlyA110", "label": "OnlyA110", "productid": ["0xA110"]},
        {"path": "/S/Timer", "label": "Timer", "capability": "/Capabilities/HasTimer"},
        {"path": "/S/Load", "label": "Load", "capability": "/Capabilities/HasLoad"},
        {"path": "/S/Unknown", "label": "Unknown", "capability": "/Capabilities/Nowhere"}
    ]})";

// A device's trends as a file holds them: `points` rows of a time and a
// value, with `flaw` in place of row `at`.
QByteArray trendsText(int points, int at = -1, const QByteArray& flaw = {})
{
    QByteArray text = "[";
    for (int n = 0; n < points; ++n) {
        if (n > 0)
            text += ",\n";
        // Row 1, for example, is [1767225660, 12.01]: the time grows by 60 a row, the value by
        // 0.01 until it starts over after 500 rows. With the default position of -1 no row is
        // replaced.
        text += n == at ? flaw
                        : "[" + QByteArray::number(1767225600 + n * 60) + ", " +
                              QByteArray::number(12.0 + double(n % 500) / 100.0) + "]";
    }
    return text + "]";
}

// A saved device file with `members` after its values.
QByteArray deviceFile(const QByteArray& members)
{
    // The members go right behind the closing brace of the data, so they have to bring their own
    // leading comma; the brace that ends the file is added here.
    return R"({"productid": "0xA389", "minfwversion": "0x417", "structureversion": 1,
        "data": {"/Soc": 87.4})" +
           members + "}";
}

QByteArray withTrends(const QByteArray& trends)
{
    return deviceFile(R"(, "extendedData": {"trends": )" + trends + "}");
}

// The peak memory of reading the settings file at `path` in a child, over
// the file's size; 0 when it could not be measured, or when the read failed
// or `holdsAll` does not hold for what it read (checked in the child: a
// second read of a file this size, unoptimised, costs seconds).
double readPeakRatio(const QString& path, const std::function<bool(const SettingsFile&)>& holdsAll)
{
    // The heap that cases before left free would take the child's growth
    // unseen.
    malloc_trim(0);
    // An empty child shows what forking this process costs by itself; only the growth over that is
    // charged to the read.
    const long base = childPeakKiB([] {});
    const long peak = childPeakKiB([&] {
        SettingsFile file(path);
        // _exit ends the child at once, without running the exit handlers or flushing the buffers
        // copied from the test program it was forked from.
        if (!file.readFile() || !holdsAll(file))
            _exit(1);
    });
    const double size = double(QFileInfo(path).size());
    // Both peaks are in KiB and the size is in bytes: 20,000 KiB of growth for a file of
    // 10,240,000 bytes gives 2.0.
    return base > 0 && peak > 0 && size > 0 ? double(peak - base) * 1024.0 / size : 0.0;
}

// The order of a file's values: as a save writes them (path order), the
// order a device lists them in (unit by unit, value by value, which is no
// path order past ten of each), or backwards.
enum class Order { Paths, Listed, Backwards };

// The members of a bus system's values: `count` paths of units of 64
// values, every few a value of another kind.
QList<QByteArray> valueMembers(int count, Order order)
{
    QList<QByteArray> members;
    for (int n = 0; n < count; ++n) {
        // Member 130, for example, is /Devices/2/Settings/Value2, as 130 is twice 64 and 2.
        const QByteArray path = "\"/Devices/" + QByteArray::number(n / 64) + "/Settings/Value" +
                                QByteArray::number(n % 64) + "\": ";
        // The brace inside the string is there for a reader that pairs brackets: it must not count
        // it as the end of the object.
        static const QByteArray kinds[] = {
            "null",  "true", "\"text\"", "[1, [2, {\"a\": 3}]]", "{\"b\": [], \"c\": \"}\"}",
            "-1.5e3"};
        // Every seventh member takes the next of the six kinds, so n = 42 is null again; the
        // others hold a quarter of n, such as 1.25 for 5.
        members.append(path + (n % 7 == 0 ? kinds[n / 7 % 6] : QByteArray::number(n * 0.25)));
    }
    // Whole members are sorted, not bare paths, and the order is still that of the paths: the
    // quote that ends Value1 sorts before the 0 of Value10.
    if (order == Order::Paths)
        std::sort(members.begin(), members.end());
    else if (order == Order::Backwards)
        std::reverse(members.begin(), members.end());
    return members;
}

// The text of `members`, with `flaw` in place of member `at`.
QByteArray valuesText(QList<QByteArray> members, int at = -1, const QByteArray& flaw = {})
{
    // The list came in by value, so the flaw stays in this copy and the caller can use the same
    // members for the next row.
    if (at >= 0)
        members[at] = flaw;
    return members.join(",\n");
}

// A saved device file of the values `members`, with a member after them.
QByteArray valuesFile(const QByteArray& members)
{
    // The description stands behind the values so that a test can see whether the reader finds its
    // place again after them.
    return R"({"productid": "0xA389", "minfwversion": "0x417", "structureversion": 1,
        "data": {)" +
           members + R"(}, "description": "after the values"})";
}

QStringList paths(const QList<const SettingsFile::Setting*>& settings)
{
    QStringList list;
    for (const SettingsFile::Setting* setting : settings)
        list.append(setting->path);
    return list;
}

} // namespace

class TstSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void productIdLists_data();
    void productIdLists();
    void validity_data();
    void validity();
    void failedCheckKeepsReadMembers();
    void templateEntries();
    void dataValues();
    void oversizedFileRefused();
    void extendedDataReadAsTheDocumentReadsIt_data();
    void extendedDataReadAsTheDocumentReadsIt();
    void trendsHeldNearTheirSize();
    void saveReadRoundTrip();
    void saveWithoutFirmwareOrExtendedData();
    void secretsStayOut_data();
    void secretsStayOut();
    void stationWifiPasswordsAreBlanked();
    void savedFileInflatesWithZlib();
    void containerRead_data();
    void containerRead();
    void containerWrite();
    void packedInPiecesAsWhole();
    void shortWriteIsFailure();
    void filteredSettings_data();
    void filteredSettings();
    void reportedCapabilities();

private:
    QString write(const QString& name, const QByteArray& bytes);
    QTemporaryDir mDir;
};

QString TstSettingsFile::write(const QString& name, const QByteArray& bytes)
{
    return writeFixture(mDir, name, bytes);
}

// The reads of large values: most of the time of these tests under the
// sanitizers, so a ctest entry of their own, with a time limit of its own.
class TstSettingsValues : public QObject
{
    Q_OBJECT

private slots:
    void valuesReadAsTheDocumentReadsIt_data();
    void valuesReadAsTheDocumentReadsIt();
    void valuesHeldNearTheirSize_data();
    void valuesHeldNearTheirSize();

private:
    QString write(const QString& name, const QByteArray& bytes)
    {
        return writeFixture(mDir, name, bytes);
    }
    QTemporaryDir mDir;
};

void TstSettingsFile::productIdLists_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QList<uint>>("ids");
    // The ids a list yields and whether it was sound are two answers: a reversed range or an
    // object yields nothing and is still sound, while an id too wide makes the list unsound.
    QTest::addColumn<bool>("sound");
    QTest::newRow("range") << json(R"("0xA110:0xA111")") << QList<uint>{0xA110, 0xA111} << true;
    QTest::newRow("reversed range") << json(R"("0xA111:0xA110")") << QList<uint>{} << true;
    QTest::newRow("list of ranges and ids")
        << json(R"(["0x203:0x205", "0xA381:0xA383", "0xC034"])")
        << QList<uint>{0x203, 0x204, 0x205, 0xA381, 0xA382, 0xA383, 0xC034} << true;
    // The digits 4121 are taken as 0x4121, which is 16673, and not as the decimal number.
    QTest::newRow("number read as hex digits") << json("[4121]") << QList<uint>{0x4121} << true;
    QTest::newRow("not hex") << json(R"("A1G0")") << QList<uint>{0} << true;
    QTest::newRow("object") << json(R"({"a": "0xA110"})") << QList<uint>{} << true;
    QTest::newRow("duplicates stay")
        << json(R"(["0xA110", "0xA110:0xA110"])") << QList<uint>{0xA110, 0xA110} << true;
    // The last id of the space must still end the expansion.
    QTest::newRow("top of the space")
        << json(R"("0xFFFE:0xFFFF")") << QList<uint>{0xFFFE, 0xFFFF} << true;
    // Product ids are 16-bit: a wider id or range is refused, never cut to
    // another product's id, and the whole list with it.
    QTest::newRow("id above 16 bits") << json(R"(["0xA110", "0x1A110"])") << QList<uint>{} << false;
    // Read as decimal, 41216 would be 0xA100 and fit; its digits read as hexadecimal give 0x41216,
    // which needs more than 16 bits.
    QTest::newRow("number above 16 bits") << json("[41216]") << QList<uint>{} << false;
    QTest::newRow("range above 16 bits") << json(R"("0x10000:0x1FFFF")") << QList<uint>{} << false;
    QTest::newRow("range reaching past 16 bits")
        << json(R"("0xFFFF:0x10000")") << QList<uint>{} << false;
    // Expanding this before checking the bounds would list over four billion ids.
    QTest::newRow("whole 32-bit space") << json(R"("0x0:0xFFFFFFFF")") << QList<uint>{} << false;
}

void TstSettingsFile::productIdLists()
{
    QFETCH(QByteArray, value);
    QFETCH(QList<uint>, ids);
    QFETCH(bool, sound);
    // A JSON document has to be an array or an object, so the value is wrapped in an array and
    // taken out again.
    const QJsonDocument document = QJsonDocument::fromJson("[" + value + "]");
    // Starts as the opposite of what is expected, so the test fails if the function does not set
    // it.
    bool ok = !sound;
    QCOMPARE(SettingsFile::jsonToPidList(document.array().at(0), &ok), ids);
    QCOMPARE(ok, sound);
}

void TstSettingsFile::validity_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("valid");
    const QByteArray settings = R"("settings": [{"path": "/Settings/A"}])";
    QTest::newRow("template") << QByteArray(R"({"productid": "0xA110", "minfwversion": "0x100",
        "structureversion": 1, )" + settings +
                                            "}")
                              << true;
    QTest::newRow("saved file, data only") << json(R"({"productid": "0xA110",
        "minfwversion": "0x100", "structureversion": 1, "data": {"/ProductId": 41232}})")
                                           << true;
    QTest::newRow("minimum firmware 0") << QByteArray(R"({"productid": "0xA110",
        "minfwversion": "0", "structureversion": 1, )" +
                                                      settings + "}")
                                        << false;
    QTest::newRow("no minimum firmware") << QByteArray(R"({"productid": "0xA110",
        "structureversion": 1, )" + settings + "}")
                                         << false;
    QTest::newRow("minimum firmware as number") << QByteArray(R"({"productid": "0xA110",
        "minfwversion": 256, "structureversion": 1, )" + settings +
                                                              "}")
                                                << false;
    // A reversed range is sound as a list but yields no ids, and a file that fits no product is
    // refused.
    QTest::newRow("reversed range") << QByteArray(R"({"productid": "0xA111:0xA110",
        "minfwversion": "0x100", "structureversion": 1, )" +
                                                  settings + "}")
                                    << false;
    QTest::newRow("neither settings nor data") << json(R"({"productid": "0xA110",
        "minfwversion": "0x100", "structureversion": 1})")
                                               << false;
    QTest::newRow("structure version 2") << QByteArray(R"({"productid": "0xA110",
        "minfwversion": "0x100", "structureversion": 2, )" +
                                                       settings + "}")
                                         << false;
    QTest::newRow("no structure version") << QByteArray(R"({"productid": "0xA110",
        "minfwversion": "0x100", )" + settings + "}")
                                          << false;
    // A few kilobytes of ranges would expand to tens of millions of ids;
    // one file's lists together are capped, generously for real files.
    const auto withSettings = [](int count, const auto& productIds) {
        // Builds a template with the given number of settings; the callback gives each entry's
        // product ids as JSON text, so the rows vary only those.
        QStringList entries;
        for (int i = 0; i < count; ++i)
            entries.append(
                QStringLiteral(R"({"path": "/S/%1", "productid": %2})").arg(i).arg(productIds(i)));
        return R"({"productid": "0xA110", "minfwversion": "0x100", "structureversion": 1,
            "settings": [)" +
               entries.join(u',').toLatin1() + "]}";
    };
    // Entry 1 gets 0x100:0x1ff, 256 ids. For 200 entries that makes 51,200 ids, and the last
    // range, 0xc700:0xc7ff, still fits into 16 bits.
    const auto ownRange = [](int i) {
        return QStringLiteral(R"("0x%1:0x%2")").arg(i * 0x100, 0, 16).arg(i * 0x100 + 0xFF, 0, 16);
    };
    // 65,536 ids each, so 400 settings would come to over 26 million.
    const auto everyId = [](int) {
        return QStringLiteral(R"("0x0:0xFFFF")");
    };
    // One argument fills both places, giving ranges such as 0x1f:0x1f. 5,000 of them hold only
    // 5,000 ids, far fewer than the accepted 51,200 of ownRange, so the sum of ids alone cannot be
    // what refuses them.
    const auto oneIdRange = [](int i) {
        return QStringLiteral(R"("0x%1:0x%1")").arg(i, 0, 16);
    };
    const auto wideId = [](int) {
        return QStringLiteral(R"(["0x1A110"])");
    };
    QTest::newRow("a range of its own for each of 200 settings")
        << withSettings(200, ownRange) << true;
    QTest::newRow("every id for each of 400 settings") << withSettings(400, everyId) << false;
    QTest::newRow("5,000 ranges of one id each") << withSettings(5000, oneIdRange) << false;
    // Refused as a whole: a setting left without its ids would apply to
    // every product.
    QTest::newRow("setting id above 16 bits") << withSettings(1, wideId) << false;
    QTest::newRow("capability id above 16 bits") << json(R"({"productid": "0xA110",
        "minfwversion": "0x100", "structureversion": 1, "settings": [{"path": "/S/A"}],
        "capabilities": [{"path": "/Capabilities/X", "productid": "0x10000:0x1FFFF"}]})")
                                                 << false;
    QTest::newRow("file id above 16 bits") << json(R"({"productid": "0x1A110",
        "minfwversion": "0x100", "structureversion": 1, "settings": [{"path": "/S/A"}]})")
                                           << false;
    QTest::newRow("not JSON") << json("{\"productid\": ") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // The container is recognised by its content, so the same bytes have to pass from a file and
    // from memory.
    QTest::newRow("compressed template")
        << CompressedFile::pack(R"({"productid": "0xA110", "minfwversion": "0x100",
            "structureversion": 1, )" +
                                settings + "}")
        << true;
}

void TstSettingsFile::validity()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, valid);
    SettingsFile file(write(QStringLiteral("validity.vozo"), content));
    QCOMPARE(file.readFile(), valid);
    // The same content handed over as bytes must get the same verdict as the file; no file of the
    // given name has to exist.
    SettingsFile fromBytes(QStringLiteral("bytes"));
    QCOMPARE(fromBytes.readFromBytes(content), valid);

    SettingsFile missing(mDir.filePath(QStringLiteral("no such file.vozo")));
    QVERIFY(!missing.readFile());
}

void TstSettingsFile::failedCheckKeepsReadMembers()
{
    SettingsFile file(write(QStringLiteral("structure 2.vozo"), R"({"productid": "0xA110:0xA111",
        "description": "Chargers", "appversion": "v6.40", "minfwversion": "0x100",
        "maxfwversion": "0x2FFFF", "structureversion": 2, "settings": [{"path": "/A"}]})"));
    // Before the read the version is 0xFFFFFF, so the 0x100 found below can only come from the
    // refused file.
    QCOMPARE(file.minFwVersion.number(), 0xFFFFFFu);
    QVERIFY(!file.readFile());
    QCOMPARE(file.productIds, (QList<uint>{0xA110, 0xA111}));
    QCOMPARE(file.description, QStringLiteral("Chargers"));
    QCOMPARE(file.structureVersion, 2);
    QCOMPARE(file.minFwVersion.number(), 0x100u);
    QCOMPARE(file.maxFwVersion.number(), 0x2FFFFu);
    // v6.40 becomes 6400: the major number times 1000 plus the minor times 10. By the same rule
    // 6510 is the v6.51 that a saved file carries.
    QCOMPARE(file.fileAppVersion, 6400);
    QCOMPARE(file.currentAppVersion, 6510);
    // Settings come after the checks.
    QVERIFY(file.settings.empty());
}

void TstSettingsFile::templateEntries()
{
    // The path is given as a URL with an encoded blank; the file is found.
    write(QStringLiteral("tem plate.vozo"), R"({"productid": ["0xA110", 4121],
        "minfwversion": "0x100", "structureversion": 1,
        "settings": [
            {"path": "/Devices/{re}[0-9]+{re}/Settings/BatteryCapacity", "label": "Capacity",
             "min": 0, "max": 9999, "defaultvalue": 200, "minfwversion": "0",
             "maxfwversion": "0x2FFFF", "capability": "/Capabilities/HasBms"},
            {"path": "/Settings/Mode", "label": "Mode A", "productid": "0xA110"},
            {"path": "/Settings/Mode", "label": "Mode B", "productid": "0xA111"}
        ]})");
    SettingsFile file(QUrl::fromLocalFile(mDir.filePath(QStringLiteral("tem plate.vozo")))
                          .toString(QUrl::FullyEncoded));
    QVERIFY(file.readFile());
    QCOMPARE(file.productIds, (QList<uint>{0xA110, 0x4121}));
    QCOMPARE(file.settings.size(), size_t(3));

    // The {re} markers around the expression are gone from the path, and the flag tells that the
    // path is a pattern.
    const SettingsFile::Setting& pattern = *file.settings.at(0);
    QCOMPARE(pattern.path, QStringLiteral("/Devices/[0-9]+/Settings/BatteryCapacity"));
    QVERIFY(pattern.isRegEx);
    // A setting may have a minimum of 0, which the file itself may not; see the row for it in
    // validity_data().
    QCOMPARE(pattern.minFwVersion.number(), 0u);
    QCOMPARE(pattern.maxFwVersion.number(), 0x2FFFFu);
    QCOMPARE(pattern.defaultValue.toInt(), 200);
    QCOMPARE(pattern.max.toInt(), 9999);
    QCOMPARE(pattern.capability, QStringLiteral("/Capabilities/HasBms"));
    // The question is put with the stored path, without markers. A path that no setting has gives
    // false, not an error.
    QVERIFY(file.isRegExSetting(pattern.path));
    QVERIFY(!file.isRegExSetting(QStringLiteral("/Settings/Mode")));
    QVERIFY(!file.isRegExSetting(QStringLiteral("/Settings/None")));
    // A limit the entry does not give is a null value and so differs from the 0 of the first
    // entry's minimum.
    QVERIFY(file.settings.at(1)->min.isNull());

    // Both stay listed, the later one is found by path, and the filter lets
    // at most one of them through for a product.
    QCOMPARE(file.settingsByPath.value(QStringLiteral("/Settings/Mode"))->label,
             QStringLiteral("Mode B"));
    // Mode A is held back by its product id. The pattern drops out as well, since its capability
    // is neither declared by the template nor reported by the caller, which leaves one setting.
    const auto forA111 = file.getFilteredSettings(AppVersion(0x0120FF), AppVersion(), 0xA111, {});
    QCOMPARE(forA111.size(), 1);
    QCOMPARE(forA111.at(0)->label, QStringLiteral("Mode B"));
}

void TstSettingsFile::dataValues()
{
    SettingsFile file(write(QStringLiteral("data.vozo"), R"({"productid": "0xA389",
        "minfwversion": "0x417", "structureversion": 1, "extendedData": {"trends": [1, 2]},
        "data": {"/Soc": 87.4, "/Count": 12, "/Name": "x", "/Empty": null, "/Flag": true,
                 "/List": [1, "a"], "/Key": "AQI="}})"));
    QVERIFY(file.readFile());
    // No "/FirmwareVersion" in the data: 0, not unset.
    QCOMPARE(file.dataFwVersion.number(), 0u);
    QCOMPARE(file.data.keys(),
             (QStringList{"/Count", "/Empty", "/Flag", "/Key", "/List", "/Name", "/Soc"}));
    // A whole number becomes a 64-bit integer, while 87.4 below stays a double.
    QCOMPARE(file.data.value("/Count").metaType().id(), QMetaType::LongLong);
    QCOMPARE(file.data.value("/Soc").toDouble(), 87.4);
    QVERIFY(file.data.value("/Empty").isNull());
    QCOMPARE(file.data.value("/List").toList().size(), 2);
    // Byte arrays are kept as their base64 text.
    QCOMPARE(file.data.value("/Key").toString(), QStringLiteral("AQI="));
    QCOMPARE(file.extendedData.value("trends").toArray().size(), 2);
}

void TstSettingsFile::oversizedFileRefused()
{
    // A sound file made larger than the limit by trailing blanks, which JSON
    // allows: refused by its size, as its content is when it comes as bytes.
    const QByteArray json = R"({"productid": "0xA389", "minfwversion": "0x417",
        "structureversion": 1, "data": {"/Soc": 87.4}})";
    const QString path = write(QStringLiteral("fits.vozo"), json);
    // Shows that the content is sound, so that the refusal below can only be due to the size.
    QVERIFY(SettingsFile(path).readFile());
    const QByteArray blanks(SettingsFile::MaxFileBytes + 1 - json.size(), ' ');
    QFile big(path);
    QVERIFY(big.open(QIODevice::Append));
    QCOMPARE(big.write(blanks), blanks.size());
    big.close();
    SettingsFile file(path);
    QVERIFY(!file.readFile());
    QVERIFY(file.data.isEmpty());
    QVERIFY(!SettingsFile(QString()).readFromBytes(json + blanks));
}

void TstSettingsFile::extendedDataReadAsTheDocumentReadsIt_data()
{
    // Trends of 5,000 rows, twice what the reader checks at once, with a
    // flaw in the middle of them, where only the file's own parse of the
    // whole text used to see it.
    QTest::addColumn<QByteArray>("text");
    // No row says whether its text is sound, as the test asks QJsonDocument. That matters for the
    // flaws whose verdict is a matter of the parser, such as an unknown escape.
    QTest::newRow("sound") << withTrends(trendsText(5000));
    QTest::newRow("row without its comma") << withTrends(trendsText(5000, 2500, "[1, 2] [3, 4]"));
    QTest::newRow("comma before a row's end") << withTrends(trendsText(5000, 2500, "[1, 2,]"));
    QTest::newRow("brackets that do not pair") << withTrends(trendsText(5000, 2500, "[1, 2}"));
    QTest::newRow("bad escape") << withTrends(trendsText(5000, 2500, R"("\x")"));
    QTest::newRow("string not closed") << withTrends(trendsText(5000, 2500, R"("open)"));
    QTest::newRow("word that is no value") << withTrends(trendsText(5000, 2500, "nan"));
    QTest::newRow("one row larger than a check")
        << withTrends(trendsText(3, 1, '"' + QByteArray(100000, 'a') + '"'));
    QTest::newRow("nested deeper than the reader scans")
        << withTrends(trendsText(5000, 2500, QByteArray(300, '[') + QByteArray(300, ']')));
    QTest::newRow("bad key before large trends")
        << deviceFile(R"(, "extendedData": {"tr\ends": )" + trendsText(5000) + "}");
    QTest::newRow("named twice") << deviceFile(
        R"(, "extendedData": {"a": 1}, "extendedData": {"t": )" + trendsText(5000) + "}");
    QTest::newRow("named with an escape")
        << deviceFile(R"(, "extended\u0044ata": {"trends": )" + trendsText(5000) + "}");
    QTest::newRow("not an object") << deviceFile(R"(, "extendedData": )" + trendsText(5000));
    QTest::newRow("empty") << deviceFile(R"(, "extendedData": {})");
    QTest::newRow("text after the file") << withTrends(trendsText(5000)) + " x";
    QTest::newRow("small beside large values") << deviceFile(
        R"(, "pad": ")" + QByteArray(200000, 'p') + R"(", "extendedData": {"trends": [[1, 2]]})");
}

void TstSettingsFile::extendedDataReadAsTheDocumentReadsIt()
{
    QFETCH(QByteArray, text);
    QJsonParseError error;
    const QJsonObject document = QJsonDocument::fromJson(text, &error).object();
    // QJsonDocument parses the whole text at once and sets the verdict; the reader, however it
    // splits the work, must agree with it.
    const bool sound = error.error == QJsonParseError::NoError;
    SettingsFile file(write(QStringLiteral("extended.vozo"), text));
    QCOMPARE(file.readFile(), sound);
    if (!sound)
        return;
    QCOMPARE(file.data.value("/Soc").toDouble(), 87.4);
    const QJsonObject expected = document.value("extendedData").toObject();
    QCOMPARE(file.extendedData.object(), expected);
    QCOMPARE(file.extendedData.isEmpty(), expected.isEmpty());

    // Saved and read again, the same object.
    file.filePath = mDir.filePath(QStringLiteral("extended saved.vozo"));
    // The save goes to the path set just before, so the file read first stays as it was. The
    // values hold no /ProductId, so the save has to go by the productid read from the file.
    QVERIFY(file.saveFile());
    SettingsFile again(file.filePath);
    QVERIFY(again.readFile());
    QCOMPARE(again.extendedData.object(), expected);
}

void TstSettingsFile::trendsHeldNearTheirSize()
{
    if (kAddressSanitized)
        QSKIP("the sanitizer's allocator keeps what is freed");
    // About 10 MB, nearly all of it trend points: one container each, they
    // took seven to eight times the file's size while it was read.
    const QString path = write(QStringLiteral("trends.vozo"), withTrends(trendsText(400000)));
    // The points are counted outside the child: as an array they would take
    // several times the memory whose peak is measured.
    const double ratio = readPeakRatio(path, [](const SettingsFile&) { return true; });
    // Has to come first: a failed measurement gives 0, which the limit below would accept.
    QVERIFY(ratio > 0);
    SettingsFile file(path);
    QVERIFY(file.readFile());
    QCOMPARE(file.extendedData.value("trends").toArray().size(), 400000);
    QVERIFY2(ratio < 3.0, qPrintable(QStringLiteral("x%1 the file's size").arg(ratio)));
}

void TstSettingsValues::valuesReadAsTheDocumentReadsIt_data()
{
    // Values of several ranges of paths (the reader parses about 256 KiB
    // of them at once), with flaws in the middle of them, where only the
    // file's own parse of the whole text used to see them.
    QTest::addColumn<QByteArray>("text");
    // A member takes about 40 bytes, so 30,000 make over a megabyte, which is several of the
    // ranges named above.
    constexpr int kCount = 30000;
    const QList<QByteArray> inPathOrder = valueMembers(kCount, Order::Paths);
    const QList<QByteArray> listed = valueMembers(kCount, Order::Listed);
    QTest::newRow("in path order") << valuesFile(valuesText(inPathOrder));
    QTest::newRow("in a device's order") << valuesFile(valuesText(listed));
    QTest::newRow("backwards") << valuesFile(valuesText(valueMembers(kCount, Order::Backwards)));
    QTest::newRow("one value") << valuesFile(R"("/Soc": 87.4)");
    // Member 1 of the list already has this path, so the two stand some 20,000 members apart in
    // the text.
    QTest::newRow("a path twice, far apart")
        << valuesFile(valuesText(listed, 20000, R"("/Devices/0/Settings/Value1": "later")"));
    QTest::newRow("a path twice, side by side")
        << valuesFile(valuesText(inPathOrder, 15001, R"("/Devices/0/Settings/Value1": "later")"));
    QTest::newRow("member without its comma")
        << valuesFile(valuesText(listed, 15000, R"("/A": 1 "/B": 2)"));
    QTest::newRow("empty member") << valuesFile(valuesText(listed, 15000, ""));
    QTest::newRow("comma after the last") << valuesFile(valuesText(inPathOrder) + ",");
    QTest::newRow("brackets that do not pair")
        << valuesFile(valuesText(listed, 15000, R"("/A": [1, 2})"));
    QTest::newRow("bad escape in a value")
        << valuesFile(valuesText(listed, 15000, R"("/A": "\x")"));
    QTest::newRow("word that is no value") << valuesFile(valuesText(listed, 15000, R"("/A": nan)"));
    QTest::newRow("key that is no string") << valuesFile(valuesText(listed, 15000, R"(/A: 1)"));
    QTest::newRow("nested deeper than the reader scans") << valuesFile(
        valuesText(listed, 15000, R"("/A": )" + QByteArray(300, '[') + QByteArray(300, ']')));
    QTest::newRow("path with an escape")
        << valuesFile(valuesText(listed, 15000, R"("/Devices/0/Settings/Value\u0031": 9)"));
    // The literal is cut after \x9f because a hexadecimal escape takes every hexadecimal digit
    // that follows, and the e would count as one.
    QTest::newRow("path beyond ASCII") << valuesFile(valuesText(listed, 15000,
                                                                "\"/Gr\xc3\xb6\xc3\x9f"
                                                                "e\": 9"));
    QTest::newRow("values named twice")
        << R"({"productid": "0xA389", "minfwversion": "0x417", "structureversion": 1,
        "data": {"/Soc": 1}, "data": {)" +
               valuesText(listed) + "}}";
    QTest::newRow("values that are no object")
        << R"({"productid": "0xA389", "minfwversion": "0x417", "structureversion": 1,
        "data": [)" +
               valuesText(valueMembers(10, Order::Listed)) + "]}";
    // This and the next row are sound JSON, but a file without values is refused all the same.
    QTest::newRow("no values") << valuesFile({});
    // Big enough to be read in ranges, with no path to range them by.
    QTest::newRow("values that are all blank space") << valuesFile(QByteArray(600 * 1024, ' '));
    QTest::newRow("text after the file") << valuesFile(valuesText(inPathOrder)) + " x";
    QTest::newRow("flaw after the values") << valuesFile(valuesText(inPathOrder)) + "}";
}

void TstSettingsValues::valuesReadAsTheDocumentReadsIt()
{
    QFETCH(QByteArray, text);
    QJsonParseError error;
    const QJsonObject document = QJsonDocument::fromJson(text, &error).object();
    const QJsonObject expected = document.value("data").toObject();
    // A file that holds no values holds nothing.
    const bool sound = error.error == QJsonParseError::NoError && !expected.isEmpty();
    SettingsFile file(write(QStringLiteral("values.vozo"), text));
    QCOMPARE(file.readFile(), sound);
    if (!sound)
        return;
    QCOMPARE(file.description, document.value("description").toString());
    QCOMPARE(file.data.size(), expected.size());
    QCOMPARE(file.data.keys(), expected.keys());
    QStringList walked;
    for (auto it = file.data.cbegin(); it != file.data.cend(); ++it) {
        walked.append(it.key());
        const QJsonValue value = expected.value(it.key());
        // A JSON null turns into a variant that holds a null pointer, not into an invalid one, so
        // it is replaced before the comparison.
        QCOMPARE(it.value(), value.isNull() ? QVariant() : value.toVariant());
        QVERIFY(file.data.constFind(it.key()) == it);
    }
    QCOMPARE(walked, expected.keys());
    QVERIFY(!file.data.contains(QStringLiteral("/Nowhere")));
    QVERIFY(file.data.constFind(QStringLiteral("/Nowhere")) == file.data.cend());

    // A value added afterwards, before, between and after all the others,
    // takes its place in path order.
    QStringList added = expected.keys();
    // The first sorts before everything else, the last behind all paths in /Devices and /Soc, and
    // the middle one falls between Value10 and Value11 of unit 1.
    for (const QString path : {"/", "/Devices/1/Settings/Value10x", "/ZZ"}) {
        file.insertData(path, 1);
        added.insert(std::lower_bound(added.begin(), added.end(), path), path);
    }
    QCOMPARE(file.data.keys(), added);
    QCOMPARE(file.data.value(QStringLiteral("/Devices/1/Settings/Value10x")).toInt(), 1);
}

void TstSettingsValues::valuesHeldNearTheirSize_data()
{
    QTest::addColumn<int>("order");
    QTest::newRow("in path order") << int(Order::Paths);
    QTest::newRow("in a device's order") << int(Order::Listed);
}

void TstSettingsValues::valuesHeldNearTheirSize()
{
    if (kAddressSanitized)
        QSKIP("the sanitizer's allocator keeps what is freed");
    QFETCH(int, order);
    // About 10 MB of values, parsed whole with the whole text beside them,
    // and the parser's sort of them: over three times the file's size.
    constexpr int kCount = 300000;
    const QString path = write(QStringLiteral("values.vozo"),
                               valuesFile(valuesText(valueMembers(kCount, Order(order)))));
    // The number of values is checked in the child, so this process does not need a second read;
    // kCount is a constant expression and needs no capture.
    const double ratio =
        readPeakRatio(path, [](const SettingsFile& file) { return file.data.size() == kCount; });
    QVERIFY(ratio > 0);
    QVERIFY2(ratio < 3.0, qPrintable(QStringLiteral("x%1 the file's size").arg(ratio)));
}

void TstSettingsFile::saveReadRoundTrip()
{
    // The folder does not exist yet; saving makes it.
    const QString path = mDir.filePath(QStringLiteral("new folder/saved.vozo"));
    SettingsFile out(path);
    out.insertData(QStringLiteral("/ProductId"), 0xA32C);
    out.insertData(QStringLiteral("/FirmwareVersion"), 0x0161FF);
    // The length is given because these are raw bytes, not text. JSON has no such type, so they
    // are saved as the base64 text AQI=, and that is what comes back below.
    out.insertData(QStringLiteral("/Settings/Cbor/List"), QByteArray("\x01\x02", 2));
    out.insertData(QStringLiteral("/Settings/On"), true);
    out.insertData(QStringLiteral("/Settings/Off"), false);
    out.insertData(QStringLiteral("/Settings/None"), QVariant());
    out.insertData(QStringLiteral("/CustomName"), QStringLiteral("Boat"));
    out.insertData(QStringLiteral("/Soc"), 87.5);
    out.insertData(QStringLiteral("/List"), QVariantList{1, QStringLiteral("a")});
    // Quote, backslash, tab and a letter beyond ASCII each need their own treatment in JSON text,
    // and the text is compared with Qt's own layout below.
    out.insertData(QStringLiteral("/Settings/Note"), QStringLiteral("say \"hi\"\\ \u00fc\t"));
    out.insertData(QStringLiteral("/Settings/Nested"),
                   QVariantList{QVariantList{1, 2}, QVariantMap{{QStringLiteral("k"), 0.1}}});
    out.addExtendedData(QJsonObject{{"trends", QJsonArray{1, 2, 3}}});
    QVERIFY(out.saveFile());

    // Magic, big-endian length of the JSON text, then the stream.
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    QVERIFY(bytes.startsWith("TCCFH"));
    const QByteArray content = CompressedFile::readFile(QUrl::fromLocalFile(path));
    QCOMPARE(content, out.toJson());
    // Packed while written, the bytes of the whole text packed at once.
    QCOMPARE(bytes, QByteArray("TCCFH") + qCompress(content, -1));
    // The length starts at byte 5, behind the five letters of the magic. It is part of what
    // qCompress() writes, which puts the four bytes in front of its stream.
    QCOMPARE(qFromBigEndian<quint32>(bytes.constData() + 5), quint32(content.size()));
    // Written value by value, the text is still the document's own layout,
    // as files saved before have it.
    QCOMPARE(content, QJsonDocument::fromJson(content).toJson(QJsonDocument::Indented));

    const QJsonObject document = QJsonDocument::fromJson(content).object();
    QCOMPARE(document.value("productid").toString(), QStringLiteral("0xA32C"));
    QCOMPARE(document.value("minfwversion").toString(), QStringLiteral("0x161FF"));
    QCOMPARE(document.value("appName").toString(), QStringLiteral("TamseloConnect"));
    QCOMPARE(document.value("appversion").toString(), QStringLiteral("v6.51"));
    QVERIFY(!document.contains("maxfwversion"));
    QVERIFY(!document.contains("settings"));

    SettingsFile in(path);
    QVERIFY(in.readFile());
    QCOMPARE(in.productIds, QList<uint>{0xA32C});
    QCOMPARE(in.minFwVersion.number(), 0x0161FFu);
    QCOMPARE(in.dataFwVersion.number(), 0x0161FFu);
    QCOMPARE(in.data.value("/Settings/Cbor/List").toString(), QStringLiteral("AQI="));
    QCOMPARE(in.data.value("/Settings/On").toInt(), 1);
    QCOMPARE(in.data.value("/Settings/Off").toInt(), 0);
    // contains() is needed beside isNull(), which would also be true for a path that was never
    // saved.
    QVERIFY(in.data.contains("/Settings/None"));
    QVERIFY(in.data.value("/Settings/None").isNull());
    QCOMPARE(in.data.value("/CustomName").toString(), QStringLiteral("Boat"));
    QCOMPARE(in.data.value("/Soc").toDouble(), 87.5);
    QCOMPARE(in.data.value("/List").toList().size(), 2);
    QCOMPARE(in.extendedData, out.extendedData);

    // Saving again replaces the file completely.
    SettingsFile shorter(path);
    // One value instead of many makes a shorter file, so anything left of the old one would show
    // as trailing bytes or extra values.
    shorter.insertData(QStringLiteral("/ProductId"), 0xA389);
    QVERIFY(shorter.saveFile());
    SettingsFile again(path);
    QVERIFY(again.readFile());
    QCOMPARE(again.data.keys(), QStringList{"/ProductId"});
}

void TstSettingsFile::saveWithoutFirmwareOrExtendedData()
{
    SettingsFile file(mDir.filePath(QStringLiteral("plain.vozo")));
    file.insertData(QStringLiteral("/ProductId"), 0xA389);
    const QJsonObject document = QJsonDocument::fromJson(file.toJson()).object();
    // With no /FirmwareVersion among the values the minimum is written as 0xFFFFFF, the same
    // number a new object starts with.
    QCOMPARE(document.value("minfwversion").toString(), QStringLiteral("0xFFFFFF"));
    QVERIFY(!document.contains("extendedData"));

    // Without a product id nothing is written.
    SettingsFile noProduct(mDir.filePath(QStringLiteral("no product.vozo")));
    noProduct.insertData(QStringLiteral("/Soc"), 1);
    QVERIFY(!noProduct.saveFile());
    QVERIFY(!QFile::exists(noProduct.filePath));
}

void TstSettingsFile::secretsStayOut_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("secret");
    // The rows show a rule that goes by the last part of the path and ignores case: /Key/Enabled
    // is kept although a folder is called Key, and /PinCodeStatus is kept although it begins like
    // /PinCode.
    QTest::newRow("settings lock key") << "/SettingsLock/Key" << true;
    QTest::newRow("pin") << "/PinCode" << true;
    QTest::newRow("network key") << "/BleNetwork/NetworkKey" << true;
    QTest::newRow("advertisement key") << "/BleExtraAdvertisementKey" << true;
    QTest::newRow("password, any case") << "/Network/WifiPASSWORD" << true;
    QTest::newRow("pin status") << "/PinCodeStatus" << false;
    QTest::newRow("network name") << "/BleNetwork/NetworkName" << false;
    QTest::newRow("network id") << "/BleNetwork/NetworkId" << false;
    QTest::newRow("key in a folder name") << "/Key/Enabled" << false;
    QTest::newRow("grid-code password") << "/Settings/GridCodePassword" << true;
    QTest::newRow("grid-code password flag") << "/Settings/GridCodePasswordValid" << false;
}

void TstSettingsFile::secretsStayOut()
{
    QFETCH(QString, path);
    QFETCH(bool, secret);
    QCOMPARE(SettingsFile::isSecretPath(path), secret);

    SettingsFile file(mDir.filePath(QStringLiteral("secrets.vozo")));
    file.insertData(QStringLiteral("/ProductId"), 0xA389);
    // Every row stores the same text, and nothing else in the file contains 1234, so a search of
    // the whole JSON text shows whether the value got out under any name.
    file.insertData(path, QStringLiteral("1234"));
    QVERIFY(file.saveFile());
    SettingsFile back(file.filePath);
    QVERIFY(back.readFile());
    QCOMPARE(back.data.contains(path), !secret);
    QCOMPARE(QString::fromUtf8(file.toJson()).contains(QLatin1String("1234")), !secret);
}

// The station's Wi-Fi list is saved without its passwords; the networks,
// addresses and the access point's name stay.
void TstSettingsFile::stationWifiPasswordsAreBlanked()
{
    SettingsFile file(mDir.filePath(QStringLiteral("station.vozo")));
    file.insertData(QStringLiteral("/ProductId"), 0xC025);
    // The third element of each network is its password. All passwords of this test contain
    // S3cret, so one search finds any that is left.
    const QVariantList networks{
        QVariantList{0, QStringLiteral("Home"), QStringLiteral("Wifi-S3cret-1"), true},
        QVariantList{1, QStringLiteral("Shed"), QStringLiteral("Wifi-S3cret-2"), false}};
    file.insertData(QStringLiteral("/EVCS/Network/Settings"),
                    QVariantList{0, networks, 60, 10, 1, QStringLiteral("192.0.2.20"),
                                 QStringLiteral("255.255.255.0"), QStringLiteral("192.0.2.1"),
                                 QStringLiteral("192.0.2.53"), QStringLiteral("EVCS-TEST0001"),
                                 QStringLiteral("Ap-S3cret"), QStringLiteral("192.0.2.1"),
                                 QStringLiteral("255.255.255.0")});
    QVERIFY(file.saveFile());
    QVERIFY(!QString::fromUtf8(file.toJson()).contains(QLatin1String("S3cret")));
    SettingsFile back(file.filePath);
    QVERIFY(back.readFile());
    const QVariantList list = back.data.value(QStringLiteral("/EVCS/Network/Settings")).toList();
    // The passwords are blanked, not removed: their places stay, because the elements are known by
    // position alone.
    QCOMPARE(list.size(), 13);
    QCOMPARE(list.at(9).toString(), QStringLiteral("EVCS-TEST0001"));
    QCOMPARE(list.at(10).toString(), QString());
    const QVariantList savedNetworks = list.at(1).toList();
    QCOMPARE(savedNetworks.size(), 2);
    QCOMPARE(savedNetworks.at(1).toList().at(1).toString(), QStringLiteral("Shed"));
    QCOMPARE(savedNetworks.at(1).toList().at(2).toString(), QString());
    QCOMPARE(savedNetworks.at(0).toList().at(3).toBool(), true);
}

void TstSettingsFile::savedFileInflatesWithZlib()
{
    // The container is plain zlib behind a 9-byte head, so tools outside the
    // program can read a saved file.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    SettingsFile file(mDir.filePath(QStringLiteral("zlib.vozo")));
    file.insertData(QStringLiteral("/ProductId"), 0xA053);
    file.insertData(QStringLiteral("/FirmwareVersion"), 0x0163FF);
    file.insertData(QStringLiteral("/CustomName"), QStringLiteral("Cabin \u00e9t\u00e9"));
    for (int i = 0; i < 50; ++i)
        file.insertData(QStringLiteral("/Settings/Value%1").arg(i), i * 1.5);
    QVERIFY(file.saveFile());

    QProcess inflate;
    // The nine bytes cut off are the five of the magic and the four of the length. Python is
    // started without a shell, so the path needs no quoting; after -c it is argv[1].
    inflate.start(python, {QStringLiteral("-c"),
                           QStringLiteral("import sys,zlib;"
                                          "sys.stdout.buffer.write(zlib.decompress("
                                          "open(sys.argv[1],'rb').read()[9:]))"),
                           file.filePath});
    QVERIFY(inflate.waitForFinished(60000));
    QCOMPARE(inflate.exitCode(), 0);
    QCOMPARE(inflate.readAllStandardOutput(), file.toJson());
}

void TstSettingsFile::containerRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("content");
    const QByteArray text = R"({"productid": "0xA110"})";
    QByteArray damaged = CompressedFile::pack(text);
    // The last four bytes of a zlib stream are its checksum, so this one lies in the compressed
    // data just before it. Flipping bits with a value other than 0 changes the byte whatever it
    // was.
    damaged[damaged.size() - 6] = char(damaged.at(damaged.size() - 6) ^ 0x55);
    QByteArray inflated = CompressedFile::pack(text);
    // The stated length claims 4 GiB for a stream of a few bytes.
    inflated.replace(5, 4, QByteArray::fromHex("FFFFFFFF"));

    QTest::newRow("plain JSON") << text << text;
    QTest::newRow("container") << CompressedFile::pack(text) << text;
    // The size is given because the text contains zero bytes, at which a plain C string would end.
    QTest::newRow("empty container") << QByteArray("TCCFH\0\0\0\0", 9) << QByteArray();
    // The magic is compared with its case, so this is no container and comes back unchanged.
    QTest::newRow("magic in other case")
        << QByteArray("tccfh" + text) << QByteArray("tccfh" + text);
    // The magic is there but the four length bytes are not complete; this gives nothing rather
    // than the raw bytes.
    QTest::newRow("magic and three bytes") << QByteArray("TCCFH\0\0\1", 8) << QByteArray();
    QTest::newRow("damaged stream") << damaged << QByteArray();
    QTest::newRow("truncated stream") << CompressedFile::pack(text).left(14) << QByteArray();
    QTest::newRow("stated length impossible") << inflated << QByteArray();
    QTest::newRow("shorter than the magic") << QByteArray("TCC") << QByteArray("TCC");
}

void TstSettingsFile::containerRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, content);
    const QString path = write(QStringLiteral("container.bin"), bytes);
    // A container that cannot be unpacked gives empty content, the same as a container of nothing,
    // so the result alone does not tell them apart.
    QCOMPARE(CompressedFile::readFile(QUrl::fromLocalFile(path)), content);
}

void TstSettingsFile::packedInPiecesAsWhole()
{
    // Text that compresses and bytes that do not, longer than zlib's window
    // and its output steps, handed in pieces of uneven sizes.
    QByteArray content;
    for (int i = 0; content.size() < 600000; ++i) {
        content += "\"/Devices/" + QByteArray::number(i / 64) + "/Settings/Value" +
                   QByteArray::number(i % 64) + "\": " + QByteArray::number(i * 0.25) + ",\n";
        // Every 500 lines come 2,000 bytes of noise. The content is full after fewer than 15,000
        // lines, which keeps the sum below about 330 million, so int does not overflow.
        if (i % 500 == 0)
            for (int j = 0; j < 2000; ++j)
                content += char((i * 7919 + j * 104729) >> 3);
    }
    CompressedFile::Packer packer;
    // The piece sizes run 1, 4, 13, 40 and so on up to at most 70,001, then wrap around. The
    // position moves on by the old step before the next is worked out, and min() cuts the last
    // piece to what is left.
    for (qsizetype at = 0, step = 1; at < content.size(); at += step, step = step * 3 % 70001 + 1)
        packer.append(QByteArrayView(content).sliced(at, std::min(step, content.size() - at)));
    // The pieces must not show in the result: it equals one qCompress() call at zlib's default
    // level, -1.
    QCOMPARE(packer.finish(), QByteArray("TCCFH") + qCompress(content, -1));
    QCOMPARE(CompressedFile::pack(QByteArray()), QByteArray("TCCFH\0\0\0\0", 9));
}

void TstSettingsFile::containerWrite()
{
    const QUrl empty = QUrl::fromLocalFile(mDir.filePath(QStringLiteral("empty.bin")));
    QVERIFY(CompressedFile::writeCompressedFile(QByteArray(), empty));
    QFile file(empty.toLocalFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("TCCFH\0\0\0\0", 9));
    QCOMPARE(CompressedFile::readFile(empty), QByteArray());

    // One missing folder level is made; two are not.
    const QUrl twoDeep = QUrl::fromLocalFile(mDir.filePath(QStringLiteral("a/b/file.bin")));
    // A refused write must leave nothing behind either, which the check for folder a below covers.
    QVERIFY(!CompressedFile::writeFile("x", twoDeep));
    // An address that is no local file can be neither written nor, further down, read; reading it
    // gives empty content.
    QVERIFY(!CompressedFile::writeFile("x", QUrl(QStringLiteral("https://host/file.bin"))));
    QVERIFY(!QFile::exists(mDir.filePath(QStringLiteral("a"))));
    QCOMPARE(CompressedFile::readFile(QUrl(QStringLiteral("https://host/file.bin"))), QByteArray());
    // Counts the magic alone, without the four length bytes, so the compressed stream begins at 9,
    // not here.
    QCOMPARE(CompressedFile::headerSize(), quint8(5));
}

void TstSettingsFile::shortWriteIsFailure()
{
    // A file size limit makes the write stop short, as a full disk would.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error; by default the signal
    // would end the process.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // afterwards.
    limited.rlim_cur = 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const QUrl url = QUrl::fromLocalFile(mDir.filePath(QStringLiteral("big.bin")));
    const QString old = write(QStringLiteral("big.bin"), "the user's old file");
    const bool written = CompressedFile::writeFile(QByteArray(64 * 1024, 'x'), url);
    // Lifted before the result is checked, since a failing check returns at once and later tests
    // would run into the limit.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
    QVERIFY(!written);
    // The failed write leaves the old file whole and no stray file beside it.
    QFile kept(old);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the user's old file"));
    // The pattern also finds files whose name begins with big.bin, such as a temporary file made
    // for the write.
    QCOMPARE(QDir(mDir.path()).entryList({QStringLiteral("big.bin*")}, QDir::Files),
             QStringList{QStringLiteral("big.bin")});
    // Without the limit the same write succeeds, so it was the limit that stopped the first one.
    QVERIFY(CompressedFile::writeFile(QByteArray(64 * 1024, 'x'), url));
}

void TstSettingsFile::filteredSettings_data()
{
    QTest::addColumn<uint>("productVersion");
    QTest::addColumn<uint>("sourceVersion");
    QTest::addColumn<uint>("productId");
    QTest::addColumn<QStringList>("reported");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("missing");
    // No source version, as when a device is read and nothing is being restored.
    const uint unset = AppVersion::Unset;
    // Timer is absent because its capability begins at 0x130FF, Load is present because its
    // capability covers 0xA110, and Unknown names a capability the template does not declare.
    QTest::newRow("reading a device at 1.20")
        << 0x0120FFu << unset << 0xA110u << QStringList()
        << QStringList{"/S/Plain",  "/S/Min115",   "/S/Legacy120",
                       "/S/Max133", "/S/OnlyA110", "/S/Load"}
        << QStringList();
    // Min115 and Legacy120 are newer than the file's 1.10 firmware. The device is new enough for
    // them but the source is not, so they are not kept and their labels are reported as missing.
    QTest::newRow("restoring a 1.10 file onto 1.20")
        << 0x0120FFu << 0x0110FFu << 0xA110u << QStringList()
        << QStringList{"/S/Plain", "/S/Max133", "/S/OnlyA110", "/S/Load"}
        << QStringList{"Min115", "Legacy120"};
    // The minimum 0x120 is written without a last byte and lets 0x012001 pass. Read as 0x0120FF,
    // it would refuse this version.
    QTest::newRow("beta of 1.20 passes a legacy minimum")
        << 0x012001u << unset << 0xA111u << QStringList()
        << QStringList{"/S/Plain", "/S/Min115", "/S/Legacy120", "/S/Max133"} << QStringList();
    // Being above a maximum does not count as missing, so the last list is empty. Timer appears,
    // as 0x0134FF is past 0x130FF.
    QTest::newRow("1.34 is above the maximum")
        << 0x0134FFu << unset << 0xA111u << QStringList()
        << QStringList{"/S/Plain", "/S/Min115", "/S/Legacy120", "/S/Timer"} << QStringList();
    // The maximum 0x133 takes in 0x013305, although as a plain number the version is far larger
    // than the limit.
    QTest::newRow("1.33 beta keeps the maximum")
        << 0x013305u << unset << 0xA111u << QStringList()
        << QStringList{"/S/Plain", "/S/Min115", "/S/Legacy120", "/S/Max133", "/S/Timer"}
        << QStringList();
    // A reported capability counts whatever minimum the template gives for it: 0x0120FF is below
    // 0x130FF and Timer is still kept.
    QTest::newRow("capability reported by the file")
        << 0x0120FFu << unset << 0xA111u << QStringList{"/Capabilities/HasTimer"}
        << QStringList{"/S/Plain", "/S/Min115", "/S/Legacy120", "/S/Max133", "/S/Timer"}
        << QStringList();
    // The device at 1.34 has the capability, the 1.20 source does not, so Timer is missing. Max133
    // is dropped for the device's version and is not reported.
    QTest::newRow("capability newer than the source firmware")
        << 0x0134FFu << 0x0120FFu << 0xA111u << QStringList()
        << QStringList{"/S/Plain", "/S/Min115", "/S/Legacy120"} << QStringList{"Timer"};
}

void TstSettingsFile::filteredSettings()
{
    QFETCH(uint, productVersion);
    QFETCH(uint, sourceVersion);
    QFETCH(uint, productId);
    QFETCH(QStringList, reported);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, missing);
    SettingsFile file(QStringLiteral("template"));
    QVERIFY(file.readFromBytes(kFilterTemplate));
    QList<SettingsFile::Capability> capabilities;
    // Built like the capabilities getReportedCapabilities() returns, with minimum 0 and no product
    // ids, so neither limits them.
    for (const QString& path : std::as_const(reported))
        capabilities.append(SettingsFile::Capability{path, QString(), {}, AppVersion(0)});

    const auto result = file.getFilteredSettings(
        AppVersion(productVersion), AppVersion(sourceVersion), productId, capabilities);
    QCOMPARE(paths(result), kept);
    QCOMPARE(file.missingSettings, missing);
}

void TstSettingsFile::reportedCapabilities()
{
    // A capability counts as reported when its path begins with /Capabilities/ and its value is
    // not 0 or null: 1 and 1.0 pass, /Settings/Capabilities/HasInner does not.
    SettingsFile file(QStringLiteral("saved"));
    QVERIFY(file.readFromBytes(R"({"productid": "0xA110", "minfwversion": "0x120",
        "structureversion": 1, "data": {"/Capabilities/HasTimer": 1,
        "/Capabilities/HasLoad": 1.0, "/Capabilities/HasOff": 0, "/Capabilities/HasNull": null,
        "/Settings/Capabilities/HasInner": 1, "/ProductId": 41232}})"));
    QStringList found;
    for (const SettingsFile::Capability& capability : file.getReportedCapabilities()) {
        found.append(capability.path);
        QCOMPARE(capability.minFwVersion.number(), 0u);
        QVERIFY(capability.productIds.isEmpty());
    }
    QCOMPARE(found, (QStringList{"/Capabilities/HasLoad", "/Capabilities/HasTimer"}));
}

// TC_SETTINGSFILE_PART names the one class a ctest entry runs ("file" or
// "values"); both run when it is not set. The application object, as in the
// program, sets the C locale from the environment (the decimal-comma runs).
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray part = qgetenv("TC_SETTINGSFILE_PART");
    int status = 0;
    // Each condition asks for the other class's name, so an unset variable, or one with some other
    // text, runs both classes.
    if (part != "values") {
        TstSettingsFile file;
        // Joins the failure counts bit by bit; the sum is lost, but the status is 0 only if each
        // run gave 0.
        status |= QTest::qExec(&file, argc, argv);
    }
    if (part != "file") {
        TstSettingsValues values;
        status |= QTest::qExec(&values, argc, argv);
    }
    return status;
}

#include "tst_settingsfile.moc"
