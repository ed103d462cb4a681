// The upstream broker connection against a real mosquitto (TCP, TLS with the
// portal's token log-in, a secure websocket through a gateway web server's
// relay) with a gateway simulator on the other side, and against a scripted
// broker on a loopback socket where exact bytes and timing of the answers
// matter.

#include "gateway/console/MqttPacket.h"
#include "gateway/console/MqttUpstream.h"
#include "tests/gateway/ConsoleMqttKit.h"
#include "tests/sim/GatewaySim.h"
#include "tests/sim/MosquittoBroker.h"
#include "tests/sim/WebSocketRelay.h"

#include <QtNetwork/QSslCertificate>
#include <QtTest/QtTest>

#include <csignal>
#include <memory>

namespace {

// Has to leave room for the slowest test: refusedBacksOff() waits for a third reconnect delay,
// which comes after at least 1 + 2 = 3 seconds of backing off.
constexpr int kWaitMs = 20000;
// Topics and log texts below spell this id out, as in N/abc/battery/0/Soc, so a change here has to
// be made there too.
const QString kPortal = QStringLiteral("abc");
const QByteArray kCookie = "session=gw-cookie";

// Takes one whole packet off the peer's input.
QByteArray nextPacket(RawPeer& peer)
{
    // Polls until a complete packet can be taken, and keeps the event loop turning meanwhile, so
    // the connection under test, which lives in the same thread, can go on writing. A PINGREQ is
    // taken and dropped, and the next round looks at what follows it.
    QByteArray packet;
    const bool whole = QTest::qWaitFor(
        [&] {
            packet = mqttpacket::takePacket(peer.received());
            if (packet.isEmpty())
                return false;
            // The liveness check's PINGREQ may come in between at any time.
            return packet != mqttpacket::buildPingreq();
        },
        kWaitMs);
    // The flag decides, not the packet: after a timeout the variable may still hold a dropped
    // PINGREQ. Callers see a timeout as an empty array.
    return whole ? packet : QByteArray();
}

} // namespace

// Most tests here build their own MqttUpstream against a shared broker, relay and simulator, and
// steer it from the gateway's side through the simulator. Two keep away from the shared broker:
// queuedOutputAndSessionLoss() plays the broker itself on a QTcpServer, and
// silentBrokerIsPingedDroppedAndRejoined() starts a private one that it can freeze.
// firmwareVersion() needs no connection at all.
class TestMqttUpstream : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void transports_data();
    void transports();
    void refusedBacksOff_data();
    void refusedBacksOff();
    void wssCookieOnlyToThePinnedGateway_data();
    void wssCookieOnlyToThePinnedGateway();
    void fullPublishFillsCache();
    void keepAliveForms_data();
    void keepAliveForms();
    void firmwareVersion_data();
    void firmwareVersion();
    void queuedOutputAndSessionLoss();
    void silentBrokerIsPingedDroppedAndRejoined();

private:
    MqttBrokerTarget tcpTarget(const QByteArray& portalId) const;
    // First member, so it is destroyed last, after the relay and the simulator that work through
    // its port.
    MosquittoBroker mBroker;
    std::unique_ptr<WebSocketRelay> mRelay;
    std::unique_ptr<GatewaySim> mSim;
};

// The relay and the simulator take the port of the broker, which therefore has to be running
// first. If a check fails here, Qt Test runs none of the tests.
void TestMqttUpstream::initTestCase()
{
    const QString error = mBroker.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    mRelay = std::make_unique<WebSocketRelay>(mBroker.pki(), mBroker.tcpPort(), kCookie);
    QVERIFY(mRelay->listen());
    mSim = std::make_unique<GatewaySim>(kPortal, QStringLiteral("127.0.0.1"), mBroker.tcpPort());
    QSignalSpy ready(mSim.get(), &GatewaySim::ready);
    mSim->start();
    QVERIFY(ready.wait(kWaitMs));
}

namespace {

// Gives the SHA-256 digest of the first certificate in the file as 64 lower-case hex digits, or an
// empty string when the file yields no certificate.
QString sha256Of(const QString& certificateFile)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificateFile);
    return certificates.isEmpty()
               ? QString()
               : QString::fromLatin1(
                     certificates.constFirst().digest(QCryptographicHash::Sha256).toHex());
}

} // namespace

