#include "gateway/GatewayChildUpdater.h"

#include "gateway/GatewayCommands.h"
#include "gateway/GatewayLog.h"
#include "gateway/OpCommand.h"
#include "settings/AppFolders.h"
#include "settings/FileManager.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>

#include <utility>

namespace {
constexpr int kStartUpdateDelayMs = 300;
constexpr int kStartUpdateRetryMs = 1000;
constexpr int kStateDownloading = 300;
constexpr int kStateUpdatingFirmware = 302;
constexpr int kConfigErrorFileOpen = 50;
constexpr int kConfigErrorFileWrite = 51;
// The result of an update that never reached the gateway's updater (file
// unreadable, upload refused, no answer): not an exit code of the updater.
constexpr int kResultNotStarted = -1;

const QString kPlainPattern = QStringLiteral("/%1_%2_%3.%4");
const QString kBeforePattern = QStringLiteral("/%1_%2_%3_A.%4");
const QString kAfterPattern = QStringLiteral("/%1_%2_%3_B.%4");

QJsonObject feedbackOf(const QString& replyText)
{
    return QJsonDocument::fromJson(replyText.toUtf8())
        .object()
        .value(QLatin1String("opResponse"))
        .toObject()
        .value(QLatin1String("feedback"))
        .toObject();
}

// A file that can be uploaded: readable, not empty (an empty image must
// never be sent as if it were the file) and not larger than any firmware or
// configuration file of a device. Its MD5 in hex, or empty when it is none
// of that; a file too large is refused before any of it is read.
QString uploadMd5(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() == 0)
        return QString();
    if (file.size() > GatewayChildUpdater::MaxUploadBytes) {
        tcWarning(lcKxGateway) << "File larger than" << (GatewayChildUpdater::MaxUploadBytes >> 20)
                               << "MiB, not sent to the gateway:" << path;
        return QString();
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

QString localPathOf(const QUrl& url)
{
    return url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile())
                             : url.path(QUrl::FullyDecoded);
}
} // namespace

GatewayChildUpdater::GatewayChildUpdater(GatewayCommands& commands, ChildLookup children)
    : QObject(&commands), mCommands(commands), mChildren(std::move(children))
{
}

void GatewayChildUpdater::reset()
{
    mUpdateConnectionAddress.clear();
    mUpdateFileUrl.clear();
}

QString GatewayChildUpdater::configFolder()
{
    return AppFolders::data() + QStringLiteral("/RemoteKxBus");
}

QString GatewayChildUpdater::safeNamePart(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            u == '-' || u == '.')
            out += c;
    }
    return out;
}

QString GatewayChildUpdater::fillPattern(const QString& pattern, const QString& md5,
                                         const QString& ts) const
{
    const QString suffix = mConfigFileName.contains(QLatin1Char('.'))
                               ? mConfigFileName.section(QLatin1Char('.'), -1)
                               : QString();
    // One pass: a piece that holds "%2" is not filled again.
    return pattern.arg(safeNamePart(md5), safeNamePart(mCommands.gateway().identifier),
                       safeNamePart(ts), safeNamePart(suffix));
}

void GatewayChildUpdater::update(KxMqttDevice& child, const QUrl& file)
{
    mUpdateTargetId = child.deviceId;
    mUpdateConnectionAddress = child.connectionAddress;
    mUpdateConnectionType = child.connectionType;
    mUpdateConnectionId = child.connectionId;
    mUpdateProductIdText = QString::number(child.productId());
    mUpdateFileUrl = file;
    emit updateResultChanged(QVariant());
    emit updateBusyChanged(true);
    QTimer::singleShot(kStartUpdateDelayMs, this, &GatewayChildUpdater::startUpdate);
}

void GatewayChildUpdater::updateDevice(KxMqttDevice* child, const QUrl& file)
{
    if (child)
        update(*child, file);
}

void GatewayChildUpdater::updateDeviceBuiltInFirmware(KxMqttDevice* child)
{
    if (child && !child->builtInFirmware.isEmpty())
        update(*child, QUrl(child->builtInFirmware, QUrl::TolerantMode));
}

void GatewayChildUpdater::sendUpload(const QString& path, const QString& md5)
{
    const QJsonObject parameters{{QStringLiteral("file_md5_hash"), md5},
                                 {QStringLiteral("filename"), QFileInfo(path).fileName()}};
    auto* command = new FileUploadSingle(parameters);
    command->attachedFile = path;
    command->attachedParameter = QStringLiteral("file");
    mFileUploadCommandId = mCommands.mqttRpcSendCommand(command);
}

