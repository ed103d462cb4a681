#include "gateway/GatewayChildOperations.h"

#include "gateway/GatewayCommands.h"
#include "gateway/GatewayLog.h"
#include "gateway/GatewayMirror.h"
#include "gateway/PortalRequests.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

void GatewayChildOperations::setUpdateBusy(bool busy)
{
    mUpdateBusy = busy;
    emit updateBusyChanged();
}

void GatewayChildOperations::setUpdateProgress(float percent)
{
    mUpdateProgress = percent;
    emit updateProgressChanged();
}

void GatewayChildOperations::setUpdateResult(const QVariant& result)
{
    mUpdateResult = result;
    emit updateResultChanged();
}

void GatewayChildOperations::setConfigState(int state)
{
    mConfigState = state;
    emit configStateChanged();
}

void GatewayChildOperations::setConfigError(int error)
{
    mConfigError = error;
    emit configErrorChanged();
}

QString GatewayChildOperations::configStateText(int state)
{
    static const QHash<int, const char*> texts{
        {10, QT_TRANSLATE_NOOP("QObject", "Starting")},
        {11, QT_TRANSLATE_NOOP("QObject", "Querying products")},
        {21, QT_TRANSLATE_NOOP("QObject", "Reading settings")},
        {22, QT_TRANSLATE_NOOP("QObject", "Reading assistants")},
        {23, QT_TRANSLATE_NOOP("QObject", "Reading ZI.Var configuration")},
        {24, QT_TRANSLATE_NOOP("QObject", "Reading grid info")},
        {30, QT_TRANSLATE_NOOP("QObject", "Writing settings info")},
        {31, QT_TRANSLATE_NOOP("QObject", "Writing settings data")},
        {32, QT_TRANSLATE_NOOP("QObject", "Writing assistants")},
        {33, QT_TRANSLATE_NOOP("QObject", "Writing ZI.Var configuration")},
        {300, QT_TRANSLATE_NOOP("QObject", "Downloading settings")},
        {301, QT_TRANSLATE_NOOP("QObject", "Downloading settings")},
        {302, QT_TRANSLATE_NOOP("QObject", "Updating firmware")},
    };
    const char* text = texts.value(state);
    return text ? QCoreApplication::translate("QObject", text) : QString();
}

QString GatewayChildOperations::configErrorText(int error)
{
    static const QHash<int, const char*> texts{
        {0, QT_TRANSLATE_NOOP("QObject", "No error")},
        {30, QT_TRANSLATE_NOOP("QObject", "JD2/JD3 communication error")},
        {31, QT_TRANSLATE_NOOP("QObject", "Product address not reachable")},
        {32, QT_TRANSLATE_NOOP("QObject", "Incompatible JD2 firmware version")},
        {33, QT_TRANSLATE_NOOP("QObject", "No ZI.Var product was found")},
        {34, QT_TRANSLATE_NOOP("QObject", "Too many devices on the ZI.Var")},
        {35, QT_TRANSLATE_NOOP("QObject", "Timed out")},
        {36,
         QT_TRANSLATE_NOOP("QObject", "Incorrect grid code password or old configuration file")},
        {40, QT_TRANSLATE_NOOP("QObject", "Malloc error")},
        {45, QT_TRANSLATE_NOOP(
                 "QObject", "Uploaded file does not contain settings data for the connected unit")},
        {46,
         QT_TRANSLATE_NOOP("QObject",
                           "Uploaded file does not match model and/or installed firmware version")},
        {47, QT_TRANSLATE_NOOP("QObject", "More than one unknown unit detected")},
        {48, QT_TRANSLATE_NOOP("QObject", "Updating a single unit with another unit's settings is "
                                          "not possible, even if they are of the same type")},
        {49, QT_TRANSLATE_NOOP("QObject", "The number of units in file does not match the number "
                                          "of units discovered")},
        {50, QT_TRANSLATE_NOOP("QObject", "File open error")},
        {51, QT_TRANSLATE_NOOP("QObject", "File write error")},
        {52, QT_TRANSLATE_NOOP("QObject", "File read error")},
        {53, QT_TRANSLATE_NOOP("QObject", "File checksum error")},
        {54, QT_TRANSLATE_NOOP("QObject", "File incompatible version number")},
        {55, QT_TRANSLATE_NOOP("QObject", "File section not found")},
        {56, QT_TRANSLATE_NOOP("QObject", "File format error")},
        {57, QT_TRANSLATE_NOOP("QObject", "Product number does not match file")},
        {58, QT_TRANSLATE_NOOP("QObject", "File expired")},
        {59, QT_TRANSLATE_NOOP("QObject",
                               "The file is not in the right format. Open it in the bus system "
                               "configuration tool first, then close the configuration program "
                               "and save the result to a new file.")},
        {60,
         QT_TRANSLATE_NOOP("QObject", "ZI.Var write of assistant enable/disable setting failed")},
        {61, QT_TRANSLATE_NOOP("QObject", "Incompatible ZI.Var system configuration. Writing "
                                          "system configuration failed")},
        {62, QT_TRANSLATE_NOOP("QObject", "Cannot read settings. ZI.Var system not configured")},
        {63, QT_TRANSLATE_NOOP("QObject",
                               "Parallel configuration not allowed since one or more units have "
                               "incompatible parallel compatibility identifiers")},
        {70, QT_TRANSLATE_NOOP("QObject", "Assistants write failed")},
        {71, QT_TRANSLATE_NOOP("QObject", "Assistants read failed")},
        {72, QT_TRANSLATE_NOOP("QObject", "Grid info read failed")},
        {100, QT_TRANSLATE_NOOP("QObject", "OSerror, unknown application")},
        {201, QT_TRANSLATE_NOOP("QObject", "Failed to open com port (no response)")},
    };
    return QCoreApplication::translate("QObject", texts.value(error, "Unknown error"));
}

