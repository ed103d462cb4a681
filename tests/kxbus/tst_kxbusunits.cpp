// The update of the units on the bus and the forced detection, against the
// simulated JD3 interface with two units on a pty: the whole run from the
// interface commands through the bus break to the units' bootloaders and
// back; the EEPROM image a unit is written with; the bootloader framing.
#include "kxbusupdater/BootloaderLink.h"
#include "kxbusupdater/KxbusUpdater.h"
#include "kxbusupdater/UnitEepromImage.h"
#include "tests/firmware/VffFixture.h"
#include "tests/kxbus/KxbusUnitsFixture.h"
#include "tests/qml/SourceFile.h"
#include "tests/sim/KxbusPortWiring.h"
#include "tests/sim/KxbusSimulator.h"
#include "tests/sim/PrivateFolders.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using kxbusunits::addUnits;
using kxbusunits::fileImage;
using kxbusunits::unitPart;
using vfftest::Part;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

int waitResult(QSignalSpy& results, int ms)
{
    if (results.isEmpty() && !results.wait(ms))
        return -1000;
    return results.takeFirst().at(0).toInt();
}

QByteArray reply(const QByteArray& payload)
{
    QByteArray out = payload;
    out.append(char(0x100 - vfftest::sum8(payload)));
    return out;
}

} // namespace

class TestKxbusUnits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void unitUpdate_data();
    void unitUpdate();
    void shippedUnitFile();
    void forcedDetection();
    void detectionStoppedUnderBreak();
    void eepromImage_data();
    void eepromImage();
    void bootloaderFraming();

private:
    QTemporaryDir mDir;
};

void TestKxbusUnits::initTestCase()
{
    QVERIFY(privatefolders::use());
    QVERIFY(mDir.isValid());
    kxbuswiring::install();
}

void TestKxbusUnits::init()
{
    kxbuswiring::clearCalls();
}

void TestKxbusUnits::cleanup()
{
    kxbuswiring::setSimulator(nullptr);
}

void TestKxbusUnits::unitUpdate_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<quint32>("bms");
    QTest::addColumn<quint32>("interface");
    QTest::addColumn<int>("result");
    QTest::newRow("two units") << int(KxbusSimulator::Fault::None) << 0u << 1170210u << 0;
    QTest::newRow("silence after a code line")
        << int(KxbusSimulator::Fault::UnitSilentAfterCode) << 0u << 1170210u << 20;
    QTest::newRow("incompatible BMS")
        << int(KxbusSimulator::Fault::None) << 1146000u << 1170210u << 25;
    QTest::newRow("interface firmware 207")
        << int(KxbusSimulator::Fault::None) << 0u << 1170207u << 28;
}

