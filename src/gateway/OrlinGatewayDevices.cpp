// The devices a gateway session serves on the hub: the gateway itself, whose
// registers are answered from what its description or installation record
// said, and the devices behind it.
#include "GatewayLog.h"
#include "MqttController.h"
#include "OrlinGateway.h"
#include "QtMqttStack.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <cstring>

namespace {
constexpr const char* kDevicesTag = "[OGATE ]";

QByteArray bytes(const quint8* data, int size)
{
    return QByteArray(reinterpret_cast<const char*>(data), size);
}

// "v3.10" → 00 10 03 00: the digit groups, each at least two digits, read
// together as one hexadecimal number.
QByteArray firmwareVersionPayload(const QString& text)
{
    if (text.isEmpty())
        return QByteArray::fromHex("00FFFFFF");
    static const QRegularExpression nonDigit(QStringLiteral("[^0-9]"));
    const QStringList parts = text.split(nonDigit, Qt::SkipEmptyParts);
    QString joined;
    for (const QString& part : parts)
        joined += part.rightJustified(2, QLatin1Char('0'));
    bool ok = true;
    const quint32 v = joined.isEmpty() ? 0 : joined.toUInt(&ok, 16);
    if (!ok)
        return QByteArray(4, '\0');
    const quint8 payload[4] = {0x00, quint8(v & 0xFF), quint8((v >> 8) & 0xFF),
                               quint8((v >> 16) & 0xFF)};
    return bytes(payload, 4);
}
} // namespace

void OrlinGateway::notify(quint16 id, quint16 registerId, const QByteArray& payload, qint32 result)
{
    if (!mSubscriber)
        return;
    KxIf::Message message;
    message.interfaceId = interfaceId;
    message.deviceId = id;
    message.registerId = registerId;
    message.data =
        payload.isEmpty() ? nullptr : reinterpret_cast<const quint8*>(payload.constData());
    message.length = quint16(std::min<qsizetype>(payload.size(), 0xFFFF));
    message.result = result;
    mSubscriber->notify(message);
}

bool OrlinGateway::publishRequest(const KxIf::Message& message)
{
    const quint16 id = message.deviceId;
    const quint16 reg = message.registerId;
    if (id == deviceId) {
        switch (reg) {
        case 0x0092:
            notify(id, reg, QByteArray(1, '\x01'), KxIf::Message::Ok);
            break;
        case 0x0100:
            notify(id, reg, bytes(productIdRegister, 4), KxIf::Message::Ok);
            break;
        case 0x0102:
            notify(id, reg, firmwareVersionPayload(firmwareVersionText), KxIf::Message::Ok);
            break;
        case 0x010C:
            notify(id, reg, gatewayName.toUtf8(), KxIf::Message::Ok);
            break;
        case 0x010D:
            notify(id, reg, (QStringLiteral("QPN ") + portalId).toUtf8(), KxIf::Message::Ok);
            break;
        case 0xEC0E:
            notify(id, reg, (portalId.isEmpty() ? identifier : portalId).toUtf8(),
                   KxIf::Message::Ok);
            break;
        case 0xEC0F: {
            const quint32 v4 = hostAddress.isNull() ? 0 : hostAddress.toIPv4Address();
            const quint8 address[4] = {quint8(v4 >> 24), quint8(v4 >> 16), quint8(v4 >> 8),
                                       quint8(v4)};
            notify(id, reg, bytes(address, 4), KxIf::Message::Ok);
            break;
        }
        default:
            notify(id, reg, QByteArray(), KxIf::Message::UnknownRegister);
        }
        return true;
    }
    const KxMqttDevice* child = childById(id);
    if (!child) {
        notify(id, reg, QByteArray(), KxIf::Message::NoDevice);
        return true;
    }
    switch (reg) {
    case 0x0092:
        notify(id, reg, QByteArray(1, child->hasKxregLink ? '\x01' : '\x00'), KxIf::Message::Ok);
        break;
    case 0x0100:
        notify(id, reg, bytes(child->productIdRegister, 4), KxIf::Message::Ok);
        break;
    case 0x010C:
        notify(id, reg,
               (child->customName.isEmpty() ? child->modelName : child->customName).toUtf8(),
               KxIf::Message::Ok);
        break;
    default:
        // Registers behind the gateway are reached by remote commands; until
        // those run, the value is not known.
        notify(id, reg, QByteArray(), KxIf::Message::NotAvailable);
    }
    return true;
}

