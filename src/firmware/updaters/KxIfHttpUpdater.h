#pragma once

#include "firmware/finders/EvcsUpdateFinder.h"
#include "firmware/updaters/UpdateChain.h"
#include "transport/KxIf.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>

#include <memory>
#include <optional>

class HttpUpdater;
class QNetworkReply;

// The EV charging station updater, first in the chain between the hub and
// the item service. It learns each device's product id, firmware version and
// network addresses from the traffic it passes, offers the station finder's
// newest file on register 0x0018, and on a write of register 0x001A uploads
// the file over HTTP to the station's web server. For the device connected
// last it checks whether that server answers over WiFi and over Ethernet;
// an upload goes only to an address such a check confirmed. GUI thread only.
class KxIfHttpUpdater : public QObject,
                        public KxIf::Subscriber,
                        public KxIf::Publisher,
                        public KxIf::CtrlSubscriberAbstract
{
    Q_OBJECT
    Q_PROPERTY(bool httpServiceCanBeReachedViaWiFi READ httpServiceCanBeReachedViaWiFi NOTIFY
                   httpServiceCanBeReachedViaWiFiChanged)
    Q_PROPERTY(bool httpServiceCanBeReachedViaEthernet READ httpServiceCanBeReachedViaEthernet
                   NOTIFY httpServiceCanBeReachedViaEthernetChanged)
public:
    static constexpr int ProbeIntervalMs = 5000;
    // The failure of a start whose file could not be read, after the
    // status base: the page says the file could not be opened.
    static constexpr int FileNotRead = 0;
    // The station restarts into its new firmware before the bar is full.
    static constexpr int FinishDelayMs = 3000;
    // A probe that gets no answer is given up after this long.
    static constexpr int ProbeTimeoutMs = 4000;

    struct DeviceInfo
    {
        KxIf::Address address;
        quint16 productId = 0;
        bool productIdKnown = false;
        bool appVersionKnown = false;
        int progress = 0;
        bool uploading = false;
        QByteArray updateContent;
        QString wifiAddress;
        QString ethernetAddress;
        bool reachableViaWiFi = false;
        bool reachableViaEthernet = false;
        UpdateChain::Offer offer = UpdateChain::emptyOffer();
        quint32 appVersion = 0xFFFFFF00;
        QPointer<HttpUpdater> uploader;
        // The probe still waiting for its answer, per network.
        QPointer<QNetworkReply> wifiProbe;
        QPointer<QNetworkReply> ethernetProbe;

        bool isDataReady() const
        {
            return productIdKnown && appVersionKnown &&
                   (!wifiAddress.isEmpty() || !ethernetAddress.isEmpty());
        }
    };

    explicit KxIfHttpUpdater(EvcsUpdateFinder* finder, QObject* parent = nullptr);
    ~KxIfHttpUpdater() override;

    void notify(const KxIf::Message& message) override;
    bool setRequest(const KxIf::Message& message) override;
    bool publishRequest(const KxIf::Message& message) override;
    int read(KxIf::Message& message) override;
    void notify(const KxIf::CtrlMessage& message) override;

    void setUpdateContent(const KxIf::Address& address, const QByteArray& content);

    // The station's address on one network, from the payload of its status
    // register (empty while it has none); nothing when the payload is no
    // such status.
    static std::optional<QString> stationAddress(const QByteArray& payload, bool viaWiFi);
    // Whether the body of a probe's answer comes from a station's server;
    // nothing when the body is no JSON object, which tells neither way.
    static std::optional<bool> stationAnswered(const QByteArray& body);

    bool httpServiceCanBeReachedViaWiFi() const;
    bool httpServiceCanBeReachedViaEthernet() const;
    Q_INVOKABLE void stopChecks();

    // Tests run the station's server on a loopback port; the stations
    // themselves serve on the scheme's port.
    void setHttpPort(int port) { httpPort = port; }
    void setUploadTimeout(int ms) { uploadTimeoutMs = ms; }

signals:
    void httpServiceCanBeReachedViaWiFiChanged();
    void httpServiceCanBeReachedViaEthernetChanged();

private:
    void setHttpServiceCanBeReachedViaWiFi(bool reachable);
    void setHttpServiceCanBeReachedViaEthernet(bool reachable);
    bool checkUpdates(DeviceInfo& info);
    void startUpdate(DeviceInfo& info);
    void updateProgress(KxIf::Address address, int progress);
    void updateError(KxIf::Address address, int error);
    void updateFinished(KxIf::Address address);
    void checkHttpService(DeviceInfo& info, bool viaWiFi);
    void probeAnswered(QNetworkReply* reply, bool viaWiFi);
    void onCheckHttpServiceTimerTimeout();
    void networkStatus(DeviceInfo& info, const KxIf::Message& message, bool viaWiFi);
    QUrl url(const QString& host, const QString& path) const;
    void passDown(const KxIf::Message& message);
    DeviceInfo* record(const KxIf::Address& address) const;

    EvcsUpdateFinder* finder;
    QHash<KxIf::Address, std::shared_ptr<DeviceInfo>> devices;
    // Also a record that never entered the table ("Connected" without
    // "Added"); the table's records are shared with it.
    std::shared_ptr<DeviceInfo> current;
    QNetworkAccessManager network;
    QTimer probeTimer;
    int httpPort = -1;
    int uploadTimeoutMs = -1;
};
