#include "gateway/QtMqttStack.h"

#include "gateway/GatewayLog.h"
#include "gateway/MqttController.h"
#include "gateway/MqttItem.h"
#include "gateway/OrlinGateway.h"
#include "network/SimpleSsdp.h"
#include "platform/kxqitems/KxQItem.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace {
constexpr quint16 kFirstDeviceId = 1;
constexpr quint16 kLastDeviceId = 0xFFFE;
const QString kChildServicesPath = QStringLiteral("/Interfaces/ChildServices");
} // namespace

const char QtMqttStack::mqtt_local_interfaceName[11] = "mqtt_local";
const char QtMqttStack::mqtt_qpn_interfaceName[9] = "mqtt_qpn";

QtMqttStack::QtMqttStack(quint8 interfaceId_, StackType type, const DupUpdateFinder* dupFinder_,
                         const XupUpdateFinder* xupFinder_, QObject* parent,
                         MqttController* controller)
    : QObject(parent), KxIf::Interface(interfaceId_), mStackType(type), usedDeviceIds(0x10000),
      mqttController(controller ? controller : MqttController::getInstance()),
      dupFinder(dupFinder_), xupFinder(xupFinder_)
{
    usedDeviceIds.setBit(0);
    if (mStackType == StackType::Local) {
        tcDebug(lcMqttStack) << "Creating local mqtt stack" << interfaceId_;
        ssdpClient = new SimpleSsdp(true, this);
        connect(ssdpClient, &SimpleSsdp::newDeviceDiscovered, this,
                &QtMqttStack::ssdpDeviceDiscovered);
    } else {
        tcDebug(lcMqttStack) << "Creating qpn mqtt stack" << interfaceId_;
    }
    // Without the account (it has ended) the portal stack stays empty.
    if (mStackType == StackType::Qpn && mqttController) {
        connect(mqttController.data(), &MqttController::qpnSignInStatusChanged, this,
                &QtMqttStack::onSignInStatusChanged, Qt::DirectConnection);
        connect(mqttController.data(), &MqttController::orlinDevicesDiscovered, this,
                &QtMqttStack::qpnDevicesDiscovered, Qt::DirectConnection);
        connect(mqttController.data(), &MqttController::requestAddQpnOrlin, this,
                &QtMqttStack::createQpnOrlin, Qt::DirectConnection);
    }
}

QtMqttStack::~QtMqttStack()
{
    deleteSessions();
    if (mStackType == StackType::Qpn && mqttController)
        mqttController->clearDiscoveredDevices();
}

void QtMqttStack::deleteSessions()
{
    // A session's destructor frees its ids through this stack: take the set
    // first so that nothing walks it while it shrinks.
    const QSet<OrlinGateway*> owned = std::exchange(gateways, {});
    for (OrlinGateway* session : owned)
        delete session;
    knownLocations.clear();
    gatewaysByIdentifier.clear();
    deviceOwners.clear();
}

QString QtMqttStack::interfaceName() const
{
    return QString::fromLatin1(mStackType == StackType::Local ? mqtt_local_interfaceName
                                                              : mqtt_qpn_interfaceName);
}

QByteArray QtMqttStack::interfaceNameBytes() const
{
    if (mStackType == StackType::Local)
        return QByteArray(mqtt_local_interfaceName, sizeof mqtt_local_interfaceName);
    return QByteArray(mqtt_qpn_interfaceName, sizeof mqtt_qpn_interfaceName);
}

void QtMqttStack::answer(const KxIf::Message& request, qint32 result, const quint8* data,
                         quint16 length)
{
    KxIf::Message reply = request;
    reply.data = data;
    reply.length = length;
    reply.result = result;
    sendNotification(reply);
}

