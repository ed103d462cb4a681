/*
 * Turns item-tree services into JSON read-out records, kept in mDevices under the device uid. A
 * service becomes a device in initDevice(), reached at once from onRootChildAdded() or later
 * through the value signals of its product id and description; products known to the store already
 * have a record waiting there. From then on the device's timer drives updateDeviceFromQml(), which
 * reads the QML object, stores and publishes the result and rearms the timer, while a change
 * reported by the object restarts the timer with a shorter wait. The JSON queries do not touch
 * QML: they read what earlier refreshes left behind. Entries are never removed from the map, and
 * the raw Device pointers captured by the timers depend on that.
 */
#include "app/readout/InstantReadoutHelper.h"

#include "app/readout/QmlObjectAccess.h"
#include "app/shell/PlatformHelper.h"
#include "devices/store/ProductDb.h"
#include "platform/kxqitems/KxQItem.h"
#include "settings/SettingsManager.h"

#include "platform/qslog/QsLog.h"

#include <QtCore/QCollator>
#include <QtCore/QDateTime>
#include <QtCore/QJsonValue>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlProperty>
#include <algorithm>

namespace {

const QString kDescription2 = QStringLiteral("Description2");
const QString kProductId = QStringLiteral("ProductId");
// Looked for anywhere in a device uid, as in "demo_bat1". It lets a device pass initDevice()
// without a store entry and gives it a repeating timer.
const QString kDemoMarker = QStringLiteral("demo_");

// A QML type of the module "qml", created without a context; the caller owns
// the result. Synchronous loading: the service run has no page to keep alive.
QObject* createFromModule(const QString& typeName, const QVariantMap& properties,
                          QQmlComponent& component)
{
    // The component belongs to the caller, so its errors can still be read after this returns,
    // whether loading or creation failed.
    component.setData(QStringLiteral("import qml\n%1 {}\n").arg(typeName).toUtf8(), QUrl());
    if (component.isError())
        return nullptr;
    // The properties are set before creation completes, so the object's bindings already see them
    // when they are first evaluated.
    return component.createWithInitialProperties(properties);
}

// The fields that come from the Device itself and not from a read-out. updateDeviceFromQml()
// starts each record with them, and getDataFromCache() lays them over the stored data so that a
// query shows their present values.
QJsonObject recordHead(const InstantReadoutHelper::Device& device)
{
    QJsonObject record;
    record.insert(QStringLiteral("bindPrefix"), device.bindPrefix);
    record.insert(QStringLiteral("customName"), device.customName);
    record.insert(QStringLiteral("icon"), device.icon);
    record.insert(QStringLiteral("broadcastDataComponent"), device.broadcastDataComponent);
    record.insert(QStringLiteral("uid"), device.uid);
    return record;
}

} // namespace

// The empty functions select the defaults: notifyDeviceChanged() then goes to PlatformHelper and
// now() reads the system clock.
InstantReadoutHelper::InstantReadoutHelper(KxQItem* root, ProductDb* productDb, QQmlEngine* engine)
    : InstantReadoutHelper(root, productDb, engine, Timing(), Publisher(), Clock())
{
}

