// The SSDP client against a responder of the test's own on the SSDP group.
// Runs in a private network namespace (see run-in-netns.sh) so that
// multicast works on loopback and port 1900 is the test's alone.
#include "network/SimpleSsdp.h"

#include <QtNetwork/QNetworkDatagram>
#include <QtNetwork/QUdpSocket>
#include <QtTest/QtTest>

namespace {

// Upper limit for the polling waits. They end as soon as their condition holds, so only a failing
// run takes the full ten seconds.
constexpr int kWaitMs = 10000;
using Headers = SimpleSsdp::Headers;

const QHostAddress kLoopback(QHostAddress::LocalHost);

// The location is the one part that varies, so a test can tell by it which answer reached the
// client. The closing blank line ends the header block.
QByteArray answer(const QByteArray& location)
{
    return "HTTP/1.1 200 OK\r\n"
           "CACHE-CONTROL: max-age=120\r\n"
           "Location: " +
           location +
           "\r\n"
           "ST: upnp:rootdevice\r\n"
           "USN: uuid:com.duraraverodiz-1::upnp:rootdevice\r\n"
           "\r\n";
}

} // namespace

class TestSsdp : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void searchIsAnsweredPerDatagram();
    void floodIsHandledInPasses();
    void withoutSocketNothingHappens();
};

void TestSsdp::parse_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<Headers>("expected");

    // Every row expects SENDER, although the datagram does not supply it: the parser takes it from
    // the address passed beside the data.
    const QByteArray sender = "127.0.0.1";
    QTest::newRow("mixed-case names, values keep case, colons stay in the value")
        << answer("http://127.0.0.1:8080/Desc.xml")
        << Headers{{"SENDER", sender},
                   {"CACHE-CONTROL", "max-age=120"},
                   {"LOCATION", "http://127.0.0.1:8080/Desc.xml"},
                   {"ST", "upnp:rootdevice"},
                   {"USN", "uuid:com.duraraverodiz-1::upnp:rootdevice"}};
    // The status line is dropped, "  odd line  " is trimmed before it is stored, and "EXT:" keeps
    // its key with an empty value.
    QTest::newRow("a line without colon goes under the empty key")
        << QByteArray("HTTP/1.1 200 OK\r\n  odd line  \r\nEXT:\r\n")
        << Headers{{"SENDER", sender}, {"", "odd line"}, {"EXT", ""}};
    // The first line is skipped only when a line feed ends it. Here there is none, so "Server:
    // box" is parsed and its name becomes SERVER.
    QTest::newRow("no line feed: the only line is a header line")
        << QByteArray("Server: box") << Headers{{"SENDER", sender}, {"SERVER", "box"}};
    // Both spellings, one of them with a space before the colon, normalise to SENDER. The real
    // sender address must still win over them.
    QTest::newRow("a Sender header cannot name another host")
        << QByteArray("HTTP/1.1 200 OK\r\nSender: 10.9.8.7\r\nsender :192.0.2.1\r\n")
        << Headers{{"SENDER", sender}};
    // "x" takes the place of the status line. "A" and "a" become the same key, so the 2 replaces
    // the 1.
    QTest::newRow("later key wins")
        << QByteArray("x\nA: 1\na: 2\n") << Headers{{"SENDER", sender}, {"A", "2"}};
    // No data still counts as one empty line without a colon, which gives an empty value under the
    // empty key.
    QTest::newRow("empty datagram") << QByteArray() << Headers{{"SENDER", sender}, {"", ""}};
}

void TestSsdp::parse()
{
    QFETCH(QByteArray, datagram);
    QFETCH(Headers, expected);
    QCOMPARE(SimpleSsdp::parseDatagram(datagram, kLoopback), expected);
    // An IPv4 sender seen through a dual-stack socket is still written dotted.
    QCOMPARE(SimpleSsdp::parseDatagram(datagram, QHostAddress(QStringLiteral("::ffff:127.0.0.1"))),
             expected);
}

