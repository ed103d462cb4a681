// The loopback broker and its client sessions: mosquitto's own command-line
// clients (3.1.1 and 3.1) through it to a real mosquitto with a gateway
// simulator, the session protocol byte for byte from a raw client, answers
// from the upstream's cache, fan-out by portal id, losses and restarts
// against a scripted upstream broker.

#include "gateway/console/LocalMqttBridge.h"
#include "gateway/console/MqttPacket.h"
#include "gateway/console/MqttSession.h"
#include "gateway/console/MqttUpstream.h"
#include "tests/gateway/ConsoleMqttKit.h"
#include "tests/sim/GatewaySim.h"
#include "tests/sim/MosquittoBroker.h"

#include <QtCore/QProcess>
#include <QtNetwork/QNetworkInterface>
#include <QtTest/QtTest>

#include <memory>

namespace {

constexpr int kWaitMs = 20000;

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray connectPacket(const QByteArray& name = "MQTT", char level = 4)
{
    return mqttFrame(0x10, mqttString(name) + level + hex("02 00 3C") + mqttString("console"));
}

QByteArray subscribePacket(quint16 id, const QByteArray& filter, char qos = 0)
{
    return mqttFrame(0x82,
                     QByteArray(1, char(id >> 8)) + char(id & 0xFF) + mqttString(filter) + qos);
}

QByteArray publishPacket(const QByteArray& topic, const QByteArray& payload)
{
    return mqttFrame(0x30, mqttString(topic) + payload);
}

// Cuts a byte stream into the topics and payloads of its PUBLISH packets.
QList<QPair<QByteArray, QByteArray>> publishes(QByteArray stream)
{
    QList<QPair<QByteArray, QByteArray>> out;
    for (QByteArray packet = mqttpacket::takePacket(stream); !packet.isEmpty();
         packet = mqttpacket::takePacket(stream)) {
        const mqttpacket::PublishPacket p = mqttpacket::parsePublish(packet);
        if (p.valid)
            out.append({p.topic, p.payload});
    }
    return out;
}

// An in-process client of the broker.
std::unique_ptr<QTcpSocket> openClient(quint16 port)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    if (!socket->waitForConnected(kWaitMs))
        return {};
    return socket;
}

// The gateway's broker as a scripted loopback peer: accepts the upstream,
// lets the test answer and speak for the gateway.
class ScriptedUpstream
{
public:
    ScriptedUpstream() { mServer.listen(QHostAddress::LocalHost); }
    quint16 port() const { return mServer.serverPort(); }
    MqttBrokerTarget target(const QByteArray& portalId) const
    {
        MqttBrokerTarget t;
        t.host = QStringLiteral("127.0.0.1");
        t.port = port();
        t.portalId = portalId;
        return t;
    }
    // Waits for the next connection and accepts its log-in.
    bool accept()
    {
        if (!QTest::qWaitFor([this] { return mServer.hasPendingConnections(); }, kWaitMs))
            return false;
        mPeer = std::make_unique<RawPeer>(mServer.nextPendingConnection());
        if (!QTest::qWaitFor([this] { return mqttpacket::completeLength(mPeer->received()) > 0; },
                             kWaitMs))
            return false;
        mPeer->received().clear();
        mPeer->write(hex("20 02 00 00"));
        return true;
    }
    // A broker serving this installation under the portal id, its upstream
    // logged in here; returns the broker's port.
    quint16 serve(LocalMqttBridge& broker, const QByteArray& portalId)
    {
        broker.addInstallation(target(portalId));
        const quint16 port = broker.start(0);
        MqttUpstream* upstream = broker.upstreamFor(portalId);
        if (!upstream || !accept() ||
            !QTest::qWaitFor([upstream] { return upstream->isSessionUp(); }, kWaitMs))
            return 0;
        return port;
    }
    RawPeer& peer() { return *mPeer; }
    void publish(const QByteArray& topic, const QByteArray& payload)
    {
        mPeer->write(mqttpacket::buildPublish(topic, payload));
    }
    // Topics of the PUBLISH packets the upstream sent so far.
    QByteArrayList sentTopics()
    {
        QByteArrayList topics;
        for (const auto& p : publishes(mPeer->received()))
            topics.append(p.first);
        return topics;
    }

private:
    QTcpServer mServer;
    std::unique_ptr<RawPeer> mPeer;
};

} // namespace

