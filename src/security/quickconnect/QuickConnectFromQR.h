#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <functional>

class KxQItem;

// The target of a quick-connect link, published to QML as
// "QuickConnectFromQR". A product's QR link names a product by serial number
// (with its Bluetooth PIN, MAC, Wi-Fi details and product id in an encrypted
// payload); a remote-product link names a portal installation and maybe one
// device in it. An accepted link fills the properties and starts a search of
// the item tree for what it names; the pages watch the outcome and call
// resetUrl() when they are done. One instance for the whole run, on the GUI
// thread.
class QuickConnectFromQR : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        QString serialNumber READ serialNumber WRITE setSerialNumber NOTIFY serialNumberChanged)
    Q_PROPERTY(QString partNumber READ partNumber WRITE setPartNumber NOTIFY partNumberChanged)
    Q_PROPERTY(QString productId READ productId WRITE setProductId NOTIFY productIdChanged)
    Q_PROPERTY(QString installationProductId READ installationProductId WRITE
                   setInstallationProductId NOTIFY installationProductIdChanged)
    Q_PROPERTY(
        QString bleMacAddress READ bleMacAddress WRITE setBleMacAddress NOTIFY bleMacAddressChanged)
    Q_PROPERTY(QString blePincode READ blePincode WRITE setBlePincode NOTIFY blePincodeChanged)
    Q_PROPERTY(QString qpnId READ qpnId WRITE setQpnId NOTIFY qpnIdChanged)
    Q_PROPERTY(QString wifiSsid READ wifiSsid WRITE setWifiSsid NOTIFY wifiSsidChanged)
    Q_PROPERTY(
        QString wifiPassword READ wifiPassword WRITE setWifiPassword NOTIFY wifiPasswordChanged)
    Q_PROPERTY(QString payload READ payload WRITE setPayload NOTIFY payloadChanged)
    Q_PROPERTY(bool deviceFound READ deviceFound WRITE setDeviceFound NOTIFY deviceFoundChanged)
    Q_PROPERTY(QString remoteInstallationId READ remoteInstallationId WRITE setRemoteInstallationId
                   NOTIFY remoteInstallationIdChanged)
    Q_PROPERTY(QString remoteInstallation READ remoteInstallation WRITE setRemoteInstallation NOTIFY
                   remoteInstallationChanged)
    Q_PROPERTY(bool installationFound READ installationFound WRITE setInstallationFound NOTIFY
                   installationFoundChanged)
    Q_PROPERTY(bool deviceConnectable READ deviceConnectable WRITE setDeviceConnectable NOTIFY
                   deviceConnectableChanged)
    Q_PROPERTY(QString deviceUniqueId READ deviceUniqueId WRITE setDeviceUniqueId NOTIFY
                   deviceUniqueIdChanged)