bool QtMqttStack::publishRequest(const KxIf::Message& message)
{
    if (message.deviceId != 0) {
        if (OrlinGateway* session = deviceOwners.value(message.deviceId))
            return session->publishRequest(message);
        answer(message, KxIf::Message::NoDevice);
        return true;
    }
    if (message.registerId == kProductIdRegister) {
        answer(message, KxIf::Message::Ok, ownProductIdRegister, sizeof ownProductIdRegister);
    } else if (message.registerId == kDescriptionRegister) {
        const QByteArray name = interfaceNameBytes();
        answer(message, KxIf::Message::Ok, reinterpret_cast<const quint8*>(name.constData()),
               quint16(name.size()));
    } else {
        answer(message, KxIf::Message::UnknownRegister, message.data, message.length);
    }
    return true;
}

int QtMqttStack::read(KxIf::Message& message)
{
    if (message.deviceId != 0) {
        if (OrlinGateway* session = deviceOwners.value(message.deviceId)) {
            tcDebug(lcMqttStack) << "Read Orlin (child) device value " << message.deviceId;
            return session->read(message);
        }
        message.result = KxIf::Message::NoDevice;
        return 0;
    }
    QByteArray value;
    if (message.registerId == kProductIdRegister) {
        value = QByteArray(reinterpret_cast<const char*>(ownProductIdRegister),
                           sizeof ownProductIdRegister);
    } else if (message.registerId == kDescriptionRegister) {
        value = interfaceNameBytes();
    } else {
        message.result = KxIf::Message::UnknownRegister;
        return 0;
    }
    if (!message.data)
        return 0;
    const int count = std::min(int(message.length), int(value.size()));
    std::memcpy(const_cast<quint8*>(message.data), value.constData(), size_t(count));
    return count;
}

bool QtMqttStack::setRequest(const KxIf::Message& message)
{
    if (message.deviceId == 0) {
        const bool identity =
            message.registerId == kProductIdRegister || message.registerId == kDescriptionRegister;
        answer(message, identity ? KxIf::Message::ReadOnly : KxIf::Message::UnknownRegister);
        return true;
    }
    tcDebug(lcMqttStack) << "setRequest"
                         << "SET DEVICE " << message.deviceId;
    OrlinGateway* session = deviceOwners.value(message.deviceId);
    if (!session) {
        answer(message, KxIf::Message::NoDevice);
        return false;
    }
    if (message.registerId != kConnectRegister)
        return session->setRequest(message);
    if (message.length == 0 || !message.data) {
        answer(message, KxIf::Message::BadParameter);
        return true;
    }
    // The session reports the outcome with control messages.
    if (message.data[0] == 0)
        disconnectFromDevice(message.deviceId);
    else
        connectToDevice(message.deviceId);
    return true;
}

void QtMqttStack::startScan()
{
    deleteSessions();
    if (mStackType == StackType::Qpn && mqttController)
        mqttController->clearDiscoveredDevices();
    if (mStackType == StackType::Local) {
        tcDebug(lcMqttStack) << "Start upnp discovery";
        ssdpClient->startScan(QStringLiteral("upnp:rootdevice"));
    } else if (mqttController && mqttController->isSignedIntoQpn()) {
        mqttController->discoverOrlinDevices();
    }
}

void QtMqttStack::onSignInStatusChanged(bool signedIn)
{
    tcDebug(lcMqttStack) << "Sign in status changed, is signed in: "
                         << (signedIn ? "true" : "false");
    if (!signedIn)
        startScan();
}

void QtMqttStack::ssdpDeviceDiscovered(const QMap<QByteArray, QByteArray>& headers)
{
    const auto location = headers.constFind("LOCATION");
    const auto usn = headers.constFind("USN");
    if (location == headers.cend() || usn == headers.cend() ||
        !usn->contains("uuid:com.duraraverodiz"))
        return;
    const QString url = QString::fromUtf8(*location);
    if (knownLocations.contains(url) || !mqttController)
        return;
    tcDebug(lcMqttStack) << "Location does not exist yet" << url;
    knownLocations.insert(url);
    // The address the answer came from, never one the answer names.
    const QString sender = QString::fromUtf8(headers.value(SimpleSsdp::kSenderKey));
    gateways.insert(new OrlinGateway(sender, url, *this, subscriber(), ctrlSubscriber(), dupFinder,
                                     xupFinder, *mqttController, nullptr));
}

