// The network connection classes, the scanner and the transport against the
// network device simulator on loopback (no multicast needed: the transport
// is handed the announcements the scanner would make).
#include "network/KxDirectTcpDevice.h"
#include "network/KxModbusUdpDevice.h"
#include "network/KxModbusUdpInterface.h"
#include "network/KxNetClock.h"
#include "network/MdnsScanner.h"
#include "tests/sim/NetworkDeviceSimulator.h"
#include "tests/sim/VuraviSimulator.h"

#include <QtCore/QElapsedTimer>
#include <QtNetwork/QTcpSocket>
#include <QtNetwork/QUdpSocket>
#include <QtTest/QtTest>

#include <memory>

namespace {

// Runs the UDP device, the TCP device, the mDNS scanner and the transport one layer at a time
// against a simulator that init() renews for each test. recordFor() describes the simulator as an
// announcement would, and mapFor() turns that record into the map the transport takes. Recorder
// keeps what the transport reports, while signal spies do so for the lower classes. Replies arrive
// through the event loop, so a test sets up its listeners first, then acts, and then waits with a
// limit; checks made without a wait state that something has already happened when the call
// returns.
constexpr int WaitMs = 8000;
const QByteArray Serial = "HQ2231UNIT";

// One register message with its bytes copied. notify() fills it by position, so the order of the
// fields must not change.
struct Note
{
    quint16 device;
    quint16 reg;
    QByteArray payload;
    qint32 result;
};

// Listens to both kinds of message with one object, so a test can pass it to setSubscriber() and
// setCtrlSubscriber() alike.
class Recorder : public KxIf::SubscriberAbstract, public KxIf::CtrlSubscriberAbstract
{
public:
    void notify(const KxIf::Message& m) override
    {
        // The message holds a raw pointer and a length. The bytes are copied so that a note stays
        // valid after the sender's buffer is gone.
        notes.append({m.deviceId, m.registerId,
                      QByteArray(reinterpret_cast<const char*>(m.data), m.length), m.result});
    }
    void notify(const KxIf::CtrlMessage& m) override { ctrl.append({m.deviceId, m.opcode}); }
    // Counts for device 1 unless told otherwise, the id the transport gives to the first device.
    int countCtrl(KxIf::CtrlMessage::Opcode op, quint16 device = 1) const
    {
        int n = 0;
        for (const auto& c : ctrl)
            n += c.first == device && c.second == op;
        return n;
    }
    // Searches from the newest note back and gives null if the register was not reported. The
    // pointer leads into the list, so it must not be kept across a further message or a clear().
    const Note* last(quint16 reg) const
    {
        for (auto it = notes.crbegin(); it != notes.crend(); ++it)
            if (it->reg == reg)
                return &*it;
        return nullptr;
    }
    QList<Note> notes;
    QList<QPair<quint16, KxIf::CtrlMessage::Opcode>> ctrl;
};

// UDP and TCP are served on separate ports, so port and service type have to be chosen together; a
// mixed record would lead to the wrong server.
KxNetworkDevice recordFor(const NetworkDeviceSimulator& sim, bool udp,
                          const QByteArray& mode = "app")
{
    return KxNetworkDevice({{"serial", sim.serial()},
                            {"address", "127.0.0.1"},
                            {"port", QByteArray::number(udp ? sim.udpPort() : sim.tcpPort())},
                            {"prodid", "0xA053"},
                            {"mode", mode},
                            {"available", "1"},
                            {"service", udp ? NetworkDeviceSimulator::kUdpService
                                            : NetworkDeviceSimulator::kTcpService}});
}

// Only the keys listed here get through; available is written as 1 whatever the record says.
MdnsScanner::DeviceData mapFor(const KxNetworkDevice& d)
{
    return {{"serial", d.serial},
            {"address", d.address.toString().toUtf8()},
            {"port", QByteArray::number(d.port)},
            {"prodid", d.productId.toUtf8()},
            {"mode", d.mode},
            {"available", "1"},
            {"service", d.service}};
}

// Interface id 3 is the one the transports in the tests are made with.
KxIf::Message request(quint16 device, quint16 reg, const QByteArray& data = {})
{
    KxIf::Message m;
    m.interfaceId = 3;
    m.deviceId = device;
    m.registerId = reg;
    // The message points into data, so the array has to outlive its use. A temporary in the same
    // expression as the request call does.
    m.data = reinterpret_cast<const quint8*>(data.constData());
    m.length = quint16(data.size());
    return m;
}

} // namespace

