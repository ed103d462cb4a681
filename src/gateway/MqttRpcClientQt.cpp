#include "gateway/MqttRpcClientQt.h"

#include "gateway/GatewayLog.h"
#include "gateway/OpCommand.h"
#include "gateway/PortalEndpoints.h"
#include "platform/net/TcPorts.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMetaEnum>
#include <QtCore/QMutexLocker>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>

#include <algorithm>

#define RPC_LOG(op) "[MQTTRPCCLIENT] " op ":"

namespace {

constexpr char kPossibleCharacters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kCommandIdLength = 8;
constexpr quint16 kPortalPort = TcPorts::kHttps;
constexpr int kWebSocketKeepAliveSeconds = 30;

qint64 systemSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

MqttRpcClientQt::MqttRpcClientQt(const QHostAddress& address_, quint16 port_,
                                 const QString& portalId_, const QString& clientIdPrefix_)
    : address(address_), port(port_), portalId(portalId_)
{
    storeArguments(clientIdPrefix_);
    init_mqtt_client();
}

MqttRpcClientQt::MqttRpcClientQt(const QString& userName_, const QString& password_,
                                 const QString& portalId_, const QString& clientIdPrefix_)
    : port(kPortalPort), userName(userName_), password(password_), portalId(portalId_)
{
    storeArguments(clientIdPrefix_);
    init_mqtt_client();
}

MqttRpcClientQt::MqttRpcClientQt(const QString& hostName_, quint16 port_, const QString& userName_,
                                 const QString& password_, const QString& portalId_,
                                 const QString& clientIdPrefix_)
    : hostName(hostName_), port(port_), userName(userName_), password(password_),
      portalId(portalId_)
{
    storeArguments(clientIdPrefix_);
    init_mqtt_client();
}

MqttRpcClientQt::MqttRpcClientQt(const QHostAddress& address_, const QString& portalId_,
                                 quint16 port_, const QString& cookie,
                                 const QByteArray& pinnedCertificate,
                                 const QString& clientIdPrefix_)
    : address(address_), port(port_), portalId(portalId_), mWebSocket(true), mCookie(cookie),
      mPinnedCertificate(pinnedCertificate)
{
    storeArguments(clientIdPrefix_);
    client.setKeepAlive(kWebSocketKeepAliveSeconds);
    connectClientSignals();
}

MqttRpcClientQt::~MqttRpcClientQt()
{
    disconnect(this, nullptr, nullptr, nullptr);
    QMutexLocker lock(&pendingMutex);
    qDeleteAll(pendingCommands);
    pendingCommands.clear();
}

void MqttRpcClientQt::storeArguments(const QString& prefix)
{
    clientIdPrefix = prefix.isEmpty() ? QStringLiteral("qt") : prefix;
    mClock = &systemSeconds;
    expiryTimer.setSingleShot(true);
}

void MqttRpcClientQt::setClock(Clock clock)
{
    mClock = clock ? std::move(clock) : Clock(&systemSeconds);
}

QString MqttRpcClientQt::webSocketUrl(const QHostAddress& address, quint16 port)
{
    QString host = address.toString();
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QString url = QStringLiteral("wss://") + host;
    if (port != 0 && port != kPortalPort)
        url += QLatin1Char(':') + QString::number(port);
    return url + QStringLiteral("/websocket-mqtt");
}

QString MqttRpcClientQt::rpcTopic(const QString& portalId, const char* direction)
{
    return QStringLiteral("P/%1/%2").arg(portalId, QLatin1String(direction));
}

void MqttRpcClientQt::init_mqtt_client()
{
    if (!userName.isEmpty() && !password.isEmpty()) {
        client.setHostname(hostName.isEmpty() ? PortalEndpoints::mqttRpcHost() : hostName);
        client.setPort(port == 0 ? kPortalPort : port);
        client.setUsername(userName);
        client.setPassword(password);
    } else {
        QString host = address.toString();
        if (address.protocol() == QAbstractSocket::IPv6Protocol)
            host = QLatin1Char('[') + host + QLatin1Char(']');
        client.setHostname(host);
        client.setPort(port);
    }
    connectClientSignals();
}

void MqttRpcClientQt::connectClientSignals()
{
    connect(&expiryTimer, &QTimer::timeout, this, &MqttRpcClientQt::on_message_timeout);
    client.setClientId(QStringLiteral("%1-%2-%3")
                           .arg(clientIdPrefix, portalId)
                           .arg(QRandomGenerator::global()->generate() % 9000 + 1000));
    connect(&client, &MqttConnection::connected, this, &MqttRpcClientQt::on_connect);
    connect(&client, &MqttConnection::messageReceived, this, &MqttRpcClientQt::on_message);
    connect(&client, &MqttConnection::errorChanged, this, &MqttRpcClientQt::on_error);

    if (mWebSocket) {
        qCDebug(lcKxGateway) << RPC_LOG("connectClientSignals") << "WebSocket connecting";
        client.connectToWebSocket(webSocketUrl(address, port), mCookie.toUtf8(),
                                  mPinnedCertificate);
    } else if (userName.isEmpty() || password.isEmpty()) {
        client.connectToHost();
    } else {
        client.connectToHostEncrypted(PortalEndpoints::brokerTrustStore());
    }
}

QString MqttRpcClientQt::brokerText() const
{
    if (!userName.isEmpty() && !password.isEmpty())
        return client.hostname();
    return address.toString();
}

void MqttRpcClientQt::on_connect()
{
    qCInfo(lcKxGateway) << RPC_LOG("on_connect") << "Connected to broker:" << brokerText()
                        << client.port();
    subscribe(rpcTopic(portalId, kReplyDirection));
    emit connected();
}

void MqttRpcClientQt::subscribe(const QString& topic)
{
    if (MqttSubscription* subscription = client.subscribe(topic, 0))
        subscriptions.append(subscription);
}

void MqttRpcClientQt::unsubscribe(const QString& topic)
{
    client.unsubscribe(topic);
}

void MqttRpcClientQt::publish(const QString& topic, const QByteArray& payload)
{
    client.publish(topic, payload, 0, false);
}

void MqttRpcClientQt::send_message(const QByteArray& message)
{
    const QString topic = rpcTopic(portalId, kRequestDirection);
    publish(topic, message);
    // Requests carry register values, PINs and firmware: the support log gets
    // their size only.
    qCInfo(lcKxGateway) << RPC_LOG("send_message") << "Send >" << topic << ":" << message.size()
                        << "bytes";
}

QString MqttRpcClientQt::drawCommandId() const
{
    QString id;
    do {
        id.clear();
        for (int i = 0; i < kCommandIdLength; ++i)
            id += QLatin1Char(kPossibleCharacters[QRandomGenerator::global()->bounded(
                int(sizeof kPossibleCharacters) - 1)]);
    } while (pendingCommands.contains(id));
    return id;
}

QString MqttRpcClientQt::send_command(OpCommand* command)
{
    QString id;
    {
        QMutexLocker lock(&pendingMutex);
        id = drawCommandId();
        command->timeStamp = mClock();
        command->commandId = id;
        pendingCommands.insert(id, command);
    }
    set_message_expiration_timer();

    QJsonObject parameterObject;
    const QJsonObject& source = command->getParameters();
    const QStringList names = command->get_parameters();
    for (const QString& name : names) {
        const auto it = source.constFind(name);
        if (it != source.constEnd())
            parameterObject.insert(name, *it);
    }
    const bool attached = !command->attachedParameter.isEmpty();
    if (attached)
        parameterObject.insert(command->attachedParameter, QString());
    const QStringList parts = command->get_op_command().split(QLatin1Char('_'));
    if (parts.size() == 2)
        parameterObject.insert(QStringLiteral("cmd"), parts.at(1));
    parameterObject.insert(QStringLiteral("commandid"), id);

    QJsonObject message;
    message.insert(QStringLiteral("opCommand"), QJsonArray{parts.at(0), parameterObject});
    message.insert(QStringLiteral("ts"), QString::number(command->timeStamp));
    qCDebug(lcKxGateway) << RPC_LOG("send_command") << parts.at(0) << id;
    QByteArray text = QJsonDocument(message).toJson(QJsonDocument::Compact);
    if (attached && !withAttachedFile(text, *command)) {
        qCWarning(lcKxGateway) << RPC_LOG("send_command")
                               << "attached file not read:" << command->attachedFile;
        QMutexLocker lock(&pendingMutex);
        delete pendingCommands.take(id);
        return QString();
    }
    send_message(text);
    return id;
}

bool MqttRpcClientQt::withAttachedFile(QByteArray& text, const OpCommand& command)
{
    // The empty string the parameter holds so far: within a JSON text a key
    // followed by an empty string is found only where it is a key, as every
    // quote inside a string is escaped.
    const QByteArray empty = '"' + command.attachedParameter.toUtf8() + "\":\"\"";
    const qsizetype at = text.indexOf(empty);
    QFile file(command.attachedFile);
    if (at < 0 || !file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const qsizetype split = at + empty.size() - 1;
    QByteArray filled;
    filled.reserve(text.size() + qsizetype((size + 2) / 3 * 4));
    filled.append(text.constData(), split);
    // Pieces of a multiple of three bytes encode to the Base64 of the whole.
    constexpr qint64 piece = 3 * 64 * 1024;
    qint64 read = 0;
    while (read < size) {
        const QByteArray bytes = file.read(std::min(piece, size - read));
        if (bytes.isEmpty())
            return false;
        read += bytes.size();
        filled.append(bytes.toBase64());
    }
    filled.append(text.constData() + split, text.size() - split);
    text.swap(filled);
    return true;
}

QByteArray MqttRpcClientQt::cleanPayload(const QByteArray& payload)
{
    QByteArray copy = payload;
    bool inString = false;
    bool escaped = false;
    for (char& c : copy) {
        const auto byte = static_cast<unsigned char>(c);
        if (inString) {
            if (byte < 0x20) {
                c = '0';
                escaped = false;
            } else if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        }
    }
    return copy;
}

void MqttRpcClientQt::on_message(const QByteArray& message, const QString& topic)
{
    qCDebug(lcKxGateway) << RPC_LOG("on_message") << "got message:" << message.size() << "bytes on"
                         << topic;
    const QByteArray cleaned = cleanPayload(message);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(cleaned, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        qCWarning(lcKxGateway) << RPC_LOG("on_message")
                               << "Received invalid data (not json or not a json object)";
    const QJsonObject object = document.object();
    if (object.isEmpty())
        qCWarning(lcKxGateway) << RPC_LOG("on_message") << "Received empty json object";

    const QJsonObject response = object.value(QLatin1String("opResponse")).toObject();
    const QString id = response.value(QLatin1String("commandid")).toString();
    const int msgnr = response.value(QLatin1String("msgnr")).toInt(0);
    const bool finishedFlag = response.value(QLatin1String("finished")).toBool(false);

    OpCommand* command = nullptr;
    {
        QMutexLocker lock(&pendingMutex);
        command = id.isEmpty() ? nullptr : pendingCommands.value(id);
    }
    if (!command) {
        qCWarning(lcKxGateway) << RPC_LOG("on_message")
                               << "received command with unknown command_id, possibly belongs to "
                                  "another mqtt-rpc client";
        set_message_expiration_timer();
        return;
    }

    qCInfo(lcKxGateway) << RPC_LOG("on_message") << "receive <" << topic << ":" << id << "msgnr"
                        << msgnr << "finished" << finishedFlag;
    command->timeStamp = mClock();
    if (finishedFlag) {
        command->finished = true;
        qCDebug(lcKxGateway) << RPC_LOG("on_message") << "command with id:" << id
                             << "is finished:" << command->is_finished();
    }

    const auto feedback = response.constFind(QLatin1String("feedback"));
    if (feedback == response.constEnd()) {
        qCWarning(lcKxGateway)
            << RPC_LOG("on_message")
            << "received an invalid command missing the feedback field in the opResponse object";
        // A finished command still owes its owner one result: report it with
        // what it has, so no session waits for it for ever.
        if (command->is_finished()) {
            command->post_process();
            const QPointer<MqttRpcClientQt> self(this);
            emit command_result(*command, QString::fromUtf8(cleaned));
            if (!self)
                return;
        }
    } else {
        command->process_response(feedback->toObject(), msgnr);
        if (command->is_finished()) {
            qCDebug(lcKxGateway) << RPC_LOG("on_message") << "Command finished";
            command->post_process();
        }
        const QPointer<MqttRpcClientQt> self(this);
        emit command_result(*command, QString::fromUtf8(cleaned));
        // The owner may have closed this client from its handler.
        if (!self)
            return;
    }

    if (command->is_timed_out(mClock()) || command->is_finished()) {
        {
            QMutexLocker lock(&pendingMutex);
            pendingCommands.remove(id);
        }
        delete command;
    }
    set_message_expiration_timer();
}

void MqttRpcClientQt::set_message_expiration_timer()
{
    if (expiryTimer.isActive())
        return;
    const qint64 nowSeconds = mClock();
    qint64 smallest = -1;
    {
        QMutexLocker lock(&pendingMutex);
        for (const OpCommand* command : std::as_const(pendingCommands)) {
            if (command->is_timed_out(nowSeconds))
                continue;
            // A command on its last second still needs a firing to expire it,
            // hence no skipping of 0; a clock set back counts as a fresh stamp.
            const qint64 left =
                std::clamp<qint64>(command->timeStamp + OpCommand::kExpirySeconds - nowSeconds, 0,
                                   OpCommand::kExpirySeconds);
            if (smallest < 0 || left < smallest)
                smallest = left;
        }
    }
    if (smallest >= 0)
        expiryTimer.start(int((smallest + 1) * 1000));
}

void MqttRpcClientQt::on_message_timeout()
{
    // Re-armed below for whatever is left.
    expiryTimer.stop();
    const qint64 nowSeconds = mClock();
    QList<OpCommand*> expired;
    {
        QMutexLocker lock(&pendingMutex);
        for (auto it = pendingCommands.begin(); it != pendingCommands.end();) {
            if (it.value()->is_timed_out(nowSeconds)) {
                qCDebug(lcKxGateway)
                    << RPC_LOG("on_message_timeout") << "Command" << it.key() << "timed out!";
                expired.append(it.value());
                it = pendingCommands.erase(it);
            } else {
                ++it;
            }
        }
    }
    const QPointer<MqttRpcClientQt> self(this);
    for (qsizetype i = 0; i < expired.size(); ++i) {
        if (self)
            emit command_result(*expired.at(i));
        delete expired.at(i);
    }
    if (self)
        set_message_expiration_timer();
}

qsizetype MqttRpcClientQt::pendingCount() const
{
    QMutexLocker lock(&pendingMutex);
    return pendingCommands.size();
}

void MqttRpcClientQt::on_error(MqttError::Code error)
{
    qCWarning(lcKxGateway) << RPC_LOG("on_error") << "MQTT Error:"
                           << QMetaEnum::fromType<MqttError::Code>().valueToKey(error);
    emit mqtt_error(int(error));
}

void MqttRpcClientQt::closeAndDelete()
{
    if (mClosing)
        return;
    mClosing = true;
    qCCritical(lcKxGateway) << RPC_LOG("closeAndDelete")
                            << "Disconnecting, clearing and deleting MQTT client" << client.state();
    if (client.state() == MqttConnection::Disconnected) {
        qCCritical(lcKxGateway) << RPC_LOG("closeAndDelete") << "Already disconnected, deleting";
        client.disconnectFromHost();
        deleteLater();
        return;
    }
    QList<MqttSubscription*> active;
    for (const QPointer<MqttSubscription>& s : std::as_const(subscriptions)) {
        if (s && s->state() != MqttSubscription::Unsubscribed)
            active.append(s);
    }
    pendingUnsubscribes = int(active.size());
    if (pendingUnsubscribes == 0) {
        cleanupCompleted();
        return;
    }
    const int total = pendingUnsubscribes;
    for (MqttSubscription* s : std::as_const(active)) {
        connect(s, &MqttSubscription::stateChanged, this,
                [this, total](MqttSubscription::State state) {
                    if (state != MqttSubscription::Unsubscribed || pendingUnsubscribes <= 0)
                        return;
                    if (--pendingUnsubscribes == 0) {
                        qCCritical(lcKxGateway) << RPC_LOG("closeAndDelete")
                                                << "Unsubscribed from all topics, total:" << total;
                        cleanupCompleted();
                    }
                });
    }
    // Unsubscribing one topic ends every subscription of that filter.
    QSet<QString> topics;
    for (MqttSubscription* s : std::as_const(active))
        topics.insert(s->topic());
    for (const QString& topic : std::as_const(topics))
        client.unsubscribe(topic);
}

void MqttRpcClientQt::cleanupCompleted()
{
    connect(&client, &MqttConnection::disconnected, this, [this] {
        qCCritical(lcKxGateway) << RPC_LOG("cleanupCompleted")
                                << "MQTT client disconnected from host, deleting";
        deleteLater();
    });
    if (mWebSocket)
        qCCritical(lcKxGateway) << RPC_LOG("cleanupCompleted")
                                << "WebSocket transport: closing socket";
    client.disconnectFromHost();
}
