#include "SimBlePeer.h"

#include "SimBleController.h"
#include "SimBleService.h"

#include <QtCore/QJsonArray>

SimBlePeer::SimBlePeer(const QJsonObject& scenario, QObject* parent)
    : QObject(parent), mAddress(scenario.value(QLatin1String("address")).toString().toUpper()),
      mMtu(scenario.value(QLatin1String("mtu")).toInt(23)),
      mRefuse(scenario.value(QLatin1String("refuseConnection")).toBool())
{
    const QJsonArray services = scenario.value(QLatin1String("services")).toArray();
    for (const QJsonValue& s : services) {
        if (!s.isObject()) {
            mServices.append(QBluetoothUuid(s.toString()));
            continue;
        }
        const QBluetoothUuid uuid(s.toObject().value(QLatin1String("uuid")).toString());
        mServices.append(uuid);
        mTables.insert(uuid, s.toObject());
    }
}

SimBleService* SimBlePeer::openService(const QBluetoothUuid& uuid, QObject* parent)
{
    if (!mTables.contains(uuid))
        return nullptr;
    auto* service = new SimBleService(
        uuid, SimBleService::characteristicsFromJson(mTables.value(uuid)), parent);
    mOpened.insert(uuid, service);
    return service;
}

SimBleService* SimBlePeer::openedService(const QBluetoothUuid& uuid) const
{
    return mOpened.value(uuid);
}

SimBlePeer::~SimBlePeer() = default;

void SimBlePeer::dropLink()
{
    if (mLink)
        mLink->linkLost();
}
