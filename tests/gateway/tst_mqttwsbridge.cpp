// The websocket bridge byte for byte in both directions between a real
// websocket client and a loopback TCP peer standing for the broker, its
// endings from either side, and one console session through it to the
// loopback broker.

#include "gateway/console/LocalMqttBridge.h"
#include "gateway/console/MqttPacket.h"
#include "gateway/console/MqttUpstream.h"
#include "gateway/console/MqttWsBridge.h"
#include "tests/gateway/ConsoleMqttKit.h"

#include <QtCore/QPointer>
#include <QtTest/QtTest>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

#include <memory>

namespace {

constexpr int kWaitMs = 20000;

// The local web server's part: every websocket it accepts gets a bridge to
// the given broker port, parented to the server.
class BridgeHost : public QObject
{
public:
    explicit BridgeHost(quint16 brokerPort)
        : mServer(QStringLiteral("test"), QWebSocketServer::NonSecureMode), mBrokerPort(brokerPort)
    {
        mServer.listen(QHostAddress::LocalHost);
        connect(&mServer, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* socket = mServer.nextPendingConnection())
                bridges.append(new MqttWsBridge(socket, mBrokerPort, this));
        });
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1/websocket-mqtt").arg(mServer.serverPort()));
    }
    QList<QPointer<MqttWsBridge>> bridges;

private:
    QWebSocketServer mServer;
    quint16 mBrokerPort;
};

// A page-side websocket client that gathers what it receives.
struct Page
{
    QWebSocket socket;
    QByteArray received;
    int messages = 0;
    QSignalSpy* closedSpy = nullptr;
    Page()
    {
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray& message) {
                             received += message;
                             ++messages;
                         });
    }
    bool open(const QUrl& url)
    {
        QSignalSpy connected(&socket, &QWebSocket::connected);
        socket.open(url);
        return connected.wait(kWaitMs);
    }
};

} // namespace

class TestMqttWsBridge : public QObject
{
    Q_OBJECT
private slots:
    void bytesPassUnchanged();
    void pageClosesFirst();
    void brokerClosesFirst();
    void nothingListening();
    void serverDestroyedWithOpenBridge();
    void consoleSessionThroughLoopbackBroker();
};

void TestMqttWsBridge::bytesPassUnchanged()
{
    QTcpServer broker;
    QVERIFY(broker.listen(QHostAddress::LocalHost));
    BridgeHost host(broker.serverPort());
    Page page;
    QVERIFY(page.open(host.url()));
    // Written before the broker side is even accepted; a text message is
    // not MQTT and goes nowhere.
    const QByteArray first = QByteArray::fromHex("10 0c 00 04 4d 51 54 54 04 02 00 3c 00");
    const QByteArray second = QByteArray::fromHex("00 c0");
    page.socket.sendBinaryMessage(first);
    page.socket.sendTextMessage(QStringLiteral("hello"));
    page.socket.sendBinaryMessage(second);
    QTRY_VERIFY_WITH_TIMEOUT(broker.hasPendingConnections(), kWaitMs);
    RawPeer peer(broker.nextPendingConnection());
    QVERIFY(peer.take(first + second));
    QTRY_COMPARE(host.bridges.size(), 1);

    // All 256 byte values, both ways.
    QByteArray every(256, 0);
    for (int i = 0; i < 256; ++i)
        every[i] = char(i);
    page.socket.sendBinaryMessage(every);
    QVERIFY(peer.take(every));
    peer.write(every + every);
    QTRY_COMPARE_WITH_TIMEOUT(page.received.size(), 512, kWaitMs);
    QCOMPARE(page.received, every + every);
    QVERIFY(peer.received().isEmpty());
    QVERIFY(host.bridges.first());
}

void TestMqttWsBridge::pageClosesFirst()
{
    QTcpServer broker;
    QVERIFY(broker.listen(QHostAddress::LocalHost));
    BridgeHost host(broker.serverPort());
    Page page;
    QVERIFY(page.open(host.url()));
    QTRY_VERIFY_WITH_TIMEOUT(broker.hasPendingConnections(), kWaitMs);
    std::unique_ptr<QTcpSocket> brokerSide(broker.nextPendingConnection());
    QTRY_COMPARE(host.bridges.size(), 1);
    const QPointer<MqttWsBridge> bridge = host.bridges.first();
    page.socket.close();
    QTRY_VERIFY_WITH_TIMEOUT(brokerSide->state() == QAbstractSocket::UnconnectedState, kWaitMs);
    QTRY_VERIFY(bridge.isNull());
}

