#include "app/startup/WindowRun.h"

#include "app/i18n/Translations.h"
#include "app/labelscan/LabelScanner.h"
#include "app/link/LinkHandOff.h"
#include "app/link/UrlLinkParser.h"
#include "app/link/UrlProtocolHandler.h"
#include "app/log/LogHandler.h"
#include "app/net/SelfUpdateChecker.h"
#include "app/shell/ByteArrayUtilHelper.h"
#include "app/shell/DesktopColorScheme.h"
#include "app/shell/EdgeSwipe.h"
#include "app/shell/FileChooserDialog.h"
#include "app/shell/KeyEmitter.h"
#include "app/shell/KeyboardFocus.h"
#include "app/shell/PlatformHelper.h"
#include "app/shell/ScreenWorkArea.h"
#include "app/shell/ShownTabChain.h"
#include "app/startup/CommandLine.h"
#include "app/startup/FirmwareUpdates.h"
#include "app/startup/ProcessClock.h"
#include "app/startup/QuitOnSignal.h"
#include "app/startup/StartupCommon.h"
#include "app/startup/StartupLog.h"
#include "app/theme/ThemeFonts.h"
#include "devices/models/DeviceUpdatesListModel.h"
#include "devices/models/DevicesFilter.h"
#include "devices/models/ItemModelTypes.h"
#include "devices/models/KxQItemListModel.h"
#include "devices/models/KxQItemServiceFilter.h"
#include "devices/models/ParentDevicesListModel.h"
#include "devices/products/ProductsJsHelper.h"
#include "devices/store/ProductDb.h"
#include "gateway/MqttController.h"
#include "gateway/PortalPinStorage.h"
#include "gateway/console/RemoteConsoleController.h"
#include "platform/kxqitems/KxQItems.h"
#include "platform/preferences/PreferencesFormat.h"
#include "platform/qslog/QsLog.h"
#include "platform/version/TcQmlModules.h"
#include "registers/helpers/GridCodesHelper.h"
#include "registers/helpers/KxRegsHelper.h"
#include "security/NetworkKeyStore.h"
#include "security/PinManager.h"
#include "security/quickconnect/QuickConnectFromQR.h"
#include "security/websession/LocalSessionManager.h"
#include "settings/BuiltInSettingsTables.h"
#include "settings/DialogFiles.h"
#include "settings/FileManager.h"
#include "settings/ProfileManager.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsSyncHelper.h"
#include "tools/LogConverterHandle.h"
#include "trends/TrendsManager.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSysInfo>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtGui/QIcon>
#include <QtGui/QScreen>
#include <QtNetwork/QNetworkAccessManager>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickWindow>
#include <QtQuickControls2/QQuickStyle>
#include <QtWidgets/QApplication>

#include <malloc.h>

namespace {

const char* const kAppModule = TcQmlModule::kApp;

// From the first frame until the start's passing allocations are freed.
constexpr int kStartupSettledMs = 5000;

// Diagnostics hook: a QML file named here is loaded into the same engine
// after the main page, so a test (or a developer) can look at the context the
// pages get, in the real program, without changing any page.
const char* const kProbeVariable = "TAMSELO_QML_PROBE";

// Start-up measurement hook: when set, one line gives the time from process
// start to the main window's first swapped frame (bench_startup reads it);
// "exit" ends the process right after that frame.
const char* const kReportFirstFrameVariable = "TAMSELO_REPORT_FIRST_FRAME";

void registerThemeFaces(ThemeFonts::Faces faces)
{
    if (!ThemeFonts::registerApplicationFonts(faces))
        tcWarning(lcMain) << "Not every font of the theme could be loaded";
}

} // namespace

WindowRun::WindowRun(QApplication& app, const QString& link, Startup::Dictionary& dictionary,
                     std::future<void> tablesRead, std::future<void> fontListRead)
    : mApp(app), mLink(link), mDictionary(dictionary), mTablesRead(std::move(tablesRead)),
      mFontListRead(std::move(fontListRead))
{
}

WindowRun::~WindowRun() = default;

