// The request/response service against a simulated peer's service: control
// data, chunks cut at the ATT length, credits, keep-alive, the messages it
// builds and the reader of what the peer sends.

#include "ble/BleLog.h"
#include "registers/support/Cbor.h"
#include "tests/ble/RaruzPeerKit.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtTest/QSignalSpy>

using namespace bletest;

// Tests build a RaruzPeer from control data in hexadecimal, wait for the service to become
// available and then work from both ends. Requests go in through the service and come out as whole
// chunks in peer.chunks(); peer.send() and notify() play the peer, whose messages come back as
// signals. A chunk leaves only against a credit, so a test calls peer.grant() before it looks for
// output. Results arrive through the event loop, which is why they are polled with the QTRY
// macros.
class TestRaruzService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void controlData_data();
    void controlData();
    void fillerLeavesFirst();
    void shortChunkFirmware_data();
    void shortChunkFirmware();
    void chunkCutAtAttLength();
    void creditsBufferAndCoalesce();
    void creditCap();
    void creditStarvation();
    void grantAfter65Chunks();
    void keepAlive();
    void keepAliveRefused();
    void requestVectors_data();
    void requestVectors();
    void requestsMatchReferenceEncoder();
    void listSplitting();
    void reader();
    void readerStopsAtBadParameter();
    void deviceListLenient();
    void pathMessages();
    void controlMessages();
    void resetReceive();
    void secretsNeverLogged();
    void faultsMakeServiceUnavailable_data();
    void faultsMakeServiceUnavailable();
};

void TestRaruzService::initTestCase()
{
    // The meta type has to be known before a signal spy or a queued connection can store a State.
    qRegisterMetaType<BleServiceBase::State>();
}

// Byte 3 of the control data is the credit limit, byte 4 the chunk length, bytes 5 and 6 the ATT
// length with the low byte first: 64 B9 00 gives chunks of 100 and an ATT length of 185. Without
// the last two bytes the ATT length is 20, and 10 00, which is 16, is raised to 20.
void TestRaruzService::controlData_data()
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<int>("maxAtt");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<bool>("available");
    QTest::newRow("flags 1, 4 credits, 20/20") << hex("01020004141400") << 20 << 20 << true;
    QTest::newRow("five bytes") << hex("0102000414") << 20 << 20 << true;
    QTest::newRow("att below 20 raised") << hex("01020004141000") << 20 << 20 << true;
    QTest::newRow("att 185, chunk 100") << hex("0101000464B900") << 185 << 100 << true;
    // Four bytes end before the chunk length, so that stays 0 and the service does not start; the
    // ATT length still reads 20.
    QTest::newRow("too short") << hex("01020004") << 20 << 0 << false;
}

void TestRaruzService::controlData()
{
    QFETCH(QByteArray, control);
    QFETCH(int, maxAtt);
    QFETCH(int, chunk);
    QFETCH(bool, available);
    RaruzPeer peer(control);
    if (available) {
        QVERIFY(peer.waitAvailable());
        // On becoming available the service writes these two in this order. F9 is a credit grant,
        // here 0x80, so the peer starts with 128 credits.
        QTRY_COMPARE(peer.writesTo(peer.control), (QList<QByteArray>{hex("FA80FF"), hex("F980")}));
    } else {
        // After the notifications it reads the control data once more.
        QTRY_VERIFY(peer.sim->characteristic(peer.data).descriptors.first().value == hex("0100"));
        // Descriptor value 01 00 means notifications are switched on, so the service got that far,
        // yet it stays in its first state and writes nothing to the peer.
        QCOMPARE(peer.service->state(), BleServiceBase::Initial);
        QVERIFY(peer.writesTo(peer.control).isEmpty());
    }
    QCOMPARE(int(peer.service->maxAttLength), maxAtt);
    QCOMPARE(int(peer.service->chunkSize), chunk);
    // None of these lengths, 185 with chunks of 100 included, makes the service queue a filler;
    // fillerLeavesFirst has the case that does.
    QCOMPARE(peer.service->bufferedChunkCount(), 0);
}

