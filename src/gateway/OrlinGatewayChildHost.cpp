#include "gateway/OrlinGatewayChildHost.h"

#include "firmware/finders/DupUpdateFinder.h"
#include "firmware/finders/XupUpdateFinder.h"
#include "firmware/updaters/UpdateChain.h"
#include "gateway/MqttController.h"
#include "gateway/MqttItem.h"
#include "gateway/OrlinGateway.h"
#include "gateway/QtMqttStack.h"
#include "platform/kxqitems/KxQItems.h"

quint8 OrlinGatewayChildHost::interfaceId() const
{
    return session.interfaceId;
}

quint16 OrlinGatewayChildHost::registerDevice()
{
    return session.stack.registerDevice(&session, OrlinGateway::kNoDeviceId);
}

void OrlinGatewayChildHost::unregisterDeviceId(quint16 childId)
{
    const KxMqttDevice* child = session.childById(childId);
    if (child && !child->hasKxregLink && child->rootItem)
        session.stack.removeChildService(&session, child->rootItem->uniqueId());
    session.stack.unregisterDeviceId(childId);
}

void OrlinGatewayChildHost::registerMqttDBusService(const QString& serviceType, quint16 childId,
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

void OrlinGatewayChildHost::notify(const KxIf::Message& message)
{
    if (session.mSubscriber)
        session.mSubscriber->notify(message);
}

void OrlinGatewayChildHost::sendCtrl(const KxIf::CtrlMessage& message)
{
    if (session.mCtrlSubscriber)
        session.mCtrlSubscriber->notify(message);
}

void OrlinGatewayChildHost::setConnected(quint16 childId)
{
    session.setConnected(childId);
}

void OrlinGatewayChildHost::publishProgress(quint16 childId, quint8 progress)
{
    session.publishProgress(progress, childId);
}

void OrlinGatewayChildHost::childRootItemKnown(const QString& uid, KxMqttDevice* child)
{
    if (session.mqttController)
        session.mqttController->addChildDevice(uid, session.commands.get(), session.mirror.get(),
                                               child);
}

void OrlinGatewayChildHost::findUpdate(KxMqttDevice& child)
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
