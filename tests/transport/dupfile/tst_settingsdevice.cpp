// Settings backup and restore against the device simulator over a pty: the
// engine runs on a worker thread as in an update, the port driver and the
// simulator on this thread's event loop. Every wait is bounded.
#include "tests/qml/SourceFile.h"
#include "tests/sim/VuraviSimulator.h"
#include "transport/kxdirect/dupfile/Settings.h"
#include "transport/kxdirect/engine/EngineErrors.h"
#include "transport/kxdirect/engine/QtSerialDriver.h"
#include "transport/kxdirect/engine/ZcmSerial.h"

#include <boost/property_tree/xml_parser.hpp>

#include <QtCore/QDeadlineTimer>
#include <QtTest/QtTest>

#include <functional>
#include <future>
#include <memory>
#include <sstream>

using kxdirect::KxregItem;
using kxdirect::Settings;
using namespace std::chrono_literals;

namespace {

constexpr int EngineTimeoutMs = 60000;
constexpr int Failed = -1000; // the engine did not finish in time

boost::property_tree::ptree treeOf(const QString& kxregs)
{
    boost::property_tree::ptree tree;
    std::istringstream stream("<zcm><kxregs>" + kxregs.toStdString() + "</kxregs></zcm>");
    boost::property_tree::read_xml(stream, tree);
    return tree;
}

// "EDF7=400B,EDEF=00": register values as on the wire.
void setRegisters(VuraviSimulator& sim, const QString& spec)
{
    const QStringList entries = spec.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        const QStringList parts = entry.split(QLatin1Char('='));
        sim.setRegister(quint16(parts.at(0).toUInt(nullptr, 16)),
                        QByteArray::fromHex(parts.at(1).toLatin1()));
    }
}

QString statusesOf(const Settings& settings)
{
    QStringList parts;
    for (const KxregItem& item : settings.items)
        parts.append(QString::number(item.status));
    return parts.join(QLatin1Char(','));
}

QString valuesOf(const Settings& settings)
{
    QStringList parts;
    for (const KxregItem& item : settings.items)
        parts.append(QString::fromStdString(item.value));
    return parts.join(QLatin1Char(','));
}

QString writesOf(const QSignalSpy& spy)
{
    QStringList parts;
    for (const QList<QVariant>& call : spy)
        parts.append(QStringLiteral("%1=%2")
                         .arg(call.at(0).toUInt(), 4, 16, QLatin1Char('0'))
                         .toUpper()
                         .arg(QString::fromLatin1(call.at(1).toByteArray().toHex().toUpper())));
    return parts.join(QLatin1Char(','));
}

} // namespace

class TestSettingsDevice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builtInDescriptionRoundTrip();
    void retrieve_data();
    void retrieve();
    void restore_data();
    void restore();
    void bootLoaderHasNoSettings();
    void silentDeviceThrowsAndReleasesTheClaim();

private:
    // Runs work on a worker thread while this thread serves the driver and
    // the simulator; rethrows what the work threw.
    int runEngine(const std::function<int()>& work);

    std::unique_ptr<VuraviSimulator> mSim;
    std::unique_ptr<kxdirect::QtSerialDriver> mDriver;
    std::unique_ptr<kxdirect::ZcmSerial> mSerial;
};

void TestSettingsDevice::init()
{
    mSim = std::make_unique<VuraviSimulator>();
    QVERIFY2(mSim->openPty(), qPrintable(mSim->errorString()));
    QVERIFY2(mSim->loadRegisters(tcSourceFile(DUP_DATA_DIR "/registers-settings.json")),
             qPrintable(mSim->errorString()));
    mSim->setTextBlockInterval(0);
    mDriver = std::make_unique<kxdirect::QtSerialDriver>(mSim->portPath());
    mSerial = std::make_unique<kxdirect::ZcmSerial>(*mDriver);
    QVERIFY(mSerial->open());
}

void TestSettingsDevice::cleanup()
{
    mSerial.reset();
    if (mDriver)
        mDriver->shutdown();
    mDriver.reset();
    mSim.reset();
}

int TestSettingsDevice::runEngine(const std::function<int()>& work)
{
    std::future<int> result = std::async(std::launch::async, work);
    const QDeadlineTimer deadline(EngineTimeoutMs);
    while (result.wait_for(0ms) != std::future_status::ready) {
        if (deadline.hasExpired()) {
            // Fails every driver call at once, so the engine gives up soon.
            mDriver->shutdown();
            while (result.wait_for(0ms) != std::future_status::ready)
                QTest::qWait(10);
            return Failed;
        }
        QTest::qWait(5);
    }
    return result.get();
}