// With chunk and ATT length both 185 the service queues a chunk of its own before the application
// asks for anything. It waits for a credit like the others and keeps its place ahead of the later
// request.
void TestRaruzService::fillerLeavesFirst()
{
    RaruzPeer peer(hex("010100"
                       "04"
                       "B9"
                       "B900"));
    QVERIFY(peer.waitAvailable());
    QCOMPARE(peer.service->bufferedChunkCount(), 1);
    peer.service->getValues(0, {0x0100});
    peer.grant(2);
    QTRY_COMPARE(peer.chunks().size(), 2);
    const QByteArray filler = peer.chunks().first();
    QCOMPARE(filler.size(), 185);
    // The filler is a SetValues (06) for instance 0 with an array of two: register 0 and a byte
    // string of B3, which is 179 bytes. The 6 head bytes and 179 zeros fill the 185 bytes exactly.
    QCOMPARE(filler.left(6), hex("0600820058B3"));
    QCOMPARE(filler.mid(6), QByteArray(179, '\0'));
    // The whole chunk fits one ATT write, so it goes straight to the characteristic that marks the
    // end of a chunk.
    QCOMPARE(peer.writesTo(peer.lastData).first().size(), 185);
    QCOMPARE(peer.chunks().last(), hex("0500811901 00"));
}

// The version is packed one byte per part, so 0x020500 is the last one whose announced chunk
// length of 100 is cut to 20, and 0x020501 the first that keeps it.
void TestRaruzService::shortChunkFirmware_data()
{
    QTest::addColumn<quint32>("version");
    QTest::addColumn<int>("chunk");
    QTest::newRow("up to 2.05 cut") << quint32(0x020500) << 20;
    QTest::newRow("later kept") << quint32(0x020501) << 100;
}

void TestRaruzService::shortChunkFirmware()
{
    QFETCH(quint32, version);
    QFETCH(int, chunk);
    RaruzPeer peer(hex("0101000464"), 0xC021, version);
    QVERIFY(peer.waitAvailable());
    QCOMPARE(int(peer.service->chunkSize), chunk);
}

// Chunks may be 64 bytes long here but a single write only 23, so one chunk takes several writes:
// all pieces but the last go to data, the last to lastData.
void TestRaruzService::chunkCutAtAttLength()
{
    RaruzPeer peer(hex("010100"
                       "04"
                       "40"
                       "1700"));
    QVERIFY(peer.waitAvailable());
    peer.grant(1);
    QTRY_COMPARE(peer.service->credits(), quint8(1));
    // A SetValues of 50 bytes: header 06 00, array of 2, register (3 bytes),
    // a byte-string head of 2 and 42 value bytes.
    const QByteArray value(42, '\x5A');
    peer.service->setValue(0, 0x0200, value);
    QTRY_COMPARE(peer.chunks().size(), 1);
    QCOMPARE(peer.chunks().first().size(), 50);
    QCOMPARE(peer.writesTo(peer.data).size(), 2);
    // The 50 bytes split into 23 + 23 + 4. The three writes together cost one credit, because
    // credits count chunks and not writes.
    QCOMPARE(peer.writesTo(peer.data)[0].size(), 23);
    QCOMPARE(peer.writesTo(peer.data)[1].size(), 23);
    QCOMPARE(peer.writesTo(peer.lastData).first().size(), 4);
    QCOMPARE(peer.service->credits(), quint8(0));
}

// Without credits, messages are gathered into chunks of up to 20 bytes. Two messages of 8 make 16;
// a third would make 24, so it opens a second chunk. A message is not split across chunks.
void TestRaruzService::creditsBufferAndCoalesce()
{
    RaruzPeer peer(hex("0102000414"));
    QVERIFY(peer.waitAvailable());
    const QByteArray eight = hex("05018219010019EC");
    QCOMPARE(eight.size(), 8);
    for (int i = 0; i < 3; ++i)
        peer.service->writeCbor(eight);
    QCOMPARE(peer.service->bufferedChunkCount(), 2);
    // One credit releases one chunk, the oldest, and the other stays buffered until the next
    // grant.
    peer.grant(1);
    QTRY_COMPARE(peer.chunks(), (QList<QByteArray>{eight + eight}));
    peer.grant(1);
    QTRY_COMPARE(peer.chunks(), (QList<QByteArray>{eight + eight, eight}));
    QCOMPARE(peer.service->bufferedChunkCount(), 0);
}

