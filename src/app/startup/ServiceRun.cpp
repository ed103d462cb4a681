#include "app/startup/ServiceRun.h"

#include "app/i18n/Translations.h"
#include "app/readout/InstantReadoutHelper.h"
#include "app/startup/QuitOnSignal.h"
#include "app/startup/StartupCommon.h"
#include "devices/products/ProductsHelper.h"
#include "devices/scanner/KxDeviceScanner.h"
#include "devices/store/ProductDb.h"
#include "platform/kxqitems/KxQItems.h"
#include "platform/qslog/QsLog.h"
#include "platform/version/TcQmlModules.h"

#include <QtCore/QCoreApplication>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlContext>

#include <memory>

int runService()
{
    // From the start: a stop during start-up takes effect once the loop runs.
    QuitOnSignal quitOnSignal;
    Startup::setApplicationNames();
    Startup::installLogging();

    // Declared before the engine, so it outlives the pages that read it.
    Translations translations;
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral("qrc:/"));
    Startup::logVersion();
    // Without types, only so that product objects importing it load.
    qmlRegisterModule(TcQmlModule::kApp, 1, 0);

    std::unique_ptr<ProductDb> productDb = ProductDb::createReadOnly(engine.get());
    ProductsHelper::init(*engine, QString::fromLatin1(Startup::kProductsJson));
    ProductsHelper productsHelper;

    // The scan below opens Bluetooth, the read-out cache's only source, and
    // makes the gateway transports without scanning them; no serial scan is
    // made. No firmware updaters: the firmware-file table stays empty.
    Startup::Dictionary dictionary;
    Startup::SharedBackend backend;
    backend.build(dictionary, productDb.get(), {}, QCoreApplication::instance());
    backend.publish(*engine->rootContext(), productsHelper);
    engine->rootContext()->setContextProperty(QStringLiteral("Translations"), &translations);
    KxDeviceScanner* scanner = backend.scanner();

    // Created before the scan, so it sees every device the scan brings.
    auto readoutCache =
        std::make_unique<InstantReadoutHelper>(KxQItems::getRoot(), productDb.get(), engine.get());
    scanner->start(true, false, false);

    const int code = QCoreApplication::exec();

    QLOG_INFO() << "Exiting application:" << code;
    backend.stop();
    // Its records are evaluated by the engine: it goes first.
    readoutCache.reset();
    engine.reset();
    QLOG_INFO() << "QML Application engine deleted";
    return code;
}