void TestKxbusUnits::unitUpdate()
{
    QFETCH(int, fault);
    QFETCH(quint32, bms);
    QFETCH(quint32, interface);
    QFETCH(int, result);
    KxbusSimulator sim;
    QVERIFY(sim.start());
    addUnits(sim);
    sim.fault = KxbusSimulator::Fault(fault);
    sim.bmsWord = bms;
    sim.interfaceVersion = interface;
    kxbuswiring::setSimulator(&sim);
    const QString path = mDir.filePath(QStringLiteral("unit.vff"));
    QVERIFY(writeFile(path, vfftest::file({unitPart()})));
    const QString pending = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                            QStringLiteral("/p18knUpdPending.upd");
    QFile::remove(pending);

    KxbusUpdater& updater = KxbusUpdater::instance();
    QSignalSpy results(&updater, &KxbusUpdater::updateResultChanged);
    QSignalSpy units(&updater, &KxbusUpdater::updateUnitChanged);
    // When each interface frame arrived: the bus checks follow the hardware
    // lines as soon as the interface has set them, not after their time-out.
    QElapsedTimer clock;
    clock.start();
    qint64 linesAt = -1;
    qint64 afterLinesAt = -1;
    connect(&sim, &KxbusSimulator::frameReceived, this, [&](const QByteArray& frame) {
        if (linesAt >= 0 && afterLinesAt < 0)
            afterLinesAt = clock.elapsed();
        if (frame.size() > 2 && frame.at(1) == char(0xFF) && frame.at(2) == 'H')
            linesAt = clock.elapsed();
    });
    QVERIFY(updater.startUpdate(sim.portPath(), {path}));
    QCOMPARE(waitResult(results, 120000), result);
    QVERIFY(!updater.isBusy());
    // An interface too old is refused before its lines are set.
    QCOMPARE(linesAt >= 0, result != 28);
    if (linesAt >= 0)
        QVERIFY2(afterLinesAt >= 0 && afterLinesAt - linesAt < 5000,
                 "the hardware lines' 10 s time-out was waited out");
    // Whatever happened, no unit is left in its bootloader and no break held.
    QVERIFY(sim.unitsRunning());
    QVERIFY(!sim.hostBreak);
    if (result == 25 || result == 28) {
        for (const KxbusSimulator::Unit& unit : std::as_const(sim.units))
            QVERIFY(unit.code.isEmpty());
        return;
    }
    if (result != 0) {
        // The bus was un-blocked on the way out.
        bool unblocked = false;
        for (const QByteArray& frame : std::as_const(sim.received))
            unblocked = unblocked || frame.startsWith(QByteArray("\x08\x21\0\0\0\0\x90\x03\0", 9));
        QVERIFY(unblocked);
        QVERIFY(QFileInfo(pending).size() > 0);
        return;
    }
    const QList<QByteArray> code = unitPart().codeLines;
    for (int i = 0; i < 2; ++i) {
        const KxbusSimulator::Unit& unit = sim.units.at(i);
        QByteArray expected = fileImage();
        expected[8] = char(0xC0 + i);
        expected[0xE0] = char(0x83);
        QCOMPARE(unit.eeprom.toHex(), expected.toHex());
        QCOMPARE(unit.code, code);
        QCOMPARE(unit.nonce, QByteArray::fromHex("0A0B0C"));
        QCOMPARE(unit.runs, 1);
    }
    QVERIFY(QFileInfo::exists(pending));
    QCOMPARE(QFileInfo(pending).size(), 0);
    QVERIFY(!units.isEmpty());
    QCOMPARE(units.first().at(1).toInt(), 2);
}

void TestKxbusUnits::shippedUnitFile()
{
#ifndef TC_SHIPPED_BUS_FIRMWARE
    QSKIP("the bus firmware the program ships is generated only where the program is built");
#else
    KxbusSimulator sim;
    QVERIFY(sim.start());
    addUnits(sim);
    kxbuswiring::setSimulator(&sim);
    KxbusUpdater& updater = KxbusUpdater::instance();
    QSignalSpy results(&updater, &KxbusUpdater::updateResultChanged);
    QVERIFY(
        updater.startUpdate(sim.portPath(), {tcBuildFile(TC_SHIPPED_BUS_FIRMWARE "/2612568.vff")}));
    QCOMPARE(waitResult(results, 120000), 0);
    QVERIFY(sim.unitsRunning());
    for (const KxbusSimulator::Unit& unit : std::as_const(sim.units)) {
        QCOMPARE(unit.code.size(), 6);
        QCOMPARE(unit.nonce, QByteArray::fromHex("0011223344556677"));
        QCOMPARE(unit.runs, 1);
    }
#endif
}

