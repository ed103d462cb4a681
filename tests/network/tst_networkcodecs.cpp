// The wire formats of network devices: DNS messages of the mDNS engine, the
// Modbus frames and value decoding of the register codec, and the device
// record built from an announcement.
#include "network/KxModbusUdpDevice.h"
#include "network/KxNetworkDevice.h"
#include "network/KxRegModbusCodec.h"
#include "platform/mdns/MdnsMessage.h"

#include <QtTest/QtTest>

using namespace QMdnsEngine;

// Checks encoders and decoders on fixed bytes, without sockets, a simulator or waiting. Most tests
// are table driven: a slot ending in _data fills rows, and the slot of the same name runs once per
// row. The DNS tests pass messages through toPacket() and fromPacket() or feed in malformed
// packets, the codec tests compare frames and values with worked examples, and the record tests
// build a KxNetworkDevice from key and value pairs. No state is shared between tests, so they can
// run in any order.
class TestNetworkCodecs : public QObject
{
    Q_OBJECT

private slots:
    void dnsRoundTripWithCompression();
    void dnsRefusesBadNames_data();
    void dnsRefusesBadNames();
    void dnsTxtPairs();

    void registerSizes_data();
    void registerSizes();
    void workedFrames_data();
    void workedFrames();
    void multiResponse();
    void decodeValue_data();
    void decodeValue();

    void recordFields_data();
    void recordFields();
    void recordPayloads_data();
    void recordPayloads();
};

// Writes four records that share name endings, then reads the packet back, so compression and its
// undoing are tested together.
void TestNetworkCodecs::dnsRoundTripWithCompression()
{
    Message m;
    m.setResponse(true);
    m.setTransactionId(7);
    Record ptr;
    ptr.setName("_kxdirect._tcp.local.");
    ptr.setType(PTR);
    // Ends with the record's own name, so this target can be written as the label dev1 and a
    // pointer to the name before it.
    ptr.setTarget("dev1._kxdirect._tcp.local.");
    Record srv;
    srv.setName("dev1._kxdirect._tcp.local.");
    srv.setType(SRV);
    srv.setPort(502);
    srv.setTarget("dev1.local.");
    Record a;
    a.setName("dev1.local.");
    a.setType(A);
    a.setAddress(QHostAddress(QStringLiteral("192.168.1.20")));
    Record aaaa;
    aaaa.setName("dev1.local.");
    aaaa.setType(AAAA);
    aaaa.setAddress(QHostAddress(QStringLiteral("fe80::1")));
    // The order is kept through the packet; the indices 0 to 3 below depend on it.
    for (const Record& r : {ptr, srv, a, aaaa})
        m.addRecord(r);
    // Three of the names contain _kxdirect: the PTR name, its target and the SRV name.
    // Uncompressed, the count below would be 3.
    const QByteArray packet = toPacket(m);
    // The repeated suffixes are written once.
    QCOMPARE(packet.count("_kxdirect"), 1);

    Message back;
    QVERIFY(fromPacket(packet, &back));
    QVERIFY(back.isResponse());
    QCOMPARE(back.transactionId(), quint16(7));
    const QList<Record> records = back.records();
    // Checked before indexing, since operator[] on a shorter list would be out of range.
    QCOMPARE(records.size(), 4);
    QCOMPARE(records[0].target(), QByteArray("dev1._kxdirect._tcp.local."));
    QCOMPARE(records[1].name(), QByteArray("dev1._kxdirect._tcp.local."));
    QCOMPARE(records[1].port(), quint16(502));
    QCOMPARE(records[1].target(), QByteArray("dev1.local."));
    QCOMPARE(records[2].address(), QHostAddress(QStringLiteral("192.168.1.20")));
    QCOMPARE(records[3].address(), QHostAddress(QStringLiteral("fe80::1")));
}

