// The settings description: how item attributes are read, the value-text
// helpers, the product-id lists, and the built-in description that serves
// every firmware file without one of its own.
#include "tests/qml/SourceFile.h"
#include "transport/kxdirect/dupfile/Firmware.h"
#include "transport/kxdirect/dupfile/Settings.h"
#include "transport/kxdirect/engine/EngineErrors.h"

#include <boost/property_tree/xml_parser.hpp>

#include <QtCore/QFile>
#include <QtTest/QtTest>

#include <sstream>

using kxdirect::KxregItem;
using kxdirect::Settings;

namespace {

boost::property_tree::ptree treeOf(const std::string& kxregs)
{
    boost::property_tree::ptree tree;
    std::istringstream stream("<zcm><kxregs>" + kxregs + "</kxregs></zcm>");
    boost::property_tree::read_xml(stream, tree);
    return tree;
}

QString conditionsText(const KxregItem& item)
{
    QStringList parts;
    for (const auto& [group, mask] : item.conditions)
        parts.append(QString::fromStdString(group + "=" + mask));
    parts.sort();
    return parts.join(QLatin1Char(','));
}

QString whatOf(const kxdirect::settings_error& e)
{
    const char* const* what = boost::get_error_info<kxdirect::tag_what>(e);
    return what ? QString::fromLatin1(*what) : QString();
}

} // namespace

class TestSettingsDescription : public QObject
{
    Q_OBJECT

private slots:
    void item_data();
    void item();
    void refused_data();
    void refused();
    void readValue_data();
    void readValue();
    void readBytes_data();
    void readBytes();
    void endianSwap_data();
    void endianSwap();
    void productIdMatch_data();
    void productIdMatch();
    void builtInDescription();
    void descriptionOfFirmwareFile();
};

void TestSettingsDescription::item_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("texts");        // label group minver maxver productids auto_bat
    QTest::addColumn<QList<quint32>>("registers"); // get set verify
    QTest::addColumn<QStringList>("values");       // value min max
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("conditions");

    QTest::newRow("every attribute")
        << R"(<kxreg label="a" group="g" minver="1.09" maxver="1.11" productids="0x0300"
                     auto_bat="x,y" get="0xEDEF" set="61167" verify="0x0102" value="12"
                     min="0x5" max="1440"/>)"
        << QStringList{"a", "g", "1.09", "1.11", "0x0300", "x,y"}
        << QList<quint32>{0xEDEF, 0xEEEF, 0x0102} << QStringList{"0C", "5", "05A0"} << 0 << "";
    QTest::newRow("defaults") << R"(<kxreg label="b"/>)" << QStringList{"b", "", "", "", "", ""}
                              << QList<quint32>{0xFFFF, 0xFFFF, 0xFFFF} << QStringList{"", "", ""}
                              << 2 << "";
    QTest::newRow("conditions, hex kept as written")
        << R"(<kxreg label="c" get="0x0FFF" caps="0x40000" is_zcm="1" flag="0xab"/>)"
        << QStringList{"c", "", "", "", "", ""} << QList<quint32>{0x0FFF, 0xFFFF, 0xFFFF}
        << QStringList{"", "", ""} << 2 << "caps=40000,flag=ab,is_zcm=01";
    QTest::newRow("register numbers are not checked")
        << R"(<kxreg label="d" get="0X10" set="70000" verify="ten"/>)"
        << QStringList{"d", "", "", "", "", ""} << QList<quint32>{0, 70000, 0}
        << QStringList{"", "", ""} << 2 << "";
}

void TestSettingsDescription::item()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, texts);
    QFETCH(QList<quint32>, registers);
    QFETCH(QStringList, values);
    QFETCH(int, status);
    QFETCH(QString, conditions);

    // Comments and other children between the items are not items.
    Settings settings;
    settings.parsexml(treeOf("<!-- note --><other/>" + xml.toStdString()));
    QCOMPARE(settings.items.size(), std::size_t(1));
    const KxregItem& item = settings.items.front();
    const QStringList gotTexts{
        QString::fromStdString(item.label),      QString::fromStdString(item.group),
        QString::fromStdString(item.minver),     QString::fromStdString(item.maxver),
        QString::fromStdString(item.productids), QString::fromStdString(item.auto_bat)};
    QCOMPARE(gotTexts, texts);
    QCOMPARE((QList<quint32>{item.get, item.set, item.verify}), registers);
    const QStringList gotValues{QString::fromStdString(item.value),
                                QString::fromStdString(item.min), QString::fromStdString(item.max)};
    QCOMPARE(gotValues, values);
    QCOMPARE(item.status, status);
    QCOMPARE(conditionsText(item), conditions);
}