void TestKxbusUnits::forcedDetection()
{
    KxbusSimulator sim;
    QVERIFY(sim.start());
    addUnits(sim);
    kxbuswiring::setSimulator(&sim);
    KxbusUpdater& updater = KxbusUpdater::instance();
    QSignalSpy states(&updater, &KxbusUpdater::hostBreakStateChanged);
    QSignalSpy found(&updater, &KxbusUpdater::deviceDiscovered);
    QSignalSpy results(&updater, &KxbusUpdater::updateResultChanged);
    QVERIFY(updater.startForcedDetection(sim.portPath(), true));
    QVERIFY(sim.hostBreak);
    // Continuing before a unit was switched on changes nothing.
    updater.continueForcedDetection();
    QTRY_COMPARE_WITH_TIMEOUT(states.size(), 1, 5000);
    QCOMPARE(states.at(0).at(0).toInt(), 1);
    QVERIFY(results.isEmpty());
    sim.switchOn();
    QTRY_COMPARE_WITH_TIMEOUT(states.size(), 2, 5000);
    QCOMPARE(states.at(1).at(0).toInt(), 2);
    updater.continueForcedDetection();
    QCOMPARE(waitResult(results, 60000), 0);
    QVERIFY(!sim.hostBreak);
    QCOMPARE(found.size(), 2);
    for (const QList<QVariant>& args : std::as_const(found))
        QCOMPARE(args.at(0).toUInt(), 2612000u);
    QCOMPARE(states.last().at(0).toInt(), 0);
    QCOMPARE(kxbuswiring::calls().first(), QStringLiteral("break"));
}

void TestKxbusUnits::detectionStoppedUnderBreak()
{
    KxbusSimulator sim;
    QVERIFY(sim.start());
    addUnits(sim);
    kxbuswiring::setSimulator(&sim);
    KxbusUpdater& updater = KxbusUpdater::instance();
    QSignalSpy states(&updater, &KxbusUpdater::hostBreakStateChanged);
    QSignalSpy results(&updater, &KxbusUpdater::updateResultChanged);
    QVERIFY(updater.startForcedDetection(sim.portPath(), true));
    // A second start while one runs is refused and changes nothing.
    QVERIFY(!updater.startForcedDetection(sim.portPath(), false));
    QTRY_COMPARE_WITH_TIMEOUT(states.size(), 1, 5000);
    updater.stopForcedDetection();
    QCOMPARE(waitResult(results, 5000), 22);
    QVERIFY(!sim.hostBreak);
    QCOMPARE(states.last().at(0).toInt(), 0);
    QVERIFY(!updater.isBusy());
}

void TestKxbusUnits::eepromImage_data()
{
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QByteArray>("fileMap");
    QTest::addColumn<QByteArray>("deviceReply");
    QTest::addColumn<quint8>("revision");
    QTest::addColumn<int>("result");
    // Address, byte expected in the image.
    QTest::addColumn<QList<int>>("expected");
    const QByteArray base = "Part=Main,Version=2612570,Nonce=00";
    QByteArray mapA8(32, '\0');
    mapA8[0xA8 / 8] = char(1 << (0xA8 % 8));
    QByteArray map50(32, '\0');
    map50[0x50 / 8] = char(1 << (0x50 % 8));
    QByteArray mapSerial(32, '\0');
    mapSerial[0xE2 / 8] = char(1 << (0xE2 % 8));
    const QByteArray known = QByteArray("C") + QByteArray("\x01\0\0\0", 4);
    const QByteArray noneCalibrated = known + QByteArray(32, '\0');
    QTest::newRow("device map of 33 bytes")
        << base << 4 << QByteArray(32, '\0') << known + QByteArray(33, '\0') << quint8(0) << 7
        << QList<int>{};
    QTest::newRow("no firmware before: every file-mapped byte kept")
        << base << 4 << QByteArray(32, '\xFF') << QByteArray("C") + QByteArray(4, '\0') << quint8(0)
        << 0 << QList<int>{0x10, 0x10, 0xF0, 0xF0, 0x77, 0x77};
    QTest::newRow("revision 3 defaults")
        << base + ",HWRev3_EEDef=10FF20AA" << 4 << QByteArray(32, '\0') << noneCalibrated
        << quint8(3) << 0 << QList<int>{0x10, 0xFF, 0x20, 0xAA};
    QTest::newRow("revision defaults of 6 characters")
        << base + ",HWRev3_EEDef=10FF20" << 4 << QByteArray(32, '\0') << noneCalibrated << quint8(3)
        << 24 << QList<int>{};
    QTest::newRow("17 EEPROM lines")
        << base << 17 << QByteArray(32, '\0') << noneCalibrated << quint8(0) << 5 << QList<int>{};
    QTest::newRow("new battery current, rounded down")
        << base << 4 << mapA8 << noneCalibrated << quint8(0x1F) << 0
        << QList<int>{0xA8, 198, 0xC2, 198, 0xA9, 0};
    QTest::newRow("new battery current, rounded up")
        << base << 4 << mapA8 << noneCalibrated << quint8(0x20) << 0
        << QList<int>{0xA8, 205, 0xC3, 0};
    QTest::newRow("new calibration, empty expression")
        << base + ",CalExpr_50=\"\"" << 4 << map50 << noneCalibrated << quint8(0) << 0
        << QList<int>{};
    QTest::newRow("new calibration, an expression")
        << base + ",CalExpr_50=x*2" << 4 << map50 << noneCalibrated << quint8(0) << 17
        << QList<int>{};
    QTest::newRow("new calibration, no expression")
        << base << 4 << map50 << noneCalibrated << quint8(0) << 17 << QList<int>{};
    QTest::newRow("new serial number") << base << 4 << mapSerial << noneCalibrated << quint8(0) << 0
                                       << QList<int>{0xE2, 't', 0xE5, '5', 0xEC, '5'};
}

