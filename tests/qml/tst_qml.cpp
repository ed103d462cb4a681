#include "app/i18n/Translations.h"
#include "app/log/LogHandler.h"
#include "app/shell/DesktopColorScheme.h"
#include "app/shell/PlatformHelper.h"
#include "app/startup/StartupCommon.h"
#include "devices/models/DevicesFilter.h"
#include "devices/models/ItemModelTypes.h"
#include "devices/models/KxQItemListModel.h"
#include "devices/models/KxQItemServiceFilter.h"
#include "devices/models/ParentDevicesListModel.h"
#include "devices/products/ProductsHelper.h"
#include "devices/scanner/KxDeviceScanner.h"
#include "devices/store/ProductDb.h"
#include "firmware/finders/DupUpdateFinder.h"
#include "firmware/finders/EvcsUpdateFinder.h"
#include "firmware/finders/VupUpdateFinder.h"
#include "firmware/finders/XupUpdateFinder.h"
#include "firmware/library/DetachedUpdateFinderHandler.h"
#include "kxbusupdater/VffUpdateFinder.h"
#include "platform/kxqitems/KxQItems.h"
#include "platform/kxqitems/KxQuickItem.h"
#include "registers/helpers/GridCodesHelper.h"
#include "registers/helpers/KxRegsHelper.h"
#include "security/NetworkKeyStore.h"
#include "settings/AppFolders.h"
#include "settings/FileManager.h"
#include "settings/InstallerPassword.h"
#include "settings/ProfileManager.h"
#include "settings/SettingsManager.h"
#include "tests/qml/DevicePageTypes.h"
#include "tests/qml/DialogKinds.h"
#include "tests/qml/FileDialogDriver.h"
#include "tests/qml/FirmwareFiles.h"
#include "tests/qml/KxQmlTestTree.h"
#include "tests/qml/OpenedUrls.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/qml/ScriptedQuickConnect.h"
#include "tests/qml/SerialPortFailures.h"
#include "tests/qml/TemplateSettings.h"
#include "tests/qml/TestApplication.h"
#include "tests/tools/GatewayLogFixture.h"
#include "tools/LogConverterHandle.h"
#include "trends/TrendsManager.h"
#include "trends/graphs/GraphHandler.h"

#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest/QtQuickTest>

#include <memory>

// The program's own QML module "qml" (qrc:/qml/...), so tests can load pages.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