void GatewayChildUpdater::startUpdate()
{
    if (mUpdateFileUrl.isEmpty())
        return;
    if (mCommands.commandInFlight()) {
        QTimer::singleShot(kStartUpdateRetryMs, this, &GatewayChildUpdater::startUpdate);
        return;
    }
    const QString path = localPathOf(mUpdateFileUrl);
    mUpdateFileMd5 = uploadMd5(path);
    if (mUpdateFileMd5.isEmpty()) {
        tcWarning(lcKxGateway) << "Firmware file cannot be sent, update stopped:" << path;
        endUpdate(kResultNotStarted, false);
        return;
    }
    sendUpload(path, mUpdateFileMd5);
    if (mFileUploadCommandId.isEmpty())
        endUpdate(kResultNotStarted, false);
}

void GatewayChildUpdater::handleUpdateFileUploadResponse(const OpCommand& command)
{
    const QString status = command.get_result().value(QLatin1String("status")).toString();
    const bool accepted = command.is_finished() && (status == QLatin1String("filereceivedok") ||
                                                    status == QLatin1String("fileexists"));
    if (!accepted) {
        tcDebug(lcKxGateway) << "Upload not accepted:" << status;
        if (!mConfigFileMd5.isEmpty() && mUpdateFileUrl.isEmpty()) {
            // A configuration write: its state ends, nothing else ran.
            mConfigFileMd5.clear();
            mConfigFilePath.clear();
            emit configStateChanged(0);
            emit configErrorChanged(kConfigErrorFileOpen);
            return;
        }
        endUpdate(kResultNotStarted, false);
        return;
    }
    if (!mConfigFileMd5.isEmpty() && mUpdateFileUrl.isEmpty()) {
        const QJsonObject parameters{{QStringLiteral("servicename"), mUpdateConnectionId},
                                     {QStringLiteral("file_md5_hash"), mConfigFileMd5}};
        mConfigWriteCommandId = mCommands.mqttRpcSendCommand(new KxBusConfigWrite(parameters));
        mConfigFileMd5.clear();
        mConfigFilePath.clear();
        emit configStateChanged(0);
        return;
    }
    bool ok = false;
    const uint productId = mUpdateProductIdText.toUInt(&ok);
    const QJsonObject parameters{
        {QStringLiteral("connection_type"), mUpdateConnectionType},
        {QStringLiteral("connection_id"), mUpdateConnectionAddress},
        {QStringLiteral("product_id"), QString::number(ok ? productId : 0, 16).toUpper()},
        {QStringLiteral("service"), mUpdateConnectionId},
        {QStringLiteral("file_md5_hash"), mUpdateFileMd5}};
    emit updateProgressChanged(0);
    mDeviceUpdateCommandId = mCommands.mqttRpcSendCommand(new DeviceUpdate(parameters));
    if (mDeviceUpdateCommandId.isEmpty())
        endUpdate(kResultNotStarted, false);
}

void GatewayChildUpdater::handleDeviceUpdateResponse(const OpCommand& command,
                                                     const QString& replyText)
{
    if (!command.is_finished()) {
        if (replyText.isEmpty()) {
            // Expired: the gateway stopped reporting; the update is over.
            endUpdate(kResultNotStarted, false);
            return;
        }
        static const QRegularExpression progress(
            QStringLiteral(R"re(\{.*<progress level=\\"([0-9.]+)\\".*\})re"));
        const QRegularExpressionMatch match = progress.match(replyText);
        if (match.hasMatch())
            emit updateProgressChanged(match.captured(1).toFloat());
        return;
    }
    if (command.is_successful()) {
        endUpdate(0, true);
        return;
    }
    const QJsonValue exitCode = feedbackOf(replyText).value(QLatin1String("exitcode"));
    endUpdate(exitCode.isUndefined() ? QVariant() : exitCode.toVariant(), false);
}