// The starting point for the other transports too: those tests copy it and then replace kind, port
// and credentials. An empty portal id is allowed and makes the connection learn it from the topics
// it receives.
MqttBrokerTarget TestMqttUpstream::tcpTarget(const QByteArray& portalId) const
{
    MqttBrokerTarget target;
    target.host = QStringLiteral("127.0.0.1");
    target.port = mBroker.tcpPort();
    target.portalId = portalId;
    return target;
}

void TestMqttUpstream::transports_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("tcp") << int(MqttBrokerTarget::Tcp);
    QTest::newRow("tls token") << int(MqttBrokerTarget::Tls);
    QTest::newRow("wss relay") << int(MqttBrokerTarget::Wss);
}

// Each transport logs in, asks once for a full publish, carries the
// gateway's values in and the console's writes out.
void TestMqttUpstream::transports()
{
    QFETCH(int, kind);
    MqttBrokerTarget target = tcpTarget(kPortal.toUtf8());
    target.kind = MqttBrokerTarget::Kind(kind);
    // The TLS listener has its own port, and its certificate is checked against the CA given here,
    // not against the system's.
    if (kind == MqttBrokerTarget::Tls) {
        target.port = mBroker.tlsPort();
        target.user = MosquittoBroker::kUser;
        target.password = MosquittoBroker::kPassword;
        target.caCertificate = mBroker.pki().caPem();
    } else if (kind == MqttBrokerTarget::Wss) {
        target.port = mRelay->port();
        target.cookie = kCookie;
        // toHex() writes lower case, so pinning the upper-case form also checks that the
        // comparison ignores case.
        target.pinnedCertificate = sha256Of(mBroker.pki().serverCertFile()).toUpper();
    }
    // The simulator is shared and keeps earlier requests, so the entry at this index is the first
    // one this session causes.
    const qsizetype before = mSim->dataRequests().size();
    MqttUpstream upstream(target, nullptr);
    QSignalSpy ready(&upstream, &MqttUpstream::ready);
    QSignalSpy published(&upstream, &MqttUpstream::published);
    QVERIFY(ready.wait(kWaitMs));
    // This request also shows that the session has subscribed, because it is sent after the
    // SUBSCRIBE. A value published from here on reaches the connection.
    QTRY_VERIFY_WITH_TIMEOUT(mSim->dataRequests().size() > before, kWaitMs);
    QCOMPARE(mSim->dataRequests().at(before).topic, QStringLiteral("R/abc/keepalive"));
    QCOMPARE(mSim->dataRequests().at(before).payload, QByteArray());

    // The simulator adds the N/abc/ prefix itself, whereas publish() further down takes the whole
    // topic.
    mSim->publishValue(QStringLiteral("battery/0/Soc"), R"({"value":81})");
    QTRY_VERIFY_WITH_TIMEOUT(!published.isEmpty(), kWaitMs);
    QCOMPARE(published.first().at(0).toByteArray(), QByteArray("N/abc/battery/0/Soc"));
    QCOMPARE(published.first().at(1).toByteArray(), QByteArray(R"({"value":81})"));

    upstream.publish("W/abc/settings/0/Mode", R"({"value":3})");
    QTRY_VERIFY_WITH_TIMEOUT(mSim->dataRequests().size() > before + 1, kWaitMs);
    QCOMPARE(mSim->dataRequests().last().topic, QStringLiteral("W/abc/settings/0/Mode"));
    QCOMPARE(mSim->dataRequests().last().payload, QByteArray(R"({"value":3})"));
    if (kind == MqttBrokerTarget::Wss) {
        QCOMPARE(mRelay->lastSubprotocol(), QStringLiteral("mqtt"));
        QCOMPARE(mRelay->lastCookie(), kCookie);
    }
}