void TestNetworkCodecs::dnsRefusesBadNames_data()
{
    QTest::addColumn<QByteArray>("packet");
    // The 12-byte DNS header: id 0, flags 0x8400, one question and no other records. The name
    // under test therefore begins at offset 12, which is 0x0C.
    const QByteArray header = QByteArray::fromHex("000084000001000000000000");
    // A pointer to itself, a pointer forward, two pointers to each other,
    // a label running past the end, a reserved label kind.
    QTest::newRow("self") << header + QByteArray::fromHex("C00C00010001");
    // C0 10 points to offset 16, where a zero byte would read as a valid empty name. The packet
    // has to be refused for the forward direction alone.
    QTest::newRow("forward") << header + QByteArray::fromHex("C01000010001");
    QTest::newRow("ping-pong") << header + QByteArray::fromHex("01610C") +
                                      QByteArray::fromHex("C00C0001");
    // The label "a" at offset 12 is followed by a pointer at 14 back to 12, giving a.a.a without
    // end. The pointer does go backwards, so comparing its target with its own position is not
    // enough to stop it.
    QTest::newRow("loop through label") << header + QByteArray::fromHex("0161C00C00010001");
    // 3F announces 63 bytes, the longest label DNS allows, but a single byte follows.
    QTest::newRow("overrun") << header + QByteArray::fromHex("3F61");
    // The top two bits of a length byte are 00 for a label and 11 for a pointer; 80 has 10, which
    // is neither.
    QTest::newRow("reserved") << header + QByteArray::fromHex("8061000001");
    // Five bytes, fewer than the 12 of the fixed header.
    QTest::newRow("short header") << QByteArray::fromHex("0000840000");
}

// Requires just the refusal; what a failed parse leaves in the message is not checked.
void TestNetworkCodecs::dnsRefusesBadNames()
{
    QFETCH(QByteArray, packet);
    Message m;
    QVERIFY(!fromPacket(packet, &m));
}

// Covers the three shapes of a TXT entry: a plain value, an empty one and one that contains the
// separator itself.
void TestNetworkCodecs::dnsTxtPairs()
{
    Message m;
    m.setResponse(true);
    Record txt;
    txt.setName("dev1._kxdirect._tcp.local.");
    txt.setType(TXT);
    txt.addAttribute("serial", "HQ1");
    // A key with an empty value has to survive the round trip, since its mere presence can carry
    // meaning.
    txt.addAttribute("tamselo", QByteArray());
    txt.addAttribute("mode", "a=b");
    m.addRecord(txt);
    Message back;
    QVERIFY(fromPacket(toPacket(m), &back));
    // value(0) gives a default record if none was read, so a lost record shows up as a failed
    // comparison instead of an access out of range.
    const QMap<QByteArray, QByteArray> pairs = back.records().value(0).attributes();
    QCOMPARE(pairs.value("serial"), QByteArray("HQ1"));
    // contains() is needed here because value() returns an empty array both for an empty entry and
    // for a missing one.
    QVERIFY(pairs.contains("tamselo"));
    QCOMPARE(pairs.value("mode"), QByteArray("a=b")); // split at the first "=" only
}

// The number in a type name counts bits for un and sn but bytes for bytearray and the strings:
// un160 gives 160 / 8 = 20, bytearray52 gives 52. A size of 0 stands for a type without a fixed or
// known length.
void TestNetworkCodecs::registerSizes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("size");
    QTest::newRow("un16") << "un16" << 2;
    QTest::newRow("sn16") << "sn16" << 2;
    QTest::newRow("un8") << "un8" << 1;
    QTest::newRow("sn32") << "sn32" << 4;
    QTest::newRow("un160") << "un160" << 20;
    QTest::newRow("bytearray52") << "bytearray52" << 52;
    QTest::newRow("stringZeroEnded[120]") << "stringZeroEnded[120]" << 120;
    QTest::newRow("string32") << "string32" << 32;
    // Without a number there is no length to derive, unlike string32 above.
    QTest::newRow("string") << "string" << 0;
    QTest::newRow("block") << "block" << 0;
    QTest::newRow("float") << "float" << 0;
    QTest::newRow("none") << "" << 0;
}

// Loads a small definition file written on the spot, so the result does not depend on the shipped
// dictionary.
void TestNetworkCodecs::registerSizes()
{
    QFETCH(QString, type);
    QFETCH(int, size);
    QTemporaryFile file;
    QVERIFY(file.open());
    // Both entries carry the same id. The first is always un8, so a loader that kept it would be
    // caught by the name, and in most rows by the size as well.
    file.write(QStringLiteral(R"({"kxregs": [{"id": "0x1234", "name": "A", "type": "un8"},
                                             {"id": "0x1234", "name": "B", "type": "%1"}]})")
                   .arg(type)
                   .toUtf8());
    // The loader opens the file by name, so the buffered text has to be on disk first.
    file.flush();
    const auto table = KxRegModbusCodec::loadKxRegPropsFromJson(file.fileName());
    // Two entries with one id make one table row, not two.
    QCOMPARE(table.size(), 1);
    QCOMPARE(table.value(0x1234).name, QStringLiteral("B")); // the later entry stays
    QCOMPARE(int(table.value(0x1234).byteSize), size);
}

