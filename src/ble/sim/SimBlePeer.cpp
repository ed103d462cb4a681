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
    const QJsonArray gatt = scenario.value(QLatin1String("gatt")).toArray();
    for (const QJsonValue& t : gatt) {
        const QBluetoothUuid uuid(t.toObject().value(QLatin1String("uuid")).toString());
        if (!mTables.contains(uuid))
            mServices.append(uuid);
        mTables.insert(uuid, t.toObject());
    }
    mRaruzScript = scenario.value(QLatin1String("raruz")).toObject();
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
