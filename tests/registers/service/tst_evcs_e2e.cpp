// An EV charging station over the item service with the shipped register
// dictionary: the values it sends reach their items (list elements, flag
// masks, texts), writes leave as the exact CBOR the station expects, odd
// list shapes are taken without complaint and secrets stay out of the log.
#include "registers/service/KxQItemService.h"
#include "registers/service/KxQItemServiceDevice.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "tests/registers/service/ServiceTestKit.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborValue>
#include <QtTest/QtTest>

#include <memory>

using KxIf::CtrlMessage;
using namespace servicetest;

namespace {

// Drives one KxQItemService from both ends without hardware: register payloads go in through
// notifyRegister, item values go in through setValue, and FakeTransport records what leaves. init
// builds a fresh service and brings one device up until its service item exists; cleanup takes
// both down, so every data row starts from an empty tree. The dictionary is loaded once and shared
// by all rows. Between a stimulus and its check each test runs one event loop pass, because the
// service acts from zero-delay timers. The two log tests also swap the process-wide message
// handler and have to put it back before they check anything.
constexpr quint8 Itf = 4;
constexpr quint16 Dev = 1;
// Has to be a product for which the dictionary gives a service whose id contains "evcs", or init
// fails. It travels little-endian, as the bytes 70 C0 within the register 0x0100 payload.
constexpr quint16 Pid = 0xC070;

QStringList gLog;
// The handler in force before captureLog was installed. During a test run that is Qt Test's own,
// which is what makes failOnWarning work.
QtMessageHandler gPrevious = nullptr;

// Keeps every line in gLog and passes warnings and worse on to the previous handler. Without that
// forwarding Qt Test would not see them, and failOnWarning could not fail a test. Debug lines stop
// here, so they don't flood the test output.
void captureLog(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    gLog.append(text);
    if (type >= QtWarningMsg && gPrevious)
        gPrevious(type, context, text);
}

// One CBOR item as it travels in a register. Integers below 24 take a single byte (13 is 0d), and
// up to 255 they take the prefix 18 and a byte (150 is 18 96).
QByteArray cbor(const QCborValue& value)
{
    return value.toCbor();
}

} // namespace

// Qt Test runs the private slots in declaration order and feeds each test from the slot of the
// same name ending in _data. A new test has to be declared among these slots to run at all.
class TestEvcsE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void valuesReachTheirItems_data();
    void valuesReachTheirItems();
    void writesAreByteExact_data();
    void writesAreByteExact();
    void oddListShapesAreTaken_data();
    void oddListShapesAreTaken();
    void secretsStayOutOfTheLog();

private:
    // Needs the service item that init has verified. The path is relative to that item and starts
    // with a slash.
    KxQItem* item(const QString& path) const
    {
        return mDevice->serviceItem()->itemGetOrCreate(path);
    }
    void answer(quint16 reg, const QByteArray& payload)
    {
        notifyRegister(*mService, Itf, Dev, reg, payload);
    }

    // Declared before mService, and so destroyed after it: the service is given a plain pointer to
    // this transport.
    FakeTransport mTransport;
    KxregDictionary mDictionary;
    std::unique_ptr<KxQItemService> mService;
    // Borrowed from mService, and usable only between init and cleanup.
    KxQItemServiceDevice* mDevice = nullptr;
};

// The definitions are read from Qt resources, so they have to be linked into the test binary. kx
// debug output stays off except in secretsStayOutOfTheLog.
void TestEvcsE2e::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    mDictionary = KxregDictionaryLoader::load(
        QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
        QStringLiteral(":/ext/shared-definitions/json/item_list.json"), nullptr, nullptr);
}