void WindowRun::registerTypes()
{
    qmlRegisterType<DeviceUpdatesListModel>(kAppModule, 1, 0, "DeviceUpdatesList");
    qmlRegisterType<ParentDevicesListModel>(kAppModule, 1, 0, "ParentDevicesList");
    // Batch programming makes managers of its own, each with its own state.
    qmlRegisterType<SettingsManager>(kAppModule, 1, 0, "ProductSettingsManager");
    qmlRegisterType<KxQItemServiceFilter>(kAppModule, 1, 0, "KxQItemFilteredList");
    ItemModelTypes::registerQmlTypes();
    qmlRegisterType<ByteArrayUtilHelper>(TcQmlModule::kByteArrayHelper, 1, 0,
                                         "ByteArrayUtilHelper");
    qmlRegisterUncreatableType<FileManager>(kAppModule, 1, 0, "FileManager",
                                            QStringLiteral("Do not instance"));
    qmlRegisterType<EdgeSwipe>(kAppModule, 1, 0, "EdgeSwipe");
    FileChooserDialog::registerQmlType();
    ScreenWorkArea::registerQmlType();
    LabelScanner::registerQmlType();
    qmlRegisterUncreatableType<ProductDb>(kAppModule, 1, 0, "ProductDbDeviceStates",
                                          QStringLiteral("Enums only"));
}

