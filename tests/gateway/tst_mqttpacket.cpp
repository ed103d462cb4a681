// The MQTT codec byte for byte: what the builders write, how the stream is
// cut, what the parsers accept and how filters match topics.

#include "gateway/console/MqttBrokerTarget.h"
#include "gateway/console/MqttPacket.h"

#include <QtTest/QtTest>

using namespace mqttpacket;

namespace {

// Checks an MQTT codec against bytes written out by hand, so that an error made alike by builder
// and parser cannot hide. Small helpers assemble the packets, and each table slot ending in _data
// feeds rows to the slot of the same name. The builders are compared byte for byte, the framing
// functions are tried on whole, partial and malformed buffers, and the parsers get good and
// damaged packets. Later slots join the halves by parsing what the builders wrote, and also cover
// filter matching and the defaults of a broker target.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A packet of the given first byte around the body, with the length written
// by hand so the tests do not lean on the builders' own encoder.
QByteArray packet(quint8 first, const QByteArray& body, int lengthDelta = 0)
{
    QByteArray out(1, static_cast<char>(first));
    int length = static_cast<int>(body.size()) + lengthDelta;
    // 127 is the largest length that fits in one byte; from 128 on the high bit would announce a
    // further length byte. Bodies passed in here must stay below that.
    Q_ASSERT(length < 128);
    out.append(static_cast<char>(length));
    return out + body;
}

// MQTT strings carry a two-byte length, high byte first: "cid" becomes 00 03 63 69 64.
QByteArray str(const QByteArray& text)
{
    QByteArray out;
    out.append(static_cast<char>(text.size() >> 8));
    out.append(static_cast<char>(text.size() & 0xFF));
    return out + text;
}

} // namespace

class TestMqttPacket : public QObject
{
    Q_OBJECT
private slots:
    void builders_data();
    void builders();
    void publishLengthBytes_data();
    void publishLengthBytes();
    void completeLength_data();
    void completeLength();
    void parseConnect_data();
    void parseConnect();
    void parsePublish_data();
    void parsePublish();
    void parseSubscribe_data();
    void parseSubscribe();
    void parseUnsubscribe_data();
    void parseUnsubscribe();
    void wrongSizeIsInvalidForEveryParser();
    void topicMatches_data();
    void topicMatches();
    void builtPacketsParseBack();
    void targetDefaults();
};

void TestMqttPacket::builders_data()
{
    QTest::addColumn<QByteArray>("built");
    QTest::addColumn<QByteArray>("expected");
    // The length 0x15 is 21: ten bytes of fixed fields, two for the id's length and nine for the
    // id. With no user or password the flags are 02, a clean session and nothing else.
    QTest::newRow("connect bare") << buildConnect("123456789", {}, {}, 0)
                                  << hex("10 15 00 04 4D 51 54 54 04 02 00 00 00 09") + "123456789";
    // The flags C2 are 80 for the user, 40 for the password and 02 for a clean session. The
    // strings follow in the order id, user, password, and the keep-alive is written high byte
    // first.
    QTest::newRow("connect user password keep-alive")
        << buildConnect("c", "u", "pw", 0x1234)
        << hex("10 14 00 04 4D 51 54 54 04 C2 12 34 00 01 63 00 01 75 00 02 70 77");
    QTest::newRow("connack accepted") << buildConnack(true, false) << hex("20 02 00 00");
    // Refusal is reported with return code 5, in the second body byte. The first body byte is the
    // session-present flag, which the next row sets.
    QTest::newRow("connack refused") << buildConnack(false, false) << hex("20 02 00 05");
    QTest::newRow("connack present") << buildConnack(true, true) << hex("20 02 01 00");
    QTest::newRow("publish") << buildPublish("a/b", "x") << hex("30 06 00 03 61 2F 62 78");
    QTest::newRow("publish empty payload") << buildPublish("a", {}) << hex("30 03 00 01 61");
    // The first byte is 82, not 80, because MQTT requires the low bits 0010 for a subscribe. The
    // final 00 is the requested QoS.
    QTest::newRow("subscribe") << buildSubscribe(1, "N/#") << hex("82 08 00 01 00 03 4E 2F 23 00");
    QTest::newRow("subscribe high id")
        << buildSubscribe(0xABCD, "t") << hex("82 06 AB CD 00 01 74 00");
    QTest::newRow("suback") << buildSuback(1, {0}) << hex("90 03 00 01 00");
    QTest::newRow("suback three") << buildSuback(2, {0, 1, 0x80}) << hex("90 05 00 02 00 01 80");
    QTest::newRow("unsuback") << buildUnsuback(7) << hex("B0 02 00 07");
    QTest::newRow("pingreq") << buildPingreq() << hex("C0 00");
    QTest::newRow("pingresp") << buildPingresp() << hex("D0 00");
}

