#include "tests/registers/families/FamilyTestSupport.h"

#include "registers/support/NetworkingAddress.h"

#include <QtTest/QTest>

#include <limits>

using namespace FamilyTest;

namespace {

QVariant na()
{
    return {};
}

QString serialText(quint32 address)
{
    char text[12];
    Networking::Address{address}.toString(text, "");
    return QString::fromLatin1(text);
}

QVariantList padded(QVariantList values, qsizetype size)
{
    values.resize(size);
    return values;
}

QVariantList codes(std::initializer_list<qulonglong> values, qsizetype size)
{
    QVariantList list;
    for (qulonglong value : values)
        list << value;
    while (list.size() < size)
        list << qulonglong(0);
    return list;
}

} // namespace

class tst_KxregIdentityTranslators : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void encode_data();
    void encode();
};

void tst_KxregIdentityTranslators::decode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QVariantList>("expected");

    // Identity and versions: a value whose bytes did not arrive is unknown.
    QTest::newRow("product id") << "productid" << hex("0003a0fe") << QVariantList{40963};
    QTest::newRow("product id 0xFFFF") << "productid" << hex("00ffff") << QVariantList{65535};
    QTest::newRow("product id 2 bytes") << "productid" << hex("0003") << notAvailable(1);
    QTest::newRow("revision") << "product_revision" << hex("000200") << QVariantList{2};
    QTest::newRow("revision unknown") << "product_revision" << hex("00ffff") << notAvailable(1);
    QTest::newRow("revision 2 bytes") << "product_revision" << hex("0002") << notAvailable(1);
    QTest::newRow("app version") << "app_version" << hex("00563412") << QVariantList{0x123456u};
    QTest::newRow("app version 3 bytes") << "app_version" << hex("005634") << notAvailable(1);
    QTest::newRow("bootloader running")
        << "udf_version" << hex("01020001") << QVariantList{0x000201u, true};
    QTest::newRow("bootloader 3 bytes")
        << "udf_version" << hex("010200") << QVariantList{0x000201u, na()};
    QTest::newRow("bootloader 2 bytes") << "udf_version" << hex("0102") << notAvailable(2);
    QTest::newRow("update offered, mandatory") << "update_available" << hex("03000017010000180100")
                                               << QVariantList{true, true, 0x117u, 0x118u};
    QTest::newRow("update offered") << "update_available" << hex("01ff0017010000180100")
                                    << QVariantList{true, false, 0x117u, 0x118u};
    QTest::newRow("update offer 9 bytes")
        << "update_available" << hex("030000170100001801") << notAvailable(4);
    QTest::newRow("update offer 11 bytes") << "update_available" << hex("0300001701000018010000")
                                           << QVariantList{false, false, 0u, 0u};

    // Units, time and addresses.
    QTest::newRow("kelvin") << "kelvin_to_celsius" << hex("8372") << QVariantList{20.0};
    QTest::newRow("kelvin unknown") << "kelvin_to_celsius" << hex("ffff") << notAvailable(1);
    QTest::newRow("kelvin 1 byte") << "kelvin_to_celsius" << hex("83") << notAvailable(1);
    QTest::newRow("kelvin empty") << "kelvin_to_celsius" << QByteArray() << notAvailable(1);
    QTest::newRow("time to go") << "ttg_to_seconds" << hex("0a00") << QVariantList{600};
    QTest::newRow("time to go unknown") << "ttg_to_seconds" << hex("ffff") << notAvailable(1);
    QTest::newRow("time to go 1 byte") << "ttg_to_seconds" << hex("0a") << notAvailable(1);
    QTest::newRow("ip address") << "ip_address" << hex("c0a8010a")
                                << QVariantList{QStringLiteral("192.168.1.10")};
    QTest::newRow("ip address 3 bytes") << "ip_address" << hex("c0a801") << notAvailable(1);
    QTest::newRow("clock UTC+1") << "device_rtc" << hex("00f15365100e0000")
                                 << QVariantList{1700000000.0, 3600.0};
    QTest::newRow("clock west of UTC")
        << "device_rtc" << hex("00f15365f0f1ffff") << QVariantList{1700000000.0, -3600.0};
    QTest::newRow("clock offset unknown")
        << "device_rtc" << hex("ffffffffffffff7f") << notAvailable(2);
    QTest::newRow("clock 7 bytes") << "device_rtc" << hex("00f15365100e00") << notAvailable(2);
    QTest::newRow("clock 9 bytes") << "device_rtc" << hex("00f15365100e000000") << notAvailable(2);
    QTest::newRow("log event") << "nslog" << hex("00f15365ffffffff")
                               << QVariantList{1700000000.0, na()};
    QTest::newRow("log event 7 bytes") << "nslog" << hex("00f15365ffffff") << notAvailable(2);
    QTest::newRow("street light event")
        << "streetlight_event" << hex("e2ff0132") << QVariantList{1, -30, 50};
    QTest::newRow("street light 3 bytes")
        << "streetlight_event" << hex("e2ff01") << notAvailable(3);
    QTest::newRow("street light 5 bytes")
        << "streetlight_event" << hex("e2ff013200") << QVariantList{0, 0, 0};
    QTest::newRow("charger voltages")
        << "charger_voltage_range" << hex("0c30") << QVariantList{12, 48};
    QTest::newRow("charger voltages 1 byte")
        << "charger_voltage_range" << hex("0c") << notAvailable(2);

    // Flag registers.
    QTest::newRow("yes/no bits") << "yes_no" << hex("05") << padded({1, 0, 1, 0, 0, 0, 0, 0}, 32);
    QVariantList fourBytes;
    for (int i = 0; i < 32; ++i)
        fourBytes << (i == 31 ? 1 : 0);
    QTest::newRow("yes/no 5 bytes: 4 read") << "yes_no" << hex("00000080ff") << fourBytes;
    QTest::newRow("yes/no/unknown pairs")
        << "yes_no_not_available" << hex("09") << padded({1, 0}, 16);
    QTest::newRow("yes/no/unknown 6 bytes: 4 read")
        << "yes_no_not_available" << hex("000000955555")
        << QVariantList{na(), na(), na(), na(), na(), na(), na(), na(),
                        na(), na(), na(), na(), 1,    1,    1,    0};
    QTest::newRow("warnings and alarms") << "warnings_alarms" << hex("39") << padded({0, 1, 2}, 16);
    QTest::newRow("warnings and alarms empty")
        << "warnings_alarms" << QByteArray() << notAvailable(16);
    QTest::newRow("alarm reasons") << "alarm_reason" << hex("0500")
                                   << QVariantList{2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("alarm reasons 1 byte") << "alarm_reason" << hex("05") << notAvailable(16);
    QTest::newRow("trackers") << "pv_enabled" << hex("19ff") << QVariantList{1, 0, 1, na()};
    QTest::newRow("trackers empty") << "pv_enabled" << QByteArray() << notAvailable(4);
    QTest::newRow("bit pairs of 4 bytes")
        << "bitsPairArray" << hex("39000000") << codes({1, 2, 3}, 16);
    QVariantList eightBytes = codes({}, 32);
    eightBytes[31] = qulonglong(3);
    QTest::newRow("bit pairs of 8 bytes")
        << "bitsPairArray" << hex("00000000000000c0") << eightBytes;
    QTest::newRow("bit pairs of 3 bytes") << "bitsPairArray" << hex("393939") << codes({}, 12);
    QTest::newRow("bit pairs empty") << "bitsPairArray" << QByteArray() << QVariantList{};

    // Bluetooth networking lists end at a record whose key is all ones.
    QTest::newRow("transmitted registers")
        << "ble_transmitting_kxregs" << hex("010005020006ffff010300") + QByteArray(19, '\0')
        << padded({1, 5, 2, 6}, 20);
    QTest::newRow("transmitted registers 29 bytes")
        << "ble_transmitting_kxregs" << QByteArray(29, '\0') << notAvailable(20);
    QTest::newRow("received registers")
        << "ble_receiving_kxregs"
        << hex("1000050104030201"
               "11000602ffffffff"
               "ffff000000000000"
               "2000000000000000")
        << padded({16, 5, 1, serialText(0x01020304), 17, 6, 2, QStringLiteral("---")}, 16);
    QTest::newRow("received registers 31 bytes")
        << "ble_receiving_kxregs" << QByteArray(31, '\0') << notAvailable(16);
    const QByteArray firstDevice = hex("04030201"
                                       "03a0"
                                       "07"
                                       "45230100"
                                       "c4"
                                       "00000000");
    // A whole first entry is still no list while the register is short.
    QTest::newRow("devices in range 32 bytes")
        << "ble_devices_in_range" << hex("01") + firstDevice + hex("080706050403020100ffffffff7f00")
        << notAvailable(12);
    QTest::newRow("devices in range, both") << "ble_devices_in_range"
                                            << hex("02") + firstDevice +
                                                   hex("08070605"
                                                       "0100"
                                                       "ff"
                                                       "ffffffff"
                                                       "7f"
                                                       "00000000")
                                            << QVariantList{2,
                                                            serialText(0x01020304),
                                                            0xA003,
                                                            7,
                                                            0x12345u,
                                                            -60,
                                                            serialText(0x05060708),
                                                            1,
                                                            255,
                                                            0xFFFFFFFFu,
                                                            127,
                                                            na()};
    QTest::newRow("devices in range, list ends")
        << "ble_devices_in_range"
        << hex("02") + firstDevice.left(12) + hex("ffffffffffffffffffffffffffffffffffffffff")
        << padded({2, serialText(0x01020304), 0xA003, 7, 0x12345u, -60}, 12);
    QTest::newRow("devices in range 21 bytes")
        << "ble_devices_in_range" << (hex("01") + firstDevice).left(21) << notAvailable(12);
}