// The control data sets the limit of 4. Credits add up until then: 1 and 5 would be 6 but stay at
// 4.
void TestRaruzService::creditCap()
{
    RaruzPeer peer(hex("0102000414"));
    QVERIFY(peer.waitAvailable());
    peer.grant(1);
    peer.grant(5);
    QTRY_COMPARE(peer.service->credits(), quint8(4));
    peer.grant(200);
    // The count is 4 already, so comparing it alone would pass before the third grant is there.
    // Waiting for F9 C8, a grant of 200, on the characteristic rules that out.
    QTRY_COMPARE(peer.sim->characteristic(peer.control).value, hex("F9C8"));
    QCOMPARE(peer.service->credits(), quint8(4));
}

void TestRaruzService::creditStarvation()
{
    RaruzPeer peer(hex("0102000414"));
    QVERIFY(peer.waitAvailable());
    peer.grant(1);
    QTRY_COMPARE(peer.service->credits(), quint8(1));
    // The timer runs only while the service has no credit left. One unspent credit keeps it off;
    // the request below spends it and starts the timer at once.
    QVERIFY(!peer.service->creditTimerRunning());
    peer.service->getValues(0, {0x0100});
    QCOMPARE(peer.service->credits(), quint8(0));
    QVERIFY(peer.service->creditTimerRunning());
    // What the 10 s timer does when no credit comes back.
    QSignalSpy state(peer.service, &BleServiceBase::stateChanged);
    // The slot is called directly so that the test need not wait ten seconds.
    peer.service->freeChunkTimerTimeout();
    QCOMPARE(peer.service->state(), BleServiceBase::NotAvailable);
    QCOMPARE(state.count(), 1);
    // A grant sends what waited and stops it.
    peer.service->getValues(0, {0x0101});
    peer.grant(2);
    // The grant of 2 pays for the request that was buffered after the service had become
    // unavailable, which leaves 1. Losing the Available state does not throw buffered chunks away.
    QTRY_COMPARE(peer.service->credits(), quint8(1));
    QVERIFY(!peer.service->creditTimerRunning());
    // Every fourth write waits for the pacing timer, so the first request can
    // still be on its way when the credit count already shows the grant.
    QTRY_COMPARE(peer.chunks(), (QList<QByteArray>{hex("050081190100"), hex("050081190101")}));
}

// The service hands credits back in bulk: after 64 received chunks the peer has got nothing new,
// the 65th brings a grant of 0x41, which is 65. Each send here is a chunk of its own holding one
// Value message.
void TestRaruzService::grantAfter65Chunks()
{
    RaruzPeer peer(hex("0102000414"));
    QVERIFY(peer.waitAvailable());
    QSignalSpy values(peer.service, &DaRaruzService::itemValue);
    for (int i = 0; i < 64; ++i)
        peer.send(hex("0800190100420102"));
    QTRY_COMPARE(values.count(), 64);
    // Still only the two writes of the start. Comparing the whole list catches a grant that comes
    // too early.
    QTRY_COMPARE(peer.writesTo(peer.control), (QList<QByteArray>{hex("FA80FF"), hex("F980")}));
    peer.send(hex("0800190100420102"));
    QTRY_COMPARE(values.count(), 65);
    QTRY_COMPARE(peer.writesTo(peer.control).last(), hex("F941"));
}

namespace {
// GetValues (05) for instance 1 with an array of one register, high byte first. The fixed head 19
// announces a 16-bit number, so this matches the service's encoding only for registers from 0x0100
// up; smaller ones take a shorter form, such as 18 93.
QByteArray getValue(int reg)
{
    return hex("05018119") + char(reg >> 8) + char(reg & 0xFF);
}
// A SetValues for instance 0 that writes the two bytes 10 27 to register 0x93.
const QByteArray keepAliveMessage = hex("060082189342"
                                        "1027");
} // namespace

// A keep-alive rides along with the traffic: it goes out once when asked for and again after 20
// further chunks. The registers differ in every request, so the comparison fixes its exact place,
// before the 21st request. With 255 credits each message leaves at once in its own chunk.
void TestRaruzService::keepAlive()
{
    RaruzPeer peer(hex("010200FF40"));
    QVERIFY(peer.waitAvailable());
    peer.grant(255);
    QTRY_COMPARE(peer.service->credits(), quint8(255));
    peer.service->sendKeepAlive();
    QList<QByteArray> expected{keepAliveMessage};
    for (int i = 0; i < 25; ++i) {
        if (i == 20)
            expected.append(keepAliveMessage);
        expected.append(getValue(0x0200 + i));
        peer.service->getValues(1, {quint16(0x0200 + i)});
    }
    QTRY_COMPARE(peer.chunks(), expected);
}