// Both rows use the correct cookie and a working relay, so the pin is the only thing that can stop
// the connection.
void TestMqttUpstream::wssCookieOnlyToThePinnedGateway_data()
{
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<QString>("warning");
    QTest::newRow("another certificate pinned") << true << QStringLiteral("is not the pinned one");
    QTest::newRow("nothing pinned") << false << QStringLiteral("no certificate is pinned for");
}

// The gateway's cookie goes out in the websocket handshake: a server that
// does not show the certificate pinned for the gateway never gets that far.
void TestMqttUpstream::wssCookieOnlyToThePinnedGateway()
{
    QFETCH(bool, pinned);
    QFETCH(QString, warning);
    LogCapture log;
    MqttBrokerTarget target = tcpTarget(kPortal.toUtf8());
    target.kind = MqttBrokerTarget::Wss;
    target.port = mRelay->port();
    target.cookie = kCookie;
    // The stranger's certificate is a real one with a proper digest, just not the one the relay
    // shows. In the other row the field stays unset, and that has to count as a refusal, not as
    // leave to connect.
    if (pinned)
        target.pinnedCertificate = sha256Of(mBroker.strangerPki().serverCertFile());
    // The sum grows with any handshake, admitted or refused, so an unchanged value means that the
    // relay received no cookie.
    const int handshakes = mRelay->admitted() + mRelay->refused();
    MqttUpstream upstream(target, nullptr);
    QSignalSpy ready(&upstream, &MqttUpstream::ready);
    QSignalSpy delays(&upstream, &MqttUpstream::reconnectScheduled);
    // A scheduled reconnect marks the end of the first attempt, so the counters are read after a
    // handshake would have taken place.
    QVERIFY(delays.wait(kWaitMs));
    QVERIFY(ready.isEmpty());
    QCOMPARE(mRelay->admitted() + mRelay->refused(), handshakes);
    QVERIFY2(log.count(warning) >= 1,
             qPrintable(log.matching(QStringLiteral("[MqttUpstream]")).join(QLatin1Char('\n'))));
}

// Each row has one fault only: the wrong password comes with the right CA, and the stranger's CA
// with the right password.
void TestMqttUpstream::refusedBacksOff_data()
{
    QTest::addColumn<bool>("wrongPassword");
    QTest::addColumn<QString>("warning");
    QTest::newRow("wrong password")
        << true << QStringLiteral("broker refused the connection, code 5");
    QTest::newRow("untrusted authority") << false << QStringLiteral("socket error");
}

// A refused or untrusted broker is tried again after 1, 2, then 4 seconds.
void TestMqttUpstream::refusedBacksOff()
{
    QFETCH(bool, wrongPassword);
    QFETCH(QString, warning);
    LogCapture log;
    MqttBrokerTarget target = tcpTarget(kPortal.toUtf8());
    target.kind = MqttBrokerTarget::Tls;
    target.port = mBroker.tlsPort();
    target.user = MosquittoBroker::kUser;
    target.password =
        wrongPassword ? QByteArray("Token wrong") : QByteArray(MosquittoBroker::kPassword);
    target.caCertificate = wrongPassword ? mBroker.pki().caPem() : mBroker.strangerPki().caPem();
    MqttUpstream upstream(target, nullptr);
    QSignalSpy ready(&upstream, &MqttUpstream::ready);
    QSignalSpy delays(&upstream, &MqttUpstream::reconnectScheduled);
    // The third delay is announced after the waits of 1 and 2 seconds; the 4 seconds themselves
    // need not pass.
    QTRY_COMPARE_WITH_TIMEOUT(delays.size(), 3, kWaitMs);
    QCOMPARE(delays.at(0).at(0).toInt(), 1000);
    QCOMPARE(delays.at(1).at(0).toInt(), 2000);
    QCOMPARE(delays.at(2).at(0).toInt(), 4000);
    QVERIFY(ready.isEmpty());
    // Three delays stand for three failed attempts, and each must have logged its own reason. On
    // failure the connection's log lines are printed.
    QVERIFY2(log.count(warning) >= 3,
             qPrintable(log.matching(QStringLiteral("[MqttUpstream]")).join('\n')));
}

