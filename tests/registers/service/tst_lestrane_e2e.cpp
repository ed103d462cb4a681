// The switching box's registers over the real hex protocol: the simulator
// plays a box on a pty, the serial transport, hub and item service read it
// with the shipped dictionary. Each value the box sends reaches its item;
// packed records are written whole, and never from fields not read yet.

#include "registers/translate/KxregDictionaryLoader.h"
#include "tests/qml/SourceFile.h"
#include "tests/registers/service/SerialServiceRig.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

using namespace servicetest;

namespace {

// Together with the first ping tick count, this goes to startDriver() on every init(). The same
// number is used to look the device up in service(), so the two calls have to agree.
constexpr quint8 InterfaceId = 4;
constexpr quint8 FirstPingTicks = 2;
constexpr int FindTimeoutMs = 8000;
constexpr int AnswerTimeoutMs = 4000;

} // namespace

// QtTest calls init() and cleanup() around every test function and every data row, so each row
// runs on a freshly opened rig and leaves nothing for the next. Only the dictionary, loaded once
// in initTestCase(), is kept. The tests fetch items by path below the service item, then compare
// the item's value or the simulator's register bytes.
class TestLestraneE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void valuesReachTheirItems_data();
    void valuesReachTheirItems();
    void writesSendTheWholeRecord_data();
    void writesSendTheWholeRecord();
    void fieldNotReadYetIsNotWritten();

private:
    // Looks the device up again on each call and gives null as long as there is none. init() waits
    // for it, which is why read() uses the result without a check.
    KxQItem* service() const
    {
        KxQItemServiceDevice* device = mRig.service->device(InterfaceId, 1);
        return device ? device->serviceItem() : nullptr;
    }
    // The item at `path`, read and synchronised; null if it never is.
    KxQItem* read(const QString& path);

    KxregDictionary mDictionary;
    SerialServiceRig mRig;
};

void TestLestraneE2e::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    mDictionary = KxregDictionaryLoader::load(
        QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
        QStringLiteral(":/ext/shared-definitions/json/item_list.json"), nullptr, nullptr);
}

void TestLestraneE2e::init()
{
    const QString error = mRig.open(mDictionary, tcSourceFile(TC_REGISTERS_JSON));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    mRig.startDriver(InterfaceId, FirstPingTicks);
    // QVERIFY only leaves init(), but QtTest then skips the test function, so no test runs without
    // a synchronised service item.
    QVERIFY(
        QTest::qWaitFor([this] { return service() && service()->state() == KxQItem::Synchronized; },
                        FindTimeoutMs));
}

void TestLestraneE2e::cleanup()
{
    mRig.close();
}

KxQItem* TestLestraneE2e::read(const QString& path)
{
    KxQItem* item = service()->itemGetOrCreate(path);
    // The answer arrives through the event loop, which qWaitFor() keeps running. The item's state
    // tells that it came; the value can't, since 0 is a proper answer in some rows.
    item->getValue();
    if (!QTest::qWaitFor([item] { return item->state() == KxQItem::Synchronized; },
                         AnswerTimeoutMs))
        return nullptr;
    return item;
}

void TestLestraneE2e::valuesReachTheirItems_data()
{
    QTest::addColumn<QString>("path");
    // The type inside the variant matters: the test picks its comparison by it, so 12.5 is
    // compared as a double, 40 as an integer and "Pump" as text.
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("switchable mask") << "/Hw/OutputSwitchable" << QVariant(3);
    QTest::newRow("dimmable mask") << "/Hw/OutputDimmable" << QVariant(2);
    QTest::newRow("module volts") << "/ModuleVoltage" << QVariant(12.5);
    QTest::newRow("fan percent") << "/ModuleFanSpeed" << QVariant(40);
    QTest::newRow("full level") << "/SwitchableOutput/00/Dimming" << QVariant(100);
    QTest::newRow("on") << "/SwitchableOutput/00/State" << QVariant(1);
    // The output's record starts as 7f 00. Level 0x7f is 127, and 127 of 255 is 49.8 percent,
    // which the item gives as 50.
    QTest::newRow("half level") << "/SwitchableOutput/01/Dimming" << QVariant(50);
    QTest::newRow("off") << "/SwitchableOutput/01/State" << QVariant(0);
    QTest::newRow("dim mode") << "/SwitchableOutput/01/Settings/DimMode" << QVariant(1);
    QTest::newRow("switch mode") << "/SwitchableOutput/01/Settings/SwitchMode" << QVariant(2);
    QTest::newRow("raw minimum") << "/SwitchableOutput/01/Settings/OutputLimitMinRaw"
                                 << QVariant(4096);
    QTest::newRow("raw maximum") << "/SwitchableOutput/01/Settings/OutputLimitMaxRaw"
                                 << QVariant(65535);
    QTest::newRow("output type") << "/SwitchableOutput/01/Settings/Type" << QVariant(5);
    QTest::newRow("shown") << "/SwitchableOutput/01/Settings/ShowUIControl" << QVariant(1);
    QTest::newRow("output name") << "/SwitchableOutput/01/Settings/CustomName"
                                 << QVariant(QStringLiteral("Pump"));
    QTest::newRow("output group") << "/SwitchableOutput/00/Settings/Group"
                                  << QVariant(QStringLiteral("Lights"));
    // Both input bits set count as 2.
    QTest::newRow("input value") << "/GenericInput/00/Value" << QVariant(2);
    QTest::newRow("input mode") << "/GenericInput/00/Settings/DigitalInputMode" << QVariant(2);
    QTest::newRow("inverted") << "/GenericInput/00/Settings/Invert" << QVariant(1);
    QTest::newRow("input type") << "/GenericInput/00/Settings/Type" << QVariant(3);
    QTest::newRow("input shown") << "/GenericInput/00/Settings/ShowUIInput" << QVariant(2);
    QTest::newRow("input name") << "/GenericInput/00/Settings/CustomName"
                                << QVariant(QStringLiteral("Door"));
    QTest::newRow("box name") << "/CustomName" << QVariant(QStringLiteral("Aft panel"));
}

