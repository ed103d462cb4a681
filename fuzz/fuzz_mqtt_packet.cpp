// Cuts arbitrary bytes into MQTT packets the way the loopback broker's
// sessions and the upstream connection do, and runs every parser on each.
// Invariants: a reported packet lies inside the buffer and is never empty, a
// valid PUBLISH rebuilt at QoS 0 parses back to the same topic and payload,
// a valid SUBSCRIBE or UNSUBSCRIBE has no empty filter, and topic matching
// agrees with plain equality for filters without wildcards.

#include "MqttPacket.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void parseAll(const QByteArray& packet)
{
    mqttpacket::parseConnect(packet);
    const mqttpacket::PublishPacket publish = mqttpacket::parsePublish(packet);
    if (publish.valid) {
        check(!publish.topic.isEmpty(), "valid publish has a topic");
        const QByteArray rebuilt = mqttpacket::buildPublish(publish.topic, publish.payload);
        check(mqttpacket::completeLength(rebuilt) == rebuilt.size(), "rebuilt publish is whole");
        const mqttpacket::PublishPacket again = mqttpacket::parsePublish(rebuilt);
        check(again.valid && again.topic == publish.topic && again.payload == publish.payload,
              "publish round trip");
    }
    const mqttpacket::SubscribePacket subscribe = mqttpacket::parseSubscribe(packet);
    if (subscribe.valid) {
        check(!subscribe.subscriptions.isEmpty(), "valid subscribe has entries");
        for (const mqttpacket::Subscription& entry : subscribe.subscriptions)
            check(!entry.topicFilter.isEmpty() && entry.qos <= 3, "subscribe entry sound");
    } else {
        check(subscribe.subscriptions.isEmpty(), "invalid subscribe has no entries");
    }
    const mqttpacket::UnsubscribePacket unsubscribe = mqttpacket::parseUnsubscribe(packet);
    if (unsubscribe.valid) {
        for (const QByteArray& filter : unsubscribe.topics)
            check(!filter.isEmpty(), "unsubscribe entry sound");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 262144)
        return 0;
    QByteArray buffer(reinterpret_cast<const char*>(data), qsizetype(size));

    // The first line, when there is one, is also a filter and a topic.
    const qsizetype newline = buffer.indexOf('\n');
    if (newline > 0) {
        const QByteArray line = buffer.left(newline);
        const qsizetype tab = line.indexOf('\t');
        const QByteArray filter = tab < 0 ? line : line.left(tab);
        const QByteArray topic = tab < 0 ? line : line.mid(tab + 1);
        const bool matches = mqttpacket::topicMatches(filter, topic);
        if (!filter.contains('+') && !filter.contains('#'))
            check(matches == (!filter.isEmpty() && filter == topic), "plain filter is equality");
        if (filter == "#" && !topic.isEmpty() && !topic.startsWith('$'))
            check(matches, "# matches every ordinary topic");
    }

    while (true) {
        const int length = mqttpacket::completeLength(buffer);
        if (length == 0)
            break;
        check(length >= 2 && length <= buffer.size(), "packet inside the buffer");
        parseAll(buffer.left(length));
        buffer.remove(0, length);
    }
    check(!mqttpacket::lengthMalformed(buffer) || buffer.size() >= 5, "malformed needs five bytes");
    parseAll(buffer);
    return 0;
}
