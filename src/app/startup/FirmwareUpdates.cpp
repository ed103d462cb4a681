#include "app/startup/FirmwareUpdates.h"

#include "app/startup/StartupLog.h"
#include "ble/dfu/BleUpdaterError.h"
#include "devices/scanner/KxDeviceScanner.h"
#include "firmware/library/DetachedUpdateFinderHandler.h"
#include "firmware/library/FirmwareManagerIface.h"
#include "firmware/library/MinimumFirmwareVersionReader.h"
#include "firmware/updaters/DupUpdaterError.h"
#include "firmware/updaters/KxIfHttpUpdater.h"
#include "firmware/updaters/KxifKxdirectUpdater.h"
#include "firmware/updaters/KxifXupdater.h"
#include "firmware/updaters/XupUpdaterError.h"
#include "firmware/updaters/XupdaterTimer.h"
#include "kxbusupdater/VffUpdaterError.h"
#include "platform/version/TcQmlModules.h"
#include "transport/DynamicHub.h"

#include <QtCore/QDebug>
#include <QtCore/QPointer>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>

#include <vector>

namespace Startup {

namespace {

// The highest serial rate a .xup update may switch a device to.
constexpr quint32 kXupMaxBaudRate = 460800;

} // namespace

namespace {

FirmwareManagerSetup librarySetup(const QString& programFolder, const QUrl& feedBase,
                                  QObject* productTable)
{
    FirmwareManagerSetup setup;
    setup.feedBase = feedBase;
    setup.productTable = productTable;
    setup.programFolder = programFolder;
    return setup;
}

} // namespace

FirmwareUpdates::FirmwareUpdates(const QString& applicationFolder, const QUrl& feedBase,
                                 QObject* productTable)
    : mLibrary(std::make_unique<FirmwareManagerIface>(
          librarySetup(applicationFolder, feedBase, productTable))),
      mMinimumVersions(&mLibrary->minimumVersions()),
      mFinders(std::make_unique<DetachedUpdateFinderHandler>(applicationFolder))
{
    // The firmware library owns the table it keeps up to date; until it has
    // loaded its own, the table built into the program decides.
    const QStringList problems =
        mMinimumVersions->init(QString::fromLatin1(MinimumFirmwareVersionReader::BuiltInPath));
    for (const QString& problem : problems)
        tcWarning(lcMain) << problem;
    MinimumFirmwareVersionReader* table = mMinimumVersions;
    mFinders->setMandatoryUpdateDecider([table](kx::ProdId productId, kx::AppVersion version) {
        return table->isUpdateMandatory(productId, version);
    });
    // Until the library is ready only the files lying in the application's
    // folder are found.
    mFinders->indexApplicationFolder();
    QObject::connect(mLibrary.get(), &FirmwareManagerIface::firmwaresReady, mFinders.get(),
                     &DetachedUpdateFinderHandler::setFirmwarePaths, Qt::QueuedConnection);

    mXupUpdater = std::make_unique<KxifXupdater>(*mFinders->getXupUpdateFinder(),
                                                 XupdaterTimer::startTimer, nullptr);
    mXupUpdater->setMaxBaudRate(kXupMaxBaudRate);
    // The transfer runs at the fastest rate the device's family knows.
    mSerialUpdater = std::make_unique<KxifKxdirectUpdater>(*mFinders->getDupUpdateFinder(), true);
    mStationUpdater = std::make_unique<KxIfHttpUpdater>(mFinders->getEvcsUpdateFinder());
}

FirmwareUpdates::~FirmwareUpdates()
{
    mStationUpdater.reset();
    mSerialUpdater.reset();
    mXupUpdater.reset();
    mFinders.reset();
}

void FirmwareUpdates::addFirmwareFiles(KxQItemService::Updaters& table) const
{
    KxifXupdater* xup = mXupUpdater.get();
    // A user's file is forced: every instance, whatever the versions.
    table.insert(QStringLiteral("xup"), [xup](KxIf::Address address, const QByteArray& bytes) {
        xup->setUpdateContent(address, std::vector<quint8>(bytes.cbegin(), bytes.cend()), true);
    });
    KxifKxdirectUpdater* serial = mSerialUpdater.get();
    table.insert(QStringLiteral("dup"), [serial](KxIf::Address address, const QByteArray& bytes) {
        serial->setUpdateContent(address, bytes);
    });
    KxIfHttpUpdater* station = mStationUpdater.get();
    table.insert(QStringLiteral("evcsup"),
                 [station](KxIf::Address address, const QByteArray& bytes) {
                     station->setUpdateContent(address, bytes);
                 });
}

void FirmwareUpdates::addBluetoothFiles(KxQItemService::Updaters& table, KxDeviceScanner& scanner)
{
    // The scanner goes at quit, before the item service.
    QPointer<KxDeviceScanner> bluetooth(&scanner);
    table.insert(QStringLiteral("bup"),
                 [bluetooth](KxIf::Address address, const QByteArray& bytes) {
                     if (bluetooth)
                         bluetooth->setBluetoothUpdateContent(address, bytes);
                 });
}

void FirmwareUpdates::handFinders(KxDeviceScanner& scanner) const
{
    scanner.dupUpdateFinder = mFinders->getDupUpdateFinder();
    scanner.xupUpdateFinder = mFinders->getXupUpdateFinder();
    scanner.bleUpdateFinder = mFinders->getBleUpdateFinder();
}

void FirmwareUpdates::chain(KxIf::DynamicHub& hub, KxQItemService& itemService)
{
    hub.connect(static_cast<KxIf::SubscriberAbstract*>(mStationUpdater.get()));
    mStationUpdater->setPublisher(&hub);
    mStationUpdater->setSubscriber(mSerialUpdater.get());
    mSerialUpdater->setPublisher(mStationUpdater.get());
    mSerialUpdater->setSubscriber(mXupUpdater.get());
    mXupUpdater->setPublisher(mSerialUpdater.get());
    mXupUpdater->setSubscriber(&itemService);
    itemService.setPublisher(mXupUpdater.get());
    hub.connect(static_cast<KxIf::CtrlSubscriberAbstract*>(mSerialUpdater.get()));
    hub.connect(static_cast<KxIf::CtrlSubscriberAbstract*>(mXupUpdater.get()));
    hub.connect(static_cast<KxIf::CtrlSubscriberAbstract*>(mStationUpdater.get()));
}

void FirmwareUpdates::publish(QQmlContext& context) const
{
    qmlRegisterType<XupUpdaterError>(TcQmlModule::kApp, 1, 0, "XupUpdaterError");
    qmlRegisterType<DupUpdaterError>(TcQmlModule::kKxDirectLib, 1, 0, "DupUpdaterError");
    qmlRegisterType<BleUpdaterError>(TcQmlModule::kBleUpdaterLib, 1, 0, "BleUpdaterError");
    qmlRegisterType<VffUpdaterError>(TcQmlModule::kKxbusUpdaterLib, 1, 0, "VffUpdaterError");
    context.setContextProperty(QStringLiteral("MinimumFwVersionReader"), mMinimumVersions);
    context.setContextProperty(QStringLiteral("FirmwareManager"), mLibrary.get());
    context.setContextProperty(QStringLiteral("DupUpdateFinder"), mFinders->getDupUpdateFinder());
    context.setContextProperty(QStringLiteral("XupUpdateFinder"), mFinders->getXupUpdateFinder());
    context.setContextProperty(QStringLiteral("VffUpdateFinder"), mFinders->getVffUpdateFinder());
    context.setContextProperty(QStringLiteral("VupUpdateFinder"), mFinders->getVupUpdateFinder());
    context.setContextProperty(QStringLiteral("EvcsUpdateFinder"), mFinders->getEvcsUpdateFinder());
    context.setContextProperty(QStringLiteral("BupUpdateFinder"), mFinders->getBleUpdateFinder());
    context.setContextProperty(QStringLiteral("HttpUpdater"), mStationUpdater.get());
}

void FirmwareUpdates::startLibrary()
{
    mLibrary->start(0);
}

void FirmwareUpdates::afterFirstOnlineCheck(std::function<void()> done) const
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(mLibrary.get(), &FirmwareLibraryStatus::checkingOnlineFirmwareChanged,
                         mLibrary.get(), [connection, done = std::move(done)](bool checking) {
                             if (checking)
                                 return;
                             QObject::disconnect(*connection);
                             done();
                         });
}

void FirmwareUpdates::stopLibrary()
{
    mLibrary->shutdown();
}

void FirmwareUpdates::unlink()
{
    // A running serial update stops waiting for the GUI thread.
    mSerialUpdater->shutdown();
    mSerialUpdater->setPublisher(nullptr);
    mSerialUpdater->setSubscriber(nullptr);
    mStationUpdater->stopChecks();
    mStationUpdater->setPublisher(nullptr);
    mStationUpdater->setSubscriber(nullptr);
    mXupUpdater->setPublisher(nullptr);
    mXupUpdater->setSubscriber(nullptr);
}

} // namespace Startup
