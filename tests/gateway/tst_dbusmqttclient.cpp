// The data channel against a real mosquitto and the gateway simulator:
// keep-alives, value notifications, read and write requests, and the portal
// data client that must leave RPC alone.
#include "gateway/DbusMqttClient.h"
#include "gateway/OpCommand.h"
#include "gateway/PortalEndpoints.h"
#include "tests/sim/GatewaySim.h"
#include "tests/sim/MosquittoBroker.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

namespace {
constexpr int kWaitMs = 15000;
const QString kPortalId = QStringLiteral("48e7da87e605");
} // namespace

// One broker and one simulated gateway serve the whole run, while each case makes a client of its
// own, so no keep-alive mode or subscription carries over into the next case. The simulator's list
// of requests can hold entries from earlier cases, so the cases that read it remember its size
// first and look only at what came after.
class TestDbusMqttClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keepAlive_data();
    void keepAlive();
    void readAndWriteByPrefix();
    void valuesAndRpcOnOneConnection();
    void portalDataClientLeavesRpcAlone();

private:
    std::unique_ptr<DbusMqttClient> connectedLocalClient();
    // A read whose arrival shows that everything sent before it has arrived.
    void flush(DbusMqttClient& client);

    MosquittoBroker mBroker;
    // Declared after the broker, so it is destroyed first and its connection ends while the broker
    // object still exists.
    std::unique_ptr<GatewaySim> mSim;
};

void TestDbusMqttClient::initTestCase()
{
    const QString error = mBroker.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    PortalEndpoints::testing::setBrokerCaPem(mBroker.pki().caPem());
    mSim = std::make_unique<GatewaySim>(kPortalId, QStringLiteral("127.0.0.1"), mBroker.tcpPort());
    // The spy has to exist before start(), or a ready signal sent early would be missed and the
    // wait would run out.
    QSignalSpy ready(mSim.get(), &GatewaySim::ready);
    mSim->start();
    QVERIFY(ready.wait(kWaitMs));
}

std::unique_ptr<DbusMqttClient> TestDbusMqttClient::connectedLocalClient()
{
    // Constructing the client is enough to start the connection. The spy is attached before the
    // event loop runs again, ahead of the connected signal. After kWaitMs without that signal the
    // caller gets null and has to check for it.
    auto client = std::make_unique<DbusMqttClient>(QHostAddress(QHostAddress::LocalHost),
                                                   mBroker.tcpPort(), kPortalId);
    QSignalSpy connected(client.get(), &MqttRpcClientQt::connected);
    if (!connected.wait(kWaitMs))
        return nullptr;
    return client;
}

void TestDbusMqttClient::flush(DbusMqttClient& client)
{
    // The counter makes each marker new: the first call reads R/48e7da87e605/flush/0/Marker1, the
    // next one Marker2. With a fixed marker, the request left by an earlier flush could satisfy
    // the wait at once.
    static int flushes = 0;
    const QString marker = QStringLiteral("R/%1/flush/0/Marker%2").arg(kPortalId).arg(++flushes);
    client.read(marker, QString());
    // On a timeout the macro returns from this helper only: the case is marked as failed, but its
    // caller still goes on.
    QTRY_VERIFY_WITH_TIMEOUT(
        !mSim->dataRequests().isEmpty() && mSim->dataRequests().last().topic == marker, kWaitMs);
}

void TestDbusMqttClient::keepAlive_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QByteArray>("payload");
    const QByteArray suppress = R"({ "keepalive-options" : ["suppress-republish"]})";
    QTest::newRow("0") << 0 << QStringLiteral("R/%1/keepalive").arg(kPortalId) << suppress;
    QTest::newRow("1") << 1 << QStringLiteral("R/%1/keepalive").arg(kPortalId) << suppress;
    QTest::newRow("2") << 2 << QStringLiteral("R/%1/keepalive").arg(kPortalId) << QByteArray();
    QTest::newRow("3") << 3 << QStringLiteral("R/%1/system/0/Serial").arg(kPortalId)
                       << QByteArray();
    // An empty topic tells the case to expect no request in this mode.
    QTest::newRow("5 publishes nothing") << 5 << QString() << QByteArray();
}

void TestDbusMqttClient::keepAlive()
{
    QFETCH(int, mode);
    QFETCH(QString, topic);
    QFETCH(QByteArray, payload);
    // The payload is compared byte for byte further down. Its 47 bytes include the blanks after
    // the brace and around the colon, so tidying the literal breaks this check.
    if (mode <= 1)
        QCOMPARE(payload.size(), 47);
    auto client = connectedLocalClient();
    QVERIFY(client);
    QCOMPARE(client->getKeepAliveMode(), 1);
    QVERIFY(client->isKeepAliveRunning());
    QCOMPARE(client->keepAliveInterval(), 30000);
    QVERIFY(client->clientId().startsWith(QStringLiteral("dbus-")));

    client->setKeepAliveMode(mode);
    const qsizetype before = mSim->dataRequests().size();
    // The timer's slot is called directly, which saves waiting out the 30000 ms interval.
    client->onDbusMqttKeepAliveTimeout();
    flush(*client);
    const QList<GatewaySim::Request> requests = mSim->dataRequests().mid(before);
    // The flush marker is itself a request: mode 5 leaves just that one, the other modes put their
    // keep-alive in front of it.
    QCOMPARE(requests.size(), topic.isEmpty() ? 1 : 2);
    if (!topic.isEmpty()) {
        QCOMPARE(requests.first().topic, topic);
        QCOMPARE(requests.first().payload, payload);
    }
}

