// The bus updater through its shared library, against the simulated JD3
// interface on a pty: the interface's own firmware update from the running
// firmware and, when that firmware gives no key codes, from its bootloader;
// the calibrated EEPROM bytes kept; and every start it refuses.
#include "kxbusupdater/KxbusUpdater.h"
#include "tests/firmware/VffFixture.h"
#include "tests/sim/KxbusSimulator.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using vfftest::Part;

namespace {

// False on a failed open or a short write. Leaving the function closes the file and so flushes it,
// before the updater is given the path.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// 256 bytes in four runs of 64, each with its own value: 0 to 63 hold 0x30, 192 to 255 hold 0x33.
// A byte out of place therefore mostly shows in the comparison.
QByteArray fileImage()
{
    QByteArray image;
    for (int k = 0; k < 4; ++k)
        image += QByteArray(64, char(0x30 + k));
    return image;
}

} // namespace

// Each row starts its own simulator, but the updater is one instance for the whole process. A run
// therefore has to report its result before the next row starts. The rows also share mDir and
// reuse its file names.
class TestKxbusUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void interfaceUpdate_data();
    void interfaceUpdate();
    void refusedStarts_data();
    void refusedStarts();

private:
    int run(KxbusSimulator& sim, const QStringList& files);
    QTemporaryDir mDir;
};

void TestKxbusUpdater::initTestCase()
{
    QVERIFY(mDir.isValid());
}

// Gives the first result code, or -1000 when none comes within 60 s. The spy is set up before
// startUpdate() because a refusal may be signalled during that call; wait() only sees later
// signals, hence the isEmpty() check first. The return value of startUpdate() is ignored: refused
// starts are judged by their signalled code too.
int TestKxbusUpdater::run(KxbusSimulator& sim, const QStringList& files)
{
    KxbusUpdater& updater = KxbusUpdater::instance();
    QSignalSpy results(&updater, &KxbusUpdater::updateResultChanged);
    updater.startUpdate(sim.portPath(), files);
    if (results.isEmpty() && !results.wait(60000))
        return -1000;
    return results.takeFirst().at(0).toInt();
}

void TestKxbusUpdater::interfaceUpdate_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("written");
    QTest::newRow("from the running firmware") << int(KxbusSimulator::Fault::None) << 0 << true;
    QTest::newRow("no key codes: from the bootloader")
        << int(KxbusSimulator::Fault::NoKeyCodes) << 0 << true;
    // Unlike missing key codes, damaged ones do not lead to the bootloader route: the update fails
    // with nothing written.
    QTest::newRow("key codes with a broken check byte")
        << int(KxbusSimulator::Fault::BadKeyCodes) << int(KxbusUpdater::InterfaceUpdateFailed)
        << false;
    QTest::newRow("bootloader silent") << int(KxbusSimulator::Fault::BootloaderSilent)
                                       << int(KxbusUpdater::InterfaceUpdateFailed) << false;
}

void TestKxbusUpdater::interfaceUpdate()
{
    QFETCH(int, fault);
    QFETCH(int, result);
    QFETCH(bool, written);
    KxbusSimulator sim;
    QVERIFY(sim.start());
    sim.fault = KxbusSimulator::Fault(fault);
    // Calibrated on the interface: 8 and 224 (marked in the file's map too),
    // 9 (not marked in the file's map, so the file's byte wins).
    sim.calibrationMap[1] = char(0x03);
    // One bit for each EEPROM byte, lowest bit first: bit 0 of map byte 28 is 28 * 8 = 224. In the
    // same way 0x03 in map byte 1 marks bytes 8 and 9.
    sim.calibrationMap[28] = char(0x01);
    // These values differ from the file's 0x30 at 8 and 9 and 0x33 at 224, so the result shows
    // which side each byte came from.
    sim.eeprom[8] = char(0xA8);
    sim.eeprom[9] = char(0xA9);
    sim.eeprom[224] = char(0xE0);
    const QString path = mDir.filePath(QStringLiteral("jd3.vff"));
    QVERIFY(writeFile(path, vfftest::file({vfftest::jd3InterfacePart()})));

    QCOMPARE(run(sim, {path}), result);
    QVERIFY(!KxbusUpdater::instance().isBusy());
    // A failed update must leave no code behind; the checks further down only hold for a completed
    // one.
    if (!written) {
        QVERIFY(sim.codeWritten.isEmpty());
        return;
    }
    // Bytes 8 and 224 keep the interface's values, while byte 9 stays at the file's 0x30 although
    // the interface had 0xA9.
    QByteArray expected = fileImage();
    expected[8] = char(0xA8);
    expected[224] = char(0xE0);
    QCOMPARE(sim.eeprom.toHex(), expected.toHex());
    QCOMPARE(sim.codeWritten, vfftest::jd3InterfacePart().codeLines);
    QCOMPARE(sim.nonceReceived, QByteArray::fromHex("A1B2C3D4"));
    QCOMPARE(sim.responseType, 17);
    QCOMPARE(sim.runCount, 1);
    // The host's own file stays where it is.
    QVERIFY(QFile::exists(path));
}

