#pragma once

// What the program's QML module needs outside the program: the names
// Qt.labs.settings stores under, the value item and the random-byte source the
// module imports, the back-end objects the style singleton reads and the
// program's faces. Shared by the QML test runners, the gallery shots and the
// theme-switch benchmark.

#include "TcVersion.h"
#include "app/i18n/Translations.h"
#include "app/labelscan/LabelScanner.h"
#include "app/quick/TcQuickItem.h"
#include "app/shell/ByteArrayUtilHelper.h"
#include "app/shell/ChargerError.h"
#include "app/shell/DesktopColorScheme.h"
#include "app/shell/DeviceGuardWords.h"
#include "app/shell/EdgeSwipe.h"
#include "app/shell/FileChooserDialog.h"
#include "app/shell/KeyboardFocus.h"
#include "app/shell/KxbusError.h"
#include "app/shell/PinHelper.h"
#include "app/shell/PlatformHelper.h"
#include "app/shell/RandomBytes.h"
#include "app/shell/ScreenWorkArea.h"
#include "app/shell/ShownTabChain.h"
#include "app/shell/WebLinks.h"
#include "app/theme/ThemeFonts.h"
#include "devices/models/ParentDevicesListModel.h"
#include "devices/products/ProductsHelper.h"
#include "devices/store/ProductDb.h"
#include "gateway/MqttController.h"
#include "platform/kxqitems/KxQItems.h"
#include "security/NetworkKeyStore.h"
#include "security/PinManager.h"
#include "security/quickconnect/QuickConnectFromQR.h"
#include "security/websession/LocalSessionManager.h"
#include "settings/DialogFiles.h"
#include "settings/FileManager.h"
#include "settings/InstallerPassword.h"
#include "settings/ProfileManager.h"
#include "settings/SettingsManager.h"
#include "tests/sim/PrivateFolders.h"

#include <QtCore/QCoreApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/qqml.h>
#include <QtQuickControls2/QQuickStyle>

#include <memory>