// Going from single connections up to the whole transport, the tests narrow down a fault: if a UDP
// test fails, the transport tests built on it will probably fail too.
class TestNetworkDevices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void udpPollsAndWrites();
    void udpSilenceDisconnects();
    void tcpWritesFirstInRegisterOrder();
    void tcpRefusedConnectBacksOffThenGivesUp();
    void oversizedPayloadsRefused();

    void scannerReportsQualifyingAnswers();
    void scannerDropsSilentDevices();

    void transportDeviceZero_data();
    void transportDeviceZero();
    void transportAnnouncesAndRefuses();
    void transportUpdateEnableMovesToTcp();

private:
    // Has to outlive the devices under test; these are locals of the test functions, and cleanup()
    // runs after them.
    std::unique_ptr<NetworkDeviceSimulator> mSim;
};

void TestNetworkDevices::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
}

void TestNetworkDevices::init()
{
    mSim = std::make_unique<NetworkDeviceSimulator>(Serial);
    // Ports and addresses are read from the simulator later on, so nothing can go on without a
    // successful start.
    QVERIFY2(mSim->start(false), qPrintable(mSim->errorString()));
}

void TestNetworkDevices::cleanup()
{
    mSim.reset();
}

// Follows one UDP connection through first poll, changed value, unchanged value, accepted write
// and refused write.
void TestNetworkDevices::udpPollsAndWrites()
{
    KxModbusUdpDevice udp(recordFor(*mSim, true), nullptr);
    QSignalSpy connected(&udp, &KxModbusUdpDevice::deviceConnected);
    QSignalSpy reads(&udp, &KxModbusUdpDevice::kxRegReadResponse);
    QSignalSpy writes(&udp, &KxModbusUdpDevice::kxRegWriteResponse);
    // Registers may be put into the poll table before the connection exists.
    udp.addKxRegToPeriodicRequest(0xED8D);
    udp.addKxRegToPeriodicRequest(0x7777); // not on the device
    udp.connectToTheDevice();
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(udp.getPeriodicKxRegValue(0xED8D).status, quint16(0), WaitMs);
    QCOMPARE(udp.getPeriodicKxRegValue(0xED8D).rawData, QByteArray::fromHex("0005"));
    // The raw bytes 00 05 are 0x0500 = 1280, low byte first; the text form is unscaled.
    QCOMPARE(udp.getPeriodicKxRegValue(0xED8D).value, QStringLiteral("1280"));
    // A register the device does not know is answered with an error status, which is stored like
    // any other result and ends the polling of that register.
    QTRY_COMPARE_WITH_TIMEOUT(udp.getPeriodicKxRegValue(0x7777).status, quint16(0x8001), WaitMs);

    // Polled: a change on the device comes up by itself, once.
    const int before = reads.count();
    mSim->device().setRegister(0xED8D, QByteArray::fromHex("1405"));
    QTRY_COMPARE_WITH_TIMEOUT(udp.getPeriodicKxRegValue(0xED8D).rawData,
                              QByteArray::fromHex("1405"), WaitMs);
    // Exactly one report for the change, however many polls have passed in the meantime.
    QCOMPARE(reads.count(), before + 1);
    // A further poll with the same value is taken in without a report.
    const qint64 polled = udp.getPeriodicKxRegValue(0xED8D).lastUpdate;
    // A new time stamp proves that another reply came in; only then does the unchanged report
    // count below mean anything.
    QTRY_VERIFY_WITH_TIMEOUT(udp.getPeriodicKxRegValue(0xED8D).lastUpdate != polled, WaitMs);
    QCOMPARE(reads.count(), before + 1);

    // The 0x8001 register is not asked again.
    // One poll of 0xED8D per second, no more: counted against the time the
    // wait took, which a loaded machine stretches.
    QElapsedTimer window;
    window.start();
    const int requests = mSim->udpRequests();
    QTest::qWait(1200);
    // Whole seconds plus two: after 1200 ms the limit is 1 + 2 = 3 requests. The extra two cover
    // the second cut off by the division and a poll right at the edge of the window.
    const qint64 polls = window.elapsed() / 1000 + 2;
    QVERIFY2(mSim->udpRequests() - requests <= polls,
             qPrintable(QStringLiteral("%1 requests in %2 ms")
                            .arg(mSim->udpRequests() - requests)
                            .arg(window.elapsed())));

    // True means the request was taken for sending; the device's verdict comes with the write
    // response.
    QVERIFY(udp.sendWriteRequestToTheDevice(0xEDF0, QByteArray::fromHex("5E01")));
    QTRY_COMPARE_WITH_TIMEOUT(writes.count(), 1, WaitMs);
    // The second argument of the signal is the register, the third the register data with its
    // status.
    QCOMPARE(writes.first().at(1).value<ushort>(), ushort(0xEDF0));
    QCOMPARE(mSim->device().registerValue(0xEDF0), QByteArray::fromHex("5E01"));
    QCOMPARE(udp.getPeriodicKxRegValue(0xEDF0).writeTransactionId, quint16(0));

    // The write is still sent and a write response still comes, but with status 0x8102. A listener
    // therefore has to look at the status and not take the signal alone as success.
    mSim->setReadOnly(0xEDF6, true);
    QVERIFY(udp.sendWriteRequestToTheDevice(0xEDF6, QByteArray::fromHex("0005")));
    QTRY_COMPARE_WITH_TIMEOUT(writes.count(), 2, WaitMs);
    QCOMPARE(writes.last().at(2).value<KxModbusUdpDevice::KxRegData>().status, quint16(0x8102));
}

