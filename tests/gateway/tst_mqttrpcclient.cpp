// The RPC client against a real mosquitto: the four ways of connecting (plain
// TCP, TLS to the portal broker, a secure websocket through a gateway's web
// server) and the ways they must fail, and the simulated gateway's replies.
#include "gateway/DbusMqttClient.h"
#include "gateway/MqttConnection.h"
#include "gateway/MqttRpcClientQt.h"
#include "gateway/OpCommand.h"
#include "gateway/PortalEndpoints.h"
#include "tests/sim/GatewaySim.h"
#include "tests/sim/MosquittoBroker.h"
#include "tests/sim/WebSocketRelay.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Upper bound in milliseconds for a single wait, not a fixed delay: each wait returns as soon as
// its condition holds, so only a failing run spends the 15 seconds.
constexpr int kWaitMs = 15000;
// The simulator and every client here are built with this id, which is what makes their topics
// meet: a request goes out on P/c0ffee00b1e5/in.
const QString kPortalId = QStringLiteral("c0ffee00b1e5");
// The relay is built with this value, so a client that sends another one is turned away in the
// websocket handshake.
const QByteArray kCookie = "session=4d2a9e";

} // namespace

// Runs each client against one broker, one relay and one simulator that initTestCase() starts and
// all the tests share. Scripts, request lists, handshake counters and the broker's log therefore
// carry over from test to test. That is why a test sets the script it needs before sending, and
// compares against a count or log mark taken at its own start instead of against zero.
class TestMqttRpcClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connectAndCall_data();
    void connectAndCall();
    void refused_data();
    void refused();
    void gatewayReplies_data();
    void gatewayReplies();
    void neverAnsweredExpiresOnce();
    void closeUnsubscribesBeforeDisconnect();
    void closeNeverConnected();
    void connectionGoesWhileMessagesArrive();

private:
    // Data rows carry these as int, and the tests cast them back with Variant(variant).
    enum Variant { Plain, PortalTls, WebSocket, WebSocketData };
    // The password matters only to PortalTls and the cookie only to the two websocket variants. An
    // empty password stands for the broker's correct one, so a row that wants a log-in refused has
    // to pass some other text.
    std::unique_ptr<MqttRpcClientQt> makeClient(Variant variant,
                                                const QString& password = QString(),
                                                const QByteArray& cookie = kCookie);
    bool startSim();

    // Declared first and so destroyed last: the relay and the simulator, which both work through
    // its TCP port, are gone before the broker is.
    MosquittoBroker mBroker;
    std::unique_ptr<WebSocketRelay> mRelay;
    std::unique_ptr<GatewaySim> mSim;
    // What the websocket variants trust for the gateway.
    QByteArray mPinned;
};

// The order matters: the certificates and ports come from the started broker, the relay needs
// both, and the simulator can only report ready once it has a broker to reach. A failed check here
// makes Qt Test skip all the tests.
void TestMqttRpcClient::initTestCase()
{
    const QString error = mBroker.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The portal constructor takes no CA argument, so the trusted CA is set through this
    // process-wide hook before a portal client exists. refused() swaps it for a moment.
    PortalEndpoints::testing::setBrokerCaPem(mBroker.pki().caPem());
    mPinned = mBroker.pki().caPem();
    mRelay = std::make_unique<WebSocketRelay>(mBroker.pki(), mBroker.tcpPort(), kCookie);
    QVERIFY(mRelay->listen());
    QVERIFY(startSim());
}

bool TestMqttRpcClient::startSim()
{
    mSim = std::make_unique<GatewaySim>(kPortalId, QStringLiteral("127.0.0.1"), mBroker.tcpPort());
    // Spying begins before start(), so the signal cannot slip by. On a timeout wait() gives false,
    // which fails initTestCase().
    QSignalSpy ready(mSim.get(), &GatewaySim::ready);
    mSim->start();
    return ready.wait(kWaitMs);
}