void GatewayChildOperations::configReadCompleted(const QString& path)
{
    mLastReadConfigFile = path;
    emit configReadDone(path);
}

void GatewayChildOperations::configWriteCompleted()
{
    mLastReadConfigFile.clear();
    emit configWriteDone();
}

void GatewayChildOperations::followUpdates(GatewayCommands* commands)
{
    connect(commands, &GatewayCommands::updateBusyChanged, this,
            &GatewayChildOperations::setUpdateBusy);
    connect(commands, &GatewayCommands::updateResultChanged, this,
            &GatewayChildOperations::setUpdateResult);
    connect(commands, &GatewayCommands::updateProgressChanged, this,
            &GatewayChildOperations::setUpdateProgress);
    connect(commands, &GatewayCommands::updateSucceeded, this,
            &GatewayChildOperations::updateSucceeded);
    connect(commands, &GatewayCommands::updateFailed, this, &GatewayChildOperations::updateFailed);
    connect(commands, &GatewayCommands::configStateChanged, this,
            &GatewayChildOperations::setConfigState);
    connect(commands, &GatewayCommands::configErrorChanged, this,
            &GatewayChildOperations::setConfigError);
    connect(commands, &GatewayCommands::configReadCompleted, this,
            &GatewayChildOperations::configReadCompleted);
    connect(commands, &GatewayCommands::configWriteCompleted, this,
            &GatewayChildOperations::configWriteCompleted);
}

void GatewayChildOperations::addChildDevice(const QString& uid, GatewayCommands* commands,
                                            GatewayMirror* mirror, KxMqttDevice* device)
{
    mChildDevices.insert(uid, {commands, mirror, device});
}

GatewayChildOperations::ChildDeviceRecord
GatewayChildOperations::childDevice(const QString& connection) const
{
    const auto record = mChildDevices.constFind(connection);
    if (record == mChildDevices.cend() || !record->commands || !record->mirror || !record->device)
        return {};
    // The session deletes a child it loses while it lives on itself: the
    // pointer counts only while the session still holds it.
    const QHash<QString, KxMqttDevice*>& children = record->mirror->childrenByConnection();
    if (std::find(children.cbegin(), children.cend(), record->device) == children.cend())
        return {};
    return *record;
}

void GatewayChildOperations::updateDevice(const QString& connection, const QUrl& updateFile)
{
    const ChildDeviceRecord child = childDevice(connection);
    if (child.device)
        child.commands->updateDevice(child.device, updateFile);
}

void GatewayChildOperations::updateDeviceBuiltInFirmware(const QString& connection)
{
    const ChildDeviceRecord child = childDevice(connection);
    if (child.device)
        child.commands->updateDeviceBuiltInFirmware(child.device);
}

void GatewayChildOperations::updateKxBusWithConfigMigration(const QString& connection,
                                                            const QUrl& updateFile)
{
    const ChildDeviceRecord child = childDevice(connection);
    if (child.device)
        child.commands->updateKxBusWithConfigMigration(child.device, updateFile);
}

void GatewayChildOperations::readKxBusConfig(const QString& connection, const QUrl& saveLocation)
{
    const ChildDeviceRecord child = childDevice(connection);
    if (child.device)
        child.commands->readKxBusConfig(child.device, saveLocation);
}

void GatewayChildOperations::writeKxBusConfig(const QString& connection, const QUrl& updateFile)
{
    const ChildDeviceRecord child = childDevice(connection);
    if (!child.device)
        return;
    // Handed on as a file URL: a path read back as URL text would lose
    // whatever follows a "#" or "?" in a file name and decode its "%" runs.
    const QString path = updateFile.isEmpty() ? mLastReadConfigFile : updateFile.toLocalFile();
    child.commands->writeKxbusConfig(child.device,
                                     path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
}

void GatewayChildOperations::fullPublishRequest(const QString& bindPrefix)
{
    qCDebug(lcKxGateway).noquote() << PortalRequests::kLogTag << "fullPublishRequest"
                                   << "Request full publish for prefix: " << bindPrefix;
    if (bindPrefix.isEmpty()) {
        qCDebug(lcKxGateway).noquote() << PortalRequests::kLogTag << "fullPublishRequest"
                                       << "Skipping full publish: empty bindPrefix";
        return;
    }
    ChildDeviceRecord child = childDevice(bindPrefix);
    for (auto it = mChildDevices.cbegin(); !child.device && it != mChildDevices.cend(); ++it) {
        if (bindPrefix.startsWith(it.key() + QLatin1Char('/')))
            child = childDevice(it.key());
    }
    if (child.device) {
        child.mirror->fullPublishRequest(child.device);
        return;
    }
    qCDebug(lcKxGateway).noquote() << PortalRequests::kLogTag << "fullPublishRequest"
                                   << "No MQTT child matched bindPrefix:" << bindPrefix
                                   << "known child prefixes:" << mChildDevices.keys();
}
