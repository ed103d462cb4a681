// The update of the units on the bus and the forced detection through the
// bus updater's shared library, as a host drives it, against the simulated
// JD3 interface with two units on a pty: the whole run from the interface
// commands through the bus break to the units' bootloaders and back, and
// the unit shown as the progress moves.
#include "kxbusupdater/KxbusUpdater.h"
#include "tests/firmware/VffFixture.h"
#include "tests/kxbus/KxbusLineWiring.h"
#include "tests/kxbus/KxbusUnitsFixture.h"
#include "tests/qml/SourceFile.h"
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
    void unitsFollowProgress();
    void shippedUnitFile_data();
    void shippedUnitFile();
    void forcedDetection();
    void detectionOfRunningUnits();
    void detectionStoppedUnderBreak();

private:
    QTemporaryDir mDir;
};

void TestKxbusUnits::initTestCase()
{
    QVERIFY(privatefolders::use());
    QVERIFY(mDir.isValid());
}

void TestKxbusUnits::init()
{
    kxbusline::clearCalls();
}

void TestKxbusUnits::cleanup()
{
    kxbusline::setSimulator(nullptr);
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
    kxbusline::setSimulator(&sim);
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

// Two units of different products, with files of 20 and 60 lines: once
// the machine has listed them (the later-found unit first), the unit shown
// follows the progress by their share of the lines. Each line is a round
// trip on the updater's 50 ms tick: the shares, not the counts, are what is
// checked.
void TestKxbusUnits::unitsFollowProgress()
{
    KxbusSimulator sim;
    QVERIFY(sim.start());
    addUnits(sim);
    sim.units[1].versionNumber = 2613568;
    sim.units[1].firmwareBefore = 2613560;
    kxbusline::setSimulator(&sim);
    // 4 EEPROM lines and 3 + extra code lines each.
    vfftest::Part second = unitPart(13);
    second.parameters.replace("Version=2612570", "Version=2613570");
    const QString first = mDir.filePath(QStringLiteral("unit60.vff"));
    const QString other = mDir.filePath(QStringLiteral("unit20.vff"));
    QVERIFY(writeFile(first, vfftest::file({unitPart(53)})));
    QVERIFY(writeFile(other, vfftest::file({second})));

    KxbusUpdater& updater = KxbusUpdater::instance();
    QSignalSpy results(&updater, &KxbusUpdater::updateResultChanged);
    QList<QList<int>> seen;
    QList<float> progress;
    bool checked = false;
    QMetaObject::Connection c =
        connect(&updater, &KxbusUpdater::updateUnitChanged, this, [&](int, int count) {
            if (checked || count != 2)
                return;
            checked = true;
            seen.append({updater.unitForProgress(30), updater.unitForProgress(10),
                         updater.unitForProgress(3), updater.unitForProgress(5),
                         updater.unitForProgress(98)});
            QSignalSpy units(&updater, &KxbusUpdater::updateUnitChanged);
            QSignalSpy progressSpy(&updater, &KxbusUpdater::updateProgressChanged);
            updater.setUpdateProgress(30);
            updater.setUpdateProgress(10);
            updater.setUpdateProgress(0);
            for (const QList<QVariant>& args : std::as_const(units))
                seen.append({args.at(0).toInt(), args.at(1).toInt()});
            for (const QList<QVariant>& args : std::as_const(progressSpy))
                progress.append(args.at(0).toFloat());
        });
    QVERIFY(updater.startUpdate(sim.portPath(), {first, other}));
    QCOMPARE(waitResult(results, 120000), 0);
    disconnect(c);
    QVERIFY(checked);
    // 80 lines: at 30 % 21 are done, past the first unit's 20.
    QCOMPARE(seen.value(0), (QList<int>{2, 1, 1, 1, 2}));
    // Only a changed pair is signalled; 0 while busy is shown as 1.
    QCOMPARE(seen.mid(1), (QList<QList<int>>{{2, 2}, {1, 2}}));
    QCOMPARE(progress.mid(progress.size() - 3), (QList<float>{30, 10, 1}));
    QCOMPARE(sim.units[0].code.size(), 56);
    QCOMPARE(sim.units[1].code.size(), 16);
    // Ended, the list is gone and 0 is 0.
    QSignalSpy units(&updater, &KxbusUpdater::updateUnitChanged);
    QSignalSpy after(&updater, &KxbusUpdater::updateProgressChanged);
    updater.setUpdateProgress(0);
    QCOMPARE(after.size(), 1);
    QCOMPARE(after.at(0).at(0).toFloat(), 0.f);
    QVERIFY(units.isEmpty());
}

// The files the program ships: a unit's own firmware, and the same unit
// behind a connection board, whose board is written after its unit (which
// runs once to hand its link to the board, and again at the end). Each unit
// then reports the file's version.
void TestKxbusUnits::shippedUnitFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<quint32>("version");
    QTest::addColumn<int>("boards");
    QTest::newRow("unit") << "2612568.vff" << 2612568u << 0;
    QTest::newRow("unit behind a connection board") << "2612570.vff" << 2612570u << 2;
}