// The returned client is already on its way to connecting, as no caller starts it. Callers attach
// their spies before they let the event loop run, so that connected and mqtt_error are not missed.
std::unique_ptr<MqttRpcClientQt>
TestMqttRpcClient::makeClient(Variant variant, const QString& password, const QByteArray& cookie)
{
    const QHostAddress local(QHostAddress::LocalHost);
    switch (variant) {
    case Plain:
        return std::make_unique<MqttRpcClientQt>(local, mBroker.tcpPort(), kPortalId, QString());
    case PortalTls:
        return std::make_unique<MqttRpcClientQt>(
            QStringLiteral("localhost"), mBroker.tlsPort(),
            QString::fromLatin1(MosquittoBroker::kUser),
            password.isEmpty() ? QString::fromLatin1(MosquittoBroker::kPassword) : password,
            kPortalId, QString());
    case WebSocket:
        // Mind the argument order: the plain constructor takes the port straight after the
        // address, this one takes it after the portal id.
        return std::make_unique<MqttRpcClientQt>(local, kPortalId, mRelay->port(),
                                                 QString::fromLatin1(cookie), mPinned, QString());
    // Handed back through the base pointer, so connectAndCall() puts the derived client through
    // exactly the same checks.
    case WebSocketData:
        return std::make_unique<DbusMqttClient>(local, kPortalId, mRelay->port(),
                                                QString::fromLatin1(cookie), mPinned, QString());
    }
    // Reached only by a value outside the enum. The tests use the result without a null check, so
    // a new variant needs its own case above.
    return nullptr;
}

void TestMqttRpcClient::connectAndCall_data()
{
    QTest::addColumn<int>("variant");
    QTest::newRow("local plain") << int(Plain);
    QTest::newRow("portal TLS") << int(PortalTls);
    QTest::newRow("local websocket") << int(WebSocket);
    QTest::newRow("local websocket data client") << int(WebSocketData);
}

void TestMqttRpcClient::connectAndCall()
{
    QFETCH(int, variant);
    // Taken before the client exists, so the later count covers everything the broker logs about
    // it.
    const qint64 logMark = mBroker.logMark();
    auto client = makeClient(Variant(variant));
    QVERIFY(client->clientId().startsWith(QStringLiteral("qt-") + kPortalId + QLatin1Char('-')));
    QSignalSpy connected(client.get(), &MqttRpcClientQt::connected);
    QSignalSpy errors(client.get(), &MqttRpcClientQt::mqtt_error);
    QVERIFY(connected.wait(kWaitMs));
    QCOMPARE(errors.size(), 0);
    // The relay remembers only its latest handshake; for the other two variants these values would
    // belong to some earlier client.
    if (variant == WebSocket || variant == WebSocketData) {
        QCOMPARE(mRelay->lastPath(), QStringLiteral("/websocket-mqtt"));
        QCOMPARE(mRelay->lastSubprotocol(), QStringLiteral("mqtt"));
        QCOMPARE(mRelay->lastCookie(), kCookie);
    }
    // The reply subscription is asked for just before connected: give the
    // broker a moment by a round trip that needs no reply topic.
    QTRY_COMPARE_WITH_TIMEOUT(
        mBroker.logSince(logMark).count(("Received SUBSCRIBE from " + client->clientId()).toUtf8()),
        1, kWaitMs);

    // Scripts are chosen by command name, the same name that opens the opCommand array in the
    // payload expected below.
    mSim->setScript(QStringLiteral("kxreg-get-set"), GatewaySim::answerDone());
    const qsizetype before = mSim->rpcRequests().size();
    QSignalSpy results(client.get(), &MqttRpcClientQt::command_result);
    bool successful = false;
    // The verdict is read inside the slot, because the command arrives by reference and the test
    // does not count on it outliving the signal.
    connect(
        client.get(), &MqttRpcClientQt::command_result, this,
        [&](const OpCommand& command, const QString&) { successful = command.is_successful(); });
    const QJsonObject parameters{
        {QStringLiteral("id"), QStringLiteral("ttyO1")},
        {QStringLiteral("kxregs"),
         QJsonDocument::fromJson(R"([{"action":"get","kxregid":237}])").array()}};
    // The client takes over the raw pointer; the test keeps only the returned id, which must turn
    // up again as commandid in the request.
    const QString id = client->send_command(new KxregSetGet(parameters));
    QVERIFY(results.wait(kWaitMs));
    QCOMPARE(results.size(), 1);
    QVERIFY(successful);
    QCOMPARE(client->pendingCount(), 0);

    QCOMPARE(mSim->rpcRequests().size(), before + 1);
    const GatewaySim::Request& request = mSim->rpcRequests().last();
    QCOMPARE(request.topic, QStringLiteral("P/%1/in").arg(kPortalId));
    // The timestamp differs from run to run, so it is cut out of the actual payload and put back
    // into the expected one. Everything else has to match byte for byte, key order and missing
    // spaces included.
    const QRegularExpressionMatch ts = QRegularExpression(QStringLiteral(R"x("ts":"(\d+)")x"))
                                           .match(QString::fromUtf8(request.payload));
    QVERIFY(ts.hasMatch());
    QCOMPARE(
        request.payload,
        QStringLiteral(
            R"({"opCommand":["kxreg-get-set",{"commandid":"%1","id":"ttyO1","kxregs":[{"action":"get","kxregid":237}]}],"ts":"%2"})")
            .arg(id, ts.captured(1))
            .toUtf8());
}