InstantReadoutHelper::InstantReadoutHelper(KxQItem* root, ProductDb* productDb, QQmlEngine* engine,
                                           const Timing& timing, Publisher publisher, Clock clock)
    : mRoot(root), mProductDb(productDb), mEngine(engine), mTiming(timing),
      mPublisher(std::move(publisher)), mClock(std::move(clock))
{
    QLOG_INFO() << "[IRDHPR]"
                << "Started";

    // Comes first because addDeviceFromDb() and initDevice() both look up product details through
    // this wrapper.
    if (mEngine) {
        QQmlComponent component(mEngine);
        mProductsWrapper = createFromModule(QStringLiteral("QmlProductsWrapper"), {}, component);
        if (component.isError()) {
            QLOG_WARN() << "[IRDHPR]" << component.errors();
        }
    }

    // Runs before the tree is walked, so that initDevice() finds the stored record, keeps its name
    // unless that is empty, and only has to add the service and the read-out component.
    if (mProductDb) {
        const QVariantMap known = mProductDb->getKnownProducts();
        for (auto it = known.cbegin(); it != known.cend(); ++it) {
            QLOG_INFO() << "[IRDHPR]"
                        << "Adding product from DB KEY:" << it.key() << "values" << it.value();
            addDeviceFromDb(it.value().toMap());
        }
    }

    if (mRoot) {
        // Services already in the tree and those that appear later go through the same slot; the
        // loop below calls it directly for the former.
        connect(mRoot, &KxQItem::childAdded, this, &InstantReadoutHelper::onRootChildAdded);
        // Copied: following a service may add items, never services, but the
        // vector must not be walked while anything could change it.
        const std::vector<KxQItem*> services = mRoot->itemChildren();
        for (KxQItem* service : services)
            onRootChildAdded(service);
    }
}

InstantReadoutHelper::~InstantReadoutHelper()
{
    // The cache made these objects and nobody else holds them; without this
    // they would outlive the cache and leak when the engine goes.
    for (auto& entry : mDevices)
        delete entry.second->qmlObject.data();
    delete mProductsWrapper;
}

// Whole seconds, the unit of Device::lastUpdate and of the age limits in Timing. Outgoing records
// carry milliseconds, hence the factor 1000 wherever "lastUpdate" is inserted.
qint64 InstantReadoutHelper::now() const
{
    return mClock ? mClock() : QDateTime::currentSecsSinceEpoch();
}

// A result that cannot be converted to a map becomes an empty one, so each lookup in it gives an
// empty string. initDevice() then treats the product as one without a read-out.
QVariantMap InstantReadoutHelper::productDetails(const QVariant& productId) const
{
    return callQmlFunction(mProductsWrapper, "getProductDetails", productId).toMap();
}

void InstantReadoutHelper::addDemoProducts()
{
    struct DemoItem
    {
        const char* path;
        QVariant value;
    };
    struct Demo
    {
        const char* file;
        QList<DemoItem> items;
    };
    // The parts of a recreational vehicle's installation; the order of the
    // items is the order a device would report them in.
    const Demo demos[] = {
        {":/settings_files/demos/lodrik/Lodrik_500A_50mV_a389.vozo",
         {{"Description2", QStringLiteral("demo_bat1")},
          {"CustomName", QStringLiteral("[DEMO] RV Main Battery")},
          {"Settings/AuxiliaryInputMode", 3},
          {"Dc/1/Voltage", QVariant()}}},
        {":/settings_files/demos/lodrik/Lodrik_500A_50mV_a389.vozo",
         {{"Description2", QStringLiteral("demo_bat2")},
          {"CustomName", QStringLiteral("[DEMO] RV AUX Battery")},
          {"Alarms/LowSoc", 1},
          // A text on purpose: the read-out must cope with what a file holds.
          {"Soc", QStringLiteral("25")},
          {"Settings/AuxiliaryInputMode", 3},
          {"Dc/1/Voltage", QVariant()}}},
        {":/settings_files/demos/alvest_inverter/"
         "Smart_Alvest_Inverter_24_2000_230V_a292.vozo",
         {{"Description2", QStringLiteral("demo_inverter")},
          {"CustomName", QStringLiteral("[DEMO] RV Inverter")}}},
        {":/settings_files/demos/solar_charger/Korvel_Charger_MPPT_150_60_a06b.vozo",
         {{"Description2", QStringLiteral("demo_solarcharger")},
          {"CustomName", QStringLiteral("[DEMO] RV Roof solar panels")}}},
    };

    // The "Description2" texts below all contain the demo marker, so initDevice() accepts these
    // services although the store does not know them.
    SettingsManager manager(mRoot, nullptr);
    for (const Demo& demo : demos) {
        const QString uid = manager.createFakeTarget(QString::fromLatin1(demo.file), 0);
        // No uid, no root and no item under the uid all end in null here, and the loop goes on
        // with the next demo.
        KxQItem* service = uid.isEmpty() || !mRoot ? nullptr : mRoot->itemGet(uid);
        if (!service) {
            QLOG_WARN() << "[IRDHPR]"
                        << "Demo product not created from" << demo.file;
            continue;
        }
        for (const DemoItem& item : demo.items)
            service->itemGetOrCreateAndProduce(QString::fromLatin1(item.path), item.value);
    }
}

