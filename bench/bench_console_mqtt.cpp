// The remote console's MQTT path under a burst, as a scenario: a gateway
// client publishes N values at once to a real mosquitto; they travel through
// the program's upstream connection (and its value cache), the loopback
// broker, a session and the websocket bridge to a page's websocket, while
// mosquitto_sub, subscribed to the same topics on the same broker, receives
// the same burst. Prints both times from the burst's write to the last value
// and their ratio. Options: --values=N (default 5000), --runs=N (default 3).
// Timings are printed, never asserted.

#include "bench/BrokerReference.h"
#include "gateway/console/LocalMqttBridge.h"
#include "gateway/console/MqttPacket.h"
#include "gateway/console/MqttUpstream.h"
#include "gateway/console/MqttWsBridge.h"
#include "tests/sim/MosquittoBroker.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtNetwork/QTcpSocket>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchLoop::waitFor;

// Takes whole packets off the front of the stream and counts the PUBLISH ones; other types, such
// as the replies to CONNECT and SUBSCRIBE, are removed uncounted. What is left in the stream stays
// there for the caller to extend.
int countPublishes(QByteArray& stream)
{
    int n = 0;
    for (QByteArray packet = mqttpacket::takePacket(stream); !packet.isEmpty();
         packet = mqttpacket::takePacket(stream))
        n += mqttpacket::typeOf(packet) == mqttpacket::Publish ? 1 : 0;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kx.gateway.console.mqtt.info=false"));
    const int values = BenchLoop::option(argc, argv, "--values=", 5000);
    const int runs = BenchLoop::option(argc, argv, "--runs=", 3);

    MosquittoBroker mosquitto;
    const QString error = mosquitto.start();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "mosquitto: %s\n", qPrintable(error));
        return 1;
    }
    MqttBrokerTarget target;
    target.host = QStringLiteral("127.0.0.1");
    target.port = mosquitto.tcpPort();
    // The same id appears in every topic below and in the upstream lookup, so they must change
    // together.
    target.portalId = "abc";
    LocalMqttBridge loopback;
    loopback.addInstallation(target);
    const quint16 brokerPort = loopback.start(0);
    MqttUpstream* upstream = loopback.upstreamFor("abc");
    // A zero port means the loopback broker did not start; the check comes first, so the upstream
    // is not touched in that case.
    if (!brokerPort || !waitFor([upstream] { return upstream->isSessionUp(); })) {
        std::fprintf(stderr, "upstream did not come up\n");
        return 1;
    }

    QWebSocketServer server(QStringLiteral("bench"), QWebSocketServer::NonSecureMode);
    // No port is given, so the system picks a free one, which the page's URL reads back.
    server.listen(QHostAddress::LocalHost);
    QObject::connect(&server, &QWebSocketServer::newConnection, &server, [&] {
        // Takes every waiting connection, since one signal may stand for several. Each bridge is a
        // child of the server and is deleted with it.
        while (QWebSocket* socket = server.nextPendingConnection())
            new MqttWsBridge(socket, brokerPort, &server);
    });
    QWebSocket page;
    QByteArray pageStream;
    int pageValues = 0;
    // Bytes are collected across messages, because a packet need not end where a websocket message
    // does.
    QObject::connect(&page, &QWebSocket::binaryMessageReceived, [&](const QByteArray& message) {
        pageStream += message;
        pageValues += countPublishes(pageStream);
    });
    page.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/websocket-mqtt").arg(server.serverPort())));
    if (!waitFor([&] { return page.state() == QAbstractSocket::ConnectedState; })) {
        std::fprintf(stderr, "page websocket did not open\n");
        return 1;
    }
    // CONNECT and a hand-made SUBSCRIBE go out in one message. The remaining length 0x0c is 12:
    // two bytes of packet id, two of topic length, seven of topic and one of QoS 0. A different
    // topic length means changing both length bytes.
    page.sendBinaryMessage(mqttpacket::buildConnect("page", {}, {}, 60) +
                           QByteArray::fromHex("82 0c 00 01 00 07") + "N/abc/#" + char(0));

    QTcpSocket gateway;
    gateway.connectToHost(QHostAddress::LocalHost, mosquitto.tcpPort());
    gateway.waitForConnected(BenchLoop::kWaitMs);
    gateway.write(mqttpacket::buildConnect("bench-gateway", {}, {}, 0));

    std::printf("console MQTT burst: %d values, %d runs\n", values, runs);
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        // The probe counts as one of the reference's values.
        brokerbench::Reference sub;
        // The callback publishes a probe through the gateway's connection, giving the new
        // subscriber something to receive before the burst.
        if (!sub.start(mosquitto.tcpPort(), QStringLiteral("N/abc/#"), values,
                       [&] { gateway.write(mqttpacket::buildPublish("N/abc/probe", "1")); })) {
            std::fprintf(stderr, "mosquitto_sub did not subscribe\n");
            return 1;
        }
        // What mosquitto_sub already has is taken off the burst: with 5000 values and one probe
        // received, 4999 follow.
        const int subStart = sub.received();
        waitFor([&] { return pageValues > 0; });
        QCoreApplication::processEvents();
        pageValues = 0;
        pageStream.clear();

        // Built before the clock starts, so only delivery is timed. The values rotate over 200
        // topics: number 4998 goes to topic 198.
        QByteArray burst;
        for (int i = 0; i < values - subStart; ++i)
            burst +=
                mqttpacket::buildPublish("N/abc/bench/" + QByteArray::number(i % 200) + "/Value",
                                         R"({"value":)" + QByteArray::number(i) + '}');
        QElapsedTimer clock;
        // Stays at -1 until the page has the whole burst; the check below then sets it once, so
        // later messages cannot move it.
        qint64 pageMs = -1;
        const int expected = values - subStart;
        // Qt calls slots in the order they were connected, so the counting handler above has
        // already added this message when the check runs.
        const auto onPage = QObject::connect(&page, &QWebSocket::binaryMessageReceived, [&] {
            if (pageMs < 0 && pageValues >= expected)
                pageMs = clock.elapsed();
        });
        // Wall-clock time taken next to the start of the elapsed timer, so both measurements begin
        // at practically the same moment, before the write.
        const double wallStart = double(QDateTime::currentMSecsSinceEpoch());
        clock.start();
        gateway.write(burst);
        // The wait runs the event loop, which this process needs for sending the burst and for its
        // own part of the path to the page.
        waitFor([&] { return pageMs >= 0; });
        // The handler refers to variables of this iteration and must not outlive them.
        QObject::disconnect(onPage);
        const qint64 subMs = sub.finish(wallStart);
        // 90 ms beside 60 ms gives 1.50; a reference time of zero gives 0 instead of a division by
        // zero.
        const double ratio = subMs > 0 ? double(pageMs) / double(subMs) : 0;
        ratios.push_back(ratio);
        std::printf(
            "  run %d: page through the program %lld ms, mosquitto_sub %lld ms, ratio %.2f\n",
            run + 1, static_cast<long long>(pageMs), static_cast<long long>(subMs), ratio);
    }
    // Sorting puts the median at size / 2: the second of three runs, or the upper of the middle
    // two when the number is even.
    std::sort(ratios.begin(), ratios.end());
    std::printf("  median ratio %.2f (values cached by the upstream: %lld)\n",
                ratios[ratios.size() / 2], static_cast<long long>(upstream->cache().size()));
    return 0;
}