// Without a portal id the connection learns it from the first "N/" topic,
// asks for a full publish once, and caches what the gateway sends up to
// "full_publish_completed" except heartbeats and keep-alives.
void TestMqttUpstream::fullPublishFillsCache()
{
    LogCapture log;
    // Plays the gateway: the full-publish request sets off seven messages, with
    // full_publish_completed last because it closes the collection. It stays connected only until
    // the cache is filled, so later requests cannot add to the counts.
    auto responder =
        connect(mSim.get(), &GatewaySim::dataRequestReceived, this,
                [this](const QString& topic, const QByteArray&) {
                    if (topic != QStringLiteral("R/abc/keepalive"))
                        return;
                    mSim->publishValue(QStringLiteral("system/0/Serial"), R"({"value":"abc"})");
                    mSim->publishValue(QStringLiteral("platform/0/Firmware/Installed/Version"),
                                       R"({"value":"v3.50"})");
                    mSim->publishValue(QStringLiteral("battery/0/Soc"), R"({"value":80})");
                    mSim->publishValue(QStringLiteral("gone/0/Value"), R"({"value":1})");
                    // An empty payload withdraws the value sent just before, so gone/0/Value must
                    // be missing from the cache although both messages are passed on.
                    mSim->publishValue(QStringLiteral("gone/0/Value"), {});
                    mSim->publishValue(QStringLiteral("keepalive"), "x");
                    mSim->publishValue(QStringLiteral("full_publish_completed"), "{}");
                });
    MqttUpstream upstream(tcpTarget({}), nullptr);
    QSignalSpy ready(&upstream, &MqttUpstream::ready);
    QSignalSpy published(&upstream, &MqttUpstream::published);
    QVERIFY(ready.wait(kWaitMs));
    // Being ready only means being logged in; with no message received yet there is no id, and so
    // nothing to ask a full publish for.
    QVERIFY(upstream.target().portalId.isEmpty());
    QVERIFY(!upstream.canAnswerFullPublish());
    // Nothing tells when the broker has taken the SUBSCRIBE: beat until heard.
    QTRY_VERIFY_WITH_TIMEOUT(
        (mSim->publishValue(QStringLiteral("heartbeat"), "1"), !published.isEmpty()), kWaitMs);
    // The heartbeat starts a chain: its topic N/abc/heartbeat gives away the id abc, the
    // connection then asks on R/abc/keepalive, and the responder's answers fill the cache.
    QTRY_VERIFY_WITH_TIMEOUT(upstream.canAnswerFullPublish(), kWaitMs);
    disconnect(responder);
    QCOMPARE(upstream.target().portalId, QByteArray("abc"));
    QCOMPARE(log.count(QStringLiteral("installation is")), 1);
    QCOMPARE(log.count(QStringLiteral("full publish complete for")), 1);
    QCOMPARE(upstream.firmwareVersion(), 350);
    // The order of the keys is not part of the contract, so they are sorted before comparing.
    QByteArrayList cached = upstream.cache().keys();
    std::sort(cached.begin(), cached.end());
    QCOMPARE(cached,
             (QByteArrayList{"N/abc/battery/0/Soc", "N/abc/platform/0/Firmware/Installed/Version",
                             "N/abc/system/0/Serial"}));
    QCOMPARE(upstream.cache().value("N/abc/battery/0/Soc"), QByteArray(R"({"value":80})"));
    // Every message went out, cached or not.
    const auto responses = [&published] {
        int n = 0;
        for (const QList<QVariant>& message : std::as_const(published))
            n += message.at(0).toByteArray() != "N/abc/heartbeat" ? 1 : 0;
        return n;
    };
    // Three cached values, two messages for gone/0/Value, the keepalive and the completion: 3 + 2
    // + 1 + 1 = 7.
    QCOMPARE(responses(), 7);
    // A second completion changes nothing and is still passed on.
    mSim->publishValue(QStringLiteral("full_publish_completed"), "{}");
    QTRY_COMPARE_WITH_TIMEOUT(responses(), 8, kWaitMs);
    QCOMPARE(log.count(QStringLiteral("full publish complete for")), 1);
    // With a limit of -1 even a cache filled this very moment is too old, so its age is tested
    // without waiting.
    upstream.setCacheMaxAgeMs(-1);
    QVERIFY(!upstream.canAnswerFullPublish());
}

