#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

// The application's own MQTT 3.1.1 codec (CONNECT also under the 3.1 name),
// quality of service 0 only. Shared by the loopback broker's client sessions
// and the upstream broker connection. Free functions without state: they
// neither log nor throw, and a malformed packet gives a result with valid false.
namespace mqttpacket {

enum Type : unsigned {
    Connect = 1,
    Connack = 2,
    Publish = 3,
    Subscribe = 8,
    Suback = 9,
    Unsubscribe = 10,
    Unsuback = 11,
    Pingreq = 12,
    Pingresp = 13,
    Disconnect = 14,
};

struct ConnectPacket
{
    bool valid = false;
    QByteArray protocolName;
    quint8 protocolLevel = 0;
    QByteArray clientId;
    quint16 keepAlive = 0;
    bool cleanSession = true;
};

struct PublishPacket
{
    bool valid = false;
    QByteArray topic;
    QByteArray payload;
    quint8 qos = 0;
    bool retain = false;
};

struct Subscription
{
    QByteArray topicFilter;
    quint8 qos = 0;
};

struct SubscribePacket
{
    bool valid = false;
    quint16 packetId = 0;
    QList<Subscription> subscriptions;
};

struct UnsubscribePacket
{
    bool valid = false;
    quint16 packetId = 0;
    QList<QByteArray> topics;
};

// Size of the first whole packet in the buffer; 0 while it is incomplete or
// its remaining length is malformed.
int completeLength(const QByteArray& buffer);
// True when the remaining length can never complete (continuation bit on its
// fourth byte): a stream that holds such a packet is beyond repair.
bool lengthMalformed(const QByteArray& buffer);
unsigned typeOf(const QByteArray& packet);
// Cuts the first whole packet off the front of a receive buffer; empty while
// there is none.
QByteArray takePacket(QByteArray& buffer);

ConnectPacket parseConnect(const QByteArray& packet);
PublishPacket parsePublish(const QByteArray& packet);
SubscribePacket parseSubscribe(const QByteArray& packet);
UnsubscribePacket parseUnsubscribe(const QByteArray& packet);

QByteArray buildConnect(const QByteArray& clientId, const QByteArray& user,
                        const QByteArray& password, quint16 keepAlive);
QByteArray buildConnack(bool accepted, bool sessionPresent);
QByteArray buildPublish(const QByteArray& topic, const QByteArray& payload);
QByteArray buildSubscribe(quint16 packetId, const QByteArray& filter);
QByteArray buildSuback(quint16 packetId, const QList<quint8>& returnCodes);
QByteArray buildUnsuback(quint16 packetId);
QByteArray buildPingreq();
QByteArray buildPingresp();

bool topicMatches(const QByteArray& filter, const QByteArray& topic);

} // namespace mqttpacket
