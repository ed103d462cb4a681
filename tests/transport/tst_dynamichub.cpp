// The hub's routing table: requests by interface id, the -3 answers for
// interfaces it does not hold, the interface map kept by "Added"/"Removed"
// for device 0, and delivery over a snapshot of the subscriber lists.
#include "transport/DynamicHub.h"

#include <QtTest/QtTest>

#include <functional>
#include <vector>

using namespace KxIf;

namespace {

// A transport that records what reaches it and answers as told.
class FakeTransport : public Interface
{
public:
    explicit FakeTransport(quint8 id) : Interface(id) {}

    bool publishRequest(const Message& m) override
    {
        published.push_back(m);
        return accept;
    }
    bool setRequest(const Message& m) override
    {
        sets.push_back(m);
        return accept;
    }
    int read(Message& m) override
    {
        reads.push_back(m);
        m.result = Message::Ok;
        return 2;
    }

    std::vector<Message> published, sets, reads;
    bool accept = true;
};

struct Recorder : SubscriberAbstract, CtrlSubscriberAbstract
{
    void notify(const Message& m) override
    {
        messages.push_back(m);
        if (onMessage)
            onMessage(m);
    }
    void notify(const CtrlMessage& m) override
    {
        ctrl.push_back(m);
        if (onCtrl)
            onCtrl(m);
    }

    std::vector<Message> messages;
    std::vector<CtrlMessage> ctrl;
    std::function<void(const Message&)> onMessage;
    std::function<void(const CtrlMessage&)> onCtrl;
};

CtrlMessage ctrl(quint8 iface, quint16 device, CtrlMessage::Opcode op,
                 PublisherAbstract* p = nullptr)
{
    CtrlMessage m;
    m.interfaceId = iface;
    m.deviceId = device;
    m.opcode = op;
    if (p) {
        m.setPayloadPointer(p);
        m.tag = CtrlMessage::TagPublisher;
    }
    return m;
}

Message request(quint8 iface)
{
    Message m;
    m.context = 0x1122334455667788ULL;
    m.interfaceId = iface;
    m.deviceId = 1;
    m.registerId = 0xEDD5;
    m.flag = 0x5A;
    return m;
}

} // namespace

class TstDynamicHub : public QObject
{
    Q_OBJECT

private slots:
    void unknownInterfaceAnswersMinusThree_data();
    void unknownInterfaceAnswersMinusThree();
    void readOfUnknownInterface();
    void addedRoutesAndForwardsHubAsPublisher();
    void interfaceMapFollowsControlMessages_data();
    void interfaceMapFollowsControlMessages();
    void connectIgnoresNullAndDuplicates();
    void deliveryUsesSnapshot();
    void reentrantRequestFromNotification();
    void clearedListsReceiveNothing();
    void opcodeNames();
};

void TstDynamicHub::unknownInterfaceAnswersMinusThree_data()
{
    QTest::addColumn<bool>("set");
    QTest::newRow("publishRequest") << false;
    QTest::newRow("setRequest") << true;
}

void TstDynamicHub::unknownInterfaceAnswersMinusThree()
{
    QFETCH(bool, set);
    DynamicHub hub;
    Recorder a, b;
    hub.connect(static_cast<SubscriberAbstract*>(&a));
    hub.connect(static_cast<SubscriberAbstract*>(&b));

    Message m = request(7);
    const quint8 payload[] = {1, 2};
    m.data = payload;
    m.length = 2;
    const bool taken = set ? hub.setRequest(m) : hub.publishRequest(m);

    QVERIFY(!taken);
    for (const Recorder* r : {&a, &b}) {
        QCOMPARE(r->messages.size(), size_t(1));
        const Message& answer = r->messages.front();
        QCOMPARE(answer.context, m.context);
        QCOMPARE(answer.interfaceId, m.interfaceId);
        QCOMPARE(answer.deviceId, m.deviceId);
        QCOMPARE(answer.registerId, m.registerId);
        QCOMPARE(answer.flag, m.flag);
        QCOMPARE(answer.data, nullptr);
        QCOMPARE(answer.length, quint16(0));
        QCOMPARE(answer.result, qint32(Message::NoInterface));
    }
}