// The rows sit on both sides of two limits: below 2.80 the serial topic is used, from 2.80 on the
// keepalive topic, and from 3.50 on the payload carries the option as well. An unread version is
// treated like 2.80, not like an old one.
void TestMqttUpstream::keepAliveForms_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QByteArray>("payload");
    const QString keepalive = QStringLiteral("R/abc/keepalive");
    const QString serial = QStringLiteral("R/abc/system/0/Serial");
    QTest::newRow("none read") << QByteArray() << keepalive << QByteArray();
    QTest::newRow("v0.01") << QByteArray("v0.01") << serial << QByteArray();
    QTest::newRow("v2.79") << QByteArray("v2.79") << serial << QByteArray();
    QTest::newRow("v2.80") << QByteArray("v2.80") << keepalive << QByteArray();
    QTest::newRow("v3.49") << QByteArray("v3.49") << keepalive << QByteArray();
    QTest::newRow("v3.50") << QByteArray("v3.50") << keepalive
                           << QByteArray(R"({"keepalive-options":["suppress-republish"]})");
}

void TestMqttUpstream::keepAliveForms()
{
    QFETCH(QByteArray, version);
    QFETCH(QString, topic);
    QFETCH(QByteArray, payload);
    // The full-publish request follows the session's SUBSCRIBE: once it is
    // at the gateway, the gateway's values reach the connection.
    QSignalSpy request(mSim.get(), &GatewaySim::dataRequestReceived);
    MqttUpstream upstream(tcpTarget("abc"), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(!request.isEmpty(), kWaitMs);
    if (!version.isEmpty()) {
        mSim->publishValue(QStringLiteral("platform/0/Firmware/Installed/Version"),
                           R"({"value":")" + version + R"("})");
        // 0 means that no version has been read, which is why the lowest row is v0.01: it gives 1
        // and can be told from 0.
        QTRY_VERIFY_WITH_TIMEOUT(upstream.firmwareVersion() != 0, kWaitMs);
    }
    // A fresh spy, because the first already holds the session's own request and would end the
    // wait at once.
    QSignalSpy requests(mSim.get(), &GatewaySim::dataRequestReceived);
    upstream.sendKeepAlive();
    QTRY_VERIFY_WITH_TIMEOUT(!requests.isEmpty(), kWaitMs);
    // The full-publish request of the session may arrive first.
    const auto last = requests.constLast();
    QCOMPARE(last.at(0).toString(), topic);
    QCOMPARE(last.at(1).toByteArray(), payload);
}

void TestMqttUpstream::firmwareVersion_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("version");
    QTest::newRow("v3.50") << QByteArray(R"({"value":"v3.50"})") << 350;
    QTest::newRow("v3.5") << QByteArray(R"({"value":"v3.5"})") << 305;
    QTest::newRow("v3.") << QByteArray(R"({"value":"v3."})") << 0;
    QTest::newRow("x3.50") << QByteArray(R"({"value":"x3.50"})") << 0;
    QTest::newRow("v2.90~3") << QByteArray(R"({"value":"v2.90~3"})") << 290;
    QTest::newRow("v3.00") << QByteArray(R"({"value":"v3.00"})") << 300;
    QTest::newRow("no dot") << QByteArray(R"({"value":"v3"})") << 0;
    QTest::newRow("not json") << QByteArray("v3.50") << 0;
}

void TestMqttUpstream::firmwareVersion()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, version);
    QCOMPARE(MqttUpstream::parseFirmwareVersion(payload), version);
}

