// The devices a gateway session serves on the hub: the gateway itself, whose
// registers are answered from what its description or installation record
// said, and the devices behind it.
#include "DupUpdateFinder.h"
#include "GatewayLog.h"
#include "KxQItems.h"
#include "MqttController.h"
#include "MqttItem.h"
#include "OrlinGateway.h"
#include "QtMqttStack.h"
#include "UpdateChain.h"
#include "XupUpdateFinder.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr const char* kDevicesTag = "[OGATE ]";
} // namespace

GatewayCommands::Gateway OrlinGateway::gatewayFacts() const
{
    GatewayCommands::Gateway g;
    g.deviceId = deviceId;
    std::copy(productIdRegister, productIdRegister + 4, g.productIdRegister.begin());
    g.firmwareVersionText = firmwareVersionText;
    g.gatewayName = gatewayName;
    g.portalId = portalId;
    g.identifier = identifier;
    g.hostAddress = hostAddress;
    return g;
}

bool OrlinGateway::publishRequest(const KxIf::Message& message)
{
    commands->setGateway(gatewayFacts());
    return commands->publishRequest(message);
}

bool OrlinGateway::setRequest(const KxIf::Message& message)
{
    commands->setGateway(gatewayFacts());
    return commands->setRequest(message);
}

int OrlinGateway::read(KxIf::Message& message)
{
    commands->setGateway(gatewayFacts());
    return commands->read(message);
}

KxQItem* OrlinGateway::childRootItem(quint16 id) const
{
    const KxMqttDevice* child = childById(id);
    return child ? child->rootItem.data() : nullptr;
}

void OrlinGateway::deviceRootItemSet(quint16 id, KxQItem* item)
{
    if (id == deviceId) {
        rootItem = item;
        if (!item)
            return;
        if (mqttController)
            mqttController->addDiscoveredDevice(item->uniqueId(), this);
        item->itemGetOrCreateAndProduce(QStringLiteral("/IsFavorite"), favorite);
        return;
    }
    mirror->deviceRootItemSet(id, item);
}

void OrlinGateway::onIsFavoriteChanged(const QString& installationId, bool isFavorite)
{
    if (installationId != siteId)
        return;
    favorite = isFavorite;
    if (rootItem)
        rootItem->itemGetOrCreateAndProduce(QStringLiteral("/IsFavorite"), favorite);
}

void OrlinGateway::onDbusMqttConnected()
{
    dataRetries = 0;
    connected = true;
    disconnected = false;
    commands->setClients(rpcClient, rpcClient ? nullptr : dataClient);
    commands->setConnected(true);
    mirror->setIdentifier(identifier);
    mirror->setGatewayDeviceId(deviceId);
    mirror->setDataClient(dataClient);
    // The gateway counts as connected once its children are known.
    mirror->onDbusMqttConnected();
}

void OrlinGateway::onDbusMqttMessage(const QByteArray& payload, const QString& topic)
{
    mirror->onDbusMqttMessage(payload, topic);
}

void OrlinGateway::onMqttResult(const OpCommand& command, const QString& replyText)
{
    commands->onMqttResult(command, replyText);
}

void OrlinGateway::removeChildren()
{
    mirror->removeChildren();
}

void OrlinGateway::wireChildren()
{
    mirror = std::make_unique<GatewayMirror>(&childHost, identifier);
    commands = std::make_unique<GatewayCommands>(
        &childHost, [this](quint16 id) { return mirror->childById(id); });
    GatewayCommands* c = commands.get();
    connect(c, &GatewayCommands::busyChanged, this, &OrlinGateway::setBusy);
    const auto account = [this] {
        return mqttController.data();
    };
    connect(c, &GatewayCommands::brokerError, this,
            [account](const QString& code, const QString& text) {
                if (MqttController* a = account())
                    emit a->mqttRpcBrokerError(code, text);
            });
    if (MqttController* a = account())
        a->followUpdates(c);
}

