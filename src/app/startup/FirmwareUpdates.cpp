#include "FirmwareUpdates.h"

#include "DetachedUpdateFinderHandler.h"
#include "DynamicHub.h"
#include "FirmwareManagerIface.h"
#include "KxDeviceScanner.h"
#include "KxifXupdater.h"
#include "MinimumFirmwareVersionReader.h"
#include "PortalEndpoints.h"
#include "XupUpdaterError.h"

#include <QtCore/QDebug>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>

#include <vector>

namespace Startup {

namespace {

// The highest serial rate a .xup update may switch a device to.
constexpr quint32 kXupMaxBaudRate = 460800;

} // namespace

namespace {

FirmwareManagerSetup librarySetup(QObject* productTable)
{
    FirmwareManagerSetup setup;
    // The production feed until the portal controller serves the effective
    // environment's address.
    setup.feedBase = QUrl(PortalEndpoints::apiBase(0));
    setup.productTable = productTable;
    return setup;
}

} // namespace

FirmwareUpdates::FirmwareUpdates(const QString& applicationFolder, QObject* productTable)
    : mLibrary(std::make_unique<FirmwareManagerIface>(librarySetup(productTable))),
      mMinimumVersions(&mLibrary->minimumVersions()),
      mFinders(std::make_unique<DetachedUpdateFinderHandler>(applicationFolder))
{
    // The firmware library owns the table it keeps up to date; until it has
    // loaded its own, the table built into the program decides.
    const QStringList problems =
        mMinimumVersions->init(QString::fromLatin1(MinimumFirmwareVersionReader::BuiltInPath));
    for (const QString& problem : problems)
        qWarning() << "[MAIN  ]" << problem;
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
}

FirmwareUpdates::~FirmwareUpdates()
{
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
}

void FirmwareUpdates::handFinders(KxDeviceScanner& scanner) const
{
    scanner.dupUpdateFinder = mFinders->getDupUpdateFinder();
    scanner.xupUpdateFinder = mFinders->getXupUpdateFinder();
    scanner.bleUpdateFinder = mFinders->getBleUpdateFinder();
}

void FirmwareUpdates::chain(KxIf::DynamicHub& hub, KxQItemService& itemService)
{
    hub.connect(static_cast<KxIf::SubscriberAbstract*>(mXupUpdater.get()));
    mXupUpdater->setPublisher(&hub);
    mXupUpdater->setSubscriber(&itemService);
    itemService.setPublisher(mXupUpdater.get());
    hub.connect(static_cast<KxIf::CtrlSubscriberAbstract*>(mXupUpdater.get()));
}

void FirmwareUpdates::publish(QQmlContext& context) const
{
    qmlRegisterType<XupUpdaterError>("com.tamselo.tamselo_connect", 1, 0, "XupUpdaterError");
    context.setContextProperty(QStringLiteral("MinimumFwVersionReader"), mMinimumVersions);
    context.setContextProperty(QStringLiteral("FirmwareManager"), mLibrary.get());
    context.setContextProperty(QStringLiteral("DupUpdateFinder"), mFinders->getDupUpdateFinder());
    context.setContextProperty(QStringLiteral("XupUpdateFinder"), mFinders->getXupUpdateFinder());
    context.setContextProperty(QStringLiteral("VffUpdateFinder"), mFinders->getVffUpdateFinder());
    context.setContextProperty(QStringLiteral("VupUpdateFinder"), mFinders->getVupUpdateFinder());
    context.setContextProperty(QStringLiteral("EvcsUpdateFinder"), mFinders->getEvcsUpdateFinder());
    context.setContextProperty(QStringLiteral("BupUpdateFinder"), mFinders->getBleUpdateFinder());
}

void FirmwareUpdates::startLibrary()
{
    mLibrary->start(0);
}

void FirmwareUpdates::stopLibrary()
{
    mLibrary->shutdown();
}

void FirmwareUpdates::unlink()
{
    mXupUpdater->setPublisher(nullptr);
    mXupUpdater->setSubscriber(nullptr);
}

} // namespace Startup
