#pragma once

#include "gateway/GatewayChild.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

#include <functional>

class GatewayCommands;
class OpCommand;

// Firmware updates and bus configurations of the devices behind a gateway:
// the file upload, the update command and its progress, reads and writes of
// a bus configuration, and the migration that keeps a configuration across a
// firmware update. It sends through its session's command side and holds
// that side's register queue while an update runs. GUI thread only.
class GatewayChildUpdater : public QObject
{
    Q_OBJECT

public:
    enum ConfigState : quint32 {
        Idle = 0,
        PlainRead = 1,
        PlainReadSaved = 2,
        ReadBefore = 3,
        UpdatingFirmware = 4,
        ReadAfter = 5,
        Merged = 6
    };
    using ChildLookup = std::function<KxMqttDevice*(quint16 deviceId)>;

    // A file larger than this is refused before it is read: the firmware
    // readers take no file larger, and a device's configuration files are a
    // few kilobytes.
    static constexpr qint64 MaxUploadBytes = qint64(64) << 20;

    // `commands` owns this object.
    GatewayChildUpdater(GatewayCommands& commands, ChildLookup children);

    void update(KxMqttDevice& child, const QUrl& file);
    void updateDevice(KxMqttDevice* child, const QUrl& file);
    void updateDeviceBuiltInFirmware(KxMqttDevice* child);
    void readKxBusConfig(KxMqttDevice* child, const QUrl& url);
    void writeKxbusConfig(KxMqttDevice* child, const QUrl& url);
    void updateKxBusWithConfigMigration(KxMqttDevice* child, const QUrl& file);
    void startUpdate();
    // The session lost the gateway: the update ends without a word.
    void reset();

    // The ids of the commands in flight, for routing their results.
    const QString& configReadCommandId() const { return mConfigReadCommandId; }
    const QString& configWriteCommandId() const { return mConfigWriteCommandId; }
    const QString& fileDownloadCommandId() const { return mFileDownloadCommandId; }
    const QString& fileUploadCommandId() const { return mFileUploadCommandId; }
    const QString& deviceUpdateCommandId() const { return mDeviceUpdateCommandId; }
    void handleUpdateFileUploadResponse(const OpCommand& command);
    void handleDeviceUpdateResponse(const OpCommand& command, const QString& replyText);
    void handleKxbusConfigReadResponse(const OpCommand& command, const QString& replyText);
    void handleKxbusConfigWriteResponse(const OpCommand& command, const QString& replyText);
    void handleFileDownloadResponse(const OpCommand& command, const QString& replyText);

    ConfigState configState() const { return mConfigState; }
    QString configFilePath() const { return mConfigFilePath; }
    QString configFilePathBefore() const { return mConfigFilePathBefore; }
    QString configFilePathAfter() const { return mConfigFilePathAfter; }
    bool holdsQueue() const { return !mUpdateConnectionAddress.isEmpty(); }
    // The folder bus configurations are saved in.
    static QString configFolder();
    // A piece of a configuration file name as it may be used: only ASCII
    // letters, digits, "-" and "." are kept.
    static QString safeNamePart(const QString& text);

signals:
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
    // The end of a firmware update: its result, busy state and queue hold.
    void endUpdate(const QVariant& result, bool success);
    // Uploads the file at `path` with its MD5; the file is read as the
    // message is sent.
    void sendUpload(const QString& path, const QString& md5);
    // The status of a configuration command's reply; a "working" reply
    // reports the gateway's state code.
    QString configProgress(const QString& replyText, const char* what, QJsonObject& feedback);
    QString fillPattern(const QString& pattern, const QString& md5, const QString& ts) const;

    GatewayCommands& mCommands;
    ChildLookup mChildren;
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
