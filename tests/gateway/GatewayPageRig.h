#pragma once

#include "devices/products/ProductsHelper.h"
#include "tests/gateway/MirrorSession.h"
#include "tests/qml/DevicePageTypes.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/GatewaySim.h"
#include "tests/sim/MosquittoBroker.h"

#include <QtCore/QStandardPaths>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtTest/QTest>

#include <memory>

// What a page test against a gateway has in common: the application and
// the engine prepared as for every page test, a real mosquitto with the
// gateway simulator on it, and the program's session to the gateway once
// its settings service appeared. The test's Setup owns one and adds what
// its page drives.
class GatewayPageRig
{
public:
    // Discovery takes up to four attempts of 5 s each.
    static constexpr int kDiscoveryMs = 40000;

    explicit GatewayPageRig(QString gateway) : mGateway(std::move(gateway)) {}

    const QString& gateway() const { return mGateway; }

    static void prepareApplication(const QString& testName)
    {
        quickpage::prepareApplication(testName);
        ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));
        quickpage::registerDevicePageTypes();
    }

    // The broker and the simulator on it; an error text, empty on success.
    QString startGateway(int connectMs)
    {
        const QString error = broker.start();
        if (!error.isEmpty())
            return error;
        sim = GatewaySim::connected(mGateway, broker.tcpPort(), connectMs);
        return sim ? QString() : QStringLiteral("the gateway simulator did not connect");
    }

    // The program's session, with `what` named when its settings service
    // never appears.
    QString openSession(MqttController* controller, KxQItem* tree, const QString& what)
    {
        session = std::make_unique<MirrorSession>(mGateway, broker.tcpPort(), controller, tree);
        if (!QTest::qWaitFor([this] { return !session->settingsUid().isEmpty(); }, kDiscoveryMs))
            return what + QStringLiteral(" never appeared");
        return QString();
    }

    // The context properties every gateway page test has, with the set-up's
    // outcome as SetupError.
    void prepareEngine(QQmlEngine& engine, const QString& setupError)
    {
        quickpage::prepareEngine(engine, colorScheme);
        QQmlContext* context = engine.rootContext();
        context->setContextProperty(QStringLiteral("ProductsHelper"), &products);
        context->setContextProperty(QStringLiteral("SetupError"), setupError);
    }

    DesktopColorScheme colorScheme{false};
    MosquittoBroker broker;
    std::unique_ptr<GatewaySim> sim;
    std::unique_ptr<MirrorSession> session;
    ProductsHelper products;

private:
    QString mGateway;
};
