// The items of the bus system configuration on their own: the formatters'
// texts, the conversion to 32 bits, the product names and the setters'
// effect on a unit's records, against units placed in the pool by hand.
#include "kxbus_common/KxBusLog.h"
#include "kxbus_system/KbscItems.h"

#include <QtTest/QtTest>

#include <cmath>
#include <string>

Q_DECLARE_METATYPE(KxVariant)

using Formatter = size_t (*)(KxVariant*, void*, char*, size_t);
Q_DECLARE_METATYPE(Formatter)

namespace {

KxVariant kind(uint8_t type, uint32_t n)
{
    KxVariant v{};
    v.type = type;
    v.value.un32 = n;
    return v;
}

KxVariant real(float f)
{
    KxVariant v{};
    v.type = KxVtFloat;
    v.value.f = f;
    return v;
}

std::string run(Formatter f, KxVariant v, void* context = nullptr)
{
    char out[64];
    const size_t n = f(&v, context, out, sizeof out);
    return std::string(out, n);
}

QStringList lines;

void capture(const char* line, std::size_t length)
{
    lines << QString::fromUtf8(line, int(length));
}

} // namespace

class TestKbscItems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void formatters_data();
    void formatters();
    void toN32_data();
    void toN32();
    void productNames_data();
    void productNames();
    void setters_data();
    void setters();
    void setterWithoutDevice();
    void writeConfigFillsTheBlock();

private:
    KxbusDevice* addDevice(uint32_t versionNumber, uint8_t type);
};

void TestKbscItems::initTestCase()
{
    kxLogSink = capture;
    logLevel = 3;
}

void TestKbscItems::init()
{
    kbscResetStatus();
    lines.clear();
}

KxbusDevice* TestKbscItems::addDevice(uint32_t versionNumber, uint8_t type)
{
    KxbusDevice* d = freeList;
    freeList = d->next;
    *d = KxbusDevice{};
    d->id = 0x5A000101u;
    d->versionNumber = versionNumber;
    d->next = kxbusSystem.devices;
    kxbusSystem.devices = d;
    kbscOf(d).type = type;
    return d;
}

void TestKbscItems::formatters_data()
{
    QTest::addColumn<Formatter>("formatter");
    QTest::addColumn<KxVariant>("value");
    QTest::addColumn<QString>("text");
    const Formatter state = stateToString;
    QTest::newRow("state 10") << state << kxVariantUn32(10) << "Initializing";
    QTest::newRow("state 11") << state << kxVariantUn32(11) << "Discovering Kxbus products";
    QTest::newRow("state 16") << state << kxVariantUn32(16) << "Ready (saved config)";
    QTest::newRow("state 40") << state << kxVariantUn32(40) << "Resetting Kxbus products";
    QTest::newRow("state 41") << state << kxVariantUn32(41) << "Unknown";
    QTest::newRow("state invalid") << state << kxVariantUn32(0xFFFFFFFFu) << "";
    const Formatter type = typeToString;
    QTest::newRow("type 35") << type << kxVariantUn32(35) << "No parallel, No multi phase";
    QTest::newRow("type 47") << type << kxVariantUn32(47) << "Dorva Grid (No Parallel)";
    QTest::newRow("type 5") << type << kxVariantUn32(5) << "Unknown";
    QTest::newRow("type 200") << type << kxVariantUn32(200) << "Unknown";
    QTest::newRow("true") << Formatter(trueFalseToString) << kxVariantSn32(-3) << "True";
    QTest::newRow("false") << Formatter(trueFalseToString) << kxVariantUn32(0) << "False";
    const Formatter hex = hexString;
    QTest::newRow("hex") << hex << kxVariantUn32(300) << "12C";
    QTest::newRow("hex of signed 8-bit") << hex << kind(KxVtSn8, 0xFE) << "FFFFFFFE";
    QTest::newRow("hex of a float") << hex << real(44.9f) << "2C";
    const Formatter id = productIdString;
    QTest::newRow("id 1905") << id << kxVariantUn32(0x1905) << "(26)1905";
    QTest::newRow("id 1A05") << id << kxVariantUn32(0x1A05) << "1A05";
    QTest::newRow("id 18FF") << id << kxVariantUn32(0x18FF) << "18FF";
    const Formatter fmt = kxVariantFmt;
    QTest::newRow("fmt unsigned") << fmt << kxVariantUn32(3) << "3";
    QTest::newRow("fmt signed") << fmt << kxVariantSn32(-3) << "-3";
    QTest::newRow("fmt 24-bit") << fmt << kind(KxVtUn24, 5) << "";
    QTest::newRow("fmt bits") << fmt << kind(36, 0x1A) << "1A";
    QTest::newRow("fmt bits all set") << fmt << kind(36, 0x1F) << "";
    QTest::newRow("fmt none") << fmt << KxVariant{} << "";
}

void TestKbscItems::formatters()
{
    QFETCH(Formatter, formatter);
    QFETCH(KxVariant, value);
    QFETCH(QString, text);
    const std::string got = run(formatter, value, const_cast<KxUnit*>(&kxUnitNone));
    QCOMPARE(QString::fromStdString(got), text);
}