bool OrlinGateway::setRequest(const KxIf::Message& message)
{
    qCDebug(lcKxGateway) << kDevicesTag << "Orlin set request for device " << message.deviceId;
    if (message.deviceId != deviceId) {
        notify(message.deviceId, message.registerId, QByteArray(),
               childById(message.deviceId) ? KxIf::Message::NotAvailable : KxIf::Message::NoDevice);
        return true;
    }
    const quint16 reg = message.registerId;
    const bool readOnly = reg == 0x0100 || reg == 0x010C || reg == 0xEC0E || reg == 0xEC0F;
    KxIf::Message reply;
    reply.interfaceId = message.interfaceId;
    reply.deviceId = message.deviceId;
    reply.registerId = reg;
    reply.result = readOnly ? KxIf::Message::ReadOnly : KxIf::Message::UnknownRegister;
    if (mSubscriber)
        mSubscriber->notify(reply);
    return true;
}

int OrlinGateway::read(KxIf::Message& message)
{
    if (message.registerId != 0x0100 || !message.data)
        return 0;
    const quint8* source = nullptr;
    if (message.deviceId == deviceId) {
        if (productId() != 0xFFFF)
            source = productIdRegister;
    } else {
        qCDebug(lcKxGateway) << kDevicesTag << "Read product id";
        if (const KxMqttDevice* child = childById(message.deviceId))
            source = child->productIdRegister;
    }
    if (!source)
        return 0;
    const int count = std::min(int(message.length), 4);
    std::memcpy(const_cast<quint8*>(message.data), source, size_t(count));
    return count;
}

KxQItem* OrlinGateway::childRootItem(quint16 id) const
{
    const KxMqttDevice* child = childById(id);
    return child ? child->rootItem.data() : nullptr;
}

void OrlinGateway::deviceRootItemSet(quint16 id, KxQItem* item)
{
    if (id == deviceId) {
        rootItem = item;
        if (!item)
            return;
        if (mqttController)
            mqttController->addDiscoveredDevice(item->uniqueId(), this);
        item->itemGetOrCreateAndProduce(QStringLiteral("/IsFavorite"), favorite);
        return;
    }
    if (KxMqttDevice* child = childById(id))
        child->rootItem = item;
}

void OrlinGateway::onIsFavoriteChanged(const QString& installationId, bool isFavorite)
{
    if (installationId != siteId)
        return;
    favorite = isFavorite;
    if (rootItem)
        rootItem->itemGetOrCreateAndProduce(QStringLiteral("/IsFavorite"), favorite);
}

void OrlinGateway::onDbusMqttConnected()
{
    connected = true;
    disconnected = false;
    dataRetries = 0;
    // The gateway counts as connected once its data arrives; the devices
    // behind it are not looked for here.
    setConnected(deviceId);
}

void OrlinGateway::onDbusMqttMessage(const QByteArray& payload, const QString& topic)
{
    Q_UNUSED(payload)
    Q_UNUSED(topic)
}

void OrlinGateway::onMqttResult(const OpCommand& command, const QString& replyText)
{
    Q_UNUSED(command)
    Q_UNUSED(replyText)
    setBusy(false);
}

void OrlinGateway::removeChildren()
{
    const QHash<QString, KxMqttDevice*> children = std::exchange(childrenByConnection, {});
    for (KxMqttDevice* child : children) {
        if (child->deviceId != kNoDeviceId) {
            qCDebug(lcKxGateway) << kDevicesTag << "Remove orlin child: " << child->deviceId;
            stack.unregisterDeviceId(child->deviceId);
            sendCtrl(child->deviceId, KxIf::CtrlMessage::Removed);
        }
        childrenById.remove(child->deviceId);
        delete child;
    }
    childrenById.clear();
}
