#pragma once

#include "devices/store/BleAdvertisementKey.h"
#include "devices/store/KxBleStorageInterface.h"
#include "devices/store/ProductDbBluetooth.h"
#include "devices/store/ProductDbConnection.h"
#include "devices/store/ProductDbKnownProducts.h"
#include "devices/store/ProductDbNetwork.h"
#include "devices/store/ProductDbNetworks.h"
#include "devices/store/ProductDbProduct.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstdint>
#include <memory>

class QQmlEngine;

// The local SQLite store of what the program has learnt about the user's
// products: known products, networking groups, Bluetooth MAC addresses and
// advertisement keys, per-device user decisions and encrypted settings-lock
// PIN rows. One per process: read-write in the window run (where it also
// takes over older store files), read-only in the service run, which may
// read the same file while the window run writes it.
class ProductDb : public QObject, public KxBleStorageInterface
{
    Q_OBJECT
    Q_INTERFACES(KxBleStorageInterface)

public:
    enum DeviceUserActions { None = 0, AcceptUnconfiguredDevice = 1 };
    Q_ENUM(DeviceUserActions)

    // Where the store lives and which older files it may take over.
    struct Location
    {
        QString folder;              // the store is folder + "/" + fileName()
        QString oldLocalStorageFile; // the QML local-storage "BleNetworksDB" file
    };

    // One settings-lock PIN row; the cipher text belongs to the PIN store.
    struct KnownProductEncryptedPin
    {
        QString serial;
        QString encryptedProductPIN;
        QDateTime modificationDate;
        bool synchronized = false;
        bool deleted = false;
    };

    // The application's local data folder and the engine's offline storage.
    static Location defaultLocation(QQmlEngine* engine);
    // MD5 of "ProductDb" in lower-case hexadecimal, then ".sqlite".
    static QString fileName();

    explicit ProductDb(QQmlEngine* engine, QObject* parent = nullptr);
    explicit ProductDb(const Location& location, QObject* parent = nullptr);
    ~ProductDb() override;

    // Loads the SQL driver the store opens its connection with. Thread-safe:
    // the window run calls it on a worker while it makes its window, so the
    // store made on the GUI thread finds the driver loaded.
    static void loadDriver();

    // Opens an existing store read-only; it neither creates nor migrates
    // anything, so it cannot disturb a window run working on the same files.
    static std::unique_ptr<ProductDb> createReadOnly(QQmlEngine* engine);
    static std::unique_ptr<ProductDb> createReadOnly(const Location& location);

    bool isReadOnly() const { return mReadOnly; }
    // False when the last open failed; every statement then fails, and
    // openError() says why.
    bool isOpen() const;
    QString openError() const { return mConnection.openError(); }
    QString filePath() const { return mPath; }

    void refresh();

    // Known products and networks.
    Q_INVOKABLE bool checkNetworkExists(const QString& networkId);
    Q_INVOKABLE bool checkProductExists(const QString& serial);
    // The key column holds what the network-key store hands in (cipher
    // text): pages go through that store, never here.
    bool syncNetwork(const QString& networkId, const QString& networkKey,
                     const QString& networkName);
    bool setNetworkKey(const QString& networkId, const QString& networkKey);
    Q_INVOKABLE void syncProduct(const QString& serial, uint16_t productId,
                                 const QString& productName);
    Q_INVOKABLE void syncKnownProducts(const QString& serial, uint16_t productId,
                                       const QString& productName, const QString& uniqueId,
                                       int lastConnection);
    Q_INVOKABLE void forgetKnownProduct(const QString& uniqueId);
    Q_INVOKABLE bool deleteNetwork(const QString& networkId);
    Q_INVOKABLE QVariantList getNetworks();
    Q_INVOKABLE QVariantList getProductMask(const QString& serial);
    Q_INVOKABLE QVariantList getAdvertisementKeys();
    Q_INVOKABLE QVariant getAdvertisementKey(const QString& macAddress);
    Q_INVOKABLE bool setProductBroadcastDisplayMode(const QString& uniqueId, int displayMode);
    Q_INVOKABLE bool setProductFav(const QString& uniqueId, bool fav);
    Q_INVOKABLE int getProductBroadcastDisplayMode(const QString& uniqueId);
    Q_INVOKABLE bool getProductFav(const QString& uniqueId);

    // Device user states: bit sets of DeviceUserActions.
    Q_INVOKABLE void setDeviceState(const QString& uniqueId, quint64 state);
    Q_INVOKABLE void clearDeviceState(const QString& uniqueId, quint64 state);
    Q_INVOKABLE bool checkDeviceState(const QString& uniqueId, quint64 state);
    Q_INVOKABLE quint64 getDeviceState(const QString& uniqueId);

    QVariantMap getKnownProducts();
    QVariantMap getProductByUniqueId(const QString& uniqueId);
    int getLastConnection(const QString& uniqueId);

    // Settings-lock PIN rows, for the PIN store.
    void setProductSettingsLockPIN(const QString& serial, const QString& encryptedPin,
                                   const QDateTime& modificationDate, bool synchronized,
                                   bool deleted = false);
    void forgetProductSettingsLockPIN(const QString& serial, const QDateTime& modificationDate);
    void dbRemoveProductSettingsLockPIN(const QString& serial);
    QList<KnownProductEncryptedPin> getProductsSettingsLockPIN();

    // KxBleStorageInterface
    bool getStoredMacAddress(const QString& address, Mac& mac) override;
    void storeMacAddress(const QString& address, const Mac& mac) override;
    void deleteMacAddress(const QString& macText) override;
    bool getStoredAdvertisementKey(Mac& mac, Key& key) override;
    void storeAdvertisementKey(const Mac& mac, const Key& key) override;
    void deleteAdvertisementKey(const Mac& mac) override;

signals:
    void settingsLockPINDeleted();
    void knownProductSynced(const QString& uniqueId);
    void knownProductForgotten(const QString& uniqueId);

private:
    ProductDb(const Location& location, bool readOnly, QObject* parent);

    void migrateOldStores(const Location& location);
    void createTables();

    bool mReadOnly = false;
    QString mPath;
    // The tables run on the connection: it is made first and goes last.
    ProductDbConnection mConnection;
    ProductDbNetworks mNetworks;
    ProductDbKnownProducts mKnownProducts;
    ProductDbBluetooth mBluetooth;
};
