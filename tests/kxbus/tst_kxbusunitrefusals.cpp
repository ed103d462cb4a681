// The checks that stop the bus updater before it writes a unit: a unit
// whose bootblock cannot take the file, or whose permanent block no longer
// accepts a revision this old, would be left unable to start. Each refusal
// comes from the second of two units, so the check pass must ask every unit
// before the first is written. Against the simulated JD3 interface on a pty,
// through the library as a host drives it.
#include "kxbusupdater/KxbusUpdater.h"
#include "tests/firmware/VffFixture.h"
#include "tests/kxbus/KxbusLineWiring.h"
#include "tests/kxbus/KxbusUnitsFixture.h"
#include "tests/sim/KxbusSimulator.h"
#include "tests/sim/PrivateFolders.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <functional>

class TestKxbusUnitRefusals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void refusedBeforeAnyWrite_data();
    void refusedBeforeAnyWrite();

private:
    QTemporaryDir mDir;
};

void TestKxbusUnitRefusals::initTestCase()
{
    QVERIFY(privatefolders::use());
    QVERIFY(mDir.isValid());
}

void TestKxbusUnitRefusals::cleanup()
{
    kxbusline::setSimulator(nullptr);
}

using UnitChange = std::function<void(KxbusSimulator::Unit&)>;
Q_DECLARE_METATYPE(UnitChange)

void TestKxbusUnitRefusals::refusedBeforeAnyWrite_data()
{
    QTest::addColumn<UnitChange>("change");
    QTest::addColumn<int>("result");
    // The file's unit part takes reprogram versions up to 118.
    QTest::newRow("bootblock reprogram version too new")
        << UnitChange([](KxbusSimulator::Unit& unit) { unit.reprogramVersion = 119; }) << 11;
    // Below the file's MinBRev=2, and the file brings no bootblock to update it.
    QTest::newRow("bootblock revision below the file's minimum")
        << UnitChange([](KxbusSimulator::Unit& unit) { unit.bootBlockRevision = 1; }) << 11;
    QTest::newRow("bootblock of an unknown type")
        << UnitChange([](KxbusSimulator::Unit& unit) { unit.bootBlockType = 0x30; }) << 13;
    // Bytes 62 and 63: the unit took revision 600, so it takes 601 and
    // later only; the file is revision 570.
    QTest::newRow("a revision the unit no longer takes")
        << UnitChange([](KxbusSimulator::Unit& unit) {
               unit.permanentBlock.replace(62, 2, QByteArray("\x58\x02", 2));
           })
        << 29;
}

void TestKxbusUnitRefusals::refusedBeforeAnyWrite()
{
    QFETCH(UnitChange, change);
    QFETCH(int, result);
    KxbusSimulator sim;
    QVERIFY(sim.start());
    kxbusunits::addUnits(sim);
    change(sim.units[1]);
    const QByteArray eeproms[] = {sim.units.at(0).eeprom, sim.units.at(1).eeprom};
    kxbusline::setSimulator(&sim);
    const QString path = mDir.filePath(QStringLiteral("unit.vff"));
    QFile file(path);
    const QByteArray bytes = vfftest::file({kxbusunits::unitPart()});
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();

    KxbusUpdater& updater = KxbusUpdater::instance();
    QSignalSpy results(&updater, &KxbusUpdater::updateResultChanged);
    QVERIFY(updater.startUpdate(sim.portPath(), {path}));
    QVERIFY(results.wait(120000));
    QCOMPARE(results.first().at(0).toInt(), result);
    QVERIFY(!updater.isBusy());
    // Neither unit written, both running their own firmware again, the bus
    // free.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(sim.units.at(i).code.isEmpty());
        QCOMPARE(sim.units.at(i).eeprom.toHex(), eeproms[i].toHex());
    }
    QVERIFY(sim.unitsRunning());
    QVERIFY(!sim.hostBreak);
}

QTEST_GUILESS_MAIN(TestKxbusUnitRefusals)
#include "tst_kxbusunitrefusals.moc"