// Plays the device's side: it counts the searches of one scan, answers each, and expects one
// signal per answer.
void TestSsdp::searchIsAnsweredPerDatagram()
{
    QUdpSocket responder;
    // The responder must be bound and in the group before the scan starts, as a multicast datagram
    // sent earlier would not reach it.
    QVERIFY2(responder.bind(QHostAddress(QHostAddress::AnyIPv4), SimpleSsdp::SSDP_PORT,
                            QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint),
             qPrintable(responder.errorString()));
    QVERIFY2(responder.joinMulticastGroup(QHostAddress(QLatin1String("239.255.255.250"))),
             qPrintable(responder.errorString()));

    SimpleSsdp client(true, nullptr);
    QSignalSpy found(&client, &SimpleSsdp::newDeviceDiscovered);
    client.startScan(QStringLiteral("upnp:rootdevice"));

    // Compared byte for byte, so header order and line ends count too. The ST line carries the
    // argument of startScan().
    const QByteArray expectedSearch = "M-SEARCH * HTTP/1.1\r\n"
                                      "HOST: 239.255.255.250:1900\r\n"
                                      "MAN: \"ssdp:discover\"\r\n"
                                      "MX: 4\r\n"
                                      "ST: upnp:rootdevice\r\n"
                                      "\r\n";
    int searches = 0;
    // The macro calls the lambda again and again and runs the event loop in between, so the client
    // can go on sending. The counter lives outside the lambda to add up over these calls. A search
    // with other bytes is consumed without being counted.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            while (responder.hasPendingDatagrams()) {
                const QNetworkDatagram search = responder.receiveDatagram();
                if (search.data() != expectedSearch)
                    return false;
                ++searches;
                responder.writeDatagram(answer("http://127.0.0.1:1/d.xml"), search.senderAddress(),
                                        quint16(search.senderPort()));
            }
            return searches == 4;
        }(),
        kWaitMs);
    // The four answers are identical, so four signals show that the client reports datagrams and
    // does not merge equal devices.
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 4, kWaitMs);
    for (const QList<QVariant>& args : std::as_const(found)) {
        const Headers headers = args.at(0).value<Headers>();
        QCOMPARE(headers.value("SENDER"), QByteArray("127.0.0.1"));
        QCOMPARE(headers.value("LOCATION"), QByteArray("http://127.0.0.1:1/d.xml"));
    }

    // Every scan starts on a fresh binding: an answer to the old port is lost.
    QUdpSocket late;
    // Must be read before the second scan, which replaces the binding.
    const quint16 oldPort = client.localPort();
    client.startScan(QStringLiteral("upnp:rootdevice"));
    QVERIFY(client.localPort() != 0);
    // The system may hand out the same port again. Old and new answers could then not be told
    // apart, so the check is left out.
    if (client.localPort() != oldPort) {
        // The late answer goes first: if the old port were still read, it would be counted as
        // well. Nobody answers the second scan's searches, so the fifth signal can come only from
        // these two datagrams.
        late.writeDatagram(answer("http://127.0.0.1:1/late.xml"), kLoopback, oldPort);
        late.writeDatagram(answer("http://127.0.0.1:1/new.xml"), kLoopback, client.localPort());
        QTRY_COMPARE_WITH_TIMEOUT(found.size(), 5, kWaitMs);
        QCOMPARE(found.last().at(0).value<Headers>().value("LOCATION"),
                 QByteArray("http://127.0.0.1:1/new.xml"));
    }
}

void TestSsdp::floodIsHandledInPasses()
{
    SimpleSsdp client(true, nullptr);
    QSignalSpy found(&client, &SimpleSsdp::newDeviceDiscovered);
    QUdpSocket sender;
    // The event loop does not run in this loop, so the datagrams pile up in the client's socket.
    // No scan is needed, as the constructor has already bound the port.
    for (int i = 0; i < 100; ++i)
        QCOMPARE(sender.writeDatagram(answer("http://127.0.0.1:1/" + QByteArray::number(i)),
                                      kLoopback, client.localPort()),
                 qint64(answer("http://127.0.0.1:1/" + QByteArray::number(i)).size()));
    // Loopback delivers at once; one pass takes its budget and yields.
    client.processPendingDatagrams();
    QCOMPARE(found.size(), SimpleSsdp::kDatagramBudget);
    // The test makes no further call: the client itself has to arrange the remaining passes, which
    // run while this wait spins the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 100, kWaitMs);
    // Splitting the work into passes must not reorder it: signal i carries the location sent as
    // number i.
    for (int i = 0; i < 100; ++i)
        QCOMPARE(found.at(i).at(0).value<Headers>().value("LOCATION"),
                 "http://127.0.0.1:1/" + QByteArray::number(i));
}

// With false the client has no socket. Rebinding reports failure, the other calls return without a
// signal, and startScan() does not open a port either, so localPort() stays 0.
void TestSsdp::withoutSocketNothingHappens()
{
    SimpleSsdp client(false, nullptr);
    QSignalSpy found(&client, &SimpleSsdp::newDeviceDiscovered);
    QVERIFY(!client.resetBond());
    client.startScan(QStringLiteral("upnp:rootdevice"));
    client.processPendingDatagrams();
    client.resetAfterReadError();
    QCOMPARE(client.localPort(), quint16(0));
    QCOMPARE(found.size(), 0);
}

QTEST_GUILESS_MAIN(TestSsdp)
#include "tst_ssdp.moc"