void TestMqttPacket::builders()
{
    QFETCH(QByteArray, built);
    QFETCH(QByteArray, expected);
    // Compared as spaced hex text, so a failure prints readable bytes.
    QCOMPARE(built.toHex(' '), expected.toHex(' '));
}

// The body size as seven-bit groups, least significant first.
void TestMqttPacket::publishLengthBytes_data()
{
    // Each group holds seven bits and its high bit says that another follows. 200 is 72 + 1 * 128,
    // so it is written as C8 (72 with the high bit set) and 01. The rows sit on both sides of the
    // steps from one to two and from two to three bytes, and on the first value that needs four.
    QTest::addColumn<int>("bodySize");
    QTest::addColumn<QByteArray>("lengthBytes");
    QTest::newRow("127") << 127 << hex("7F");
    QTest::newRow("128") << 128 << hex("80 01");
    QTest::newRow("200") << 200 << hex("C8 01");
    QTest::newRow("16383") << 16383 << hex("FF 7F");
    QTest::newRow("16384") << 16384 << hex("80 80 01");
    QTest::newRow("2097152") << 2097152 << hex("80 80 80 01");
}

void TestMqttPacket::publishLengthBytes()
{
    QFETCH(int, bodySize);
    QFETCH(QByteArray, lengthBytes);
    const QByteArray topic("t");
    // The topic takes three bytes of the body, two for its length and one for its letter, so the
    // payload is made three bytes shorter.
    const QByteArray built = buildPublish(topic, QByteArray(bodySize - 3, 'p'));
    QCOMPARE(built.mid(1, lengthBytes.size()).toHex(' '), lengthBytes.toHex(' '));
    QCOMPARE(built.size(), 1 + lengthBytes.size() + bodySize);
    QCOMPARE(mqttpacket::completeLength(built), built.size());
    // One byte short of the whole packet counts as nothing to take yet, not as a shorter packet.
    QCOMPARE(mqttpacket::completeLength(built.chopped(1)), 0);
}

// A length of 0 has two meanings, which the last column separates: wait for more bytes, or give up
// because the length can never be read.
void TestMqttPacket::completeLength_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("malformed");
    QTest::newRow("empty") << QByteArray() << 0 << false;
    QTest::newRow("one byte") << hex("C0") << 0 << false;
    QTest::newRow("pingreq") << hex("C0 00") << 2 << false;
    // Bytes of the next packet may already be in the buffer; the answer covers the first packet
    // alone.
    QTest::newRow("trailing bytes") << hex("C0 00 D0") << 2 << false;
    QTest::newRow("incomplete body") << hex("30 06 00 03 61") << 0 << false;
    QTest::newRow("ends inside length") << hex("30 80") << 0 << false;
    // Four length bytes is the limit. The fourth still has its high bit set, so more data cannot
    // repair this.
    QTest::newRow("malformed length") << hex("30 FF FF FF FF 00 01 02") << 0 << true;
    // A well-formed length of 2097152 with no body yet, so the answer is to wait. The row above
    // differs in that its fourth byte asks for a fifth.
    QTest::newRow("four length bytes") << hex("30 80 80 80 01") << 0 << false;
    // A longer form than needed is accepted: one type byte, four length bytes and an empty body
    // make 5.
    QTest::newRow("zero in four bytes complete") << hex("C0 80 80 80 00") << 5 << false;
}

void TestMqttPacket::completeLength()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, length);
    QFETCH(bool, malformed);
    QCOMPARE(mqttpacket::completeLength(buffer), length);
    QCOMPARE(mqttpacket::lengthMalformed(buffer), malformed);
    QByteArray rest = buffer;
    // Taking a packet removes exactly its bytes from the front. When the length is 0 the result is
    // empty and the buffer stays as it was, so a reader can append more and try again.
    QCOMPARE(mqttpacket::takePacket(rest), buffer.left(length));
    QCOMPARE(rest, buffer.mid(length));
}

