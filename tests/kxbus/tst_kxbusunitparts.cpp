// The parts of the unit update below the updater's interface: the EEPROM
// image a unit is written with (its calibration kept, the file's defaults)
// and the bootloader framing, on the library's objects.
#include "kxbusupdater/BootloaderLink.h"
#include "kxbusupdater/UnitEepromImage.h"
#include "tests/firmware/VffFixture.h"

#include <QtTest/QtTest>

using vfftest::Part;

namespace {

QByteArray reply(const QByteArray& payload)
{
    QByteArray out = payload;
    out.append(char(0x100 - vfftest::sum8(payload)));
    return out;
}

} // namespace

class TestKxbusUnitParts : public QObject
{
    Q_OBJECT

private slots:
    void eepromImage_data();
    void eepromImage();
    void bootloaderFraming();
};

void TestKxbusUnitParts::eepromImage_data()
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

void TestKxbusUnitParts::eepromImage()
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

void TestKxbusUnitParts::bootloaderFraming()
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

QTEST_GUILESS_MAIN(TestKxbusUnitParts)
#include "tst_kxbusunitparts.moc"