void TestSettingsDescription::refused_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("what");

    QTest::newRow("duplicate label")
        << R"(<kxreg label="a" get="1"/><kxreg label="b"/><kxreg label="a" get="2"/>)"
        << "Duplicate kxreg";
    QTest::newRow("no attributes") << R"(<kxreg label="a"/><kxreg/>)"
                                   << "kxreg without attributes";
    // A value that is no number must not turn into 00 and be written back.
    QTest::newRow("value no number") << R"(<kxreg label="a" value="twelve"/>)"
                                     << "Invalid argument";
    QTest::newRow("negative limit") << R"(<kxreg label="a" min="-1"/>)"
                                    << "Invalid argument";
    QTest::newRow("condition above 32 bits") << R"(<kxreg label="a" caps="4294967296"/>)"
                                             << "Invalid argument";
}

void TestSettingsDescription::refused()
{
    QFETCH(QString, xml);
    QFETCH(QString, what);

    Settings settings;
    bool thrown = false;
    try {
        settings.parsexml(treeOf(xml.toStdString()));
    } catch (const kxdirect::settings_error& e) {
        thrown = true;
        QCOMPARE(whatOf(e), what);
    }
    QVERIFY(thrown);
}

void TestSettingsDescription::readValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");

    QTest::newRow("hex as written") << "0x05A0"
                                    << "05A0";
    QTest::newRow("hex odd digits") << "0x5"
                                    << "5";
    QTest::newRow("hex lower case kept") << "0xab"
                                         << "ab";
    QTest::newRow("decimal byte") << "12"
                                  << "0C";
    QTest::newRow("decimal 0xFF") << "255"
                                  << "FF";
    QTest::newRow("decimal two bytes") << "256"
                                       << "0100";
    QTest::newRow("decimal 1440") << "1440"
                                  << "05A0";
    QTest::newRow("decimal four bytes") << "65536"
                                        << "00010000";
    QTest::newRow("decimal largest") << "4294967295"
                                     << "FFFFFFFF";
    QTest::newRow("upper-case X is decimal text") << "0X1A"
                                                  << "";
}

void TestSettingsDescription::readValue()
{
    QFETCH(QString, text);
    QFETCH(QString, value);

    std::string out = "unchanged";
    if (value.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(kxdirect::settings_error,
                                 KxregItem::read_value(text.toStdString(), out));
        return;
    }
    KxregItem::read_value(text.toStdString(), out);
    QCOMPARE(QString::fromStdString(out), value);
}

void TestSettingsDescription::readBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("number");

    QTest::newRow("two bytes") << "05A0" << 0x05A0u;
    QTest::newRow("one digit is no byte") << "5" << 0u;
    QTest::newRow("odd leading digit ignored") << "ABCDE" << 0xBCDEu;
    QTest::newRow("only the last four bytes") << "123456789A" << 0x3456789Au;
    QTest::newRow("empty") << "" << 0u;
}

void TestSettingsDescription::readBytes()
{
    QFETCH(QString, text);
    QFETCH(quint32, number);

    std::string value = text.toStdString();
    std::uint8_t bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    KxregItem::read(value, bytes, 4);
    QCOMPARE(quint32(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | quint32(bytes[3]) << 24), number);
}

void TestSettingsDescription::endianSwap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("swapped");

    QTest::newRow("two bytes") << "05A0"
                               << "A005";
    QTest::newRow("odd") << "ABCDE"
                         << "ECDAB";
    QTest::newRow("one byte") << "0C"
                              << "0C";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSettingsDescription::endianSwap()
{
    QFETCH(QString, text);
    QFETCH(QString, swapped);

    std::string value = text.toStdString();
    QCOMPARE(QString::fromStdString(kxdirect::EndianHexStrSwap(value)), swapped);
    QCOMPARE(QString::fromStdString(value), swapped);
}

void TestSettingsDescription::productIdMatch_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("match");

    QTest::newRow("in range") << 0xA04A << "0xA040:0xA07F" << true;
    QTest::newRow("range ends") << 0xA07F << "0xA040:0xA07F" << true;
    QTest::newRow("below range") << 0xA03F << "0xA040:0xA07F" << false;
    QTest::newRow("decimal is not hex") << 0x0300 << "41034" << false;
    QTest::newRow("decimal") << 41034 << "41034" << true;
    QTest::newRow("octal") << 8 << "010" << true;
    QTest::newRow("second entry") << 0xA043 << "0xA042,0xA043,0xA04C" << true;
    QTest::newRow("range after an id") << 0xA045 << "0x0300,0xA040:0xA041,0xA044:0xA04B" << true;
    QTest::newRow("reversed range") << 0xA045 << "0xA07F:0xA040" << false;
    // Ids are 16-bit: a wider number names no product, where cut it would
    // name another one (or, as a range, every one).
    QTest::newRow("id above 16 bits") << 0x0300 << "0x10300" << false;
    QTest::newRow("range above 16 bits") << 0x0300 << "0x10000:0x1FFFF" << false;
    QTest::newRow("range end above 16 bits") << 0xA040 << "0xA000:0x1A07F" << false;
    QTest::newRow("wide entry among good ones") << 0xA043 << "0x1A043,0xA043" << true;
    QTest::newRow("empty list matches 0") << 0 << "" << true;
    QTest::newRow("empty list, other id") << 0x0300 << "" << false;
}