void TestMqttPacket::parseConnect_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("clientId");
    QTest::addColumn<int>("keepAlive");
    QTest::addColumn<bool>("clean");
    // The common ending: a keep-alive of 0x003C, which is 60 seconds, and the client id.
    const QByteArray tail = hex("00 3C") + str("cid");
    QTest::newRow("3.1.1") << packet(0x10, str("MQTT") + hex("04 02") + tail) << true
                           << QByteArray("MQTT") << 4 << QByteArray("cid") << 60 << true;
    QTest::newRow("3.1") << packet(0x10, str("MQIsdp") + hex("03 02") + tail) << true
                         << QByteArray("MQIsdp") << 3 << QByteArray("cid") << 60 << true;
    // The level is reported but not judged, so a caller that supports only some levels must check
    // it itself.
    QTest::newRow("other level accepted")
        << packet(0x10, str("MQTT") + hex("07 00") + tail) << true << QByteArray("MQTT") << 7
        << QByteArray("cid") << 60 << false;
    // Will, user and password flags are not looked at, nor what follows.
    QTest::newRow("other flags ignored")
        << packet(0x10, str("MQTT") + hex("04 FD") + hex("00 00") + str("") + "junk") << true
        << QByteArray("MQTT") << 4 << QByteArray() << 0 << false;
    // The packet type is the high half of the first byte; the low half is not checked for a
    // connect.
    QTest::newRow("flags nibble ignored")
        << packet(0x1F, str("MQTT") + hex("04 02") + tail) << true << QByteArray("MQTT") << 4
        << QByteArray("cid") << 60 << true;
    QTest::newRow("lower-case name") << packet(0x10, str("mqtt") + hex("04 02") + tail) << false
                                     << QByteArray() << 0 << QByteArray() << 0 << true;
    // The keep-alive needs two bytes and just one is there. The outer length is right, so the
    // inner bounds check has to catch this.
    QTest::newRow("short after name") << packet(0x10, str("MQTT") + hex("04 02 00")) << false
                                      << QByteArray() << 0 << QByteArray() << 0 << true;
    // The id claims five bytes and three follow.
    QTest::newRow("truncated client id")
        << packet(0x10, str("MQTT") + hex("04 02 00 00 00 05") + "abc") << false << QByteArray()
        << 0 << QByteArray() << 0 << true;
    QTest::newRow("truncated name") << packet(0x10, hex("00 04") + "MQ") << false << QByteArray()
                                    << 0 << QByteArray() << 0 << true;
    QTest::newRow("publish type") << packet(0x30, str("MQTT") + hex("04 02") + tail) << false
                                  << QByteArray() << 0 << QByteArray() << 0 << true;
}

void TestMqttPacket::parseConnect()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    const ConnectPacket parsed = mqttpacket::parseConnect(bytes);
    QCOMPARE(parsed.valid, valid);
    // Rejected packets are not checked further, so the remaining columns of those rows are fillers
    // and promise nothing about the fields.
    if (!valid)
        return;
    QFETCH(QByteArray, name);
    QFETCH(int, level);
    QFETCH(QByteArray, clientId);
    QFETCH(int, keepAlive);
    QFETCH(bool, clean);
    QCOMPARE(parsed.protocolName, name);
    QCOMPARE(int(parsed.protocolLevel), level);
    QCOMPARE(parsed.clientId, clientId);
    QCOMPARE(int(parsed.keepAlive), keepAlive);
    QCOMPARE(parsed.cleanSession, clean);
}