// The pointer stays valid as long as the cache lives: records sit on the heap behind unique_ptr,
// so growth of the map moves the pointers to them but not the records.
InstantReadoutHelper::Device* InstantReadoutHelper::device(const QString& uid) const
{
    const auto it = mDevices.find(uid);
    return it == mDevices.end() ? nullptr : it->second.get();
}

// The order is that of a hash map and may change as devices are added; callers must not rely on
// it.
QList<QString> InstantReadoutHelper::deviceUids() const
{
    QList<QString> uids;
    for (const auto& entry : mDevices)
        uids.append(entry.first);
    return uids;
}

// Makes a record with no service and no component yet; initDevice() fills in both once a service
// with the same uid shows up. The text of the store is used as the key unchanged, whereas
// initDevice() strips "BLE " from the item's text before it looks here.
void InstantReadoutHelper::addDeviceFromDb(const QMap<QString, QVariant>& product)
{
    const QString uid = product.value(kDescription2).toString();
    const QString name = product.value(QStringLiteral("CustomName")).toString();
    const int productId = product.value(kProductId).toInt();
    QLOG_INFO() << "[IRDHPR]"
                << "Adding product from DB:" << name << "UniqueID:" << uid << "PID:" << productId;
    // The first product with a uid wins; a later duplicate changes nothing.
    if (mDevices.count(uid) > 0)
        return;

    const QVariantMap details = productDetails(productId);
    auto record = std::make_unique<Device>();
    record->uid = uid;
    // A product without its own name is shown under its family. As the record's name is then no
    // longer empty, initDevice() does not replace it with the model.
    record->customName = name.isEmpty() ? details.value(QStringLiteral("family")).toString() : name;
    record->icon = details.value(QStringLiteral("icon")).toString();
    QLOG_INFO() << "[IRDHPR]"
                << "Product added with UniqueID:" << uid << "name:" << record->customName;
    mDevices.emplace(uid, std::move(record));
}

// Decides by the service uid alone whether a service is followed. A uid with ".ble_swinterface" in
// it matches the first test but is still left out by the last one.
void InstantReadoutHelper::onRootChildAdded(KxQItem* item)
{
    if (!item)
        return;
    const QString uid = item->uniqueId();
    const bool followed =
        (uid.contains(QStringLiteral(".ble_")) || uid.contains(QStringLiteral("faketarget"))) &&
        !uid.contains(QStringLiteral("swinterface"));
    if (!followed)
        return;

    QLOG_INFO() << "[IRDHPR]"
                << "Root Child Added" << uid;
    // A product id that already holds a value may send no further signal, so the device is set up
    // now. Otherwise onChildAdded() waits for the value.
    if (KxQItem* productId = item->itemGet(kProductId);
        productId && productId->getLocalValue().isValid())
        initDevice(*item);
    // Connected even after a set-up above, since that returns without a result while
    // "Description2" is missing; the item's later arrival starts another attempt.
    connect(item, &KxQItem::childAdded, this, &InstantReadoutHelper::onChildAdded);
}

// Only subscribes to the two items initDevice() depends on. They may arrive in either order: the
// attempt made for the first one ends early, the one for the second succeeds.
void InstantReadoutHelper::onChildAdded(KxQItem* item)
{
    if (!item)
        return;
    if (item->id() == kProductId)
        connect(item, &KxQItem::valueChanged, this, &InstantReadoutHelper::onProductIdChanged);
    else if (item->id() == kDescription2)
        connect(item, &KxQItem::valueChanged, this, &InstantReadoutHelper::onDesc2ValueChanged);
}