void TestSettingsDescription::productIdMatch()
{
    QFETCH(int, id);
    QFETCH(QString, list);
    QFETCH(bool, match);

    QCOMPARE(Settings::productIdMatch(std::uint16_t(id), list.toStdString()), match);
}

void TestSettingsDescription::builtInDescription()
{
    Settings settings;
    settings.parsexml(boost::property_tree::ptree());
    QStringList labels;
    for (const KxregItem& item : settings.items)
        labels.append(QString::fromStdString(item.label));

    QStringList expected{"is_mppt", "is_zcm", "capabilities_reg"};
    for (int i = 1; i <= 12; ++i)
        expected.append(QStringLiteral("capabilities%1").arg(i));
    expected += QStringList{"has_load",
                            "has_rotary",
                            "has_auto_equalize",
                            "has_solar_timer",
                            "has_alt_tx_function",
                            "has_user_load_switch",
                            "has_alt_rx_function",
                            "zcm_soc",
                            "auto_absorption_voltage",
                            "auto_float_voltage",
                            "battery_voltage1",
                            "battery_voltage2",
                            "battery_voltage3",
                            "maximum_current",
                            "bulk_time_limit",
                            "absorption_time_limit",
                            "absorption_voltage",
                            "float_voltage",
                            "temperature_compensation",
                            "battery_type",
                            "load_control",
                            "load_offset",
                            "port_tx_function",
                            "port_rx_function",
                            "load_switch_high_level",
                            "load_switch_low_level"};
    for (int i = 1; i <= 6; ++i)
        expected.append(QStringLiteral("lighting_event%1").arg(i));
    expected += QStringList{"midpoint_shift",           "dim_speed",
                            "panel_voltage_night",      "panel_voltage_day",
                            "equalisation_voltage",     "auto_equalise",
                            "battery_voltage_setting1", "battery_voltage_setting2",
                            "battery_voltage_setting3"};
    QCOMPARE(expected.size(), 56);
    QCOMPARE(labels, expected);

    auto find = [&](const char* label) -> const KxregItem& {
        return settings.items[std::size_t(labels.indexOf(QLatin1String(label)))];
    };
    QCOMPARE(find("is_mppt").productids, std::string("0x0300,0xA040:0xA07F"));
    QCOMPARE(find("is_mppt").value, std::string("01"));
    QCOMPARE(find("capabilities_reg").get, 0x0140u);
    QCOMPARE(find("capabilities_reg").set, 0xFFFEu);
    QCOMPARE(find("capabilities11").value, std::string("2106"));
    QCOMPARE(conditionsText(find("has_alt_rx_function")), QStringLiteral("caps=40000"));
    QCOMPARE(find("battery_voltage1").auto_bat, std::string("absorption_voltage,float_voltage"));
    QCOMPARE(find("dim_speed").minver, std::string("1.16"));
    QCOMPARE(find("battery_voltage_setting2").set, 0xFFFEu);
    QCOMPARE(find("battery_voltage_setting3").get, 0xEDEAu);
    QCOMPARE(find("battery_voltage_setting3").set, 0xEDEFu);
    QCOMPARE(find("zcm_soc").get, 0x0FFFu);
    QCOMPARE(conditionsText(find("zcm_soc")), QStringLiteral("is_zcm=01"));
}

void TestSettingsDescription::descriptionOfFirmwareFile()
{
    QFile file(tcSourceFile(DUP_DATA_DIR "/content2-kxregs.dup"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    kxdirect::Firmware firmware;
    firmware.set(file.readAll().toStdString());

    Settings settings;
    settings.parsexml(firmware.tree);
    QCOMPARE(settings.items.size(), std::size_t(3));
    QCOMPARE(settings.items[1].label, std::string("absorption_voltage"));
    QCOMPARE(settings.items[1].min, std::string("0320"));

    // Parsing the same description twice into one list is a duplicate.
    QVERIFY_THROWS_EXCEPTION(kxdirect::settings_error, settings.parsexml(firmware.tree));
}

QTEST_GUILESS_MAIN(TestSettingsDescription)
#include "tst_settingsdescription.moc"