void TestMqttPacket::parsePublish_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("topic");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("qos");
    QTest::addColumn<bool>("retain");
    QTest::newRow("qos 0") << packet(0x30, str("a/b") + "xy") << true << QByteArray("a/b")
                           << QByteArray("xy") << 0 << false;
    QTest::newRow("empty payload")
        << packet(0x30, str("a")) << true << QByteArray("a") << QByteArray() << 0 << false;
    // 32 has QoS bits 01, and a QoS above 0 puts a two-byte packet id between topic and payload.
    // It must be skipped, or 00 07 would show up in front of "p".
    QTest::newRow("qos 1 id skipped") << packet(0x32, str("a") + hex("00 07") + "p") << true
                                      << QByteArray("a") << QByteArray("p") << 1 << false;
    // 3F sets duplicate, both QoS bits and retain. QoS 3 is not a legal MQTT level, yet the parser
    // passes it on, so callers cannot assume a value from 0 to 2.
    QTest::newRow("qos 3 retain dup") << packet(0x3F, str("a") + hex("00 07")) << true
                                      << QByteArray("a") << QByteArray() << 3 << true;
    // A publish without a topic name is rejected even though its lengths add up.
    QTest::newRow("empty topic") << packet(0x30, str("") + "p") << false << QByteArray()
                                 << QByteArray() << 0 << false;
    // The QoS promises a packet id, but the body ends after the topic.
    QTest::newRow("qos 1 without id")
        << packet(0x32, str("a")) << false << QByteArray() << QByteArray() << 0 << false;
    QTest::newRow("topic cut short")
        << packet(0x30, hex("00 05") + "ab") << false << QByteArray() << QByteArray() << 0 << false;
}

void TestMqttPacket::parsePublish()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    const PublishPacket parsed = mqttpacket::parsePublish(bytes);
    QCOMPARE(parsed.valid, valid);
    if (!valid)
        return;
    QFETCH(QByteArray, topic);
    QFETCH(QByteArray, payload);
    QFETCH(int, qos);
    QFETCH(bool, retain);
    QCOMPARE(parsed.topic, topic);
    QCOMPARE(parsed.payload, payload);
    QCOMPARE(int(parsed.qos), qos);
    QCOMPARE(parsed.retain, retain);
}

void TestMqttPacket::parseSubscribe_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("packetId");
    QTest::addColumn<QByteArrayList>("filters");
    QTest::addColumn<QList<int>>("qos");
    // Just the low two bits of the options byte are the QoS: FE is 11111110, which leaves 10, so
    // 2.
    QTest::newRow("two entries") << packet(0x82, hex("00 09") + str("N/#") + hex("01") +
                                                     str("a/+") + hex("FE"))
                                 << true << 9 << QByteArrayList{"N/#", "a/+"} << QList<int>{1, 2};
    // Invalid for want of entries, but the id survives. The rows below differ: a broken entry
    // clears the id as well.
    QTest::newRow("no entries keeps id")
        << packet(0x82, hex("00 09")) << false << 9 << QByteArrayList{} << QList<int>{};
    QTest::newRow("no id") << packet(0x82, hex("00")) << false << 0 << QByteArrayList{}
                           << QList<int>{};
    // One bad entry discards the entire packet, including the good entry before it, so no partial
    // list gets out.
    QTest::newRow("second entry lacks options")
        << packet(0x82, hex("00 09") + str("a") + hex("00") + str("b")) << false << 0
        << QByteArrayList{} << QList<int>{};
    QTest::newRow("empty filter") << packet(0x82, hex("00 09") + str("") + hex("00")) << false << 0
                                  << QByteArrayList{} << QList<int>{};
}

void TestMqttPacket::parseSubscribe()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(int, packetId);
    QFETCH(QByteArrayList, filters);
    QFETCH(QList<int>, qos);
    const SubscribePacket parsed = mqttpacket::parseSubscribe(bytes);
    // Unlike the connect and publish checks, the fields are compared for invalid packets too,
    // which pins what is kept and what is cleared.
    QCOMPARE(parsed.valid, valid);
    QCOMPARE(int(parsed.packetId), packetId);
    QByteArrayList gotFilters;
    QList<int> gotQos;
    for (const Subscription& entry : parsed.subscriptions) {
        gotFilters.append(entry.topicFilter);
        gotQos.append(entry.qos);
    }
    QCOMPARE(gotFilters, filters);
    QCOMPARE(gotQos, qos);
}