void WindowRun::makeParts()
{
    using Life = Startup::RunParts::Life;
    QQmlEngine* engine = mEngine.get();
    KxQItem* root = KxQItems::getRoot();

    auto* productTable = mParts.own(std::make_unique<ProductsJsHelper>(engine));

    auto* productDb = mParts.own(std::make_unique<ProductDb>(engine), "ProductDB");
    Startup::connectSupportLog(productDb);
    // Its key is asked of the keychain once the first page is on screen.
    auto pins = std::make_unique<PinManager>(*productDb, nullptr, PinManager::KeyRead::WhenAsked);
    PinManager* pinManager = pins.get();
    mParts.own(std::move(pins), "PinManager",
               Life{{},
                    [this, pinManager] {
                        afterFirstFrame([pins = QPointer<PinManager>(pinManager)] {
                            if (pins)
                                pins->readKey();
                        });
                    },
                    {},
                    {}});
    auto* networkKeys =
        mParts.own(std::make_unique<NetworkKeyStore>(*productDb), "NetworkKeyStore");
    networkKeys->follow(*pinManager);

    mParts.own(std::make_unique<Translations>(engine), "Translations");
    // Tab goes only to what the window shows.
    ShownTabChain::install();
    // One focus mark; Return presses a focused push button.
    KeyboardFocus::install();
    mParts.own(std::make_unique<SettingsManager>(root, nullptr), "SettingsManager");
    mParts.own(std::make_unique<TrendsManager>(root, nullptr), "trendsManager");

    // A debug build may talk to another portal environment; the firmware feed
    // follows the one in force at start. The stored account is read after the
    // first frame; at quit the account ends while the application object
    // still exists, since its network and keychain objects need it.
    MqttController* portal = MqttController::getInstance(MqttController::AccountRestore::WhenAsked);
    portal->setDebugBuild(PlatformHelper::instance()->isDebugBuild());
    mParts.use(portal, "MqttController",
               Life{{},
                    [this] {
                        afterFirstFrame([] {
                            if (MqttController* account = MqttController::getInstance())
                                account->restoreAccount();
                        });
                    },
                    {},
                    [] {
                        MqttController::shutdown();
                    }});

    // The firmware updaters fill the firmware-file table ("xup", "dup",
    // "evcsup"; the back end adds "bup" with its scanner) and are chained by
    // the back end. Before the back end in this list, so the library stops
    // and the updaters are unlinked after the hub dropped its subscribers.
    auto* firmware = mParts.own(std::make_unique<Startup::FirmwareUpdates>(
        QCoreApplication::applicationDirPath(), QUrl(portal->qpnApiHost()), productTable));
    mParts.step(Life{[firmware](QQmlContext& context) { firmware->publish(context); },
                     [firmware] { firmware->startLibrary(); },
                     [firmware] {
                         firmware->stopLibrary();
                         firmware->unlink();
                     },
                     {}});
    // The first online check loads the network's TLS library and sets it up;
    // what that and the first device's connection let go is handed back as
    // the start-up's was (the first trim comes before both).
    firmware->afterFirstOnlineCheck([] { malloc_trim(0); });
    KxQItemService::Updaters firmwareFiles;
    firmware->addFirmwareFiles(firmwareFiles);
    // Dictionary, hub, scanner and item service.
    auto* backend = mParts.own(std::make_unique<Startup::SharedBackend>());
    backend->build(mDictionary, productDb, firmwareFiles, &mApp, firmware);
    mParts.step(
        Life{[this, backend](QQmlContext& context) { backend->publish(context, mProductsHelper); },
             {},
             [backend] { backend->stop(); },
             {}});

    auto* files = mParts.own(std::make_unique<FileManager>(), "FileHandler");
    // Every file dialog's answer becomes a local file through it.
    mParts.own(std::make_unique<DialogFiles>(), "DialogFiles");
    // A file opened with the program is taken in once the main window listens
    // for incomingURL.
    const QUrl opened = QUrl::fromUserInput(mLink, QDir::currentPath());
    if (opened.isLocalFile() && QFileInfo(opened.toLocalFile()).isFile()) {
        mParts.step(Life{{},
                         [files, opened] {
                             QMetaObject::invokeMethod(
                                 files, [files, opened] { files->handleURL(opened); },
                                 Qt::QueuedConnection);
                         },
                         {},
                         {}});
    }
    // The style singleton follows the desktop's light or dark preference.
    mParts.own(std::make_unique<DesktopColorScheme>(true), "DesktopColorScheme");
    // Remembered passwords follow the portal account.
    mParts.own(std::make_unique<PortalPinStorage>(*portal, *pinManager));

    QuickConnectFromQR* quickConnect = QuickConnectFromQR::getInstance();
    QuickConnectFromQR::setShortLinkHost(UrlLinkParser::shortLinkHost());
    // A remote-product link is followed only with a signed-in portal account.
    quickConnect->setSignInCheck([] { return MqttController::getInstance()->isSignedIntoQpn(); });
    mParts.use(quickConnect, "QuickConnectFromQR");

    // Only the inverter pages ask for grid codes: they are read beside the
    // page loading instead of before it.
    mParts.own(std::make_unique<GridCodesHelper>(
                   std::async(std::launch::async | std::launch::deferred,
                              [] {
                                  return GridCodesHelper::readGridCodes(
                                      GridCodesHelper::gridCodesDefaultJsonPath);
                              })
                       .share()),
               "GridCodesHelper");
    mParts.own(std::make_unique<KxRegsHelper>(), "KxRegsHelper");
    // After the register dictionary: the table names its registers.
    mParts.own(std::make_unique<SettingsSyncHelper>(), "SettingsSyncHelper");

    auto* links = mParts.own(std::make_unique<UrlProtocolHandler>(), "UrlHandler");
    // Before the start link is handled: it may be the one that activates a
    // profile. A link from outside only asks; the window lets the user
    // confirm it.
    QObject::connect(links, &UrlProtocolHandler::profileActivationRequested,
                     ProfileManager::getInstance(), &ProfileManager::requestProfile);
    QObject::connect(links, &UrlProtocolHandler::portalLoginRequested, portal,
                     qOverload<const QString&, const QString&, const QString&, const QString&>(
                         &MqttController::createQpnAccessToken));
    // No page exists yet: only the effects of the link that need none happen
    // now; once the main page is up and the loop runs the link is handled
    // again, as one from the listener is, so its page effects happen too.
    // Handled here, not posted to the listener: there may be none (its
    // folder taken), or a newer instance may hold its name.
    if (!mLink.isEmpty()) {
        links->handleUrl(mLink);
        mParts.step(Life{{},
                         [links, link = mLink] {
                             QMetaObject::invokeMethod(
                                 links, [links, link] { links->handleUrl(link); },
                                 Qt::QueuedConnection);
                         },
                         {},
                         {}});
    }
    // After the start link: its quick connect needs the pages, and it comes
    // again through our own listener once they are loaded.
    QObject::connect(links, &UrlProtocolHandler::quickConnectRequested, quickConnect,
                     &QuickConnectFromQR::handleUrl);

    // Its converter cancels a running conversion when the program quits.
    mParts.own(std::make_unique<LogConverterHandle>(), "PravikSqliteToXls");
    auto* deviceList = mParts.own(std::make_unique<KxQItemListModel>(*root, *productDb));
    auto* localDevices = mParts.own(
        std::make_unique<DevicesFilter>(DevicesFilter::ShowLocal,
                                        DevicesFilter::SortByName | DevicesFilter::SortKnownFirst),
        "localDevices");
    localDevices->setSourceModel(deviceList);
    mParts.use(&LogHandler::instance(), "LogHandler");
    mParts.use(LocalSessionManager::instance(), "LocalSessionManager");
    mParts.use(PreferencesFormat::instance(), "Preferences");
    // Its loopback server and broker outlast the pages.
    mParts.own(std::make_unique<RemoteConsoleController>(), "RemoteConsole");

    auto* network = mParts.own(std::make_unique<QNetworkAccessManager>());
    mParts.own(std::make_unique<SelfUpdateChecker>(*network), "updateChecker");
    mParts.own(std::make_unique<KeyEmitter>(mEngine.get()), "keyEmitter");
}