void tst_KxregIdentityTranslators::decode()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, payload);
    QFETCH(QVariantList, expected);
    FAMILY_COMPARE_VALUES(FamilyTest::decode(name, payload), expected);
}

void tst_KxregIdentityTranslators::encode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("20 degrees") << "kelvin_to_celsius" << QVariantList{20.0} << hex("8372");
    QTest::newRow("-0.125 rounds away from zero")
        << "kelvin_to_celsius" << QVariantList{-0.125} << hex("a66a");
    QTest::newRow("absolute zero") << "kelvin_to_celsius" << QVariantList{-273.15} << hex("0000");
    QTest::newRow("highest temperature")
        << "kelvin_to_celsius" << QVariantList{382.19} << hex("feff");
    // Below absolute zero, or the not-available pattern and beyond.
    QTest::newRow("below absolute zero refused")
        << "kelvin_to_celsius" << QVariantList{-273.16} << QByteArray();
    QTest::newRow("382.2 degrees refused")
        << "kelvin_to_celsius" << QVariantList{382.2} << QByteArray();
    QTest::newRow("NaN refused") << "kelvin_to_celsius"
                                 << QVariantList{std::numeric_limits<double>::quiet_NaN()}
                                 << QByteArray();
    QTest::newRow("no temperature refused")
        << "kelvin_to_celsius" << QVariantList{} << QByteArray();

    QTest::newRow("clock") << "device_rtc"
                           << QVariantList{QVariant(QVariantList{1700000000, -3600})}
                           << hex("00f15365f0f1ffff");
    QTest::newRow("clock as doubles")
        << "device_rtc" << QVariantList{QVariant(QVariantList{1700000000.0, 7200.0})}
        << hex("00f15365201c0000");
    QTest::newRow("clock before 1970 refused")
        << "device_rtc" << QVariantList{QVariant(QVariantList{-1, 0})} << QByteArray();
    QTest::newRow("clock beyond 32 bits refused")
        << "device_rtc" << QVariantList{QVariant(QVariantList{4294967296.0, 0})} << QByteArray();
    QTest::newRow("offset beyond 32 bits refused")
        << "device_rtc" << QVariantList{QVariant(QVariantList{1, 2147483648.0})} << QByteArray();
    QTest::newRow("clock without offset refused")
        << "device_rtc" << QVariantList{QVariant(QVariantList{1})} << QByteArray();

    QTest::newRow("street light") << "streetlight_event" << QVariantList{1, -30, 50}
                                  << hex("e2ff0132");
    QTest::newRow("street light anchor 256 refused")
        << "streetlight_event" << QVariantList{256, -30, 50} << QByteArray();
    QTest::newRow("street light offset 40000 refused")
        << "streetlight_event" << QVariantList{1, 40000, 50} << QByteArray();
    QTest::newRow("street light dim level 300 refused")
        << "streetlight_event" << QVariantList{1, -30, 300} << QByteArray();

    // Unknown is written as no.
    QTest::newRow("yes/no/unknown")
        << "yes_no_not_available" << QVariantList{1, 0, QVariant(), 1} << hex("69");
    QTest::newRow("yes/no/unknown of 6: one byte")
        << "yes_no_not_available" << QVariantList{1, 0, QVariant(), 1, 1, 1} << hex("69");
    QTest::newRow("yes/no/unknown of 16")
        << "yes_no_not_available" << QVariantList(16, 1) << hex("55555555");
    QTest::newRow("yes/no/unknown of 33 refused")
        << "yes_no_not_available" << QVariantList(33, 1) << QByteArray();

    QTest::newRow("alarm level") << "warnings_alarms" << QVariantList{2, 5, 7} << hex("03000000");
    QTest::newRow("no alarm") << "warnings_alarms" << QVariantList{0} << hex("01000000");
    QTest::newRow("alarm level unknown")
        << "warnings_alarms" << QVariantList{QVariant()} << hex("01000000");
    QTest::newRow("alarm level empty list")
        << "warnings_alarms" << QVariantList{} << hex("00000000");
    QTest::newRow("alarm level 3 refused") << "warnings_alarms" << QVariantList{3} << QByteArray();
    QTest::newRow("alarm level -1 refused")
        << "warnings_alarms" << QVariantList{-1} << QByteArray();

    QTest::newRow("trackers") << "pv_enabled" << QVariantList{1, 0, 1, QVariant()} << hex("99");
    QTest::newRow("trackers missing are hidden") << "pv_enabled" << QVariantList{1} << hex("a9");

    QVariantList sixteen = QVariantList(16, 0);
    sixteen[15] = 3;
    QTest::newRow("bit pairs") << "bitsPairArray" << sixteen << hex("000000c0");
    QTest::newRow("bit pairs of 4") << "bitsPairArray" << QVariantList{1, 2, 3, 0} << hex("39");
    QTest::newRow("bit pairs of 32")
        << "bitsPairArray" << QVariantList(32, 3) << hex("ffffffffffffffff");
    // A code above 3 would spill into the next pair.
    QTest::newRow("bit pair code 4 refused")
        << "bitsPairArray" << QVariantList{4, 0, 0, 0} << QByteArray();
    QTest::newRow("bit pairs of 33 refused")
        << "bitsPairArray" << QVariantList(33, 1) << QByteArray();
}

void tst_KxregIdentityTranslators::encode()
{
    QFETCH(QString, name);
    QFETCH(QVariantList, values);
    QFETCH(QByteArray, expected);
    QCOMPARE(FamilyTest::encode(name, values).toHex(' '), expected.toHex(' '));
}

QTEST_GUILESS_MAIN(tst_KxregIdentityTranslators)
#include "tst_KxregIdentityTranslators.moc"