// "files" holds contents and "count" the number of paths handed over. A list shorter than its
// count is filled up with its first entry, so the 33 files row needs one content only.
void TestKxbusUpdater::refusedStarts_data()
{
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("result");
    Part unit = vfftest::jd3InterfacePart();
    // Each variant replaces the whole parameter line, so a field left out here, such as Nonce in
    // noNonce, is really absent from the file.
    unit.parameters = "Part=Main,ConnectInfo=aP18K,Version=2612568,Nonce=00";
    Part noMain = vfftest::jd3InterfacePart();
    noMain.parameters = "Part=Bootblock,ConnectInfo=aJD3,Version=1170210,Nonce=00";
    Part noNonce = vfftest::jd3InterfacePart();
    noNonce.parameters = "Part=Main,ConnectInfo=aJD3,Version=1170210";
    Part broken = vfftest::jd3InterfacePart();
    broken.partChecksumError = 1;
    const QByteArray good = vfftest::file({vfftest::jd3InterfacePart()});
    QTest::newRow("no files") << QList<QByteArray>() << 0 << int(KxbusUpdater::Refused);
    QTest::newRow("33 files") << QList<QByteArray>{good} << 33 << int(KxbusUpdater::Refused);
    QTest::newRow("mixed connect types") << QList<QByteArray>{good, vfftest::file({unit})} << 2
                                         << int(KxbusUpdater::MixedConnectTypes);
    QTest::newRow("no Main part") << QList<QByteArray>{vfftest::file({noMain})} << 1
                                  << int(KxbusUpdater::NoMainPart);
    QTest::newRow("no nonce") << QList<QByteArray>{vfftest::file({noNonce})} << 1 << 3;
    QTest::newRow("part checksum") << QList<QByteArray>{vfftest::file({broken})} << 1 << 53;
    // Empty contents stand for a path with no file behind it.
    QTest::newRow("missing file") << QList<QByteArray>{QByteArray()} << 1 << 50;
    Part switchBox = vfftest::jd3InterfacePart();
    switchBox.parameters = "Part=Main,ConnectInfo=aSWL,Version=2612568,Nonce=00";
    QTest::newRow("target kind not updated here") << QList<QByteArray>{vfftest::file({switchBox})}
                                                  << 1 << int(KxbusUpdater::UnsupportedTarget);
}

void TestKxbusUpdater::refusedStarts()
{
    QFETCH(QList<QByteArray>, files);
    QFETCH(int, count);
    QFETCH(int, result);
    KxbusSimulator sim;
    QVERIFY(sim.start());
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = mDir.filePath(QStringLiteral("f%1.vff").arg(i));
        // Past the end of the list the first entry is used again. With an empty list the count is
        // 0 and the loop does not run.
        const QByteArray bytes = files.value(i, files.value(0));
        // Rows reuse f0.vff and so on in the same folder. Without the removal, the missing file
        // row would find the file of an earlier row.
        QFile::remove(path);
        if (!bytes.isEmpty())
            QVERIFY(writeFile(path, bytes));
        paths.append(path);
    }
    QCOMPARE(run(sim, paths), result);
    // Nothing reached the bus for a refused file list.
    if (result != int(KxbusUpdater::UnsupportedTarget))
        QVERIFY(sim.received.isEmpty());
}

// Provides the event loop that QSignalSpy::wait() runs on, without needing a display.
QTEST_GUILESS_MAIN(TestKxbusUpdater)
#include "tst_kxbusupdater.moc"
