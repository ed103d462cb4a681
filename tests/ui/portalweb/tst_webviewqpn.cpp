// The portal web view with the real platform web view, signed in through the
// real portal controller against the fake portal: its REST side (HTTPS, test
// authority) hands out the JWT and keeps the account's installations, its
// web side serves the pages at "portal.tc-portal.localhost" on loopback. The
// gateway page shows those pages in its tabs, over the test tree. The web engine has to be set up
// before the application object exists, which the stock test main does not
// allow.
#include "devices/models/ItemModelTypes.h"
#include "devices/products/ProductsHelper.h"
#include "tests/gateway/PortalTestSupport.h"
#include "tests/qml/DevicePageTypes.h"
#include "tests/qml/KxQmlTestTree.h"
#include "tests/qml/OpenedUrls.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/qml/QuickTestMain.h"
#include "tests/sim/FakePortalWeb.h"
#include "tests/ui/portalweb/PortalSites.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickWindow>
#include <QtQuickTest/QtQuickTest>
#include <QtWebView/QtWebView>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// The maker's web domain of this run: the portal's pages lie below it.
constexpr const char kDomain[] = "tc-portal.localhost";

QByteArray base64Url(const QByteArray& data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A JWT the way the portal signs one; only its payload matters here.
QByteArray makeJwt(qint64 expirySeconds)
{
    const QByteArray header =
        QJsonDocument(QJsonObject{{"alg", "HS256"}, {"typ", "JWT"}}).toJson(QJsonDocument::Compact);
    const QByteArray payload = QJsonDocument(QJsonObject{{"sub", "42"}, {"exp", expirySeconds}})
                                   .toJson(QJsonDocument::Compact);
    return base64Url(header) + '.' + base64Url(payload) + '.' + base64Url("signature");
}

} // namespace

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        quickpage::prepareApplication(QStringLiteral("tst_webviewqpn"));
        QCoreApplication::setOrganizationDomain(QString::fromLatin1(kDomain));
        const QString error = mPortal.start();
        if (!error.isEmpty())
            qFatal("fake portal: %s", qPrintable(error));
        mWeb = std::make_unique<FakePortalWeb>(QString::fromLatin1(kDomain));
        if (!mWeb->listen())
            qFatal("fake portal web application does not listen");
        PortalEndpoints::testing::setProductionBases(mPortal.server->apiBase(), mWeb->portalBase());
        mJwt = makeJwt(QDateTime::currentSecsSinceEpoch() + 3600);
        mPortal.server->setReply("GET", QStringLiteral("/v2/auth/jwt-from-access-token"),
                                 FakePortal::json(R"({"token":")" + mJwt + R"("})"));
        mController = std::make_unique<PortalTest::Controller>();
        if (!PortalTest::signIn(*mController, *mPortal.server) ||
            !QTest::qWaitFor([this] { return !mController->getQpnJwt().isEmpty(); },
                             PortalTest::kWaitMs))
            qFatal("the portal account did not sign in");
        mLinks = std::make_unique<OpenedUrls>();
        mSites = std::make_unique<PortalSites>(*mPortal.server, *mController, 42);
        // What the gateway page and its device page frame use, as the
        // program registers them.
        ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));
        quickpage::registerDevicePageTypes();
        ItemModelTypes::registerQmlTypes();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        quickpage::prepareEngine(*engine, mColorScheme);
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("MqttController"), mController.get());
        context->setContextProperty(QStringLiteral("PortalWeb"), mWeb.get());
        context->setContextProperty(QStringLiteral("OpenedLinks"), mLinks.get());
        context->setContextProperty(QStringLiteral("PortalSites"), mSites.get());
        context->setContextProperty(QStringLiteral("TestTree"), &mTree);
        context->setContextProperty(QStringLiteral("ProductsHelper"), &mProductsHelper);
        // Where pictures of the views go; empty takes none.
        context->setContextProperty(QStringLiteral("ShotsDir"),
                                    qEnvironmentVariable("TC_SHOTS_DIR"));
    }

    void cleanupTestCase()
    {
        mSites.reset();
        mController.reset();
        mWeb.reset();
    }

private:
    DesktopColorScheme mColorScheme{false};
    PortalTest::Portal mPortal;
    std::unique_ptr<FakePortalWeb> mWeb;
    std::unique_ptr<PortalTest::Controller> mController;
    std::unique_ptr<OpenedUrls> mLinks;
    std::unique_ptr<PortalSites> mSites;
    KxQmlTestTree mTree;
    ProductsHelper mProductsHelper;
    QByteArray mJwt;
};

int main(int argc, char** argv)
{
    // The web engine refuses to run as root without this; the tests run in
    // containers as root.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web engine draws into the scene through OpenGL, as in the program.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // The engine's profile (and with it the pages' local storage) starts
    // empty in every run.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
    QtWebView::initialize();
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return tcQuickTestMain(argc, argv, "tst_webviewqpn", TC_PORTALWEB_TESTS_DIR, &setup);
}

#include "tst_webviewqpn.moc"
