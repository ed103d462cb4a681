#pragma once

#include "transport/DynamicHub.h"
#include "transport/KxIf.h"
#include "transport/QtKxDirectStack.h"

// Wires a serial transport to the hub as the device scanner does: the hub
// takes its frames and control messages and learns of it as `interfaceId`.
// The end-to-end tests start the transport themselves afterwards.
inline void wireSerialTransport(KxIf::DynamicHub& hub, QtKxDirectStack& driver, quint8 interfaceId)
{
    driver.setSubscriber(&hub);
    driver.setCtrlSubscriber(&hub);
    KxIf::CtrlMessage added;
    added.interfaceId = interfaceId;
    added.opcode = KxIf::CtrlMessage::Added;
    added.setPayloadPointer<KxIf::PublisherAbstract>(&driver);
    added.tag = KxIf::CtrlMessage::TagPublisher;
    hub.notify(added);
}