// The frames use Modbus function 0x17, which writes and reads in one request: read address and
// count, write address and count, byte count, then the data. Counts are in 16-bit registers, high
// byte first. For 0x0100 the read count is 5, or 10 bytes: 6 for register, status and length, and
// 4 for the value.
void TestNetworkCodecs::workedFrames_data()
{
    QTest::addColumn<QByteArray>("pdu");
    QTest::addColumn<QByteArray>("expected");
    // Against the shipped dictionary: these registers must be typed there.
    QTest::newRow("read product id") << KxModbusUdpDevice::readRequestPdu(0x0100)
                                     << QByteArray::fromHex("174000000540000001020100");
    // Asks for 0x79 = 121 registers, room for 242 bytes of reply. The blank in the hex text is
    // skipped by fromHex().
    QTest::newRow("read description") << KxModbusUdpDevice::readRequestPdu(0x010C)
                                      << QByteArray::fromHex("174000007940000001 02010C");
    QTest::newRow("read app version") << KxModbusUdpDevice::readRequestPdu(0x0102)
                                      << QByteArray::fromHex("174000000540000001020102");
    // The data is register EDF7, length 0002 and the value A005: 6 bytes, hence 3 registers. The
    // value keeps its byte order while the fields around it go high byte first.
    QTest::newRow("write un16") << KxModbusUdpDevice::writeRequestPdu(0xEDF7,
                                                                      QByteArray::fromHex("A005"))
                                << QByteArray::fromHex("17400000044000000306EDF70002A005");
    // One byte cannot fill a 16-bit register, so a zero is appended. The length field still says
    // 1, which tells the receiver to ignore the padding.
    QTest::newRow("write odd length")
        << KxModbusUdpDevice::writeRequestPdu(0x0200, QByteArray::fromHex("04"))
        << QByteArray::fromHex("174000000440000003060200000104 00");
}

void TestNetworkCodecs::workedFrames()
{
    QFETCH(QByteArray, pdu);
    QFETCH(QByteArray, expected);
    // Compared as spaced hex text, so a mismatch prints both frames in readable form.
    QCOMPARE(pdu.toHex(' '), expected.toHex(' '));
}

// Several responses can arrive back to back in one buffer; the decoder has to split them by their
// length fields.
void TestNetworkCodecs::multiResponse()
{
    // Transaction 1, protocol 0, then length 0x0D = 13: unit, function and byte count make 3, and
    // the 10 data bytes hold register 0100, status 0000, length 0004 and the value.
    const QByteArray one = QByteArray::fromHex("0001000000 0D01170A0100000000041122 3344");
    const QByteArray two = QByteArray::fromHex("0002000000 0D01170A0102000000040102 0300");
    const auto records = KxRegModbusCodec::decodeMultiResponse(one + two);
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].kxReg, quint16(0x0100));
    QCOMPARE(records[0].status, quint16(0));
    // The data still begins with the 6 bytes for register, status and length; the value starts
    // after them.
    QCOMPARE(records[0].data.mid(6), QByteArray::fromHex("11223344"));
    QCOMPARE(records[1].transactionId, quint16(2));
    QCOMPARE(records[1].kxReg, quint16(0x0102));

    // Eight bytes are the least that make a record: the 6-byte head, the unit and the function.
    // With them a record is given even though the rest of the announced length is absent.
    QVERIFY(KxRegModbusCodec::decodeMultiResponse(one.left(7)).isEmpty());
    QCOMPARE(KxRegModbusCodec::decodeMultiResponse(one.left(8)).size(), 1);
    // 0x97 is 0x17 with the top bit set, the Modbus mark for an exception; the byte after it is
    // the exception code.
    const auto exception =
        KxRegModbusCodec::decodeMultiResponse(QByteArray::fromHex("000100000003019702"));
    QCOMPARE(exception.size(), 1);
    QCOMPARE(exception[0].exceptionCode, quint8(2));
    // An exception carries no register status, so the field has to read 0xFFFF, which cannot be
    // taken for the success value 0.
    QCOMPARE(exception[0].status, quint16(0xFFFF));
    // A length of 0 moves on by the six bytes before it only.
    QCOMPARE(KxRegModbusCodec::decodeMultiResponse(QByteArray::fromHex("0001000000000117")).size(),
             1);
}