// Registers the back-end types the pages import and hands the tests a handle
// on the item tree. Shared by every tst_*.qml of this folder.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        // As the program chooses it: the video popups' clips play with this
        // back end only.
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        // Pages keep their choices in the settings store: a run of its own.
        qputenv("XDG_CONFIG_HOME", m_configDir.path().toLocal8Bit());
        ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));
        quickpage::prepareApplication(QStringLiteral("tst_qml"));
        ItemModelTypes::registerQmlTypes();
        qmlRegisterUncreatableType<DevicesFilter>("com.tamselo.tamselo_connect", 1, 0,
                                                  "DevicesFilter",
                                                  QStringLiteral("given as \"localDevices\""));
        qmlRegisterType<KxQItemServiceFilter>("com.tamselo.tamselo_connect", 1, 0,
                                              "KxQItemFilteredList");
        quickpage::registerDevicePageTypes();
        qmlRegisterType<SettingsManager>("com.tamselo.tamselo_connect", 1, 0,
                                         "ProductSettingsManager");
        GraphHandler::registerQmlType();
        // The debug-only paths (the bug button of product info and the debug
        // pages it opens) in a run of their own, whatever the build.
        if (qEnvironmentVariableIntValue("TC_QML_DEBUG_BUILD") == 1)
            PlatformHelper::instance()->setDebugBuild(true);
        m_openedUrls = std::make_unique<OpenedUrls>();
        // The product table, which the window hands to the product script.
        ProductsHelper::load(QString::fromLatin1(Startup::kProductsJson));
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        // The colour scheme does not follow this machine's desktop: tests write it.
        quickpage::prepareEngine(*engine, m_colorScheme);
        engine->rootContext()->setContextProperty(QStringLiteral("TestTree"), &m_tree);
        // Where page tests leave their pictures; empty: no pictures.
        engine->rootContext()->setContextProperty(QStringLiteral("ShotsDir"),
                                                  qEnvironmentVariable("TC_SHOTS_DIR"));
        // Where export tests leave files for a check outside the engine;
        // empty: none are written.
        engine->rootContext()->setContextProperty(QStringLiteral("ExportDir"),
                                                  qEnvironmentVariable("TC_EXPORT_DIR"));
        engine->rootContext()->setContextProperty(QStringLiteral("TestOpenedUrls"),
                                                  m_openedUrls.get());
        engine->rootContext()->setContextProperty(QStringLiteral("TestDialogKinds"),
                                                  &m_dialogKinds);
        // The device list as the window run builds it, over a store of its own.
        m_productDb =
            std::make_unique<ProductDb>(ProductDb::Location{m_storeDir.path(), QString()});
        m_devices = std::make_unique<KxQItemListModel>(*KxQItems::getRoot(), *m_productDb);
        m_localDevices = std::make_unique<DevicesFilter>(
            DevicesFilter::ShowLocal, DevicesFilter::SortKnownFirst | DevicesFilter::SortByName);
        m_localDevices->setSourceModel(m_devices.get());
        engine->rootContext()->setContextProperty(QStringLiteral("localDevices"),
                                                  m_localDevices.get());
        engine->rootContext()->setContextProperty(QStringLiteral("ProductsHelper"),
                                                  &m_productsHelper);
        // The window's left panel opens settings files through it.
        m_settingsManager = std::make_unique<SettingsManager>(KxQItems::getRoot());
        engine->rootContext()->setContextProperty(QStringLiteral("SettingsManager"),
                                                  m_settingsManager.get());
        engine->rootContext()->setContextProperty(QStringLiteral("TemplateSettings"),
                                                  &m_templateSettings);
        // Not as "trendsManager": only a test that hands it to its pages on
        // purpose gets stored trends.
        m_trendsManager = std::make_unique<TrendsManager>(KxQItems::getRoot());
        engine->rootContext()->setContextProperty(QStringLiteral("TestTrendsManager"),
                                                  m_trendsManager.get());
        engine->rootContext()->setContextProperty(QStringLiteral("ProductDB"), m_productDb.get());
        // Network keys under a key of this run, as if the keychain had one;
        // every test file's engine reads the rows of the ones before.
        m_networkKeys = std::make_unique<NetworkKeyStore>(*m_productDb);
        m_networkKeys->useCipher(PinCipher(m_networkCipherKey));
        engine->rootContext()->setContextProperty(QStringLiteral("NetworkKeyStore"),
                                                  m_networkKeys.get());
        // The program's folders lie below a data home of this run.
        qputenv("XDG_DATA_HOME", m_dataDir.path().toLocal8Bit());
        QDir().mkpath(AppFolders::settings());
        engine->rootContext()->setContextProperty(QStringLiteral("FileHandler"), &m_fileManager);
        m_translations = std::make_unique<Translations>();
        engine->rootContext()->setContextProperty(QStringLiteral("Translations"),
                                                  m_translations.get());
        // The real scanner with no transports but serial, and no serial port:
        // its scanning window is what the device list follows.
        m_scanner =
            std::make_unique<KxDeviceScanner>(KxQItems::getRoot(), nullptr, nullptr, nullptr);
        m_scanner->setPortLister([] { return QList<KxDeviceScanner::PortEntry>(); });
        m_scanner->setScanningWindowMs(300);
        // Its one serial port, when a test feeds one in, and what opening it meets.
        m_serialPorts = std::make_unique<SerialPortFailures>(*m_scanner);
        engine->rootContext()->setContextProperty(QStringLiteral("TestSerialPorts"),
                                                  m_serialPorts.get());
        engine->rootContext()->setContextProperty(QStringLiteral("DeviceDiscovery"),
                                                  m_scanner.get());
        engine->rootContext()->setContextProperty(QStringLiteral("QuickConnectFromQR"),
                                                  &m_quickConnect);
        // The settings pages' installer password is "kvt" here.
        // The real update finders over an empty application folder: the
        // firmware pages describe the files the tests write.
        m_finders = std::make_unique<DetachedUpdateFinderHandler>(m_finderDir.path());
        engine->rootContext()->setContextProperty(QStringLiteral("DupUpdateFinder"),
                                                  m_finders->getDupUpdateFinder());
        engine->rootContext()->setContextProperty(QStringLiteral("XupUpdateFinder"),
                                                  m_finders->getXupUpdateFinder());
        engine->rootContext()->setContextProperty(QStringLiteral("VffUpdateFinder"),
                                                  m_finders->getVffUpdateFinder());
        engine->rootContext()->setContextProperty(QStringLiteral("VupUpdateFinder"),
                                                  m_finders->getVupUpdateFinder());
        engine->rootContext()->setContextProperty(QStringLiteral("EvcsUpdateFinder"),
                                                  m_finders->getEvcsUpdateFinder());
        engine->rootContext()->setContextProperty(QStringLiteral("TestFirmwareFiles"),
                                                  &m_firmwareFiles);
        engine->rootContext()->setContextProperty(QStringLiteral("TestFileDialog"), &m_fileDialog);
        // Pages save pictures of themselves there when it is set.
        engine->rootContext()->setContextProperty(QStringLiteral("TestShotsDir"),
                                                  qEnvironmentVariable("TC_SHOTS_DIR"));
        m_installerPassword = std::make_unique<InstallerPassword>(
            InstallerPassword::storedValue(QStringLiteral("kvt"), QByteArrayLiteral("test salt")));
        engine->rootContext()->setContextProperty(QStringLiteral("InstallerPassword"),
                                                  m_installerPassword.get());
        // The program's log converter, loaded from its plugin as the program
        // loads it, over databases that the test makes.
        engine->rootContext()->setContextProperty(QStringLiteral("PravikSqliteToXls"),
                                                  &m_logConverter);
        engine->rootContext()->setContextProperty(QStringLiteral("TestGatewayLog"), &m_gatewayLogs);
        // Only the trends pages get the real manager: elsewhere a device page
        // with stored trends would start fetching them and write to the tree.
        if (qEnvironmentVariableIntValue("TC_QML_TRENDS") == 1) {
            m_trends = std::make_unique<TrendsManager>(KxQItems::getRoot());
            engine->rootContext()->setContextProperty(QStringLiteral("trendsManager"),
                                                      m_trends.get());
            // The exports add a time column under a profile that shows repair items.
            engine->rootContext()->setContextProperty(QStringLiteral("ProfileManager"),
                                                      ProfileManager::getInstance());
        }
        // The real log handler only where a page's support log is checked:
        // it takes over the message handler of the whole run.
        if (qEnvironmentVariableIntValue("TC_QML_LOG_HANDLER") == 1)
            engine->rootContext()->setContextProperty(QStringLiteral("LogHandler"),
                                                      &LogHandler::instance());
        // Only the inverter settings pages get the grid codes and the register
        // look-ups: with them every inverter item set asks the grid codes.
        if (qEnvironmentVariableIntValue("TC_QML_GRIDCODES") == 1) {
            KxRegsHelper::init();
            m_gridCodes = std::make_unique<GridCodesHelper>();
            engine->rootContext()->setContextProperty(QStringLiteral("GridCodesHelper"),
                                                      m_gridCodes.get());
            engine->rootContext()->setContextProperty(QStringLiteral("KxRegsHelper"), &m_kxRegs);
        }
    }

