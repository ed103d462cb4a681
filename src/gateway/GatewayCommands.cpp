#include "gateway/GatewayCommands.h"

#include "gateway/GatewayLog.h"
#include "gateway/OpCommand.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>

#include "transport/KxRegisterIds.h"
#include <utility>

namespace {
constexpr quint16 kRegConnectable = KxReg::Connectable;
constexpr quint16 kRegProductId = KxReg::ProductId;
constexpr quint16 kRegAppVersion = KxReg::AppVersion;
constexpr quint16 kRegDescription1 = KxReg::Description;
constexpr quint16 kRegDescription2 = KxReg::Description2;
constexpr quint16 kRegMqttPortalId = KxReg::MqttPortalId;
constexpr quint16 kRegMqttIpv4 = KxReg::MqttIpv4;

QByteArray bytes(const quint8* data, int length)
{
    return QByteArray(reinterpret_cast<const char*>(data), length);
}
} // namespace

GatewayCommands::GatewayCommands(GatewayChildHost* host, ChildLookup children, QObject* parent)
    : QObject(parent), mHost(host), mChildren(std::move(children)),
      mUpdater(new GatewayChildUpdater(*this, mChildren))
{
    connect(mUpdater, &GatewayChildUpdater::updateBusyChanged, this,
            &GatewayCommands::updateBusyChanged);
    connect(mUpdater, &GatewayChildUpdater::updateResultChanged, this,
            &GatewayCommands::updateResultChanged);
    connect(mUpdater, &GatewayChildUpdater::updateProgressChanged, this,
            &GatewayCommands::updateProgressChanged);
    connect(mUpdater, &GatewayChildUpdater::updateSucceeded, this,
            &GatewayCommands::updateSucceeded);
    connect(mUpdater, &GatewayChildUpdater::updateFailed, this, &GatewayCommands::updateFailed);
    connect(mUpdater, &GatewayChildUpdater::configStateChanged, this,
            &GatewayCommands::configStateChanged);
    connect(mUpdater, &GatewayChildUpdater::configErrorChanged, this,
            &GatewayCommands::configErrorChanged);
    connect(mUpdater, &GatewayChildUpdater::configReadCompleted, this,
            &GatewayCommands::configReadCompleted);
    connect(mUpdater, &GatewayChildUpdater::configWriteCompleted, this,
            &GatewayCommands::configWriteCompleted);
}

GatewayCommands::~GatewayCommands() = default;

void GatewayCommands::setClients(MqttRpcClientQt* rpcClient, MqttRpcClientQt* dataClient)
{
    mRpcClient = rpcClient;
    mDataClient = dataClient;
}

void GatewayCommands::setConnected(bool connected)
{
    mConnected = connected;
}

void GatewayCommands::reset()
{
    // Whatever waited for an answer gets one: the gateway is gone.
    QList<QueueEntry> waiting = mCommandQueue;
    for (auto it = mPendingCommands.cbegin(); it != mPendingCommands.cend(); ++it)
        waiting += it.value();
    mCommandQueue.clear();
    mPendingCommands.clear();
    mCommandInFlight = false;
    mUpdater->reset();
    failBatch(waiting, KxIf::Message::NoDevice);
}

void GatewayCommands::answer(quint16 deviceId, quint16 registerId, const QByteArray& payload,
                             qint32 result)
{
    KxIf::Message message;
    message.interfaceId = mHost->interfaceId();
    message.deviceId = deviceId;
    message.registerId = registerId;
    message.data = reinterpret_cast<const quint8*>(payload.constData());
    message.length = quint16(payload.size());
    message.result = result;
    mHost->notify(message);
}

std::array<quint8, 4> GatewayCommands::firmwareVersionPayload(const QString& text)
{
    if (text.isEmpty())
        return {0x00, 0xFF, 0xFF, 0xFF};
    static const QRegularExpression nonDigits(QStringLiteral("[^0-9]"));
    QString joined;
    for (const QString& part : text.split(nonDigits, Qt::SkipEmptyParts))
        joined += part.rightJustified(2, QLatin1Char('0'));
    bool ok = true;
    const qulonglong v = joined.isEmpty() ? 0 : joined.toULongLong(&ok, 16);
    if (!ok || v > 0xFFFFFFFFull)
        return {0, 0, 0, 0};
    return {0x00, quint8(v & 0xFF), quint8((v >> 8) & 0xFF), quint8((v >> 16) & 0xFF)};
}