void TestEvcsE2e::init()
{
    // Assigning a new value drops old requests and any hook while the address stays the same.
    mTransport = FakeTransport();
    mService = std::make_unique<KxQItemService>(KxQItems::getRoot(), mDictionary,
                                                KxQItemService::Updaters());
    mService->setPublisher(&mTransport);
    // Device 0, the interface itself, is announced before the station behind it. The transport
    // answers reads for device 0 on its own; the station's registers have to be sent by hand
    // below.
    mService->notify(ctrl(Itf, 0, CtrlMessage::Added));
    mService->notify(ctrl(Itf, Dev, CtrlMessage::Added));
    onePass();
    // Product id and the 0x010A text are enough for the service item: it is required right after
    // them, with no event pass in between.
    notifyRegister(*mService, Itf, Dev, 0x0100, productIdPayload(Pid));
    notifyRegister(*mService, Itf, Dev, 0x010A, QByteArray("HQ0000TEST1"));
    mDevice = mService->device(Itf, Dev);
    // A failure here keeps the test function from running, so the tests can use mDevice unchecked.
    QVERIFY(mDevice && mDevice->serviceItem());
    QVERIFY(mDevice->serviceItem()->id().contains(QLatin1String("evcs")));
    // Drops the requests made during start-up, leaving only those the test itself causes.
    mTransport.requests.clear();
}

void TestEvcsE2e::cleanup()
{
    // The service goes first, while the tree it was built on still has its items; clearTree then
    // removes what is left.
    mService.reset();
    mDevice = nullptr;
    clearTree();
}

void TestEvcsE2e::valuesReachTheirItems_data()
{
    QTest::addColumn<quint16>("reg");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("expected");
    // One payload serves both the element items and the item for the whole list: L2 is the second
    // element, 2300.
    const QByteArray power = cbor(QCborArray{1200, 2300, 3400});
    QTest::newRow("phase element") << quint16(0xE3B6) << power << "/Ac/L2/Power" << QVariant(2300);
    QTest::newRow("whole list") << quint16(0xE3B6) << power << "/Ac/Power"
                                << QVariant(QVariantList{1200, 2300, 3400});
    // The two timers differ, 60 and 120, so a swapped element index would show.
    const QByteArray state = cbor(QCborArray{2, 0, 3, 60, 120, 1, QStringLiteral("")});
    QTest::newRow("state") << quint16(0xE3B7) << state << "/Status" << QVariant(2);
    QTest::newRow("stop allowed") << quint16(0xE3B7) << state << "/IsStopAllowed" << QVariant(1);
    QTest::newRow("start in") << quint16(0xE3B7) << state << "/Timers/StartIn" << QVariant(60);
    QTest::newRow("stop in") << quint16(0xE3B7) << state << "/Timers/StopIn" << QVariant(120);
    // Setup active with its first step pending, the other steps done.
    QTest::newRow("setup pending")
        << quint16(0xEF00) << le(0x0003, 2) << "/Settings/FirstUseSetup/Pending" << QVariant(1);
    QTest::newRow("step 1") << quint16(0xEF00) << le(0x0003, 2) << "/Settings/FirstUseSetup/Step1"
                            << QVariant(1);
    QTest::newRow("step 2") << quint16(0xEF00) << le(0x0003, 2) << "/Settings/FirstUseSetup/Step2"
                            << QVariant(0);
    QTest::newRow("step 5") << quint16(0xEF00) << le(0x0003, 2) << "/Settings/FirstUseSetup/Step5"
                            << QVariant(0);
    // Hundredths and tenths travel unscaled: the pages scale them.
    QTest::newRow("price") << quint16(0xE397) << cbor(13) << "/EVCS/EnergyPrice" << QVariant(13);
    QTest::newRow("input limit") << quint16(0xE366) << cbor(150) << "/EVCS/NQ/InputCurrentLimitSett"
                                 << QVariant(150);
    QTest::newRow("mode") << quint16(0xE3B5) << cbor(1) << "/Mode" << QVariant(1);
    const QByteArray eth =
        cbor(QCborArray{4, 2, QStringLiteral("02:00:5e:10:00:01"), QStringLiteral("192.0.2.20")});
    QTest::newRow("port status") << quint16(0xE374) << eth << "/EVCS/Ethernet/Status/PortStatus"
                                 << QVariant(4);
    QTest::newRow("address") << quint16(0xE374) << eth << "/EVCS/Ethernet/Status/IpAddress"
                             << QVariant(QStringLiteral("192.0.2.20"));
    QTest::newRow("scheduler state") << quint16(0xE3A4) << cbor(QCborArray{1, 2})
                                     << "/EVCS/Scheduler/State" << QVariant(QVariantList{1, 2});
    // The inner list is wrapped explicitly on both sides, since a lone braced list can be taken as
    // a copy of itself instead of a list holding one list. The payload is 81 82 01 19 01 e0.
    QTest::newRow("scheduler scenes")
        << quint16(0xE3A3) << cbor(QCborArray{QCborValue(QCborArray{1, 480})})
        << "/EVCS/Scheduler/Scenes" << QVariant(QVariantList{QVariant(QVariantList{1, 480})});
    QTest::newRow("region") << quint16(0xE368)
                            << cbor(QStringLiteral("Europe / Central Europe Standard Time"))
                            << "/EVCS/TimeZoneRegion"
                            << QVariant(QStringLiteral("Europe / Central Europe Standard Time"));
    QTest::newRow("firmware status") << quint16(0xE35C) << cbor(QCborArray{1, 0, 42})
                                     << "/FirmwareUpdate/Progress" << QVariant(42);
    // Plain text bytes here, without a CBOR header.
    QTest::newRow("model name") << quint16(0x010B) << QByteArray("EVCS 32A") << "/ProductName"
                                << QVariant(QStringLiteral("EVCS 32A"));
}