void TestDbusMqttClient::readAndWriteByPrefix()
{
    auto client = connectedLocalClient();
    QVERIFY(client);
    const qsizetype before = mSim->dataRequests().size();
    // read() takes only topics that begin with R/ and write() only those that begin with W/, in
    // capitals. The first three calls break that rule and must send nothing; the two after them go
    // out in the order they were made.
    client->write(QStringLiteral("R/%1/settings/0/Settings/X").arg(kPortalId),
                  QStringLiteral(R"({"value":1})"));
    client->read(QStringLiteral("W/%1/settings/0/Settings/X").arg(kPortalId), QString());
    client->read(QStringLiteral("r/%1/settings/0/Settings/X").arg(kPortalId), QString());
    client->write(QStringLiteral("W/%1/settings/0/Settings/X").arg(kPortalId),
                  QStringLiteral(R"({"value":1})"));
    client->read(QStringLiteral("R/%1/settings/0/Settings/X").arg(kPortalId), QString());
    flush(*client);
    const QList<GatewaySim::Request> requests = mSim->dataRequests().mid(before);
    // The two accepted requests and the flush marker.
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests.at(0).topic, QStringLiteral("W/%1/settings/0/Settings/X").arg(kPortalId));
    QCOMPARE(requests.at(0).payload, QByteArray(R"({"value":1})"));
    QCOMPARE(requests.at(1).topic, QStringLiteral("R/%1/settings/0/Settings/X").arg(kPortalId));
    QVERIFY(requests.at(1).payload.isEmpty());
}

void TestDbusMqttClient::valuesAndRpcOnOneConnection()
{
    // Taken before the client exists, so that the log also covers the subscription the client
    // makes by itself: that one and the two below give the 3 awaited. Publishing waits for them,
    // since the broker passes a fresh message only to subscriptions it already has.
    const qint64 logMark = mBroker.logMark();
    auto client = connectedLocalClient();
    QVERIFY(client);
    client->subscribe(QStringLiteral("N/%1/#").arg(kPortalId));
    // The wildcard topic above does not match the bare topic N, which therefore needs a
    // subscription of its own.
    client->subscribe(QStringLiteral("N"));
    const QByteArray id = client->clientId().toUtf8();
    QTRY_COMPARE_WITH_TIMEOUT(mBroker.logSince(logMark).count("Received SUBSCRIBE from " + id), 3,
                              kWaitMs);

    QSignalSpy received(client.get(), &DbusMqttClient::received);
    QSignalSpy results(client.get(), &MqttRpcClientQt::command_result);
    const QByteArray value = R"({"value":13.2})";
    mSim->publishValue(QStringLiteral("battery/512/Dc/0/Voltage"), value);
    // A one-character topic is no value notification: it goes to the RPC side.
    mSim->publishRaw(QStringLiteral("N"), R"({"opResponse":{"commandid":"x"}})");
    client->send_command(new KxregDeviceList());
    QVERIFY(results.wait(kWaitMs));
    // Only the battery value counts as received; the message on N would make this 2 if it were
    // taken for a notification.
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().at(0).toByteArray(), value);
    QCOMPARE(received.first().at(1).toString(),
             QStringLiteral("N/%1/battery/512/Dc/0/Voltage").arg(kPortalId));
}

void TestDbusMqttClient::portalDataClientLeavesRpcAlone()
{
    // The portal's data brokers listen on 443, where nothing listens here:
    // the routing is checked by handing the client what a broker would.
    DbusMqttClient client(QStringLiteral("localhost"), QString::fromLatin1(MosquittoBroker::kUser),
                          QString::fromLatin1(MosquittoBroker::kPassword), kPortalId);
    QVERIFY(!client.isRpcEnabled());
    QVERIFY(client.clientId().startsWith(QStringLiteral("dbus-")));
    QSignalSpy received(&client, &DbusMqttClient::received);
    QSignalSpy results(&client, &MqttRpcClientQt::command_result);
    // The command stays pending, as no answer can come from a broker here. The reply handed in
    // next carries the command's id and would complete it on a client that does RPC; on this one
    // it must report no result and leave the command pending.
    const QString id = client.send_command(new KxregDeviceList());
    client.on_message(GatewaySim::reply(id, 0, true, R"({"status":"done"})"),
                      QStringLiteral("P/%1/out").arg(kPortalId));
    client.on_message("1", QStringLiteral("N/%1/system/0/Serial").arg(kPortalId));
    QCOMPARE(results.size(), 0);
    QCOMPARE(client.pendingCount(), 1);
    QCOMPARE(received.size(), 1);
}

QTEST_GUILESS_MAIN(TestDbusMqttClient)
#include "tst_dbusmqttclient.moc"
