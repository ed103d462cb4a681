/*
 * Feeds hand-made payloads to the battery register decoders and compares the values that come
 * back. The rows pair a decoder name with raw bytes and an expected list, and one test function
 * runs them all through the shared name lookup. Multi-byte numbers arrive low byte first. Much of
 * the table pins down short payloads: some decoders keep what did arrive and mark the rest
 * unknown, others give up the whole record. A name missing from the translator table aborts the
 * run instead of failing a row.
 */
#include "tests/registers/families/FamilyTestSupport.h"

#include <QtTest/QTest>

using namespace FamilyTest;

namespace {

// An invalid QVariant stands for an unknown value. The comparison checks types first, so this
// entry matches another invalid one but not 0 or an empty string.
QVariant na()
{
    return {};
}

} // namespace

class tst_KxregBatteryTranslators : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
};

void tst_KxregBatteryTranslators::decode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("payload");
    // Types count as well as values: 2 is an int, 13.0 a double and 0x123456u an unsigned int, so
    // writing 13 for 13.0 would fail the row.
    QTest::addColumn<QVariantList>("expected");

    // Per-battery records: battery id, then the battery's value.
    QTest::newRow("voltage") << "battery_voltage_n" << hex("021405ff") << QVariantList{2, 13.0};
    QTest::newRow("voltage unknown")
        << "battery_voltage_n" << hex("02ff7f00") << QVariantList{2, na()};
    // 0xff9c is -100 as a signed 16-bit number, and in tenths that is -10.0.
    QTest::newRow("current negative")
        << "battery_current_n" << hex("009cff00") << QVariantList{0, -10.0};
    QTest::newRow("temperature negative")
        << "battery_temperature_n" << hex("01fbff00") << QVariantList{1, -0.5};
    QTest::newRow("capacity") << "battery_capacity_n" << hex("01c80000") << QVariantList{1, 200};
    // Capacity uses 0xffff as its unknown mark, where voltage uses 0x7fff.
    QTest::newRow("capacity unknown")
        << "battery_capacity_n" << hex("01ffff00") << QVariantList{1, na()};
    QTest::newRow("firmware version")
        << "battery_fw_version_n" << hex("01563412") << QVariantList{1, 0x123456u};
    // All ones is a real value here: the 24 flag bits have no unknown pattern.
    QTest::newRow("status flags all set")
        << "battery_status_n" << hex("07ffffff") << QVariantList{7, 0xFFFFFFu};
    // A value whose bytes did not arrive is unknown, not zero.
    QTest::newRow("voltage cut short")
        << "battery_voltage_n" << hex("0214") << QVariantList{2, na()};
    QTest::newRow("capacity cut short")
        << "battery_capacity_n" << hex("01c8") << QVariantList{1, na()};
    QTest::newRow("firmware version cut short")
        << "battery_fw_version_n" << hex("015634") << QVariantList{1, na()};
    QTest::newRow("current empty")
        << "battery_current_n" << QByteArray() << QVariantList{na(), na()};

    // The serial takes at most 11 letters, so XYZ is dropped. The literal is split after \x03
    // because the hex escape would otherwise swallow the letters A to F as further digits.
    QTest::newRow("serial of 11 letters") << "battery_serial_n"
                                          << QByteArray("\x03"
                                                        "ABCDEFGHIJK"
                                                        "XYZ")
                                          << QVariantList{3, QStringLiteral("ABCDEFGHIJK")};
    // The explicit size is needed because QByteArray would otherwise stop at the embedded zero.
    // The 12 bytes include the literal's own closing zero.
    QTest::newRow("serial ends at zero") << "battery_serial_n"
                                         << QByteArray("\x03"
                                                       "AB\0CDEFGHI",
                                                       12)
                                         << QVariantList{3, QStringLiteral("AB")};
    QTest::newRow("serial cut short") << "battery_serial_n"
                                      << QByteArray("\x03"
                                                    "AB")
                                      << QVariantList{3, QStringLiteral("AB")};
    QTest::newRow("serial id only") << "battery_serial_n" << hex("03") << QVariantList{3, na()};

    // Per-cell records.
    QTest::newRow("cell voltage in millivolts")
        << "battery_cell_voltage_n" << hex("0107100d") << QVariantList{1, 7, 3.344};
    QTest::newRow("cell voltage unknown")
        << "battery_cell_voltage_n" << hex("0107ffff") << QVariantList{1, 7, na()};
    QTest::newRow("cell voltage cut short")
        << "battery_cell_voltage_n" << hex("0107") << QVariantList{1, 7, na()};
    // This record counts hundredths: 0x014e is 334, so 3.34. The record with the _n suffix counts
    // thousandths: 0x0d10 is 3344, so 3.344.
    QTest::newRow("cell voltage in hundredths")
        << "battery_cell_voltage" << hex("05014e01") << QVariantList{5, 1, 3.34};
    QTest::newRow("cell status") << "battery_cell_status_n" << hex("01020300")
                                 << QVariantList{1, 2, 3};
    // Three bytes would cover all three values, yet the decoder wants four and otherwise reports
    // nothing.
    QTest::newRow("cell status 3 bytes")
        << "battery_cell_status_n" << hex("010203") << notAvailable(3);

    // System-wide records.
    QTest::newRow("configuration of 2 bytes")
        << "battery_configuration" << hex("0410") << QVariantList{4, 16, 1, 1};
    // The last two values are read only when both bytes are there; a lone third byte is ignored
    // and both stay at 1.
    QTest::newRow("configuration of 3 bytes")
        << "battery_configuration" << hex("041002") << QVariantList{4, 16, 1, 1};
    QTest::newRow("configuration of 4 bytes")
        << "battery_configuration" << hex("04100202") << QVariantList{4, 16, 2, 2};
    QTest::newRow("configuration of 1 byte")
        << "battery_configuration" << hex("04") << notAvailable(4);
    QTest::newRow("min/max cell id") << "min_max_cell_id" << hex("01000f00") << QVariantList{1, 15};
    QTest::newRow("min/max cell id 3 bytes")
        << "min_max_cell_id" << hex("01000f") << notAvailable(2);
    QTest::newRow("voltage min/max, no unknown pattern")
        << "voltage_min_max" << hex("4e01ffff") << QVariantList{3.34, 655.35};
    // Hundredths of a kelvin shown in Celsius: 0x7283 is 29315, and 293.15 - 273.15 = 20.0. A raw
    // zero is converted too, not taken as unknown.
    QTest::newRow("temperature min/max")
        << "temperature_K_min_max" << hex("83720000") << QVariantList{20.0, -273.15};
    QTest::newRow("temperature min/max 3 bytes")
        << "temperature_K_min_max" << hex("837200") << notAvailable(2);
    QTest::newRow("last errors") << "last_errors" << hex("01020304") << QVariantList{1, 2, 3, 4};
    QTest::newRow("last errors 3 bytes") << "last_errors" << hex("010203") << notAvailable(4);
    QTest::newRow("balancer not updating")
        << "pramel_balancer_update_progress" << hex("01ff") << QVariantList{1, na()};
    QTest::newRow("balancer progress")
        << "pramel_balancer_update_progress" << hex("0132") << QVariantList{1, 50};
    QTest::newRow("balancer 1 byte")
        << "pramel_balancer_update_progress" << hex("01") << notAvailable(2);

    // Distributors: 2-bit codes, bits 0 and 1 first.
    QTest::newRow("distributors A-D")
        << "distributor_status" << hex("1b") << QVariantList{3, 2, 1, 0, na(), na(), na(), na()};
    // 0x1b is 00 01 10 11 in bits, read from the low end as 3, 2, 1, 0; 0xe4 gives the reverse.
    // The third byte is ignored.
    QTest::newRow("distributors A-H")
        << "distributor_status" << hex("1be4ff") << QVariantList{3, 2, 1, 0, 0, 1, 2, 3};
    QTest::newRow("distributors empty") << "distributor_status" << QByteArray() << notAvailable(8);
    QTest::newRow("fuses") << "distributor_fuse_status" << hex("1be4")
                           << QVariantList{3, 2, 1, 0, 0, 1, 2, 3};
    // Unlike the distributor status, which fills in A-D from one byte, the fuses need both bytes
    // or all eight are unknown.
    QTest::newRow("fuses 1 byte") << "distributor_fuse_status" << hex("1b") << notAvailable(8);
}

void tst_KxregBatteryTranslators::decode()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, payload);
    QFETCH(QVariantList, expected);
    // The qualified name is required: inside the class, plain decode would find this slot, which
    // takes no arguments.
    FAMILY_COMPARE_VALUES(FamilyTest::decode(name, payload), expected);
}

QTEST_GUILESS_MAIN(tst_KxregBatteryTranslators)
#include "tst_KxregBatteryTranslators.moc"