void TestKxbusUnits::eepromImage()
{
    QFETCH(QByteArray, parameters);
    QFETCH(int, lines);
    QFETCH(QByteArray, fileMap);
    QFETCH(QByteArray, deviceReply);
    QFETCH(quint8, revision);
    QFETCH(int, result);
    QFETCH(QList<int>, expected);
    Part p;
    p.parameters = parameters;
    p.calibrationMapLine = QByteArray(1, '\0') + fileMap;
    p.eepromLines.clear();
    for (int k = 0; k < lines; ++k)
        p.eepromLines.append(QByteArray(73, '\x77'));
    // Line 3 holds the battery-current scale at 0xC4.
    p.eepromLines[3][6 + 0xC4 - 192] = char(revision);
    VffFile file;
    QCOMPARE(file.parse(vfftest::file({p})), 0);
    QByteArray device(256, '\0');
    for (int a = 0; a < 256; ++a)
        device[a] = char(a);
    device[0xE0] = char(revision);
    UnitEepromImage out;
    QCOMPARE(unitPrepareEepromImage(
                 out, file, 0, reinterpret_cast<const uint8_t*>(deviceReply.constData()),
                 int(deviceReply.size()), reinterpret_cast<const uint8_t*>(device.constData()),
                 0x5A000105u),
             result);
    for (int i = 0; i + 1 < expected.size(); i += 2) {
        const int address = expected.at(i);
        QCOMPARE(int(out.lines[address / 64][6 + address % 64]), expected.at(i + 1));
    }
}

void TestKxbusUnits::bootloaderFraming()
{
    uint8_t frame[BlMaxFrame];
    const uint8_t version[] = {0x05};
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(frame), blFrame(version, 1, frame)).toHex(),
             QByteArray("008105fb"));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(frame), blFrame(version, 0, frame)).toHex(),
             QByteArray("00800080"));
    // A zero byte arrives escaped; the check still passes.
    BlReceiver rx{};
    rx.arm();
    for (const uint8_t byte : {0x00, 0x82, 0x4E, 0x00, 0x80, 0xB2})
        rx.feed(byte, "test");
    QVERIFY(rx.dataReady);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(rx.rxBuffer), rx.rxBufPos),
             reply(QByteArray("N\0", 2)));
    QVERIFY(rx.replyIs('N'));
}

QTEST_GUILESS_MAIN(TestKxbusUnits)
#include "tst_kxbusunits.moc"