bool WindowRun::start()
{
    Startup::logVersion();

    // "Roboto" is what pages get by default; icons ask for "Material Icons".
    // The faces the first page draws with come before it (registerFonts).
    QApplication::setFont(QFont(QStringLiteral("Roboto"), -1, -1, false));

    registerTypes();

    mEngine = std::make_unique<QQmlApplicationEngine>();
    // The module's qmldir lies at qrc:/qml/qmldir; through it pages reach the
    // script libraries.
    mEngine->addImportPath(QStringLiteral("qrc:/"));
    // The program's own QML modules with a plugin (the graph view's) lie in
    // qml/ beside it in the build and in qml/ of its private folder once
    // installed.
    const QString programDir = QCoreApplication::applicationDirPath();
    mEngine->addImportPath(programDir + QLatin1String("/qml"));
    mEngine->addImportPath(programDir + QLatin1String("/" TC_PRIVATEDIR_FROM_BIN "/qml"));

    // The worker of runWindow() may still be reading the tables.
    const bool tablesRead = mTablesRead.valid();
    if (tablesRead)
        mTablesRead.get();
    ProductsHelper::init(*mEngine, QString::fromLatin1(Startup::kProductsJson));
    if (!tablesRead)
        KxRegsHelper::init();

    makeParts();
    mParts.publish(*mEngine->rootContext());
    logHost();

    registerFonts();
    mEngine->load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    if (mEngine->rootObjects().isEmpty()) {
        // The engine has printed why; without a window there is nothing to
        // run, and a process left without one would look alive to the user.
        QLOG_FATAL() << "The main window could not be loaded";
        aboutToQuit();
        return false;
    }
    reportFirstFrame();
    // The other weights and the italics are for later pages; a window lays
    // its text out anew when the font database changes.
    afterFirstFrame([] { registerThemeFaces(ThemeFonts::Faces::Others); });
    // Start-up frees much of what it allocated (the dictionary's and the
    // first page's passing objects, on the workers' own heaps too), but the
    // allocator keeps freed pages mapped. Once the first page and its
    // devices have settled, they go back to the system.
    afterFirstFrame([] { QTimer::singleShot(kStartupSettledMs, [] { malloc_trim(0); }); });
    if (!loadProbe()) {
        aboutToQuit();
        return false;
    }

    mParts.start();

    QObject::connect(
        &mApp, &QCoreApplication::aboutToQuit, &mApp, [this] { aboutToQuit(); },
        Qt::DirectConnection);
    return true;
}

void WindowRun::logHost()
{
    const QString productName = PlatformHelper::getProductName();
    LogHandler::instance().setPlatformProductName(productName);
    QLOG_INFO() << "Product name:" << productName;
    QLOG_INFO() << "Version:" << QSysInfo::prettyProductName();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QLOG_INFO() << "Screen size:" << screen->availableSize().width()
                    << screen->availableSize().height();
        QLOG_INFO() << "Physical DPI:" << screen->physicalDotsPerInchX()
                    << screen->physicalDotsPerInchY();
        QLOG_INFO() << "Logical DPI:" << screen->logicalDotsPerInchX()
                    << screen->logicalDotsPerInchY();
        QLOG_INFO() << "Device Pixel ratio:" << screen->devicePixelRatio();
    }
}

void WindowRun::registerFonts()
{
    // The device list draws text and icons in its first frame: without these
    // faces every glyph went through the system's fallback search, opening
    // font after font, and the icons came out as wrong glyphs until the
    // faces arrived.
    if (mFontListRead.valid())
        mFontListRead.get();
    registerThemeFaces(ThemeFonts::Faces::FirstPage);
}