void TstDynamicHub::readOfUnknownInterface()
{
    DynamicHub hub;
    Recorder r;
    hub.connect(static_cast<SubscriberAbstract*>(&r));
    Message m = request(9);
    QCOMPARE(hub.read(m), 0);
    QCOMPARE(m.result, qint32(Message::NoInterface));
    QVERIFY(r.messages.empty()); // a read is answered in place, not by notification
}

void TstDynamicHub::addedRoutesAndForwardsHubAsPublisher()
{
    DynamicHub hub;
    Recorder r;
    hub.connect(static_cast<CtrlSubscriberAbstract*>(&r));
    FakeTransport serial(4);

    hub.notify(ctrl(4, 0, CtrlMessage::Added, &serial));
    QCOMPARE(r.ctrl.size(), size_t(1));
    QCOMPARE(r.ctrl[0].payloadPointer<PublisherAbstract>(), static_cast<PublisherAbstract*>(&hub));
    QCOMPARE(r.ctrl[0].tag, quint32(CtrlMessage::TagPublisher));

    serial.accept = false;
    QVERIFY(!hub.publishRequest(request(4))); // the transport's answer, unchanged
    serial.accept = true;
    QVERIFY(hub.setRequest(request(4)));
    Message m = request(4);
    QCOMPARE(hub.read(m), 2);
    QCOMPARE(serial.published.size(), size_t(1));
    QCOMPARE(serial.sets.size(), size_t(1));
    QCOMPARE(serial.reads.size(), size_t(1));
    QCOMPARE(serial.published[0].context, request(4).context);
}

// Each row sends a list of control messages, then checks which transport
// (if any) interface 4 routes to and what the subscribers saw.
void TstDynamicHub::interfaceMapFollowsControlMessages_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("routedTo"); // 0 none, 1 first transport, 2 second
    QTest::newRow("added") << "A1" << 1;
    QTest::newRow("second added replaces") << "A1 A2" << 2;
    QTest::newRow("removed device 0") << "A1 R0" << 0;
    QTest::newRow("removed of absent id") << "R0" << 0;
    QTest::newRow("removed device 1 keeps map") << "A1 r1" << 1;
    QTest::newRow("added device 1 is no transport") << "a1" << 0;
    QTest::newRow("added with null payload") << "N" << 0;
    QTest::newRow("null payload keeps earlier") << "A1 N" << 1;
}

void TstDynamicHub::interfaceMapFollowsControlMessages()
{
    QFETCH(QString, script);
    QFETCH(int, routedTo);

    DynamicHub hub;
    Recorder r;
    hub.connect(static_cast<CtrlSubscriberAbstract*>(&r));
    FakeTransport first(4), second(4);

    const QStringList steps = script.split(QLatin1Char(' '));
    for (const QString& step : steps) {
        if (step == QLatin1String("A1"))
            hub.notify(ctrl(4, 0, CtrlMessage::Added, &first));
        else if (step == QLatin1String("A2"))
            hub.notify(ctrl(4, 0, CtrlMessage::Added, &second));
        else if (step == QLatin1String("R0"))
            hub.notify(ctrl(4, 0, CtrlMessage::Removed));
        else if (step == QLatin1String("r1"))
            hub.notify(ctrl(4, 1, CtrlMessage::Removed));
        else if (step == QLatin1String("a1"))
            hub.notify(ctrl(4, 1, CtrlMessage::Added, &first));
        else if (step == QLatin1String("N"))
            hub.notify(ctrl(4, 0, CtrlMessage::Added));
    }

    // Every message is forwarded, and every "Added" for device 0 names the hub.
    QCOMPARE(r.ctrl.size(), size_t(steps.size()));
    for (size_t i = 0; i < r.ctrl.size(); ++i) {
        const CtrlMessage& m = r.ctrl[i];
        if (m.opcode == CtrlMessage::Added && m.deviceId == 0)
            QCOMPARE(m.payloadPointer<PublisherAbstract>(), static_cast<PublisherAbstract*>(&hub));
        if (m.deviceId != 0)
            QCOMPARE(m.payloadPointer<PublisherAbstract>(),
                     m.opcode == CtrlMessage::Added ? static_cast<PublisherAbstract*>(&first)
                                                    : nullptr);
    }

    QCOMPARE(hub.publishRequest(request(4)), routedTo != 0);
    QCOMPARE(first.published.size(), size_t(routedTo == 1));
    QCOMPARE(second.published.size(), size_t(routedTo == 2));
}