// A value for register 0x93 from the peer starts the keep-alive and a refusal of the same register
// stops it for good. The 30 requests that follow exceed the 20 after which keepAlive sees the
// message repeated, so one that still ran would show up between them.
void TestRaruzService::keepAliveRefused()
{
    RaruzPeer peer(hex("010200FF40"));
    QVERIFY(peer.waitAvailable());
    peer.send(hex("08"
                  "00"
                  "1893"
                  "421027"));
    QTRY_VERIFY(peer.service->keepAliveRunning());
    QSignalSpy refused(peer.service, &DaRaruzService::valueResponse);
    peer.send(hex("09"
                  "00"
                  "1893"
                  "01"));
    QTRY_COMPARE(refused.count(), 1);
    QVERIFY(!peer.service->keepAliveRunning());
    peer.grant(255);
    QTRY_COMPARE(peer.service->credits(), quint8(255));
    QList<QByteArray> expected;
    for (int i = 0; i < 30; ++i) {
        expected.append(getValue(0x0100));
        peer.service->getValues(1, {0x0100});
    }
    QTRY_COMPARE(peer.chunks(), expected);
}

// The request examples, built by the service.
void TestRaruzService::requestVectors_data()
{
    // The number selects the call in the switch of requestVectors, since a data row cannot hold
    // the call itself. In the third vector 20 is CBOR for -1, the last index of that request.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("GetValues") << 0
                               << hex("050082190100"
                                      "19EC66");
    QTest::newRow("SetValues") << 1
                               << hex("06008218934210"
                                      "27");
    QTest::newRow("GetPathValues") << 2 << hex("0B0183000520");
    QTest::newRow("GetPathList") << 3 << hex("0A02");
}

void TestRaruzService::requestVectors()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, expected);
    RaruzPeer peer(hex("0102000414"));
    QVERIFY(peer.waitAvailable());
    // A single credit is enough only if the request fits one chunk, which the comparison at the
    // end requires as well.
    peer.grant(1);
    QTRY_COMPARE(peer.service->credits(), quint8(1));
    switch (kind) {
    case 0:
        peer.service->getValues(0, {0x0100, 0xEC66});
        break;
    case 1:
        peer.service->setValue(0, 0x0093, hex("1027"));
        break;
    case 2:
        peer.service->getPathValues(1, {0, 5, -1});
        break;
    case 3:
        peer.service->getPathList(2);
        break;
    }
    QTRY_COMPARE(peer.chunks(), QList<QByteArray>{expected});
}

// The same requests, and the peer's messages of the examples, as an
// independent CBOR encoder writes them.
void TestRaruzService::requestsMatchReferenceEncoder()
{
    QProcess python;
    python.start(QStringLiteral(TC_DEBIAN_PYTHON3), {tcSourceFile(RARUZ_VECTORS_SCRIPT)});
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    QMap<QString, QByteArray> reference;
    const QList<QByteArray> lines = python.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        // The script prints a name and a hexadecimal message per line. Lines of another shape,
        // such as the empty one after the last line break, are passed over; the size check below
        // notices when a message goes missing that way.
        if (parts.size() == 2)
            reference.insert(QString::fromLatin1(parts[0]), QByteArray::fromHex(parts[1]));
    }
    QCOMPARE(reference.size(), 9);
    QCOMPARE(reference.value("GetDeviceList"), hex("01"));
    QCOMPARE(reference.value("Connect"), hex("0303"));
    QCOMPARE(reference.value("DeviceList"), hex("028400000100"));
    QCOMPARE(reference.value("Value"), hex("080019EDF0423412"));
    QCOMPARE(reference.value("Response"), hex("07010300"));

    RaruzPeer peer(hex("01020004"
                       "40"));
    QVERIFY(peer.waitAvailable());
    // Four credits for four requests: with fewer, short messages would share a chunk and could not
    // be compared one by one.
    peer.grant(4);
    QTRY_COMPARE(peer.service->credits(), quint8(4));
    peer.service->getValues(0, {0x0100, 0xEC66});
    peer.service->setValue(0, 0x0093, hex("1027"));
    peer.service->getPathValues(1, {0, 5, -1});
    peer.service->setPathValues(1, {{-2, QVariant(QStringLiteral("on"))}, {3, QVariant(-7)}});
    QTRY_COMPARE(peer.chunks().size(), 4);
    QCOMPARE(peer.chunks()[0], reference.value("GetValues"));
    QCOMPARE(peer.chunks()[1], reference.value("SetValues"));
    QCOMPARE(peer.chunks()[2], reference.value("GetPathValues"));
    QCOMPARE(peer.chunks()[3], reference.value("SetPathValues"));

    // The reader takes the reference's peer messages.
    QSignalSpy list(peer.service, &DaRaruzService::deviceListChanged);
    QSignalSpy value(peer.service, &DaRaruzService::itemValue);
    QSignalSpy response(peer.service, &DaRaruzService::response);
    // Three messages in one chunk, 6 + 8 + 4 bytes. The reader takes them in order, so once the
    // last one's response has arrived the two before it can be compared without waiting.
    peer.send(reference.value("DeviceList") + reference.value("Value") +
              reference.value("Response"));
    QTRY_COMPARE(response.count(), 1);
    QCOMPARE(list.count(), 1);
    QCOMPARE(peer.service->deviceList.size(), 2);
    QCOMPARE(peer.service->deviceList[1].instance, quint16(1));
    QCOMPARE(value.first().at(1).value<quint16>(), quint16(0xEDF0));
    QCOMPARE(value.first().at(2).toByteArray(), hex("3412"));
    QCOMPARE(int(response.first().at(1).value<DaRaruzService::Opcodes>()), 3);
}

