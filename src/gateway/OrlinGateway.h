#pragma once

#include "gateway/DiscoveredGateway.h"
#include "gateway/GatewayChild.h"
#include "gateway/GatewayCommands.h"
#include "gateway/GatewayMirror.h"
#include "gateway/OrlinGatewayChildHost.h"
#include "gateway/OrlinGatewayDescription.h"
#include "gateway/OrlinGatewayDescriptionFetch.h"
#include "gateway/OrlinGatewayRetry.h"
#include "platform/kxqitems/KxQItem.h"
#include "transport/KxIf.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>

#include <functional>
#include <memory>

class DbusMqttClient;
class DupUpdateFinder;
class KxQItem;
class MqttController;
class MqttRpcClientQt;
class OpCommand;
class QtMqttStack;
class XupUpdateFinder;

// The session with one gateway: learns who the gateway is (from its UPnP
// description on the local network, or from the portal's installation
// record), registers itself as a device of its stack, and on a connect opens
// the gateway's two MQTT connections: the remote-procedure one for commands
// and the data one for published values. Failed connections are tried again
// a few times before the failure is reported through the portal account. It
// also serves the devices behind the gateway. GUI thread only.
class OrlinGateway : public DiscoveredGateway, public KxIf::Publisher, public KxIf::CtrlPublisher
{
    Q_OBJECT

public:
    // A device behind the gateway.
    using KxMqttDevice = ::KxMqttDevice;

    // What a UPnP description says of a gateway.
    using Description = OrlinGatewayDescription;

    static constexpr quint16 kNoDeviceId = 0xFFFF;
    static constexpr int kRetryLimit = OrlinGatewayRetry::kLimit;
    static constexpr int kRetryDelayMs = OrlinGatewayRetry::kDelayMs;
    static constexpr int kNetworkBackDelayMs = OrlinGatewayRetry::kNetworkBackDelayMs;
    static constexpr int kNetworkWaitMs = OrlinGatewayRetry::kNetworkWaitMs;
    static constexpr qint64 kDescriptionMaxBytes = OrlinGatewayDescriptionFetch::kMaxBytes;
    static constexpr int kDescriptionTimeoutMs = OrlinGatewayDescriptionFetch::kTimeoutMs;

    // A gateway that answered an SSDP search from `sender`, described at
    // `location`.
    OrlinGateway(const QString& sender, const QString& location, QtMqttStack& stack,
                 KxIf::SubscriberAbstract* subscriber, KxIf::CtrlSubscriberAbstract* ctrlSubscriber,
                 const DupUpdateFinder* dupFinder, const XupUpdateFinder* xupFinder,
                 MqttController& controller, QObject* parent);
    // An installation of the portal account.
    OrlinGateway(const QJsonObject& installation, QtMqttStack& stack,
                 KxIf::SubscriberAbstract* subscriber, KxIf::CtrlSubscriberAbstract* ctrlSubscriber,
                 const DupUpdateFinder* dupFinder, const XupUpdateFinder* xupFinder,
                 MqttController& controller, QObject* parent);
    ~OrlinGateway() override;

    // Hub requests for the gateway and its children.
    bool publishRequest(const KxIf::Message& message) override;
    bool setRequest(const KxIf::Message& message) override;
    int read(KxIf::Message& message) override;

    void connectToDevice(quint16 id);
    void disconnectFromDevice(quint16 id);
    void deviceRootItemSet(quint16 id, KxQItem* item);
    void publishProgress(quint8 percent, quint16 id);
    void setConnected(quint16 id);

    GatewayFacts facts() const override;

    static Description parseLocationXml(const QString& xml)
    {
        return OrlinGatewayDescription::parse(xml);
    }
    static quint16 parsePort(const QString& text, quint16 fallback)
    {
        return OrlinGatewayDescription::parsePort(text, fallback);
    }
    static quint16 getOrlinProductId(const QString& name)
    {
        return OrlinGatewayDescription::productIdOf(name);
    }
    static bool isOwnLocation(const QUrl& location, const QHostAddress& host)
    {
        return OrlinGatewayDescription::isOwnLocation(location, host);
    }