void TestMqttWsBridge::brokerClosesFirst()
{
    LogCapture log;
    QTcpServer broker;
    QVERIFY(broker.listen(QHostAddress::LocalHost));
    BridgeHost host(broker.serverPort());
    Page page;
    QSignalSpy closed(&page.socket, &QWebSocket::disconnected);
    QVERIFY(page.open(host.url()));
    QTRY_VERIFY_WITH_TIMEOUT(broker.hasPendingConnections(), kWaitMs);
    QTcpSocket* brokerSide = broker.nextPendingConnection();
    QTRY_COMPARE(host.bridges.size(), 1);
    brokerSide->disconnectFromHost();
    QVERIFY(closed.wait(kWaitMs));
    QCOMPARE(page.socket.closeCode(), QWebSocketProtocol::CloseCodeNormal);
    QTRY_VERIFY(host.bridges.first().isNull());
    QCOMPARE(log.count(QStringLiteral("local bridge socket error")), 0);
}

void TestMqttWsBridge::nothingListening()
{
    LogCapture log;
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    BridgeHost host(closedPort);
    Page page;
    QSignalSpy closed(&page.socket, &QWebSocket::disconnected);
    page.socket.open(host.url());
    QVERIFY(closed.wait(kWaitMs));
    QCOMPARE(page.socket.closeCode(), QWebSocketProtocol::CloseCodeNormal);
    const QStringList warnings =
        log.matching(QStringLiteral("[MqttWsBridge] local bridge socket error"));
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(QStringLiteral("ConnectionRefusedError")),
             qPrintable(warnings.first()));
    QTRY_VERIFY(host.bridges.first().isNull());
}

void TestMqttWsBridge::serverDestroyedWithOpenBridge()
{
    QTcpServer broker;
    QVERIFY(broker.listen(QHostAddress::LocalHost));
    auto host = std::make_unique<BridgeHost>(broker.serverPort());
    Page page;
    QSignalSpy closed(&page.socket, &QWebSocket::disconnected);
    QVERIFY(page.open(host->url()));
    QTRY_VERIFY_WITH_TIMEOUT(broker.hasPendingConnections(), kWaitMs);
    std::unique_ptr<QTcpSocket> brokerSide(broker.nextPendingConnection());
    QTRY_COMPARE(host->bridges.size(), 1);
    const QPointer<MqttWsBridge> bridge = host->bridges.first();
    const QPointer<QTcpSocket> inner = bridge->findChild<QTcpSocket*>();
    QVERIFY(inner);
    host.reset();
    QVERIFY(bridge.isNull());
    QVERIFY(inner.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(brokerSide->state() == QAbstractSocket::UnconnectedState, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(page.socket.state() == QAbstractSocket::UnconnectedState, kWaitMs);
}

// The console's path end to end: websocket, bridge, loopback broker,
// session, upstream to a scripted gateway broker, and back.
void TestMqttWsBridge::consoleSessionThroughLoopbackBroker()
{
    QTcpServer gatewayBroker;
    QVERIFY(gatewayBroker.listen(QHostAddress::LocalHost));
    MqttBrokerTarget target;
    target.host = QStringLiteral("127.0.0.1");
    target.port = gatewayBroker.serverPort();
    target.portalId = "abc";
    LocalMqttBridge loopback;
    loopback.addInstallation(target);
    const quint16 port = loopback.start(0);
    QVERIFY(port);
    QVERIFY(loopback.upstreamFor("abc"));
    QTRY_VERIFY_WITH_TIMEOUT(gatewayBroker.hasPendingConnections(), kWaitMs);
    RawPeer gateway(gatewayBroker.nextPendingConnection());
    QTRY_VERIFY(mqttpacket::completeLength(gateway.received()) > 0);
    gateway.received().clear();
    gateway.write(QByteArray::fromHex("20 02 00 00"));
    QTRY_VERIFY(loopback.upstreamFor("abc")->isSessionUp());

    BridgeHost host(port);
    Page page;
    QVERIFY(page.open(host.url()));
    page.socket.sendBinaryMessage(mqttFrame(
        0x10, mqttString("MQTT") + QByteArray::fromHex("04 02 00 3C") + mqttString("page")));
    page.socket.sendBinaryMessage(
        mqttFrame(0x82, QByteArray::fromHex("00 01") + mqttString("N/abc/#") + QByteArray(1, 0)));
    QTRY_COMPARE_WITH_TIMEOUT(page.received, QByteArray::fromHex("20 02 00 00 90 03 00 01 00"),
                              kWaitMs);
    page.received.clear();
    gateway.write(mqttpacket::buildPublish("N/abc/battery/0/Soc", R"({"value":55})"));
    QTRY_COMPARE_WITH_TIMEOUT(
        page.received, mqttpacket::buildPublish("N/abc/battery/0/Soc", R"({"value":55})"), kWaitMs);
    page.socket.sendBinaryMessage(mqttpacket::buildPublish("W/abc/relay/0/State", "1"));
    const QByteArray write = mqttpacket::buildPublish("W/abc/relay/0/State", "1");
    QTRY_VERIFY_WITH_TIMEOUT(gateway.received().contains(write), kWaitMs);
}

QTEST_GUILESS_MAIN(TestMqttWsBridge)
#include "tst_mqttwsbridge.moc"
