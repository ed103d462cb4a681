// The item service end to end: the device simulator on one side of a pty
// pair, the serial transport on the other, the hub and the item service
// behind it, and the values read and written through the item tree. Real
// time; every wait is bounded.
#include "tests/registers/service/SerialServiceRig.h"
#include "tests/registers/service/ServiceTestKit.h"
#include "tests/sim/RunningClock.h"
#include "tests/sim/SerialWiring.h"

#include "firmware/finders/DupUpdateFinder.h"
#include "firmware/updaters/KxifKxdirectUpdater.h"
#include "platform/kxqitems/KxQuickItem.h"
#include "tests/sim/VuraviSimulator.h"
#include "transport/DynamicHub.h"
#include "transport/QtKxDirectStack.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <algorithm>
#include <cerrno>
#include <memory>

using KxIf::CtrlMessage;
using namespace servicetest;

namespace {

constexpr quint8 InterfaceId = 4;
// Text blocks are off, so the device is found by the first hex ping, which
// goes out after this many 100 ms ticks.
constexpr quint8 FirstPingTicks = 2;
constexpr int FindTimeoutMs = 8000;
constexpr int AnswerTimeoutMs = 4000;
// The transport declares a silent line lost after 125 ticks.
constexpr int LossTimeoutMs = 16000;
// A line that is known to be gone ends the link well before that.
constexpr int GoneTimeoutMs = 4000;
// A line that hung up ends the link within a few passes of the event loop.
constexpr qint64 GoneAtOnceMs = 100;
// A failed write shows as one within a few passes of the event loop.
constexpr int FailedWriteTimeoutMs = 2000;
// The transport gives up on an unanswered request after its resends.
constexpr int NoAnswerTimeoutMs = 8000;

// ":7" + register (LE) + flags, as hex digits, without the checksum.
QByteArray getPrefix(quint16 reg)
{
    return QByteArray(":7") + le(reg, 2).toHex().toUpper() + "00";
}

QByteArray setPrefix(quint16 reg)
{
    return QByteArray(":8") + le(reg, 2).toHex().toUpper() + "00";
}

using State = KxQItem::State;

// What a page binding to one uid sees: every (state, value) pair its quick
// item passes through, repeats dropped.
class Probe : public QObject
{
public:
    struct Step
    {
        State state;
        QVariant value;
        bool operator==(const Step& o) const { return state == o.state && value == o.value; }
    };

    explicit Probe(const QString& uid)
    {
        connect(&mQuick, &KxQuickItem::stateChanged, this, &Probe::note);
        connect(&mQuick, &KxQuickItem::valueChanged, this, &Probe::note);
        mQuick.setUid(uid);
    }

    State state() const { return State(mQuick.state()); }
    QVariant value() const { return mQuick.value(); }
    KxQItem* item() const { return mQuick.item(); }
    QList<Step> steps;

    QList<State> states() const
    {
        QList<State> out;
        for (const Step& s : steps)
            if (out.isEmpty() || out.constLast() != s.state)
                out.append(s.state);
        return out;
    }
    bool held(State state, const QVariant& value) const
    {
        return std::any_of(steps.cbegin(), steps.cend(),
                           [&](const Step& s) { return s.state == state && s.value == value; });
    }
    // After a write: did the item ever look stored?
    bool synchronizedAfterStoring() const
    {
        bool storing = false;
        for (const Step& s : steps) {
            storing = storing || s.state == KxQItem::Storing;
            if (storing && s.state == KxQItem::Synchronized)
                return true;
        }
        return false;
    }
    QString describe() const
    {
        QStringList out;
        for (const Step& s : steps)
            out << QStringLiteral("%1:%2").arg(int(s.state)).arg(s.value.toString());
        return out.join(u' ');
    }

private:
    void note()
    {
        const Step step{State(mQuick.state()), mQuick.value()};
        if (steps.isEmpty() || !(steps.constLast() == step))
            steps.append(step);
    }

    KxQuickItem mQuick;
};

} // namespace