void TstDynamicHub::connectIgnoresNullAndDuplicates()
{
    DynamicHub hub;
    Recorder r;
    hub.connect(static_cast<SubscriberAbstract*>(nullptr));
    hub.connect(static_cast<CtrlSubscriberAbstract*>(nullptr));
    hub.connect(static_cast<SubscriberAbstract*>(&r));
    hub.connect(static_cast<SubscriberAbstract*>(&r));
    hub.connect(static_cast<CtrlSubscriberAbstract*>(&r));
    hub.connect(static_cast<CtrlSubscriberAbstract*>(&r));

    hub.notify(request(1));
    hub.notify(ctrl(1, 1, CtrlMessage::Ready));
    QCOMPARE(r.messages.size(), size_t(1));
    QCOMPARE(r.ctrl.size(), size_t(1));
}

void TstDynamicHub::deliveryUsesSnapshot()
{
    DynamicHub hub;
    Recorder first, late, lateCtrl;
    first.onMessage = [&](const Message&) {
        hub.connect(static_cast<SubscriberAbstract*>(&late));
    };
    first.onCtrl = [&](const CtrlMessage&) {
        hub.connect(static_cast<CtrlSubscriberAbstract*>(&lateCtrl));
    };
    hub.connect(static_cast<SubscriberAbstract*>(&first));
    hub.connect(static_cast<CtrlSubscriberAbstract*>(&first));

    hub.notify(request(2));
    hub.notify(ctrl(2, 1, CtrlMessage::Connected));
    QVERIFY(late.messages.empty());
    QVERIFY(lateCtrl.ctrl.empty());

    hub.notify(request(2));
    hub.notify(ctrl(2, 1, CtrlMessage::Disconnected));
    QCOMPARE(late.messages.size(), size_t(1));
    QCOMPARE(lateCtrl.ctrl.size(), size_t(1));
    QCOMPARE(lateCtrl.ctrl[0].opcode, CtrlMessage::Disconnected);
}

void TstDynamicHub::reentrantRequestFromNotification()
{
    // A consumer that asks again from inside a notification, and a transport
    // removed during that delivery: the request is routed at once.
    DynamicHub hub;
    FakeTransport transport(3);
    hub.notify(ctrl(3, 0, CtrlMessage::Added, &transport));

    Recorder r;
    int calls = 0;
    r.onMessage = [&](const Message& m) {
        if (++calls == 1) {
            hub.notify(ctrl(3, 0, CtrlMessage::Removed));
            QVERIFY(!hub.publishRequest(m)); // now unknown: answered -3 at once
        }
    };
    hub.connect(static_cast<SubscriberAbstract*>(&r));

    hub.notify(request(3));
    QCOMPARE(calls, 2);
    QCOMPARE(r.messages.back().result, qint32(Message::NoInterface));
    QVERIFY(transport.published.empty());
}

void TstDynamicHub::clearedListsReceiveNothing()
{
    DynamicHub hub;
    Recorder r;
    hub.connect(static_cast<SubscriberAbstract*>(&r));
    hub.connect(static_cast<CtrlSubscriberAbstract*>(&r));
    hub.clearCtrlSubscribers();
    hub.clearSubscribers();
    hub.notify(request(1));
    hub.notify(ctrl(1, 0, CtrlMessage::Removed));
    QVERIFY(!hub.publishRequest(request(1)));
    QVERIFY(r.messages.empty());
    QVERIFY(r.ctrl.empty());
}

void TstDynamicHub::opcodeNames()
{
    QCOMPARE(CtrlMessage::opcodeString(CtrlMessage::Added), "Added");
    QCOMPARE(CtrlMessage::opcodeString(CtrlMessage::Ready), "Ready");
    QCOMPARE(CtrlMessage::opcodeString(static_cast<CtrlMessage::Opcode>(8)), "Unknown");
}

QTEST_GUILESS_MAIN(TstDynamicHub)
#include "tst_dynamichub.moc"