void GatewayCommands::answerGateway(const KxIf::Message& message)
{
    const quint16 id = message.deviceId;
    const quint16 r = message.registerId;
    switch (r) {
    case kRegConnectable:
        answer(id, r, QByteArray(1, '\x01'), 0);
        return;
    case kRegProductId:
        answer(id, r, bytes(mGateway.productIdRegister.data(), 4), 0);
        return;
    case kRegAppVersion: {
        const auto payload = firmwareVersionPayload(mGateway.firmwareVersionText);
        answer(id, r, bytes(payload.data(), 4), 0);
        return;
    }
    case kRegDescription1:
        answer(id, r, mGateway.gatewayName.toUtf8(), 0);
        return;
    case kRegDescription2:
        answer(id, r, QByteArray("QPN ") + mGateway.portalId.toUtf8(), 0);
        return;
    case kRegMqttPortalId:
        answer(id, r,
               (mGateway.portalId.isEmpty() ? mGateway.identifier : mGateway.portalId).toUtf8(), 0);
        return;
    case kRegMqttIpv4: {
        bool ok = false;
        const quint32 v4 = mGateway.hostAddress.toIPv4Address(&ok);
        const quint32 a = ok ? v4 : 0;
        QByteArray payload;
        for (int shift = 24; shift >= 0; shift -= 8)
            payload.append(char((a >> shift) & 0xFF));
        answer(mGateway.deviceId, r, payload, 0);
        return;
    }
    default:
        answer(id, r, QByteArray(), KxIf::Message::UnknownRegister);
        return;
    }
}

bool GatewayCommands::publishRequest(const KxIf::Message& message)
{
    const quint16 d = message.deviceId;
    const quint16 r = message.registerId;
    if (d == mGateway.deviceId) {
        answerGateway(message);
        return true;
    }
    const KxMqttDevice* child = mChildren(d);
    if (!child) {
        answer(d, r, QByteArray(), KxIf::Message::NoDevice);
        return true;
    }
    switch (r) {
    case kRegProductId:
        answer(d, r, bytes(child->productIdRegister.data(), 4), 0);
        break;
    case kRegDescription1:
        answer(d, r, (child->customName.isEmpty() ? child->modelName : child->customName).toUtf8(),
               0);
        break;
    case kRegConnectable:
        answer(d, r, QByteArray(1, child->hasKxregLink ? '\x01' : '\x00'), 0);
        break;
    default:
        getKxreg(d, r);
        break;
    }
    return true;
}

bool GatewayCommands::setRequest(const KxIf::Message& message)
{
    const quint16 d = message.deviceId;
    const quint16 r = message.registerId;
    tcDebug(lcKxGateway) << "Orlin set request for device " << d;
    if (d != mGateway.deviceId) {
        setKxreg(d, r, bytes(message.data, message.data ? message.length : 0));
        return true;
    }
    const bool readOnly =
        r == kRegProductId || r == kRegDescription1 || r == kRegMqttPortalId || r == kRegMqttIpv4;
    KxIf::Message back;
    back.interfaceId = message.interfaceId;
    back.deviceId = message.deviceId;
    back.registerId = r;
    back.result = readOnly ? KxIf::Message::ReadOnly : KxIf::Message::UnknownRegister;
    mHost->notify(back);
    return true;
}

int GatewayCommands::read(KxIf::Message& message)
{
    if (message.registerId != kRegProductId)
        return 0;
    const std::array<quint8, 4>* source = nullptr;
    if (message.deviceId == mGateway.deviceId) {
        const quint16 productId =
            quint16(mGateway.productIdRegister[1] | (mGateway.productIdRegister[2] << 8));
        if (productId != 0xFFFF)
            source = &mGateway.productIdRegister;
    } else {
        tcDebug(lcKxGateway) << "Read product id";
        if (const KxMqttDevice* child = mChildren(message.deviceId))
            source = &child->productIdRegister;
    }
    if (!source || !message.data)
        return 0;
    const int n = qMin<int>(message.length, 4);
    std::memcpy(const_cast<quint8*>(message.data), source->data(), size_t(n));
    return n;
}

void GatewayCommands::getKxreg(quint16 deviceId, int kxregId)
{
    const KxMqttDevice* child = mChildren(deviceId);
    if (!child)
        return;
    getKxreg(child->deviceId, kxregId, child->connectionId);
}

