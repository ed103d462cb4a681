#pragma once

// The account's installations on the fake portal, kept as the portal keeps
// them: the list the program asks for, a site added by "addsite" under the
// next free id, and its name set afterwards. Pages reach it as
// "PortalSites"; `discover()` has the controller fetch the list as it does
// after a sign-in, and `addLanGateway()` stands in for the session of a
// gateway found on the local network.
#include "gateway/MqttController.h"
#include "tests/gateway/PortalTestSupport.h"
#include "tests/sim/FakePortal.h"
#include "tests/sim/FakePortalAccount.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

class PortalSites : public QObject
{
    Q_OBJECT

public:
    PortalSites(FakePortal& portal, MqttController& controller, int userId)
        : mController(controller), mAccount(portal, userId)
    {
    }

    // One gateway installation of the account; nothing added yet.
    Q_INVOKABLE void reset(int idSite, const QString& identifier, const QString& name)
    {
        mAccount.reset(idSite, identifier, name);
        mGateways.clear();
    }

    // A gateway on the local network with the portal id `portalId`, speaking
    // MQTT, as its session tells the controller.
    Q_INVOKABLE void addLanGateway(const QString& uid, const QString& portalId)
    {
        GatewayFacts facts;
        facts.portalId = portalId;
        facts.localAddress = QHostAddress(QHostAddress::LocalHost);
        facts.mqttEnabled = true;
        facts.online = true;
        mGateways.push_back(std::make_unique<PortalTest::Gateway>(facts));
        mController.addDiscoveredDevice(uid, mGateways.back().get());
    }

    Q_INVOKABLE void discover() { mController.discoverOrlinDevices(); }

    // The bodies of the requests to `path` (below "/v2"), in order.
    Q_INVOKABLE QStringList bodies(const QString& method, const QString& path) const
    {
        return mAccount.bodies(method, path);
    }

private:
    MqttController& mController;
    FakePortalAccount mAccount;
    std::vector<std::unique_ptr<PortalTest::Gateway>> mGateways;
};