void InstantReadoutHelper::onProductIdChanged(const QVariant& value)
{
    // The item is known only as the signal's sender, so a direct call of this slot does nothing.
    // An invalid value keeps the connection, and the next valid one is still taken.
    auto* item = qobject_cast<KxQItem*>(sender());
    if (!item || !value.isValid())
        return;
    // A product id is taken once.
    disconnect(item, &KxQItem::valueChanged, this, &InstantReadoutHelper::onProductIdChanged);
    if (KxQItem* service = item->itemParent())
        initDevice(*service);
}

// Stays connected, unlike the product id. Each valid text runs initDevice() again, which for a uid
// already evaluated ends at the check of its component.
void InstantReadoutHelper::onDesc2ValueChanged(const QVariant& value)
{
    auto* item = qobject_cast<KxQItem*>(sender());
    if (!item || !value.isValid())
        return;
    if (KxQItem* service = item->itemParent())
        initDevice(*service);
}

// Called from several signals and possibly before the service is complete, so it must be
// repeatable: each missing piece ends the call quietly, and a later signal tries again. Only the
// first call that finds everything evaluates the product.
void InstantReadoutHelper::initDevice(KxQItem& item)
{
    const QString serviceUid = item.uniqueId();
    KxQItem* productIdItem = item.itemGetOrCreate(kProductId, true, false);
    const QVariant productId = productIdItem ? productIdItem->getLocalValue() : QVariant();
    if (!productId.isValid())
        return;

    KxQItem* description2 = item.itemGet(kDescription2);
    if (!description2)
        return;
    // This text, not the service uid, identifies the device: "BLE demo_bat1" and "demo_bat1" lead
    // to the same record.
    const QString uid = description2->getLocalValue().toString().remove(QStringLiteral("BLE "));

    // Without a store the mode is -1, which leaves only demo devices. For others, -1 from the
    // store ends the set-up before a record is made.
    const int displayMode = mProductDb ? mProductDb->getProductBroadcastDisplayMode(uid) : -1;
    if (displayMode == -1 && !uid.contains(kDemoMarker))
        return;

    Device* record = device(uid);
    if (!record) {
        auto created = std::make_unique<Device>();
        created->uid = uid;
        created->bindPrefix = serviceUid;
        record = created.get();
        mDevices.emplace(uid, std::move(created));
    }
    // Records from the store come without a prefix. One already set is kept, so
    // setDeviceConnected() goes on addressing the first service.
    if (record->bindPrefix.isEmpty())
        record->bindPrefix = serviceUid;
    // Non-empty means evaluated, with or without a read-out. This keeps repeated signals from
    // creating a second QML object for the device.
    if (!record->broadcastDataComponent.isEmpty())
        return;

    const QVariantMap details = productDetails(productId);
    const QString icon = details.value(QStringLiteral("icon")).toString();
    const QString component = details.value(QStringLiteral("broadcastDataComponent")).toString();
    const QString model = details.value(QStringLiteral("model")).toString();

    if (component.isEmpty()) {
        QLOG_INFO() << "[IRDHPR]"
                    << "Ignoring product" << serviceUid << "with PID" << productId
                    << ". Does not support instant readout.";
        // A non-empty marker, so that later calls return at the check above without asking for the
        // product details again.
        record->broadcastDataComponent = QStringLiteral("none");
        return;
    }

    record->icon = icon;
    if (record->customName.isEmpty())
        record->customName = model;
    // Set before the object is created, so a failed creation is not repeated by later calls.
    record->broadcastDataComponent = component;
    QLOG_INFO() << "[IRDHPR]"
                << "Adding product" << productId << serviceUid << component;

    record->qmlObject = createDataItemObject(component, item.uniqueId());
    if (!record->qmlObject) {
        QLOG_WARN() << "[IRDHPR]"
                    << "qmlObject creation failed" << productId << serviceUid << component;
        return;
    }

    QLOG_WARN() << "[IRDHPR]"
                << "Product added:" << productId << serviceUid << component;
    if (!record->timer) {
        record->timer = new QTimer(this);
        // Demo devices report no changes of their own, so they refresh
        // periodically; the others wait for change reports.
        record->timer->setSingleShot(!uid.contains(kDemoMarker));
        // The captured record outlives the timer's use of it, because entries stay in the map
        // until the cache is destroyed. Erasing one elsewhere would require stopping its timer
        // first.
        connect(record->timer, &QTimer::timeout, this,
                [this, record]() { updateDeviceFromQml(record); });
        // updatePending stays false during this wait, so the first change report replaces the 2000
        // ms by the short change interval.
        record->timer->start(mTiming.firstRefreshMs);
    }
    // The signal is declared in QML, so it can only be named by signature;
    // an object without it is simply not followed.
    QObject* object = record->qmlObject.data();
    if (object->metaObject()->indexOfSignal("instantReadoutChanged()") >= 0)
        connect(object, SIGNAL(instantReadoutChanged()), this, SLOT(onInstantReadoutChanged()));
}