// A CONNACK return code is a single byte, so 256 cannot be mistaken for a broker's answer: it
// marks the rows that fail before the broker has answered the log-in. Only the wrong password gets
// as far as a real code, 5.
void TestMqttRpcClient::refused_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("cookie");
    QTest::addColumn<bool>("strangerCa");
    QTest::addColumn<int>("error");
    QTest::newRow("wrong password: CONNACK 5")
        << int(PortalTls) << "Token wrong" << kCookie << false << 5;
    // The empty password makes makeClient() use the right one, which leaves the unknown CA as the
    // only reason to fail.
    QTest::newRow("broker outside the trusted CA")
        << int(PortalTls) << QString() << kCookie << true << 256;
    QTest::newRow("websocket without the log-in cookie")
        << int(WebSocket) << QString() << QByteArray("session=other") << false << 256;
    QTest::newRow("websocket to a gateway that is not the pinned one")
        << int(WebSocket) << QString() << kCookie << true << 256;
}

void TestMqttRpcClient::refused()
{
    QFETCH(int, variant);
    QFETCH(QString, password);
    QFETCH(QByteArray, cookie);
    QFETCH(bool, strangerCa);
    QFETCH(int, error);
    // Both settings are swapped whatever the variant: the portal client looks at the first, the
    // websocket client at the second.
    if (strangerCa) {
        PortalEndpoints::testing::setBrokerCaPem(mBroker.strangerPki().caPem());
        mPinned = mBroker.strangerPki().caPem();
    }
    // Admitted and refused are added up so that a handshake shows in the sum however the relay
    // decided on it.
    const int handshakes = mRelay->admitted() + mRelay->refused();
    auto client = makeClient(Variant(variant), password, cookie);
    // Trust goes back to normal before the first check that could leave the test early, so later
    // tests do not inherit the stranger's CA. This relies on the client having taken its trust in
    // the constructor; one that read it later would connect and fail the row.
    PortalEndpoints::testing::setBrokerCaPem(mBroker.pki().caPem());
    mPinned = mBroker.pki().caPem();
    QSignalSpy connected(client.get(), &MqttRpcClientQt::connected);
    QSignalSpy errors(client.get(), &MqttRpcClientQt::mqtt_error);
    QVERIFY(errors.wait(kWaitMs));
    QCOMPARE(errors.first().first().toInt(), error);
    QCOMPARE(connected.size(), 0);
    QCOMPARE(client->state(), MqttConnection::Disconnected);
    // A gateway that shows another certificate never sees the handshake,
    // and so never the cookie in it.
    if (variant == WebSocket && strangerCa)
        QCOMPARE(mRelay->admitted() + mRelay->refused(), handshakes);
}

// scriptIndex picks from the array in gatewayReplies(), and results is how many command_result
// signals the first command must cause. An answer with an unknown id causes none and leaves the
// command pending.
void TestMqttRpcClient::gatewayReplies_data()
{
    QTest::addColumn<int>("scriptIndex");
    QTest::addColumn<int>("results");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pendingAfter");
    QTest::newRow("replies out of order") << 0 << 3 << QString() << false;
    QTest::newRow("finished without feedback") << 1 << 1 << QString() << false;
    QTest::newRow("unknown id") << 2 << 0 << QString() << true;
    // The bytes c3 a9 are one character in UTF-8, so the expected name has five characters. It is
    // looked for in the parsed result and in the payload text.
    QTest::newRow("NUL inside a string") << 3 << 1 << QString::fromUtf8("ab0c\xc3\xa9") << false;
}

