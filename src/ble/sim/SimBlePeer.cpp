#include "SimBlePeer.h"

#include "BleUuids.h"
#include "SimBleController.h"
#include "SimBleService.h"
#include "SimRaruzResponder.h"

#include <QtCore/QJsonArray>

SimBlePeer::SimBlePeer(const QJsonObject& scenario, QObject* parent)
    : QObject(parent), mAddress(scenario.value(QLatin1String("address")).toString().toUpper()),
      mMtu(scenario.value(QLatin1String("mtu")).toInt(23)),
      mRefuse(scenario.value(QLatin1String("refuseConnection")).toBool())
{
    const QJsonArray services = scenario.value(QLatin1String("services")).toArray();
    // A service is a UUID, or a table of its characteristics with its UUID.
    for (const QJsonValue& s : services) {
        if (!s.isObject()) {
            mServices.append(QBluetoothUuid(s.toString()));
            continue;
        }
        const QBluetoothUuid uuid(s.toObject().value(QLatin1String("uuid")).toString());
        mServices.append(uuid);
        mTables.insert(uuid, s.toObject());
    }
    const QJsonArray gatt = scenario.value(QLatin1String("gatt")).toArray();
    for (const QJsonValue& t : gatt) {
        const QBluetoothUuid uuid(t.toObject().value(QLatin1String("uuid")).toString());
        mTables.insert(uuid, t.toObject());
        if (!mServices.contains(uuid))
            mServices.append(uuid);
    }
    mRaruzScript = scenario.value(QLatin1String("raruz")).toObject();
}

SimBlePeer::~SimBlePeer() = default;

void SimBlePeer::dropLink()
{
    if (mLink)
        mLink->linkLost();
}

BleService* SimBlePeer::createService(const QBluetoothUuid& uuid, QObject* parent)
{
    if (!mTables.contains(uuid))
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