// Builds the data item for one service. A component given as "Name.qml" is created as the type
// "Name". The result may be null and belongs to the cache, which deletes it in its destructor.
QObject* InstantReadoutHelper::createDataItemObject(const QString& component,
                                                    const QString& bindPrefix)
{
    if (!mEngine)
        return nullptr;
    QString typeName = component;
    typeName.remove(QStringLiteral(".qml"));
    QQmlComponent qmlComponent(mEngine);
    QObject* object =
        createFromModule(typeName, {{QStringLiteral("bindPrefix"), bindPrefix}}, qmlComponent);
    if (qmlComponent.isError()) {
        QLOG_WARN() << "[IRDHPR]" << qmlComponent.errors();
    }
    return object;
}

// The signal carries no argument, so the record is found by comparing its object with the sender.
void InstantReadoutHelper::onInstantReadoutChanged()
{
    QObject* source = sender();
    if (!source || mDevices.empty())
        return;
    for (auto& entry : mDevices) {
        Device* record = entry.second.get();
        if (record->qmlObject.data() != source)
            continue;
        // One refresh for a burst of changes: the wait is not restarted.
        if (!record->timer || record->updatePending)
            return;
        // With the default 250 ms, reports at 0, 100 and 200 ms give one refresh at 250 ms.
        // Starting the timer also replaces a running periodic wait.
        record->timer->start(mTiming.changeRefreshMs);
        record->updatePending = true;
        return;
    }
}

// Restarts the timer with the periodic interval, which for a demo device also becomes the interval
// of its repeating timer from then on.
void InstantReadoutHelper::scheduleProductUpdate(Device* device)
{
    if (device && device->timer)
        device->timer->start(mTiming.periodicRefreshMs);
}