void TestEvcsE2e::valuesReachTheirItems()
{
    QFETCH(quint16, reg);
    QFETCH(QByteArray, payload);
    QFETCH(QString, path);
    QFETCH(QVariant, expected);
    KxQItem* target = item(path);
    answer(reg, payload);
    onePass();
    // An item that never got a value would convert to 0 and pass the rows that expect 0, so the
    // state is checked first.
    QCOMPARE(target->state(), KxQItem::Synchronized);
    const QVariant value = target->getLocalValue();
    // Lists are compared as CBOR, where int and qint64 elements are equal but an integer and a
    // double are not. Single numbers are compared as qint64, whatever integer type the item holds.
    if (expected.typeId() == QMetaType::QVariantList)
        QCOMPARE(QCborValue::fromVariant(value), QCborValue::fromVariant(expected));
    else if (expected.typeId() == QMetaType::QString)
        QCOMPARE(value.toString(), expected.toString());
    else
        QCOMPARE(value.toLongLong(), expected.toLongLong());
}

void TestEvcsE2e::writesAreByteExact_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<quint16>("reg");
    // Hex text in lower case, the form toHex gives for the recorded data.
    QTest::addColumn<QByteArray>("bytes");
    // Commands leave as the integers 00 and 01, not as CBOR false and true, which would be f4 and
    // f5.
    QTest::newRow("stop") << "/StartStop" << QVariant(0) << quint16(0xE3BE) << QByteArray("00");
    QTest::newRow("start") << "/StartStop" << QVariant(1) << quint16(0xE3BE) << QByteArray("01");
    QTest::newRow("auto") << "/Mode" << QVariant(1) << quint16(0xE3B5) << QByteArray("01");
    // 0.57 entered, 57 sent; 13.7 A entered, 137 sent.
    QTest::newRow("price") << "/EVCS/EnergyPrice" << QVariant(57) << quint16(0xE397)
                           << QByteArray("1839");
    QTest::newRow("input limit") << "/EVCS/NQ/InputCurrentLimitSett" << QVariant(137)
                                 << quint16(0xE366) << QByteArray("1889");
    QTest::newRow("reboot") << "/EVCS/Reboot" << QVariant(1) << quint16(0xE3A2) << QByteArray("01");
    QTest::newRow("calibrate") << "/EVCS/Calibration/Command" << QVariant(2) << quint16(0xE3A0)
                               << QByteArray("02");
    QTest::newRow("utc offset") << "/EVCS/TimeZoneRegion"
                                << QVariant(QStringLiteral("UTC / +05:30")) << quint16(0xE368)
                                << cbor(QStringLiteral("UTC / +05:30")).toHex();
    // An empty list is still sent, as the single byte 80, an array of length 0.
    QTest::newRow("empty whitelist")
        << "/EVCS/NQ/WhiteList" << QVariant(QVariantList{}) << quint16(0xE39D) << QByteArray("80");
    // A floating-point number in a list leaves as an integer.
    QTest::newRow("gateway settings")
        << "/EVCS/NQ/Settings"
        << QVariant(QVariantList{0.0, QStringLiteral("192.0.2.10"), QStringLiteral("0a1b")})
        << quint16(0xE3AB)
        << cbor(QCborArray{0, QStringLiteral("192.0.2.10"), QStringLiteral("0a1b")}).toHex();
    QTest::newRow("tag control") << "/EVCS/ControlChargingByTag" << QVariant(QVariantList{0, 7})
                                 << quint16(0xE372) << QByteArray("820007");
    // A new schedule appended: seven integers, the spin box's real current too.
    QTest::newRow("schedules") << "/EVCS/Scheduler/Scenes"
                               << QVariant(QVariantList{
                                      QVariant(QVariantList{22, 0, 6, 0, 16, 62, 1}),
                                      QVariant(QVariantList{20, 0, 21, 30, 12.0, 127, 0})})
                               << quint16(0xE3A3)
                               << cbor(QCborArray{QCborArray{22, 0, 6, 0, 16, 62, 1},
                                                  QCborArray{20, 0, 21, 30, 12, 127, 0}})
                                      .toHex();
    // The colour stays a nested array as the fifth element: 85 01 18 2b 19 07 d0 18 19 83 18 ff 18
    // 80 00.
    QTest::newRow("light ring try")
        << "/EVCS/LightRing/Try"
        << QVariant(QVariantList{1, 43, 2000, 25, QVariant(QVariantList{255, 128, 0})})
        << quint16(0xE393) << cbor(QCborArray{1, 43, 2000, 25, QCborArray{255, 128, 0}}).toHex();
    QTest::newRow("web credentials")
        << "/EVCS/Access"
        << QVariant(QVariantList{QStringLiteral("admin"), QStringLiteral("abcdefgh")})
        << quint16(0xE392)
        << cbor(QCborArray{QStringLiteral("admin"), QStringLiteral("abcdefgh")}).toHex();
    QTest::newRow("reset tests") << "/EVCS/Debug/ResetTests" << QVariant(1) << quint16(0xE38C)
                                 << QByteArray("01");
}

