/*
 * Routes requests down to the transport registered for their interface id and fans notifications
 * out to the subscribers. Control messages for device 0 maintain the routing map on their way
 * through, so it follows transports as they come and go. Requests without a transport get an
 * answer from the hub itself.
 */
#include "transport/DynamicHub.h"

namespace KxIf {

PublisherAbstract* DynamicHub::interfacePublisher(quint8 interfaceId) const
{
    const auto it = mInterfaces.find(interfaceId);
    return it == mInterfaces.end() ? nullptr : it->second;
}

bool DynamicHub::publishRequest(const Message& message)
{
    // For an unknown id the subscribers are notified inside this call, before false comes back, so
    // a requester must be ready for the answer before it sends.
    if (PublisherAbstract* transport = interfacePublisher(message.interfaceId))
        return transport->publishRequest(message);
    answerNoInterface(message);
    return false;
}

bool DynamicHub::setRequest(const Message& message)
{
    if (PublisherAbstract* transport = interfacePublisher(message.interfaceId))
        return transport->setRequest(message);
    answerNoInterface(message);
    return false;
}

int DynamicHub::read(Message& message)
{
    if (PublisherAbstract* transport = interfacePublisher(message.interfaceId))
        return transport->read(message);
    // The caller holds the message, so the result goes straight into it and no subscriber is
    // notified.
    message.result = Message::NoInterface;
    return 0;
}

void DynamicHub::answerNoInterface(const Message& request)
{
    // Answered before returning, so the requester need not wait for a reply
    // that no transport will ever send.
    Message answer;
    // The identifying fields are copied so that the requester can match the answer to its request.
    answer.context = request.context;
    answer.interfaceId = request.interfaceId;
    answer.deviceId = request.deviceId;
    answer.registerId = request.registerId;
    answer.flag = request.flag;
    answer.result = Message::NoInterface;
    notify(answer);
}

void DynamicHub::notify(const Message& message)
{
    // Clearing the list during a delivery does not shorten that delivery, so the subscribers must
    // outlive it. One connected meanwhile hears the next message first.
    const QList<SubscriberAbstract*> snapshot = mSubscribers;
    for (SubscriberAbstract* subscriber : snapshot)
        subscriber->notify(message);
}

void DynamicHub::notify(const CtrlMessage& message)
{
    CtrlMessage copy = message;
    // The map is updated before anyone is told: a consumer may send a request from within its
    // handling of "Added", and one sent during "Removed" already gets NoInterface. A repeated
    // "Added" replaces the transport for that id. Messages for other devices pass through
    // unchanged.
    if (message.deviceId == 0) {
        if (message.opcode == CtrlMessage::Added) {
            if (auto* transport = message.payloadPointer<PublisherAbstract>())
                mInterfaces[message.interfaceId] = transport;
            copy.setPayloadPointer<PublisherAbstract>(this);
            copy.tag = CtrlMessage::TagPublisher;
        } else if (message.opcode == CtrlMessage::Removed) {
            mInterfaces.erase(message.interfaceId);
        }
    }

    const QList<CtrlSubscriberAbstract*> snapshot = mCtrlSubscribers;
    for (CtrlSubscriberAbstract* subscriber : snapshot)
        subscriber->notify(copy);
}

void DynamicHub::connect(SubscriberAbstract* subscriber)
{
    // A second entry would deliver each message twice.
    if (subscriber && !mSubscribers.contains(subscriber))
        mSubscribers.append(subscriber);
}

void DynamicHub::connect(CtrlSubscriberAbstract* subscriber)
{
    if (subscriber && !mCtrlSubscribers.contains(subscriber))
        mCtrlSubscribers.append(subscriber);
}

} // namespace KxIf