void TestMqttRpcClient::gatewayReplies()
{
    QFETCH(int, scriptIndex);
    QFETCH(int, results);
    QFETCH(QString, name);
    QFETCH(bool, pendingAfter);
    // Same order as the scriptIndex values 0 to 3 in the data rows; a new script goes at the end.
    const GatewaySim::Script scripts[] = {
        GatewaySim::answerOutOfOrder(), GatewaySim::answerFinishedWithoutFeedback(),
        GatewaySim::answerUnknownId(), GatewaySim::answerNulInString()};
    mSim->setScript(QStringLiteral("kxreg-device-list"), scripts[scriptIndex]);
    const qint64 logMark = mBroker.logMark();
    auto client = makeClient(Plain);
    QSignalSpy connected(client.get(), &MqttRpcClientQt::connected);
    QVERIFY(connected.wait(kWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(
        mBroker.logSince(logMark).count(("Received SUBSCRIBE from " + client->clientId()).toUtf8()),
        1, kWaitMs);
    QSignalSpy requests(mSim.get(), &GatewaySim::requestReceived);
    QString marker;
    bool markerSeen = false;
    int seen = 0;
    bool lastFinished = false;
    QJsonObject lastResult;
    QString lastPayload;
    // With this as context the slot runs in the test's own thread, so the captured locals need no
    // lock. Replies to the second command only set markerSeen and stay out of the count.
    connect(client.get(), &MqttRpcClientQt::command_result, this,
            [&](const OpCommand& command, const QString& payload) {
                if (command.commandId == marker) {
                    markerSeen = true;
                    return;
                }
                ++seen;
                lastFinished = command.is_finished();
                lastResult = command.get_result();
                lastPayload = payload;
            });
    client->send_command(new KxregDeviceList());
    // The script may change only after the simulator has the first request: both commands have the
    // same name, so an earlier change could give the first one the marker's answer.
    QVERIFY(requests.wait(kWaitMs));
    // The broker keeps the order: once the marker's answer is in, every reply
    // to the first command has been handled.
    mSim->setScript(QStringLiteral("kxreg-device-list"), GatewaySim::answerDone());
    marker = client->send_command(new KxregDeviceList());
    QTRY_VERIFY_WITH_TIMEOUT(markerSeen, kWaitMs);
    QCOMPARE(seen, results);
    // The marker has been answered by now, so a remaining 1 can only be the first command.
    QCOMPARE(client->pendingCount(), pendingAfter ? 1 : 0);
    if (results > 0)
        QVERIFY(lastFinished);
    if (scriptIndex == 0) // three feedback objects: no result of the base
        QVERIFY(lastResult.isEmpty());
    if (!name.isEmpty()) {
        QCOMPARE(lastResult.value(QLatin1String("name")).toString(), name);
        QVERIFY(lastPayload.contains(name));
    }
}

void TestMqttRpcClient::neverAnsweredExpiresOnce()
{
    mSim->setScript(QStringLiteral("kxreg-device-list"), GatewaySim::neverAnswer());
    auto client = makeClient(Plain);
    qint64 now = 1733990000;
    // The lambda reads now by reference, so adding to the variable moves the client's time without
    // any real waiting.
    client->setClock([&now] { return now; });
    QSignalSpy connected(client.get(), &MqttRpcClientQt::connected);
    QVERIFY(connected.wait(kWaitMs));
    QSignalSpy requests(mSim.get(), &GatewaySim::requestReceived);
    QSignalSpy spy(client.get(), &MqttRpcClientQt::command_result);
    bool timedOut = false;
    connect(client.get(), &MqttRpcClientQt::command_result, this,
            [&](const OpCommand& command, const QString& payload) {
                timedOut = command.is_timed_out(now) && payload.isEmpty();
            });
    client->send_command(new KxregDeviceList());
    QVERIFY(requests.wait(kWaitMs));
    // The interval is in milliseconds while the clock counts seconds: 61000 ms is the 61 added
    // below, which takes the command just past its limit.
    QCOMPARE(client->expiryIntervalMs(), 61000);
    now += 61;
    // Called directly in place of the timer. The first call must report the command with an empty
    // payload; the second, another 61 seconds on, must find nothing left and keep the count at 1.
    client->on_message_timeout();
    QCOMPARE(spy.size(), 1);
    QVERIFY(timedOut);
    now += 61;
    client->on_message_timeout();
    QCOMPARE(spy.size(), 1);
}

void TestMqttRpcClient::closeUnsubscribesBeforeDisconnect()
{
    const qint64 logMark = mBroker.logMark();
    // A raw pointer, because closeAndDelete() ends the object's life itself and a smart pointer
    // would delete it again. The QPointer turns null when that has happened.
    auto* client =
        new DbusMqttClient(QHostAddress(QHostAddress::LocalHost), mBroker.tcpPort(), kPortalId);
    QPointer<MqttRpcClientQt> guard(client);
    QSignalSpy connected(client, &MqttRpcClientQt::connected);
    QVERIFY(connected.wait(kWaitMs));
    client->subscribe(QStringLiteral("N/%1/keepalive").arg(kPortalId));
    client->subscribe(QStringLiteral("N/%1/full_publish_completed").arg(kPortalId));
    const QByteArray id = client->clientId().toUtf8();
    // Three: the client's own reply subscription and the two added above.
    QTRY_COMPARE_WITH_TIMEOUT(mBroker.logSince(logMark).count("Received SUBSCRIBE from " + id), 3,
                              kWaitMs);
    client->closeAndDelete();
    QTRY_VERIFY_WITH_TIMEOUT(!guard, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(mBroker.logSince(logMark).contains("Received DISCONNECT from " + id),
                             kWaitMs);
    const QByteArray log = mBroker.logSince(logMark);
    // Cutting the log at the DISCONNECT turns the count into a check of order: an UNSUBSCRIBE
    // logged afterwards would leave fewer than 3.
    const qsizetype disconnectAt = log.indexOf("Received DISCONNECT from " + id);
    const QByteArray before = log.left(disconnectAt);
    QCOMPARE(before.count("Received UNSUBSCRIBE from " + id), 3);
}

void TestMqttRpcClient::closeNeverConnected()
{
    // Nothing listens on the free port, so there is no session to unsubscribe from or disconnect,
    // and the deletion must come about without either.
    auto* client = new MqttRpcClientQt(QHostAddress(QHostAddress::LocalHost),
                                       MosquittoBroker::freePort(), kPortalId, QString());
    QPointer<MqttRpcClientQt> guard(client);
    QSignalSpy errors(client, &MqttRpcClientQt::mqtt_error);
    QVERIFY(errors.wait(kWaitMs));
    QCOMPARE(errors.first().first().toInt(), 256);
    client->closeAndDelete();
    QTRY_VERIFY_WITH_TIMEOUT(!guard, kWaitMs);
}

// The library calls back from its own thread, so a connection deleted while
// a burst of messages still arrives for it meets callbacks that are already
// on their way; none of them may reach the connection or anything it freed
// (under the sanitizers a write through a freed context ends the run).
void TestMqttRpcClient::connectionGoesWhileMessagesArrive()
{
    // Each connection needs its own client id, since an MQTT broker drops the older of two
    // sessions that share one.
    const auto connection = [this](const QString& id) {
        auto c = std::make_unique<MqttConnection>();
        c->setHostname(QStringLiteral("127.0.0.1"));
        c->setPort(mBroker.tcpPort());
        c->setClientId(id);
        c->connectToHost();
        return c;
    };
    const auto allConnected = [](const auto& list) {
        return std::all_of(list.begin(), list.end(),
                           [](const auto& c) { return c->state() == MqttConnection::Connected; });
    };
    const std::unique_ptr<MqttConnection> sender = connection(QStringLiteral("burst-sender"));
    std::vector<std::unique_ptr<MqttConnection>> receivers;
    // With 300 messages to 20 receivers the broker has 6000 deliveries to make, enough to be still
    // under way when the deleting starts.
    for (int i = 0; i < 20; ++i)
        receivers.push_back(connection(QStringLiteral("burst-receiver-%1").arg(i)));
    QTRY_VERIFY_WITH_TIMEOUT(
        sender->state() == MqttConnection::Connected && allConnected(receivers), kWaitMs);
    std::vector<MqttSubscription*> subscriptions;
    for (const auto& r : receivers) {
        subscriptions.push_back(r->subscribe(QStringLiteral("burst/#")));
        QVERIFY(subscriptions.back());
    }
    // The messages are sent once and not kept for latecomers, so every receiver has to be
    // subscribed before the first publish.
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(subscriptions.begin(), subscriptions.end(),
                    [](MqttSubscription* s) { return s->state() == MqttSubscription::Subscribed; }),
        kWaitMs);
    // Watches the front receiver, which the loop below deletes last because it takes them from the
    // back.
    QSignalSpy first(receivers.front().get(), &MqttConnection::messageReceived);
    const QByteArray payload(512, 'x');
    for (int i = 0; i < 300; ++i)
        QVERIFY(sender->publish(QStringLiteral("burst/%1").arg(i), payload));
    QVERIFY(first.wait(kWaitMs));
    // One by one while the library still hands on the burst to the others;
    // what was posted for a deleted one is dropped with it.
    while (!receivers.empty()) {
        receivers.pop_back();
        // Lets callbacks already queued run right after each deletion, the moment at which one
        // aimed at the deleted connection would do harm.
        QCoreApplication::processEvents();
    }
}

// Needs only a QCoreApplication, no display. The moc include after it is required because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestMqttRpcClient)
#include "tst_mqttrpcclient.moc"