void TestKxbusUnits::shippedUnitFile()
{
    QFETCH(QString, file);
    QFETCH(quint32, version);
    QFETCH(int, boards);
    KxbusSimulator sim;
    QVERIFY(sim.start());
    addUnits(sim);
    for (KxbusSimulator::Unit& unit : sim.units)
        unit.versionNumber = unit.firmwareBefore = 2612560;
    kxbusline::setSimulator(&sim);
    KxbusUpdater& updater = KxbusUpdater::instance();
    QSignalSpy results(&updater, &KxbusUpdater::updateResultChanged);
    QVERIFY(updater.startUpdate(sim.portPath(), {tcBuildFile(TC_SHIPPED_BUS_FIRMWARE "/") + file}));
    QCOMPARE(waitResult(results, 120000), 0);
    QVERIFY(sim.unitsRunning());
    for (const KxbusSimulator::Unit& unit : std::as_const(sim.units)) {
        QCOMPARE(unit.code.size(), 6);
        QCOMPARE(unit.nonce, QByteArray::fromHex("0011223344556677"));
        QCOMPARE(unit.runs, boards ? 2 : 1);
        QCOMPARE(unit.versionNumber, version);
    }
    QCOMPARE(sim.boards.size(), boards);
    for (const KxbusSimulator::Unit& board : std::as_const(sim.boards)) {
        QCOMPARE(board.code.size(), 6);
        QCOMPARE(board.runs, 1);
        QCOMPARE(board.eepromLinesWritten, 4);
    }
}

void TestKxbusUnits::forcedDetection()
{
    KxbusSimulator sim;
    QVERIFY(sim.start());
    addUnits(sim);
    kxbusline::setSimulator(&sim);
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
    QCOMPARE(kxbusline::calls().first(), QStringLiteral("break"));
}

// Units that run their application answer both discoveries, the running
// one with their whole version and the bootloader's with its product: each
// is reported once, with its revision.
void TestKxbusUnits::detectionOfRunningUnits()
{
    KxbusSimulator sim;
    QVERIFY(sim.start());
    addUnits(sim);
    kxbusline::setSimulator(&sim);
    KxbusUpdater& updater = KxbusUpdater::instance();
    QSignalSpy found(&updater, &KxbusUpdater::deviceDiscovered);
    QSignalSpy results(&updater, &KxbusUpdater::updateResultChanged);
    QVERIFY(updater.startForcedDetection(sim.portPath(), false));
    QCOMPARE(waitResult(results, 60000), 0);
    QCOMPARE(found.size(), 2);
    for (const QList<QVariant>& args : std::as_const(found))
        QCOMPARE(args.at(0).toUInt(), 2612568u);
    QVERIFY(sim.unitsRunning());
}

void TestKxbusUnits::detectionStoppedUnderBreak()
{
    KxbusSimulator sim;
    QVERIFY(sim.start());
    addUnits(sim);
    kxbusline::setSimulator(&sim);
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

QTEST_GUILESS_MAIN(TestKxbusUnits)
#include "tst_kxbusunits.moc"
