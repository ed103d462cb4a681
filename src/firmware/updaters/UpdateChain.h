#pragma once

#include "firmware/updaters/UpdateRegisters.h"
#include "transport/KxIf.h"

#include <QtCore/QtGlobal>

#include <array>

// What the updaters of the chain between the hub and the item service share:
// the offer record of register 0x0018, register values read from payloads,
// and the messages they make themselves (context 0, flag 0, result 0).
namespace UpdateChain {

using Offer = std::array<quint8, 10>;

// The first one to four payload bytes as a little-endian value, zero-filled.
inline quint32 le32(const quint8* data, int length)
{
    quint32 v = 0;
    for (int i = 0; data && i < length && i < 4; ++i)
        v |= quint32(data[i]) << (8 * i);
    return v;
}

inline void putLe32(quint8* out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out[i] = quint8(v >> (8 * i));
}

// Flags (bit 0 available, bit 1 mandatory), the device's version record and
// the offered version record.
inline Offer offerRecord(quint16 flags, quint32 from, quint32 to)
{
    Offer offer{};
    offer[0] = quint8(flags);
    offer[1] = quint8(flags >> 8);
    putLe32(offer.data() + 2, from);
    putLe32(offer.data() + 6, to);
    return offer;
}

// The record of a device that is offered nothing.
inline Offer emptyOffer()
{
    return offerRecord(0, 0xFFFFFF00, 0xFFFFFF00);
}

inline KxIf::Message message(const KxIf::Address& address, quint16 reg, const quint8* data,
                             quint16 length)
{
    KxIf::Message m;
    m.interfaceId = address.interfaceId;
    m.deviceId = address.deviceId;
    m.registerId = reg;
    m.data = data;
    m.length = length;
    return m;
}

// A notification towards the item service; nothing without a subscriber.
inline void notifyDown(KxIf::SubscriberAbstract* subscriber, const KxIf::Address& from, quint16 reg,
                       const quint8* data, quint16 length)
{
    if (subscriber)
        subscriber->notify(message(from, reg, data, length));
}

// The acknowledgement of register 0x001A with `status`.
inline void notifyStartStatus(KxIf::SubscriberAbstract* subscriber, const KxIf::Address& from,
                              quint16 status)
{
    const quint8 ack[4] = {quint8(UpdateRegister::UpdateStart),
                           quint8(UpdateRegister::UpdateStart >> 8), quint8(status),
                           quint8(status >> 8)};
    notifyDown(subscriber, from, UpdateRegister::Ack, ack, 4);
}

inline void notifyProgress(KxIf::SubscriberAbstract* subscriber, const KxIf::Address& from,
                           quint8 value)
{
    notifyDown(subscriber, from, UpdateRegister::UpdateProgress, &value, 1);
}

// A get (set false) or set towards the hub; false when refused or when
// there is no publisher.
inline bool request(KxIf::PublisherAbstract* publisher, bool set, const KxIf::Address& to,
                    quint16 reg, const quint8* data = nullptr, quint16 length = 0)
{
    if (!publisher)
        return false;
    const KxIf::Message m = message(to, reg, data, length);
    return set ? publisher->setRequest(m) : publisher->publishRequest(m);
}

} // namespace UpdateChain