void TestSettingsDevice::builtInDescriptionRoundTrip()
{
    // Product 0x0300 at 1.10: capabilities preset 0009, so the load items
    // are carried and the solar-timer ones are not.
    Settings settings;
    settings.parsexml(boost::property_tree::ptree());
    QCOMPARE(runEngine([&] { return settings.retrieve(*mSerial); }), 0);

    QHash<QString, QPair<int, QString>> got;
    for (const KxregItem& item : settings.items)
        got.insert(QString::fromStdString(item.label),
                   {item.status, QString::fromStdString(item.value)});
    const QList<std::tuple<QString, int, QString>> expected{
        {"is_mppt", 0, "01"},
        {"is_zcm", 1, "01"},
        {"capabilities_reg", 1, ""},
        {"capabilities1", 1, "0019"},
        {"capabilities2", 0, "0009"},
        {"capabilities5", 1, "001D"},
        {"has_load", 0, "01"},
        {"has_solar_timer", 1, "01"},
        {"zcm_soc", 1, ""},
        {"auto_absorption_voltage", 1, ""},
        {"battery_voltage1", 1, ""},
        {"battery_voltage2", 0, "0C"},
        {"maximum_current", 0, "012C"},
        {"absorption_voltage", 0, "05A0"},
        {"temperature_compensation", 0, "FEF2"},
        {"battery_type", 0, "03"},
        {"load_control", 0, "04"},
        {"load_offset", 0, "0019"},
        {"lighting_event1", 1, ""},
        {"equalisation_voltage", 1, ""},
        {"battery_voltage_setting2", 0, "0C"},
        {"battery_voltage_setting3", 1, ""},
    };
    for (const auto& [label, status, value] : expected) {
        QVERIFY2(got.contains(label), qPrintable(label));
        QCOMPARE(got.value(label).first, status);
        QCOMPARE(got.value(label).second, value);
    }

    // The device lost its settings in the update; restore puts them back,
    // the voltage first, read-only and preset items not at all.
    setRegisters(*mSim, QStringLiteral("EDEF=18,EDF0=F401,EDF7=DC05,EDAB=00"));
    QSignalSpy written(mSim.get(), &VuraviSimulator::registerWritten);
    QCOMPARE(runEngine([&] { return settings.restore(*mSerial); }), 0);
    QCOMPARE(writesOf(written), QStringLiteral("EDEF=0C,EDF0=2C01,EDFC=6801,EDFB=F000,EDF7=A005,"
                                               "EDF6=6405,EDF2=F2FE,EDF1=03,EDAB=04,EDAC=1900"));
}

void TestSettingsDevice::retrieve_data()
{
    QTest::addColumn<quint32>("firmware");
    QTest::addColumn<QString>("registers");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("statuses");
    QTest::addColumn<QString>("values");
    QTest::addColumn<int>("result");

    QTest::newRow("version window at 1.16") << 0x116u << ""
                                            << R"(<kxreg label="from" minver="1.16" get="0xEDF0"/>
              <kxreg label="upto" maxver="1.15" get="0xEDF0"/>)"
                                            << "0,1"
                                            << "012C," << 0;
    QTest::newRow("condition on a group nobody defined")
        << 0x110u << ""
        << R"(<kxreg label="a" nothere="1" get="0xEDF0"/>)"
        << "1"
        << "" << 0;
    QTest::newRow("preset fills the group of the conditions")
        << 0x110u << ""
        << R"(<kxreg label="p" value="0x0009" group="caps"/>
              <kxreg label="load" caps="0x0001" get="0xEDAB"/>
              <kxreg label="timer" caps="0x0200" get="0xEDA0"/>)"
        << "0,0,1"
        << "0009,04," << 0;
    QTest::newRow("battery voltage detected as 24 V")
        << 0x108u << "EDF7=400B,EDEF=00"
        << R"(<kxreg label="abs" get="0xEDF7" set="0xFFFE" group="absorption_voltage"/>
              <kxreg label="bv" get="0xEDEF" auto_bat="absorption_voltage,float_voltage"/>)"
        << "0,0"
        << "0B40,18" << 0;
    QTest::newRow("battery voltage detected as 48 V")
        << 0x108u << "EDF7=100E,EDEF=00"
        << R"(<kxreg label="abs" get="0xEDF7" group="absorption_voltage"/>
              <kxreg label="bv" get="0xEDEF" auto_bat="absorption_voltage"/>)"
        << "0,0"
        << "0E10,30" << 0;
    QTest::newRow("battery voltage set stays")
        << 0x108u << "EDF7=400B,EDEF=0C"
        << R"(<kxreg label="abs" get="0xEDF7" group="absorption_voltage"/>
              <kxreg label="bv" get="0xEDEF" auto_bat="absorption_voltage"/>)"
        << "0,0"
        << "0B40,0C" << 0;
    QTest::newRow("above the limit") << 0x110u << ""
                                     << R"(<kxreg label="a" get="0xEDF0" max="200"/>)"
                                     << "-4"
                                     << "012C" << 94;
    // "0x5" is held as the digit 5, which reads as no byte at all: 0.
    QTest::newRow("odd-digit limit reads as 0") << 0x110u << ""
                                                << R"(<kxreg label="a" get="0xEDF1" min="0x5"/>)"
                                                << "0"
                                                << "03" << 0;
    QTest::newRow("register the device lacks")
        << 0x110u << ""
        << R"(<kxreg label="a" get="0x1234"/><kxreg label="b" get="0xEDF1"/>)"
        << "-1,0"
        << ",03" << 94;
    QTest::newRow("neither register nor value") << 0x110u << ""
                                                << R"(<kxreg label="a" group="g"/>)"
                                                << "-5"
                                                << "" << 94;
    QTest::newRow("not readable") << 0x110u << ""
                                  << R"(<kxreg label="a" get="0xFFFE"/>)"
                                  << "1"
                                  << "" << 0;
    QTest::newRow("other products")
        << 0x110u << ""
        << R"(<kxreg label="a" productids="0xA040:0xA07F" get="0xEDF0"/>)"
        << "1"
        << "" << 0;
}

