#include "registers/service/KxServiceDeviceOwnItems.h"

void KxServiceDeviceOwnItems::produce(KxQItem* item, const QVariant& value, KxQItem::State state)
{
    if (item)
        item->produceValue(value, state);
}

void KxServiceDeviceOwnItems::create(KxQItem* service, bool connected)
{
    mConnect = service->itemGetOrCreateAndProduce(QStringLiteral("Connect"), connected);
    mConnected = service->itemGetOrCreateAndProduce(QStringLiteral("Connected"), connected);
    mConnectionProgress = service->itemGetOrCreateAndProduce(QStringLiteral("ConnectionProgress"),
                                                             connected ? 1.0 : 0.0);
    mDisconnected = service->itemGetOrCreateAndProduce(QStringLiteral("Disconnected"), false);
    mUpdateStart = service->itemGetOrCreate(QStringLiteral("/Update/Start"), true, true);
    mUpdateContents = service->itemGetOrCreate(QStringLiteral("/Update/Contents"), true, true);
    mParentDevice =
        service->itemGetOrCreate(QStringLiteral("/Interfaces/ParentDevice"), true, true);
    mChildDevices =
        service->itemGetOrCreate(QStringLiteral("/Interfaces/ChildDevices"), true, true);
    mMgmtConnection = service->itemGetOrCreate(QStringLiteral("/Mgmt/Connection"), true, true);
}

void KxServiceDeviceOwnItems::connecting(double progress)
{
    produce(mConnectionProgress, progress);
}

void KxServiceDeviceOwnItems::connected()
{
    produce(mConnect, true);
    produce(mConnectionProgress, 1.0);
    produce(mConnected, true);
}

void KxServiceDeviceOwnItems::disconnected()
{
    produce(mConnectionProgress, 0.0);
    produce(mConnect, false);
    produce(mDisconnected, true);
    produce(mConnected, false);
}

void KxServiceDeviceOwnItems::gone()
{
    for (KxQItem* item : {mConnectionProgress, mConnect, mDisconnected, mConnected}) {
        if (item && item->state() != KxQItem::Offline)
            item->produceValue(QVariant(), KxQItem::Offline);
    }
}

void KxServiceDeviceOwnItems::connectAsked(const QVariant& value)
{
    produce(mConnectionProgress, 0.0);
    produce(mDisconnected, false);
    produce(mConnect, value);
}

void KxServiceDeviceOwnItems::setConnection(quint16 interfaceProductId, const QString& name)
{
    QString connection;
    switch (interfaceProductId) {
    case 0xFE00:
    case 0xFEFE: // what the serial transport's device 0 answers
        connection = name.contains(QLatin1String("usb"), Qt::CaseInsensitive)
                         ? QStringLiteral("USB")
                         : QStringLiteral("Serial");
        break;
    case 0xFE01:
        connection = QStringLiteral("Bluetooth");
        break;
    case 0xFE03:
        connection = QStringLiteral("MQTT");
        break;
    case 0xFE04:
        connection = QStringLiteral("ModbusUdp");
        break;
    default:
        connection = QStringLiteral("Unknown");
        break;
    }
    produce(mMgmtConnection, connection);
}