// Pairs a type and raw bytes with the expected text. The handled column is no success flag: the
// string and block rows yield text and still expect false.
void TestNetworkCodecs::decodeValue_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("handled");
    // Numbers come low byte first: FE FF is 0xFFFE, which is -2 when signed and 65534 in the
    // unsigned row below.
    QTest::newRow("sn16") << "sn16" << QByteArray::fromHex("FEFF") << "-2" << true;
    QTest::newRow("un16") << "un16" << QByteArray::fromHex("FEFF") << "65534" << true;
    QTest::newRow("sn32") << "sn32" << QByteArray::fromHex("FEFFFFFF") << "-2" << true;
    // 01 02 03 is 0x030201 = 3 * 65536 + 2 * 256 + 1 = 197121, a width with no native integer
    // type.
    QTest::newRow("un24") << "un24" << QByteArray::fromHex("010203") << "197121" << true;
    // Twelve bytes are too wide to be turned into a number, so the result is empty and not
    // handled.
    QTest::newRow("un96") << "un96" << QByteArray(12, '\1') << "" << false;
    QTest::newRow("bytearray2") << "bytearray2" << QByteArray::fromHex("0A0B") << "0a0b" << true;
    // Fewer bytes than the type names: nothing is decoded, not even the byte that is there.
    QTest::newRow("bytearray2 short") << "bytearray2" << QByteArray::fromHex("0A") << "" << false;
    // The text ends at the first zero byte, and what follows it (0x43) is dropped.
    QTest::newRow("zero ended") << "stringZeroEnded[16]" << QByteArray::fromHex("41420043") << "AB"
                                << false;
    QTest::newRow("string") << "string" << QByteArray("ABC") << "ABC" << false;
    // The length 4 is given because a plain literal would already end at the embedded zero.
    QTest::newRow("string zero") << "string" << QByteArray("AB\0C", 4) << "AB" << false;
    QTest::newRow("block") << "block" << QByteArray("xyz") << "xyz" << false;
    QTest::newRow("unknown") << "" << QByteArray("xyz") << "" << false;
}

void TestNetworkCodecs::decodeValue()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);
    QFETCH(QString, text);
    QFETCH(bool, handled);
    // Starts as the opposite of what is expected, so the test fails if decodeValue() leaves the
    // flag untouched.
    bool wasHandled = !handled;
    QCOMPARE(KxRegModbusCodec::decodeValue(type, payload, &wasHandled), text);
    QCOMPARE(wasHandled, handled);
}

// Each row gives a single announced pair and the field it should end up in. The expected value has
// to have the same type as the one the test builds, since both are compared as QVariant.
void TestNetworkCodecs::recordFields_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    // The two flags are read as numbers and are true above zero; a negative number or a word gives
    // false.
    QTest::newRow("updatable 2") << QByteArray("updatable") << QByteArray("2") << "updatable"
                                 << QVariant(true);
    QTest::newRow("updatable -1") << QByteArray("updatable") << QByteArray("-1") << "updatable"
                                  << QVariant(false);
    QTest::newRow("updatable word")
        << QByteArray("updatable") << QByteArray("yes") << "updatable" << QVariant(false);
    QTest::newRow("available 3") << QByteArray("available") << QByteArray("3") << "available"
                                 << QVariant(true);
    QTest::newRow("available -3") << QByteArray("available") << QByteArray("-3") << "available"
                                  << QVariant(false);
    // The key is present but empty, and that leaves the flag false.
    QTest::newRow("tamselo empty")
        << QByteArray("tamselo") << QByteArray() << "tamselo" << QVariant(false);
    // Blanks around the number are ignored, and text that is no number gives 0.
    QTest::newRow("port blanks") << QByteArray("port") << QByteArray(" 502 ") << "port"
                                 << QVariant(502);
    QTest::newRow("port letters") << QByteArray("port") << QByteArray("abc") << "port"
                                  << QVariant(0);
    // The port keeps 16 bits: 70000 - 65536 = 4464.
    QTest::newRow("port wraps") << QByteArray("port") << QByteArray("70000") << "port"
                                << QVariant(4464);
    QTest::newRow("address v6") << QByteArray("address") << QByteArray("fe80::1") << "address"
                                << QVariant(QStringLiteral("fe80::1"));
    QTest::newRow("address junk") << QByteArray("address") << QByteArray("nowhere") << "address"
                                  << QVariant(QString());
    // Keys are matched with their case, so Serial does not fill the serial field.
    QTest::newRow("key case") << QByteArray("Serial") << QByteArray("X") << "serial"
                              << QVariant(QString());
}

