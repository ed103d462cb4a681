#pragma once

#include "app/link/UrlProtocolHandler.h"
#include "app/startup/StartupCommon.h"
#include "devices/products/ProductsHelper.h"
#include "registers/service/KxQItemService.h"

#include <QtCore/QString>

#include <functional>
#include <future>
#include <memory>

class DesktopColorScheme;
class DevicesFilter;
class GridCodesHelper;
class KeyEmitter;
class KxQItemListModel;
class KxRegsHelper;
class NetworkKeyStore;
class PinManager;
class PortalPinStorage;
class ProductDb;
class ProductsJsHelper;
class QApplication;
class QNetworkAccessManager;
class QQmlApplicationEngine;
class SelfUpdateChecker;
class SettingsManager;
class TrendsManager;
class FileManager;
class SettingsSyncHelper;
class Translations;

// The window run: builds the back end, wires it, hands the pages their
// context, loads the main page and takes it all down again on quit. Lives on
// the stack of runWindow(), so its members are the "locals of main".
class WindowRun
{
public:
    // `link` is the first argument when it is a link of the program's scheme.
    // `tablesRead` ends when the definition tables (the products, the
    // register helper's tables and `dictionary`) are read; an invalid one
    // has them read in start().
    WindowRun(QApplication& app, const QString& link, Startup::Dictionary& dictionary,
              std::future<void> tablesRead);
    ~WindowRun();

    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    // Builds everything and loads the main page; the caller runs the loop.
    // False when the main page (or a diagnostics probe) failed to load.
    bool start();

private:
    void registerTypesBeforeEngine();
    void logHost();
    void reportFirstFrame();
    void registerFonts();
    // Work that showing the window does not need waits for its first frame.
    void afterFirstFrame(std::function<void()> work);
    bool loadProbe();
    void aboutToQuit();

    QApplication& mApp;
    const QString mLink;
    Startup::Dictionary& mDictionary;
    std::future<void> mTablesRead;

    std::unique_ptr<QQmlApplicationEngine> mEngine;
    ProductsHelper mProductsHelper;
    std::unique_ptr<ProductsJsHelper> mProductsJsHelper;
    std::unique_ptr<ProductDb> mProductDb;
    std::unique_ptr<PinManager> mPinManager;
    std::unique_ptr<NetworkKeyStore> mNetworkKeys;
    std::unique_ptr<PortalPinStorage> mPinPortal;
    std::unique_ptr<Translations> mTranslations;
    KxQItemService::Updaters mFirmwareFiles;
    // Dictionary, hub, scanner (a child of the application object, deleted
    // first by the quit handler) and item service.
    Startup::SharedBackend mBackend;
    // Declared after the back end, so destroyed before it: the updaters go
    // while the item service they link to still exists; the finder thread
    // ends with them.
    std::unique_ptr<Startup::FirmwareUpdates> mFirmware;
    std::unique_ptr<SettingsManager> mSettingsManager;
    std::unique_ptr<TrendsManager> mTrendsManager;
    std::unique_ptr<FileManager> mFileManager;
    std::unique_ptr<SettingsSyncHelper> mSettingsSync;
    std::unique_ptr<GridCodesHelper> mGridCodesHelper;
    std::unique_ptr<KxRegsHelper> mKxRegsHelper;
    std::unique_ptr<UrlProtocolHandler> mUrlHandler;
    std::unique_ptr<KxQItemListModel> mDeviceListModel;
    std::unique_ptr<DevicesFilter> mLocalDevices;
    std::unique_ptr<QNetworkAccessManager> mNetworkManager;
    std::unique_ptr<SelfUpdateChecker> mUpdateChecker;
    std::unique_ptr<KeyEmitter> mKeyEmitter;
    std::unique_ptr<DesktopColorScheme> mColorScheme;
};

// The whole window run from the named application onwards; returns the exit
// code (0 when the link went to a running instance). The definition tables
// are read on a worker thread while the application object is made, which
// mostly waits on the dynamic loader.
int runWindow(int& argc, char** argv);