// A UDP socket does not notice that its peer has gone, so the loss has to be recognised from
// missing replies.
void TestNetworkDevices::udpSilenceDisconnects()
{
    KxModbusUdpDevice udp(recordFor(*mSim, true), nullptr);
    QSignalSpy connected(&udp, &KxModbusUdpDevice::deviceConnected);
    QSignalSpy disconnected(&udp, &KxModbusUdpDevice::deviceDisconnected);
    udp.addKxRegToPeriodicRequest(0xED8D);
    udp.connectToTheDevice();
    // The device has to be connected first, or the silence would test a failed connection instead
    // of a lost one.
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, WaitMs);
    mSim->setSilent(true);
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, WaitMs);
    QVERIFY(!udp.hasPeriodicKxReg(0xED8D)); // the table goes with the connection
}

// Fills the queues before connecting, then reads the order of sending from the frames the
// simulator received.
void TestNetworkDevices::tcpWritesFirstInRegisterOrder()
{
    KxDirectTcpDevice tcp(recordFor(*mSim, false), nullptr);
    QSignalSpy connected(&tcp, &KxDirectTcpDevice::deviceConnected);
    QSignalSpy reads(&tcp, &KxDirectTcpDevice::kxRegReadResponse);
    QSignalSpy writes(&tcp, &KxDirectTcpDevice::kxRegWriteResponse);
    // The same read is queued twice and has to be sent once.
    tcp.queueRead(0xED8D);
    tcp.queueRead(0xED8D);
    // The higher register goes in first on purpose, so that sending in queue order would be
    // noticed.
    QVERIFY(tcp.queueWrite(0xEDF6, QByteArray::fromHex("7805")));
    QVERIFY(tcp.queueWrite(0xEDF0, QByteArray::fromHex("6400")));
    QVERIFY(tcp.queueWrite(0xEDF0, QByteArray::fromHex("6400"))); // same value: sent once
    tcp.connectToTheDevice();
    QTRY_COMPARE_WITH_TIMEOUT(connected.count(), 1, WaitMs);
    // The read is sent after the writes, so once its answer is here the writes are done and can be
    // compared without a further wait.
    QTRY_COMPARE_WITH_TIMEOUT(reads.count(), 1, WaitMs);
    QCOMPARE(writes.count(), 2);
    QStringList order;
    const QList<QByteArray> frames = mSim->device().receivedFrames();
    // The first six characters are the colon, the command digit and the register with its low byte
    // first: 8 writes, 7 reads, and F0ED is 0xEDF0. Upper case makes the comparison independent of
    // how the hex digits were written.
    for (const QByteArray& f : frames)
        order << QString::fromLatin1(f.left(6).toUpper());
    // Three frames for six calls' worth of queueing rules: both writes in rising register order,
    // then the read, with the duplicates gone.
    QCOMPARE(order, QStringList({":8F0ED", ":8F6ED", ":78DED"}));
    QCOMPARE(reads.first().at(2).value<KxModbusUdpDevice::KxRegData>().rawData,
             QByteArray::fromHex("0005"));
}

