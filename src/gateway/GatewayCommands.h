#pragma once

#include "gateway/GatewayChild.h"
#include "gateway/GatewayChildUpdater.h"
#include "gateway/MqttRpcClientQt.h"
#include "transport/KxIf.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtNetwork/QHostAddress>

#include <array>
#include <functional>

class OpCommand;

// The commands a gateway session sends over the gateway's MQTT-RPC channel:
// register requests of the gateway and its register-linked children, batched
// per child into "kxreg-get-set" commands. It answers the hub's requests for
// these devices and routes every command result; firmware updates and bus
// configurations of a child are its updater part's. GUI thread only.
class GatewayCommands : public QObject, public KxIf::PublisherAbstract
{
    Q_OBJECT

public:
    struct QueueEntry
    {
        quint16 deviceId = 0;
        QString connectionId;
        QJsonObject request;
    };

    // What the session knows about its gateway itself.
    struct Gateway
    {
        quint16 deviceId = 0xFFFF;
        std::array<quint8, 4> productIdRegister{0x00, 0xFF, 0xFF, 0xFE};
        QString firmwareVersionText;
        QString gatewayName;
        QString portalId;
        QString identifier;
        QHostAddress hostAddress;
    };

    using ChildLookup = std::function<KxMqttDevice*(quint16 deviceId)>;

    GatewayCommands(GatewayChildHost* host, ChildLookup children, QObject* parent = nullptr);
    ~GatewayCommands() override;

    void setGateway(const Gateway& gateway) { mGateway = gateway; }
    const Gateway& gateway() const { return mGateway; }
    // The clients commands go through: the RPC client, or the data client
    // where the gateway carries both on one connection. Their results are
    // the owner's to pass to onMqttResult().
    void setClients(MqttRpcClientQt* rpcClient, MqttRpcClientQt* dataClient);
    void setConnected(bool connected);
    bool isConnected() const { return mConnected; }
    // The session lost the gateway: queued and pending work ends.
    void reset();

    bool publishRequest(const KxIf::Message& message) override;
    bool setRequest(const KxIf::Message& message) override;
    int read(KxIf::Message& message) override;

    void getKxreg(quint16 deviceId, int kxregId);
    void getKxreg(quint16 deviceId, int kxregId, const QString& connectionId);
    void setKxreg(quint16 deviceId, int kxregId, const QByteArray& data);
    void sendNextCommand();
    void handleKxregResponse(const QueueEntry& entry, const QJsonArray& kxregs);
    QString mqttRpcSendCommand(OpCommand* command);

    bool commandInFlight() const { return mCommandInFlight; }
    qsizetype queuedCount() const { return mCommandQueue.size(); }

    // The hub's result for one refused register of a reply.
    static qint32 hubResult(quint16 gatewayResult, bool hasData);
    // Register 0x0102 of the gateway from its version text.
    static std::array<quint8, 4> firmwareVersionPayload(const QString& text);

    static constexpr int kGatherMs = 300;
    static constexpr int kBatchSize = 30;

    // Firmware update and bus configuration of a child, by the updater part.
    using ConfigState = GatewayChildUpdater::ConfigState;
    static constexpr ConfigState Idle = GatewayChildUpdater::Idle;
    static constexpr ConfigState PlainRead = GatewayChildUpdater::PlainRead;
    static constexpr ConfigState PlainReadSaved = GatewayChildUpdater::PlainReadSaved;
    static constexpr ConfigState ReadBefore = GatewayChildUpdater::ReadBefore;
    static constexpr ConfigState UpdatingFirmware = GatewayChildUpdater::UpdatingFirmware;
    static constexpr ConfigState ReadAfter = GatewayChildUpdater::ReadAfter;
    static constexpr ConfigState Merged = GatewayChildUpdater::Merged;
    void update(KxMqttDevice& child, const QUrl& file) { mUpdater->update(child, file); }
    void updateDevice(KxMqttDevice* child, const QUrl& file)
    {
        mUpdater->updateDevice(child, file);
    }
    void updateDeviceBuiltInFirmware(KxMqttDevice* child)
    {
        mUpdater->updateDeviceBuiltInFirmware(child);
    }
    void readKxBusConfig(KxMqttDevice* child, const QUrl& url)
    {
        mUpdater->readKxBusConfig(child, url);
    }
    void writeKxbusConfig(KxMqttDevice* child, const QUrl& url)
    {
        mUpdater->writeKxbusConfig(child, url);
    }
    void updateKxBusWithConfigMigration(KxMqttDevice* child, const QUrl& file)
    {
        mUpdater->updateKxBusWithConfigMigration(child, file);
    }
    void startUpdate() { mUpdater->startUpdate(); }
    ConfigState configState() const { return mUpdater->configState(); }
    QString configFilePath() const { return mUpdater->configFilePath(); }
    QString configFilePathBefore() const { return mUpdater->configFilePathBefore(); }
    QString configFilePathAfter() const { return mUpdater->configFilePathAfter(); }
    bool updateHoldsQueue() const { return mUpdater->holdsQueue(); }
    // The part that reads the firmware and bus-configuration replies.
    GatewayChildUpdater& childUpdater() { return *mUpdater; }
    static QString configFolder() { return GatewayChildUpdater::configFolder(); }
    static QString safeNamePart(const QString& text)
    {
        return GatewayChildUpdater::safeNamePart(text);
    }

public slots:
    void onMqttResult(const OpCommand& command, const QString& replyText);

signals:
    // Towards the portal account.
    void busyChanged(bool busy);
    void brokerError(const QString& code, const QString& message);
    void updateBusyChanged(bool busy);
    void updateResultChanged(const QVariant& result);
    void updateProgressChanged(float percent);
    void updateSucceeded();
    void updateFailed();
    void configStateChanged(int state);
    void configErrorChanged(int error);
    void configReadCompleted(const QString& path);
    void configWriteCompleted();

private:
    void answer(quint16 deviceId, quint16 registerId, const QByteArray& payload, qint32 result);
    void answerGateway(const KxIf::Message& message);
    void failBatch(const QList<QueueEntry>& batch, qint32 result);
    void failUnanswered(const QList<QueueEntry>& batch, const QJsonArray& kxregs);
    void scheduleSend();
    GatewayChildHost* mHost;
    ChildLookup mChildren;
    Gateway mGateway;
    QPointer<MqttRpcClientQt> mRpcClient;
    QPointer<MqttRpcClientQt> mDataClient;
    bool mConnected = false;

    QList<QueueEntry> mCommandQueue;
    // Every entry of each batch handed to the client, under its command id.
    QHash<QString, QList<QueueEntry>> mPendingCommands;
    bool mCommandInFlight = false;

    // Owned as a child; made in the constructor.
    GatewayChildUpdater* mUpdater = nullptr;
};
