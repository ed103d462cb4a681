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

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

class PortalSites : public QObject
{
    Q_OBJECT

public:
    PortalSites(FakePortal& portal, MqttController& controller, int userId)
        : mController(controller), mPortal(portal), mUserId(userId)
    {
        mPortal.setResponder(
            [this](const FakePortal::Request& request) { return answer(request); });
    }

    ~PortalSites() override { mPortal.setResponder({}); }

    // One gateway installation of the account; nothing added yet.
    Q_INVOKABLE void reset(int idSite, const QString& identifier, const QString& name)
    {
        mRecords = QJsonArray{site(idSite, identifier, name)};
        mNextId = idSite + 1;
        mPortal.clearRequests();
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
        QStringList list;
        const auto sent = mPortal.requests(method.toLatin1(), QStringLiteral("/v2") + path);
        for (const FakePortal::Request& request : sent)
            list.append(QString::fromUtf8(request.body));
        return list;
    }

private:
    static QJsonObject site(int idSite, const QString& identifier, const QString& name)
    {
        return QJsonObject{{QStringLiteral("idSite"), idSite},
                           {QStringLiteral("identifier"), identifier},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("type"), QStringLiteral("c001")}};
    }

    std::optional<FakePortal::Reply> answer(const FakePortal::Request& request)
    {
        const QString user = QStringLiteral("/v2/users/%1/").arg(mUserId);
        if (request.method == "GET" &&
            request.path == user + QLatin1String("connect-installations"))
            return FakePortal::json(
                QJsonDocument(QJsonObject{{QStringLiteral("success"), true},
                                          {QStringLiteral("records"), mRecords}})
                    .toJson(QJsonDocument::Compact));
        if (request.method == "POST" && request.path == user + QLatin1String("addsite")) {
            const QString identifier = QJsonDocument::fromJson(request.body)
                                           .object()
                                           .value(QLatin1String("installation_identifier"))
                                           .toString();
            const int idSite = mNextId++;
            mRecords.append(site(idSite, identifier, identifier));
            return FakePortal::json(
                QStringLiteral(R"({"success":true,"idSite":%1})").arg(idSite).toUtf8());
        }
        if (request.method == "POST" &&
            request.path.startsWith(QLatin1String("/v2/installations/")) &&
            request.path.endsWith(QLatin1String("/settings"))) {
            const QString idSite = request.path.section(QLatin1Char('/'), 3, 3);
            const QString name = QJsonDocument::fromJson(request.body)
                                     .object()
                                     .value(QLatin1String("description"))
                                     .toString();
            for (int i = 0; i < mRecords.size(); ++i) {
                QJsonObject record = mRecords.at(i).toObject();
                if (QString::number(record.value(QLatin1String("idSite")).toInt()) == idSite) {
                    record.insert(QStringLiteral("name"), name);
                    mRecords.replace(i, record);
                    return FakePortal::json(R"({"success":true})");
                }
            }
            return FakePortal::json(R"({"success":false})", 404);
        }
        return std::nullopt;
    }

    MqttController& mController;
    FakePortal& mPortal;
    int mUserId;
    QJsonArray mRecords;
    int mNextId = 1;
    std::vector<std::unique_ptr<PortalTest::Gateway>> mGateways;
};