void TestNetworkCodecs::recordFields()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    // With just one pair in the map, each other field has its default, so no second key can hide a
    // wrong result.
    const KxNetworkDevice d({{key, value}});
    // Filled with bool, int or QString according to the field; the port is widened to int to match
    // the type of the expected value.
    QVariant actual;
    if (field == QLatin1String("updatable"))
        actual = d.updatable;
    else if (field == QLatin1String("available"))
        actual = d.available;
    else if (field == QLatin1String("tamselo"))
        actual = d.tamseloDevice;
    else if (field == QLatin1String("port"))
        actual = int(d.port);
    else if (field == QLatin1String("address"))
        actual = d.address.isNull() ? QString() : d.address.toString();
    else
        actual = QString::fromUtf8(d.serial);
    QCOMPARE(actual, expected);

    // A newer announcement without the key puts the field back to its default.
    KxNetworkDevice updated({{key, value}, {"mode", "app"}});
    // The update comes from an empty announcement, so it must replace the earlier data rather than
    // merge into it.
    updated.updateDeviceData(KxNetworkDevice(QMap<QByteArray, QByteArray>()));
    QVERIFY(updated.mode.isEmpty());
}

// Turns announced text into the four-byte register payloads. Product 0xA300 becomes 00, then 00 A3
// low byte first, then FE. Version 1.20.3 becomes 00 03 20 01, the last part first, with the
// decimal digits of 20 kept as hex 20.
void TestNetworkCodecs::recordPayloads_data()
{
    QTest::addColumn<QByteArray>("prodid");
    QTest::addColumn<QByteArray>("appver");
    QTest::addColumn<QByteArray>("bootver");
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<QByteArray>("app");
    QTest::addColumn<QByteArray>("boot");
    QTest::newRow("app") << QByteArray("0xA300") << QByteArray("1.20.3") << QByteArray("2.5.1")
                         << QByteArray("app") << QByteArray::fromHex("0000A3FE")
                         << QByteArray::fromHex("00032001") << QByteArray::fromHex("010502FE");
    // Changing the mode to boot blanks the application version to FFFFFF and turns the last byte
    // of the boot version from FE to FF. The product id is read as hex without the 0x as well.
    QTest::newRow("boot") << QByteArray("A300") << QByteArray("1.20.3") << QByteArray("2.5.1")
                          << QByteArray("boot") << QByteArray::fromHex("0000A3FE")
                          << QByteArray::fromHex("00FFFFFF") << QByteArray::fromHex("010502FF");
    // Unreadable or missing parts fall back to fixed payloads: product 0, no application version,
    // boot version 0.
    QTest::newRow("no firmware") << QByteArray("zz") << QByteArray("255.255.255") << QByteArray()
                                 << QByteArray("app") << QByteArray::fromHex("000000FE")
                                 << QByteArray::fromHex("00FFFFFF")
                                 << QByteArray::fromHex("000000FE");
    // 0x1FFFFFFFF needs 33 bits, so the product falls back to 0 and is not cut to its lower bits.
    QTest::newRow("too big") << QByteArray("0x1FFFFFFFF") << QByteArray("0") << QByteArray()
                             << QByteArray("app") << QByteArray::fromHex("000000FE")
                             << QByteArray::fromHex("00FFFFFF") << QByteArray::fromHex("000000FE");
}

void TestNetworkCodecs::recordPayloads()
{
    QFETCH(QByteArray, prodid);
    QFETCH(QByteArray, appver);
    QFETCH(QByteArray, bootver);
    QFETCH(QByteArray, mode);
    QFETCH(QByteArray, product);
    QFETCH(QByteArray, app);
    QFETCH(QByteArray, boot);
    const KxNetworkDevice d({{"prodid", prodid},
                             {"appver", appver},
                             {"bootver", bootver},
                             {"mode", mode},
                             {"serial", "HQ21AZ7QWE"}});
    // Hex text makes a differing byte visible in the failure message.
    QCOMPARE(d.productIdPayload().toHex(), product.toHex());
    QCOMPARE(d.appVersionPayload().toHex(), app.toHex());
    QCOMPARE(d.bootVersionPayload().toHex(), boot.toHex());
    // Does not depend on the row: a fixed word, a blank and the serial.
    QCOMPARE(d.description2Payload(), QByteArray("MODBUSUDP HQ21AZ7QWE"));
}

// A core application without a GUI is enough here, so no display is needed.
QTEST_GUILESS_MAIN(TestNetworkCodecs)
#include "tst_networkcodecs.moc"
