#pragma once

#include "KxQItemService.h"
#include "KxregCodec.h"
#include "ProductsHelper.h"
#include "UrlProtocolHandler.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <memory>

class DesktopColorScheme;
class DevicesFilter;
class GridCodesHelper;
class KeyEmitter;
class KxDeviceScanner;
class KxQItemListModel;
class KxRegsHelper;
class ProductDb;
class ProductsJsHelper;
class QApplication;
class QNetworkAccessManager;
class QQmlApplicationEngine;
class SelfUpdateChecker;
class SettingsManager;
class Translations;

namespace KxIf {
class DynamicHub;
}

// The window run: builds the back end, wires it, hands the pages their
// context, loads the main page and takes it all down again on quit. Lives on
// the stack of runWindow(), so its members are the "locals of main".
class WindowRun
{
public:
    // `link` is the first argument when it is a link of the program's scheme.
    WindowRun(QApplication& app, const QString& link);
    ~WindowRun();

    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    // Builds everything and loads the main page; the caller runs the loop.
    void start();

private:
    void registerTypesBeforeEngine();
    void logHost();
    void reportFirstFrame();
    void loadProbe();
    void aboutToQuit();

    QApplication& mApp;
    const QString mLink;

    std::unique_ptr<QQmlApplicationEngine> mEngine;
    ProductsHelper mProductsHelper;
    std::unique_ptr<ProductsJsHelper> mProductsJsHelper;
    QHash<ushort, KxregDecoder> mDeserializers;
    QHash<ushort, KxregEncoder> mSerializers;
    std::unique_ptr<ProductDb> mProductDb;
    // Never freed: a transport may still deliver while the process ends, and
    // the hub must be there to drop it.
    KxIf::DynamicHub* mHub = nullptr;
    // A child of the application object; the quit handler deletes it first.
    KxDeviceScanner* mScanner = nullptr;
    std::unique_ptr<SettingsManager> mSettingsManager;
    KxQItemService::Updaters mFirmwareFiles;
    std::unique_ptr<KxQItemService> mItemService;
    std::unique_ptr<GridCodesHelper> mGridCodesHelper;
    std::unique_ptr<KxRegsHelper> mKxRegsHelper;
    std::unique_ptr<UrlProtocolHandler> mUrlHandler;
    std::unique_ptr<KxQItemListModel> mDeviceListModel;
    std::unique_ptr<DevicesFilter> mLocalDevices;
    std::unique_ptr<Translations> mTranslations;
    std::unique_ptr<QNetworkAccessManager> mNetworkManager;
    std::unique_ptr<SelfUpdateChecker> mUpdateChecker;
    std::unique_ptr<KeyEmitter> mKeyEmitter;
    std::unique_ptr<DesktopColorScheme> mColorScheme;
};

// The whole window run from the named application onwards; returns the exit
// code (0 when the link went to a running instance).
int runWindow(int& argc, char** argv);
