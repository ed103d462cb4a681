#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

class GatewayCommands;
class GatewayMirror;
struct KxMqttDevice;

// The operations the pages start on a device behind a gateway (firmware
// updates, bus configuration reads, writes and migrations, full publishes),
// handed to the device's session, and the progress the sessions report
// back; with the bus system-configuration tool's codes as texts. GUI thread
// only.
class GatewayChildOperations : public QObject
{
    Q_OBJECT

public:
    // A device behind a gateway as the pages name it, by the uid of its
    // service: its session's command and value sides and the session's
    // record of it. Nothing here is owned; a session that is gone, or that
    // no longer has the device, leaves the record empty.
    struct ChildDeviceRecord
    {
        QPointer<GatewayCommands> commands;
        QPointer<GatewayMirror> mirror;
        KxMqttDevice* device = nullptr;
    };

    using QObject::QObject;

    bool updateBusy() const { return mUpdateBusy; }
    void setUpdateBusy(bool busy);
    float updateProgress() const { return mUpdateProgress; }
    void setUpdateProgress(float percent);
    QVariant updateResult() const { return mUpdateResult; }
    void setUpdateResult(const QVariant& result);
    int configState() const { return mConfigState; }
    void setConfigState(int state);
    int configError() const { return mConfigError; }
    void setConfigError(int error);

    // Takes a session's update and bus-configuration reports, for as long as
    // the session's command side lives.
    void followUpdates(GatewayCommands* commands);
    // Replaces an earlier record under the same uid.
    void addChildDevice(const QString& uid, GatewayCommands* commands, GatewayMirror* mirror,
                        KxMqttDevice* device);
    void clear() { mChildDevices.clear(); }
    // The record under exactly `connection`, or an empty one.
    ChildDeviceRecord childDevice(const QString& connection) const;

    // An unknown `connection` is ignored.
    void updateDevice(const QString& connection, const QUrl& updateFile);
    void updateDeviceBuiltInFirmware(const QString& connection);
    void updateKxBusWithConfigMigration(const QString& connection, const QUrl& updateFile);
    void readKxBusConfig(const QString& connection, const QUrl& saveLocation);
    // Without a file, the one of the last completed read is sent.
    void writeKxBusConfig(const QString& connection, const QUrl& updateFile);
    // `bindPrefix` may also name an item below the device's service.
    void fullPublishRequest(const QString& bindPrefix);

    void configReadCompleted(const QString& path);
    void configWriteCompleted();
    QString lastReadConfigFile() const { return mLastReadConfigFile; }

    static QString configStateText(int state);
    static QString configErrorText(int error);

signals:
    void updateBusyChanged();
    void updateProgressChanged();
    void updateResultChanged();
    void configStateChanged();
    void configErrorChanged();
    void updateSucceeded();
    void updateFailed();
    void configReadDone(const QString& url);
    void configWriteDone();

private:
    bool mUpdateBusy = false;
    float mUpdateProgress = 0;
    QVariant mUpdateResult;
    int mConfigState = 0;
    int mConfigError = 0;
    QString mLastReadConfigFile;
    QHash<QString, ChildDeviceRecord> mChildDevices;
};