void QtMqttStack::qpnDevicesDiscovered(const QJsonArray& installations)
{
    tcDebug(lcMqttStack) << "Got qpn devices" << installations.size();
    for (const QJsonValue& installation : installations)
        createQpnOrlin(installation.toObject());
}

void QtMqttStack::createQpnOrlin(const QJsonObject& installation)
{
    if (!mqttController)
        return;
    auto* session = new OrlinGateway(installation, *this, subscriber(), ctrlSubscriber(), dupFinder,
                                     xupFinder, *mqttController, nullptr);
    gateways.insert(session);
    registerGateway(session);
}

void QtMqttStack::registerGateway(OrlinGateway* session)
{
    const QString identifier = session->getIdentifier();
    tcDebug(lcMqttStack) << "registering OrlinGateway" << identifier;
    if (gatewaysByIdentifier.contains(identifier)) {
        tcWarning(lcMqttStack) << "Orlin already discovered and added. Don't add it again."
                               << identifier;
        gateways.remove(session);
        session->deleteLater();
        return;
    }
    const quint16 id = registerDevice(session, kNoDeviceId);
    if (id == kNoDeviceId) {
        tcWarning(lcMqttStack) << "No device id left for" << identifier;
        gateways.remove(session);
        session->deleteLater();
        return;
    }
    session->setDeviceId(id);
    gatewaysByIdentifier.insert(identifier, session);
    tcDebug(lcMqttStack) << "Added new orlin" << id;

    KxIf::CtrlMessage added;
    added.interfaceId = interfaceId();
    added.deviceId = id;
    added.opcode = KxIf::CtrlMessage::Added;
    const quint16 parent = 0;
    std::memcpy(added.payload, &parent, sizeof parent);
    added.tag = KxIf::CtrlMessage::TagDevice;
    sendCtrl(added);

    KxIf::Message productId;
    productId.interfaceId = interfaceId();
    productId.deviceId = id;
    productId.registerId = kProductIdRegister;
    productId.data = session->getProductIdRegister();
    productId.length = 4;
    sendNotification(productId);
}

quint16 QtMqttStack::registerDevice(OrlinGateway* session, quint16 wantedId)
{
    quint16 id = kNoDeviceId;
    if (wantedId != kNoDeviceId && !usedDeviceIds.testBit(wantedId)) {
        id = wantedId;
    } else {
        for (quint32 candidate = kFirstDeviceId; candidate <= kLastDeviceId; ++candidate) {
            if (!usedDeviceIds.testBit(int(candidate))) {
                id = quint16(candidate);
                break;
            }
        }
    }
    if (id == kNoDeviceId)
        return kNoDeviceId;
    deviceOwners.insert(id, session);
    usedDeviceIds.setBit(id);
    tcDebug(lcMqttStack) << "Registered device " << id;
    return id;
}

void QtMqttStack::unregisterDeviceId(quint16 deviceId)
{
    if (OrlinGateway* session = deviceOwners.value(deviceId)) {
        if (deviceId == session->getDeviceId()) {
            tcDebug(lcMqttStack) << "Unregistering Orlin" << deviceId;
            gatewaysByIdentifier.remove(session->getIdentifier());
        } else {
            tcDebug(lcMqttStack) << "Unregistering Device Id" << deviceId;
            if (KxQItem* child = session->childRootItem(deviceId))
                removeChildService(session, child->uniqueId());
        }
        deviceOwners.remove(deviceId);
    }
    if (deviceId != 0)
        usedDeviceIds.clearBit(deviceId);
}

void QtMqttStack::deviceRootItemSet(KxIf::Address address, KxQItem* rootItem)
{
    if (address.interfaceId != interfaceId())
        return;
    if (OrlinGateway* session = deviceOwners.value(address.deviceId))
        session->deviceRootItemSet(address.deviceId, rootItem);
}

