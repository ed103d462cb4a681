#pragma once

#include "app/readout/ReadoutIcons.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <functional>
#include <memory>
#include <unordered_map>

class KxQItem;
class ProductDb;
class QQmlEngine;
class QTimer;

// The read-out cache of the headless service run: follows the Bluetooth and
// demo devices of the item tree, evaluates for each one the product's QML
// read-out component bound to the device's service, and keeps per device a
// JSON record of the advertised values with its active alarms and errors.
// Every fresh or still-valid record goes to the platform hook; queries,
// connect requests and icon renderings are answered on the cache's thread.
class InstantReadoutHelper : public QObject
{
    Q_OBJECT

public:
    // One device's record; owned by the cache and kept while it lives.
    struct Device
    {
        QString uid;                    // "Description2" without "BLE "
        QString bindPrefix;             // service uid; empty until the service is seen
        QString customName;             // display name
        QString icon;                   // product icon path ("/theme/...")
        QString broadcastDataComponent; // empty: not evaluated; "none": no read-out
        QJsonObject data;               // last good read-out, without "lastUpdate"
        qint64 lastUpdate = 0;          // seconds since the epoch; 0: never
        QPointer<QObject> qmlObject;    // the device's data-item object
        bool updatePending = false;     // a quick refresh is scheduled
        QTimer* timer = nullptr;        // child of the cache; null until evaluated
    };

    // Intervals and ages of the refresh cycle; a test shortens them.
    struct Timing
    {
        int firstRefreshMs = 2000;      // after evaluation
        int changeRefreshMs = 250;      // after the object reports a change
        int periodicRefreshMs = 10000;  // after every published refresh
        qint64 keepCachedSeconds = 120; // republish the last good read-out this long
        qint64 listSeconds = 60;        // queries list a record this long
    };

    using Publisher = std::function<void(const QString& uid, const QJsonObject& record)>;
    using Clock = std::function<qint64()>; // seconds since the epoch

    // Root, store and engine stay owned by the caller; the store may be null
    // (then no device of the store is known). Publishes through
    // PlatformHelper::instantReadoutDeviceChanged unless `publisher` is given.
    InstantReadoutHelper(KxQItem* root, ProductDb* productDb, QQmlEngine* engine);
    InstantReadoutHelper(KxQItem* root, ProductDb* productDb, QQmlEngine* engine,
                         const Timing& timing, Publisher publisher, Clock clock);
    ~InstantReadoutHelper() override;

    void initDevice(KxQItem& item);
    void addDeviceFromDb(const QMap<QString, QVariant>& product);
    void updateDeviceFromQml(Device* device);
    void scheduleProductUpdate(Device* device);
    void notifyDeviceChanged(const QString& uid, const QJsonObject& record);

    QJsonArray getDataFromCache() const;
    QJsonArray getAllData();
    QJsonObject getDeviceData(const QString& uid);
    static QJsonArray sortJson(const QJsonArray& array, const QString& key);
    bool setDeviceConnected(const QString& uid, bool connected);

    // Puts the four demo devices of the review account into the item tree,
    // built from the demo settings files; the cache then follows them like
    // real devices. A file that cannot be read leaves its device out. Each
    // call adds new services; records already made keep their first service.
    void addDemoProducts();

    // Renders an SVG icon to PNG and hands it out as Base64 text; getIcon
    // serves a rendering kept from an earlier request of the same path and
    // size. Empty when no file exists at the path or the size has no pixels.
    QString getIcon(const QString& path, int width, int height);
    QString rasterizeIcon(const QString& path, int width, int height);

    // The record of a device uid, or null; for the service run and tests.
    Device* device(const QString& uid) const;
    QList<QString> deviceUids() const;

    // Reads and calls on a QML object from any thread: directly on the
    // object's own thread, else waited for, bounded (see QmlObjectAccess).
    static QVariant safeReadQmlProp(QObject* object, const char* name);
    // Without an argument when `argument` is invalid; "{}" when the call fails.
    static QVariant callQmlFunction(QObject* object, const char* name, const QVariant& argument);
    static QList<QPointer<QObject>> snapshotQmlList(QObject* object, const char* name);

public slots:
    void onRootChildAdded(KxQItem* item);
    void onChildAdded(KxQItem* item);
    void onProductIdChanged(const QVariant& value);
    void onDesc2ValueChanged(const QVariant& value);
    void onInstantReadoutChanged();

private:
    QVariantMap productDetails(const QVariant& productId) const;
    QObject* createDataItemObject(const QString& component, const QString& bindPrefix);
    qint64 now() const;

    KxQItem* mRoot;
    ReadoutIcons mIcons;
    ProductDb* mProductDb;
    std::unordered_map<QString, std::unique_ptr<Device>> mDevices;
    QQmlEngine* mEngine;
    QObject* mProductsWrapper = nullptr;
    Timing mTiming;
    Publisher mPublisher;
    Clock mClock;
};