class TestLocalMqttBridge : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void commandLineClients_data();
    void commandLineClients();
    void otherProcessesAreRefused();
    void sessionProtocol_data();
    void sessionProtocol();
    void keepaliveAnsweredFromCache();
    void fanOutByPortalAndLoss();
    void restartDropsSessionsKeepsUpstreams();
    void listening();
    void choosingUpstreams();

private:
    MosquittoBroker mMosquitto;
    std::unique_ptr<GatewaySim> mSim;
};

void TestLocalMqttBridge::initTestCase()
{
    const QString error = mMosquitto.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    mSim = std::make_unique<GatewaySim>(QStringLiteral("abc"), QStringLiteral("127.0.0.1"),
                                        mMosquitto.tcpPort());
    QSignalSpy ready(mSim.get(), &GatewaySim::ready);
    mSim->start();
    QVERIFY(ready.wait(kWaitMs));
}

void TestLocalMqttBridge::commandLineClients_data()
{
    QTest::addColumn<QString>("version");
    QTest::newRow("3.1.1") << QStringLiteral("mqttv311");
    QTest::newRow("3.1") << QStringLiteral("mqttv31");
}

// mosquitto_sub gets a gateway value through the loopback broker, and
// mosquitto_pub's write reaches the gateway.
void TestLocalMqttBridge::commandLineClients()
{
    QFETCH(QString, version);
    LocalMqttBridge broker;
    broker.setOpenToOtherProcesses(true);
    MqttBrokerTarget target;
    target.host = QStringLiteral("127.0.0.1");
    target.port = mMosquitto.tcpPort();
    target.portalId = "abc";
    broker.addInstallation(target);
    const quint16 port = broker.start(0);
    QVERIFY(port != 0);
    QSignalSpy request(mSim.get(), &GatewaySim::dataRequestReceived);
    MqttUpstream* upstream = broker.upstreamFor("abc");
    QVERIFY(upstream);
    // The full-publish request follows the upstream's own SUBSCRIBE.
    QTRY_VERIFY_WITH_TIMEOUT(!request.isEmpty(), kWaitMs);

    const QString portText = QString::number(port);
    QProcess sub;
    sub.setProcessChannelMode(QProcess::MergedChannels);
    sub.start(QStringLiteral("mosquitto_sub"),
              {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), portText,
               QStringLiteral("-V"), version, QStringLiteral("-t"), QStringLiteral("N/abc/#"),
               QStringLiteral("-C"), QStringLiteral("1"), QStringLiteral("-v"),
               QStringLiteral("-W"), QStringLiteral("30")});
    QVERIFY(sub.waitForStarted(kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(!broker.sessions().isEmpty() &&
                                 !broker.sessions().first()->subscriptions().isEmpty(),
                             kWaitMs);
    mSim->publishValue(QStringLiteral("battery/0/Soc"), R"({"value":77})");
    QTRY_VERIFY_WITH_TIMEOUT(sub.state() == QProcess::NotRunning, kWaitMs);
    QCOMPARE(sub.exitCode(), 0);
    QCOMPARE(sub.readAll().trimmed(), QByteArray(R"(N/abc/battery/0/Soc {"value":77})"));

    request.clear();
    QProcess pub;
    pub.start(QStringLiteral("mosquitto_pub"),
              {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), portText,
               QStringLiteral("-V"), version, QStringLiteral("-t"),
               QStringLiteral("W/abc/relay/0/State"), QStringLiteral("-m"),
               QStringLiteral(R"({"value":1})")});
    QTRY_VERIFY_WITH_TIMEOUT(pub.state() == QProcess::NotRunning, kWaitMs);
    QCOMPARE(pub.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!request.isEmpty(), kWaitMs);
    QCOMPARE(request.last().at(0).toString(), QStringLiteral("W/abc/relay/0/State"));
    QCOMPARE(request.last().at(1).toByteArray(), QByteArray(R"({"value":1})"));
    QTRY_VERIFY_WITH_TIMEOUT(broker.sessions().isEmpty(), kWaitMs);
}