// Closes the TCP server and measures the time between attempts, then checks that giving up leaves
// an idle device.
void TestNetworkDevices::tcpRefusedConnectBacksOffThenGivesUp()
{
    mSim->setTcpListening(false);
    KxDirectTcpDevice tcp(recordFor(*mSim, false), nullptr);
    QSignalSpy disconnected(&tcp, &KxDirectTcpDevice::deviceDisconnected);
    // When each attempt was refused, on the device's own socket.
    auto* socket = tcp.findChild<QTcpSocket*>();
    QVERIFY(socket);
    QElapsedTimer clock;
    QList<qint64> refusedAt;
    connect(socket, &QTcpSocket::errorOccurred, this,
            [&refusedAt, &clock] { refusedAt.append(clock.elapsed()); });
    // One read and one write are queued, so the checks at the end show that giving up empties both
    // queues.
    tcp.queueRead(0xED8D);
    QVERIFY(tcp.queueWrite(0xEDF0, QByteArray::fromHex("6400")));
    // Started before the first attempt, which may be refused straight away on loopback.
    clock.start();
    tcp.connectToTheDevice();
    // A refused attempt is not repeated every pass: after a while the
    // connection is given up and said so, with nothing left queued.
    QTRY_COMPARE_WITH_TIMEOUT(disconnected.count(), 1, 30000);
    // The first try and one per pause, the pause doubling from its start up
    // to its cap. A pass of the loop and a slow machine may add to a pause;
    // a coarse timer may also end it up to 5 % early.
    QCOMPARE(refusedAt.size(), KxDirectTcpDevice::kRefusedAttemptLimit + 1);
    // Entry i is the attempt after pause i, and the shift doubles the pause each time. With a
    // start of 100 and a cap of 400, for example, the pauses would be 100, 200, 400, 400.
    for (int i = 1; i < refusedAt.size(); ++i) {
        const qint64 pause = qMin(qint64(KxDirectTcpDevice::kRefusedRetryStartMs) << (i - 1),
                                  qint64(KxDirectTcpDevice::kRefusedRetryMaxMs));
        const qint64 gap = refusedAt.at(i) - refusedAt.at(i - 1);
        // For a pause of 1000 ms, gaps from 950 up to but not including 2000 pass.
        QVERIFY2(gap >= pause - pause / 20 && gap < pause + 1000,
                 qPrintable(
                     QStringLiteral("pause %1: %2 ms, expected %3 ms").arg(i).arg(gap).arg(pause)));
    }
    QVERIFY(tcp.queuedReads().isEmpty());
    QVERIFY(!tcp.hasPendingWrites());
    QCOMPARE(tcp.socketState(), QAbstractSocket::UnconnectedState);
}