void TestMqttPacket::parseUnsubscribe_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("packetId");
    QTest::addColumn<QByteArrayList>("topics");
    // The id is read high byte first: 01 02 is 0x102, or 258. Entries here are plain strings with
    // no options byte after them.
    QTest::newRow("two") << packet(0xA2, hex("01 02") + str("a") + str("b/#")) << true << 0x102
                         << QByteArrayList{"a", "b/#"};
    QTest::newRow("no entries keeps id")
        << packet(0xA2, hex("00 05")) << false << 5 << QByteArrayList{};
    // A single 00 is half of a string length, so the entry cannot be read; "a" and the id are
    // dropped with it.
    QTest::newRow("cut entry") << packet(0xA2, hex("00 05") + str("a") + hex("00")) << false << 0
                               << QByteArrayList{};
    QTest::newRow("empty entry") << packet(0xA2, hex("00 05") + str("")) << false << 0
                                 << QByteArrayList{};
}

void TestMqttPacket::parseUnsubscribe()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(int, packetId);
    QFETCH(QByteArrayList, topics);
    const UnsubscribePacket parsed = mqttpacket::parseUnsubscribe(bytes);
    QCOMPARE(parsed.valid, valid);
    QCOMPARE(int(parsed.packetId), packetId);
    QCOMPARE(parsed.topics, topics);
}

void TestMqttPacket::wrongSizeIsInvalidForEveryParser()
{
    const QByteArray connect = packet(0x10, str("MQTT") + hex("04 02 00 00") + str("c"));
    const QByteArray publish = packet(0x30, str("a") + "p");
    const QByteArray subscribe = packet(0x82, hex("00 01") + str("a") + hex("00"));
    const QByteArray unsubscribe = packet(0xA2, hex("00 01") + str("a"));
    // The untouched packets must parse first. Otherwise the failures below could come from a badly
    // built sample instead of the changed size.
    QVERIFY(mqttpacket::parseConnect(connect).valid);
    QVERIFY(mqttpacket::parsePublish(publish).valid);
    QVERIFY(mqttpacket::parseSubscribe(subscribe).valid);
    QVERIFY(mqttpacket::parseUnsubscribe(unsubscribe).valid);
    // One byte is cut off or added while the length inside the packet stays the same. Parsers
    // therefore need exactly one packet, cut from the stream beforehand, and do not tolerate
    // trailing bytes.
    for (int delta : {-1, 1}) {
        const auto resize = [delta](const QByteArray& whole) {
            return delta < 0 ? whole.chopped(1) : whole + 'z';
        };
        QVERIFY(!mqttpacket::parseConnect(resize(connect)).valid);
        QVERIFY(!mqttpacket::parsePublish(resize(publish)).valid);
        QVERIFY(!mqttpacket::parseSubscribe(resize(subscribe)).valid);
        QVERIFY(!mqttpacket::parseUnsubscribe(resize(unsubscribe)).valid);
    }
    QVERIFY(!mqttpacket::parsePublish({}).valid);
    // An empty buffer has no first byte to read; type 0 is the answer instead of an access past
    // the end.
    QCOMPARE(mqttpacket::typeOf({}), 0u);
}

void TestMqttPacket::topicMatches_data()
{
    QTest::addColumn<QByteArray>("filter");
    QTest::addColumn<QByteArrayList>("matching");
    QTest::addColumn<QByteArrayList>("notMatching");
    // Matching is case-sensitive, and a trailing slash adds an empty level, so "a/b/" has three
    // levels and not two.
    QTest::newRow("exact") << QByteArray("a/b") << QByteArrayList{"a/b"}
                           << QByteArrayList{"a", "a/b/", "a/bc", "A/b", ""};
    // A wildcard in the first level does not reach topics that start with a dollar sign. The topic
    // "/" does match, being two empty levels.
    QTest::newRow("#") << QByteArray("#") << QByteArrayList{"a", "a/b", "/"}
                       << QByteArrayList{"$SYS/x", ""};
    QTest::newRow("+/x") << QByteArray("+/x") << QByteArrayList{"a/x", "/x"}
                         << QByteArrayList{"$SYS/x", "a/y", "a/x/y"};
    // Once the dollar level is spelled out, the wildcard works below it. It also covers the parent
    // level, so "$SYS" itself matches.
    QTest::newRow("$SYS/#") << QByteArray("$SYS/#") << QByteArrayList{"$SYS/x", "$SYS"}
                            << QByteArrayList{"SYS/x"};
    QTest::newRow("a/#") << QByteArray("a/#") << QByteArrayList{"a", "a/b", "a/b/c", "a/"}
                         << QByteArrayList{"ab", "b/a"};
    // A plus stands for exactly one level, which may be empty: "a/" has that second level and "a"
    // does not.
    QTest::newRow("a/+") << QByteArray("a/+") << QByteArrayList{"a/b", "a/"}
                         << QByteArrayList{"a", "a/b/c"};
    // The hash is valid only as the last level. Elsewhere the filter matches nothing at all, not
    // even by treating it as a plain character.
    QTest::newRow("a/#/b") << QByteArray("a/#/b") << QByteArrayList{}
                           << QByteArrayList{"a/b", "a/x/b", "a"};
    // A plus is a wildcard only when it fills a level alone. Within "a+" it is an ordinary
    // character.
    QTest::newRow("a+/b") << QByteArray("a+/b") << QByteArrayList{"a+/b"}
                          << QByteArrayList{"ax/b", "a/b"};
    QTest::newRow("empty levels") << QByteArray("a/+/+") << QByteArrayList{"a//b", "a//"}
                                  << QByteArrayList{"a/b"};
    QTest::newRow("empty filter") << QByteArray() << QByteArrayList{} << QByteArrayList{"a", ""};
    QTest::newRow("N/+/system serial")
        << QByteArray("N/+/system/0/Serial") << QByteArrayList{"N/abc/system/0/Serial"}
        << QByteArrayList{"N/abc/system/0/Serial/x", "R/abc/system/0/Serial"};
}