void TestRaruzService::listSplitting()
{
    RaruzPeer peer(hex("0102000414"));
    QVERIFY(peer.waitAvailable());
    peer.grant(4);
    QTRY_COMPARE(peer.service->credits(), quint8(4));
    // An empty list sends nothing, as the total of three chunks shows although a fourth credit is
    // there.
    peer.service->getValues(0, {});
    peer.service->getValues(0, {0x0100, 0x0101, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106});
    peer.service->setValues(0, {{0x0200, QByteArray(30, 'x')}, {0x0201, hex("01")}});
    QTRY_COMPARE(peer.chunks().size(), 3);
    // Three head bytes and five registers of 3 bytes make 18; a sixth would need 21 of the 20
    // allowed. The two left over go into a second request with its own array head.
    QCOMPARE(peer.chunks()[0], hex("050085190100190101190102190103190104"));
    QCOMPARE(peer.chunks()[1], hex("050082190105190106"));
    // The pair that cannot fit alone is skipped; the other goes.
    QCOMPARE(peer.chunks()[2], hex("060082190201"
                                   "4101"));
}

void TestRaruzService::reader()
{
    RaruzPeer peer(hex("0102000440"));
    QVERIFY(peer.waitAvailable());
    // One list collects all three signals, because separate spies could not show their order
    // relative to each other.
    QList<QString> order;
    connect(peer.service, &DaRaruzService::itemValue, this,
            [&](quint16, quint16 reg, const QByteArray& v) {
                order.append(QStringLiteral("value %1 %2").arg(reg, 0, 16).arg(bleHex(v)));
            });
    connect(peer.service, &DaRaruzService::response, this,
            [&](quint16 i, DaRaruzService::Opcodes op, qint16 r) {
                order.append(QStringLiteral("response %1 %2 %3").arg(i).arg(int(op)).arg(r));
            });
    connect(peer.service, &DaRaruzService::valueResponse, this,
            [&](quint16, quint16 reg, int reason) {
                order.append(QStringLiteral("refused %1 %2").arg(reg, 0, 16).arg(reason));
            });
    // One chunk with a Value, a Response and a refusal. In the Response 20 is CBOR for -1, and 19
    // 01F4 is the reason 500.
    peer.send(hex("0800190100420102"
                  "07010320"
                  "09001901021901F4"));
    QTRY_COMPARE(order.size(), 3);
    QCOMPARE(order,
             (QList<QString>{QStringLiteral("value 100 0102"), QStringLiteral("response 1 3 -1"),
                             QStringLiteral("refused 102 500")}));
}