static QStringList childServices(KxQItem* list)
{
    return list->getLocalValue().toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void QtMqttStack::addChildService(OrlinGateway* session, const QString& uid)
{
    KxQItem* root = session->getRootItem();
    KxQItem* list = root ? root->itemGetOrCreate(kChildServicesPath, true, false) : nullptr;
    if (!list)
        return;
    QStringList uids = childServices(list);
    if (uids.contains(uid)) {
        tcCritical(lcMqttStack) << "Child Dbus services (unchanged):"
                                << uids.join(QLatin1Char(','));
        return;
    }
    uids.append(uid);
    list->produceValue(uids.join(QLatin1Char(',')), KxQItem::Synchronized);
    tcCritical(lcMqttStack) << "Child Dbus services:" << uids;
}

void QtMqttStack::removeChildService(OrlinGateway* session, const QString& uid)
{
    KxQItem* root = session->getRootItem();
    KxQItem* list = root ? root->itemGetOrCreate(kChildServicesPath, true, false) : nullptr;
    if (!list)
        return;
    QStringList uids = childServices(list);
    if (uids.removeAll(uid) == 0) {
        tcCritical(lcMqttStack) << "Service" << uid << "not found, nothing removed:" << uids;
        return;
    }
    list->produceValue(uids.join(QLatin1Char(',')), KxQItem::Synchronized);
    tcCritical(lcMqttStack) << "Child Dbus services after removal:" << uids;
}

void QtMqttStack::setConnectProgress(KxQItem* rootItem, quint8 percent)
{
    if (rootItem)
        rootItem->itemGetOrCreateAndProduce(QStringLiteral("ConnectionProgress"), int(percent));
}

void QtMqttStack::setConnected(KxQItem* rootItem)
{
    if (!rootItem)
        return;
    setDataOnline(rootItem);
    rootItem->itemGetOrCreateAndProduce(QStringLiteral("/Connected"), true);
    rootItem->itemGetOrCreateAndProduce(QStringLiteral("/Disconnected"), false);
}

void QtMqttStack::setDisconnected(KxQItem* rootItem)
{
    if (!rootItem)
        return;
    rootItem->itemGetOrCreateAndProduce(QStringLiteral("/Connected"), false);
    rootItem->itemGetOrCreateAndProduce(QStringLiteral("/Disconnected"), true);
    setDataOffline(rootItem);
}

// The values a mirrored service takes from its gateway: its leaf items but
// those the session and the stack write themselves (connection state, product
// id, connectable flag). Items of another kind below the root belong to a
// service the item service keeps (the gateway's own, a register-linked
// child's) and are left as they are.
static void forEachMirroredItem(KxQItem* item, const std::function<void(KxQItem*)>& apply)
{
    for (KxQItem* child : item->itemChildren()) {
        const auto* mirrored = qobject_cast<MqttItem*>(child);
        if (mirrored && !mirrored->isLocal() && child->isLeaf())
            apply(child);
        forEachMirroredItem(child, apply);
    }
}

void QtMqttStack::setDataOffline(KxQItem* rootItem)
{
    if (!rootItem)
        return;
    forEachMirroredItem(rootItem, [](KxQItem* item) {
        if (item->state() == KxQItem::Offline)
            return;
        qCDebug(lcKxGateway) << "Setting to offline:" << item->uniqueId();
        item->produceValue(QVariant(), KxQItem::Offline);
    });
}

void QtMqttStack::setDataOnline(KxQItem* rootItem)
{
    if (!rootItem)
        return;
    forEachMirroredItem(rootItem, [](KxQItem* item) {
        if (item->state() != KxQItem::Offline)
            return;
        item->setState(KxQItem::Idle);
        qCDebug(lcKxGateway) << "Setting to idle:" << item->uniqueId();
        item->getValue();
    });
}

void QtMqttStack::connectToDevice(quint16 deviceId)
{
    if (OrlinGateway* session = deviceOwners.value(deviceId))
        session->connectToDevice(deviceId);
}

void QtMqttStack::disconnectFromDevice(quint16 deviceId)
{
    if (OrlinGateway* session = deviceOwners.value(deviceId))
        session->disconnectFromDevice(deviceId);
}
