// Cuts arbitrary bytes into MQTT packets the way the loopback broker's
// sessions and the upstream connection do, and runs every parser on each.
// Invariants: a reported packet lies inside the buffer and is never empty, a
// valid PUBLISH rebuilt at QoS 0 parses back to the same topic and payload,
// a valid SUBSCRIBE or UNSUBSCRIBE has no empty filter, and topic matching
// agrees with plain equality for filters without wildcards.

#include "fuzz/FuzzKit.h"
#include "gateway/console/MqttPacket.h"

#include <cstddef>
#include <cstdint>

namespace {

void parseAll(const QByteArray& packet)
{
    mqttpacket::parseConnect(packet);
    const mqttpacket::PublishPacket publish = mqttpacket::parsePublish(packet);
    if (publish.valid) {
        fuzzkit::check(!publish.topic.isEmpty());
        const QByteArray rebuilt = mqttpacket::buildPublish(publish.topic, publish.payload);
        fuzzkit::check(mqttpacket::completeLength(rebuilt) == rebuilt.size());
        const mqttpacket::PublishPacket again = mqttpacket::parsePublish(rebuilt);
        fuzzkit::check(again.valid && again.topic == publish.topic &&
                       again.payload == publish.payload);
    }
    const mqttpacket::SubscribePacket subscribe = mqttpacket::parseSubscribe(packet);
    if (subscribe.valid) {
        fuzzkit::check(!subscribe.subscriptions.isEmpty());
        for (const mqttpacket::Subscription& entry : subscribe.subscriptions)
            fuzzkit::check(!entry.topicFilter.isEmpty() && entry.qos <= 3);
    } else {
        fuzzkit::check(subscribe.subscriptions.isEmpty());
    }
    const mqttpacket::UnsubscribePacket unsubscribe = mqttpacket::parseUnsubscribe(packet);
    if (unsubscribe.valid) {
        for (const QByteArray& filter : unsubscribe.topics)
            fuzzkit::check(!filter.isEmpty());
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
            fuzzkit::check(matches == (!filter.isEmpty() && filter == topic));
        if (filter == "#" && !topic.isEmpty() && !topic.startsWith('$'))
            fuzzkit::check(matches);
    }

    for (QByteArray packet = mqttpacket::takePacket(buffer); !packet.isEmpty();
         packet = mqttpacket::takePacket(buffer)) {
        fuzzkit::check(packet.size() >= 2);
        parseAll(packet);
    }
    fuzzkit::check(!mqttpacket::lengthMalformed(buffer) || buffer.size() >= 5);
    parseAll(buffer);
    return 0;
}
