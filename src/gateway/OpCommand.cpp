/*
 * Keeps the state of one remote call while its replies come in, and gives each command type its
 * name, parameter names and success states. process_response collects the replies, post_process
 * turns the latest one into the result, and is_successful and is_timed_out judge the call by its
 * finished flag and time stamp. Nothing here sets those two public fields; whoever sends the
 * command has to.
 */
#include "gateway/OpCommand.h"

#include "gateway/GatewayLog.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>

#include <utility>

#define CMD_LOG(op) "[MQTTRPCCMD] " op ":"

OpCommand::OpCommand(QJsonObject parameters_) : parameters(std::move(parameters_)) {}

OpCommand::~OpCommand() = default;

// Replies may come out of order, so latestFeedback only moves forward: after messages 0 and 2, a
// late 1 is stored but 2 stays the latest. latestMsgNr starts at -1, which lets message 0 count. A
// repeated number replaces the stored reply but not latestFeedback.
void OpCommand::process_response(const QJsonObject& feedback, int msgnr)
{
    responses.insert(msgnr, feedback);
    if (msgnr > latestMsgNr) {
        latestMsgNr = msgnr;
        latestFeedback = feedback;
    }
    qCDebug(lcKxGateway) << CMD_LOG("process_response") << "Processed message" << msgnr
                         << "--- JSON Object:" << feedback;
}

void OpCommand::post_process()
{
    // A failure is only logged and the result is still filled in below, so a caller has to ask
    // is_successful itself.
    if (!is_successful()) {
        const int errorCode = latestFeedback.value(QLatin1String("error_code")).toInt();
        if (errorCode == 999)
            qCWarning(lcKxGateway) << CMD_LOG("ensure_succesful") << "Already processing error";
        else
            qCWarning(lcKxGateway) << CMD_LOG("ensure_succesful") << "Command unsuccessful error";
    }
    // The map counts distinct message numbers. With more than one, result stays as it was, and a
    // command that expects several replies needs its own override.
    if (responses.size() <= 1) {
        result = latestFeedback;
    } else {
        qCWarning(lcKxGateway)
            << CMD_LOG("post_process")
            << "Not implemented error, please add custom post-processing for this command!";
    }
}

bool OpCommand::is_finished() const
{
    return finished;
}

bool OpCommand::is_successful() const
{
    qCDebug(lcKxGateway) << CMD_LOG("is_successful") << "is the command finished?" << finished;
    if (!finished) {
        qCWarning(lcKxGateway) << CMD_LOG("is_successful") << "Not finished error";
        return false;
    }
    // A finished command whose latest reply has no status counts as successful.
    const auto status = latestFeedback.constFind(QLatin1String("status"));
    if (status == latestFeedback.constEnd())
        return true;
    const QString text = status->toString();
    // Tested before the virtual list, so "error" fails whatever an override returns.
    if (text == QLatin1String("error"))
        return false;
    return get_succesful_states().contains(text);
}

// A zero time stamp means not sent yet and never expires. The limit itself is still in time: sent
// at 1000, the command is alive at 1060 and expired at 1061.
bool OpCommand::is_timed_out(qint64 nowSeconds) const
{
    if (timeStamp == 0) {
        qCWarning(lcKxGateway) << CMD_LOG("is_timed_out") << "Command not sent error";
        return false;
    }
    return nowSeconds - timeStamp > kExpirySeconds && !finished;
}

bool OpCommand::is_timed_out() const
{
    return is_timed_out(QDateTime::currentSecsSinceEpoch());
}

QStringList OpCommand::get_succesful_states() const
{
    return {QStringLiteral("finished"), QStringLiteral("done")};
}

QStringList OpCommand::get_parameters() const
{
    return {};
}

QString KxregDeviceList::get_op_command() const
{
    return QStringLiteral("kxreg-device-list");
}

QString KxregSetGet::get_op_command() const
{
    return QStringLiteral("kxreg-get-set");
}

QStringList KxregSetGet::get_parameters() const
{
    return {QStringLiteral("id"), QStringLiteral("kxregs")};
}

// Narrower than the base list: "done" is no success here.
QStringList ReplyTextCommand::get_succesful_states() const
{
    return {QStringLiteral("finished")};
}

QString DeviceUpdate::get_op_command() const
{
    return QStringLiteral("device-update");
}

QStringList DeviceUpdate::get_parameters() const
{
    return {QStringLiteral("connection_type"), QStringLiteral("connection_id"),
            QStringLiteral("product_id"), QStringLiteral("service"),
            QStringLiteral("file_md5_hash")};
}

QString KxBusConfigRead::get_op_command() const
{
    return QStringLiteral("kxbusremoteconfig_read");
}

QStringList KxBusConfigRead::get_parameters() const
{
    return {QStringLiteral("servicename")};
}

QString KxBusConfigWrite::get_op_command() const
{
    return QStringLiteral("kxbusremoteconfig_write");
}

QStringList KxBusConfigWrite::get_parameters() const
{
    return {QStringLiteral("servicename"), QStringLiteral("file_md5_hash")};
}

QString FileUploadSingle::get_op_command() const
{
    return QStringLiteral("file-upload-single");
}

QStringList FileUploadSingle::get_parameters() const
{
    return {QStringLiteral("file_md5_hash"), QStringLiteral("file"), QStringLiteral("filename")};
}

// Replaces the base list, so "finished" and "done" are no success for an upload.
QStringList FileUploadSingle::get_succesful_states() const
{
    return {QStringLiteral("fileexists"), QStringLiteral("filereceivedok")};
}

QString FileDownloadSingle::get_op_command() const
{
    return QStringLiteral("file-download-single");
}

QStringList FileDownloadSingle::get_parameters() const
{
    return {QStringLiteral("file_md5_hash")};
}