void GatewayChildUpdater::endUpdate(const QVariant& result, bool success)
{
    emit updateResultChanged(result);
    if (success)
        emit updateSucceeded();
    else
        emit updateFailed();
    emit updateProgressChanged(100);
    mUpdateFileUrl.clear();
    mDeviceUpdateCommandId.clear();
    mFileUploadCommandId.clear();
    KxMqttDevice* target = mChildren(mUpdateTargetId);
    if (mConfigState == UpdatingFirmware && target && result.isValid() &&
        result.toInt() != kResultNotStarted) {
        // The firmware went in (or the updater ran and failed): the
        // configuration is read again to be merged with the one from before.
        readKxBusConfig(target, QUrl());
    } else {
        if (mConfigState == UpdatingFirmware || mConfigState == ReadBefore)
            mConfigState = Idle;
        emit updateBusyChanged(false);
        mUpdateConnectionAddress.clear();
    }
    QTimer::singleShot(GatewayCommands::kGatherMs, &mCommands, &GatewayCommands::sendNextCommand);
}

void GatewayChildUpdater::readKxBusConfig(KxMqttDevice* child, const QUrl& url)
{
    if (!child)
        return;
    if (!url.isEmpty()) {
        // Only a place inside the configuration folder is taken: the path
        // comes from outside this class.
        const QString path =
            QDir::cleanPath(url.isLocalFile() ? url.toLocalFile() : url.toString());
        if (path.startsWith(configFolder() + QLatin1Char('/')))
            mConfigFilePath = path;
        else
            mConfigFilePath = configFolder() + kPlainPattern;
    }
    if (mConfigState != ReadBefore && mConfigState != UpdatingFirmware) {
        mConfigState = PlainRead;
        if (url.isEmpty())
            mConfigFilePath = configFolder() + kPlainPattern;
    }
    mConfigReadCommandId = mCommands.mqttRpcSendCommand(
        new KxBusConfigRead(QJsonObject{{QStringLiteral("servicename"), child->connectionId}}));
}

QString GatewayChildUpdater::configProgress(const QString& replyText, const char* what,
                                            QJsonObject& feedback)
{
    feedback = feedbackOf(replyText);
    const QString status = feedback.value(QLatin1String("status")).toString();
    if (status == QLatin1String("working")) {
        const int code = feedback.value(QLatin1String("statuscode")).toInt();
        tcDebug(lcKxGateway) << what << code;
        emit configStateChanged(code);
    }
    return status;
}

void GatewayChildUpdater::handleKxbusConfigReadResponse(const OpCommand& command,
                                                        const QString& replyText)
{
    Q_UNUSED(command);
    QJsonObject feedback;
    const QString status = configProgress(replyText, "Reading ZI.Var config:", feedback);
    if (status == QLatin1String("finished")) {
        tcDebug(lcKxGateway) << "ZI.Var settings read completed";
        mConfigFileMd5 = feedback.value(QLatin1String("file_md5_hash")).toString();
        mConfigFileName = feedback.value(QLatin1String("filename")).toString();
        emit configStateChanged(kStateDownloading);
        mFileDownloadCommandId = mCommands.mqttRpcSendCommand(
            new FileDownloadSingle(QJsonObject{{QStringLiteral("file_md5_hash"), mConfigFileMd5}}));
    }
}