void TestEvcsE2e::writesAreByteExact()
{
    QFETCH(QString, path);
    QFETCH(QVariant, value);
    QFETCH(quint16, reg);
    QFETCH(QByteArray, bytes);
    item(path)->setValue(value);
    onePass();
    QList<QByteArray> sent;
    for (const Request& r : std::as_const(mTransport.requests)) {
        if (r.write && r.registerId == reg)
            sent.append(r.data.toHex());
    }
    // Comparing whole lists makes a missing write and a repeated one fail alike. Writes to other
    // registers are not looked at.
    QCOMPARE(sent, QList<QByteArray>{bytes});
}

void TestEvcsE2e::oddListShapesAreTaken_data()
{
    QTest::addColumn<QByteArray>("payload");
    // Expected value of the third element; an invalid QVariant means the payload has none.
    QTest::addColumn<QVariant>("l3");
    QTest::newRow("short") << cbor(QCborArray{5}) << QVariant();
    QTest::newRow("long") << cbor(QCborArray{1, 2, 3, 4, 5, 6, 7, 8}) << QVariant(3);
    QTest::newRow("mistyped") << cbor(QCborArray{QStringLiteral("a"), true, QStringLiteral("x")})
                              << QVariant(QStringLiteral("x"));
    // The explicit length 5 keeps the NUL and the text after it; without it the string would end
    // at "ab".
    QTest::newRow("nul text") << cbor(QCborArray{0, 0, QString::fromLatin1("ab\0cd", 5)})
                              << QVariant(QString::fromLatin1("ab\0cd", 5));
    QTest::newRow("beyond 2^53") << cbor(QCborArray{0, 0, qint64(1) << 60})
                                 << QVariant(qint64(1) << 60);
    QTest::newRow("not a list") << cbor(7) << QVariant();
}

