#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

// One remote-procedure call to a gateway over the MQTT-RPC channel. A session
// creates it with its parameters; from send_command on the client owns it,
// stamps it, feeds it every reply and reports it back once.
class OpCommand
{
public:
    explicit OpCommand(QJsonObject parameters = QJsonObject());
    virtual ~OpCommand();

    OpCommand(const OpCommand&) = delete;
    OpCommand& operator=(const OpCommand&) = delete;

    virtual void process_response(const QJsonObject& feedback, int msgnr);
    virtual void post_process();
    virtual bool is_finished() const;
    virtual bool is_successful() const;
    // The client asks with its own clock (seconds since the epoch).
    virtual bool is_timed_out(qint64 nowSeconds) const;
    bool is_timed_out() const;
    virtual QString get_op_command() const = 0;
    virtual QStringList get_succesful_states() const;
    virtual QStringList get_parameters() const;

    const QJsonObject& get_result() const { return result; }

    QString commandId;
    qint64 timeStamp = 0;
    bool finished = false;
    // A local file whose content goes out as the Base64 text of the
    // parameter `attachedParameter`: read and encoded straight into the
    // message as it is sent, so that neither the file nor its Base64 stays
    // with the command while it waits for its answer.
    QString attachedFile;
    QString attachedParameter;

    const QJsonObject& getParameters() const { return parameters; }
    const QJsonObject& getLatestFeedback() const { return latestFeedback; }
    int getLatestMsgNr() const { return latestMsgNr; }
    qsizetype responseCount() const { return responses.size(); }

    // Seconds without a reply after which a command that is not finished expires.
    static constexpr qint64 kExpirySeconds = 60;

protected:
    QJsonObject parameters;
    QJsonObject latestFeedback;
    int latestMsgNr = -1;
    QJsonObject result;
    QHash<int, QJsonObject> responses;
};

class KxregDeviceList : public OpCommand
{
public:
    using OpCommand::OpCommand;
    QString get_op_command() const override;
};

class KxregSetGet : public KxregDeviceList
{
public:
    using KxregDeviceList::KxregDeviceList;
    QString get_op_command() const override;
    QStringList get_parameters() const override;
};

// Commands whose outcome the session reads from the reply text itself.
class ReplyTextCommand : public OpCommand
{
public:
    using OpCommand::OpCommand;
    QStringList get_succesful_states() const override;
    void post_process() override {}
};

class DeviceUpdate : public ReplyTextCommand
{
public:
    using ReplyTextCommand::ReplyTextCommand;
    QString get_op_command() const override;
    QStringList get_parameters() const override;
};

class KxBusConfigRead : public ReplyTextCommand
{
public:
    using ReplyTextCommand::ReplyTextCommand;
    QString get_op_command() const override;
    QStringList get_parameters() const override;
};

class KxBusConfigWrite : public ReplyTextCommand
{
public:
    using ReplyTextCommand::ReplyTextCommand;
    QString get_op_command() const override;
    QStringList get_parameters() const override;
};

class FileUploadSingle : public OpCommand
{
public:
    using OpCommand::OpCommand;
    QString get_op_command() const override;
    QStringList get_parameters() const override;
    QStringList get_succesful_states() const override;
};

class FileDownloadSingle : public OpCommand
{
public:
    using OpCommand::OpCommand;
    QString get_op_command() const override;
    QStringList get_parameters() const override;
};
