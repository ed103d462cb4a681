/*
 * Mirrors the services behind a gateway as child devices of the host. Once connected it starts a
 * discovery, and processDiscoveredChildren() turns the collected services into records, announces
 * them and removes those no longer listed. Incoming N/ messages go to the discovery first and
 * then, through mirrorValue(), into the child's item tree; reads and writes of items travel the
 * other way as R/ and W/ topics. The three child indexes (by connection, by topic prefix, by
 * device id) share the same records, which this class deletes, and have to be changed together.
 */
#include "gateway/GatewayMirror.h"

#include "gateway/DbusMqttClient.h"
#include "gateway/GatewayDiscovery.h"
#include "gateway/GatewayLog.h"
#include "gateway/GatewayTopics.h"
#include "platform/kxqitems/KxQItem.h"
#include "registers/service/KxregItemProducer.h"
#include "transport/KxIf.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <utility>

namespace {
constexpr quint16 kRegProductId = KxReg::ProductId;
constexpr quint16 kRegAppVersion = KxReg::AppVersion;
constexpr quint16 kRegUpdateAvailable = KxReg::UpdateAvailable;

// Tests presence only: a key stored with 0 or an empty string counts.
bool hasValue(const GatewayMirror::Values& values, const char* key)
{
    return values.contains(QLatin1String(key));
}

// A missing key gives an empty string, the same as a key stored empty.
QString text(const GatewayMirror::Values& values, const char* key)
{
    return values.value(QLatin1String(key)).toString();
}

// A missing or non-numeric value gives 0, so callers that must tell the two apart use hasValue().
int number(const GatewayMirror::Values& values, const char* key)
{
    return values.value(QLatin1String(key)).toInt();
}

// Both id bytes at 0xFF mean that no product id has been told yet.
bool hasProductId(const KxMqttDevice& child)
{
    return child.productIdRegister[1] != 0xFF || child.productIdRegister[2] != 0xFF;
}
} // namespace

GatewayMirror::GatewayMirror(GatewayChildHost* host, const QString& identifier, QObject* parent)
    : QObject(parent), mHost(host), mIdentifier(identifier),
      mDiscovery(std::make_unique<GatewayDiscovery>(*this))
{
}

// Still calls the host for each child, so the host has to outlive the mirror.
GatewayMirror::~GatewayMirror()
{
    removeChildren();
}

// With a null client the subscribe, unsubscribe, read and write methods below log the request and
// drop it; nothing is queued for later.
void GatewayMirror::setDataClient(DbusMqttClient* client)
{
    mDataClient = client;
}

void GatewayMirror::mqttDbusSubscribe(const QString& topic)
{
    if (mDisconnected || !mDataClient) {
        tcDebug(lcKxGateway) << "Subscribe attempt while disconnected from bocker, ignoring"
                             << topic;
        return;
    }
    mDataClient->subscribe(topic);
}

void GatewayMirror::mqttDbusUnsubscribe(const QString& topic)
{
    if (mDisconnected || !mDataClient) {
        tcDebug(lcKxGateway) << "Unsubscribe attempt while disconnected from bocker, ignoring"
                             << topic;
        return;
    }
    mDataClient->unsubscribe(topic);
}

void GatewayMirror::mqttDbusRead(const QString& topic, const QString& payload)
{
    if (mDisconnected || !mDataClient) {
        tcDebug(lcKxGateway) << "Read attempt while disconnected from bocker, ignoring" << topic;
        return;
    }
    // Topics outside R/ are dropped without a log line.
    if (topic.startsWith(QLatin1String("R/")))
        mDataClient->read(topic, payload);
}

void GatewayMirror::mqttDbusWrite(const QString& topic, const QString& payload)
{
    if (mDisconnected || !mDataClient) {
        tcDebug(lcKxGateway) << "Write attempt while disconnected from bocker, ignoring" << topic;
        return;
    }
    mDataClient->write(topic, payload);
}

// Cuts the root item's id off an item id: with root "a/b", the uid "a/b/Dc/0/Voltage" gives
// "Dc/0/Voltage". The slash in the prefix keeps "a/bc/X" from matching. An empty result means no
// root item yet, a uid outside the child, or nothing after the slash; callers take it as nothing
// to send.
QString GatewayMirror::childPath(const KxMqttDevice& child, const QString& uid)
{
    if (!child.rootItem)
        return QString();
    const QString prefix = child.rootItem->uniqueId() + QLatin1Char('/');
    if (!uid.startsWith(prefix) || uid.size() <= prefix.size())
        return QString();
    return uid.mid(prefix.size());
}