// One refresh: read the object, then publish either the new values, the last good ones while they
// are young enough, or nothing.
void InstantReadoutHelper::updateDeviceFromQml(Device* device)
{
    if (!device)
        return;
    // Cleared before any return below; left set, it would make onInstantReadoutChanged() ignore
    // every later report.
    device->updatePending = false;
    QJsonObject record = recordHead(*device);

    QObject* object = device->qmlObject.data();
    if (!object) {
        // Orphaned: the short record tells the platform the values are gone.
        record.insert(QStringLiteral("delegates"), QString());
        notifyDeviceChanged(device->uid, record);
        // Empty data takes the device out of the query results. The timer is not rearmed here, as
        // there is no object left to read.
        device->data = QJsonObject();
        return;
    }

    const QString customName = safeReadQmlProp(object, "customName").toString();
    const QList<QPointer<QObject>> values = snapshotQmlList(object, "values");
    const QVariantList alarmList = callQmlFunction(object, "getAlarms", QVariant()).toList();

    // An empty name in QML keeps the one recordHead() has already put into the record.
    if (!customName.isEmpty()) {
        device->customName = customName;
        record.insert(QStringLiteral("customName"), customName);
    }

    QJsonArray errors;
    QJsonArray alarms;
    for (const QVariant& alarm : alarmList) {
        const QVariantMap map = alarm.toMap();
        const QString name = map.value(QStringLiteral("name")).toString();
        // Level 3 alone counts as an error. Any other level, also a missing one read as 0, goes to
        // the alarms.
        if (map.value(QStringLiteral("level")).toInt() == 3)
            errors.append(name);
        else
            alarms.append(name);
    }

    QJsonArray delegates;
    bool anyShown = false;
    for (const QPointer<QObject>& value : values) {
        QObject* element = value.data();
        // The snapshot holds guarded pointers, so an element destroyed since it was taken is null
        // here and skipped.
        if (!element)
            continue;
        const QString name = safeReadQmlProp(element, "name").toString();
        if (name.isEmpty())
            continue;
        const QString icon = safeReadQmlProp(element, "icon").toString();
        const bool show = safeReadQmlProp(element, "show").toBool();
        if (!show)
            continue;
        QJsonObject entry;
        // "qrc:/theme/x.svg" becomes the resource path ":/theme/x.svg".
        entry.insert(QStringLiteral("icon"), icon.size() < 3 ? QString() : icon.mid(3));
        entry.insert(QStringLiteral("data"), safeReadQmlProp(element, "text").toString());
        entry.insert(QStringLiteral("show"), true);
        entry.insert(QStringLiteral("summary"), safeReadQmlProp(element, "summary").toInt());
        entry.insert(QStringLiteral("name"), name);
        delegates.append(entry);
        anyShown = true;
    }
    record.insert(QStringLiteral("errors"), errors);
    record.insert(QStringLiteral("alarms"), alarms);
    record.insert(QStringLiteral("delegates"), delegates);

    const qint64 current = now();
    // Only a shown, named value makes a read-out good. Alarms or errors without one do not count,
    // and the cached record is considered instead.
    if (anyShown) {
        QLOG_INFO() << "[IRDHPR]"
                    << "Refreshing data" << device->customName << device->uid;
        // Stored before "lastUpdate" is inserted: the time is kept once, in the Device, and added
        // to each outgoing copy.
        device->data = record;
        device->lastUpdate = current;
        scheduleProductUpdate(device);
        record.insert(QStringLiteral("lastUpdate"), device->lastUpdate * 1000);
        notifyDeviceChanged(device->uid, record);
    } else if (current - device->lastUpdate <= mTiming.keepCachedSeconds &&
               !device->data.isEmpty()) {
        QLOG_INFO() << "[IRDHPR]"
                    << "No valid data, using cached data" << device->customName << device->uid
                    << device->lastUpdate;
        // lastUpdate is not moved forward, so the age keeps growing while old data is republished.
        // With the default 120 s and a last good read-out at 1000, a refresh at 1120 still sends
        // it, marked 1000000 ms; one at 1121 does not.
        record = device->data;
        scheduleProductUpdate(device);
        record.insert(QStringLiteral("lastUpdate"), device->lastUpdate * 1000);
        notifyDeviceChanged(device->uid, record);
    } else {
        QLOG_INFO() << "[IRDHPR]"
                    << "No valid data for long period, remove device" << device->customName
                    << device->uid << device->lastUpdate;
        // Nothing is published and the timer is not rearmed. A single-shot timer rests until the
        // object reports a change, while a demo device's timer keeps repeating. The record and its
        // object stay, so good values bring the device back.
        device->data = QJsonObject();
    }
}

void InstantReadoutHelper::notifyDeviceChanged(const QString& uid, const QJsonObject& record)
{
    QLOG_INFO() << "[IRDHPR]"
                << "Notifying changes";
    if (mPublisher)
        mPublisher(uid, record);
    else
        PlatformHelper::instantReadoutDeviceChanged(uid, record);
}