// Whatever a station sends in a list register, no warning is logged and an
// element that is there reaches its item as sent.
void TestEvcsE2e::oddListShapesAreTaken()
{
    QFETCH(QByteArray, payload);
    QFETCH(QVariant, l3);
    KxQItem* third = item(QStringLiteral("/Ac/L3/Power"));
    gLog.clear();
    gPrevious = qInstallMessageHandler(captureLog);
    // The pattern matches any warning with text in it, and holds until the end of this test
    // function.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    answer(0xE3B6, payload);
    onePass();
    // Restored before the comparison, because a failing QCOMPARE returns at once. Left installed,
    // captureLog would become its own gPrevious on the next install and call itself without end on
    // a warning.
    qInstallMessageHandler(gPrevious);
    // An element the list lacks is not checked: only that nothing complains.
    if (l3.isValid())
        QCOMPARE(QCborValue::fromVariant(third->getLocalValue()), QCborValue::fromVariant(l3));
}

void TestEvcsE2e::secretsStayOutOfTheLog()
{
    // With debug output on, the lines most likely to carry payloads are written and can be
    // searched.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=true"));
    gLog.clear();
    gPrevious = qInstallMessageHandler(captureLog);
    // Three ways in are covered: a value written by the user, a text nested two lists deep in an
    // answer, and one in a flat list. All three share the same start, so one search finds any of
    // them.
    item(QStringLiteral("/EVCS/NQ/PairCmd"))
        ->setValue(QVariantList{QStringLiteral("192.0.2.10"), QStringLiteral("0a1b"),
                                QStringLiteral("S3cret-xyz")});
    answer(0xE3B3,
           cbor(QCborArray{1, QCborArray{QCborValue(QCborArray{QStringLiteral("Home"),
                                                               QStringLiteral("S3cret-wifi")})}}));
    answer(0xE392, cbor(QCborArray{QStringLiteral("admin"), QStringLiteral("S3cret-web")}));
    // The returned items are not used; the lookups run while the log is still captured.
    item(QStringLiteral("/EVCS/Network/Settings"));
    item(QStringLiteral("/EVCS/Access"));
    onePass();
    qInstallMessageHandler(gPrevious);
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));

    // An empty log would pass the loop below without proving anything.
    QVERIFY(!gLog.isEmpty());
    // Payloads may be logged as hex, so the marker is searched in that form too, in either letter
    // case.
    const QString hex = QString::fromLatin1(QByteArray("S3cret").toHex());
    for (const QString& line : std::as_const(gLog)) {
        QVERIFY2(!line.contains(QLatin1String("S3cret")), qPrintable(line));
        QVERIFY2(!line.contains(hex, Qt::CaseInsensitive), qPrintable(line));
    }
    // At least one line has to show the placeholder, which proves that a value was masked and not
    // merely left unlogged.
    QVERIFY(gLog.join(u'\n').contains(QLatin1String("<redacted:")));
}

// Provides the QCoreApplication that onePass needs, without a GUI. The moc include below is
// required because a class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestEvcsE2e)
#include "tst_evcs_e2e.moc"