// By default only the program's own sockets get a session.
void TestLocalMqttBridge::otherProcessesAreRefused()
{
    LogCapture log;
    LocalMqttBridge broker;
    const quint16 port = broker.start(0);
    QVERIFY(port != 0);
    QProcess pub;
    pub.start(QStringLiteral("mosquitto_pub"),
              {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
               QString::number(port), QStringLiteral("-t"), QStringLiteral("W/abc/x"),
               QStringLiteral("-m"), QStringLiteral("1")});
    QTRY_VERIFY_WITH_TIMEOUT(pub.state() == QProcess::NotRunning, kWaitMs);
    QVERIFY(pub.exitCode() != 0);
    QCOMPARE(log.count(QStringLiteral("refused a client of another process")), 1);
    QVERIFY(broker.sessions().isEmpty());

    auto own = openClient(port);
    QVERIFY(own);
    RawPeer peer(own.get());
    peer.write(connectPacket());
    QVERIFY(peer.take(hex("20 02 00 00")));
}

void TestLocalMqttBridge::sessionProtocol_data()
{
    QTest::addColumn<QByteArrayList>("writes");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("closes");
    const QByteArray accepted = hex("20 02 00 00");
    QTest::newRow("3.1 level 3") << QByteArrayList{connectPacket("MQIsdp", 3)} << accepted << false;
    QTest::newRow("3.1.1 level 4") << QByteArrayList{connectPacket()} << accepted << false;
    QTest::newRow("3.1 name at level 4")
        << QByteArrayList{connectPacket("MQIsdp", 4)} << accepted << false;
    QTest::newRow("unknown protocol name")
        << QByteArrayList{connectPacket("MQTX")} << hex("20 02 00 05") << true;
    QTest::newRow("subscribe first")
        << QByteArrayList{subscribePacket(1, "N/#")} << QByteArray() << true;
    QTest::newRow("second connect")
        << QByteArrayList{connectPacket() + connectPacket()} << accepted << true;
    QTest::newRow("ping in one write, ping split")
        << QByteArrayList{connectPacket() + hex("C0 00"), hex("C0"), hex("00")}
        << accepted + hex("D0 00 D0 00") << false;
    QTest::newRow("qos 1 granted 0, duplicate kept once, unsubscribed")
        << QByteArrayList{connectPacket(), subscribePacket(5, "a/b", 1),
                          subscribePacket(6, "a/b", 0),
                          mqttFrame(0xA2, hex("00 07") + mqttString("a/b"))}
        << accepted + hex("90 03 00 05 00 90 03 00 06 00 B0 02 00 07") << false;
    QTest::newRow("serial wildcard answered")
        << QByteArrayList{connectPacket(), subscribePacket(2, "N/+/system/0/Serial")}
        << accepted + hex("90 03 00 02 00") +
               mqttpacket::buildPublish("N/abc/system/0/Serial", R"({"value":"abc"})")
        << false;
    QTest::newRow("N/# not answered with the serial")
        << QByteArrayList{connectPacket(), subscribePacket(2, "N/#"), hex("C0 00")}
        << accepted + hex("90 03 00 02 00 D0 00") << false;
    QTest::newRow("N/+/battery/# not answered with the serial")
        << QByteArrayList{connectPacket(), subscribePacket(2, "N/+/battery/#"), hex("C0 00")}
        << accepted + hex("90 03 00 02 00 D0 00") << false;
    QTest::newRow("subscribe without entries")
        << QByteArrayList{connectPacket(), mqttFrame(0x82, hex("00 03"))} << accepted << true;
    QTest::newRow("bad publish dropped, session stays")
        << QByteArrayList{connectPacket(), publishPacket("", "x"), hex("C0 00")}
        << accepted + hex("D0 00") << false;
    QTest::newRow("disconnect") << QByteArrayList{connectPacket(), hex("E0 00")} << accepted
                                << true;
    QTest::newRow("malformed length")
        << QByteArrayList{connectPacket(), hex("30 FF FF FF FF 00")} << accepted << true;
}

