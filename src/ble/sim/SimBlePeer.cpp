#include "ble/sim/SimBlePeer.h"

#include "ble/BleUuids.h"
#include "ble/sim/SimBleController.h"
#include "ble/sim/SimBleService.h"
#include "ble/sim/SimDfuBootloader.h"
#include "ble/sim/SimRaruzResponder.h"

#include <QtCore/QJsonArray>

#include <type_traits>

SimBlePeer::SimBlePeer(const QJsonObject& scenario, QObject* parent)
    : QObject(parent), mAddress(scenario.value(QLatin1String("address")).toString().toUpper()),
      mMtu(scenario.value(QLatin1String("mtu")).toInt(23)),
      mRefuse(scenario.value(QLatin1String("refuseConnection")).toBool())
{
    const QJsonArray gatt = scenario.value(QLatin1String("gatt")).toArray();
    for (const QJsonValue& t : gatt) {
        const QBluetoothUuid uuid(t.toObject().value(QLatin1String("uuid")).toString());
        if (!mTables.contains(uuid))
            mServices.append(uuid);
        mTables.insert(uuid, t.toObject());
    }
    mRaruzScript = scenario.value(QLatin1String("raruz")).toObject();
    if (scenario.contains(QLatin1String("dfu"))) {
        const QJsonObject dfu = scenario.value(QLatin1String("dfu")).toObject();
        SimDfuBootloader::DeviceInfo info;
        const auto field = [&dfu](const char* name, auto& value) {
            using T = std::remove_reference_t<decltype(value)>;
            value = T(dfu.value(QLatin1String(name)).toInteger(qint64(value)));
        };
        field("bootloaderVersion", info.bootloaderVersion);
        field("appVersion", info.appVersion);
        field("sdVersion", info.sdVersion);
        field("prodId", info.prodId);
        field("groupId", info.groupId);
        (new SimDfuBootloader(info, this))->attach(this);
    }
}

SimBlePeer::~SimBlePeer() = default;

bool SimBlePeer::check(const QJsonObject& scenario, QString* error)
{
    const auto fail = [&](const QString& what) {
        if (error)
            *error =
                scenario.value(QLatin1String("address")).toString() + QLatin1String(": ") + what;
        return false;
    };
    if (scenario.contains(QLatin1String("services")))
        return fail(QStringLiteral("services are tables under \"gatt\""));
    if (scenario.contains(QLatin1String("dfu")) && !scenario.value(QLatin1String("dfu")).isObject())
        return fail(QStringLiteral("\"dfu\" is an object of device-information fields"));
    const QJsonArray gatt = scenario.value(QLatin1String("gatt")).toArray();
    for (const QJsonValue& t : gatt) {
        if (QBluetoothUuid(t.toObject().value(QLatin1String("uuid")).toString()).isNull())
            return fail(QStringLiteral("a \"gatt\" service without a valid \"uuid\""));
    }
    return true;
}

void SimBlePeer::dropLink()
{
    if (mLink)
        mLink->linkLost();
}

SimDfuBootloaderBase* SimBlePeer::bootloader() const
{
    return mBootloader;
}

void SimBlePeer::setBootloader(SimDfuBootloaderBase* bootloader)
{
    mBootloader = bootloader;
}

QList<QBluetoothUuid> SimBlePeer::serviceUuids() const
{
    if (!mBootloader)
        return mServices;
    QList<QBluetoothUuid> uuids = mBootloader->serviceUuids();
    if (mBootloader->applicationRuns()) {
        for (const QBluetoothUuid& uuid : mServices) {
            if (!uuids.contains(uuid))
                uuids.append(uuid);
        }
    }
    return uuids;
}

BleService* SimBlePeer::createService(const QBluetoothUuid& uuid, QObject* parent)
{
    if (mBootloader && mBootloader->serviceUuids().contains(uuid)) {
        SimBleService* made = mBootloader->createService(uuid, parent);
        mMade.insert(uuid, made);
        return made;
    }
    if (!mTables.contains(uuid) || (mBootloader && !mBootloader->applicationRuns()))
        return nullptr;
    auto* made = new SimBleService(
        uuid, SimBleService::characteristicsFromJson(mTables.value(uuid)), parent);
    if (uuid == BleUuids::daRaruzServiceUuid0 || uuid == BleUuids::daRaruzServiceUuid1)
        new SimRaruzResponder(*made, mRaruzScript, mMtu - 3);
    mMade.insert(uuid, made);
    return made;
}

SimBleService* SimBlePeer::service(const QBluetoothUuid& uuid) const
{
    return mMade.value(uuid);
}

SimRaruzResponder* SimBlePeer::responder(const QBluetoothUuid& uuid) const
{
    SimBleService* s = service(uuid);
    return s ? s->findChild<SimRaruzResponder*>() : nullptr;
}