// Refusal happens when the write is handed over, before anything is sent, so no connection is made
// in this test.
void TestNetworkDevices::oversizedPayloadsRefused()
{
    KxDirectTcpDevice tcp(recordFor(*mSim, false), nullptr);
    // 256 bytes is one more than a single byte can count; the refused write must not stay in the
    // queue either.
    QVERIFY(!tcp.queueWrite(0xEDF0, QByteArray(256, 'x')));
    QVERIFY(!tcp.hasPendingWrites());
    KxModbusUdpDevice udp(recordFor(*mSim, true), nullptr);
    // Register and length add 4 bytes to the frame's data. 250 bytes make 254 and fit its one-byte
    // count, while 251 are padded to 252 and make 256.
    QVERIFY(!udp.sendWriteRequestToTheDevice(0xEDF0, QByteArray(251, 'x')));
    // A refused write must not use up a transaction id.
    QCOMPARE(udp.lastTransactionId(), quint16(0));
    QVERIFY(udp.sendWriteRequestToTheDevice(0xEDF0, QByteArray(250, 'x')));
}

// Hands announcements straight to onMessageReceived(), so the outcome does not depend on multicast
// reaching the scanner.
void TestNetworkDevices::scannerReportsQualifyingAnswers()
{
    QMdnsEngine::Endpoint endpoint;
    // Port 0 asks the system for a free port when binding, which avoids a clash with an mDNS
    // service already running.
    endpoint.port = 0;
    MdnsScanner scanner({NetworkDeviceSimulator::kUdpService, NetworkDeviceSimulator::kTcpService});
    scanner.setEndpoint(endpoint);
    QSignalSpy discovered(&scanner, &MdnsScanner::deviceDiscovered);
    QSignalSpy updated(&scanner, &MdnsScanner::deviceUpdated);
    scanner.startScan();
    // Ids start at 0 and go up by one per question, so two service types leave the counter at 2.
    QCOMPARE(scanner.lastTransactionId(), quint16(2)); // one question per type

    const QMdnsEngine::Message tcp = mSim->announcement(NetworkDeviceSimulator::kTcpService);
    scanner.onMessageReceived(tcp);
    QCOMPARE(discovered.count(), 1);
    const auto map = discovered.first().at(0).value<MdnsScanner::DeviceData>();
    // The map joins data from several records of one message: host name and port, the address, and
    // the TXT pairs.
    QCOMPARE(map.value("hostname"), "sim-" + Serial);
    QCOMPARE(map.value("service"), QByteArray(NetworkDeviceSimulator::kTcpService));
    QCOMPARE(map.value("port"), QByteArray::number(mSim->tcpPort()));
    QCOMPARE(map.value("address"), QByteArray("127.0.0.1"));
    QCOMPARE(map.value("prodid"), QByteArray("0xA042"));
    scanner.onMessageReceived(mSim->announcement(NetworkDeviceSimulator::kUdpService));
    // The serial identifies the device. A second service under a known serial is an update and not
    // a new device, and both services are kept.
    QCOMPARE(updated.count(), 1);
    QCOMPARE(scanner.services(Serial).size(), 2);

    // Without the marker, an address or a serial nothing is reported.
    const auto without = [&](quint16 type, const QByteArray& key) {
        QMdnsEngine::Message m;
        m.setResponse(true);
        const QList<QMdnsEngine::Record> records = tcp.records();
        for (QMdnsEngine::Record r : records) {
            // With an empty key, the whole record of the given type is left out. With a key, the
            // type is not looked at and the pair is taken out of the TXT record.
            if (r.type() == type && key.isEmpty())
                continue;
            if (r.type() == QMdnsEngine::TXT && !key.isEmpty()) {
                // Works on a copy of the pairs, which therefore has to be set back into the
                // record.
                auto pairs = r.attributes();
                pairs.remove(key);
                r.setAttributes(pairs);
            }
            m.addRecord(r);
        }
        return m;
    };
    for (const auto& m : {without(QMdnsEngine::TXT, "tamselo"), without(QMdnsEngine::TXT, "serial"),
                          without(QMdnsEngine::A, {})})
        scanner.onMessageReceived(m);
    // The sum stays at 1 + 1. Both signals count because a wrongly accepted message with the known
    // serial would come as an update.
    QCOMPARE(discovered.count() + updated.count(), 2);

    scanner.stopScan();
    scanner.onMessageReceived(tcp); // idle: ignored
    QCOMPARE(updated.count(), 1);
}