void TestRaruzService::readerStopsAtBadParameter()
{
    RaruzPeer peer(hex("0102000440"));
    QVERIFY(peer.waitAvailable());
    QSignalSpy values(peer.service, &DaRaruzService::itemValue);
    QSignalSpy responses(peer.service, &DaRaruzService::response);
    // A Value whose value is an integer, then a Response that is lost with it;
    // an unknown opcode and a non-integer opcode end their chunks too.
    peer.send(hex("08001901000507010300"));
    peer.send(hex("05"
                  "07010300"));
    peer.send(hex("20"
                  "07010300"));
    // The only good chunk comes last. Chunks are read in order, so its response proves that the
    // three before it were dealt with, and that a broken chunk does not spoil the next one.
    peer.send(hex("07010300"));
    QTRY_COMPARE(responses.count(), 1);
    QCOMPARE(values.count(), 0);
}

void TestRaruzService::deviceListLenient()
{
    RaruzPeer peer(hex("0102000440"));
    QVERIFY(peer.waitAvailable());
    QSignalSpy changed(peer.service, &DaRaruzService::deviceListChanged);
    // An array of three holds one full pair, 0 and 0; the odd 1 at the end is dropped.
    peer.send(hex("02"
                  "83000001"));
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(peer.service->deviceList, (QList<DaRaruzService::DeviceListItem>{{0, 0}}));
    // Two lists in one chunk, and each is announced. The first has the number 5 where the array
    // belongs and does not stop the reader. In the second the byte string 00 counts as 0, and
    // 0x00010002 is cut to its low 16 bits, 2.
    peer.send(hex("02"
                  "05"
                  "02"
                  "82"
                  "4100"
                  "1A00010002"));
    QTRY_COMPARE(changed.count(), 3);
    QCOMPARE(peer.service->deviceList, (QList<DaRaruzService::DeviceListItem>{{0, 2}}));
}

void TestRaruzService::pathMessages()
{
    RaruzPeer peer(hex("0102000440"));
    QVERIFY(peer.waitAvailable());
    QSignalSpy lists(peer.service, &DaRaruzService::pathList);
    QSignalSpy paths(peer.service, &DaRaruzService::newPath);
    QSignalSpy values(peer.service, &DaRaruzService::pathValue);
    // The peer sends its paths joined by commas and packed. Empty entries have to survive the
    // split, because path values refer to paths by their index in this list.
    const QByteArray packed = qCompress(QByteArray("/a,,/b"));
    QByteArray pathList = hex("0D01") + Cbor::encode(Cbor(packed));
    peer.send(pathList, 64);
    // A new path may arrive as a byte string (44) or as text (62); both end up as a string.
    peer.send(hex("0E0102"
                  "442F782F79") +
              hex("0E0103"
                  "622F7A"));
    peer.send(hex("0F0102"
                  "F5"));
    // A declared size beyond the cap is not inflated.
    QByteArray bomb = packed;
    // The first four bytes written by qCompress are the unpacked size, high byte first. This turns
    // the declared size of 6 into 0x7F000006, about 2 GB, which would be allocated if it were
    // believed.
    bomb[0] = '\x7F';
    peer.send(hex("0D01") + Cbor::encode(Cbor(bomb)), 64);
    QTRY_COMPARE(lists.count(), 2);
    QCOMPARE(lists[0].at(1).toStringList(), (QStringList{"/a", "", "/b"}));
    // The refused list is still announced, with one empty entry.
    QCOMPARE(lists[1].at(1).toStringList(), QStringList{QString()});
    QCOMPARE(paths.count(), 2);
    QCOMPARE(paths[0].at(2).toString(), QStringLiteral("/x/y"));
    QCOMPARE(paths[1].at(2).toString(), QStringLiteral("/z"));
    QCOMPARE(values.count(), 1);
    QCOMPARE(values[0].at(2).value<QVariant>(), QVariant(true));
}

void TestRaruzService::controlMessages()
{
    RaruzPeer peer(hex("0102000440"));
    QVERIFY(peer.waitAvailable());
    QSignalSpy errors(peer.service, &DaRaruzService::error);
    // An error code may be one byte, taken as signed (FF is -1), or two bytes with the low byte
    // first (03 00 is 3). The unknown opcode AA raises no error, and none of the three ends the
    // service.
    peer.sim->notify(peer.control, hex("F7FF"));
    peer.sim->notify(peer.control, hex("F70300"));
    peer.sim->notify(peer.control, hex("AA01"));
    QTRY_COMPARE(errors.count(), 2);
    QCOMPARE(errors[0].at(0).value<qint16>(), qint16(-1));
    QCOMPARE(errors[1].at(0).value<qint16>(), qint16(3));
    QCOMPARE(peer.service->state(), BleServiceBase::Available);
}