private:
    QTemporaryDir m_configDir;
    QTemporaryDir m_finderDir;
    std::unique_ptr<DetachedUpdateFinderHandler> m_finders;
    FirmwareFiles m_firmwareFiles;
    FileDialogDriver m_fileDialog;
    QTemporaryDir m_dataDir;
    FileManager m_fileManager;
    KxQmlTestTree m_tree;
    ProductsHelper m_productsHelper;
    std::unique_ptr<Translations> m_translations;
    std::unique_ptr<KxDeviceScanner> m_scanner;
    std::unique_ptr<SerialPortFailures> m_serialPorts;
    ScriptedQuickConnect m_quickConnect;
    std::unique_ptr<OpenedUrls> m_openedUrls;
    DialogKinds m_dialogKinds;
    DesktopColorScheme m_colorScheme{false};
    QTemporaryDir m_storeDir;
    std::unique_ptr<ProductDb> m_productDb;
    std::unique_ptr<NetworkKeyStore> m_networkKeys;
    const QByteArray m_networkCipherKey = PinCipher::newKey();
    std::unique_ptr<KxQItemListModel> m_devices;
    std::unique_ptr<DevicesFilter> m_localDevices;
    std::unique_ptr<SettingsManager> m_settingsManager;
    std::unique_ptr<TrendsManager> m_trendsManager;
    TemplateSettings m_templateSettings;
    std::unique_ptr<InstallerPassword> m_installerPassword;
    LogConverterHandle m_logConverter;
    GatewayLogFixture m_gatewayLogs;
    std::unique_ptr<TrendsManager> m_trends;
    std::unique_ptr<GridCodesHelper> m_gridCodes;
    KxRegsHelper m_kxRegs;
};

// As QUICK_TEST_MAIN_WITH_SETUP, but with the application object made here,
// so that pages with charts can have a QApplication; the test runner uses the
// one it finds.
int main(int argc, char** argv)
{
    const std::unique_ptr<QGuiApplication> app = quickpage::makeApplication(argc, argv);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "qml", nullptr, &setup);
}

#include "tst_qml.moc"
