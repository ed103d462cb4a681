#include "tests/registers/families/FamilyTestSupport.h"

#include <QtTest/QTest>

using namespace FamilyTest;

namespace {

// A zero-filled record of `size` bytes with fields written at their offsets
// (each field given as little-endian hex).
QByteArray record(int size, std::initializer_list<std::pair<int, const char*>> fields)
{
    QByteArray bytes(size, '\0');
    for (const auto& [at, value] : fields) {
        const QByteArray field = hex(value);
        bytes.replace(at, field.size(), field);
    }
    return bytes;
}

QVariant na()
{
    return {};
}

} // namespace

class tst_KxregHistoryTranslators : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void encode_data();
    void encode();
};

void tst_KxregHistoryTranslators::decode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QVariantList>("expected");

    // history_day: version, yield, consumption, battery max/min, error database,
    // errors, bulk/absorption/float minutes, peak power, max current, max PV, day.
    const auto day = [](const char* version, const char* database) {
        return record(34, {{0, version},
                           {1, "39300000"},
                           {5, "ffffffff"},
                           {9, "9100"},
                           {11, "7800"},
                           {13, database},
                           {14, "01020304"},
                           {18, "3c00"},
                           {20, "1e00"},
                           {22, "ffff"},
                           {24, "f4010000"},
                           {28, "d204"},
                           {30, "e803"},
                           {32, "0700"}});
    };
    QTest::newRow("history_day version 1: tenths of a volt")
        << "history_day" << day("01", "00")
        << QVariantList{123.45, na(), 14.5, 12.0,  1,     2,     3,   4,
                        60.0,   30.0, na(), 500.0, 12.34, 100.0, 7.0, 0};
    QTest::newRow("history_day version 0: hundredths; foreign error database")
        << "history_day" << day("00", "01")
        << QVariantList{123.45, na(), 1.45, 1.2,   na(),  na(), na(), na(),
                        60.0,   30.0, na(), 500.0, 12.34, 10.0, 7.0,  0};
    QTest::newRow("history_day all zero")
        << "history_day" << QByteArray(34, '\0')
        << QVariantList{0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0};
    QTest::newRow("history_day 33 bytes")
        << "history_day" << QByteArray(33, '\0') << notAvailable(16);

    QTest::newRow("history_mppt_day version 1")
        << "history_mppt_day"
        << record(
               27,
               {{0, "01"}, {1, "ffff"}, {3, "6400ffff"}, {11, "2c01"}, {19, "c800"}, {25, "0a00"}})
        << QVariantList{65535, 1.0, na(), 0.0, 0.0, 300.0, 0.0, 0.0, 0.0, 20.0, 0.0, 0.0, 1.0};
    QTest::newRow("history_mppt_day version 2")
        << "history_mppt_day" << record(27, {{0, "02"}, {19, "c800"}})
        << QVariantList{0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0};
    QTest::newRow("history_mppt_day 26 bytes")
        << "history_mppt_day" << QByteArray(26, '\0') << notAvailable(13);

    QTest::newRow("history_total version 0, 19 bytes")
        << "history_total"
        << record(19, {{2, "05060708"},
                       {6, "10270000"},
                       {10, "ffffffff"},
                       {14, "e803"},
                       {16, "0005"},
                       {18, "04"}})
        << QVariantList{5, 6, 7, 8, 100.0, na(), 10.0, 12.8, 0, 5, 0};
    QTest::newRow("history_total version 2, 21 bytes: tenths, lowest voltage read")
        << "history_total"
        << record(21, {{0, "02"}, {1, "01"}, {14, "e803"}, {16, "8000"}, {18, "ff"}, {19, "7800"}})
        << QVariantList{na(), na(), na(), na(), 0.0, 0.0, 100.0, 12.8, 12.0, na(), 0};
    // The lowest voltage of later versions lies at bytes 19 and 20: a 20-byte
    // record has only half of it.
    QTest::newRow("history_total version 1, 20 bytes: lowest voltage unknown")
        << "history_total" << record(20, {{0, "01"}, {14, "e803"}, {18, "00"}, {19, "78"}})
        << QVariantList{0, 0, 0, 0, 0.0, 0.0, 10.0, 0.0, na(), 1, 0};
    QTest::newRow("history_total version 1, 19 bytes")
        << "history_total" << record(19, {{0, "01"}}) << notAvailable(11);
    QTest::newRow("history_total 18 bytes")
        << "history_total" << QByteArray(18, '\0') << notAvailable(11);

    const QByteArray cycle = record(52, {{1, "10000000"},
                                         {21, "ffffffff"},
                                         {25, "64000000"},
                                         {45, "d204"},
                                         {47, "1405"},
                                         {49, "03"},
                                         {50, "f3"},
                                         {51, "ff"}});
    QTest::newRow("history_cycle")
        << "history_cycle" << cycle << QVariantList{16.0, 0.0, 0.0, 0.0,   0.0,  na(), 10.0, 0.0,
                                                    0.0,  0.0, 0.0, 12.34, 13.0, 3,    3,    na()};
    QTest::newRow("history_cycle termination unknown, error code 5")
        << "history_cycle" << record(52, {{50, "0f"}, {51, "05"}})
        << QVariantList{0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,  0.0,
                        0.0, 0.0, 0.0, 0.0, 0.0, 0,   na(), 5.0};
    QTest::newRow("history_cycle 51 bytes")
        << "history_cycle" << QByteArray(51, '\0') << notAvailable(16);

    QTest::newRow("history_cumulative")
        << "history_cumulative"
        << record(25, {{1, "10000000"}, {5, "0a000000"}, {9, "ffffffff"}, {21, "02000000"}})
        << QVariantList{16.0, 1.0, na(), 0.0, 0.0, 2.0};
    QTest::newRow("history_cumulative 24 bytes")
        << "history_cumulative" << QByteArray(24, '\0') << notAvailable(6);

    QTest::newRow("long_history_config")
        << "long_history_config" << hex("02ffff") << QVariantList{2, 65535};
    QTest::newRow("long_history_config 2 bytes")
        << "long_history_config" << hex("0201") << notAvailable(2);
    QTest::newRow("long_history_status")
        << "long_history_status" << hex("0134120a00") << QVariantList{1, 0x1234, 10};
    QTest::newRow("long_history_status 4 bytes")
        << "long_history_status" << hex("01341200") << notAvailable(3);

    QTest::newRow("long_history_push")
        << "long_history_push"
        << record(25, {{0, "ff"},
                       {1, "0200"},
                       {3, "e803"},
                       {5, "f6ff"},
                       {7, "ff7f"},
                       {9, "d007"},
                       {11, "ffff"},
                       {13, "00f15365"},
                       {17, "64000000"},
                       {21, "ffffffff"}})
        << QVariantList{na(), 2.0, 100.0, -0.1, na(), 20.0, na(), 1700000000.0, 1.0, na()};
    QTest::newRow("long_history_push type 1")
        << "long_history_push" << record(25, {{0, "01"}, {5, "e204"}})
        << QVariantList{1.0, 0.0, 0.0, 12.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    QTest::newRow("long_history_push 24 bytes")
        << "long_history_push" << QByteArray(24, '\0') << notAvailable(10);

    QVariantList config{3, 60};
    for (int k = 0; k < 8; ++k)
        config << 100 + k << (k == 7 ? 65535 : 900);
    QByteArray configBytes = hex("033c");
    for (int k = 0; k < 8; ++k) {
        configBytes += char(100 + k);
        configBytes += '\0';
        configBytes += hex(k == 7 ? "ffff" : "8403");
    }
    QTest::newRow("trend_config") << "trend_config" << configBytes << config;
    QTest::newRow("trend_config 33 bytes")
        << "trend_config" << configBytes.left(33) << notAvailable(18);

    QByteArray references;
    QVariantList referenceValues;
    for (int k = 0; k < 8; ++k) {
        references += hex(k == 0 ? "ffffffff" : "00f15365");
        referenceValues << (k == 0 ? 0xFFFFFFFFu : 1700000000u);
    }
    QTest::newRow("trends_timerefs") << "trends_timerefs" << references << referenceValues;
    QTest::newRow("trends_timerefs 31 bytes")
        << "trends_timerefs" << references.left(31) << notAvailable(8);

    QTest::newRow("trends_push with samples")
        << "trends_push" << hex("0200f15365103c000102")
        << QVariantList{2, 1700000000u, 16, 60, QVariant(hex("0102"))};
    QTest::newRow("trends_push without samples")
        << "trends_push" << hex("0200f15365103c00")
        << QVariantList{2, 1700000000u, 16, 60, QVariant(QByteArray())};
    QTest::newRow("trends_push five-minute interval")
        << "trends_push" << hex("0200f15365102c01ff")
        << QVariantList{2, 1700000000u, 16, 300, QVariant(hex("ff"))};
    QTest::newRow("trends_push 7 bytes")
        << "trends_push" << hex("0200f15365103c") << notAvailable(5);

    for (const char* name :
         {"trends_push_time_tuple", "trends_push_reboot", "active_time_tuple", "trend_kxregs"}) {
        QTest::addRow("%s raw block", name)
            << name << hex("00ff0102") << QVariantList{QVariant(hex("00ff0102"))};
        QTest::addRow("%s empty", name)
            << name << QByteArray() << QVariantList{QVariant(QByteArray())};
    }
}