// Against a scripted broker: a short CONNACK is refused with code 255; what
// the console sends before the session is up waits, bounded, and goes out
// after the session's own SUBSCRIBE, without what went stale; a lost session
// forgets the queue and the forwarded filters and no longer asks for a full
// publish.
void TestMqttUpstream::queuedOutputAndSessionLoss()
{
    LogCapture log;
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    MqttBrokerTarget target = tcpTarget("abc");
    target.port = server.serverPort();
    MqttUpstream upstream(target, nullptr);
    // Short enough for the test to outwait: the pause of more than 400 ms below makes the earlier
    // write stale, while those made after it are still fresh when the session comes up.
    upstream.setPendingStaleMs(300);
    QSignalSpy ready(&upstream, &MqttUpstream::ready);
    QSignalSpy lost(&upstream, &MqttUpstream::lost);
    QSignalSpy delays(&upstream, &MqttUpstream::reconnectScheduled);

    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), kWaitMs);
    RawPeer first(server.nextPendingConnection());
    const QByteArray connect = nextPacket(first);
    QVERIFY(connect.startsWith(QByteArray::fromHex("10")));
    // mid(2) skips the packet type and a one-byte length. The protocol name is followed by level
    // 4, the clean-session flag and a keep-alive of 0, which turns the broker's own idle limit
    // off.
    QVERIFY(connect.mid(2).startsWith(mqttString("MQTT") + QByteArray::fromHex("04 02 00 00")));
    // The client id starts at offset 14: 2 header bytes, 6 for the length-prefixed name, 4 for
    // level, flags and keep-alive, and 2 for the id's own length.
    QVERIFY(QRegularExpression(QStringLiteral("^tc-app-[0-9a-f]{1,8}$"))
                .match(QString::fromLatin1(connect.mid(14)))
                .hasMatch());
    // Announces a body of one byte where a CONNACK has two, so its last byte is no valid return
    // code although it is 0.
    first.write(QByteArray::fromHex("20 01 00"));
    QTRY_COMPARE_WITH_TIMEOUT(delays.size(), 1, kWaitMs);
    QCOMPARE(delays.at(0).at(0).toInt(), 1000);
    QCOMPARE(log.count(QStringLiteral("broker refused the connection, code 255")), 1);

    // While the next attempt waits for its CONNACK the console writes.
    upstream.subscribe("R/abc/x");
    // Asked for twice on purpose: a single SUBSCRIBE for this filter may come out.
    upstream.subscribe("R/abc/x");
    // Already covered by the session's own N/abc/#, so no packet for it is expected below.
    upstream.subscribe("N/abc/battery/#");
    upstream.publish("W/abc/old", "1");
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), kWaitMs);
    RawPeer second(server.nextPendingConnection());
    const QByteArray secondConnect = nextPacket(second);
    QVERIFY(!secondConnect.isEmpty());
    QElapsedTimer aged;
    aged.start();
    QTRY_VERIFY(aged.elapsed() > 400);
    // Each payload is 1003 bytes, so 300 of them make about 300 kB, more than the queue holds. The
    // three digits at the end tell which ones survived.
    const QByteArray bulk(1000, 'b');
    for (int i = 0; i < 300; ++i)
        upstream.publish("W/abc/bulk", bulk + QByteArray::number(i).rightJustified(3, '0'));
    upstream.publish("W/abc/new", "2");
    second.write(QByteArray::fromHex("20 02 00 00"));
    QVERIFY(ready.wait(kWaitMs));

    // Ids are handed out when a filter is asked for, not when it is sent: R/abc/x got 1 while it
    // waited, so the session's own SUBSCRIBE carries 2 and still goes first. The waiting filter is
    // older than the stale limit yet is sent, so only publishes go stale.
    QCOMPARE(nextPacket(second), mqttpacket::buildSubscribe(2, "N/abc/#"));
    QCOMPARE(nextPacket(second), mqttpacket::buildSubscribe(1, "R/abc/x"));
    QByteArrayList bulkSeen;
    QByteArray packet = nextPacket(second);
    // Ends at the first packet of another topic, which is then checked below as W/abc/new.
    while (mqttpacket::parsePublish(packet).topic == "W/abc/bulk") {
        bulkSeen.append(mqttpacket::parsePublish(packet).payload.right(3));
        packet = nextPacket(second);
    }
    // Some must have been dropped and some kept, and 299 must be the last: when the queue is full,
    // the latest writes are the ones that stay.
    QVERIFY(!bulkSeen.isEmpty() && bulkSeen.size() < 300);
    QCOMPARE(bulkSeen.last(), QByteArray("299"));
    QCOMPARE(packet, mqttpacket::buildPublish("W/abc/new", "2"));
    // The request for a full publish comes after the queued output, not between it and the
    // subscriptions.
    QCOMPARE(nextPacket(second), mqttpacket::buildPublish("R/abc/keepalive", {}));
    QVERIFY(!second.received().contains("W/abc/old"));

    // The broker goes away: one lost(), the next wait is 1 s again.
    second.socket()->abort();
    QVERIFY(lost.wait(kWaitMs));
    // The delay after the first refusal was already 1000, so without the reset by a working
    // session this one would be 2000.
    QCOMPARE(delays.last().at(0).toInt(), 1000);
    // Held through the outage longer than the stale limit: never written.
    upstream.publish("W/abc/during", "3");
    // The reconnect wait of 1 second is itself longer than the 300 ms limit, so the write above is
    // stale by the time this session is up.
    QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections(), kWaitMs);
    RawPeer third(server.nextPendingConnection());
    QVERIFY(!nextPacket(third).isEmpty());
    third.write(QByteArray::fromHex("20 02 00 00"));
    QVERIFY(ready.wait(kWaitMs));
    // Packet ids run on across sessions, hence 3. Nothing for R/abc/x follows by itself; the
    // console has to ask again, and then the filter is sent as if new.
    QCOMPARE(nextPacket(third), mqttpacket::buildSubscribe(3, "N/abc/#"));
    upstream.subscribe("R/abc/x");
    QCOMPARE(nextPacket(third), mqttpacket::buildSubscribe(4, "R/abc/x"));
    upstream.publish("W/abc/now", "4");
    // As the very next packet, this also shows that no second full-publish request was sent in
    // between.
    QCOMPARE(nextPacket(third), mqttpacket::buildPublish("W/abc/now", "4"));
    QVERIFY(!third.received().contains("W/abc/during"));
    // The connection refused at the start had never been a session, so it does not count as lost.
    QCOMPARE(lost.size(), 1);
}

