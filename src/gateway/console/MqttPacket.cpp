/*
 * Parses and builds MQTT packets as plain byte arrays. On the way in, takePacket cuts one whole
 * packet off a receive buffer, typeOf tells which parser fits, and the parser has bodyStart check
 * type and length before it walks the fields with a position that readString and readId move on.
 * On the way out, a builder collects the body and frame puts the first byte and the length in
 * front. Offsets count from the packet's first byte, so the parsers need whole packets, not bare
 * bodies.
 */
#include "gateway/console/MqttPacket.h"

namespace mqttpacket {

namespace {

// Four length bytes with seven value bits apiece reach 128^4 - 1 = 268435455, the limit below.
// Strings carry a two-byte length, hence 65535.
constexpr int kMaxLengthBytes = 4;
constexpr int kMaxRemainingLength = 268435455;
constexpr int kMaxString = 65535;

// While both flags are false, the buffer ends inside the length and more bytes may still complete
// it.
struct Header
{
    bool complete = false; // all length bytes present and well formed
    bool malformed = false;
    int lengthBytes = 0;
    int remaining = 0;
};

Header readHeader(const QByteArray& buffer)
{
    Header header;
    int multiplier = 1;
    for (int i = 0; i < kMaxLengthBytes; ++i) {
        // Length byte i sits at offset 1 + i, so the buffer must hold 2 + i bytes before it can be
        // read.
        if (buffer.size() < 2 + i)
            return header;
        const auto byte = static_cast<quint8>(buffer.at(1 + i));
        // The lowest seven bits come first, and the top bit announces another byte: C1 02 gives 65
        // + 2 * 128 = 321.
        header.remaining += (byte & 0x7F) * multiplier;
        multiplier *= 128;
        if ((byte & 0x80) == 0) {
            header.complete = true;
            header.lengthBytes = i + 1;
            return header;
        }
    }
    header.malformed = true;
    return header;
}

// The bytes given must be exactly one whole packet of the expected type;
// returns the offset of the variable header, or -1.
int bodyStart(const QByteArray& packet, unsigned type)
{
    if (typeOf(packet) != type)
        return -1;
    const Header header = readHeader(packet);
    if (!header.complete || packet.size() != 1 + header.lengthBytes + header.remaining)
        return -1;
    // The offset is 2 for a remaining length up to 127 and grows by one with each further length
    // byte.
    return 1 + header.lengthBytes;
}

// Moves the position past the string on success and leaves both position and output alone on
// failure. For 00 04 "MQTT" at position 2 the next field starts at 8.
bool readString(const QByteArray& packet, int& position, QByteArray& out)
{
    if (position < 0 || packet.size() - position < 2)
        return false;
    const int length = (static_cast<quint8>(packet.at(position)) << 8) |
                       static_cast<quint8>(packet.at(position + 1));
    if (packet.size() - position - 2 < length)
        return false;
    out = packet.mid(position + 2, length);
    position += length + 2;
    return true;
}

// Reads two bytes, high byte first. The position must not be negative: callers test the result of
// bodyStart before they come here.
bool readId(const QByteArray& packet, int& position, quint16& out)
{
    if (packet.size() - position < 2)
        return false;
    out = static_cast<quint16>((static_cast<quint8>(packet.at(position)) << 8) |
                               static_cast<quint8>(packet.at(position + 1)));
    position += 2;
    return true;
}

void appendId(QByteArray& body, quint16 id)
{
    body.append(static_cast<char>(id >> 8));
    body.append(static_cast<char>(id & 0xFF));
}

// No caller passes a longer string; cutting it keeps the framing sound.
void appendString(QByteArray& body, const QByteArray& text)
{
    const int length = qMin(static_cast<int>(text.size()), kMaxString);
    appendId(body, static_cast<quint16>(length));
    body.append(text.constData(), length);
}

// Gives an empty array when the body exceeds what four length bytes can express. A length of 321
// is written as C1 (65 plus the continuation bit), then 02.
QByteArray frame(quint8 first, const QByteArray& body)
{
    if (body.size() > kMaxRemainingLength)
        return {};
    QByteArray packet;
    // One byte for the type and flags, and at most four for the length.
    packet.reserve(body.size() + 5);
    packet.append(static_cast<char>(first));
    int length = static_cast<int>(body.size());
    // The loop runs at least once, because an empty body still needs its length byte: a ping is C0
    // 00.
    do {
        quint8 byte = length % 128;
        length /= 128;
        if (length > 0)
            byte |= 0x80;
        packet.append(static_cast<char>(byte));
    } while (length > 0);
    packet.append(body);
    return packet;
}

} // namespace

int completeLength(const QByteArray& buffer)
{
    const Header header = readHeader(buffer);
    if (!header.complete)
        return 0;
    // At most 1 + 4 + 268435455, so the cast back to int below cannot overflow.
    const qint64 size = 1 + header.lengthBytes + qint64(header.remaining);
    return buffer.size() >= size ? static_cast<int>(size) : 0;
}

bool lengthMalformed(const QByteArray& buffer)
{
    return readHeader(buffer).malformed;
}

// A whole packet has at least two bytes, so an empty result can only mean that none is ready;
// receive loops end on that. The rest of the buffer stays for the next call.
QByteArray takePacket(QByteArray& buffer)
{
    const int length = completeLength(buffer);
    if (length == 0)
        return {};
    QByteArray packet = buffer.left(length);
    buffer.remove(0, length);
    return packet;
}

// The type is the upper half of the first byte. An empty packet gives 0, which no enumerator of
// Type uses.
unsigned typeOf(const QByteArray& packet)
{
    return packet.isEmpty() ? 0u : static_cast<quint8>(packet.at(0)) >> 4;
}

ConnectPacket parseConnect(const QByteArray& packet)
{
    ConnectPacket result;
    int position = bodyStart(packet, Connect);
    if (position < 0)
        return result;
    // "MQIsdp" is the protocol name of MQTT 3.1, "MQTT" that of 3.1.1.
    QByteArray name;
    if (!readString(packet, position, name) || (name != "MQTT" && name != "MQIsdp"))
        return result;
    // Level, flags and keep-alive take four bytes together; with them present, readId below cannot
    // fail.
    if (packet.size() - position < 4)
        return result;
    result.protocolName = name;
    result.protocolLevel = static_cast<quint8>(packet.at(position));
    const auto flags = static_cast<quint8>(packet.at(position + 1));
    position += 2;
    quint16 keepAlive = 0;
    readId(packet, position, keepAlive);
    QByteArray clientId;
    if (!readString(packet, position, clientId))
        return result;
    result.cleanSession = (flags & 0x02) != 0;
    result.keepAlive = keepAlive;
    result.clientId = clientId;
    result.valid = true;
    return result;
}

// Fields are filled while reading, so a result that is not valid may still carry a topic or flags;
// look at valid first.
PublishPacket parsePublish(const QByteArray& packet)
{
    PublishPacket result;
    int position = bodyStart(packet, Publish);
    if (position < 0)
        return result;
    const auto first = static_cast<quint8>(packet.at(0));
    // Retain is bit 0 and the quality of service bits 1 and 2: a first byte of 33 (hexadecimal)
    // gives retain and qos 1.
    result.retain = (first & 0x01) != 0;
    result.qos = (first >> 1) & 0x03;
    if (!readString(packet, position, result.topic) || result.topic.isEmpty())
        return result;
    // Above quality of service 0 an identifier follows the topic; left unread, its two bytes would
    // become the start of the payload.
    if (result.qos != 0) {
        quint16 id = 0;
        if (!readId(packet, position, id))
            return result;
    }
    result.payload = packet.mid(position);
    result.valid = true;
    return result;
}

namespace {

// SUBSCRIBE and UNSUBSCRIBE: a packet identifier, then entries to the end.
// An identifier without entries is kept on an invalid result; a bad entry
// leaves the whole result empty.
template <typename Result, typename Entry, typename ReadEntry>
Result parseEntries(const QByteArray& packet, unsigned type, QList<Entry> Result::*entries,
                    ReadEntry readEntry)
{
    Result result;
    int position = bodyStart(packet, type);
    quint16 id = 0;
    if (position < 0 || !readId(packet, position, id))
        return result;
    if (position == packet.size()) {
        result.packetId = id;
        return result;
    }
    // Entries gather here first, so that a bad one late in the packet leaves no partial list
    // behind. A reader that returns true must have moved the position, or this loop would not end.
    QList<Entry> read;
    while (position < packet.size()) {
        Entry entry;
        if (!readEntry(position, entry))
            return result;
        read.append(entry);
    }
    result.valid = true;
    result.packetId = id;
    result.*entries = read;
    return result;
}

} // namespace

SubscribePacket parseSubscribe(const QByteArray& packet)
{
    return parseEntries(packet, Subscribe, &SubscribePacket::subscriptions,
                        [&packet](int& position, Subscription& entry) {
                            if (!readString(packet, position, entry.topicFilter) ||
                                entry.topicFilter.isEmpty() || position >= packet.size())
                                return false;
                            // The byte after each filter holds the requested quality of service in
                            // its two lowest bits.
                            entry.qos = static_cast<quint8>(packet.at(position)) & 0x03;
                            ++position;
                            return true;
                        });
}

UnsubscribePacket parseUnsubscribe(const QByteArray& packet)
{
    return parseEntries(packet, Unsubscribe, &UnsubscribePacket::topics,
                        [&packet](int& position, QByteArray& filter) {
                            return readString(packet, position, filter) && !filter.isEmpty();
                        });
}

// User and password are each written under the same test as their flag, and in this order, because
// the receiver finds them by the flags alone. With both present the flags byte is C2.
QByteArray buildConnect(const QByteArray& clientId, const QByteArray& user,
                        const QByteArray& password, quint16 keepAlive)
{
    quint8 flags = 0x02;
    if (!user.isEmpty())
        flags |= 0x80;
    if (!password.isEmpty())
        flags |= 0x40;
    QByteArray body;
    appendString(body, QByteArrayLiteral("MQTT"));
    body.append(char(0x04));
    body.append(static_cast<char>(flags));
    appendId(body, keepAlive);
    appendString(body, clientId);
    if (!user.isEmpty())
        appendString(body, user);
    if (!password.isEmpty())
        appendString(body, password);
    return frame(0x10, body);
}

QByteArray buildConnack(bool accepted, bool sessionPresent)
{
    QByteArray body;
    body.append(sessionPresent ? char(0x01) : char(0x00));
    // Return code 5 is "not authorized" in MQTT 3.1.1; any refusal is reported with it.
    body.append(accepted ? char(0x00) : char(0x05));
    return frame(0x20, body);
}

// First byte 30 means quality of service 0 without retain, so no identifier is written. Topic
// "a/b" with payload "1" becomes 30 06 00 03 "a/b1".
QByteArray buildPublish(const QByteArray& topic, const QByteArray& payload)
{
    QByteArray body;
    body.reserve(topic.size() + payload.size() + 2);
    appendString(body, topic);
    body.append(payload);
    return frame(0x30, body);
}

QByteArray buildSubscribe(quint16 packetId, const QByteArray& filter)
{
    QByteArray body;
    appendId(body, packetId);
    appendString(body, filter);
    body.append(char(0x00));
    // The protocol fixes the low half of the first byte at 2 for SUBSCRIBE. The zero appended
    // above asks for quality of service 0.
    return frame(0x82, body);
}

// The client matches codes to filters by position, so the list needs one code per filter, in the
// order of the SUBSCRIBE.
QByteArray buildSuback(quint16 packetId, const QList<quint8>& returnCodes)
{
    QByteArray body;
    appendId(body, packetId);
    for (quint8 code : returnCodes)
        body.append(static_cast<char>(code));
    return frame(0x90, body);
}

QByteArray buildUnsuback(quint16 packetId)
{
    QByteArray body;
    appendId(body, packetId);
    return frame(0xB0, body);
}

QByteArray buildPingreq()
{
    return frame(0xC0, {});
}

QByteArray buildPingresp()
{
    return frame(0xD0, {});
}

bool topicMatches(const QByteArray& filter, const QByteArray& topic)
{
    if (filter.isEmpty() || topic.isEmpty())
        return false;
    if (!filter.contains('+') && !filter.contains('#'))
        return filter == topic;
    // A wildcard in the first level does not match topics that start with "$", as the protocol
    // demands.
    if (topic.startsWith('$') && (filter.at(0) == '+' || filter.at(0) == '#'))
        return false;
    const QList<QByteArray> filterLevels = filter.split('/');
    const QList<QByteArray> topicLevels = topic.split('/');
    for (qsizetype i = 0; i < filterLevels.size(); ++i) {
        const QByteArray& level = filterLevels.at(i);
        // This test must precede the length check below: "N/abc/#" also matches "N/abc", where "#"
        // stands one level past the topic's end. A "#" before the last level matches nothing.
        if (level == "#")
            return i == filterLevels.size() - 1;
        if (i >= topicLevels.size())
            return false;
        if (level != "+" && level != topicLevels.at(i))
            return false;
    }
    // Without "#" both sides need equally many levels: "N/+" does not match "N/a/b".
    return filterLevels.size() == topicLevels.size();
}

} // namespace mqttpacket