void WindowRun::afterFirstFrame(std::function<void()> work)
{
    auto* window = qobject_cast<QQuickWindow*>(mEngine->rootObjects().value(0));
    if (!window) {
        work();
        return;
    }
    // Queued: the signal may come from the render thread, and the work
    // belongs to this one.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &mApp, std::move(work),
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void WindowRun::reportFirstFrame()
{
    if (qEnvironmentVariableIsEmpty(kReportFirstFrameVariable))
        return;
    auto* window = qobject_cast<QQuickWindow*>(mEngine->rootObjects().value(0));
    if (!window)
        return;
    // Direct: the signal comes from the render thread, and a queued call would
    // wait for whatever the GUI thread still does after the frame is out.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] { ProcessClock::reportFirstFrame(kReportFirstFrameVariable); },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
}

bool WindowRun::loadProbe()
{
    const QByteArray probe = qgetenv(kProbeVariable);
    if (probe.isEmpty())
        return true;
    tcDebug(lcMain) << "Loading QML probe" << probe;
    // The probe's handle on the window: its members, as pages see them.
    mEngine->rootContext()->setContextProperty(QStringLiteral("probeWindow"),
                                               mEngine->rootObjects().value(0));
    const qsizetype before = mEngine->rootObjects().size();
    mEngine->load(QUrl::fromLocalFile(QString::fromLocal8Bit(probe)));
    // A probe drives a test: one that did not load would leave the test
    // waiting for output that never comes.
    if (mEngine->rootObjects().size() == before) {
        QLOG_FATAL() << "The QML probe could not be loaded:" << probe;
        return false;
    }
    return true;
}

void WindowRun::aboutToQuit()
{
    QLOG_INFO() << "App is about to quit";
    mParts.stop();

    // The pages go before the objects they refer to. The component cache
    // goes with the engine, not before: a component that was still loading
    // at the quit is compiled on the engine's loader thread, and clearing
    // the cache frees what that thread is working on (a crash at quit,
    // seen with an empty disk cache). The engine stops its loader thread
    // before it frees its types.
    if (mEngine) {
        mEngine->clearSingletons();
        mEngine.reset();
    }
    QLOG_INFO() << "QML Application engine deleted";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    mParts.drop();
    QLOG_INFO() << "Back end deleted";
}

int runWindow(int& argc, char** argv)
{
    qCDebug(lcMain) << "Start gui app";
    Startup::setApplicationNames();
    Startup::installLogging();

    Startup::prepareWebEngine();
    // Read on a worker while the application object is made. Both outlive
    // the run, so one that ends early (a link handed on) still waits for the
    // worker before the dictionary goes.
    Startup::Dictionary dictionary;
    // Deferred (read in start()) only when no thread can be had.
    std::future<void> tablesRead =
        std::async(std::launch::async | std::launch::deferred, [&dictionary] {
            // The dictionary shares nothing with the tables below; read one
            // after the other they were the longest wait of the first page.
            std::future<void> dictionaryRead = std::async(
                std::launch::async | std::launch::deferred, [&dictionary] { dictionary.load(); });
            ProductsHelper::load(QString::fromLatin1(Startup::kProductsJson));
            KxRegsHelper::init();
            // The settings manager made in start() then only copies it.
            BuiltInSettingsTables::templates();
            dictionaryRead.get();
        });
    // Beside it: the system's font configuration, which the first page's
    // faces and text otherwise wait for.
    std::future<void> fontsRead = std::async(std::launch::async | std::launch::deferred,
                                             ThemeFonts::readSystemFontConfiguration);
    QApplication app(argc, argv);
    // A logout or a service manager's stop ends the run as closing the
    // window does, question and all; one that comes during start-up, once
    // the loop runs.
    QuitOnSignal quitOnSignal(QuitOnSignal::Ending::CloseWindows);
    // The picture the desktop shows in the window's title bar and switcher;
    // the menu entry installs the same one under the desktop file's name.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/theme/logo_tamseloconnect.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("tamseloconnect"));
    // The product store needs the SQL driver before the first page; its
    // library is loaded beside the engine's making (waited for before the
    // application object goes).
    std::future<void> sqlDriverLoaded =
        std::async(std::launch::async | std::launch::deferred, ProductDb::loadDriver);
    // The system's font list, which the theme's faces must follow, is read
    // beside the engine's making too, once the font configuration is there;
    // the font database is shared by threads under its own lock.
    std::future<void> fontListRead = std::async(std::launch::async | std::launch::deferred,
                                                [fonts = std::move(fontsRead)]() mutable {
                                                    fonts.get();
                                                    QFontDatabase::families();
                                                });

    // Read once Qt has taken its own options out of the arguments.
    const Startup::CommandLine commandLine =
        Startup::readCommandLine(QCoreApplication::arguments());
    if (commandLine.outcome != Startup::CommandLine::Outcome::Window)
        return Startup::reportAndExit(commandLine);
    const QString& link = commandLine.link;
    if (!link.isEmpty() && LinkHandOff::postUrlSchemeLink(link))
        return 0;

    QQuickStyle::setStyle(QStringLiteral("Material"));

    WindowRun run(app, link, dictionary, std::move(tablesRead), std::move(fontListRead));
    if (!run.start())
        return 1;
    const int code = QApplication::exec();
    QLOG_INFO() << "Exiting application:" << code;
    return code;
}