void TestMqttPacket::topicMatches()
{
    QFETCH(QByteArray, filter);
    QFETCH(QByteArrayList, matching);
    QFETCH(QByteArrayList, notMatching);
    for (const QByteArray& topic : matching)
        QVERIFY2(mqttpacket::topicMatches(filter, topic), topic.constData());
    // The topic is passed as the message, so a failing row names which entry of its list was
    // wrong.
    for (const QByteArray& topic : notMatching)
        QVERIFY2(!mqttpacket::topicMatches(filter, topic), topic.constData());
}

// The builders' own packets read back through the parsers the other end uses.
void TestMqttPacket::builtPacketsParseBack()
{
    const ConnectPacket connect = mqttpacket::parseConnect(buildConnect("id", "u", "p", 30));
    QVERIFY(connect.valid);
    QCOMPARE(connect.clientId, QByteArray("id"));
    QCOMPARE(int(connect.keepAlive), 30);
    // The body is 70007 bytes with the topic and its length, which needs three length bytes, so
    // the parser must find the topic behind a longer header.
    const QByteArray big(70000, 'v');
    const PublishPacket publish = mqttpacket::parsePublish(buildPublish("N/x/y", big));
    QVERIFY(publish.valid);
    QCOMPARE(publish.payload, big);
    // 65535 is the largest id two bytes can hold; a signed 16-bit step on the way would turn it
    // negative.
    const SubscribePacket subscribe = mqttpacket::parseSubscribe(buildSubscribe(65535, "N/#"));
    QVERIFY(subscribe.valid);
    QCOMPARE(int(subscribe.packetId), 65535);
    // A string past the length field's range is cut rather than framed wrongly.
    const QByteArray longTopic(70000, 't');
    // Keeping just the low 16 bits of 70000 would declare a topic of 4464 bytes and let the rest
    // run into the payload. The topic itself is shortened to 65535 instead, so the declared length
    // and the data still agree.
    const QByteArray cut = buildPublish(longTopic, "p");
    QCOMPARE(mqttpacket::completeLength(cut), cut.size());
    QCOMPARE(mqttpacket::parsePublish(cut).topic.size(), 65535);
}

// A fresh target is plain TCP on 1883, the usual port for unencrypted MQTT. The credentials,
// certificate and portal id start empty, so nothing is presented unless a caller fills it in.
void TestMqttPacket::targetDefaults()
{
    MqttBrokerTarget target;
    QCOMPARE(target.kind, MqttBrokerTarget::Tcp);
    QVERIFY(target.host.isEmpty());
    QCOMPARE(int(target.port), 1883);
    QCOMPARE(target.path, QStringLiteral("/websocket-mqtt"));
    QVERIFY(target.user.isEmpty() && target.password.isEmpty() && target.cookie.isEmpty() &&
            target.caCertificate.isEmpty() && target.portalId.isEmpty());
}

QTEST_GUILESS_MAIN(TestMqttPacket)
#include "tst_mqttpacket.moc"
