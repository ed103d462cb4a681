/*
 * Carries out the set-up steps that the window run and the service run share, and builds the chain
 * that brings device data to the item service. Names and logging come first; Dictionary::load()
 * then fills the registers that SharedBackend::build() needs for the item service. build() joins
 * scanner and item service through one hub, and publish() hands the results to QML. stop() ends
 * the scan before it empties the hub, while the objects stay until the destructor runs.
 */
#include "app/startup/StartupCommon.h"

#include "TcVersion.h"
#include "app/log/LogHandler.h"
#include "app/quick/TcQuickItem.h"
#include "app/shell/ChargerError.h"
#include "app/shell/DeviceGuardWords.h"
#include "app/shell/KxbusError.h"
#include "app/shell/PinHelper.h"
#include "app/shell/PlatformHelper.h"
#include "app/shell/RandomBytes.h"
#include "app/shell/WebLinks.h"
#include "app/startup/FirmwareUpdates.h"
#include "app/startup/StartupLog.h"
#include "ble/KxBleTransportFactory.h"
#include "devices/kxbus/KxbusInterfaceService.h"
#include "devices/products/KxProductTable.h"
#include "devices/products/ProductsHelper.h"
#include "devices/scanner/KxDeviceScanner.h"
#include "devices/store/ProductDb.h"
#include "devices/store/ProductDbNetwork.h"
#include "devices/store/ProductDbProduct.h"
#include "gateway/MqttController.h"
#include "gateway/QtMqttStack.h"
#include "network/KxNetworkTransportFactory.h"
#include "platform/kxqitems/KxQItems.h"
#include "platform/preferences/PreferencesFormat.h"
#include "platform/version/TcQmlModules.h"
#include "registers/helpers/ConnManCodec.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "settings/InstallerPassword.h"
#include "settings/ProfileManager.h"
#include "transport/DynamicHub.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickWindow>

namespace Startup {

void setApplicationNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tamselo.example"));
    QCoreApplication::setApplicationName(QStringLiteral("Tamselo Connect"));
    PreferencesFormat::install();
}

void logVersion()
{
    tcDebug(lcMain) << "Application version:" << TcVersion::kText;
}

void installLogging()
{
    LogHandler::instance();
    // Matches each category whose name begins with qt.bluetooth, debug messages included. A later
    // setFilterRules() call replaces this rule, so further rules belong in the same string, on
    // lines of their own.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.bluetooth*=true"));
}

void prepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

void connectSupportLog(ProductDb* productDb)
{
    // The log handler is a singleton that can outlive the store. Both lambdas keep a copy of this
    // pointer, which turns null when the store is deleted, and then return an empty list.
    QPointer<ProductDb> store(productDb);
    LogHandler::instance().setSupportLogProductSource(
        [store] {
            QList<SupportLogProduct> rows;
            const QVariantList products =
                store ? store->getProductMask(QStringLiteral("%")) : QVariantList();
            for (const QVariant& row : products) {
                const auto p = row.value<ProductDbProduct>();
                rows.append({QString::fromUtf8(kxProductGetName(p.productId)), p.productName,
                             p.productId, p.serial});
            }
            return rows;
        },
        [store] {
            QList<SupportLogNetwork> rows;
            const QVariantList networks = store ? store->getNetworks() : QVariantList();
            for (const QVariant& row : networks) {
                const auto n = row.value<ProductDbNetwork>();
                rows.append({n.networkId, n.networkName});
            }
            return rows;
        });
}

void Dictionary::load()
{
    // A plain flag without a lock, so calls must not overlap. In the window run a worker loads
    // first, and its future is waited for before build() calls load() again.
    if (mLoaded)
        return;
    const KxregDictionaryLoader::Deserializers deserializers =
        ConnMan::Deserialization::CreateDeserializationMap();
    const KxregDictionaryLoader::Serializers serializers =
        ConnMan::Serialization::CreateSerializationMap();
    const KxregTables& tables = KxregTables::builtIn();
    mRegisters = KxregDictionaryLoader::load(tables, tables, &deserializers, &serializers);
    // Set last, so a load that throws leaves the flag false and the next call tries again.
    mLoaded = true;
}

namespace {
// Adds gateway, Bluetooth and bus-interface creation to the network factory. The scanner gets a
// plain pointer to it, so SharedBackend must keep it until the scanner is deleted.
class AppTransportFactory : public KxNetworkTransportFactory
{
public:
    KxScanTransport* createMqttLocal(quint8 interfaceId, const DupUpdateFinder* dupFinder,
                                     const XupUpdateFinder* xupFinder, QObject* parent) override
    {
        return createGateways(interfaceId, QtMqttStack::StackType::Local, dupFinder, xupFinder,
                              parent);
    }

    KxScanTransport* createMqttPortal(quint8 interfaceId, const DupUpdateFinder* dupFinder,
                                      const XupUpdateFinder* xupFinder, QObject* parent) override
    {
        return createGateways(interfaceId, QtMqttStack::StackType::Qpn, dupFinder, xupFinder,
                              parent);
    }

    KxScanTransport* createBluetooth(quint8 interfaceId, KxBleStorageInterface* storage,
                                     const UpdateFinder* finder, QObject* parent,
                                     std::function<void()> scanningChanged) override
    {
        return KxBleTransportFactory::create(interfaceId, storage, finder, parent,
                                             std::move(scanningChanged));
    }

