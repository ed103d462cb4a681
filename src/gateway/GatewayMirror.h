#pragma once

#include "gateway/DbusMqttClient.h"
#include "gateway/GatewayChild.h"
#include "gateway/GatewayHeldReads.h"
#include "gateway/GatewayPathWrites.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>

class GatewayDiscovery;
class KxQItem;

// The part of a gateway session that speaks the gateway's data topics: it
// finds the devices behind the gateway from what the gateway publishes,
// mirrors the values of their services into the item tree, turns item reads
// and writes into "R/" and "W/" requests and keeps the gateway publishing.
// The session owns it, gives it the data connection and tells it when the
// gateway is reachable. Its parts find the children (the discovery), hold
// the reads that come before a child's item and follow writes by path.
// GUI thread only.
class GatewayMirror : public QObject
{
    Q_OBJECT

public:
    enum class KeepAliveMode { Unknown = 0, Echo = 1, Selective = 2, Legacy = 3 };
    Q_ENUM(KeepAliveMode)

    using Values = QHash<QString, QVariant>;

    GatewayMirror(GatewayChildHost* host, const QString& identifier, QObject* parent = nullptr);
    ~GatewayMirror() override;

    // The data connection requests go out on. Its owner passes on its
    // notifications (onDbusMqttMessage) and its coming up (onDbusMqttConnected).
    void setDataClient(DbusMqttClient* client);
    DbusMqttClient* dataClient() const { return mDataClient; }
    // While set, nothing is subscribed, read or written.
    void setDisconnected(bool disconnected) { mDisconnected = disconnected; }
    bool isDisconnected() const { return mDisconnected; }
    void setGatewayDeviceId(quint16 deviceId) { mDeviceId = deviceId; }
    quint16 gatewayDeviceId() const { return mDeviceId; }
    QString identifier() const { return mIdentifier; }
    // A gateway found on the network is named by its description, later.
    void setIdentifier(const QString& identifier) { mIdentifier = identifier; }

    void mqttDbusSubscribe(const QString& topic);
    void mqttDbusUnsubscribe(const QString& topic);
    void mqttDbusRead(const QString& topic, const QString& payload);
    void mqttDbusWrite(const QString& topic, const QString& payload);

    // Item reads and writes of a child's mirrored service.
    void requestValue(const QString& uid, quint16 deviceId);
    void setValue(const QString& uid, const QVariant& value, quint16 deviceId);
    // A write by path of an item of a register-linked child: a value the
    // gateway's service of the child holds and no register does. False when
    // nothing could be sent. Ends Synchronized with the gateway's next value
    // of the path; unanswered, the path is read back, and unanswered again
    // the item goes Offline, so a refused write never looks stored.
    bool writeByPath(quint16 deviceId, KxQItem* item, const QVariant& value);

    void fullPublishRequest(bool full);
    void fullPublishRequest(const QString& topicPrefix);
    void fullPublishRequest(const KxMqttDevice* child);

    // The service item of a child became known.
    void deviceRootItemSet(quint16 deviceId, KxQItem* rootItem);

    // Discovery.
    void startChildDeviceDiscovery(bool force);
    void discoveryDataReady();
    void processDiscoveredChildren();
    void processChildDevice(const Values& values, short index, short total);
    void removeChildren();

    KeepAliveMode keepAliveMode() const;
    QString fullPublishEcho() const;
    bool discoveryRunning() const;
    int discoveryAttempts() const;
    const QHash<QString, KxMqttDevice*>& childrenByConnection() const
    {
        return mChildrenByConnection;
    }
    KxMqttDevice* childById(quint16 deviceId) const { return mChildrenById.value(deviceId); }
    KxMqttDevice* childByTopic(const QString& prefix) const
    {
        return mChildrenByTopic.value(prefix);
    }

    static const QStringList& topicsOfInterest();
    static const QStringList& grantedServices();
    static bool isExceptionProductId(int productId);
    // Whether the collected values of the service at `prefix` make a child.
    static bool isChildService(const QString& prefix, const Values& values);
    // The connection a collected service names: its service name, a bus
    // service's port, or else its service type and instance.
    static QString connectionIdOf(const QString& prefix, const Values& values);
    // How a child is reached behind the gateway: type and address.
    static QPair<QString, QString> connectionOf(const Values& values);
    static constexpr int kDiscoveryWaitMs = 5000;
    static constexpr int kDiscoveryQuietMs = 500;
    static constexpr int kPathWriteTimeoutMs = GatewayPathWrites::kTimeoutMs;

public slots:
    void onDbusMqttMessage(const QByteArray& payload, const QString& topic);
    void onDbusMqttConnected();
    void onDbusMqttSubscribed(const QString& topic, quint8 qos);
    void onDbusMqttUnsubscribed(const QString& topic);

signals:
    // A processing of the collected services is done (children added,
    // refreshed or removed).
    void childrenProcessed();

private:
    void mirrorValue(const QByteArray& payload, const QString& topic);
    // A value of interest of a child that came after its collection: kept
    // with the collection, and another attempt started when it names
    // another connection than the child's.
    void keepLateValue(const KxMqttDevice& child, const QString& prefix, const QString& path,
                       const QByteArray& payload);
    void setCustomName(KxMqttDevice& child, const QString& name);
    // The path of `uid` below the child's service, or empty when `uid` is
    // not an item below it.
    static QString childPath(const KxMqttDevice& child, const QString& uid);
    void removeChild(KxMqttDevice* child);
    void sendCtrl(quint16 deviceId, quint32 opcode, bool withGateway);
    void notifyRegister(quint16 deviceId, quint16 registerId, const quint8* data, int length);

    GatewayChildHost* mHost;
    QString mIdentifier;
    QPointer<DbusMqttClient> mDataClient;
    bool mDisconnected = true;
    quint16 mDeviceId = 0xFFFF;

    QHash<QString, KxMqttDevice*> mChildrenByConnection;
    QHash<QString, KxMqttDevice*> mChildrenByTopic;
    QHash<quint16, KxMqttDevice*> mChildrenById;
    QSet<QString> mChildConnectionIds;
    bool mProcessingChildren = false;

    std::unique_ptr<GatewayDiscovery> mDiscovery;
    GatewayHeldReads mHeldReads;
    GatewayPathWrites mPathWrites{*this};
};