void GatewayMirror::requestValue(const QString& uid, quint16 deviceId)
{
    const KxMqttDevice* child = mChildrenById.value(deviceId);
    if (!child) {
        tcDebug(lcKxGateway) << "Device with id" << deviceId << "not found in Gateway" << mDeviceId;
        return;
    }
    // Without the root item the uid cannot be turned into a topic. deviceRootItemSet() passes the
    // held uids through here again.
    if (!child->rootItem) {
        mHeldReads.hold(deviceId, uid);
        return;
    }
    const QString path = childPath(*child, uid);
    if (path.isEmpty())
        return;
    tcDebug(lcKxGateway) << "Sending read for" << uid << "->" << path;
    // The subscription stays: later values of the path arrive unasked.
    mqttDbusSubscribe(QLatin1Char('N') + child->topicPrefix + path);
    // The read follows the subscription so that its answer, published under N/, has a subscriber.
    // The topic prefix starts and ends with a slash: "/id/kxbus/0/" and "Dc/0/Voltage" give
    // "R/id/kxbus/0/Dc/0/Voltage".
    mqttDbusRead(QLatin1Char('R') + child->topicPrefix + path, QString());
}

// Sends {"value": ...} to the W/ topic and leaves the local item alone; the item changes when the
// gateway publishes the value. Unlike a read, a write for a child without a root item is dropped,
// not held.
void GatewayMirror::setValue(const QString& uid, const QVariant& value, quint16 deviceId)
{
    const KxMqttDevice* child = mChildrenById.value(deviceId);
    if (!child) {
        tcDebug(lcKxGateway) << "Device with id" << deviceId << "not found in Gateway" << mDeviceId;
        return;
    }
    // Values stay out of the log: settings include the gateway's passwords.
    tcDebug(lcKxGateway) << "Setting value to" << uid << "deviceId" << deviceId << "topicPrefix"
                         << child->topicPrefix;
    const QString path = childPath(*child, uid);
    if (path.isEmpty())
        return;
    QJsonObject object;
    object.insert(QLatin1String("value"), QJsonValue::fromVariant(value));
    mqttDbusWrite(QLatin1Char('W') + child->topicPrefix + path,
                  QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

bool GatewayMirror::writeByPath(quint16 deviceId, KxQItem* item, const QVariant& value)
{
    const KxMqttDevice* child = mChildrenById.value(deviceId);
    // Covers the cases in which setValue() would silently drop the write, so the caller gets false
    // instead of a success that never went out.
    if (mDisconnected || !mDataClient || !item || !child ||
        childPath(*child, item->uniqueId()).isEmpty())
        return false;
    setValue(item->uniqueId(), value, deviceId);
    mPathWrites.follow(item, deviceId);
    return true;
}

void GatewayMirror::onDbusMqttMessage(const QByteArray& payload, const QString& topic)
{
    tcDebug(lcKxGateway) << "DbusMqqt message:" << topic << payload.size() << "bytes";
    // While children are processed, the collected services are being iterated by reference; a
    // message stored in that time would change the hash under the iterators.
    if (mProcessingChildren || mDisconnected || !topic.startsWith(QLatin1Char('N')))
        return;
    // The discovery goes first because a value of a service without a child belongs to the open
    // collection, not to the item tree.
    if (mDiscovery->collect(payload, topic))
        return;
    mirrorValue(payload, topic);
}

// Handles what the discovery did not claim. A value of an unknown service can only start or extend
// a collection; a value of a known child may correct its record, complete its product id or rename
// it, and normally ends in the matching tree item.
void GatewayMirror::mirrorValue(const QByteArray& payload, const QString& topic)
{
    const GatewayTopics::Split split = GatewayTopics::split(topic, mIdentifier.size());
    if (!split.valid)
        return;
    KxMqttDevice* child = mChildrenByTopic.value(split.prefix);
    if (child)
        keepLateValue(*child, split.prefix, split.path, payload);
    if (!child) {
        // This value itself is not stored: the full publish that the discovery requests brings it
        // again.
        if (!mDiscovery->hasCollected(split.prefix)) {
            tcDebug(lcKxGateway) << "New service found, triggering device discovery"
                                 << split.prefix;
            startChildDeviceDiscovery(false);
        } else if (mDiscovery->store(split.prefix, split.path, payload) &&
                   isChildService(split.prefix, mDiscovery->services().value(split.prefix))) {
            // The quiet time can end a collection while this thread is busy
            // and the rest of the publish still waits unread: a service left
            // out for its first values alone is a child once the rest comes.
            tcDebug(lcKxGateway) << "Service now names a child, triggering device discovery"
                                 << split.prefix;
            startChildDeviceDiscovery(false);
        }
        return;
    }
    // The first product id of a register-linked child goes to its record and to the host as a
    // register, not to the tree. The bytes are low first between fixed ends: 0xA042 becomes 00 42
    // A0 FE. From then on hasProductId() holds and later values take the normal path.
    if (child->hasKxregLink && !hasProductId(*child) && split.path == QLatin1String("ProductId")) {
        const int productId = GatewayTopics::payloadValue(payload, QLatin1String("value")).toInt();
        child->productIdRegister = {0x00, quint8(productId & 0xFF), quint8((productId >> 8) & 0xFF),
                                    0xFE};
        notifyRegister(child->deviceId, kRegProductId, child->productIdRegister.data(), 4);
        return;
    }
    const QVariant value = GatewayTopics::payloadValue(payload, QLatin1String("value"));
    // Done before the root item is looked at, so a name that comes early still reaches the record.
    if (split.path == QLatin1String("CustomName"))
        setCustomName(*child, value.toString());
    if (!child->rootItem) {
        tcDebug(lcKxGateway) << "No root item for" << split.prefix;
        return;
    }
    // Looks the item up without creating it: values of paths that nobody has made an item for are
    // dropped.
    KxQItem* item = child->rootItem->itemGet(split.path);
    if (!item) {
        tcDebug(lcKxGateway) << "Item not found:" << split.path;
        return;
    }
    item->produceValue(value, KxQItem::Synchronized);
}

// Compares the connection a known child was made with against the one its service names now. The
// running() test has to come first, since store() changes the collection as a side effect of the
// condition.
void GatewayMirror::keepLateValue(const KxMqttDevice& child, const QString& prefix,
                                  const QString& path, const QByteArray& payload)
{
    // While a collection is open the discovery keeps the value itself.
    if (mDiscovery->running() || !mDiscovery->hasCollected(prefix) ||
        !mDiscovery->store(prefix, path, payload))
        return;
    // A collection that ended early (the gateway paused, or the quiet time
    // passed while this thread was busy) can make a child of a service
    // before it names its connection: the register commands would then go
    // to a connection the gateway does not know. Its name, when it comes,
    // makes the child the one the gateway lists.
    Values values = mDiscovery->services().value(prefix);
    const QString connectionId = connectionIdOf(prefix, values);
    // connectionOf() reads the id from the values, so it has to be inserted first. This is a local
    // copy; the collection does not get the extra key.
    values.insert(QStringLiteral("connectionId"), connectionId);
    const auto connection = connectionOf(values);
    // Type and address are compared too because they can change under the same id: a late Nad of 5
    // turns "direct" into "can" with address "5". The next processing then updates the same
    // record, whereas a changed id makes a new one and removes the old.
    if (connectionId == child.connectionId && connection.first == child.connectionType &&
        connection.second == child.connectionAddress)
        return;
    tcDebug(lcKxGateway) << "Child now names its connection, triggering device discovery" << prefix
                         << connectionId;
    startChildDeviceDiscovery(false);
}

// Only a changed name is passed on, so repeated publishes of the same name cause no notifications.
void GatewayMirror::setCustomName(KxMqttDevice& child, const QString& name)
{
    if (child.customName == name)
        return;
    child.customName = name;
    // The hub reads a register-linked child's name once, from the record:
    // a name that comes after the collection is told to it.
    if (child.hasKxregLink) {
        // The message points into this local array, so the bytes are valid only during the notify
        // call.
        const QByteArray text = name.toUtf8();
        notifyRegister(child.deviceId, KxReg::Description,
                       reinterpret_cast<const quint8*>(text.constData()), int(text.size()));
    }
}

void GatewayMirror::fullPublishRequest(bool full)
{
    if (mDisconnected)
        return;
    tcDebug(lcKxGateway) << "Full publish requested" << full;
    mDiscovery->requestPublish(full);
}

// Reads a service's bare prefix, with no path after it. The prefix has to start with "/" +
// identifier + "/", which keeps requests for another gateway's topics from going out.
void GatewayMirror::fullPublishRequest(const QString& topicPrefix)
{
    if (mDisconnected || topicPrefix.isEmpty())
        return;
    tcDebug(lcKxGateway) << "Service full publish requested" << topicPrefix;
    if (topicPrefix.startsWith(QLatin1Char('/') + mIdentifier + QLatin1Char('/')))
        mqttDbusRead(QLatin1Char('R') + topicPrefix, QString());
    else
        tcDebug(lcKxGateway) << "Ignoring service full publish with unmatched prefix"
                             << topicPrefix;
}

void GatewayMirror::fullPublishRequest(const KxMqttDevice* child)
{
    if (child)
        fullPublishRequest(child->topicPrefix);
}

// Connects a child to its item tree once the host knows the service item: held reads go out, path
// writes get routed here, and the host is told last.
void GatewayMirror::deviceRootItemSet(quint16 deviceId, KxQItem* rootItem)
{
    KxMqttDevice* child = mChildrenById.value(deviceId);
    if (!child || !rootItem)
        return;
    // Set before the held reads are sent, or requestValue() would put them on hold again.
    child->rootItem = rootItem;
    // release() empties the store and returns its own list, so the loop does not depend on what
    // requestValue() does to the held reads.
    const QStringList unsent = mHeldReads.release(deviceId);
    for (const QString& uid : unsent)
        requestValue(uid, deviceId);
    if (child->hasKxregLink) {
        // The writer captures the device id, not the record: after the child is removed the lookup
        // finds nothing and the write returns false, where a kept pointer would dangle.
        if (auto* producer = qobject_cast<KxregItemProducer*>(rootItem->producer()))
            producer->setPathWriter(this, [this, deviceId](KxQItem* item, const QVariant& value) {
                return writeByPath(deviceId, item, value);
            });
    }
    mHost->childRootItemKnown(rootItem->uniqueId(), child);
}

void GatewayMirror::onDbusMqttSubscribed(const QString& topic, quint8 qos)
{
    tcDebug(lcKxGateway) << "Dbus-Mqtt Subscribed to" << topic << qos;
}

void GatewayMirror::onDbusMqttUnsubscribed(const QString& topic)
{
    tcDebug(lcKxGateway) << "Dbus-Mqtt Unsubscribed from" << topic;
}

// Discovery.

GatewayMirror::KeepAliveMode GatewayMirror::keepAliveMode() const
{
    return mDiscovery->keepAliveMode();
}

QString GatewayMirror::fullPublishEcho() const
{
    return mDiscovery->fullPublishEcho();
}

bool GatewayMirror::discoveryRunning() const
{
    return mDiscovery->running();
}

int GatewayMirror::discoveryAttempts() const
{
    return mDiscovery->attempts();
}

const QStringList& GatewayMirror::topicsOfInterest()
{
    return GatewayDiscovery::topicsOfInterest();
}

// Services of these types become children even without a KxregLink value.
const QStringList& GatewayMirror::grantedServices()
{
    static const QStringList types{QStringLiteral("kxbus"), QStringLiteral("meteo"),
                                   QStringLiteral("platform"), QStringLiteral("settings")};
    return types;
}

bool GatewayMirror::isExceptionProductId(int productId)
{
    return productId == 0x0200 || productId == 0x0201 || productId == 0x0202;
}

// One reason is enough: a KxregLink value whatever it holds, a granted service type, or one of the
// exception product ids. A product id that has not arrived reads as 0 and matches none, so the
// answer can turn from false to true as more values are collected.
bool GatewayMirror::isChildService(const QString& prefix, const Values& values)
{
    return hasValue(values, "KxregLink") ||
           grantedServices().contains(GatewayTopics::section(prefix, 2, 3)) ||
           isExceptionProductId(number(values, "ProductId"));
}

// The key under which a child is recognised from one collection to the next. The service name
// wins; a kxbus service without one uses its port, so "/dev/ttyUSB0" gives an id ending in
// ".kxbus.ttyUSB0"; otherwise part of the topic prefix serves. When a better source arrives late
// the id changes, and with it the child.
QString GatewayMirror::connectionIdOf(const QString& prefix, const Values& values)
{
    const QString serviceName = text(values, "ServiceName");
    const QString connection = text(values, "Connection");
    if (!serviceName.isEmpty())
        return serviceName + QStringLiteral("/Devices/0");
    if (GatewayTopics::section(prefix, 2, 3) == QLatin1String("kxbus") && !connection.isEmpty())
        return QStringLiteral("com.duraraverodiz.kxbus.") +
               QString(connection).remove(QStringLiteral("/dev/"));
    return GatewayTopics::section(prefix, 2, 4);
}

// Gives type and address, the first match winning. The values must already hold "connectionId",
// which the collection itself does not supply.
QPair<QString, QString> GatewayMirror::connectionOf(const Values& values)
{
    const QString connectionId = text(values, "connectionId");
    const QString ipAddress = text(values, "IpAddress");
    // Presence decides, so a Nad of 0 is still "can". Nad 5 gives the address "5", or "can0/5"
    // when the gateway value is "can0".
    if (hasValue(values, "Nad")) {
        const QString nad = QString::number(number(values, "Nad"));
        const QString gateway = text(values, "Gateway");
        return {QStringLiteral("can"), gateway.isEmpty() ? nad : gateway + QLatin1Char('/') + nad};
    }
    if (!ipAddress.isEmpty())
        return {QStringLiteral("xupt"), ipAddress + QStringLiteral(":19200")};
    // An id that connectionIdOf() built from a port, ending in ".kxbus.ttyUSB0", gives
    // "/dev/ttyUSB0".
    if (connectionId.contains(QLatin1String(".kxbus.")))
        return {QStringLiteral("kxbus"),
                QStringLiteral("/dev/") + connectionId.section(QLatin1Char('.'), -1)};
    const QString serviceName = text(values, "ServiceName");
    // Takes the part after the last dot, so a name ending in ".ttyO2" gives "/dev/ttyO2". Before
    // the service name has come the address is a bare "/dev/", which keepLateValue() later finds
    // to differ.
    return {QStringLiteral("direct"),
            QStringLiteral("/dev/") + serviceName.section(QLatin1Char('.'), -1)};
}

void GatewayMirror::onDbusMqttConnected()
{
    tcDebug(lcKxGateway) << "Connected to dbus-mqtt";
    // Cleared first, because subscriptions and an unforced discovery start are ignored while it is
    // set.
    mDisconnected = false;
    mDiscovery->reset(mDataClient ? mDataClient->clientId() : QString());
    // Both topics are subscribed before the discovery starts, as their messages select the
    // keep-alive mode and can end the collection.
    mqttDbusSubscribe(QStringLiteral("N/%1/keepalive").arg(mIdentifier));
    mqttDbusSubscribe(QStringLiteral("N/%1/full_publish_completed").arg(mIdentifier));
    startChildDeviceDiscovery(false);
}

void GatewayMirror::startChildDeviceDiscovery(bool force)
{
    mDiscovery->start(force);
}

void GatewayMirror::discoveryDataReady()
{
    mDiscovery->dataReady();
}

// Brings the children in line with the collection: each service that names a child is created or
// updated and then marked connected, and known children whose id did not turn up are removed
// afterwards.
void GatewayMirror::processDiscoveredChildren()
{
    if (mDisconnected)
        return;
    tcDebug(lcKxGateway) << "Received list devices response";
    mProcessingChildren = true;
    // Copies of the old and new id sets are compared after the loop, so creating children does not
    // disturb the comparison.
    const QSet<QString> previous = mChildConnectionIds;
    QSet<QString> current;
    const QHash<QString, Values>& services = mDiscovery->services();
    const short total = short(services.size());
    short index = 0;
    for (auto it = services.cbegin(); it != services.cend(); ++it, ++index) {
        const QString& prefix = it.key();
        const Values& collected = it.value();
        const QString connectionId = connectionIdOf(prefix, collected);
        if (!isChildService(prefix, collected)) {
            tcDebug(lcKxGateway) << "Skipping product:" << connectionId;
            continue;
        }
        Values values = collected;
        values.insert(QStringLiteral("connectionId"), connectionId);
        values.insert(QStringLiteral("topicPrefix"), prefix);
        current.insert(connectionId);
        // Comes before the connected messages below, since it registers a new child and announces
        // it as added.
        processChildDevice(values, index, total);

        KxMqttDevice* child = mChildrenByConnection.value(connectionId);
        if (!child)
            continue;
        if (!child->hasKxregLink) {
            mHost->setConnected(child->deviceId);
        } else {
            // Register-linked children get every topic of their service at once; the others are
            // subscribed path by path in requestValue().
            mqttDbusSubscribe(QLatin1Char('N') + child->topicPrefix + QLatin1Char('#'));
            sendCtrl(child->deviceId, KxIf::CtrlMessage::Connected, false);
        }
    }
    // A gateway that answered nothing at all has not said that its children
    // are gone; only a collection that names services can drop the others.
    if (services.isEmpty() && !previous.isEmpty()) {
        tcDebug(lcKxGateway) << "Nothing collected, keeping the known children";
        current = previous;
    }
    mChildConnectionIds = current;
    // Removal waits until the loop is done, so a service that changed its id already has its new
    // record when the old one goes.
    for (const QString& connectionId : previous) {
        if (current.contains(connectionId))
            continue;
        if (KxMqttDevice* child = mChildrenByConnection.value(connectionId))
            removeChild(child);
    }
    mProcessingChildren = false;
    mHost->setConnected(mDeviceId);
    fullPublishRequest(false);
    emit childrenProcessed();
}

// Creates or updates the record for one connection id, then tells the host what is known about it.
// Index and total count all collected services, skipped ones included, and serve only the progress
// figure.
void GatewayMirror::processChildDevice(const Values& values, short index, short total)
{
    const QString connectionId = text(values, "connectionId");
    const int productId = number(values, "ProductId");
    const int firmwareVersion = number(values, "FirmwareVersion");

    KxMqttDevice* child = mChildrenByConnection.value(connectionId);
    const bool isNew = child == nullptr;
    if (isNew)
        child = new KxMqttDevice;
    child->hasKxregLink = hasValue(values, "KxregLink");
    // The hub names a register-linked child once, by the first product id it
    // is told: a collection cut short before the product id came tells none,
    // and the product id is told when it comes (here or as a value).
    const bool productUnknown = child->hasKxregLink && !hasProductId(*child);
    // A register-linked child keeps its earlier bytes when this collection lacks the product id,
    // so an unknown id stays recognisable as unknown. Other children get 0 in that case.
    if (!child->hasKxregLink || hasValue(values, "ProductId"))
        child->productIdRegister = {0x00, quint8(productId & 0xFF), quint8((productId >> 8) & 0xFF),
                                    0xFE};
    // A version of 0 counts as not known and is stored as 0xFF bytes, which are not announced
    // below. Otherwise the low byte comes first: 0x010203 becomes 00 03 02 01.
    if (firmwareVersion == 0)
        child->firmwareVersionRegister = {0x00, 0xFF, 0xFF, 0xFF};
    else
        child->firmwareVersionRegister = {0x00, quint8(firmwareVersion & 0xFF),
                                          quint8((firmwareVersion >> 8) & 0xFF),
                                          quint8((firmwareVersion >> 16) & 0xFF)};
    child->customName = text(values, "CustomName");
    child->modelName = text(values, "ModelName");
    child->connectionId = connectionId;
    const QString topicPrefix = text(values, "topicPrefix");
    // The topic index has to follow the record to its new prefix. The old key is removed only if
    // it still leads to this child, as another record may have taken it over.
    if (!isNew && child->topicPrefix != topicPrefix) {
        if (mChildrenByTopic.value(child->topicPrefix) == child)
            mChildrenByTopic.remove(child->topicPrefix);
        mChildrenByTopic.insert(topicPrefix, child);
    }
    child->topicPrefix = topicPrefix;
    const auto connection = connectionOf(values);
    child->connectionType = connection.first;
    child->connectionAddress = connection.second;
    // Back to the default bytes, so that a result from an earlier pass is not announced again.
    child->updateAvailableRegister = KxMqttDevice().updateAvailableRegister;

    if (isNew) {
        child->deviceId = mHost->registerDevice();
        // All indexes are filled before the host hears of the child, because deviceRootItemSet()
        // and requestValue() find it by device id.
        mChildrenByConnection.insert(connectionId, child);
        mChildrenById.insert(child->deviceId, child);
        mChildrenByTopic.insert(child->topicPrefix, child);
        if (child->hasKxregLink) {
            sendCtrl(child->deviceId, KxIf::CtrlMessage::Added, true);
            if (hasProductId(*child))
                notifyRegister(child->deviceId, kRegProductId, child->productIdRegister.data(), 4);
        } else {
            mHost->registerMqttDBusService(GatewayTopics::section(child->topicPrefix, 2, 3),
                                           child->deviceId, quint16(productId));
            if (child->rootItem)
                child->rootItem->itemGetOrCreateAndProduce(
                    QStringLiteral("Connectable"), child->connectionType == QLatin1String("kxbus"));
        }
    }
    // A new child's product id was told above; this covers a known child whose id was missing
    // until this collection.
    if (!isNew && productUnknown && hasProductId(*child))
        notifyRegister(child->deviceId, kRegProductId, child->productIdRegister.data(), 4);
    if (child->hasKxregLink) {
        mHost->findUpdate(*child);
        const auto& version = child->firmwareVersionRegister;
        if (version[1] != 0xFF || version[2] != 0xFF || version[3] != 0xFF)
            notifyRegister(child->deviceId, kRegAppVersion, version.data(), 4);
        notifyRegister(child->deviceId, kRegUpdateAvailable, child->updateAvailableRegister.data(),
                       10);
    }
    // Runs from 60 towards 100: the third of four services has index 2 and gives 60 + 40 * 2 / 4 =
    // 80. The last one stays below 100.
    if (total > 0)
        mHost->publishProgress(mDeviceId, quint8(60.0 + 40.0 * index / total));
}

// Takes one child out of the indexes and tells the host. The record is deleted last because the
// calls before it read the ids from it. mChildConnectionIds is left to the caller, which has
// already replaced it.
void GatewayMirror::removeChild(KxMqttDevice* child)
{
    // A service that names another connection now has a new record under
    // the same topics, made before this one goes.
    if (mChildrenByTopic.value(child->topicPrefix) == child)
        mChildrenByTopic.remove(child->topicPrefix);
    // Reads still held for this device id would otherwise go to whichever child got the same id
    // later.
    mHeldReads.drop(child->deviceId);
    mHost->unregisterDeviceId(child->deviceId);
    sendCtrl(child->deviceId, KxIf::CtrlMessage::Removed, false);
    mChildrenById.remove(child->deviceId);
    mChildrenByConnection.remove(child->connectionId);
    delete child;
}

// Removes every child and also forgets the collected services and known ids, so the next discovery
// starts from nothing and has no previous children to compare with.
void GatewayMirror::removeChildren()
{
    const QList<KxMqttDevice*> children = mChildrenByConnection.values();
    for (KxMqttDevice* child : children) {
        tcDebug(lcKxGateway) << "Remove orlin child: " << child->deviceId;
        mHost->unregisterDeviceId(child->deviceId);
        sendCtrl(child->deviceId, KxIf::CtrlMessage::Removed, false);
        delete child;
    }
    mChildrenByConnection.clear();
    mChildrenByTopic.clear();
    mChildrenById.clear();
    mHeldReads.clear();
    mDiscovery->clear();
    mChildConnectionIds.clear();
}

void GatewayMirror::sendCtrl(quint16 deviceId, quint32 opcode, bool withGateway)
{
    KxIf::CtrlMessage message;
    message.interfaceId = mHost->interfaceId();
    message.deviceId = deviceId;
    message.opcode = KxIf::CtrlMessage::Opcode(opcode);
    if (withGateway) {
        // The gateway's own device id, low byte first: 0x0105 is sent as 05 01. The tag marks the
        // payload as filled.
        message.payload[0] = quint8(mDeviceId & 0xFF);
        message.payload[1] = quint8(mDeviceId >> 8);
        message.tag = KxIf::CtrlMessage::TagDevice;
    }
    mHost->sendCtrl(message);
}

void GatewayMirror::notifyRegister(quint16 deviceId, quint16 registerId, const quint8* data,
                                   int length)
{
    KxIf::Message message;
    message.interfaceId = mHost->interfaceId();
    message.deviceId = deviceId;
    message.registerId = registerId;
    // Passes the caller's pointer on, so the buffer has to stay valid until notify() returns.
    message.data = data;
    message.length = quint16(length);
    mHost->notify(message);
}