void tst_KxregHistoryTranslators::decode()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, payload);
    QFETCH(QVariantList, expected);
    FAMILY_COMPARE_VALUES(FamilyTest::decode(name, payload), expected);
}

void tst_KxregHistoryTranslators::encode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("day id") << "long_history_push" << QVariantList{0x0102} << hex("0201");
    QTest::newRow("day id as a double") << "long_history_push" << QVariantList{7.0} << hex("0700");
    QTest::newRow("largest day id") << "long_history_push" << QVariantList{65535} << hex("ffff");
    QTest::newRow("no day: empty list") << "long_history_push" << QVariantList{} << hex("ffff");
    QTest::newRow("no day: invalid value")
        << "long_history_push" << QVariantList{QVariant()} << hex("ffff");
    // Cut to 16 bits these would ask for day 0 or 0xFFFF instead.
    QTest::newRow("day id beyond 16 bits refused")
        << "long_history_push" << QVariantList{65536} << QByteArray();
    QTest::newRow("negative day id refused")
        << "long_history_push" << QVariantList{-1} << QByteArray();

    for (const char* name :
         {"trends_push", "trends_push_time_tuple", "trends_push_reboot", "active_time_tuple"})
        QTest::addRow("%s bytes as they are", name)
            << name << QVariantList{QVariant(hex("0100ff"))} << hex("0100ff");
}

void tst_KxregHistoryTranslators::encode()
{
    QFETCH(QString, name);
    QFETCH(QVariantList, values);
    QFETCH(QByteArray, expected);
    QCOMPARE(FamilyTest::encode(name, values).toHex(' '), expected.toHex(' '));
}

QTEST_GUILESS_MAIN(tst_KxregHistoryTranslators)
#include "tst_KxregHistoryTranslators.moc"
