#pragma once

#include "gateway/GatewayChild.h"

class OrlinGateway;

// The devices behind a gateway as its session hosts them on the hub: their
// device ids, the mirrored services beside the gateway's own, their
// messages to the hub's subscribers, their records with the portal account
// and the updates offered for them.
class OrlinGatewayChildHost : public GatewayChildHost
{
public:
    // `session` owns this object.
    explicit OrlinGatewayChildHost(OrlinGateway& owner) : session(owner) {}
    quint8 interfaceId() const override;
    quint16 registerDevice() override;
    void unregisterDeviceId(quint16 childId) override;
    void registerMqttDBusService(const QString& serviceType, quint16 childId,
                                 quint16 productId) override;
    void notify(const KxIf::Message& message) override;
    void sendCtrl(const KxIf::CtrlMessage& message) override;
    void setConnected(quint16 childId) override;
    void publishProgress(quint16 childId, quint8 progress) override;
    void childRootItemKnown(const QString& uid, KxMqttDevice* child) override;
    void findUpdate(KxMqttDevice& child) override;

private:
    OrlinGateway& session;
};
