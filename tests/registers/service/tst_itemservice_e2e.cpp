// The item service end to end: the device simulator on one side of a pty
// pair, the serial transport on the other, the hub and the item service
// behind it, and the values read and written through the item tree. Real
// time; every wait is bounded.
#include "ServiceTestKit.h"

#include <DynamicHub.h>
#include <QtKxDirectStack.h>
#include <VuraviSimulator.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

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

// ":7" + register (LE) + flags, as hex digits, without the checksum.
QByteArray getPrefix(quint16 reg)
{
    return QByteArray(":7") + le(reg, 2).toHex().toUpper() + "00";
}

QByteArray setPrefix(quint16 reg)
{
    return QByteArray(":8") + le(reg, 2).toHex().toUpper() + "00";
}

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
    void unplugMakesItemsOffline();

private:
    void startDriver();
    QString deviceUid() const;
    KxQItem* service() const { return KxQItems::getRoot()->itemGet(deviceUid()); }
    int framesStartingWith(const QByteArray& prefix) const;

    std::unique_ptr<VuraviSimulator> mSim;
    std::unique_ptr<KxIf::DynamicHub> mHub;
    std::unique_ptr<KxQItemService> mService;
    std::unique_ptr<QtKxDirectStack> mDriver;
};

void TestItemServiceE2e::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    loadFixtureDictionary();
}

void TestItemServiceE2e::init()
{
    mSim = std::make_unique<VuraviSimulator>();
    QVERIFY2(mSim->openPty(), qPrintable(mSim->errorString()));
    mSim->setTextBlockInterval(0);
    mHub = std::make_unique<KxIf::DynamicHub>();
    mService = std::make_unique<KxQItemService>(KxQItems::getRoot(), KxQItemService::Updaters());
    mService->setPublisher(mHub.get());
    mHub->connect(static_cast<KxIf::SubscriberAbstract*>(mService.get()));
    mHub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(mService.get()));
}

void TestItemServiceE2e::cleanup()
{
    mDriver.reset();
    mHub->clearSubscribers();
    mHub->clearCtrlSubscribers();
    mService.reset();
    mSim.reset();
    mHub.reset();
    clearTree();
}

void TestItemServiceE2e::startDriver()
{
    // As the device scanner wires a new serial transport.
    mDriver =
        std::make_unique<QtKxDirectStack>(mSim->portPath(), InterfaceId, true, FirstPingTicks);
    mDriver->setSubscriber(mHub.get());
    mDriver->setCtrlSubscriber(mHub.get());
    CtrlMessage added;
    added.interfaceId = InterfaceId;
    added.opcode = CtrlMessage::Added;
    added.setPayloadPointer<KxIf::PublisherAbstract>(mDriver.get());
    added.tag = CtrlMessage::TagPublisher;
    mHub->notify(added);
    mDriver->start();
}

QString TestItemServiceE2e::deviceUid() const
{
    return QStringLiteral("com.duraraverodiz.solarcharger.%1_%2_00001")
        .arg(QString::fromUtf8(QtKxDirectStack::interfaceNameFor(mSim->portPath())))
        .arg(InterfaceId);
}

int TestItemServiceE2e::framesStartingWith(const QByteArray& prefix) const
{
    int n = 0;
    const QList<QByteArray> frames = mSim->receivedFrames();
    for (const QByteArray& frame : frames)
        n += frame.toUpper().startsWith(prefix);
    return n;
}

void TestItemServiceE2e::deviceAppearsAndReadsOncePerPass()
{
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(service() != nullptr, FindTimeoutMs);
    const QString interfaceUid =
        QStringLiteral("com.duraraverodiz.swinterface.%1_%2")
            .arg(QString::fromUtf8(QtKxDirectStack::interfaceNameFor(mSim->portPath())))
            .arg(InterfaceId);
    QVERIFY(KxQItems::getRoot()->itemGet(interfaceUid));
    KxQItem* connection = service()->itemGet(QStringLiteral("/Mgmt/Connection"));
    QVERIFY(connection);
    QCOMPARE(connection->state(), KxQItem::Synchronized);
    QCOMPARE(connection->getLocalValue(), QVariant(QStringLiteral("Serial")));
    QTRY_COMPARE_WITH_TIMEOUT(mDriver->outstanding(), 0u, AnswerTimeoutMs);
    mSim->clearReceived();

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
    const QByteArray raw = mSim->registerValue(0xEDF7);
    QVERIFY(qFuzzyCompare(absorption->getLocalValue().toDouble(),
                          quint16(quint8(raw[0]) | quint8(raw[1]) << 8) / 100.0));
    QVERIFY(qFuzzyCompare(maxCurrent->getLocalValue().toDouble(), 30.0));
    for (quint16 reg : {quint16(0xEDF7), quint16(0xEDF6), quint16(0xEDF0)})
        QVERIFY2(framesStartingWith(getPrefix(reg)) == 1,
                 mSim->receivedFrames().join(' ').constData());
}

void TestItemServiceE2e::writeSendsSetThenReadBack()
{
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(service() != nullptr, FindTimeoutMs);
    KxQItem* maxCurrent = service()->itemGetOrCreate(QStringLiteral("/Settings/MaxCurrent"));
    QTRY_COMPARE_WITH_TIMEOUT(maxCurrent->state(), KxQItem::Synchronized, AnswerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(mDriver->outstanding(), 0u, AnswerTimeoutMs);
    mSim->clearReceived();

    QSignalSpy written(mSim.get(), &VuraviSimulator::registerWritten);
    maxCurrent->setValue(45.0);
    QCOMPARE(maxCurrent->state(), KxQItem::Storing);
    QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, AnswerTimeoutMs);
    QCOMPARE(written.at(0).at(0).value<quint16>(), quint16(0xEDF0));
    QCOMPARE(mSim->registerValue(0xEDF0), le(450, 2));
    QTRY_COMPARE_WITH_TIMEOUT(framesStartingWith(getPrefix(0xEDF0)), 1, AnswerTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(maxCurrent->state(), KxQItem::Synchronized, AnswerTimeoutMs);
    QVERIFY(qFuzzyCompare(maxCurrent->getLocalValue().toDouble(), 45.0));

    // The set went first, then the read-back.
    const QList<QByteArray> frames = mSim->receivedFrames();
    QCOMPARE(frames.size(), 2);
    QVERIFY(frames[0].toUpper().startsWith(setPrefix(0xEDF0)));
    QVERIFY(frames[1].toUpper().startsWith(getPrefix(0xEDF0)));
}

void TestItemServiceE2e::unplugMakesItemsOffline()
{
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(service() != nullptr, FindTimeoutMs);
    KxQItem* voltage = service()->itemGetOrCreate(QStringLiteral("/Dc/0/Voltage"));
    QTRY_COMPARE_WITH_TIMEOUT(voltage->state(), KxQItem::Synchronized, AnswerTimeoutMs);
    KxQItem* serviceItem = service(); // the port's name is gone once unplugged

    mSim->unplug();
    QTRY_COMPARE_WITH_TIMEOUT(voltage->state(), KxQItem::Offline, LossTimeoutMs);
    QCOMPARE(serviceItem->itemGet(QStringLiteral("Connected"))->state(), KxQItem::Offline);
    // The service item stays in the tree for the bindings, marked Offline.
    QTRY_COMPARE_WITH_TIMEOUT(serviceItem->state(), KxQItem::Offline, AnswerTimeoutMs);
    QCOMPARE(mService->device(InterfaceId, 1), nullptr);
}

QTEST_GUILESS_MAIN(TestItemServiceE2e)
#include "tst_itemservice_e2e.moc"