// Byte for byte from a raw client, with an upstream bound to abc behind.
void TestLocalMqttBridge::sessionProtocol()
{
    QFETCH(QByteArrayList, writes);
    QFETCH(QByteArray, answer);
    QFETCH(bool, closes);
    ScriptedUpstream gateway;
    LocalMqttBridge broker;
    const quint16 port = gateway.serve(broker, "abc");
    QVERIFY(port);
    QSignalSpy left(&broker, &LocalMqttBridge::clientDisconnected);

    auto client = openClient(port);
    QVERIFY(client);
    RawPeer peer(client.get());
    for (const QByteArray& chunk : writes) {
        peer.write(chunk);
        QTRY_VERIFY(!client->bytesToWrite());
        QTest::qWait(20);
    }
    QVERIFY(peer.take(answer));
    if (closes) {
        QTRY_VERIFY_WITH_TIMEOUT(client->state() == QAbstractSocket::UnconnectedState, kWaitMs);
        QTRY_COMPARE(left.size(), 1);
        QVERIFY(broker.sessions().isEmpty());
    } else {
        QCOMPARE(broker.sessions().size(), 1);
        QVERIFY(peer.received().isEmpty());
    }
}

// A keep-alive with an echo token, while the upstream's cache is complete and
// fresh, is answered from the cache ("/system/" values first) and with the
// completion carrying the token; the gateway's own completion with that token
// is then dropped, one with another token is delivered.
void TestLocalMqttBridge::keepaliveAnsweredFromCache()
{
    ScriptedUpstream gateway;
    LocalMqttBridge broker;
    const quint16 port = gateway.serve(broker, "abc");
    QVERIFY(port);
    MqttUpstream* upstream = broker.upstreamFor("abc");
    QTRY_VERIFY(gateway.sentTopics().contains("R/abc/keepalive"));
    gateway.peer().received().clear();
    gateway.publish("N/abc/battery/0/Soc", "80");
    gateway.publish("N/abc/system/0/Serial", R"({"value":"abc"})");
    gateway.publish("N/abc/vebus/0/Mode", "3");
    gateway.publish("N/abc/other/0/Hidden", "9");
    gateway.publish("N/abc/full_publish_completed", "{}");
    QTRY_VERIFY(upstream->canAnswerFullPublish());

    auto client = openClient(port);
    QVERIFY(client);
    RawPeer peer(client.get());
    peer.write(connectPacket() + subscribePacket(1, "N/abc/battery/#") +
               subscribePacket(2, "N/abc/system/#") + subscribePacket(3, "N/abc/vebus/#") +
               subscribePacket(4, "N/abc/full_publish_completed"));
    QVERIFY(
        peer.take(hex("20 02 00 00 90 03 00 01 00 90 03 00 02 00 90 03 00 03 00 90 03 00 04 00")));
    const QByteArray keepalive = R"({"full-publish-completed-echo":"t1"})";
    peer.write(publishPacket("R/abc/keepalive", keepalive));
    QTRY_VERIFY(publishes(peer.received()).size() == 4);
    const auto replay = publishes(peer.received());
    QCOMPARE(replay.at(0).first, QByteArray("N/abc/system/0/Serial"));
    QByteArrayList middle{replay.at(1).first, replay.at(2).first};
    std::sort(middle.begin(), middle.end());
    QCOMPARE(middle, (QByteArrayList{"N/abc/battery/0/Soc", "N/abc/vebus/0/Mode"}));
    QCOMPARE(replay.at(3), qMakePair(QByteArray("N/abc/full_publish_completed"), keepalive));
    peer.received().clear();
    // The keep-alive went to the gateway unchanged.
    QTRY_VERIFY(gateway.sentTopics().contains("R/abc/keepalive"));
    QCOMPARE(publishes(gateway.peer().received()).last().second, keepalive);

    gateway.publish("N/abc/full_publish_completed", keepalive);
    gateway.publish("N/abc/full_publish_completed", R"({"full-publish-completed-echo":"t2"})");
    gateway.publish("N/abc/battery/0/Soc", "81");
    QTRY_COMPARE(publishes(peer.received()).size(), 2);
    QCOMPARE(publishes(peer.received()).at(0).second,
             QByteArray(R"({"full-publish-completed-echo":"t2"})"));
    QCOMPARE(publishes(peer.received()).at(1).second, QByteArray("81"));
    peer.received().clear();

    // Without a token, or with a stale cache, the keep-alive is only forwarded.
    upstream->setCacheMaxAgeMs(-1);
    peer.write(publishPacket("R/abc/keepalive", R"({"full-publish-completed-echo":"t3"})") +
               publishPacket("R/abc/keepalive", "{}") + hex("C0 00"));
    QVERIFY(peer.take(hex("D0 00")));
    QTRY_COMPARE(gateway.sentTopics().count("R/abc/keepalive"), 3);
}

