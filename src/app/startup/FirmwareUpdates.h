#pragma once

#include "registers/service/KxQItemService.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <memory>

class DetachedUpdateFinderHandler;
class FirmwareManagerIface;
class KxDeviceScanner;
class KxIfHttpUpdater;
class KxifKxdirectUpdater;
class KxifXupdater;
class MinimumFirmwareVersionReader;
class QObject;
class QQmlContext;

namespace KxIf {
class DynamicHub;
}

namespace Startup {

// The firmware side of the window run: the update finders on their thread,
// the minimum-version table that decides which updates are mandatory, and
// the station, serial and .xup updaters between the hub and the item
// service. The service run updates no firmware and builds none of it.
class FirmwareUpdates
{
public:
    // `applicationFolder` is indexed beside the firmware library's folders;
    // `feedBase` is the portal API the firmware feed is read from;
    // `productTable` names each product's firmware folder.
    FirmwareUpdates(const QString& applicationFolder, const QUrl& feedBase, QObject* productTable);
    // The updater goes before the finders it reads; the finder thread gets
    // a bounded wait.
    ~FirmwareUpdates();
    FirmwareUpdates(const FirmwareUpdates&) = delete;
    FirmwareUpdates& operator=(const FirmwareUpdates&) = delete;

    // The receivers of the file kinds whose updaters exist, by extension.
    void addFirmwareFiles(KxQItemService::Updaters& table) const;
    // The receiver of .bup files: the scanner's Bluetooth transport, once
    // the scanner exists.
    static void addBluetoothFiles(KxQItemService::Updaters& table, KxDeviceScanner& scanner);
    // Before the scanner's first start: its transports read the finders.
    void handFinders(KxDeviceScanner& scanner) const;
    // Links hub → updaters → item service, and connects the updaters to the
    // hub as control subscribers; the item service's own control link is
    // the caller's, after these.
    void chain(KxIf::DynamicHub& hub, KxQItemService& itemService);
    // Before the main page loads: the pages read the finders, the table and
    // the updaters' error texts.
    void publish(QQmlContext& context) const;
    // At quit, after the hub dropped its subscribers: nothing reaches the
    // updaters any more, and they reach nobody.
    void unlink();

    // After the main page loaded: the firmware library starts on its thread;
    // at quit its loops and downloads stop.
    void startLibrary();
    void stopLibrary();
    // Once, on the GUI thread, when the library's first online check has
    // ended, whatever its outcome.
    void afterFirstOnlineCheck(std::function<void()> done) const;

private:
    // First, so it goes last: the finders decide with its table.
    std::unique_ptr<FirmwareManagerIface> mLibrary;
    MinimumFirmwareVersionReader* mMinimumVersions = nullptr;
    std::unique_ptr<DetachedUpdateFinderHandler> mFinders;
    std::unique_ptr<KxifXupdater> mXupUpdater;
    std::unique_ptr<KxifKxdirectUpdater> mSerialUpdater;
    std::unique_ptr<KxIfHttpUpdater> mStationUpdater;
};

} // namespace Startup