class TestItemServiceE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void deviceAppearsAndReadsOncePerPass();
    void writeSendsSetThenReadBack();
    void writeOnSlowLineGoesBeforeWaitingReads();
    void unplugMakesItemsOffline();

    void itemsBoundEarlyAreFetched_data();
    void itemsBoundEarlyAreFetched();
    void refusedWriteKeepsDevicesValue_data();
    void refusedWriteKeepsDevicesValue();
    void failedSendEndsOffline_data();
    void failedSendEndsOffline();
    void lostLineEndsLinkAtOnce_data();
    void lostLineEndsLinkAtOnce();
    void oneValuePerTextBlock_data();
    void oneValuePerTextBlock();
    void milliampsNeverAheadOfTenths_data();
    void milliampsNeverAheadOfTenths();
    void ownItemsAfterRescan_data();
    void ownItemsAfterRescan();
    void connectedNeverFalseWhileIdentifying();
    void bootLoaderSessionWarnsOfNoPath();
    void unpromptedReportReachesItsItem();

private:
    void startDriver();
    // As the next scan does: every serial transport goes, the port is opened
    // again under the same interface id.
    void rescan();
    // Waits until the device is identified and its identity reads are done.
    bool waitForDevice();
    // The interface's name as the service keeps it: a deep TMPDIR makes the
    // port's path longer than that.
    QString interfaceName() const;
    QString deviceUid() const;
    KxQItem* service() const { return KxQItems::getRoot()->itemGet(deviceUid()); }
    int framesStartingWith(const QByteArray& prefix) const;

    KxregDictionary mDictionary;
    SerialServiceRig mRig;
};

void TestItemServiceE2e::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    mDictionary = loadFixtureDictionary();
}