QJsonArray InstantReadoutHelper::getDataFromCache() const
{
    const qint64 current = now();
    QJsonArray result;
    for (const auto& entry : mDevices) {
        const Device& record = *entry.second;
        // The limit for queries is shorter than the one for republishing: by default a record 90 s
        // old is still sent to the platform on a refresh but no longer listed, and one exactly 60
        // s old is.
        if (record.data.isEmpty() || current - record.lastUpdate > mTiming.listSeconds)
            continue;
        QJsonObject copy = record.data;
        // The stored data keeps the head fields of its own refresh. Overwriting them in the copy
        // gives the query a name that has changed since.
        const QJsonObject head = recordHead(record);
        for (auto it = head.begin(); it != head.end(); ++it)
            copy.insert(it.key(), it.value());
        copy.insert(QStringLiteral("lastUpdate"), record.lastUpdate * 1000);
        result.append(copy);
    }
    return result;
}

// Searches the filtered list, so a known device whose data is empty or too old gives the same
// empty object as an unknown uid.
QJsonObject InstantReadoutHelper::getDeviceData(const QString& uid)
{
    QLOG_INFO() << "[IRDHPR]"
                << "Get device Data (from cache)";
    const QJsonArray all = getDataFromCache();
    for (const QJsonValue& value : all) {
        const QJsonObject record = value.toObject();
        if (record.value(QStringLiteral("uid")).toString() == uid)
            return record;
    }
    return QJsonObject();
}

QJsonArray InstantReadoutHelper::getAllData()
{
    return sortJson(getDataFromCache(), QStringLiteral("customName"));
}

// Sorts by the text under the key; elements that are not objects are dropped, and a missing key or
// a value that is not a string compares as empty text.
QJsonArray InstantReadoutHelper::sortJson(const QJsonArray& array, const QString& key)
{
    QList<QJsonObject> objects;
    for (const QJsonValue& value : array) {
        if (value.isObject())
            objects.append(value.toObject());
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as numbers, so "Battery 2" comes before "Battery 10".
    collator.setNumericMode(true);
    // Stable, so entries whose names compare equal, such as "Main" and "main", keep the order of
    // the input.
    std::stable_sort(objects.begin(), objects.end(),
                     [&collator, &key](const QJsonObject& a, const QJsonObject& b) {
                         return collator.compare(a.value(key).toString(), b.value(key).toString()) <
                                0;
                     });
    QJsonArray result;
    for (const QJsonObject& object : objects)
        result.append(object);
    return result;
}

// Asks for a connection by writing 1 or 0 to the service's "Connect" item. True means that the
// value was handed to the item, not that the device is connected.
bool InstantReadoutHelper::setDeviceConnected(const QString& uid, bool connected)
{
    const Device* record = device(uid);
    // A device known only from the store has no prefix until its service is seen, so the request
    // is refused until then.
    if (!record || record->bindPrefix.isEmpty()) {
        QLOG_WARN() << "[IRDHPR]"
                    << "Cannot set connection state for" << uid << "without a bind prefix";
        return false;
    }
    KxQItem* service = mRoot ? mRoot->itemGet(record->bindPrefix) : nullptr;
    if (!service) {
        QLOG_WARN() << "[IRDHPR]"
                    << "Cannot set connection state for" << uid << "missing root item"
                    << record->bindPrefix;
        return false;
    }
    KxQItem* connect = service->itemGetOrCreate(QStringLiteral("Connect"));
    if (!connect)
        return false;
    connect->setValue(connected ? 1 : 0);
    return true;
}

QString InstantReadoutHelper::getIcon(const QString& path, int width, int height)
{
    return mIcons.get(path, width, height);
}

QString InstantReadoutHelper::rasterizeIcon(const QString& path, int width, int height)
{
    return mIcons.rasterize(path, width, height);
}

QVariant InstantReadoutHelper::safeReadQmlProp(QObject* object, const char* name)
{
    return QmlObjectAccess::read(object, name);
}

QVariant InstantReadoutHelper::callQmlFunction(QObject* object, const char* name,
                                               const QVariant& argument)
{
    return QmlObjectAccess::call(object, name, argument);
}

QList<QPointer<QObject>> InstantReadoutHelper::snapshotQmlList(QObject* object, const char* name)
{
    return QmlObjectAccess::snapshotList(object, name);
}