void GatewayChildUpdater::handleFileDownloadResponse(const OpCommand& command,
                                                     const QString& replyText)
{
    if (mConfigReadCommandId.isEmpty() ||
        command.get_result().value(QLatin1String("status")).toString() != QLatin1String("finished"))
        return;
    const QJsonObject reply = QJsonDocument::fromJson(replyText.toUtf8()).object();
    const QByteArray content = QByteArray::fromBase64(
        feedbackOf(replyText).value(QLatin1String("file")).toString().toLatin1());
    const QJsonValue tsValue = reply.value(QLatin1String("ts"));
    const QString ts = tsValue.isString()   ? tsValue.toString()
                       : tsValue.isDouble() ? QString::number(tsValue.toVariant().toLongLong())
                                            : QString();
    const QString md5 = mConfigFileMd5;

    QString target;
    switch (mConfigState) {
    case ReadBefore:
        mConfigFilePathBefore = fillPattern(mConfigFilePathBefore, md5, ts);
        target = mConfigFilePathBefore;
        mConfigState = UpdatingFirmware;
        break;
    case UpdatingFirmware:
        mConfigFilePathAfter = fillPattern(mConfigFilePathAfter, md5, ts);
        target = mConfigFilePathAfter;
        mConfigState = ReadAfter;
        break;
    case PlainRead:
        if (mConfigFilePath.endsWith(kPlainPattern))
            mConfigFilePath = fillPattern(mConfigFilePath, md5, ts);
        target = mConfigFilePath;
        break;
    default:
        break;
    }

    bool completed = false;
    if (!target.isEmpty())
        QDir().mkpath(QFileInfo(target).absolutePath());
    if (target.isEmpty() || !FileManager::writeFile(content, QUrl::fromLocalFile(target))) {
        tcDebug(lcKxGateway) << "Failed store ZI.Var configuration file:" << target;
        if (mConfigState == UpdatingFirmware || mConfigState == ReadAfter) {
            // A migration that cannot keep the configuration does not go on
            // (or stay busy): the update is not started, or is over.
            mConfigState = Idle;
            mUpdateFileUrl.clear();
            emit configErrorChanged(kConfigErrorFileWrite);
            emit updateBusyChanged(false);
            mUpdateConnectionAddress.clear();
        }
    } else {
        tcDebug(lcKxGateway) << "ZI.Var configuration file saved:" << target;
        if (mConfigState == UpdatingFirmware) {
            if (KxMqttDevice* child = mChildren(mUpdateTargetId))
                update(*child, mUpdateFileUrl);
            emit configStateChanged(kStateUpdatingFirmware);
        } else if (mConfigState == ReadAfter) {
            const QString merged = fillPattern(configFolder() + kPlainPattern, QString(), ts);
            const QUrl out = FileManager::mergeFiles(
                QUrl(mConfigFilePathBefore), QUrl(mConfigFilePathAfter), QUrl(merged), true);
            mConfigFilePath = out.isLocalFile() ? out.toLocalFile() : out.toString();
            mConfigState = Merged;
            completed = !out.isEmpty();
            if (!completed)
                tcDebug(lcKxGateway) << "Failed to merge ZI.Var configuration files";
            // The migration is over: the update's hold on the device ends
            // here, whatever the merge gave.
            emit updateBusyChanged(false);
            mUpdateConnectionAddress.clear();
        } else if (mConfigState == PlainRead) {
            mConfigState = PlainReadSaved;
            completed = true;
        }
    }
    if (completed) {
        emit configStateChanged(0);
        emit configReadCompleted(mConfigFilePath);
    }
    mConfigFileMd5.clear();
    mConfigFileName.clear();
    mConfigReadCommandId.clear();
}

void GatewayChildUpdater::writeKxbusConfig(KxMqttDevice* child, const QUrl& url)
{
    if (!child)
        return;
    tcDebug(lcKxGateway) << "Write ZI.Var config" << url;
    emit configErrorChanged(0);
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    const QString md5 = uploadMd5(path);
    if (md5.isEmpty()) {
        emit configErrorChanged(kConfigErrorFileOpen);
        return;
    }
    mUpdateConnectionId = child->connectionId;
    mConfigFileMd5 = md5;
    sendUpload(path, md5);
}

void GatewayChildUpdater::handleKxbusConfigWriteResponse(const OpCommand& command,
                                                         const QString& replyText)
{
    Q_UNUSED(command);
    QJsonObject feedback;
    const QString status = configProgress(replyText, "Writing ZI.Var configuration:", feedback);
    if (status == QLatin1String("finished")) {
        emit configStateChanged(0);
        emit updateBusyChanged(false);
        emit configWriteCompleted();
    } else if (status == QLatin1String("error")) {
        const QString code =
            feedback.value(QLatin1String("errorcode")).toString().remove(QStringLiteral("jd2znt-"));
        tcDebug(lcKxGateway) << "ZI.Var writting settings error" << code;
        bool ok = false;
        const int number = code.toInt(&ok, 10);
        emit configErrorChanged(ok ? number : 0);
    }
}

void GatewayChildUpdater::updateKxBusWithConfigMigration(KxMqttDevice* child, const QUrl& file)
{
    if (!child)
        return;
    emit updateBusyChanged(true);
    mUpdateTargetId = child->deviceId;
    mUpdateFileUrl = file;
    mConfigState = ReadBefore;
    mConfigFilePath = configFolder() + kPlainPattern;
    mConfigFilePathBefore = configFolder() + kBeforePattern;
    mConfigFilePathAfter = configFolder() + kAfterPattern;
    emit configErrorChanged(0);
    readKxBusConfig(child, QUrl());
}