quint8 OrlinGateway::ChildHost::interfaceId() const
{
    return session.interfaceId;
}

quint16 OrlinGateway::ChildHost::registerDevice()
{
    return session.stack.registerDevice(&session, kNoDeviceId);
}

void OrlinGateway::ChildHost::unregisterDeviceId(quint16 childId)
{
    const KxMqttDevice* child = session.childById(childId);
    if (child && !child->hasKxregLink && child->rootItem)
        session.stack.removeChildService(&session, child->rootItem->uniqueId());
    session.stack.unregisterDeviceId(childId);
}

void OrlinGateway::ChildHost::registerMqttDBusService(const QString& serviceType, quint16 childId,
                                                      quint16 productId)
{
    // Mirrored services live beside the gateway's own, at the top of the
    // tree; a gateway whose own service is not there yet must not leave its
    // children without one, as nothing would make them later.
    KxQItem* top = session.rootItem ? session.rootItem->itemParent() : KxQItems::getRoot();
    const QString uid = QStringLiteral("com.duraraverodiz.%1.%2_dbus_%3")
                            .arg(serviceType, session.stack.interfaceName())
                            .arg(childId);
    KxQItem* service = top->itemGet(uid);
    if (auto* producer = service ? qobject_cast<MqttItemProducer*>(service->producer()) : nullptr) {
        producer->rebind(session.mirror.get(), childId);
    } else if (!service) {
        service = (new MqttItemProducer(top, uid, session.mirror.get(), childId))->services();
    }
    if (!service)
        return;
    service->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), productId);
    session.stack.addChildService(&session, uid);
    session.mirror->deviceRootItemSet(childId, service);
    // A service taken over from an earlier session asks again for what went
    // offline with it.
    session.stack.setDataOnline(service);
}

void OrlinGateway::ChildHost::notify(const KxIf::Message& message)
{
    if (session.mSubscriber)
        session.mSubscriber->notify(message);
}

void OrlinGateway::ChildHost::sendCtrl(const KxIf::CtrlMessage& message)
{
    if (session.mCtrlSubscriber)
        session.mCtrlSubscriber->notify(message);
}

void OrlinGateway::ChildHost::setConnected(quint16 childId)
{
    session.setConnected(childId);
}

void OrlinGateway::ChildHost::publishProgress(quint16 childId, quint8 progress)
{
    session.publishProgress(progress, childId);
}

void OrlinGateway::ChildHost::childRootItemKnown(const QString& uid, KxMqttDevice* child)
{
    if (session.mqttController)
        session.mqttController->addChildDevice(uid, session.commands.get(), session.mirror.get(),
                                               child);
}

void OrlinGateway::ChildHost::findUpdate(KxMqttDevice& child)
{
    // The version record is 00 and the version's three bytes; all FF (not
    // known) asks for any release, as for a serial device.
    const quint32 current = UpdateChain::le32(child.firmwareVersionRegister.data(), 4);
    const UpdateFinderBase::DeviceInfo device{kx::ProdId(child.productId()),
                                              kx::AppVersion(current >> 8)};
    bool mandatory = false;
    kx::AppVersion offered;
    QString file;
    DupUpdateFinder::UpdateInfo dup;
    XupUpdateFinder::UpdateInfo xup;
    if (session.dupFinder && session.dupFinder->findUpdate(device, dup)) {
        mandatory = dup.mandatory;
        offered = dup.appVersion;
        file = dup.fileName;
    } else if (session.xupFinder && session.xupFinder->findUpdate(device, xup)) {
        mandatory = xup.mandatory;
        offered = xup.appVersion;
        file = QString::fromStdString(xup.fileName);
    } else {
        return;
    }
    const quint16 flags = mandatory ? 3 : 1;
    child.updateAvailableRegister = UpdateChain::offerRecord(flags, current, offered.number() << 8);
    child.builtInFirmware = file;
}
