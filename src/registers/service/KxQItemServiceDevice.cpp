#include "registers/service/KxQItemServiceDevice.h"

#include "registers/service/KxServiceType.h"
#include "registers/service/KxregItem.h"
#include "registers/service/KxregServiceLog.h"
#include "registers/translate/KxregDataTranslator.h"

#include "platform/kxqitems/KxQItemLocal.h"
#include "platform/logcore/LogSecret.h"
#include "transport/KxRegisterIds.h"

#include <cstring>

namespace {

// What a read that timed out tells the translator: one of the failures on the
// way that make the register's items Offline.
constexpr qint32 ReadTimedOutResult = -5;

QString hexReg(ushort id)
{
    return KxregRequestQueue::hexReg(id);
}

const char* opcodeName(quint32 opcode)
{
    return opcode <= KxIf::CtrlMessage::Ready
               ? KxIf::CtrlMessage::opcodeString(KxIf::CtrlMessage::Opcode(opcode))
               : "Unknown";
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

KxQItemServiceDevice::KxQItemServiceDevice(KxQItem* root, const KxregDictionary& dictionary,
                                           KxQItemServiceDevice* parentDevice, quint8 interfaceId,
                                           quint16 deviceId, KxIf::PublisherAbstract* publisher,
                                           const Updaters* updaters, const QString& name,
                                           QObject* parent)
    : QObject(parent), mRoot(root), mDictionary(dictionary), mParentDevice(parentDevice),
      mInterfaceId(interfaceId), mDeviceId(deviceId), mPublisher(publisher), mUpdaters(updaters),
      mName(name), mQueue(interfaceId, deviceId,
                          {[this](const Action& action) { return sendAction(action); },
                           [this](ushort id) {
                               readTimedOut(id);
                           }},
                          DefaultReadTimeoutMs)
{
    addGetAction(KxReg::ProductId);
    addGetAction(KxReg::UniqueId);
    addGetAction(KxReg::SerialNumber);
}

KxQItemServiceDevice::~KxQItemServiceDevice()
{
    qCDebug(lcKxRegService).noquote() << "[QISRVD] Device is being deleted" << mInterfaceId << ":"
                                      << mDeviceId << (mServiceItem != nullptr);
    // The links are plain pointers: neither the parent nor the children may
    // keep one to this object.
    if (mParentDevice)
        mParentDevice->mChildren.removeAll(this);
    for (KxQItemServiceDevice* child : std::as_const(mChildren)) {
        if (child->mParentDevice == this)
            child->mParentDevice = nullptr;
    }

    if (mServiceItem) {
        // A newer device service may have taken the producer over already.
        if (mProducer && mProducer->device() == this)
            mProducer->setDevice(nullptr);
        mOwnItems.gone();
        setDataOffline(true);
    }
}

quint16 KxQItemServiceDevice::productId() const
{
    return quint16(mProductIdValue[1] | (mProductIdValue[2] << 8));
}

QString KxQItemServiceDevice::uid() const
{
    return mServiceItem ? mServiceItem->id() : QString();
}

KxIf::Message KxQItemServiceDevice::requestMessage(ushort id, const QByteArray& data) const
{
    KxIf::Message message;
    message.interfaceId = mInterfaceId;
    message.deviceId = mDeviceId;
    message.registerId = id;
    if (!data.isEmpty()) {
        message.data = reinterpret_cast<const quint8*>(data.constData());
        message.length = quint16(data.size());
    }
    return message;
}

// ---------------------------------------------------------------------------
// Register notifications

void KxQItemServiceDevice::notify(const KxIf::Message& message)
{
    if (lcKxRegService().isDebugEnabled()) {
        const QByteArray payload(reinterpret_cast<const char*>(message.data),
                                 message.data ? message.length : 0);
        qCDebug(lcKxRegService).noquote()
            << "[QISRVD] Message" << message.interfaceId << message.deviceId
            << hexReg(message.registerId) << kxlog::payloadForLog(message.registerId, payload)
            << message.result;
    }

    if (message.registerId == KxReg::ProductId && message.result == KxIf::Message::Ok)
        handleProductId(message);
    else if (message.registerId == KxReg::Connect)
        return;

    mQueue.answered(message.registerId);
    if (mTranslator)
        mTranslator->publish(message);
}

void KxQItemServiceDevice::handleProductId(const KxIf::Message& message)
{
    // Only a payload that fits names the device; anything else could not say
    // which product it is.
    if (!message.data || message.length < 1 || message.length > 4) {
        qCDebug(lcKxRegService).noquote()
            << "[QISRVD] Ignoring product id of" << message.length << "bytes for naming";
        return;
    }
    if (productId() != KxReg::UnknownProductId)
        return;
    quint8 value[4] = {0x00, 0xFF, 0xFF, 0xFE};
    std::memcpy(value, message.data, message.length);
    std::memcpy(mProductIdValue, value, sizeof value);

    QString type = getServiceType(productId());
    if (type.isEmpty())
        type = QStringLiteral("other");
    const QString uid = QStringLiteral("com.duraraverodiz.%1.%2").arg(type, mName);

    if (KxQItem* existing = mRoot->itemGet(uid)) {
        auto* producer = dynamic_cast<ItemProducer*>(existing->producer());
        if (!producer) {
            qCWarning(lcKxRegService).noquote()
                << "[QISRVD]" << uid << "exists but is not a device service item";
            return;
        }
        mProducer = producer;
        mServiceItem = existing;
        producer->setDevice(this);
        init(true);
        return;
    }

    // The producer goes with its service item: the item is its QObject
    // parent. It knows its root and this device before the item joins the
    // tree, because bindings waiting for the uid create their items as soon
    // as it does, and those items take their properties from it.
    auto* producer = new ItemProducer();
    auto* item = new KxQItemLocal(producer);
    producer->setParent(item);
    producer->setServices(item);
    producer->setDevice(this);
    mServiceItem = item;
    mProducer = producer;
    if (!mRoot->itemAddChild(uid, item)) {
        qCWarning(lcKxRegService).noquote() << "[QISRVD] Cannot add service item" << uid;
        mServiceItem = nullptr;
        mProducer = nullptr;
        delete item;
        return;
    }
    init(false);
}

// ---------------------------------------------------------------------------
// Control messages

void KxQItemServiceDevice::notify(const KxIf::CtrlMessage& message)
{
    qCDebug(lcKxRegService).noquote()
        << "[QISRVD] CtrlMessage received" << message.interfaceId << message.deviceId
        << quint32(message.opcode) << opcodeName(message.opcode);

    switch (quint32(message.opcode)) {
    case KxIf::CtrlMessage::Added:
        if (mParentDevice) {
            if (!mParentDevice->mChildren.contains(this))
                mParentDevice->mChildren.append(this);
            if (mParentDevice->mServiceItem)
                mParentDevice->calcChildrenItem();
        }
        mQueue.open();
        break;
    case KxIf::CtrlMessage::Ready:
        mQueue.lineReady();
        break;
    case KxIf::CtrlMessage::Connecting:
        if (mServiceItem)
            mOwnItems.connecting(message.payload[0] / 100.0);
        break;
    case KxIf::CtrlMessage::Connected:
        mConnected = true;
        mConnectRequested = true;
        if (mServiceItem)
            mOwnItems.connected();
        mQueue.open();
        setDataOnline();
        break;
    case KxIf::CtrlMessage::Disconnected:
        mConnected = false;
        mConnectRequested = false;
        if (mServiceItem)
            mOwnItems.disconnected();
        setDataOffline(false);
        mQueue.clear();
        if (mTranslator)
            mTranslator->clearDeviceData();
        break;
    case KxIf::CtrlMessage::Removed:
        unlinkFromParent();
        if (mServiceItem)
            mServiceItem->produceValue(QVariant(), KxQItem::Offline);
        break;
    default: // Error, Busy and unknown opcodes
        break;
    }
}

void KxQItemServiceDevice::unlinkFromParent()
{
    for (KxQItemServiceDevice* up = mParentDevice; up; up = up->mParentDevice) {
        up->mChildren.removeAll(this);
        if (up->mServiceItem) {
            up->calcChildrenItem();
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Set-up of the service item

void KxQItemServiceDevice::init(bool resetData)
{
    mTranslator = std::make_unique<KxregDataTranslator>(mDictionary, mServiceItem, productId());
    connect(mTranslator.get(), &KxregDataTranslator::publishRequest, this,
            &KxQItemServiceDevice::addGetAction);
    connect(mTranslator.get(), &KxregDataTranslator::setRequest, this,
            &KxQItemServiceDevice::addSetAction);
    KxregDataTranslator::ItemHooks hooks;
    hooks.isResettable = [](KxQItem* item) {
        const auto* regItem = qobject_cast<KxregItem*>(item);
        return regItem && !(regItem->properties() &
                            (KxregItemProperty::LocalItem | KxregItemProperty::KeepOnDisconnect));
    };
    hooks.reset = [](KxQItem* item) {
        if (auto* regItem = qobject_cast<KxregItem*>(item))
            regItem->reset();
    };
    mTranslator->setItemHooks(std::move(hooks));

    if (resetData && mServiceItem)
        qCDebug(lcKxRegService).noquote() << "[QISRVD] resetData" << uid() << true;
    // Items asked for before there was a translator (bound while the device
    // was being found, or while it was away) are still Idle and would never
    // be fetched: reset() leaves an Idle item alone.
    const QList<KxregItem*> items = registerItems();
    for (KxregItem* item : items) {
        if (item->state() == KxQItem::Idle) {
            if (item->isWatched() || item->valueWanted())
                item->getValue();
        } else if (resetData) {
            item->reset();
        }
    }

    mOwnItems.create(mServiceItem, mConnected);

    calcParentItem();
    calcChildrenItem();

    // How the device is reached follows from the product id of its interface.
    quint8 interfacePid[4] = {0x00, 0xFF, 0xFF, 0xFE};
    if (mPublisher) {
        KxIf::Message read;
        read.interfaceId = mInterfaceId;
        read.deviceId = 0;
        read.registerId = KxReg::ProductId;
        read.data = interfacePid;
        read.length = sizeof interfacePid;
        mPublisher->read(read);
    }
    mOwnItems.setConnection(quint16(interfacePid[1] | (interfacePid[2] << 8)), mName);

    parentRootItemSet();
    for (KxQItemServiceDevice* up = mParentDevice; up; up = up->mParentDevice) {
        if (up->mServiceItem) {
            up->calcChildrenItem();
            break;
        }
    }

    mServiceItem->produceValue(QVariant(), KxQItem::Synchronized);
    emit rootItemSet(this);
}

QList<KxregItem*> KxQItemServiceDevice::registerItems() const
{
    return mServiceItem ? mServiceItem->findChildren<KxregItem*>() : QList<KxregItem*>();
}

void KxQItemServiceDevice::setDataOffline(bool force)
{
    if (!mServiceItem)
        return;
    qCDebug(lcKxRegService).noquote() << "[QISRVD] setDataOffline" << uid() << force;
    const QList<KxregItem*> items = registerItems();
    for (KxregItem* item : items) {
        if (item->state() == KxQItem::Offline)
            continue;
        if (!force && item->properties().testFlag(KxregItemProperty::KeepOnDisconnect) &&
            item->state() == KxQItem::Synchronized)
            continue;
        item->produceValue(QVariant(), KxQItem::Offline);
    }
}

void KxQItemServiceDevice::setDataOnline()
{
    if (!mServiceItem)
        return;
    qCDebug(lcKxRegService).noquote() << "[QISRVD] setDataOnline" << uid();
    const QList<KxregItem*> items = registerItems();
    for (KxregItem* item : items) {
        if (item->properties().testFlag(KxregItemProperty::KeepOnDisconnect) ||
            item->state() != KxQItem::Offline)
            continue;
        qCDebug(lcKxRegService).noquote()
            << "[KXITEM] Setting to Online(Idle):" << item->uniqueId() << item->isWatched();
        item->setState(KxQItem::Idle);
        if (item->isWatched())
            item->getValue();
    }
}

// ---------------------------------------------------------------------------
// Parent and child links

void KxQItemServiceDevice::calcParentItem()
{
    KxQItemServiceDevice* up = mParentDevice;
    while (up && !up->mServiceItem)
        up = up->mParentDevice;
    if (!up || !mServiceItem)
        return;
    qCInfo(lcKxRegService).noquote() << "[QISRVD] Setting parent device of" << mServiceItem->id()
                                     << "to" << up->mServiceItem->id();
    mOwnItems.setParentDevice(up->mServiceItem->id());
}

void KxQItemServiceDevice::parentRootItemSet()
{
    for (KxQItemServiceDevice* child : std::as_const(mChildren)) {
        if (child->mServiceItem)
            child->calcParentItem();
        else
            child->parentRootItemSet();
    }
}

void KxQItemServiceDevice::calcChildrenItem()
{
    if (!mServiceItem)
        return;
    QStringList result;
    QList<KxQItemServiceDevice*> work = mChildren;
    for (qsizetype i = 0; i < work.size(); ++i) {
        KxQItemServiceDevice* child = work.at(i);
        if (child->mServiceItem)
            result.append(child->mServiceItem->id());
        else
            work.append(child->mChildren);
    }
    const QString joined = result.join(QLatin1Char(','));
    qCInfo(lcKxRegService).noquote()
        << "[QISRVD] Children of" << mServiceItem->id() << "is" << joined;
    mOwnItems.setChildDevices(joined);
}

// ---------------------------------------------------------------------------
// Action queue

void KxQItemServiceDevice::addGetAction(ushort id)
{
    if (id == KxReg::Puk) {
        // The Bluetooth PUK belongs to setting up the link, which happens
        // before the device reports ready: it cannot wait in the queue.
        if (mPublisher)
            mPublisher->publishRequest(requestMessage(id));
        return;
    }
    mQueue.addRead(id);
}

void KxQItemServiceDevice::addSetAction(ushort id, QByteArray value)
{
    if (id == KxReg::Puk) {
        if (mPublisher)
            mPublisher->setRequest(requestMessage(id, value));
        return;
    }
    // The read-back, so the item shows what the device took; a request's
    // answer is already its reply.
    const KxregDictionary::Kxreg* def = mDictionary.kxregForProduct(id, productId());
    mQueue.addWrite(id, value, !def || !def->isRequest);
}

QList<ushort> KxQItemServiceDevice::readRegisters(KxQItem* item) const
{
    if (!mTranslator || !mServiceItem)
        return {};
    return mTranslator->readRegisters(item->getRelId(mServiceItem));
}

void KxQItemServiceDevice::itemShown(KxQItem* item)
{
    const QList<ushort> ids = readRegisters(item);
    for (ushort id : ids)
        mQueue.promote(id);
}

void KxQItemServiceDevice::itemAwaited(KxQItem* item, KxQItem::Waiter waiter)
{
    const QList<ushort> ids = readRegisters(item);
    for (ushort id : ids)
        mQueue.hurry(id, waiter == KxQItem::Waiter::User);
}

bool KxQItemServiceDevice::sendAction(const Action& action)
{
    if (!mPublisher)
        return false;
    const KxIf::Message request = requestMessage(action.registerId, action.data);
    return action.kind ? mPublisher->setRequest(request) : mPublisher->publishRequest(request);
}

void KxQItemServiceDevice::readTimedOut(ushort id)
{
    if (!mTranslator)
        return;
    KxIf::Message failure = requestMessage(id);
    failure.result = ReadTimedOutResult;
    mTranslator->publish(failure);
}

// ---------------------------------------------------------------------------
// Item writes

void KxQItemServiceDevice::setValue(KxregItem* item, const QVariant& value)
{
    // Written values can be PINs or keys, and firmware files are large: the
    // log gets their size only.
    qCDebug(lcKxRegService).noquote()
        << "[QISRVD]" << item->uniqueId() << "got value" << kxlog::secret(value.toString());

    if (item == mOwnItems.connectItem()) {
        const bool connect = value.toBool();
        if (connect == mConnectRequested)
            return;
        mConnectRequested = connect;
        qCDebug(lcKxRegService).noquote() << "[QISRVD] Connect item changed value" << connect;
        mOwnItems.connectAsked(value);
        if (mPublisher) {
            const QByteArray byte(1, connect ? '\x01' : '\x00');
            mPublisher->setRequest(requestMessage(KxReg::Connect, byte));
        }
        return;
    }
    if (item == mOwnItems.updateStart()) {
        KxServiceDeviceOwnItems::produce(item, 0);
        if (mPublisher)
            mPublisher->setRequest(requestMessage(KxReg::UpdateStart));
        return;
    }
    if (item == mOwnItems.updateContents()) {
        KxServiceDeviceOwnItems::produce(item, 0);
        const QVariantMap map = value.toMap();
        const QString key = map.value(QStringLiteral("updater")).toString();
        qCDebug(lcKxRegService).noquote() << "[QISRVD] Searching for updater" << key;
        const auto it = mUpdaters ? mUpdaters->constFind(key) : Updaters::const_iterator();
        if (mUpdaters && it != mUpdaters->cend()) {
            qCDebug(lcKxRegService).noquote() << "[QISRVD] Updater found";
            if (it.value())
                it.value()(KxIf::Address{mInterfaceId, mDeviceId},
                           map.value(QStringLiteral("content")).toByteArray());
        } else {
            qCCritical(lcKxRegService).noquote() << "[QISRVD] Updater" << key << "NOT found";
        }
        if (mPublisher)
            mPublisher->setRequest(requestMessage(KxReg::UpdateStart));
        return;
    }
    if (item->properties().testFlag(KxregItemProperty::LocalItem)) {
        item->produceValue(value, KxQItem::Synchronized);
        return;
    }
    if (!mTranslator)
        return;
    if (!mTranslator->writesRegister(item->getRelId(mServiceItem)) && mProducer &&
        mProducer->writeByPath(item, value))
        return;
    mTranslator->setValue(item, value);
}