void TestSettingsDevice::retrieve()
{
    QFETCH(quint32, firmware);
    QFETCH(QString, registers);
    QFETCH(QString, description);
    QFETCH(QString, statuses);
    QFETCH(QString, values);
    QFETCH(int, result);

    mSim->setFirmwareVersion(firmware);
    setRegisters(*mSim, registers);
    Settings settings;
    settings.parsexml(treeOf(description));
    QCOMPARE(runEngine([&] { return settings.retrieve(*mSerial); }), result);
    QCOMPARE(statusesOf(settings), statuses);
    QCOMPARE(valuesOf(settings), values);
}

void TestSettingsDevice::restore_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("statuses");
    QTest::addColumn<QString>("writes");

    QTest::newRow("write to get") << R"(<kxreg label="a" get="0xEDF0" value="0x01F4"/>)" << 0 << "0"
                                  << "EDF0=F401";
    QTest::newRow("write to set") << R"(<kxreg label="a" get="0xEDEA" set="0xEDEF" value="0x18"/>)"
                                  << 0 << "0"
                                  << "EDEF=18";
    QTest::newRow("read-only item")
        << R"(<kxreg label="a" get="0xEDF0" set="0xFFFE" value="0x01F4"/>)" << 0 << "0"
        << "";
    QTest::newRow("device refuses the write")
        << R"(<kxreg label="a" get="0xEDEA" value="0x0C"/><kxreg label="b" get="0xEDF1" value="0x02"/>)"
        << 95 << "-2,0"
        << "EDF1=02";
    QTest::newRow("value of the wrong width")
        << R"(<kxreg label="a" get="0xEDF0" value="0x01"/>)" << 95 << "-2"
        << "";
    QTest::newRow("verify equal") << R"(<kxreg label="a" verify="0xEDF0" value="0x012C"/>)" << 0
                                  << "0"
                                  << "";
    QTest::newRow("verify in other letter case")
        << R"(<kxreg label="a" verify="0xEDF0" value="0x012c"/>)" << 95 << "-3"
        << "";
    QTest::newRow("verify register missing")
        << R"(<kxreg label="a" verify="0x1234" value="0x01"/>)" << 95 << "-3"
        << "";
    QTest::newRow("named container") << R"(<kxreg label="a" value="1" group="g"/>)" << 0 << "0"
                                     << "";
    QTest::newRow("preset without register or group")
        << R"(<kxreg label="a" value="1"/>)" << 95 << "0"
        << "";
    QTest::newRow("not read, not written") << R"(<kxreg label="a" get="0xEDF0"/>)" << 0 << "2"
                                           << "";
}

void TestSettingsDevice::restore()
{
    QFETCH(QString, description);
    QFETCH(int, result);
    QFETCH(QString, statuses);
    QFETCH(QString, writes);

    Settings settings;
    settings.parsexml(treeOf(description));
    QSignalSpy written(mSim.get(), &VuraviSimulator::registerWritten);
    QCOMPARE(runEngine([&] { return settings.restore(*mSerial); }), result);
    QCOMPARE(statusesOf(settings), statuses);
    QCOMPARE(writesOf(written), writes);
}

void TestSettingsDevice::bootLoaderHasNoSettings()
{
    mSim->setCommandHandler(0x1, [this](const VuraviSimulator::HexRequest&) {
        mSim->sendHexFrame(0x5, QByteArray::fromHex("0201")); // boot loader 1.02
    });
    Settings settings;
    settings.parsexml(boost::property_tree::ptree());
    QCOMPARE(runEngine([&] { return settings.retrieve(*mSerial); }),
             kxdirect::ExitApplicationRequired);
    QCOMPARE(runEngine([&] { return settings.restore(*mSerial); }),
             kxdirect::ExitApplicationRequired);
}

void TestSettingsDevice::silentDeviceThrowsAndReleasesTheClaim()
{
    mSim->setFault(VuraviSimulator::Fault::Silence);
    Settings settings;
    settings.parsexml(treeOf(R"(<kxreg label="a" get="0xEDF0"/>)"));
    QVERIFY_THROWS_EXCEPTION(kxdirect::no_response,
                             runEngine([&] { return settings.retrieve(*mSerial); }));
    QVERIFY(mSerial->claim.try_lock());
    mSerial->claim.unlock();
}

QTEST_GUILESS_MAIN(TestSettingsDevice)
#include "tst_settingsdevice.moc"