void TestLestraneE2e::valuesReachTheirItems()
{
    QFETCH(QString, path);
    QFETCH(QVariant, expected);
    KxQItem* item = read(path);
    QVERIFY2(item, qPrintable(path));
    const QVariant value = item->getLocalValue();
    // A scaled reading need not match bit for bit, so doubles are compared with a tolerance.
    // Whatever is neither double nor text is compared through toInt(), whichever integer type the
    // item holds.
    if (expected.typeId() == QMetaType::Double)
        QVERIFY2(qFuzzyCompare(value.toDouble(), expected.toDouble()),
                 qPrintable(value.toString()));
    else if (expected.typeId() == QMetaType::QString)
        QCOMPARE(value.toString(), expected.toString());
    else
        QCOMPARE(value.toInt(), expected.toInt());
}

void TestLestraneE2e::writesSendTheWholeRecord_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<quint16>("reg");
    QTest::addColumn<QByteArray>("bytes");
    // Byte 0 keeps the level last read, byte 1 is the state with the fuse
    // bits set.
    QTest::newRow("switch on") << "/SwitchableOutput/01/State" << QVariant(1) << quint16(0xE607)
                               << QByteArray("7ffd");
    // 25 percent of 255 is 63.75, rounded to 64 or 0x40. The output is off, so the state byte is
    // fc; in the row above, switching on makes it fd.
    QTest::newRow("dim") << "/SwitchableOutput/01/Dimming" << QVariant(25) << quint16(0xE607)
                         << QByteArray("40fc");
    // Least significant byte first, the maximum as read.
    QTest::newRow("raw minimum") << "/SwitchableOutput/01/Settings/OutputLimitMinRaw"
                                 << QVariant(8192) << quint16(0xE637) << QByteArray("0020ffff");
    QTest::newRow("output name") << "/SwitchableOutput/00/Settings/CustomName"
                                 << QVariant(QStringLiteral("Deck")) << quint16(0xE64E)
                                 << QByteArray("4465636b");
}

void TestLestraneE2e::writesSendTheWholeRecord()
{
    QFETCH(QString, path);
    QFETCH(QVariant, value);
    QFETCH(quint16, reg);
    QFETCH(QByteArray, bytes);
    KxQItem* item = read(path);
    QVERIFY(item);
    // read() waits for one item only. Letting all outstanding requests finish keeps earlier
    // traffic apart from the write.
    QVERIFY(QTest::qWaitFor([this] { return mRig.driver->outstanding() == 0; }, AnswerTimeoutMs));
    QSignalSpy written(mRig.sim.get(), &VuraviSimulator::registerWritten);
    item->setValue(value);
    // wait() needs a signal that arrives while it runs, so the write has to reach the simulator
    // through the event loop and not inside setValue().
    QVERIFY(written.wait(AnswerTimeoutMs));
    QCOMPARE(written.at(0).at(0).value<quint16>(), reg);
    QCOMPARE(mRig.sim->registerValue(reg).toHex(), bytes);
    // The signal comes from the simulator's side, when the item may still be storing.
    QTRY_COMPARE_WITH_TIMEOUT(item->state(), KxQItem::Synchronized, AnswerTimeoutMs);
}

void TestLestraneE2e::fieldNotReadYetIsNotWritten()
{
    // The record's level was never read: switching would have to invent it.
    QTRY_COMPARE_WITH_TIMEOUT(mRig.driver->outstanding(), 0u, AnswerTimeoutMs);
    QSignalSpy written(mRig.sim.get(), &VuraviSimulator::registerWritten);
    // The item is created without the getValue() that read() would call, so this test never asks
    // for the record.
    KxQItem* state = service()->itemGetOrCreate(QStringLiteral("/SwitchableOutput/01/State"));
    state->setValue(1);
    QTRY_VERIFY_WITH_TIMEOUT(state->state() != KxQItem::Storing, AnswerTimeoutMs);
    // The item may settle in any state, but it must not present the unsent 1 as synchronised.
    QVERIFY(state->state() != KxQItem::Synchronized || state->getLocalValue().toInt() != 1);
    QVERIFY(QTest::qWaitFor([this] { return mRig.driver->outstanding() == 0; }, AnswerTimeoutMs));
    // Writes to other registers are allowed here; only the output's record is barred.
    for (const QList<QVariant>& w : written)
        QVERIFY(w.at(0).value<quint16>() != 0xE607);
    QCOMPARE(mRig.sim->registerValue(0xE607).toHex(), QByteArray("7f00"));
}

// The waits and the serial traffic need the event loop of a core application, but no GUI.
QTEST_GUILESS_MAIN(TestLestraneE2e)
#include "tst_lestrane_e2e.moc"