void TestKbscItems::toN32_data()
{
    QTest::addColumn<KxVariant>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<uint>("result");
    QTest::newRow("unsigned 8") << kind(KxVtUn8, 0x80) << int(KxVtUn32) << 0x80u;
    QTest::newRow("unsigned 8 invalid") << kind(KxVtUn8, 0xFF) << int(KxVtUn32) << 0xFFFFFFFFu;
    QTest::newRow("signed 16 negative") << kind(KxVtSn16, 0xFFFE) << int(KxVtSn32) << 0xFFFFFFFEu;
    QTest::newRow("signed 16 invalid") << kind(KxVtSn16, 0x7FFF) << int(KxVtSn32) << 0x7FFFFFFFu;
    QTest::newRow("float truncated") << real(-2.7f) << int(KxVtSn32) << uint(-2);
    QTest::newRow("float NaN") << real(std::nanf("")) << int(KxVtSn32) << 0x7FFFFFFFu;
    QTest::newRow("bit") << kind(KxVtBit, 1) << int(KxVtUn32) << 1u;
    QTest::newRow("32 bits stay") << kxVariantSn32(-5) << int(KxVtSn32) << uint(-5);
}

void TestKbscItems::toN32()
{
    QFETCH(KxVariant, value);
    QFETCH(int, type);
    QFETCH(uint, result);
    kxVariantToN32(&value);
    QCOMPARE(int(value.type), type);
    QCOMPARE(value.value.un32, result);
}

void TestKbscItems::productNames_data()
{
    QTest::addColumn<uint>("versionNumber");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("row name") << 2612568u << 3 << "Felmar 2612";
    QTest::newRow("inverter composed") << 2680568u << 4 << "Alvest Inverter 24/3000";
    QTest::newRow("type 3 keeps the row") << 2680568u << 3 << "DorvaPlus 24/3000/70";
    QTest::newRow("type 4, no slashes") << 1959100u << 4 << "DorvaPlus-II 1959";
    QTest::newRow("no row") << 2999568u << 3 << "ZI.var device";
}

void TestKbscItems::productNames()
{
    QFETCH(uint, versionNumber);
    QFETCH(int, type);
    QFETCH(QString, name);
    KxbusDevice* d = addDevice(versionNumber, uint8_t(type));
    KxVariant v = kxVariantUn32(versionNumber);
    char out[64];
    const size_t n = productNameString(&v, d, out, sizeof out);
    QCOMPARE(QString::fromUtf8(out, int(n)), name);
    // The value becomes the name.
    QCOMPARE(int(v.type), int(KxVtText));
    QCOMPARE(QString::fromUtf8(v.value.text), name);
    KxVariant again = kxVariantUn32(versionNumber);
    QCOMPARE(productNameString(&again, nullptr, out, sizeof out), size_t(0));
}

void TestKbscItems::setters_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<KxVariant>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("text");
    QTest::newRow("short id low 8 bits") << "Config/ShortId" << kxVariantUn32(300) << true << "2C";
    QTest::newRow("expected units all bits")
        << "Config/ExpectedDevices" << kxVariantUn32(300) << true << "12C";
    QTest::newRow("phase from a float") << "Config/RelativePhase" << real(2.9f) << true << "2";
    QTest::newRow("flash non-zero") << "FlashLeds" << kxVariantUn32(2) << true << "False";
    QTest::newRow("invalid refused")
        << "Config/ShortId" << kxVariantUn32(0xFFFFFFFFu) << false << "1";
    QTest::newRow("text refused") << "Config/MultiPhase" << kxVariantText("1") << false << "0";
}

void TestKbscItems::setters()
{
    QFETCH(QString, path);
    QFETCH(KxVariant, value);
    QFETCH(bool, taken);
    QFETCH(QString, text);
    KxbusDevice* d = addDevice(2612568, 3);
    kbscOf(d).config[8] = 1;
    kbscPublishDevices();
    KxItem* item = kbscItem(qPrintable("Devices/0/" + path));
    QVERIFY(item);
    QCOMPARE(kxItemSet(item, value), taken);
    // Flashing shows only once sent: the item keeps its value here.
    QCOMPARE(QString::fromStdString(kxItemText(item)), text);
    if (path == "FlashLeds")
        QCOMPARE(int(kbscOf(d).flashState), 1);
}

void TestKbscItems::setterWithoutDevice()
{
    KxItem* item = kxItemGetOrCreateUid(&kbscRoot, "Loose/ShortId");
    QVERIFY(!kxItemSetShortId(item, nullptr, nullptr));
    KxVariant v = kxVariantUn32(3);
    QVERIFY(!kxItemSetShortId(item, nullptr, &v));
    QVERIFY(lines.join('\n').contains("kxItemSetShortId no dev associated with item"));
}

void TestKbscItems::writeConfigFillsTheBlock()
{
    KxbusDevice* d = addDevice(2612568, 3);
    kbscPublishDevices();
    for (const auto& [path, n] : {std::pair{"InvertRedundacy", 1u},
                                  {"ChargeRedundacy", 0u},
                                  {"ExpectedDevices", 0x01020304u},
                                  {"RelativePhase", 2u},
                                  {"MultiPhase", 1u},
                                  {"ShortId", 7u}})
        QVERIFY(kxItemSet(kbscItem(qPrintable(QStringLiteral("Devices/0/Config/") + path)),
                          kxVariantUn32(n)));
    QCOMPARE(kbscOf(d).flags, uint8_t(0));
    // 0 schedules the write just as 1 does.
    QVERIFY(kxItemSet(kbscItem("Devices/0/Config/WriteConfig"), kxVariantUn32(0)));
    QCOMPARE(kbscOf(d).flags, kbscFlag(KbscWriteConfig));
    const QByteArray block(reinterpret_cast<const char*>(kbscOf(d).config), KbscConfigSize);
    QCOMPARE(block, QByteArray("\x01\x00\x04\x03\x02\x01\x02\x01\x07", 9));
}

QTEST_GUILESS_MAIN(TestKbscItems)
#include "tst_kbscitems.moc"
