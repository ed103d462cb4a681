#include "SimBlePeer.h"

#include "SimBleController.h"

#include <QtCore/QJsonArray>

SimBlePeer::SimBlePeer(const QJsonObject& scenario, QObject* parent)
    : QObject(parent), mAddress(scenario.value(QLatin1String("address")).toString().toUpper()),
      mMtu(scenario.value(QLatin1String("mtu")).toInt(23)),
      mRefuse(scenario.value(QLatin1String("refuseConnection")).toBool())
{
    const QJsonArray services = scenario.value(QLatin1String("services")).toArray();
    for (const QJsonValue& s : services)
        mServices.append(QBluetoothUuid(s.toString()));
}

SimBlePeer::~SimBlePeer() = default;

void SimBlePeer::dropLink()
{
    if (mLink)
        mLink->linkLost();
}
