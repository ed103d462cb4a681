#pragma once

#include "registers/service/KxQItemService.h"
#include "registers/translate/KxregDictionary.h"

#include <QtCore/QString>

#include <memory>

class KxDeviceScanner;
class InstallerPassword;
class KxTransportFactory;
class ProductDb;
class ProductsHelper;
class QObject;
class QQmlContext;

namespace KxIf {
class DynamicHub;
}

// What both run modes share: the names, the definition tables, the set-up
// steps and the back end they build alike.
namespace Startup {

class FirmwareUpdates;

inline constexpr char kProductsJson[] = ":/ext/shared-definitions/json/products.json";

// Organisation and application names: the settings folder follows them, so
// they are set, with the format the settings file is written in, before
// anything reads or writes settings.
void setApplicationNames();

// The debug line with the program's version that starts every run's log.
void logVersion();

// Creates the log handler (installing the message handler) and sets the
// logging filter rule.
void installLogging();

// What the web engine needs before any application object exists: a shared
// OpenGL context and the OpenGL scene graph. With these set, the web-view
// module and the engine behind it load when the first web page is made, not
// at start: most runs never open one, and the engine's libraries cost start-up
// time and resident memory.
void prepareWebEngine();

// Hands the product store to the log handler, for the support log. The store
// is watched, so an export after it was deleted lists no products.
void connectSupportLog(ProductDb* productDb);

// The process's register dictionary. Everything that reads it is handed a
// reference, so the object stays where it was made for as long as any of
// them lives.
class Dictionary
{
public:
    Dictionary() = default;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    // Loads the dictionary from the built-in register and item tables (read
    // in place, not parsed), with the network-settings codec's translators in
    // place of the files' for their registers; later calls return at once.
    // Touches nothing but the dictionary, so it may run on a worker thread
    // while the application object is made; nothing may use the dictionary
    // before it returned.
    void load();
    const KxregDictionary& registers() const { return mRegisters; }

private:
    KxregDictionary mRegisters;
    bool mLoaded = false;
};

// The back end that both run modes build the same way: the register
// dictionary, the hub, the device scanner and the item service right below
// the hub.
class SharedBackend
{
public:
    SharedBackend();
    ~SharedBackend();
    SharedBackend(const SharedBackend&) = delete;
    SharedBackend& operator=(const SharedBackend&) = delete;

    // Loads `dictionary` unless that was done already, builds and wires the
    // device chain over `store` (the scanner becomes a child of
    // `scannerParent`) and registers the QML types that the pages of both
    // runs and the products' QML objects use. With `firmware`, its updaters
    // sit between the hub and the item service and the scanner gets its
    // finders.
    void build(Dictionary& dictionary, ProductDb* store,
               const KxQItemService::Updaters& firmwareFiles, QObject* scannerParent,
               FirmwareUpdates* firmware = nullptr);
    // The context properties that the pages of both runs read.
    void publish(QQmlContext& context, ProductsHelper& productsHelper) const;

    // The scanner stops, then whatever the transports still deliver reaches
    // nobody.
    void stop();

    // Empties the hub's subscriber lists.
    void unsubscribeAll();

    KxIf::DynamicHub* hub() const { return mHub; }
    KxDeviceScanner* scanner() const { return mScanner; }
    KxQItemService* itemService() const { return mItemService.get(); }

private:
    // Never freed: a transport may still deliver while the process ends, and
    // the hub must be there to drop it.
    KxIf::DynamicHub* mHub = nullptr;
    // A child of its parent, deleted earlier by the destructor: it removes
    // its transports, which still point at the hub and the factory.
    KxDeviceScanner* mScanner = nullptr;
    // The transports beside the serial ones; the scanner asks it on start.
    std::unique_ptr<KxTransportFactory> mTransportFactory;
    std::unique_ptr<KxQItemService> mItemService;
    std::unique_ptr<InstallerPassword> mInstallerPassword;
};

} // namespace Startup