void GatewayCommands::getKxreg(quint16 deviceId, int kxregId, const QString& connectionId)
{
    tcDebug(lcKxGateway) << "Send get kxreg" << kxregId << "for device" << deviceId << connectionId;
    QJsonObject request{{QStringLiteral("action"), QStringLiteral("get")},
                        {QStringLiteral("kxregid"), kxregId}};
    mCommandQueue.append({deviceId, connectionId, request});
    if (!mCommandInFlight)
        scheduleSend();
}

void GatewayCommands::setKxreg(quint16 deviceId, int kxregId, const QByteArray& data)
{
    const KxMqttDevice* child = mChildren(deviceId);
    if (!child)
        return;
    tcDebug(lcKxGateway) << "Send set kxreg " << kxregId << " for device " << deviceId
                         << child->connectionId;
    QJsonArray bytesArray;
    for (char c : data)
        bytesArray.append(int(quint8(c)));
    if (bytesArray.isEmpty())
        bytesArray.append(0);
    QJsonObject request{{QStringLiteral("action"), QStringLiteral("set")},
                        {QStringLiteral("kxregid"), kxregId},
                        {QStringLiteral("data"), bytesArray}};
    mCommandQueue.append({deviceId, child->connectionId, request});
    if (mCommandQueue.size() == 1 && !mCommandInFlight)
        scheduleSend();
}

void GatewayCommands::scheduleSend()
{
    // Requests that arrive close together go out in one command.
    QTimer::singleShot(kGatherMs, this, &GatewayCommands::sendNextCommand);
}

void GatewayCommands::sendNextCommand()
{
    // A batch the connection could not take is answered at once, and the
    // next one is tried: nothing is left waiting on a command never sent.
    while (!mCommandQueue.isEmpty() && !mCommandInFlight && !mUpdater->holdsQueue()) {
        mCommandInFlight = true;
        emit busyChanged(true);
        const QString batchId = mCommandQueue.first().connectionId;
        QList<QueueEntry> batch;
        QJsonArray requests;
        for (auto it = mCommandQueue.begin();
             it != mCommandQueue.end() && batch.size() < kBatchSize;) {
            if (it->connectionId == batchId) {
                batch.append(*it);
                requests.append(it->request);
                it = mCommandQueue.erase(it);
            } else {
                ++it;
            }
        }
        const QJsonObject object{{QStringLiteral("id"), batchId},
                                 {QStringLiteral("kxregs"), requests}};
        // The requests themselves stay out of the log: writes carry settings.
        tcDebug(lcKxGateway) << "Send kxregs:" << batchId << "Count:" << requests.size();
        const QString commandId = mqttRpcSendCommand(new KxregSetGet(object));
        if (!commandId.isEmpty()) {
            mPendingCommands.insert(commandId, batch);
            return;
        }
        mCommandInFlight = false;
        emit busyChanged(false);
        failBatch(batch, KxIf::Message::NotCarried);
    }
}

QString GatewayCommands::mqttRpcSendCommand(OpCommand* command)
{
    MqttRpcClientQt* client = mRpcClient ? mRpcClient.data() : mDataClient.data();
    if (!mConnected || !client) {
        tcDebug(lcKxGateway) << "Sending RPC command while disconnected from bocker, ignoring";
        delete command;
        return QString();
    }
    return client->send_command(command);
}

void GatewayCommands::failBatch(const QList<QueueEntry>& batch, qint32 result)
{
    for (const QueueEntry& entry : batch)
        answer(entry.deviceId, quint16(entry.request.value(QLatin1String("kxregid")).toInt()),
               QByteArray(), result);
}

void GatewayCommands::failUnanswered(const QList<QueueEntry>& batch, const QJsonArray& kxregs)
{
    // A reply that leaves registers out must not leave them waiting.
    QHash<quint16, int> answered;
    for (const QJsonValue& element : kxregs)
        ++answered[quint16(element.toObject().value(QLatin1String("kxreg")).toInt())];
    QList<QueueEntry> missing;
    for (const QueueEntry& entry : batch) {
        const quint16 r = quint16(entry.request.value(QLatin1String("kxregid")).toInt());
        if (answered.value(r) > 0)
            --answered[r];
        else
            missing.append(entry);
    }
    failBatch(missing, KxIf::Message::NotCarried);
}

qint32 GatewayCommands::hubResult(quint16 r, bool hasData)
{
    const quint8 low = quint8(r & 0xFF);
    const quint8 high = quint8(r >> 8);
    if (low == 2)
        return KxIf::Message::ReadOnly;
    if (low == 4)
        return KxIf::Message::NotAvailable;
    if (low == 1)
        return KxIf::Message::UnknownRegister;
    if (r == 0x8000 || r == 0x8100)
        return KxIf::Message::UnknownRegister;
    if (r == 0x8300)
        return hasData ? KxIf::Message::NotAvailable : KxIf::Message::NotCarried;
    if (high == 0x82 || high == 0x85)
        return -5;
    return KxIf::Message::BadParameter;
}

