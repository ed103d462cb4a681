#pragma once

#include "transport/KxIf.h"

#include <QtCore/QList>

#include <map>

namespace KxIf {

// Joins transports and consumers: to the consumers (the updater chain, the
// item service) it is one publisher that routes each request by interface id
// to the transport that owns it; to the transports it is one subscriber that
// hands every notification and control message to all consumers.
//
// It learns its transports from "Added"/"Removed" for device 0 and puts itself
// in the payload of every "Added" it forwards, so consumers send every request
// through the hub. Pointers are plain and not owned. Delivery walks a copy of
// the subscriber list taken before the first call, so a subscriber may connect
// another one, or a transport come or go, while a message is delivered.
class DynamicHub : public PublisherAbstract,
                   public SubscriberAbstract,
                   public CtrlSubscriberAbstract
{
public:
    DynamicHub() = default;
    DynamicHub(const DynamicHub&) = delete;
    DynamicHub& operator=(const DynamicHub&) = delete;
    virtual ~DynamicHub() = default;

    bool publishRequest(const Message& message) override;
    bool setRequest(const Message& message) override;
    int read(Message& message) override;
    void notify(const CtrlMessage& message) override;
    void notify(const Message& message) override;

    // Null and already connected subscribers are ignored.
    void connect(SubscriberAbstract* subscriber);
    void connect(CtrlSubscriberAbstract* subscriber);

    // Used at shutdown: nothing is delivered to the emptied lists afterwards.
    void clearSubscribers() { mSubscribers.clear(); }
    void clearCtrlSubscribers() { mCtrlSubscribers.clear(); }

    // The transport that owns an interface id, or null.
    PublisherAbstract* interfacePublisher(quint8 interfaceId) const;

private:
    // Answers a request for an interface the hub does not hold.
    void answerNoInterface(const Message& request);

    std::map<quint8, PublisherAbstract*> mInterfaces;
    QList<SubscriberAbstract*> mSubscribers;
    QList<CtrlSubscriberAbstract*> mCtrlSubscribers;
};

} // namespace KxIf
