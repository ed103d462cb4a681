#pragma once

#include "GatewayChild.h"
#include "KxIf.h"
#include "MqttRpcClientQt.h"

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
// per child into "kxreg-get-set" commands; firmware uploads and updates of a
// child; reads, writes and migrations of a bus configuration. It answers the
// hub's requests for these devices and routes every command result. GUI
// thread only.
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

    // Firmware update and bus configuration of a child.
    enum ConfigState : quint32 {
        Idle = 0,
        PlainRead = 1,
        PlainReadSaved = 2,
        ReadBefore = 3,
        UpdatingFirmware = 4,
        ReadAfter = 5,
        Merged = 6
    };
    void update(KxMqttDevice& child, const QUrl& file);
    void updateDevice(KxMqttDevice* child, const QUrl& file);
    void updateDeviceBuiltInFirmware(KxMqttDevice* child);
    void readKxBusConfig(KxMqttDevice* child, const QUrl& url);
    void writeKxbusConfig(KxMqttDevice* child, const QUrl& url);
    void updateKxBusWithConfigMigration(KxMqttDevice* child, const QUrl& file);
    void startUpdate();
    void handleUpdateFileUploadResponse(const OpCommand& command);
    void handleDeviceUpdateResponse(const OpCommand& command, const QString& replyText);
    void handleKxbusConfigReadResponse(const OpCommand& command, const QString& replyText);
    void handleKxbusConfigWriteResponse(const OpCommand& command, const QString& replyText);
    void handleFileDownloadResponse(const OpCommand& command, const QString& replyText);
    ConfigState configState() const { return mConfigState; }
    QString configFilePath() const { return mConfigFilePath; }
    QString configFilePathBefore() const { return mConfigFilePathBefore; }
    QString configFilePathAfter() const { return mConfigFilePathAfter; }
    bool updateHoldsQueue() const { return !mUpdateConnectionAddress.isEmpty(); }
    // The folder bus configurations are saved in.
    static QString configFolder();
    // A piece of a configuration file name as it may be used: only ASCII
    // letters, digits, "-" and "." are kept.
    static QString safeNamePart(const QString& text);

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
    // The end of a firmware update: its result, busy state and queue hold.
    void endUpdate(const QVariant& result, bool success);
    void sendUpload(const QByteArray& content, const QString& fileName);
    // The status of a configuration command's reply; a "working" reply
    // reports the gateway's state code.
    QString configProgress(const QString& replyText, const char* what, QJsonObject& feedback);
    QString fillPattern(const QString& pattern, const QString& md5, const QString& ts) const;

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

    quint16 mUpdateTargetId = 0xFFFF;
    QString mUpdateConnectionAddress;
    QString mUpdateProductIdText;
    QString mUpdateConnectionType;
    QString mUpdateConnectionId;
    QUrl mUpdateFileUrl;
    QString mUpdateFileMd5;
    ConfigState mConfigState = Idle;
    QString mConfigFilePath;
    QString mConfigFilePathBefore;
    QString mConfigFilePathAfter;
    QString mConfigFileMd5;
    QString mConfigFileName;
    QString mConfigReadCommandId;
    QString mConfigWriteCommandId;
    QString mFileDownloadCommandId;
    QString mFileUploadCommandId;
    QString mDeviceUpdateCommandId;
};
