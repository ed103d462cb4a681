// The minimum-version table: lookups on the built-in table (first row wins,
// build bytes, unwanted versions) and the validation of hand-made tables.
#include "firmware/library/MinimumFirmwareVersionReader.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// Checks a minimum-version table reader by asking it about product ids and versions and comparing
// the answers with fixed values. One reader is loaded with the built-in table before the other
// tests and is only queried after that, so those tests share it without depending on each other's
// order. Tests that need another table build their own reader, either from JSON text turned into
// an array here or from files in a temporary directory.
QJsonArray rows(const char* json)
{
    // Malformed text gives a null document and so an empty array, without an error: a typo in a
    // test's JSON shows up only as missing rows.
    return QJsonDocument::fromJson(QByteArray(json)).array();
}

} // namespace

class TestMinimumFirmwareVersionReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mandatory_data();
    void mandatory();
    void firstRowWins();
    void buildByteForms();
    void settingsAllowed();
    void noRowOrEmptyTable();
    void validationMessages();
    void loading();

private:
    // Qt Test runs initTestCase() before the other slots, so they find this filled.
    MinimumFirmwareVersionReader mBuiltIn;
};

void TestMinimumFirmwareVersionReader::initTestCase()
{
    // init() returns its complaints as a list; an empty list means the table raised none.
    QCOMPARE(mBuiltIn.init(QString::fromLatin1(MinimumFirmwareVersionReader::BuiltInPath)),
             QStringList());
    // An empty table raises no complaint either, so one known row is looked up as well.
    QVERIFY(mBuiltIn.getMinimalFwVersionData(kx::ProdId(0xA30C)));
}

void TestMinimumFirmwareVersionReader::mandatory_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<uint>("version");
    QTest::addColumn<bool>("mandatory");
    // 12 V lithium battery: minimum 1.24, version 1.27 unwanted.
    QTest::newRow("unwanted release") << 0xA0ED << 0x127u << true;
    // 0x12705 is release 0x127 with build byte 0x05: an unwanted release covers its builds.
    QTest::newRow("unwanted build") << 0xA0ED << 0x12705u << true;
    QTest::newRow("unwanted release with build byte") << 0xA0ED << 0x127FFu << true;
    QTest::newRow("below unwanted") << 0xA0ED << 0x126u << false;
    QTest::newRow("build below unwanted") << 0xA0ED << 0x12605u << false;
    QTest::newRow("above unwanted") << 0xA0ED << 0x128u << false;
    QTest::newRow("below minimum") << 0xA0ED << 0x123u << true;
    QTest::newRow("at minimum") << 0xA0ED << 0x124u << false;
    // An all-ones version stands for no version in both widths, and makes the update mandatory
    // although the number itself is above the minimum.
    QTest::newRow("no version, 16 bits") << 0xA0ED << 0xFFFFu << true;
    QTest::newRow("no version, 24 bits") << 0xA0ED << 0xFFFFFFu << true;
    QTest::newRow("no version, no row") << 0x0001 << 0xFFFFu << true;
}

void TestMinimumFirmwareVersionReader::mandatory()
{
    QFETCH(int, productId);
    QFETCH(uint, version);
    QFETCH(bool, mandatory);
    // The column is int because the row literals are, and QFETCH needs the same type; the id is
    // narrowed only here.
    QCOMPARE(mBuiltIn.isUpdateMandatory(kx::ProdId(quint16(productId)), kx::AppVersion(version)),
             mandatory);
}

void TestMinimumFirmwareVersionReader::firstRowWins()
{
    // Two rows hold 0xA057: the narrower one comes first.
    QCOMPARE(mBuiltIn.minimalFwVersion(kx::ProdId(0xA057)), 0x0157FFu);
    // minVersion stays as the table writes it, while minimalFwVersion() appends build byte 0xFF to
    // a release: 0x157 becomes 0x157FF.
    QCOMPARE(mBuiltIn.getMinimalFwVersionData(kx::ProdId(0xA057))->minVersion, 0x157u);
    QCOMPARE(mBuiltIn.minimalFwVersion(kx::ProdId(0xA053)), 0x0150FFu);
    QCOMPARE(mBuiltIn.minimalFwVersion(kx::ProdId(0xA2B4)), 0x0133FFu);
    QCOMPARE(mBuiltIn.minimalFwVersion(kx::ProdId(0xA2B5)), 0x0121FFu);
    QCOMPARE(mBuiltIn.getMinimalFwVersionData(kx::ProdId(0xA0F1))->unwantedVersions.size(), 1);
}

void TestMinimumFirmwareVersionReader::buildByteForms()
{
    // The charging stations' minimum is written with its build byte.
    const auto data = mBuiltIn.getMinimalFwVersionData(kx::ProdId(0xC024));
    // A failed QVERIFY leaves the function, so the dereference below is reached only with a row.
    QVERIFY(data);
    QCOMPARE(data->minVersion, 0x124FFu);
    QCOMPARE(mBuiltIn.minimalFwVersion(kx::ProdId(0xC024)), 0x0124FFu);
    MinimumFirmwareVersionReader plain;
    plain.init(rows(R"([{"productId": "0xC024", "minVersion": "0x124",
                         "minVersionSettings": "0x124"}])"));
    // Only agreement between the two spellings is checked, not the answer itself. The values lie
    // below the minimum (0x123), on it with and without a build byte, and above it (0x125).
    for (const uint v : {0x123u, 0x124u, 0x12405u, 0x125u, 0x124FFu})
        QCOMPARE(plain.isUpdateMandatory(kx::ProdId(0xC024), kx::AppVersion(v)),
                 mBuiltIn.isUpdateMandatory(kx::ProdId(0xC024), kx::AppVersion(v)));
    QCOMPARE(plain.getMinimalFwVersionData(kx::ProdId(0xC024))->minVersion, 0x124u);
}