// Backdates the last sighting and calls the check by hand, so the limit is tested without waiting
// for it.
void TestNetworkDevices::scannerDropsSilentDevices()
{
    QMdnsEngine::Endpoint endpoint;
    endpoint.port = 0;
    MdnsScanner scanner({NetworkDeviceSimulator::kUdpService});
    scanner.setEndpoint(endpoint);
    QSignalSpy removed(&scanner, &MdnsScanner::deviceRemoved);
    scanner.startScan();
    scanner.onMessageReceived(mSim->announcement(NetworkDeviceSimulator::kUdpService));
    // Uses the scanner's own clock function, so the age is exact up to the time between these
    // lines: 17900 ms is kept and 18500 ms is dropped.
    scanner.lastSeen[Serial] = kxNetNowMs() - 17900;
    scanner.onCheckDevicesTimeout();
    QCOMPARE(removed.count(), 0);
    scanner.lastSeen[Serial] = kxNetNowMs() - 18500;
    scanner.onCheckDevicesTimeout();
    QCOMPARE(removed.count(), 1);
    const auto map = removed.first().at(0).value<MdnsScanner::DeviceData>();
    // A removal carries the serial alone, so a receiver has to find everything else from that.
    QCOMPARE(map, MdnsScanner::DeviceData({{"serial", Serial}}));
    // The services are forgotten too, so a device that returns later starts from nothing.
    QVERIFY(scanner.services(Serial).isEmpty());
}

// Device id 0 is the transport itself. taken is the return value of the call, notes the number of
// replies; the two are independent, as the rows show.
void TestNetworkDevices::transportDeviceZero_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<quint16>("reg");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("notes");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("result");
    // Length 6 takes in the closing zero byte of the five-letter text.
    QTest::newRow("name") << false << quint16(0x010C) << QByteArray() << true << 1
                          << QByteArray("mbudp", 6) << 0;
    QTest::newRow("product") << false << quint16(0x0100) << QByteArray() << true << 1
                             << QByteArray::fromHex("0004FEFE") << 0;
    QTest::newRow("baud get") << false << quint16(0xE800) << QByteArray() << true << 1
                              << QByteArray() << 2;
    // Accepted without any reply, so a caller must not wait for one here.
    QTest::newRow("connect get") << false << quint16(0x0060) << QByteArray() << true << 0
                                 << QByteArray() << 0;
    QTest::newRow("other get") << false << quint16(0x1234) << QByteArray() << true << 1
                               << QByteArray() << 1;
    // 00 C2 01 00 is 0x0001C200 = 115200, low byte first. This rate is accepted and echoed.
    QTest::newRow("baud 115200") << true << quint16(0xE800) << QByteArray::fromHex("00C20100")
                                 << true << 1 << QByteArray::fromHex("00C20100") << 0;
    // 80 25 00 00 is 0x2580 = 9600. The request counts as taken, but its reply carries result 2
    // and no payload.
    QTest::newRow("baud 9600") << true << quint16(0xE800) << QByteArray::fromHex("80250000") << true
                               << 1 << QByteArray() << 2;
    // The one row that returns false; a reply is still sent, with result -1.
    QTest::newRow("other set") << true << quint16(0x010C) << QByteArray("x") << false << 1
                               << QByteArray() << -1;
}