// Messages reach the sessions of the upstream's portal id and those without
// one; a lost upstream closes exactly those.
void TestLocalMqttBridge::fanOutByPortalAndLoss()
{
    ScriptedUpstream gateway;
    LocalMqttBridge broker;
    const quint16 port = gateway.serve(broker, "abc");
    QVERIFY(port);

    auto own = openClient(port);
    auto unnamed = openClient(port);
    auto foreign = openClient(port);
    QVERIFY(own && unnamed && foreign);
    RawPeer ownPeer(own.get()), unnamedPeer(unnamed.get()), foreignPeer(foreign.get());
    ownPeer.write(connectPacket() + subscribePacket(1, "N/#") + publishPacket("W/abc/x", "1"));
    unnamedPeer.write(connectPacket() + subscribePacket(1, "N/#"));
    foreignPeer.write(connectPacket() + publishPacket("W/def/x", "1") + subscribePacket(1, "N/#"));
    const QByteArray acked = hex("20 02 00 00 90 03 00 01 00");
    QVERIFY(ownPeer.take(acked) && unnamedPeer.take(acked) && foreignPeer.take(acked));
    QTRY_COMPARE(broker.sessions().size(), 3);
    QTRY_VERIFY(gateway.sentTopics().contains("W/abc/x"));
    QVERIFY(!gateway.sentTopics().contains("W/def/x"));

    gateway.publish("N/abc/battery/0/Soc", "5");
    const QByteArray message = mqttpacket::buildPublish("N/abc/battery/0/Soc", "5");
    QVERIFY(ownPeer.take(message));
    QVERIFY(unnamedPeer.take(message));
    foreignPeer.write(hex("C0 00"));
    QVERIFY(foreignPeer.take(hex("D0 00")));

    QSignalSpy left(&broker, &LocalMqttBridge::clientDisconnected);
    gateway.peer().socket()->abort();
    QTRY_COMPARE_WITH_TIMEOUT(left.size(), 2, kWaitMs);
    QTRY_VERIFY(own->state() == QAbstractSocket::UnconnectedState);
    QTRY_VERIFY(unnamed->state() == QAbstractSocket::UnconnectedState);
    QCOMPARE(broker.sessions().size(), 1);
    QCOMPARE(broker.sessions().first()->portalId(), QByteArray("def"));
}

