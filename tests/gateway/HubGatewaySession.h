#pragma once

#include "gateway/DbusMqttClient.h"
#include "gateway/GatewayCommands.h"
#include "gateway/GatewayMirror.h"
#include "gateway/MqttController.h"
#include "gateway/QtMqttStack.h"
#include "tests/gateway/SessionParts.h"
#include "transport/KxIf.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstring>
#include <memory>

// A gateway session on the program's hub, as the gateway stack serves one:
// one hub interface whose device 0 is the stack, the gateway itself and its
// register-linked children behind it. The session's parts are the program's
// own: the value mirror finds the children from what the gateway publishes
// and the register commands carry the children's register requests to the
// gateway, whose answers go to the hub's consumers (the item service). Only
// the stack's search for gateways is left out: the session is told its
// gateway and broker.
class HubGatewaySession final : public GatewayChildHost, public KxIf::Interface
{
public:
    // `controller` may be null: the children are then entered nowhere.
    HubGatewaySession(quint8 interfaceId, const QString& gateway, quint16 brokerPort,
                      MqttController* controller = nullptr)
        : KxIf::Interface(interfaceId), mController(controller)
    {
        openSessionParts(this, gateway, brokerPort, kGatewayId, controller, mirror, commands,
                         client);
        GatewayCommands::Gateway own;
        own.deviceId = kGatewayId;
        own.identifier = gateway;
        own.portalId = gateway;
        own.gatewayName = QStringLiteral("Gateway");
        commands->setGateway(own);
    }

    // Wires the session to the hub and announces the interface and the
    // gateway, as the scanner and the stack do.
    void attach(KxIf::SubscriberAbstract* subscriber, KxIf::CtrlSubscriberAbstract* ctrl)
    {
        setSubscriber(subscriber);
        setCtrlSubscriber(ctrl);
        KxIf::CtrlMessage added;
        added.interfaceId = interfaceId();
        added.deviceId = 0;
        added.opcode = KxIf::CtrlMessage::Added;
        added.setPayloadPointer<KxIf::PublisherAbstract>(this);
        added.tag = KxIf::CtrlMessage::TagPublisher;
        KxIf::Interface::sendCtrl(added);
        KxIf::CtrlMessage gatewayAdded;
        gatewayAdded.interfaceId = interfaceId();
        gatewayAdded.deviceId = kGatewayId;
        gatewayAdded.opcode = KxIf::CtrlMessage::Added;
        KxIf::Interface::sendCtrl(gatewayAdded);
    }

    // The item service made the service of one of the devices.
    void deviceRootItemSet(quint16 deviceId, KxQItem* item)
    {
        if (deviceId != kGatewayId)
            mirror->deviceRootItemSet(deviceId, item);
    }

    // Hub side.
    bool publishRequest(const KxIf::Message& message) override
    {
        if (message.deviceId == 0) {
            if (message.registerId == KxReg::ProductId)
                answer(message, QByteArray(reinterpret_cast<const char*>(kStackProductId), 4));
            else if (message.registerId == KxReg::Description)
                answer(message, stackName());
            else
                answer(message, QByteArray(), KxIf::Message::UnknownRegister);
            return true;
        }
        return commands->publishRequest(message);
    }
    bool setRequest(const KxIf::Message& message) override
    {
        // The stack keeps the connect register of its devices to itself: a
        // child of a reached gateway is connected at once.
        if (message.deviceId != 0 && message.registerId == KxReg::Connect) {
            if (message.length > 0 && message.data && message.data[0] != 0)
                sendCtrlTo(message.deviceId, KxIf::CtrlMessage::Connected);
            else
                sendCtrlTo(message.deviceId, KxIf::CtrlMessage::Disconnected);
            return true;
        }
        if (message.deviceId == 0) {
            answer(message, QByteArray(), KxIf::Message::ReadOnly);
            return true;
        }
        return commands->setRequest(message);
    }
    int read(KxIf::Message& message) override
    {
        if (message.deviceId != 0)
            return commands->read(message);
        QByteArray value;
        if (message.registerId == KxReg::ProductId)
            value = QByteArray(reinterpret_cast<const char*>(kStackProductId), 4);
        else if (message.registerId == KxReg::Description)
            value = stackName();
        if (value.isEmpty() || !message.data)
            return 0;
        const int count = qMin(int(message.length), int(value.size()));
        std::memcpy(const_cast<quint8*>(message.data), value.constData(), size_t(count));
        return count;
    }

    // Session side.
    quint8 interfaceId() const override { return KxIf::Interface::interfaceId(); }
    quint16 registerDevice() override { return ++mLastId; }
    void unregisterDeviceId(quint16) override {}
    void registerMqttDBusService(const QString&, quint16, quint16) override {}
    void notify(const KxIf::Message& message) override { sendNotification(message); }
    void sendCtrl(const KxIf::CtrlMessage& message) override { KxIf::Interface::sendCtrl(message); }
    void setConnected(quint16 deviceId) override
    {
        sendCtrlTo(deviceId, KxIf::CtrlMessage::Connected);
    }
    void publishProgress(quint16, quint8) override {}
    void childRootItemKnown(const QString& uid, KxMqttDevice* child) override
    {
        if (mController)
            mController->addChildDevice(uid, commands.get(), mirror.get(), child);
    }

    std::unique_ptr<GatewayMirror> mirror;
    std::unique_ptr<GatewayCommands> commands;
    std::unique_ptr<DbusMqttClient> client;

    static constexpr quint16 kGatewayId = 1;

private:
    static constexpr quint8 kStackProductId[4] = {0x00, 0x03, 0xFE, 0xFE};

    static QByteArray stackName()
    {
        return QByteArray(QtMqttStack::mqtt_local_interfaceName,
                          sizeof QtMqttStack::mqtt_local_interfaceName);
    }
    void answer(const KxIf::Message& request, const QByteArray& payload,
                qint32 result = KxIf::Message::Ok)
    {
        KxIf::Message reply = request;
        reply.data = reinterpret_cast<const quint8*>(payload.constData());
        reply.length = quint16(payload.size());
        reply.result = result;
        sendNotification(reply);
    }
    void sendCtrlTo(quint16 deviceId, KxIf::CtrlMessage::Opcode opcode)
    {
        KxIf::CtrlMessage message;
        message.interfaceId = interfaceId();
        message.deviceId = deviceId;
        message.opcode = opcode;
        KxIf::Interface::sendCtrl(message);
    }

    MqttController* mController;
    quint16 mLastId = kGatewayId;
};