public:
    static constexpr int kQrTimeoutMs = 30000;
    static constexpr int kRemoteTimeoutMs = 12000;
    // Of the main settings store; the default is QuickConnectPayload::kDefaultKey.
    static constexpr const char* kKeySetting = "quickConnect/key";
    // Longer links are refused unread.
    static constexpr int kMaxLinkLength = 8192;

    static QuickConnectFromQR* getInstance();

    // Tests make their own; the program uses getInstance(). `shortLinkHost`:
    // the host of the web short links.
    explicit QuickConnectFromQR(const QString& shortLinkHost, QObject* parent = nullptr);
    ~QuickConnectFromQR() override;

    // Set once at start-up, before the first link, for getInstance().
    static void setShortLinkHost(const QString& host);
    // Whether a portal account is signed in. The account lives in a higher
    // layer: the program puts its answer here at start-up, tests a fixed one.
    // Until then no account is signed in.
    void setSignInCheck(std::function<bool()> check) { mSignedIn = std::move(check); }

    // Handled in a later pass of the event loop, never inside the caller.
    Q_INVOKABLE void handleUrl(const QString& url);
    // True when the link was accepted and a search started.
    bool internalHandleUrl(const QString& url);

    // The link as the log may show it: the encrypted payload stands as its length.
    static QString linkForLog(const QString& url);

    // The clock of the search passes: how many passes ran since construction.
    int passesRun() const { return mPassesRun; }

    QString serialNumber() const { return mSerialNumber; }
    QString partNumber() const { return mPartNumber; }
    QString productId() const { return mProductId; }
    QString installationProductId() const { return mInstallationProductId; }
    QString bleMacAddress() const { return mBleMacAddress; }
    QString blePincode() const { return mBlePincode; }
    QString qpnId() const { return mQpnId; }
    QString wifiSsid() const { return mWifiSsid; }
    QString wifiPassword() const { return mWifiPassword; }
    QString payload() const { return mPayload; }
    bool deviceFound() const { return mDeviceFound; }
    QString remoteInstallationId() const { return mRemoteInstallationId; }
    QString remoteInstallation() const { return mRemoteInstallation; }
    bool installationFound() const { return mInstallationFound; }
    bool deviceConnectable() const { return mDeviceConnectable; }
    QString deviceUniqueId() const { return mDeviceUniqueId; }

    void setSerialNumber(const QString& value);
    void setPartNumber(const QString& value);
    void setProductId(const QString& value);
    void setInstallationProductId(const QString& value);
    void setBleMacAddress(const QString& value);
    void setBlePincode(const QString& value);
    void setQpnId(const QString& value);
    void setWifiSsid(const QString& value);
    void setWifiPassword(const QString& value);
    void setPayload(const QString& value);
    void setDeviceFound(bool value);
    void setRemoteInstallationId(const QString& value);
    void setRemoteInstallation(const QString& value);
    void setInstallationFound(bool value);
    void setDeviceConnectable(bool value);
    void setDeviceUniqueId(const QString& value);

public slots:
    void resetUrl();

signals:
    void enqueueHandleUrl(const QString& url);
    void startDiscovery();
    void endDiscovery();
    void notSignedIntoQpn();
    void remoteInstallationNotFound();
    // Emitted by the device page, never by this object.
    void connectedToDevice();
    void errorConnectingToDevice();

    void serialNumberChanged();
    void partNumberChanged();
    void productIdChanged();
    void installationProductIdChanged();
    void bleMacAddressChanged();
    void blePincodeChanged();
    void qpnIdChanged();
    void wifiSsidChanged();
    void wifiPasswordChanged();
    void payloadChanged();
    void deviceFoundChanged();
    void remoteInstallationIdChanged();
    void remoteInstallationChanged();
    void installationFoundChanged();
    void deviceConnectableChanged();
    void deviceUniqueIdChanged();

private slots:
    void deviceScanStart();
    void deviceScanWork();
    void deviceScanStop();

private:
    bool handleRemoteProduct(const QString& url, const class QUrlQuery& query);
    bool handleQrLink(const QString& url, const class QUrlQuery& query);
    void onTimeout();
    // The pass over one service; true when the pass ends with it.
    bool scanService(KxQItem* service, bool remote);
    void watch(KxQItem* item, bool values);
    void unwatch(KxQItem* item);

    QTimer mTimeout;
    QString mShortLinkHost;
    std::function<bool()> mSignedIn;
    QString mSerialNumber;
    QString mPartNumber;
    QString mProductId;
    QString mInstallationProductId;
    QString mBleMacAddress;
    QString mBlePincode;
    QString mQpnId;
    QString mWifiSsid;
    QString mWifiPassword;
    QString mPayload;
    QString mRemoteInstallationId;
    QString mRemoteInstallation;
    QString mDeviceUniqueId;
    bool mDeviceFound = false;
    bool mInstallationFound = false;
    bool mDeviceConnectable = false;
    // The time-out of a remote-product link also reports "not found".
    bool mRemoteTimeout = false;
    // One pass is pending at most: changes that come while it waits are
    // looked at by it, so a burst of changes costs one pass.
    bool mPassPending = false;
    bool mSearching = false;
    int mPassesRun = 0;
};