void TestNetworkDevices::transportDeviceZero()
{
    QFETCH(bool, set);
    QFETCH(quint16, reg);
    QFETCH(QByteArray, data);
    QFETCH(bool, taken);
    QFETCH(int, notes);
    QFETCH(QByteArray, payload);
    QFETCH(int, result);
    Recorder rec;
    // Neither service types nor a started scan are needed, because requests to device 0 are
    // answered by the transport alone.
    KxModbusUdpInterface transport(3, {}, nullptr);
    transport.setSubscriber(&rec);
    const KxIf::Message m = request(0, reg, data);
    // The replies are checked right after the call with no event loop in between, so they have to
    // be delivered before it returns.
    QCOMPARE(set ? transport.setRequest(m) : transport.publishRequest(m), taken);
    QCOMPARE(rec.notes.size(), notes);
    // Rows without a reply have no first note to look at.
    if (notes) {
        QCOMPARE(rec.notes.first().payload, payload);
        QCOMPARE(rec.notes.first().result, result);
    }
    // A device id never handed out.
    rec.notes.clear();
    // An unknown device does not make the call return false; the failure is told in the reply's
    // result.
    QVERIFY(transport.publishRequest(request(7, 0x0100)));
    QCOMPARE(rec.notes.value(0).result, qint32(KxIf::Message::NoDevice));
}

// Takes one device from its announcement to Ready and then through a read, a refused write, a
// repeated refused write and a queued one.
void TestNetworkDevices::transportAnnouncesAndRefuses()
{
    Recorder rec;
    KxModbusUdpInterface transport(3, {}, nullptr);
    transport.setSubscriber(&rec);
    transport.setCtrlSubscriber(&rec);
    const KxNetworkDevice udpRecord = recordFor(*mSim, true);
    transport.onDeviceDiscovered(mapFor(udpRecord));
    // Ids for devices start at 1, as 0 belongs to the transport.
    QCOMPARE(transport.deviceId(Serial), quint16(1));
    QCOMPARE(rec.countCtrl(KxIf::CtrlMessage::Added), 1);
    QVERIFY(rec.last(0x0100));
    // The product id is reported together with the announcement, before any reply from the device:
    // 0xA053 as 53 A0 between 00 and FE.
    QCOMPARE(rec.last(0x0100)->payload, QByteArray::fromHex("0053A0FE"));
    QTRY_COMPARE_WITH_TIMEOUT(rec.countCtrl(KxIf::CtrlMessage::Ready), 1, WaitMs);
    // Announced again: no second object, no second Added.
    transport.onDeviceDiscovered(mapFor(udpRecord));
    QCOMPARE(rec.countCtrl(KxIf::CtrlMessage::Added), 1);

    // A polled value, then a write the device refuses as read-only: the hub
    // hears a refusal, not a success.
    QVERIFY(transport.publishRequest(request(1, 0xEDF6)));
    QTRY_VERIFY_WITH_TIMEOUT(rec.last(0xEDF6), WaitMs);
    QCOMPARE(rec.last(0xEDF6)->payload, mSim->device().registerValue(0xEDF6));
    mSim->setReadOnly(0xEDF6, true);
    // Emptied so that last() cannot find the note from the read above and end the wait too early.
    rec.notes.clear();
    // The first write is taken because the refusal is not yet known; the device's status 0x8102
    // then arrives as ReadOnly.
    QVERIFY(transport.setRequest(request(1, 0xEDF6, QByteArray::fromHex("0005"))));
    QTRY_VERIFY_WITH_TIMEOUT(rec.last(0xEDF6), WaitMs);
    QCOMPARE(rec.last(0xEDF6)->result, qint32(KxIf::Message::ReadOnly));
    // The stored refusal now answers at once.
    rec.notes.clear();
    // Now false, and the reply is there without a wait, so the transport answers from the stored
    // status.
    QVERIFY(!transport.setRequest(request(1, 0xEDF6, QByteArray::fromHex("0005"))));
    QCOMPARE(rec.last(0xEDF6)->result, qint32(KxIf::Message::ReadOnly));

    // A further update-enable register goes to the TCP queue: taken.
    QVERIFY(transport.setRequest(request(1, 0x0011, QByteArray(1, '\1'))));
    // The TCP side exists for this serial although only the UDP service was announced.
    QCOMPARE(transport.tcpDevice(Serial)->queuedWrites().count(0x0011), 1);
}

