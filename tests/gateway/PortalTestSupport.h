#pragma once

// What the portal controller's tests share: the controller with the browser
// replaced, the fake portal with its test authority trusted by this process
// only, and a sign-in through a genuine login link.
#include "gateway/MqttController.h"
#include "gateway/PortalEndpoints.h"
#include "security/KeychainHelper.h"
#include "tests/sim/FakePortal.h"
#include "tests/sim/NetworkThreads.h"
#include "tests/sim/TestPki.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtNetwork/QSslConfiguration>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

namespace PortalTest {

// The keychain, the portal and a sanitizer build can all be slow.
constexpr int kWaitMs = 30000;

class Controller : public MqttController
{
public:
    QList<QUrl> opened;

    explicit Controller(AccountRestore restore = AccountRestore::AtOnce)
        : MqttController(nullptr, restore)
    {
    }

    // Opens the sign-in page and gives back the state a genuine link carries.
    QString startSignIn()
    {
        qpnSignIn();
        return QUrlQuery(opened.constLast()).queryItemValue(QStringLiteral("state"));
    }

    using MqttController::takeInstallations;

protected:
    void openInBrowser(const QUrl& url) override { opened.append(url); }
};

struct Portal
{
    QTemporaryDir dir;
    std::unique_ptr<TestPki> pki;
    std::unique_ptr<FakePortal> server;

    // Empty on success, else what went wrong.
    QString start()
    {
        if (!dir.isValid())
            return QStringLiteral("no temporary folder");
        pki = std::make_unique<TestPki>(dir.path(), QStringLiteral("portal"));
        if (!pki->error().isEmpty())
            return pki->error();
        server = std::make_unique<FakePortal>(*pki);
        if (!server->listen())
            return QStringLiteral("the portal does not listen");
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        if (!ssl.addCaCertificates(pki->caFile()))
            return QStringLiteral("no test authority");
        QSslConfiguration::setDefaultConfiguration(ssl);
        PortalEndpoints::testing::setProductionBases(server->apiBase(),
                                                     QStringLiteral("https://web.test.example"));
        return QString();
    }
};

// A gateway session as the registry sees it, with fixed facts.
class Gateway : public DiscoveredGateway
{
public:
    explicit Gateway(const GatewayFacts& facts) : mFacts(facts) {}
    GatewayFacts facts() const override { return mFacts; }

private:
    GatewayFacts mFacts;
};

// Signs the controller in as user 42 with the access token "T1".
inline bool signIn(Controller& controller, FakePortal& portal)
{
    portal.setReply("POST", QStringLiteral("/v2/users/42/accesstokens/create"),
                    FakePortal::json(R"({"token":"T1","idAccessToken":"7"})"));
    QSignalSpy status(&controller, &MqttController::qpnSignInStatusChanged);
    controller.createQpnAccessToken(QStringLiteral("42"), QStringLiteral("a@b.example"),
                                    QStringLiteral("login"), controller.startSignIn());
    return QTest::qWaitFor([&] { return !status.isEmpty(); }, kWaitMs) &&
           controller.isSignedIntoQpn();
}

// Waits until the keychain holds no account.
inline bool forgetKeychainKey(const QString& key)
{
    KeychainHelper keychain;
    QSignalSpy deleted(&keychain, &KeychainHelper::keyDeleted);
    QSignalSpy failed(&keychain, &KeychainHelper::error);
    keychain.deleteKey(key);
    return QTest::qWaitFor([&] { return deleted.size() + failed.size() == 1; }, kWaitMs);
}

inline bool forgetKeychainAccount()
{
    return forgetKeychainKey(QLatin1String(MqttController::kKeychainAccount));
}

} // namespace PortalTest