void TestRaruzService::resetReceive()
{
    RaruzPeer peer(hex("0102000440"));
    QVERIFY(peer.waitAvailable());
    QSignalSpy values(peer.service, &DaRaruzService::itemValue);
    peer.sim->notify(peer.data, hex("0800190100"));
    peer.sim->notify(peer.control, hex("F8"));
    // F8 throws away the started piece. Without it the two pieces would be read as one chunk, in
    // which register 0x0100 is followed by the number 8 instead of a byte string, and no value
    // would be reported at all.
    peer.sim->notify(peer.lastData, hex("0800190101420102"));
    QTRY_COMPARE(values.count(), 1);
    QCOMPARE(values[0].at(1).value<quint16>(), quint16(0x0101));
}

namespace {
// A message handler is a plain function without an object, so the captured lines live at file
// level.
QStringList capturedLog;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    capturedLog.append(text);
}
} // namespace

// PIN, PUK and advertisement key travel through the service in both
// directions, whole and cut into pieces, in requests too long to send and in
// chunks the reader gives up on; none of it may show in a log line.
void TestRaruzService::secretsNeverLogged()
{
    const QByteArray key = hex("a1b2c3d4e5f60718293a4b5c6d7e8f90");
    QLoggingCategory::setFilterRules(QStringLiteral("kx.ble.*=true"));
    capturedLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    // The outcome is kept and checked after the handler is back in place: a failing QVERIFY
    // returns at once and would leave the capture installed for the following tests.
    bool sent = false;
    {
        RaruzPeer peer(hex("010200FF40"
                           "1400"));
        if (peer.waitAvailable()) {
            peer.service->setValue(0, 0xEC65, key);
            // The first value is 64 bytes long, too much for a 64-byte chunk once its head is
            // added, so that pair is the request that cannot be sent; the second one fits.
            peer.service->setValues(0, {{0xEC10, key + key + key + key}, {0xEC11, key}});
            peer.grant(8);
            peer.send(hex("080019EC6550") + key, 20);
            // The reader gives up at the opcode 05 in front, with the key still unread behind it.
            peer.send(hex("0500") + hex("080019EC6550") + key, 20);
            sent = QTest::qWaitFor([&] { return peer.chunks().size() >= 1; }, 10000);
        }
    }
    // The peer is already destroyed here, so lines written while the service is taken down are
    // captured too.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(sent);
    // With an empty log the search below would pass without showing anything.
    QVERIFY(capturedLog.size() > 10);
    const QString lower = QString::fromLatin1(key.toHex());
    for (const QString& line : std::as_const(capturedLog)) {
        QVERIFY2(!line.contains(lower, Qt::CaseInsensitive), qPrintable(line));
        // Four bytes of the key are enough to fail, which also catches a line that shows just the
        // beginning of a cut message.
        QVERIFY2(!line.contains(lower.left(8), Qt::CaseInsensitive), qPrintable(line));
    }
    QVERIFY(capturedLog.join('\n').contains(QLatin1String("secret")));
}

void TestRaruzService::faultsMakeServiceUnavailable_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("write error") << 0;
    QTest::newRow("service invalid") << 1;
    QTest::newRow("credit grant without count") << 2;
    QTest::newRow("error without code") << 3;
}

void TestRaruzService::faultsMakeServiceUnavailable()
{
    QFETCH(int, fault);
    RaruzPeer peer(hex("0102000414"));
    QVERIFY(peer.waitAvailable());
    // The spy starts after the service became available, so the single change it counts is the one
    // the fault causes.
    QSignalSpy state(peer.service, &BleServiceBase::stateChanged);
    switch (fault) {
    case 0:
        peer.grant(1);
        QTRY_COMPARE(peer.service->credits(), quint8(1));
        // The credit must be there first: without it the request would stay buffered and no write
        // would take place that could fail.
        peer.sim->failNextWrite();
        peer.service->getValues(0, {0x0100});
        break;
    case 1:
        peer.sim->invalidate();
        break;
    case 2:
        peer.sim->notify(peer.control, hex("F9"));
        break;
    case 3:
        peer.sim->notify(peer.control, hex("F7"));
        break;
    }
    QTRY_COMPARE(peer.service->state(), BleServiceBase::NotAvailable);
    QCOMPARE(state.count(), 1);
}

QTEST_GUILESS_MAIN(TestRaruzService)
#include "tst_raruzservice.moc"