namespace quickpage {

// The portal account as the window run makes it: signed out, its stored
// account read only when asked.
class Portal : public MqttController
{
public:
    explicit Portal(QObject* parent) : MqttController(parent, AccountRestore::WhenAsked) {}
};

// Before the first engine exists.
inline bool prepareApplication(const QString& applicationName)
{
    // The objects every engine gets keep settings and caches: a run that
    // chose no folders of its own gets them below a folder of this run, never
    // the user's.
    if (!privatefolders::use())
        return false;
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tamselo.example"));
    QCoreApplication::setApplicationName(applicationName);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // As the program starts: pages read files and resources (a chosen
    // firmware file, the time-zone table) with a GET request.
    qputenv("QML_XHR_ALLOW_FILE_READ", "1");
    // The value item under the rows.
    qmlRegisterType<TcQuickItem>("com.tamselo.kxlib", 1, 0, "KxQuickItem");
    // The error texts of the solar history's error badges.
    qmlRegisterType<ChargerError>("com.tamselo.kxlib", 1, 0, "ChargerError");
    // The bus error texts of the bus inverter/chargers' alarm table.
    qmlRegisterType<KxbusError>("com.tamselo.kxlib", 1, 0, "KxbusError");
    DeviceGuardWords::registerQmlSingleton();
    // The chain of parent devices that every device's item set follows.
    qmlRegisterType<ParentDevicesListModel>("com.tamselo.tamselo_connect", 1, 0,
                                            "ParentDevicesList");
    RandomBytes::registerQmlSingleton();
    // The payload packer of the settings lock, which every item set has.
    qmlRegisterType<ByteArrayUtilHelper>("com.tamselo.bytearrayhelper", 1, 0,
                                         "ByteArrayUtilHelper");
    PinHelper::registerQmlSingleton();
    // The script library hands the pages' web links to it.
    WebLinks::registerQmlSingleton();
    // The platform's edge gestures, as the window run registers them.
    qmlRegisterType<EdgeSwipe>("com.tamselo.tamselo_connect", 1, 0, "EdgeSwipe");
    // Every file dialog of the pages.
    FileChooserDialog::registerQmlType();
    // The window's size limits keep inside the screen's work area.
    ScreenWorkArea::registerQmlType();
    // The file types of the file opened from outside, as the window reads them.
    qmlRegisterUncreatableType<FileManager>("com.tamselo.tamselo_connect", 1, 0, "FileManager",
                                            QStringLiteral("Do not instance"));
    LabelScanner::registerQmlType();
    return ThemeFonts::registerApplicationFonts();
}

// `colorScheme` must outlive the engine. It does not follow this machine's
// desktop, so the pictures do not depend on where they are taken.
//
// The window run always publishes these, and pages use them without asking
// whether they exist; the ones made here are children of the engine. A runner
// that needs its own sets it again afterwards.
inline void prepareEngine(QQmlEngine& engine, DesktopColorScheme& colorScheme)
{
    // The module's qmldir (and with it its script libraries) lies at qrc:/qml.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlContext* context = engine.rootContext();
    context->setContextProperty(QStringLiteral("PlatformHelper"), PlatformHelper::instance());
    context->setContextProperty(QStringLiteral("ProfileManager"), ProfileManager::getInstance());
    // Its rows stay empty unless the runner loads the product file.
    context->setContextProperty(QStringLiteral("ProductsHelper"), new ProductsHelper(&engine));
    // Follows the system language, as the program does.
    context->setContextProperty(QStringLiteral("Translations"), new Translations(nullptr, &engine));
    context->setContextProperty(QStringLiteral("DesktopColorScheme"), &colorScheme);
    // Tab goes as in the program: only to what is shown.
    ShownTabChain::install();
    // One focus mark; Return presses a focused push button.
    KeyboardFocus::install();
    context->setContextProperty(QStringLiteral("FileHandler"), new FileManager(&engine));
    context->setContextProperty(QStringLiteral("DialogFiles"), new DialogFiles(&engine));
    context->setContextProperty(QStringLiteral("SettingsManager"),
                                new SettingsManager(KxQItems::getRoot(), &engine));
    context->setContextProperty(QStringLiteral("InstallerPassword"),
                                new InstallerPassword(&engine));
    context->setContextProperty(QStringLiteral("AppVersion"),
                                QString::fromLatin1(TcVersion::kText));
    context->setContextProperty(QStringLiteral("MqttController"), new Portal(&engine));
    // Lives for the whole run, as in the program.
    context->setContextProperty(QStringLiteral("LocalSessionManager"),
                                LocalSessionManager::instance());
    context->setContextProperty(QStringLiteral("QuickConnectFromQR"),
                                new QuickConnectFromQR(QString(), &engine));
    // Published empty: the main window and its page stack (names pages
    // reach by scope; a page under test has no window around it), and the
    // parts of the window run a runner gives only where it tests them (each
    // sets the real one afterwards). Pages check these for null, so a
    // misspelt name still fails loudly.
    for (const char* name :
         {"appWindow",          "stackView",        "trendsManager",          "GridCodesHelper",
          "SettingsSyncHelper", "UrlHandler",       "MinimumFwVersionReader", "HttpUpdater",
          "ItemService",        "FirmwareManager",  "RemoteConsole",          "LogHandler",
          "XupUpdateFinder",    "BupUpdateFinder",  "DupUpdateFinder",        "VffUpdateFinder",
          "VupUpdateFinder",    "EvcsUpdateFinder", "DeviceDiscovery",        "KxRegsHelper",
          "updateChecker"})
        context->setContextProperty(QString::fromLatin1(name),
                                    QVariant::fromValue<QObject*>(nullptr));
    // The product store below the run's data folder, with the password and
    // network-key stores over it as the window run links them; the keychain
    // is never asked, so stored keys stay unreadable.
    auto* productDb = new ProductDb(&engine, &engine);
    auto* pins = new PinManager(*productDb, &engine, PinManager::KeyRead::WhenAsked);
    auto* networkKeys = new NetworkKeyStore(*productDb, &engine);
    networkKeys->follow(*pins);
    context->setContextProperty(QStringLiteral("ProductDB"), productDb);
    context->setContextProperty(QStringLiteral("PinManager"), pins);
    context->setContextProperty(QStringLiteral("NetworkKeyStore"), networkKeys);
}

// The style singleton as pages see it (owned by the engine); null if the
// module is not linked in. Read through a page of its own, since the
// module's types exist only once something imports it.
inline QObject* styleSingleton(QQmlEngine& engine)
{
    QQmlComponent probe(&engine);
    probe.setData("import QtQml\nimport qml\nQtObject { property var style: VStyle }\n",
                  QUrl(QStringLiteral("qrc:/qml/style_probe.qml")));
    const std::unique_ptr<QObject> object(probe.create());
    return object ? object->property("style").value<QObject*>() : nullptr;
}

} // namespace quickpage