void TestItemServiceE2e::init()
{
    const QString error = mRig.open(mDictionary);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestItemServiceE2e::cleanup()
{
    mRig.close();
}

void TestItemServiceE2e::startDriver()
{
    mRig.startDriver(InterfaceId, FirstPingTicks);
}

void TestItemServiceE2e::rescan()
{
    mRig.driver.reset();
    CtrlMessage removed;
    removed.interfaceId = InterfaceId;
    removed.opcode = CtrlMessage::Removed;
    mRig.hub->notify(removed);
    startDriver();
}

bool TestItemServiceE2e::waitForDevice()
{
    const bool named = QTest::qWaitFor(
        [this] { return service() && service()->state() == KxQItem::Synchronized; }, FindTimeoutMs);
    return named &&
           QTest::qWaitFor([this] { return mRig.driver->outstanding() == 0; }, AnswerTimeoutMs);
}

QString TestItemServiceE2e::interfaceName() const
{
    return KxQItemService::interfaceNameFromDescription(
        QtKxDirectStack::interfaceNameFor(mRig.sim->portPath()), InterfaceId);
}

QString TestItemServiceE2e::deviceUid() const
{
    return QStringLiteral("com.duraraverodiz.solarcharger.%1")
        .arg(KxQItemService::deviceName(interfaceName(), 1));
}

int TestItemServiceE2e::framesStartingWith(const QByteArray& prefix) const
{
    int n = 0;
    const QList<QByteArray> frames = mRig.sim->receivedFrames();
    for (const QByteArray& frame : frames)
        n += frame.toUpper().startsWith(prefix);
    return n;
}

void TestItemServiceE2e::deviceAppearsAndReadsOncePerPass()
{
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(service() != nullptr, FindTimeoutMs);
    const QString interfaceUid = QStringLiteral("com.duraraverodiz.swinterface.") + interfaceName();
    QVERIFY(KxQItems::getRoot()->itemGet(interfaceUid));
    KxQItem* connection = service()->itemGet(QStringLiteral("/Mgmt/Connection"));
    QVERIFY(connection);
    QCOMPARE(connection->state(), KxQItem::Synchronized);
    QCOMPARE(connection->getLocalValue(), QVariant(QStringLiteral("Serial")));
    QTRY_COMPARE_WITH_TIMEOUT(mRig.driver->outstanding(), 0u, AnswerTimeoutMs);
    mRig.sim->clearReceived();

    // A page binds its items, two of them to the same register, in one
    // pass. The transport takes one hex request at a time; the rest wait for
    // its "Ready". (It reads the channel voltage of this product from a
    // register of its own choosing, so that one is not counted.)
    KxQItem* voltage = KxQItems::getRoot()->itemGetOrCreate(deviceUid() + "/Dc/0/Voltage");
    KxQItem* absorption = service()->itemGetOrCreate(QStringLiteral("/Settings/AbsorptionVoltage"));
    KxQItem* floatVoltage = service()->itemGetOrCreate(QStringLiteral("/Settings/FloatVoltage"));
    KxQItem* maxCurrent = service()->itemGetOrCreate(QStringLiteral("/Settings/MaxCurrent"));
    absorption->getValue();
    maxCurrent->getValue();
    for (KxQItem* item : {voltage, absorption, floatVoltage, maxCurrent})
        QTRY_COMPARE_WITH_TIMEOUT(item->state(), KxQItem::Synchronized, AnswerTimeoutMs);

    QVERIFY(qFuzzyCompare(voltage->getLocalValue().toDouble(), 12.8));
    const QByteArray raw = mRig.sim->registerValue(0xEDF7);
    QVERIFY(qFuzzyCompare(absorption->getLocalValue().toDouble(),
                          quint16(quint8(raw[0]) | quint8(raw[1]) << 8) / 100.0));
    QVERIFY(qFuzzyCompare(maxCurrent->getLocalValue().toDouble(), 30.0));
    for (quint16 reg : {quint16(0xEDF7), quint16(0xEDF6), quint16(0xEDF0)})
        QVERIFY2(framesStartingWith(getPrefix(reg)) == 1,
                 mRig.sim->receivedFrames().join(' ').constData());
}

void TestItemServiceE2e::writeSendsSetThenReadBack()
{
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(service() != nullptr, FindTimeoutMs);
    KxQItem* maxCurrent = service()->itemGetOrCreate(QStringLiteral("/Settings/MaxCurrent"));
    QTRY_COMPARE_WITH_TIMEOUT(maxCurrent->state(), KxQItem::Synchronized, AnswerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(mRig.driver->outstanding(), 0u, AnswerTimeoutMs);
    mRig.sim->clearReceived();

    QSignalSpy written(mRig.sim.get(), &VuraviSimulator::registerWritten);
    maxCurrent->setValue(45.0);
    QCOMPARE(maxCurrent->state(), KxQItem::Storing);
    QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, AnswerTimeoutMs);
    QCOMPARE(written.at(0).at(0).value<quint16>(), quint16(0xEDF0));
    QCOMPARE(mRig.sim->registerValue(0xEDF0), le(450, 2));
    QTRY_COMPARE_WITH_TIMEOUT(framesStartingWith(getPrefix(0xEDF0)), 1, AnswerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(maxCurrent->state(), KxQItem::Synchronized, AnswerTimeoutMs);
    QVERIFY(qFuzzyCompare(maxCurrent->getLocalValue().toDouble(), 45.0));

    // The set went first, then the read-back.
    const QList<QByteArray> frames = mRig.sim->receivedFrames();
    QCOMPARE(frames.size(), 2);
    QVERIFY(frames[0].toUpper().startsWith(setPrefix(0xEDF0)));
    QVERIFY(frames[1].toUpper().startsWith(getPrefix(0xEDF0)));
}

// A device that answers late, and a page whose reads still wait in the
// queue: the setting the user changes goes out right after the request on the
// line, not after every read the page asked for.
void TestItemServiceE2e::writeOnSlowLineGoesBeforeWaitingReads()
{
    startDriver();
    QVERIFY(waitForDevice());
    KxQItem* maxCurrent = service()->itemGetOrCreate(QStringLiteral("/Settings/MaxCurrent"));
    QTRY_COMPARE_WITH_TIMEOUT(maxCurrent->state(), KxQItem::Synchronized, AnswerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(mRig.driver->outstanding(), 0u, AnswerTimeoutMs);

    // As slow as the devices users met it with; short beside the
    // transport's answer time-out, so no request is sent twice.
    constexpr int AnswerDelayMs = 300;
    mRig.sim->setAnswerDelay(AnswerDelayMs);
    mRig.sim->clearReceived();
    const QStringList background{
        QStringLiteral("/Settings/BatteryType"), QStringLiteral("/Settings/BatteryVoltage"),
        QStringLiteral("/Settings/Load/OperationMode"),
        QStringLiteral("/Settings/AbsorptionVoltage"), QStringLiteral("/Settings/FloatVoltage")};
    QList<KxQItem*> reads;
    for (const QString& path : background) {
        reads.append(service()->itemGetOrCreate(path));
        reads.constLast()->getValue();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!mRig.sim->receivedFrames().isEmpty(), AnswerTimeoutMs);
    // The device has these; one more may be on its way to it.
    const qsizetype receivedBefore = mRig.sim->receivedFrames().size();
    QVERIFY(receivedBefore < background.size());

    QSignalSpy written(mRig.sim.get(), &VuraviSimulator::registerWritten);
    maxCurrent->setValue(45.0);
    QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, AnswerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(maxCurrent->state(), KxQItem::Synchronized, AnswerTimeoutMs);
    QVERIFY(qFuzzyCompare(maxCurrent->getLocalValue().toDouble(), 45.0));
    // The reads it overtook are still made, after its read-back.
    for (KxQItem* item : std::as_const(reads))
        QTRY_COMPARE_WITH_TIMEOUT(item->state(), KxQItem::Synchronized, AnswerTimeoutMs);

    const QList<QByteArray> frames = mRig.sim->receivedFrames();
    const QByteArray seen = frames.join(' ');
    QCOMPARE(frames.size(), 2 + background.size());
    qsizetype set = 0;
    while (set < frames.size() && !frames[set].toUpper().startsWith(setPrefix(0xEDF0)))
        ++set;
    // Right after the request that was on the line, then its read-back.
    QVERIFY2(set <= receivedBefore + 1, seen.constData());
    QVERIFY2(frames[set + 1].toUpper().startsWith(getPrefix(0xEDF0)), seen.constData());
}

void TestItemServiceE2e::unplugMakesItemsOffline()
{
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(service() != nullptr, FindTimeoutMs);
    KxQItem* voltage = service()->itemGetOrCreate(QStringLiteral("/Dc/0/Voltage"));
    QTRY_COMPARE_WITH_TIMEOUT(voltage->state(), KxQItem::Synchronized, AnswerTimeoutMs);
    KxQItem* serviceItem = service(); // the port's name is gone once unplugged

    mRig.sim->unplug();
    QTRY_COMPARE_WITH_TIMEOUT(voltage->state(), KxQItem::Offline, LossTimeoutMs);
    QCOMPARE(serviceItem->itemGet(QStringLiteral("Connected"))->state(), KxQItem::Offline);
    // The service item stays in the tree for the bindings, marked Offline.
    QTRY_COMPARE_WITH_TIMEOUT(serviceItem->state(), KxQItem::Offline, AnswerTimeoutMs);
    QCOMPARE(mRig.service->device(InterfaceId, 1), nullptr);
}

namespace {

const QStringList kSettings = {QStringLiteral("/Settings/BatteryType"),
                               QStringLiteral("/Settings/BatteryVoltage"),
                               QStringLiteral("/Settings/Load/OperationMode")};
const QList<quint16> kSettingRegisters = {0xEDF1, 0xEDEF, 0xEDAB};

enum class BoundWhen { BeforeScan, AsServiceAppears, WhileDeviceAway };

} // namespace

void TestItemServiceE2e::itemsBoundEarlyAreFetched_data()
{
    QTest::addColumn<BoundWhen>("when");
    QTest::newRow("before the scan") << BoundWhen::BeforeScan;
    QTest::newRow("as the service appears") << BoundWhen::AsServiceAppears;
    QTest::newRow("while the device is away") << BoundWhen::WhileDeviceAway;
}

void TestItemServiceE2e::itemsBoundEarlyAreFetched()
{
    QFETCH(BoundWhen, when);
    std::vector<std::unique_ptr<Probe>> probes;
    auto bind = [&] {
        for (const QString& path : kSettings)
            probes.push_back(std::make_unique<Probe>(deviceUid() + path));
    };

    mRig.sim->setRegister(0xEDF1, le(1, 1)); // 0xFF would read as "not available"
    mRig.sim->setRegister(0xEDAB, le(3, 1));
    QMetaObject::Connection onAdded;
    if (when == BoundWhen::BeforeScan)
        bind();
    if (when == BoundWhen::AsServiceAppears) {
        // Bound from inside the service's arrival, as a page whose binding
        // resolves at that moment.
        onAdded = connect(KxQItems::getRoot(), &KxQItem::childAdded, this, [&](KxQItem* child) {
            if (child->id() == deviceUid())
                bind();
        });
    }
    startDriver();
    QVERIFY(waitForDevice());
    disconnect(onAdded);
    if (when == BoundWhen::WhileDeviceAway) {
        mRig.driver.reset();
        QTRY_COMPARE_WITH_TIMEOUT(service()->state(), KxQItem::Offline, AnswerTimeoutMs);
        bind();
        mRig.sim->clearReceived();
        rescan();
    }
    QCOMPARE(probes.size(), size_t(3));

    for (size_t i = 0; i < probes.size(); ++i) {
        const Probe& probe = *probes[i];
        const quint16 reg = kSettingRegisters[int(i)];
        QTRY_VERIFY2_WITH_TIMEOUT(probe.state() == KxQItem::Synchronized,
                                  qPrintable(probe.describe()), AnswerTimeoutMs);
        QVERIFY(probe.value().isValid());
        QCOMPARE(probe.value().toInt(), int(quint8(mRig.sim->registerValue(reg).at(0))));
        // Fetched once: one get on the wire.
        QVERIFY2(framesStartingWith(getPrefix(reg)) == 1,
                 mRig.sim->receivedFrames().join(' ').constData());
    }
}

enum class Refusal { OutOfRange, ReadOnly, OutOfRangeReadBackLost };

void TestItemServiceE2e::refusedWriteKeepsDevicesValue_data()
{
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<State>("finalState");
    QTest::addColumn<bool>("finalValueValid");
    QTest::newRow("out of range") << Refusal::OutOfRange << KxQItem::Synchronized << true;
    QTest::newRow("read-only") << Refusal::ReadOnly << KxQItem::Synchronized << true;
    // Without the device's word the item ends without a value, never with
    // the refused one.
    QTest::newRow("out of range, read-back lost")
        << Refusal::OutOfRangeReadBackLost << KxQItem::Offline << false;
}

void TestItemServiceE2e::refusedWriteKeepsDevicesValue()
{
    QFETCH(Refusal, refusal);
    QFETCH(State, finalState);
    QFETCH(bool, finalValueValid);

    startDriver();
    QVERIFY(waitForDevice());
    Probe voltage(deviceUid() + QStringLiteral("/Settings/BatteryVoltage"));
    QTRY_COMPARE_WITH_TIMEOUT(voltage.state(), KxQItem::Synchronized, AnswerTimeoutMs);
    QCOMPARE(voltage.value(), QVariant(12));
    if (refusal == Refusal::ReadOnly)
        mRig.sim->setRegisterReadOnly(0xEDEF, true);
    if (refusal == Refusal::OutOfRangeReadBackLost)
        mRig.sim->setCommandHandler(0x7, [](const VuraviSimulator::HexRequest&) {});
    mRig.sim->clearReceived();
    voltage.steps.clear();

    QSignalSpy answered(mRig.sim.get(), &VuraviSimulator::hexFrameSent);
    voltage.item()->setValue(36);
    QTRY_COMPARE_WITH_TIMEOUT(voltage.state(), finalState, NoAnswerTimeoutMs);
    QCOMPARE(voltage.value().isValid(), finalValueValid);
    if (finalValueValid)
        QCOMPARE(voltage.value(), QVariant(12));

    // The device refused with a flag and echoed 36; the item never showed
    // it, but went from Storing back to waiting for the device's own value.
    QVERIFY(!answered.isEmpty());
    const QByteArray refusedAnswer = answered.at(0).at(0).toByteArray().toUpper();
    QVERIFY2(refusedAnswer.startsWith(":8EFED") && !refusedAnswer.startsWith(":8EFED00") &&
                 refusedAnswer.mid(8, 2) == "24",
             refusedAnswer.constData());
    QVERIFY2(!voltage.held(KxQItem::Synchronized, 36), qPrintable(voltage.describe()));
    QVERIFY2(voltage.states().mid(0, 2) == (QList<State>{KxQItem::Storing, KxQItem::Requested}),
             qPrintable(voltage.describe()));
    QCOMPARE(mRig.sim->registerValue(0xEDEF), le(12, 1));

    const QList<QByteArray> frames = mRig.sim->receivedFrames();
    QVERIFY(frames.size() >= 2);
    QVERIFY(frames[0].toUpper().startsWith(setPrefix(0xEDEF) + "24"));
    QVERIFY(frames[1].toUpper().startsWith(getPrefix(0xEDEF)));
}

enum class LineLoss { BeforeTheWrite, AsTheSetArrives };

void TestItemServiceE2e::failedSendEndsOffline_data()
{
    QTest::addColumn<LineLoss>("loss");
    QTest::newRow("line closed before the write") << LineLoss::BeforeTheWrite;
    QTest::newRow("line closed as the set arrives") << LineLoss::AsTheSetArrives;
}

void TestItemServiceE2e::failedSendEndsOffline()
{
    QFETCH(LineLoss, loss);
    startDriver();
    QVERIFY(waitForDevice());
    Probe maxCurrent(deviceUid() + QStringLiteral("/Settings/MaxCurrent"));
    QTRY_COMPARE_WITH_TIMEOUT(maxCurrent.state(), KxQItem::Synchronized, AnswerTimeoutMs);
    KxQItem* item = maxCurrent.item();

    if (loss == LineLoss::BeforeTheWrite) {
        mRig.sim->unplug();
        // The driver has heard of it, the link's loss not yet reported.
        QTRY_VERIFY_WITH_TIMEOUT(!mRig.driver->portOpen(), GoneTimeoutMs);
    } else {
        mRig.sim->setUnplugAt(VuraviSimulator::UnplugStep::Set);
    }
    mRig.sim->clearReceived();
    maxCurrent.steps.clear();
    item->setValue(45.0);
    QTRY_COMPARE_WITH_TIMEOUT(item->state(), KxQItem::Offline, FailedWriteTimeoutMs);
    QVERIFY2(!maxCurrent.synchronizedAfterStoring(), qPrintable(maxCurrent.describe()));
    QCOMPARE(mRig.sim->receivedFrames().size(), loss == LineLoss::AsTheSetArrives ? 1 : 0);
    // It stays so: nothing that arrives later makes the write look stored.
    QTest::qWait(500);
    QCOMPARE(item->state(), KxQItem::Offline);
    QVERIFY2(!maxCurrent.synchronizedAfterStoring(), qPrintable(maxCurrent.describe()));
}

void TestItemServiceE2e::lostLineEndsLinkAtOnce_data()
{
    QTest::addColumn<bool>("readOutstanding");
    // What the thread's last failed call left in errno when the line hung
    // up: the port names its error after it. In the program that call is
    // anyone's (a file looked for, a socket read with nothing in it).
    QTest::addColumn<int>("lastError");
    QTest::newRow("idle line") << false << EAGAIN;
    QTest::newRow("idle line, a file looked for elsewhere") << false << ENOENT;
    QTest::newRow("read outstanding") << true << EAGAIN;
    QTest::newRow("read outstanding, a file looked for elsewhere") << true << ENOENT;
}

void TestItemServiceE2e::lostLineEndsLinkAtOnce()
{
    QFETCH(bool, readOutstanding);
    QFETCH(int, lastError);
    startDriver();
    QVERIFY(waitForDevice());
    Probe voltage(deviceUid() + QStringLiteral("/Dc/0/Voltage"));
    Probe connected(deviceUid() + QStringLiteral("/Connected"));
    QTRY_COMPARE_WITH_TIMEOUT(voltage.state(), KxQItem::Synchronized, AnswerTimeoutMs);
    if (readOutstanding)
        mRig.sim->setFault(VuraviSimulator::Fault::SilentHex);
    Probe absorption(deviceUid() + QStringLiteral("/Settings/AbsorptionVoltage"));
    QTRY_COMPARE_WITH_TIMEOUT(framesStartingWith(getPrefix(0xEDF7)), 1, AnswerTimeoutMs);
    if (!readOutstanding)
        QTRY_COMPARE_WITH_TIMEOUT(absorption.state(), KxQItem::Synchronized, AnswerTimeoutMs);
    KxQItem* serviceItem = service();

    // When the value shown turns offline, from the unplug on, on the running
    // clock: a stall of the test is no late finding of the program's.
    RunningClock sinceUnplug;
    qint64 offlineAfterMs = -1;
    connect(voltage.item(), &KxQItem::stateChanged, this, [&](KxQItem::State state) {
        if (state == KxQItem::Offline && offlineAfterMs < 0)
            offlineAfterMs = sinceUnplug.elapsed();
    });
    sinceUnplug.start();
    mRig.sim->unplug();
    errno = lastError;
    QTRY_VERIFY2_WITH_TIMEOUT(connected.held(KxQItem::Synchronized, false),
                              qPrintable(connected.describe()), GoneTimeoutMs);
    for (const Probe* probe : {&voltage, &absorption}) {
        QTRY_COMPARE_WITH_TIMEOUT(probe->state(), KxQItem::Offline, GoneTimeoutMs);
        QVERIFY(!probe->value().isValid());
    }
    // The hang-up is there for the next pass of the event loop: a few
    // passes on a busy machine, far below a keep-alive's period or the
    // transport's 100 ms step, which a late finding would take.
    QVERIFY2(offlineAfterMs >= 0 && offlineAfterMs < GoneAtOnceMs,
             qPrintable(QStringLiteral("offline after %1 ms").arg(offlineAfterMs)));
    QTRY_COMPARE_WITH_TIMEOUT(serviceItem->state(), KxQItem::Offline, GoneTimeoutMs);
    QCOMPARE(mRig.service->device(InterfaceId, 1), nullptr);
}

void TestItemServiceE2e::oneValuePerTextBlock_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("path");
    QTest::newRow("I2") << QStringLiteral("I2") << QStringLiteral("/Dc/1/Current");
    QTest::newRow("I3") << QStringLiteral("I3") << QStringLiteral("/Dc/2/Current");
}

void TestItemServiceE2e::oneValuePerTextBlock()
{
    QFETCH(QString, label);
    QFETCH(QString, path);
    startDriver();
    QVERIFY(waitForDevice());
    Probe current(deviceUid() + path);
    // Read once over hex first (this device does not know these channels'
    // registers), so the block meets a path whose choice of register was
    // made by a read.
    QTRY_VERIFY_WITH_TIMEOUT(current.state() != KxQItem::Idle, AnswerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(mRig.driver->outstanding(), 0u, AnswerTimeoutMs);

    // Each block gives the item one value: the current in 0.1 A, not the
    // one in mA on the way.
    const QList<QPair<const char*, double>> blocks = {{"4150", 4.2}, {"5549", 5.5}, {"5551", 5.6}};
    for (const auto& [mA, amps] : blocks) {
        mRig.sim->setTextField(label, QString::fromLatin1(mA));
        current.steps.clear();
        mRig.sim->sendTextBlock();
        QTRY_VERIFY2_WITH_TIMEOUT(qFuzzyCompare(current.value().toDouble(), amps),
                                  qPrintable(current.describe()), AnswerTimeoutMs);
        QTest::qWait(200);
        QVERIFY2(current.steps.size() == 1, qPrintable(current.describe()));
    }
}

void TestItemServiceE2e::milliampsNeverAheadOfTenths_data()
{
    QTest::addColumn<bool>("unprompted");
    QTest::newRow("answer to a read") << false;
    QTest::newRow("unprompted report") << true;
}

void TestItemServiceE2e::milliampsNeverAheadOfTenths()
{
    QFETCH(bool, unprompted);
    // This device gives the channel's current in mA over hex, but not the
    // one in 0.1 A: only its text blocks carry that, and a text block's
    // current comes in both forms.
    constexpr quint16 MilliampsRegister = 0xED7C;
    if (!unprompted)
        mRig.sim->setRegister(MilliampsRegister, le(4150, 4));
    startDriver();
    QVERIFY(waitForDevice());
    Probe current(deviceUid() + QStringLiteral("/Dc/1/Current"));
    QTRY_VERIFY_WITH_TIMEOUT(current.state() != KxQItem::Idle, AnswerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(mRig.driver->outstanding(), 0u, AnswerTimeoutMs);
    if (unprompted) {
        mRig.sim->setRegister(MilliampsRegister, le(4150, 4));
        mRig.sim->sendAsyncReport(MilliampsRegister);
    }
    QTRY_VERIFY2_WITH_TIMEOUT(current.value().isValid(), qPrintable(current.describe()),
                              AnswerTimeoutMs);

    mRig.sim->setTextField(QStringLiteral("I2"), QStringLiteral("4150"));
    mRig.sim->sendTextBlock();
    QTest::qWait(200);
    // The page never shows the mA value, not even on its way to 4.2 A.
    for (const Probe::Step& step : std::as_const(current.steps))
        QVERIFY2(!step.value.isValid() || qFuzzyCompare(step.value.toDouble(), 4.2),
                 qPrintable(current.describe()));
    QCOMPARE(current.state(), KxQItem::Synchronized);
}

void TestItemServiceE2e::ownItemsAfterRescan_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("/Mgmt/Connection")
        << QStringLiteral("/Mgmt/Connection") << QVariant(QStringLiteral("Serial"));
    QTest::newRow("/Connected") << QStringLiteral("/Connected") << QVariant(true);
    QTest::newRow("/Interfaces/ChildDevices")
        << QStringLiteral("/Interfaces/ChildDevices") << QVariant(QString());
}

void TestItemServiceE2e::ownItemsAfterRescan()
{
    QFETCH(QString, path);
    QFETCH(QVariant, value);
    // Bound before the device is found, as a page that is already open.
    Probe own(deviceUid() + path);
    startDriver();
    QVERIFY(waitForDevice());
    QTRY_COMPARE_WITH_TIMEOUT(own.state(), KxQItem::Synchronized, AnswerTimeoutMs);
    QCOMPARE(own.value(), value);
    QVERIFY2(!own.states().contains(KxQItem::Requested), qPrintable(own.describe()));

    own.steps.clear();
    rescan();
    QVERIFY(waitForDevice());
    QTRY_COMPARE_WITH_TIMEOUT(own.state(), KxQItem::Synchronized, AnswerTimeoutMs);
    QCOMPARE(own.value(), value);
    // Produced by the service itself: never asked of the device.
    QVERIFY2(!own.states().contains(KxQItem::Requested), qPrintable(own.describe()));
}

void TestItemServiceE2e::connectedNeverFalseWhileIdentifying()
{
    // The serial updater in front of the service, as in the program: it
    // hears "Connected" first and asks for the product id at once.
    DupUpdateFinder finder;
    KxifKxdirectUpdater updater(finder, true);
    mRig.hub->clearSubscribers();
    mRig.hub->clearCtrlSubscribers();
    updater.setPublisher(mRig.hub.get());
    updater.setSubscriber(mRig.service.get());
    mRig.service->setPublisher(&updater);
    mRig.hub->connect(static_cast<KxIf::SubscriberAbstract*>(&updater));
    mRig.hub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(&updater));
    mRig.hub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(mRig.service.get()));
    // Bound before the device is found, as the device list's row: a false on
    // the way to true would show the device as disconnected for a moment.
    Probe connected(deviceUid() + QStringLiteral("/Connected"));
    startDriver();
    for (int pass = 0; pass < 2; ++pass) {
        QVERIFY(waitForDevice());
        QTRY_COMPARE_WITH_TIMEOUT(connected.value(), QVariant(true), AnswerTimeoutMs);
        QVERIFY2(!connected.held(KxQItem::Synchronized, false), qPrintable(connected.describe()));
        // And again when the next scan opens the port anew (the false of the
        // old link's end is meant).
        rescan();
        connected.steps.clear();
    }
    mRig.driver.reset();
    updater.shutdown();
}

void TestItemServiceE2e::bootLoaderSessionWarnsOfNoPath()
{
    // Every row of the device list asks for the boot-loader flag, which no
    // register carries: a device that sits in its boot loader, found again at
    // every scan, must not fill the log with it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Unsupported path")));
    mRig.sim->enterBootLoader();
    Probe inBootloader(deviceUid() + QStringLiteral("/inBootloader"));
    startDriver();
    for (int pass = 0; pass < 3; ++pass) {
        QVERIFY(waitForDevice());
        QTRY_COMPARE_WITH_TIMEOUT(inBootloader.state(), KxQItem::Offline, AnswerTimeoutMs);
        rescan();
    }
}

void TestItemServiceE2e::unpromptedReportReachesItsItem()
{
    // The device reports its live values on its own, as a running one does.
    constexpr quint16 BatteryVoltage = 0xED8D;
    mRig.sim->setAsyncReportInterval(50);
    QVERIFY(mRig.sim->asyncReportRegisters().contains(BatteryVoltage));
    startDriver();
    QVERIFY(waitForDevice());
    Probe voltage(deviceUid() + QStringLiteral("/Dc/0/Voltage"));
    QTRY_COMPARE_WITH_TIMEOUT(voltage.state(), KxQItem::Synchronized, AnswerTimeoutMs);
    QVERIFY(!qFuzzyCompare(voltage.value().toDouble(), 13.57));
    const int gets = framesStartingWith(getPrefix(BatteryVoltage));

    mRig.sim->setRegister(BatteryVoltage, le(1357, 2));
    QTRY_VERIFY2_WITH_TIMEOUT(qFuzzyCompare(voltage.value().toDouble(), 13.57),
                              qPrintable(voltage.describe()), AnswerTimeoutMs);
    QCOMPARE(voltage.state(), KxQItem::Synchronized);
    // Brought by the report: the program did not ask again.
    QCOMPARE(framesStartingWith(getPrefix(BatteryVoltage)), gets);
}

QTEST_GUILESS_MAIN(TestItemServiceE2e)
#include "tst_itemservice_e2e.moc"
