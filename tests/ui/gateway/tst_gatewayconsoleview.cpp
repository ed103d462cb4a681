// The gateway page's console button over the real remote console host and
// the platform web view: the page of a gateway of the test tree, whose
// console address is a stand-in gateway on loopback, opens the stand-in
// console build, which shows a value of the gateway's broker. The web view
// has to be set up before the application object exists.
#include "app/shell/DesktopColorScheme.h"
#include "devices/models/ItemModelTypes.h"
#include "devices/products/ProductsHelper.h"
#include "gateway/console/RemoteConsoleController.h"
#include "tests/qml/DevicePageTypes.h"
#include "tests/qml/KxQmlTestTree.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/qml/QuickTestMain.h"
#include "tests/sim/StandInConsoleGateway.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickWindow>
#include <QtQuickTest/QtQuickTest>
#include <QtWebView/QtWebView>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        quickpage::prepareApplication(QStringLiteral("tst_gatewayconsoleview"));
        ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));
        // What the device page frame uses, as the program registers it.
        quickpage::registerDevicePageTypes();
        // The page's list of the devices behind the gateway.
        ItemModelTypes::registerQmlTypes();
        m_gateway = std::make_unique<StandInConsoleGateway>();
        m_console = std::make_unique<RemoteConsoleController>();
        // A build is known by its module's digest: a cache left by an
        // earlier run would serve that run's stand-in pages.
        QDir(m_console->cacheRoot()).removeRecursively();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        quickpage::prepareEngine(*engine, m_colorScheme);
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("TestTree"), &m_tree);
        context->setContextProperty(QStringLiteral("ProductsHelper"), &m_productsHelper);
        context->setContextProperty(QStringLiteral("ConsoleHost"), m_console.get());
        context->setContextProperty(QStringLiteral("ConsoleGateway"), m_gateway.get());
    }

    void cleanupTestCase()
    {
        m_console->close();
        QDir(m_console->cacheRoot()).removeRecursively();
    }

private:
    DesktopColorScheme m_colorScheme{false};
    KxQmlTestTree m_tree;
    ProductsHelper m_productsHelper;
    std::unique_ptr<StandInConsoleGateway> m_gateway;
    std::unique_ptr<RemoteConsoleController> m_console;
};

int main(int argc, char** argv)
{
    // The web engine refuses to run as root without this; the tests run in
    // containers as root.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QtWebView::initialize();
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return tcQuickTestMain(argc, argv, "tst_gatewayconsoleview", TC_QUICK_TESTS_DIR, &setup);
}

#include "tst_gatewayconsoleview.moc"
