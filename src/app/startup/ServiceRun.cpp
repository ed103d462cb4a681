#include "ServiceRun.h"

#include "ChargerError.h"
#include "ConnManCodec.h"
#include "DynamicHub.h"
#include "InstantReadoutHelper.h"
#include "KxDeviceScanner.h"
#include "KxQItemService.h"
#include "KxQItems.h"
#include "KxbusError.h"
#include "KxregDataTranslator.h"
#include "PlatformHelper.h"
#include "ProductDb.h"
#include "ProductsHelper.h"
#include "ProfileManager.h"
#include "QsLog.h"
#include "RandomBytes.h"
#include "StartupCommon.h"
#include "TcQuickItem.h"
#include "Translations.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Self-pipe: a signal handler may only write to a descriptor; the event loop
// picks the byte up and quits from normal code.
int gSignalPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[0], &byte, 1);
}

// Quits the event loop on SIGTERM or SIGINT for as long as it exists.
class QuitOnSignal
{
public:
    QuitOnSignal()
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0)
            return;
        mNotifier = std::make_unique<QSocketNotifier>(gSignalPipe[1], QSocketNotifier::Read);
        QObject::connect(mNotifier.get(), &QSocketNotifier::activated, mNotifier.get(), [] {
            char byte = 0;
            [[maybe_unused]] const ssize_t got = ::read(gSignalPipe[1], &byte, 1);
            QCoreApplication::exit(0);
        });
        struct sigaction action = {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
    }

    ~QuitOnSignal()
    {
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        mNotifier.reset();
        for (int& fd : gSignalPipe) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    }

    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

private:
    std::unique_ptr<QSocketNotifier> mNotifier;
};

} // namespace

int runService()
{
    // From the start: a stop during start-up takes effect once the loop runs.
    QuitOnSignal quitOnSignal;
    Startup::setApplicationNames();
    Startup::installLogging();

    auto* engine = new QQmlApplicationEngine;
    engine->addImportPath(QStringLiteral("qrc:/"));
    qDebug() << "[MAIN  ]"
             << "Application version:" << Startup::kAppVersion;

    qmlRegisterType<TcQuickItem>("com.tamselo.kxlib", 1, 0, "KxQuickItem");
    // Without types, only so that product objects importing it load.
    qmlRegisterModule("com.tamselo.tamselo_connect", 1, 0);
    // The module's script library imports it.
    RandomBytes::registerQmlSingleton();

    auto deserializers = ConnMan::Deserialization::CreateDeserializationMap();
    auto serializers = ConnMan::Serialization::CreateSerializationMap();
    KxregDataTranslator::init(QString::fromLatin1(Startup::kKxregsJson),
                              QString::fromLatin1(Startup::kItemListJson), &deserializers,
                              &serializers);

    KxQItem* root = KxQItems::getRoot();
    // Never freed: see the window run.
    auto* hub = new KxIf::DynamicHub;
    std::unique_ptr<ProductDb> productDb = ProductDb::createReadOnly(engine);

    ProductsHelper::init(*engine, QString::fromLatin1(Startup::kProductsJson));
    ProductsHelper productsHelper;

    // No transport factory yet (the Bluetooth and network transports are not
    // built); the scanner then has nothing to open, as no serial scan is made.
    auto* scanner =
        new KxDeviceScanner(root, productDb.get(), hub, hub, QCoreApplication::instance());
    const KxQItemService::Updaters noFirmwareFiles;
    auto* itemService = new KxQItemService(root, noFirmwareFiles);
    QObject::connect(itemService, &KxQItemService::deviceRootItemSet, scanner,
                     &KxDeviceScanner::deviceRootItemSet, Qt::DirectConnection);
    hub->connect(static_cast<KxIf::SubscriberAbstract*>(itemService));
    itemService->setPublisher(hub);
    hub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(itemService));

    QQmlContext* context = engine->rootContext();
    qmlRegisterType<ChargerError>("com.tamselo.kxlib", 1, 0, "ChargerError");
    qmlRegisterType<KxbusError>("com.tamselo.kxlib", 1, 0, "KxbusError");
    context->setContextProperty(QStringLiteral("AppVersion"),
                                QString::fromLatin1(Startup::kAppVersion));
    context->setContextProperty(QStringLiteral("QtVersion"), QString::fromLatin1(qVersion()));
    context->setContextProperty(QStringLiteral("ProfileManager"), ProfileManager::getInstance());
    // Never freed, like in the window run: the engine keeps a plain reference.
    context->setContextProperty(QStringLiteral("Translations"), new Translations);
    context->setContextProperty(QStringLiteral("ProductsHelper"), &productsHelper);
    context->setContextProperty(QStringLiteral("PlatformHelper"), PlatformHelper::instance());

    // Created before the scan, so it sees every device the scan brings.
    auto readoutCache = std::make_unique<InstantReadoutHelper>(root, productDb.get(), engine);
    scanner->start(true, false, false);
    // The portal's store-review account gets the demo products in the cache
    // here, now and on every later sign-in, once the portal client and the
    // demo products exist.

    const int code = QCoreApplication::exec();

    qInfo() << "Exiting application:" << code;
    scanner->stop();
    // Its records are evaluated by the engine: it goes first.
    readoutCache.reset();
    delete engine;
    QLOG_INFO() << "QML Application engine deleted";
    delete scanner;
    QLOG_INFO() << "device scanner deleted";
    hub->clearCtrlSubscribers();
    hub->clearSubscribers();
    delete itemService;
    QLOG_INFO() << "qItemService deleted";
    productDb.reset();
    QLOG_INFO() << "dbHandler deleted";
    return code;
}
