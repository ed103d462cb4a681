#include "gateway/MqttItem.h"

#include "gateway/GatewayLog.h"
#include "gateway/GatewayMirror.h"
#include "platform/kxqitems/KxQItemLocal.h"

MqttItem::MqttItem(MqttItemProducer* producer) : KxQItem(producer), mProducer(producer) {}

void MqttItem::afterAdd()
{
    mLocal = mProducer->localPaths().contains(getRelId(mProducer->services()));
    KxQItem::afterAdd();
}

MqttItemProducer::MqttItemProducer(KxQItem* root, const QString& uid, GatewayMirror* gateway,
                                   quint16 deviceId)
    : mGateway(gateway), mDeviceId(deviceId)
{
    auto* service = new KxQItemLocal(this);
    if (root && root->itemAddChild(uid, service)) {
        setServices(service);
        // The service owns its producer: both stay until the tree drops them.
        setParent(service);
    } else {
        delete service;
    }
    mRequestTimer.setSingleShot(true);
    mRequestTimer.setInterval(kRequestTimeoutMs);
    connect(&mRequestTimer, &QTimer::timeout, this, &MqttItemProducer::onRequestTimeout);
}

KxQItem* MqttItemProducer::createItem()
{
    return new MqttItem(this);
}

void MqttItemProducer::rebind(GatewayMirror* gateway, quint16 deviceId)
{
    mGateway = gateway;
    mDeviceId = deviceId;
}

void MqttItemProducer::requestItemValue(KxQItem* item)
{
    tcDebug(lcMqttItem) << "Getting value:" << item->uniqueId() << item->state();
    if (!mGateway) {
        tcDebug(lcMqttStack) << "Requesting item while gateway is deleted deleted, ignoring"
                             << item->uniqueId();
        return;
    }
    auto* mqttItem = qobject_cast<MqttItem*>(item);
    if ((mqttItem && mqttItem->isLocal()) || item->state() != KxQItem::Idle)
        return;
    enqueueItem(item);
    mGateway->requestValue(item->uniqueId(), mDeviceId);
}

int MqttItemProducer::writeItemValue(KxQItem* item, const QVariant& value)
{
    // Stays Storing until the gateway's notification of the new value.
    item->setState(KxQItem::Storing);
    if (!mGateway) {
        tcDebug(lcMqttStack) << "Setting value for a child of a gateway that has been deleted"
                             << item->uniqueId();
        return 0;
    }
    auto* mqttItem = qobject_cast<MqttItem*>(item);
    if (!mqttItem || !mqttItem->isLocal())
        mGateway->setValue(item->uniqueId(), value, mDeviceId);
    return 0;
}

void MqttItemProducer::enqueueItem(KxQItem* item)
{
    tcDebug(lcMqttStack) << "Enqueuing item" << item->uniqueId();
    mRequestQueue.append(item);
    mRequestTimer.start();
}

void MqttItemProducer::onRequestTimeout()
{
    // The reads are judged as one batch: whatever is still unanswered now
    // cannot be had from the gateway.
    while (!mRequestQueue.isEmpty()) {
        const QPointer<KxQItem> item = mRequestQueue.takeFirst();
        if (!item)
            continue;
        if (item->state() == KxQItem::Synchronized) {
            tcDebug(lcMqttStack) << "Dequeuing item[Synchronised]" << item->uniqueId();
            continue;
        }
        tcDebug(lcMqttStack) << "Dequeuing item[Offline]" << item->uniqueId();
        item->produceValue(QVariant(), KxQItem::Offline);
    }
}