// A broker that stops answering gets a PINGREQ, is dropped at the next check
// that saw nothing, and is joined again once it runs again.
void TestMqttUpstream::silentBrokerIsPingedDroppedAndRejoined()
{
    LogCapture log;
    // A private broker, since freezing the shared one would stall the simulator and the relay as
    // well.
    MosquittoBroker broker;
    const QString error = broker.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    MqttBrokerTarget target = tcpTarget("abc");
    target.port = broker.tcpPort();
    MqttUpstream upstream(target, nullptr);
    // Shortens the liveness check to a second, so that both the ping and the drop fit into the
    // wait.
    upstream.setResponseTimeoutMs(1000);
    QSignalSpy ready(&upstream, &MqttUpstream::ready);
    QSignalSpy lost(&upstream, &MqttUpstream::lost);
    QVERIFY(ready.wait(kWaitMs));

    const pid_t pid = pid_t(broker.processId());
    // kill() takes 0 or a negative number as a whole group of processes, so a broker without a
    // valid pid must not get that far.
    QVERIFY(pid > 0);
    // A stopped process keeps its TCP connection open in the kernel, so no socket error arrives
    // and only the missing answers can give the broker away.
    QCOMPARE(::kill(pid, SIGSTOP), 0);
    // Wakes the broker even when a check below leaves the test early. It is declared after the
    // broker and so runs before its destructor, which could otherwise face a process unable to
    // react. A second SIGCONT to a running process has no effect.
    const auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
    QVERIFY(lost.wait(kWaitMs));
    QCOMPARE(log.count(QStringLiteral(", dropping the connection")), 1);
    QCOMPARE(::kill(pid, SIGCONT), 0);
    // Two in all: the first log-in and the one after the broker woke up.
    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 2, kWaitMs);
    QVERIFY(upstream.isSessionUp());
}

// A QCoreApplication is enough here. The moc include below belongs to the Q_OBJECT class defined
// in this source file and has to come after it.
QTEST_GUILESS_MAIN(TestMqttUpstream)
#include "tst_mqttupstream.moc"
