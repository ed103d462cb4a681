#pragma once

#include "app/startup/RunParts.h"
#include "app/startup/StartupCommon.h"
#include "devices/products/ProductsHelper.h"

#include <QtCore/QString>

#include <functional>
#include <future>
#include <memory>

class QApplication;
class QQmlApplicationEngine;

// The window run: the program's composition root. It makes the run's parts in
// one ordered list, hands them to the pages' context, loads the main page,
// starts the parts and at quit takes them down in reverse. Lives on the stack
// of runWindow().
class WindowRun
{
public:
    // `link` is the first argument when it is a link of the program's scheme.
    // `tablesRead` ends when the definition tables (the products, the
    // register helper's tables and `dictionary`) are read; an invalid one
    // has them read in start(). `fontListRead` ends when the font database
    // holds the system's fonts; an invalid one has them read with the theme's.
    WindowRun(QApplication& app, const QString& link, Startup::Dictionary& dictionary,
              std::future<void> tablesRead, std::future<void> fontListRead);
    ~WindowRun();

    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    // Builds everything and loads the main page; the caller runs the loop.
    // False when the main page (or a diagnostics probe) failed to load.
    bool start();

private:
    void registerTypes();
    void makeParts();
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
    std::future<void> mFontListRead;

    ProductsHelper mProductsHelper;
    Startup::RunParts mParts;
    // After the parts, so destroyed before them: the pages go first.
    std::unique_ptr<QQmlApplicationEngine> mEngine;
};

// The whole window run from the named application onwards; returns the exit
// code (0 when the link went to a running instance). The definition tables
// are read on a worker thread while the application object is made, which
// mostly waits on the dynamic loader.
int runWindow(int& argc, char** argv);
