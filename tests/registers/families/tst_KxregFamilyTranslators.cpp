#include "registers/families/KxregFamilyTranslators.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QSet>
#include <QtTest/QTest>

#include <vector>

// The name table as the register dictionary sees it: every family translator
// under its name with its directions, and decoders that keep their list
// length for every payload length.
class tst_KxregFamilyTranslators : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void names_data();
    void names();
    void onlyFamilyNames();
    void fixedLengthForEveryPayloadLength_data();
    void fixedLengthForEveryPayloadLength();
};

namespace {

enum Direction { Decode = 1, Encode = 2, Both = 3 };

struct NameEntry
{
    const char* name;
    int directions;
    // The length of every decoded list, -1 where it depends on the payload.
    int values;
};

const NameEntry familyNames[] = {
    {"productid", Decode, 1},
    {"product_revision", Decode, 1},
    {"app_version", Decode, 1},
    {"udf_version", Decode, 2},
    {"update_available", Decode, 4},
    {"kelvin_to_celsius", Both, 1},
    {"ttg_to_seconds", Decode, 1},
    {"ip_address", Decode, 1},
    {"device_rtc", Both, 2},
    {"streetlight_event", Both, 3},
    {"charger_voltage_range", Decode, 2},
    {"nslog", Decode, 2},
    {"yes_no", Decode, 32},
    {"yes_no_not_available", Both, 16},
    {"warnings_alarms", Both, 16},
    {"alarm_reason", Decode, 16},
    {"pv_enabled", Both, 4},
    {"bitsPairArray", Both, -1},
    {"ble_transmitting_kxregs", Decode, 20},
    {"ble_receiving_kxregs", Decode, 16},
    {"ble_devices_in_range", Decode, 12},
    {"history_day", Decode, 16},
    {"history_mppt_day", Decode, 13},
    {"history_total", Decode, 11},
    {"history_cycle", Decode, 16},
    {"history_cumulative", Decode, 6},
    {"long_history_config", Decode, 2},
    {"long_history_status", Decode, 3},
    {"long_history_push", Both, 10},
    {"trend_config", Decode, 18},
    {"trends_timerefs", Decode, 8},
    {"trends_push", Both, 5},
    {"trends_push_time_tuple", Both, 1},
    {"trends_push_reboot", Both, 1},
    {"active_time_tuple", Both, 1},
    {"trend_kxregs", Decode, 1},
    {"battery_configuration", Decode, 4},
    {"battery_cell_voltage", Decode, 3},
    {"battery_capacity_n", Decode, 2},
    {"battery_voltage_n", Decode, 2},
    {"battery_current_n", Decode, 2},
    {"battery_temperature_n", Decode, 2},
    {"battery_serial_n", Decode, 2},
    {"battery_fw_version_n", Decode, 2},
    {"battery_status_n", Decode, 2},
    {"battery_cell_voltage_n", Decode, 3},
    {"battery_cell_status_n", Decode, 3},
    {"min_max_cell_id", Decode, 2},
    {"voltage_min_max", Decode, 2},
    {"temperature_K_min_max", Decode, 2},
    {"last_errors", Decode, 4},
    {"pramel_balancer_update_progress", Decode, 2},
    {"distributor_status", Decode, 8},
    {"distributor_fuse_status", Decode, 8},
    {"orlin_network_version", Decode, 1},
    {"orlin_network_wifi_services", Decode, 1},
    // An Ethernet or property payload of the wrong form gives no value at all.
    {"orlin_network_ethernet_service", Decode, -1},
    {"orlin_network_service_properties", Decode, -1},
    {"orlin_network_agent_response", Encode, 0},
    {"orlin_network_set_service_properties", Encode, 0},
    {"lestrane_output_status", Both, 3},
    {"lestrane_output_cfg_mode", Both, 7},
    {"lestrane_output_cfg_limits", Both, 2},
    {"lestrane_output_ui_config", Both, 5},
    {"lestrane_input_status", Decode, 1},
    {"lestrane_input_cfg_mode", Both, 2},
    {"lestrane_input_ui_config", Both, 5},
};

} // namespace

void tst_KxregFamilyTranslators::initTestCase()
{
    // Payloads of the wrong form are logged; the noise is not what is tested here.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.registers.families.warning=false"));
}

void tst_KxregFamilyTranslators::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("directions");
    for (const NameEntry& entry : familyNames)
        QTest::newRow(entry.name) << QString::fromLatin1(entry.name) << entry.directions;
}

void tst_KxregFamilyTranslators::names()
{
    QFETCH(QString, name);
    QFETCH(int, directions);
    const auto& table = kxregFamilyTranslators();
    QVERIFY(table.contains(name));
    QCOMPARE(bool(table.value(name).fromKxreg), bool(directions & Decode));
    QCOMPARE(bool(table.value(name).toKxreg), bool(directions & Encode));
    // Names are compared exactly.
    QVERIFY(!table.contains(name.toUpper()));
}

void tst_KxregFamilyTranslators::onlyFamilyNames()
{
    QSet<QString> expected;
    for (const NameEntry& entry : familyNames)
        expected.insert(QString::fromLatin1(entry.name));
    const auto& table = kxregFamilyTranslators();
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        QVERIFY2(expected.contains(it.key()), qPrintable(it.key()));
    // The generic CBOR translators are served elsewhere.
    QVERIFY(!table.contains(QStringLiteral("cbor-list")));
    QVERIFY(!table.contains(QStringLiteral("array-to-map")));
}

void tst_KxregFamilyTranslators::fixedLengthForEveryPayloadLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("values");
    for (const NameEntry& entry : familyNames)
        if (entry.directions & Decode)
            QTest::newRow(entry.name) << QString::fromLatin1(entry.name) << entry.values;
}

// Every payload length from empty to beyond the longest record, of zeros and
// of all-ones bytes, and a null pointer with a length.
void tst_KxregFamilyTranslators::fixedLengthForEveryPayloadLength()
{
    QFETCH(QString, name);
    QFETCH(int, values);
    const KxregDecoder decode = kxregFamilyTranslators().value(name).fromKxreg;
    for (const char fill : {'\0', '\xff'}) {
        for (int length = 0; length <= 64; ++length) {
            // A buffer of exactly the length (a QByteArray would add a zero),
            // so that a read past it is caught by the address sanitizer.
            const std::vector<uchar> payload(static_cast<size_t>(length), static_cast<uchar>(fill));
            const QList<QVariant> result = decode(payload.data(), ushort(length));
            if (values >= 0)
                QVERIFY2(result.size() == values,
                         qPrintable(QStringLiteral("length %1").arg(length)));
        }
    }
    const QList<QVariant> fromNull = decode(nullptr, 100);
    if (values >= 0)
        QCOMPARE(fromNull.size(), values);
}

QTEST_GUILESS_MAIN(tst_KxregFamilyTranslators)
#include "tst_KxregFamilyTranslators.moc"