void TestLocalMqttBridge::restartDropsSessionsKeepsUpstreams()
{
    LogCapture log;
    ScriptedUpstream gateway;
    LocalMqttBridge broker;
    QSignalSpy left(&broker, &LocalMqttBridge::clientDisconnected);
    QCOMPARE(broker.restart() != 0, true);
    QCOMPARE(log.count(QStringLiteral("listening on")), 1);
    QCOMPARE(log.count(QStringLiteral("listening again on")), 1);
    broker.addInstallation(gateway.target("abc"));
    MqttUpstream* upstream = broker.upstreamFor("abc");
    QVERIFY(gateway.accept());
    QTRY_VERIFY(upstream->isSessionUp());
    auto first = openClient(broker.port());
    auto second = openClient(broker.port());
    QVERIFY(first && second);
    RawPeer a(first.get()), b(second.get());
    a.write(connectPacket());
    b.write(connectPacket());
    QVERIFY(a.take(hex("20 02 00 00")) && b.take(hex("20 02 00 00")));

    const quint16 port = broker.restart();
    QVERIFY(port != 0);
    QTRY_VERIFY(first->state() == QAbstractSocket::UnconnectedState);
    QTRY_VERIFY(second->state() == QAbstractSocket::UnconnectedState);
    QVERIFY(broker.sessions().isEmpty());
    QCOMPARE(left.size(), 0);
    // The upstream connects again at once, and is the same one.
    QVERIFY(gateway.accept());
    QTRY_VERIFY(upstream->isSessionUp());
    QCOMPARE(broker.upstreamFor("abc"), upstream);
}

void TestLocalMqttBridge::listening()
{
    LogCapture log;
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost));
    LocalMqttBridge broker;
    const quint16 port = broker.start(taken.serverPort());
    QVERIFY(port != 0 && port != taken.serverPort());
    QCOMPARE(log.count(QStringLiteral("listening on")), 1);
    QCOMPARE(broker.start(port + 1), port);
    broker.stop();
    const quint16 wished = MosquittoBroker::freePort();
    QCOMPARE(broker.start(wished), wished);
    QCOMPARE(log.count(QStringLiteral("listening on")), 1);
    // Loopback only.
    QTcpSocket outside;
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress& address : addresses) {
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        outside.connectToHost(address, wished);
        QVERIFY(!outside.waitForConnected(2000));
        outside.abort();
    }
}

// Which upstream a session's portal id gets (nothing listens behind them).
void TestLocalMqttBridge::choosingUpstreams()
{
    ScriptedUpstream gateway;
    LocalMqttBridge broker;
    QVERIFY(!broker.upstreamFor({}));
    broker.addInstallation(gateway.target({}));
    MqttBrokerTarget second = gateway.target({});
    second.host = QStringLiteral("127.0.0.2");
    broker.addInstallation(second);
    MqttUpstream* any = broker.upstreamFor({});
    QVERIFY(any);
    QCOMPARE(any->target().host, QStringLiteral("127.0.0.2"));
    QCOMPARE(broker.upstreamFor("abc"), any);
    any->setPortalId("abc");
    QCOMPARE(broker.upstreamFor("abc"), any);
    QVERIFY(!broker.upstreamFor("def"));
    broker.addInstallation(gateway.target("def"));
    MqttUpstream* def = broker.upstreamFor("def");
    QVERIFY(def && def != any);
    QCOMPARE(broker.upstreams().size(), 2);
    QVERIFY(!broker.upstreamFor({}));
    broker.stop();
    QVERIFY(!broker.upstreamFor("abc"));
    QVERIFY(!broker.upstreamFor({}));

    LocalMqttBridge two;
    two.addInstallation(gateway.target("abc"));
    two.addInstallation(gateway.target("def"));
    QVERIFY(!two.upstreamFor({}));
}

QTEST_GUILESS_MAIN(TestLocalMqttBridge)
#include "tst_localmqttbridge.moc"