    QString getIdentifier() const { return identifier; }
    QString getGatewayName() const { return gatewayName; }
    quint16 getDeviceId() const { return deviceId; }
    void setDeviceId(quint16 id) { deviceId = id; }
    quint16 productId() const { return quint16(productIdRegister[1] | productIdRegister[2] << 8); }
    const quint8* getProductIdRegister() const { return productIdRegister; }
    QHostAddress getHostAddress() const { return hostAddress; }
    bool isConnected() const { return connected; }
    bool isDisconnected() const { return disconnected; }
    bool isConnectable() const;
    KxQItem* getRootItem() const { return rootItem; }
    MqttRpcClientQt* getRpcClient() const { return rpcClient; }
    DbusMqttClient* getDataClient() const { return dataClient; }
    const QHash<QString, KxMqttDevice*>& children() const { return mirror->childrenByConnection(); }
    GatewayMirror& valueMirror() const { return *mirror; }
    GatewayCommands& commandSide() const { return *commands; }
    // The service item of a child, null while unknown.
    KxQItem* childRootItem(quint16 id) const;

public slots:
    void onLocalMqttConnection(const QString& cookie);
    void onLocalAccessError(const QString& error);
    void onMqttConnected();
    void onMqttError(int errorCode);
    void reportMqttError(int errorCode);
    void reportDbusMqttError(int errorCode);
    bool retryMqttConnection(int errorCode, int& retries, const std::function<void()>& reconnect,
                             const std::function<void()>& giveUp);
    void onMqttResult(const OpCommand& command, const QString& replyText);
    void onDbusMqttConnected();
    void onDbusMqttMessage(const QByteArray& payload, const QString& topic);
    void onDbusMqttError(int errorCode);
    void onIsFavoriteChanged(const QString& installationId, bool isFavorite);
    void onQpnSignOut();

private:
    // What both kinds of gateway set up before their own part.
    OrlinGateway(QtMqttStack& stack, KxIf::SubscriberAbstract* subscriber,
                 KxIf::CtrlSubscriberAbstract* ctrlSubscriber, const DupUpdateFinder* dupFinder,
                 const XupUpdateFinder* xupFinder, MqttController& controller, QObject* parent);

    void init();
    void applyDescription(const Description& description);
    void connectToMqttRpcBroker();
    void connectToDbusMqttBroker();
    void setBrokerUserAndPassword();
    void setBusy(bool busy);
    void stopWaitingForLocalSession();
    void closeRpcClient();
    void closeDataClient();
    void sendCtrl(quint16 id, quint32 opcode);
    void removeChildren();
    KxMqttDevice* childById(quint16 id) const { return mirror->childById(id); }

    QtMqttStack& stack;
    quint8 interfaceId;
    const DupUpdateFinder* dupFinder;
    const XupUpdateFinder* xupFinder;
    QPointer<MqttController> mqttController;
    bool connected = false;
    bool disconnected = false;
    int rpcRetries = 0;
    int dataRetries = 0;
    OrlinGatewayRetry retry;
    OrlinGatewayDescriptionFetch descriptionFetch;
    QString brokerUser;
    QString brokerPassword;
    QString siteId;
    QHostAddress hostAddress;
    QString model;
    QString identifier;
    QString portalId;
    QString firmwareVersionText;
    QString gatewayName;
    QString localSessionCookie;
    quint8 productIdRegister[4] = {0x00, 0xFF, 0xFF, 0xFE};
    quint16 deviceId = kNoDeviceId;
    bool mqttOnLan = false;
    QPointer<KxQItem> rootItem;
    bool hasMqtt = false;
    bool mqttWssOnLan = false;
    bool isPortalGateway = false;
    bool online = false;
    bool isAdmin = false;
    bool favorite = false;
    QString mqttHost;
    MqttRpcClientQt* rpcClient = nullptr;
    DbusMqttClient* dataClient = nullptr;
    QTimer discoveryTimer;
    // The children behind the gateway, their values and their commands; the
    // session passes its connections' signals on to them.
    friend class OrlinGatewayChildHost;
    void wireChildren();
    GatewayCommands::Gateway gatewayFacts() const;
    OrlinGatewayChildHost childHost{*this};
    std::unique_ptr<GatewayMirror> mirror;
    std::unique_ptr<GatewayCommands> commands;
};