    // The one bus-interface layer of the run, kept here as the scanner
    // expects.
    KxScanBusInterface* createBusInterface(const QString& systemLocation, KxQItem* root,
                                           const QString& firmwareFolder) override
    {
        // The first request makes the service; later ones reuse it and ignore their root and
        // firmwareFolder. Asked for port A and then port B, it returns the same object twice, the
        // second time set to B. The factory keeps ownership.
        if (!mBus)
            mBus = KxbusInterfaceService::create(root, firmwareFolder);
        mBus->setSerial(systemLocation);
        return mBus.get();
    }

private:
    std::unique_ptr<KxbusInterfaceService> mBus;

    // Both kinds of gateway session run through the portal account. It is
    // asked for without reading the stored account: the service run never
    // touches the keychain, and the window run reads it after its first
    // frame. Once the account has ended (shutdown) there are no gateways.
    static KxScanTransport* createGateways(quint8 interfaceId, QtMqttStack::StackType type,
                                           const DupUpdateFinder* dupFinder,
                                           const XupUpdateFinder* xupFinder, QObject* parent)
    {
        MqttController* account =
            MqttController::getInstance(MqttController::AccountRestore::WhenAsked);
        if (!account)
            return nullptr;
        return new QtMqttStack(interfaceId, type, dupFinder, xupFinder, parent, account);
    }
};
} // namespace

// Defaulted here, not in the header, because the unique_ptr members need complete types that the
// header just forward-declares.
SharedBackend::SharedBackend() = default;

SharedBackend::~SharedBackend()
{
    // Runs before the members are destroyed, so the factory still exists while the scanner takes
    // its transports down. Deleting a child also removes it from its parent, but a parent deleted
    // first would leave this pointer dangling: the back end must go before scannerParent.
    delete mScanner;
}

void SharedBackend::build(Dictionary& dictionary, ProductDb* store,
                          const KxQItemService::Updaters& firmwareFiles, QObject* scannerParent,
                          FirmwareUpdates* firmware)
{
    dictionary.load();

    KxQItem* root = KxQItems::getRoot();
    mHub = new KxIf::DynamicHub;
    // The gateway, network and Bluetooth transports come from the factory.
    mTransportFactory = std::make_unique<AppTransportFactory>();
    mScanner = new KxDeviceScanner(root, store, mHub, mHub, scannerParent, mTransportFactory.get());
    // A copy, since the caller's table is const and the Bluetooth entries need the scanner made
    // just above. It must be complete before the item service receives it.
    KxQItemService::Updaters files = firmwareFiles;
    if (firmware)
        FirmwareUpdates::addBluetoothFiles(files, *mScanner);
    mItemService = std::make_unique<KxQItemService>(root, dictionary.registers(), files);
    // Direct: the scanner's slot has finished by the time the emitting call returns, on whichever
    // thread that is.
    QObject::connect(mItemService.get(), &KxQItemService::deviceRootItemSet, mScanner,
                     &KxDeviceScanner::deviceRootItemSet, Qt::DirectConnection);
    if (firmware) {
        firmware->handFinders(*mScanner);
        firmware->chain(*mHub, *mItemService);
    } else {
        // The service run updates no firmware: the item service sits right
        // below the hub.
        mHub->connect(static_cast<KxIf::SubscriberAbstract*>(mItemService.get()));
        mItemService->setPublisher(mHub);
    }
    // Done with and without firmware updaters. The cast selects the connect() overload, as the
    // item service is both kinds of subscriber.
    mHub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(mItemService.get()));

    const char* const kxLib = TcQmlModule::kKxLib;
    qmlRegisterType<TcQuickItem>(kxLib, 1, 0, "KxQuickItem");
    qmlRegisterType<ChargerError>(kxLib, 1, 0, "ChargerError");
    qmlRegisterType<KxbusError>(kxLib, 1, 0, "KxbusError");
    DeviceGuardWords::registerQmlSingleton();
    // The script library imports it for the keys it generates.
    RandomBytes::registerQmlSingleton();
    PinHelper::registerQmlSingleton();
    // The script library hands the pages' web links to it.
    WebLinks::registerQmlSingleton();

    // The settings pages check the installer password against its hash.
    mInstallerPassword = std::make_unique<InstallerPassword>();
}

void SharedBackend::publish(QQmlContext& context, ProductsHelper& productsHelper) const
{
    // The context takes no ownership of these objects, so they must outlive the pages. build()
    // must have run, or the last three properties would be null.
    context.setContextProperty(QStringLiteral("ProductsHelper"), &productsHelper);
    context.setContextProperty(QStringLiteral("ProfileManager"), ProfileManager::getInstance());
    context.setContextProperty(QStringLiteral("PlatformHelper"), PlatformHelper::instance());
    context.setContextProperty(QStringLiteral("AppVersion"), QString::fromLatin1(TcVersion::kText));
    context.setContextProperty(QStringLiteral("QtVersion"), QString::fromLatin1(qVersion()));
    context.setContextProperty(QStringLiteral("InstallerPassword"), mInstallerPassword.get());
    context.setContextProperty(QStringLiteral("DeviceDiscovery"), mScanner);
    context.setContextProperty(QStringLiteral("ItemService"), mItemService.get());
}

void SharedBackend::stop()
{
    if (mScanner)
        mScanner->stop();
    unsubscribeAll();
}

void SharedBackend::unsubscribeAll()
{
    if (!mHub)
        return;
    // The hub object stays, so a late delivery finds empty lists instead of a deleted item
    // service.
    mHub->clearCtrlSubscribers();
    mHub->clearSubscribers();
}

} // namespace Startup