void GatewayCommands::handleKxregResponse(const QueueEntry& entry, const QJsonArray& kxregs)
{
    for (const QJsonValue& element : kxregs) {
        const QJsonObject object = element.toObject();
        const quint16 registerId = quint16(object.value(QLatin1String("kxreg")).toInt());
        const QJsonArray data = object.value(QLatin1String("data")).toArray();
        const quint16 r = quint16(object.value(QLatin1String("result")).toInt());
        if (data.isEmpty() || r != 0) {
            const qint32 h = hubResult(r, !data.isEmpty());
            if (h == KxIf::Message::UnknownRegister)
                tcDebug(lcKxGateway) << "No such KXREG." << entry.connectionId
                                     << QString::number(registerId, 16) << r;
            answer(entry.deviceId, registerId, QByteArray(), h);
            continue;
        }
        qCDebug(lcKxGateway) << "Parse kxreg response data" << entry.deviceId << entry.connectionId
                             << registerId << data.size() << "bytes";
        QByteArray payload;
        payload.reserve(data.size());
        for (const QJsonValue& b : data)
            payload.append(char(quint8(b.toInt())));
        qCDebug(lcKxGateway) << "Publish kxreg response into system";
        answer(entry.deviceId, registerId, payload, 0);
        if (registerId == kRegDescription1) {
            if (KxMqttDevice* child = mChildren(entry.deviceId))
                child->customName = QString::fromUtf8(payload);
        }
    }
}

void GatewayCommands::onMqttResult(const OpCommand& command, const QString& replyText)
{
    emit busyChanged(false);
    const bool finished = command.is_finished();
    const QJsonObject result = finished ? command.get_result() : QJsonObject();
    const QString& id = command.commandId;

    const auto done = [this, finished] {
        mCommandInFlight = false;
        if (finished)
            sendNextCommand();
    };
    if (!id.isEmpty() && id == mUpdater->configReadCommandId()) {
        mUpdater->handleKxbusConfigReadResponse(command, replyText);
        return done();
    }
    if (!id.isEmpty() && id == mUpdater->configWriteCommandId()) {
        mUpdater->handleKxbusConfigWriteResponse(command, replyText);
        return done();
    }
    if (!id.isEmpty() && id == mUpdater->deviceUpdateCommandId()) {
        tcDebug(lcKxGateway) << "UPDATE COMMAND:"
                             << result.value(QLatin1String("status")).toString();
        mUpdater->handleDeviceUpdateResponse(command, replyText);
        return done();
    }
    if (!finished) {
        mCommandInFlight = false;
        // An expired batch is answered so that its items do not wait for ever.
        if (replyText.isEmpty() && mPendingCommands.contains(id)) {
            failBatch(mPendingCommands.take(id), KxIf::Message::NotCarried);
            sendNextCommand();
        }
        if (replyText.isEmpty() && id == mUpdater->fileUploadCommandId() && !id.isEmpty())
            mUpdater->handleUpdateFileUploadResponse(command);
        return;
    }
    if (!id.isEmpty() && id == mUpdater->fileDownloadCommandId()) {
        mUpdater->handleFileDownloadResponse(command, replyText);
        mCommandInFlight = false;
        sendNextCommand();
        return;
    }
    if (!id.isEmpty() && id == mUpdater->fileUploadCommandId()) {
        mUpdater->handleUpdateFileUploadResponse(command);
        return done();
    }
    const auto pending = mPendingCommands.constFind(id);
    if (pending != mPendingCommands.cend()) {
        const QList<QueueEntry> batch = mPendingCommands.take(id);
        if (command.is_successful()) {
            const QJsonArray kxregs = result.value(QLatin1String("kxregs")).toArray();
            handleKxregResponse(batch.first(), kxregs);
            failUnanswered(batch, kxregs);
        } else {
            tcDebug(lcKxGateway) << "MQTT command failed for device" << batch.first().deviceId
                                 << batch.first().connectionId << result;
            emit brokerError(
                QStringLiteral("#R0"),
                tr("An unexpected error occurred (#R0). Please contact technical support."));
            failBatch(batch, KxIf::Message::NotCarried);
        }
    }
    mCommandInFlight = false;
    sendNextCommand();
}