void TestMinimumFirmwareVersionReader::settingsAllowed()
{
    QVERIFY(mBuiltIn.settingsAllowed(0xA30C, 0x342));
    QVERIFY(!mBuiltIn.settingsAllowed(0xA30C, 0x341));
    // A default-constructed version counts as available here, unlike the known but too old 0x341
    // above.
    QVERIFY(mBuiltIn.isSettingsAvailable(kx::ProdId(0xA30C), kx::AppVersion()));
}

void TestMinimumFirmwareVersionReader::noRowOrEmptyTable()
{
    // Without a row even a high version needs the update and has no settings, and the minimum is
    // 0. A reader that was never initialised answers the same.
    QVERIFY(mBuiltIn.isUpdateMandatory(kx::ProdId(0x0001), kx::AppVersion(0x500)));
    QVERIFY(!mBuiltIn.isSettingsAvailable(kx::ProdId(0x0001), kx::AppVersion(0x500)));
    QCOMPARE(mBuiltIn.minimalFwVersion(kx::ProdId(0x0001)), 0u);
    QVERIFY(!mBuiltIn.getMinimalFwVersionData(kx::ProdId(0x0001)));
    MinimumFirmwareVersionReader empty;
    QVERIFY(empty.isUpdateMandatory(kx::ProdId(0xA30C), kx::AppVersion(0x500)));
    QVERIFY(!empty.isSettingsAvailable(kx::ProdId(0xA30C), kx::AppVersion(0x500)));
}

void TestMinimumFirmwareVersionReader::validationMessages()
{
    MinimumFirmwareVersionReader r;
    const QStringList messages = r.init(rows(R"([
        {"remark": "swapped", "productId": ["0xA100", "0xA1FF:0xA1F0", "0xA200"],
         "minVersion": "0x100", "minVersionSettings": "0x100"},
        {"remark": "late settings", "productId": "0xB1FF:0xB1F0",
         "minVersion": "0x200", "minVersionSettings": "0x150"},
        "not an object",
        {"remark": "fine", "productId": "B000", "minVersion": "0x150",
         "minVersionSettings": "0x150"}])"));
    // Messages follow the order of the rows; within one row the version complaint precedes the
    // range complaint. The entry that is no object is passed over silently.
    QCOMPARE(messages, (QStringList{QStringLiteral("'swapped': prodIdFrom a1ff > prodIdTo a1f0"),
                                    QStringLiteral("'late settings': minVersion 200 > "
                                                   "minVersionSettings 150"),
                                    QStringLiteral("'late settings': prodIdFrom b1ff > prodIdTo "
                                                   "b1f0")}));
    QVERIFY(r.getMinimalFwVersionData(kx::ProdId(0xA100)));
    // The swapped range ends its row's list: 0xA100 before it is kept, 0xA200 after it is not.
    QVERIFY(!r.getMinimalFwVersionData(kx::ProdId(0xA200)));
    // "B000" is read as hexadecimal without the 0x prefix.
    QVERIFY(r.getMinimalFwVersionData(kx::ProdId(0xB000)));
}

void TestMinimumFirmwareVersionReader::loading()
{
    MinimumFirmwareVersionReader r;
    r.init(rows(R"([{"productId": "0xA100", "minVersion": "0x1", "minVersionSettings": "0x1"}])"));
    // An empty path is no error and leaves the loaded table as it was.
    QVERIFY(r.init(QString()).isEmpty());
    QVERIFY(r.getMinimalFwVersionData(kx::ProdId(0xA100)));

    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.json"));
    QCOMPARE(r.init(missing), QStringList{QStringLiteral("File %1 does not exist").arg(missing)});
    const QString broken = dir.filePath(QStringLiteral("broken.json"));
    QFile b(broken);
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write("{\"minimalVersions\": [");
    // Closing flushes the buffered bytes, so that init() reads the whole text from disk.
    b.close();
    QVERIFY(r.init(broken).first().startsWith(
        QStringLiteral("File %1 is not valid json: ").arg(broken)));
    // Neither the missing nor the broken file has cost the reader its earlier table.
    QVERIFY(r.getMinimalFwVersionData(kx::ProdId(0xA100)));

    const QString array = dir.filePath(QStringLiteral("array.json"));
    QFile a(array);
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write("[1, 2]");
    a.close();
    QVERIFY(r.init(array).isEmpty());
    // Valid JSON of the wrong shape does replace the table, without a message: the earlier row is
    // gone.
    QVERIFY(!r.getMinimalFwVersionData(kx::ProdId(0xA100)));
}

QTEST_GUILESS_MAIN(TestMinimumFirmwareVersionReader)
#include "tst_minimumfirmwareversionreader.moc"
