#pragma once

#include "gateway/DbusMqttClient.h"
#include "gateway/GatewayCommands.h"
#include "gateway/GatewayMirror.h"
#include "gateway/MqttController.h"
#include "gateway/MqttItem.h"
#include "platform/kxqitems/KxQItemLocal.h"
#include "tests/gateway/SessionParts.h"

#include <QtCore/QString>

#include <memory>

// A gateway session in the small: its value and command sides on one data
// connection, its children's services in an item tree of its own, and each
// child entered in the controller once its service exists, as the program's
// sessions do.
class MirrorSession final : public GatewayChildHost
{
public:
    // `controller` may be null: the children are then entered nowhere.
    // `tree` is where the children's services go: the session's own item
    // tree by default, the program's (KxQItems::getRoot()) for pages that
    // bind them.
    MirrorSession(const QString& gateway, quint16 brokerPort, MqttController* controller,
                  KxQItem* tree = nullptr)
        : mTree(tree ? tree : &root), mGateway(gateway), mController(controller)
    {
        openSessionParts(this, gateway, brokerPort, kGatewayId, controller, mirror, commands,
                         client);
    }

    quint8 interfaceId() const override { return kInterface; }
    quint16 registerDevice() override { return ++mLastId; }
    void unregisterDeviceId(quint16) override {}
    void registerMqttDBusService(const QString& serviceType, quint16 deviceId,
                                 quint16 productId) override
    {
        const QString uid =
            QStringLiteral("com.duraraverodiz.%1.mqtt_test_dbus_%2").arg(serviceType).arg(deviceId);
        KxQItem* service = mTree->itemGet(uid);
        if (!service)
            service = (new MqttItemProducer(mTree, uid, mirror.get(), deviceId))->services();
        service->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), productId);
        mirror->deviceRootItemSet(deviceId, service);
    }
    void notify(const KxIf::Message&) override {}
    void sendCtrl(const KxIf::CtrlMessage&) override {}
    void setConnected(quint16) override {}
    void publishProgress(quint16, quint8) override {}
    void childRootItemKnown(const QString& uid, KxMqttDevice* child) override
    {
        if (mController)
            mController->addChildDevice(uid, commands.get(), mirror.get(), child);
    }

    // The uid of the gateway's settings service, empty until it is known.
    QString settingsUid() const
    {
        const KxMqttDevice* child =
            mirror->childByTopic(QStringLiteral("/%1/settings/0/").arg(mGateway));
        return child && child->rootItem ? child->rootItem->uniqueId() : QString();
    }

    KxQItemLocal root;
    std::unique_ptr<GatewayMirror> mirror;
    std::unique_ptr<GatewayCommands> commands;
    std::unique_ptr<DbusMqttClient> client;

    static constexpr quint8 kInterface = 1;
    static constexpr quint16 kGatewayId = 1;

private:
    KxQItem* mTree;
    QString mGateway;
    MqttController* mController;
    quint16 mLastId = kGatewayId;
};