// Writes the register that starts an update and follows the handover from UDP to TCP, including
// the time at which UDP closes.
void TestNetworkDevices::transportUpdateEnableMovesToTcp()
{
    Recorder rec;
    KxModbusUdpInterface transport(3, {}, nullptr);
    transport.setSubscriber(&rec);
    transport.setCtrlSubscriber(&rec);
    KxNetworkDevice tcpRecord = recordFor(*mSim, false);
    // Both services are announced under one serial, so they have to end up as a single device that
    // becomes Ready once.
    transport.onDeviceDiscovered(mapFor(tcpRecord));
    transport.onDeviceDiscovered(mapFor(recordFor(*mSim, true)));
    QTRY_COMPARE_WITH_TIMEOUT(rec.countCtrl(KxIf::CtrlMessage::Ready), 1, WaitMs);
    KxModbusUdpDevice* udp = transport.udpDevice(Serial);

    QByteArray tcpBytes;
    connect(mSim.get(), &NetworkDeviceSimulator::tcpBytesReceived, this,
            [&tcpBytes](const QByteArray& b) { tcpBytes += b; });
    // When the UDP socket closed.
    auto* udpSocket = udp->findChild<QUdpSocket*>();
    QVERIFY(udpSocket);
    QElapsedTimer clock;
    // -1 means not closed yet; the handler stores a time only while it is negative, so a later
    // change cannot overwrite the first closing.
    qint64 udpClosedAt = -1;
    connect(udpSocket, &QUdpSocket::stateChanged, this,
            [&udpClosedAt, &clock](QAbstractSocket::SocketState state) {
                if (state == QAbstractSocket::UnconnectedState && udpClosedAt < 0)
                    udpClosedAt = clock.elapsed();
            });
    clock.start();
    QVERIFY(transport.setRequest(request(1, 0x0010, QByteArray(1, '\0'))));
    QVERIFY(transport.comesFromAnUpdate(Serial));
    // Still open directly after the call: the answer to a request already on its way can come in
    // before the delayed closing.
    QCOMPARE(udp->socketState(), QAbstractSocket::ConnectedState);
    QTRY_VERIFY_WITH_TIMEOUT(tcpBytes.contains(":8100000"), WaitMs);
    QTRY_COMPARE(udp->socketState(), QAbstractSocket::UnconnectedState);
    // Closed after the short delay that lets the request's answer in, not
    // at once and not much later.
    QVERIFY2(udpClosedAt >= KxModbusUdpInterface::kUdpCloseDelayMs &&
                 udpClosedAt < KxModbusUdpInterface::kUdpCloseDelayMs + 1000,
             qPrintable(QString::number(udpClosedAt)));
    // The closing of UDP must not be reported as a loss, or listeners would drop a device that is
    // still in use.
    QCOMPARE(rec.countCtrl(KxIf::CtrlMessage::Disconnected), 0); // TCP carries the device now

    // A rescan while the update runs leaves the TCP connection alone.
    transport.startScan();
    // Runs the event loop for a moment, so that a wrong reaction to the rescan would have time to
    // show in the next two checks.
    QTest::qWait(300);
    QCOMPARE(transport.tcpDevice(Serial)->socketState(), QAbstractSocket::ConnectedState);
    QCOMPARE(rec.countCtrl(KxIf::CtrlMessage::Removed), 0);
    transport.stopScan();
}

// The application object made here provides the event loop that sockets, timers and the waits in
// the tests rely on.
QTEST_MAIN(TestNetworkDevices)
#include "tst_networkdevices.moc"
