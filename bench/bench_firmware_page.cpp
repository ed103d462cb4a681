// The firmware library page opened over a folder of 300 firmware files until
// its first frame, beside a plain list of the same 300 rows. The real update
// finders describe every file, as in the program.
#include "bench/BenchSummary.h"
#include "bench/QmlBench.h"
#include "devices/products/ProductsHelper.h"
#include "firmware/finders/DupUpdateFinder.h"
#include "firmware/finders/EvcsUpdateFinder.h"
#include "firmware/finders/VupUpdateFinder.h"
#include "firmware/finders/XupUpdateFinder.h"
#include "firmware/library/DetachedUpdateFinderHandler.h"
#include "kxbusupdater/VffUpdateFinder.h"
#include "settings/FileManager.h"
#include "tests/qml/FirmwareFiles.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <QtTest/QTest>

#include <cstdio>
#include <memory>

// Times how long it takes to open two QML pages. main fills one Bench with the engine, the context
// objects, the firmware files and a shown window, then compiles both pages and creates each once
// unmeasured. The two benchmark functions reach that Bench through g and hand their page to
// openUntilFirstFrame, which creates it, waits for its rows and destroys it again. Engine, window
// and files are shared by all iterations; only the page is new each time. The run ends with the
// ratio of the two times.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// The plain list's source carries the same number as a literal. Both must change together: with
// differing values its count never equals kFiles and the wait runs into its timeout.
constexpr int kFiles = 300;
// A load disconnect model: its files are .xup documents.
const char kProduct[] = "0xA3B0";

// The library's row: a 96 px card with the version, the file's name and a
// check box.
const char kPlainList[] = R"(
import QtQuick
import QtQuick.Controls
Item {
    width: 480
    height: 800
    ListView {
        objectName: "fileList"
        anchors.fill: parent
        model: 300
        delegate: Item {
            required property int index
            width: ListView.view.width
            height: 96
            Column {
                Text { text: "v1." + index }
                Text { text: "fw" + index + ".xup" }
            }
            CheckBox { anchors.right: parent.right }
        }
    }
}
)";

// Members are destroyed from the bottom up, so the window and both components go before the
// engine, and the engine before the colour scheme it was prepared with. The temporary folders go
// last.
struct Bench
{
    QTemporaryDir dataHome;
    QTemporaryDir finderDir;
    DesktopColorScheme colorScheme{false};
    std::unique_ptr<QQmlEngine> engine;
    ProductsHelper productsHelper;
    FileManager fileManager;
    FirmwareFiles files;
    std::unique_ptr<DetachedUpdateFinderHandler> finders;
    std::unique_ptr<QQmlComponent> libraryPage;
    std::unique_ptr<QQmlComponent> plainList;
    // The lists lay out and make their rows only in a window.
    std::unique_ptr<QQuickWindow> window;
};

// Benchmark functions receive nothing but their state, so the shared Bench is reached through this
// pointer. It does not own the Bench, and main sets it before anything is run.
Bench* g = nullptr;

// Opened in the window until the list holds `rows` rows and the rows in view
// are laid out.
bool openUntilFirstFrame(QQmlComponent& component, const char* countProperty, int rows)
{
    // The page lives until this function returns, so every measured iteration covers creation,
    // filling and destruction. setParentItem below sets the visual parent only; ownership stays
    // here.
    std::unique_ptr<QObject> page(component.create());
    auto* item = qobject_cast<QQuickItem*>(page.get());
    auto* list = page ? page->findChild<QObject*>(QStringLiteral("fileList")) : nullptr;
    if (!item || !list)
        return false;
    item->setParentItem(g->window->contentItem());
    // "count" reads the row count from the list itself. Another name, such as "userList", is taken
    // as a page property holding the object whose count is read; if it holds none, the result is
    // null and the opening fails.
    QObject* counted = qstrcmp(countProperty, "count") == 0
                           ? list
                           : page->property(countProperty).value<QObject*>();
    // The order matters: layout is awaited once the rows are counted, since an earlier wait could
    // end on a list still empty. A count not reached within 10 s gives false.
    return counted &&
           QTest::qWaitFor([counted, rows] { return counted->property("count").toInt() == rows; },
                           10000) &&
           QQuickTest::qWaitForPolish(g->window.get());
}

void BM_LibraryPageOpen300(benchmark::State& state)
{
    for (auto _ : state) {
        if (!openUntilFirstFrame(*g->libraryPage, "userList", kFiles)) {
            // SkipWithError records the failure but does not leave the function, hence the return.
            state.SkipWithError("the library did not fill");
            return;
        }
    }
}

void BM_PlainListSameRows(benchmark::State& state)
{
    for (auto _ : state) {
        if (!openUntilFirstFrame(*g->plainList, "count", kFiles)) {
            state.SkipWithError("no list");
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    Bench bench;
    // The program's folders lie below a data home of this run.
    qputenv("XDG_DATA_HOME", bench.dataHome.path().toLocal8Bit());
    QGuiApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_firmware_page"));
    // Console output during a page's creation would be timed with it. Critical messages still get
    // through.
    QLoggingCategory::setFilterRules(QStringLiteral(
        "*.debug=false\n*.info=false\n*.warning=false\nqml.info=false\njs.info=false"));
    g = &bench;
    bench.engine = std::make_unique<QQmlEngine>();
    quickpage::prepareEngine(*bench.engine, bench.colorScheme);
    ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));
    QQmlContext* context = bench.engine->rootContext();
    // These names must be in the root context before a page is created, as its bindings look them
    // up there.
    context->setContextProperty(QStringLiteral("ProductsHelper"), &bench.productsHelper);
    context->setContextProperty(QStringLiteral("FileHandler"), &bench.fileManager);
    bench.finders = std::make_unique<DetachedUpdateFinderHandler>(bench.finderDir.path());
    context->setContextProperty(QStringLiteral("DupUpdateFinder"),
                                bench.finders->getDupUpdateFinder());
    context->setContextProperty(QStringLiteral("XupUpdateFinder"),
                                bench.finders->getXupUpdateFinder());
    context->setContextProperty(QStringLiteral("VffUpdateFinder"),
                                bench.finders->getVffUpdateFinder());
    context->setContextProperty(QStringLiteral("VupUpdateFinder"),
                                bench.finders->getVupUpdateFinder());
    context->setContextProperty(QStringLiteral("EvcsUpdateFinder"),
                                bench.finders->getEvcsUpdateFinder());

    const QUrl folder = bench.fileManager.getFirmwareLocation();
    for (int i = 0; i < kFiles; ++i) {
        // Padding to three digits gives fw000.xup to fw299.xup, so each index has its own file.
        const QUrl file(folder.toString() +
                        QStringLiteral("/fw%1.xup").arg(i, 3, 10, QLatin1Char('0')));
        // Versions repeat after 100 files: fw057.xup, fw157.xup and fw257.xup all carry 01.57.FF.
        if (!bench.files.writeXup(file, QLatin1String(kProduct),
                                  QStringLiteral("01.%1.FF").arg(i % 100, 2, 10, QLatin1Char('0'))))
            return 1;
    }
    bench.window = std::make_unique<QQuickWindow>();
    bench.window->resize(480, 800);
    bench.window->show();

    // The product id is pasted in without quotes, so QML reads 0xA3B0 as a number, while writeXup
    // gets the same characters as text.
    bench.libraryPage = qmlbench::compile(
        *bench.engine,
        QByteArray("import QtQuick\nimport qml\nPageListFirmwareFiles {\n"
                   "    width: 480; height: 800\n    productFolder: \"\"\n"
                   "    productIdFilter: ") +
            kProduct + "\n    Component.onCompleted: Products.ProductsHelper = ProductsHelper\n}\n",
        "bench_firmwarelibrary.qml");
    bench.plainList = qmlbench::compile(*bench.engine, kPlainList, "bench_plainfirmwarelist.qml");
    for (auto* c : {bench.libraryPage.get(), bench.plainList.get()}) {
        if (!c->isReady())
            return 1;
        // The first creation of a type compiles it.
        std::unique_ptr<QObject> warm(c->create());
        // Events queued by this creation are handled here, while the object still exists, and not
        // in the first measured iteration.
        QCoreApplication::processEvents();
    }

    benchmark::RegisterBenchmark("BM_LibraryPageOpen300", BM_LibraryPageOpen300)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainListSameRows", BM_PlainListSameRows)
        ->Unit(benchmark::kMillisecond);
    const BenchSummary summary = BenchSummary::run(argc, argv);

    const BenchSummary::Result* page = summary.find("BM_LibraryPageOpen300");
    const BenchSummary::Result* plain = summary.find("BM_PlainListSameRows");
    // Both results are needed, and the plain time is a divisor. For example, 30,000,000 ns beside
    // 10,000,000 ns prints 30.00 ms and x3.0.
    if (page && plain && plain->realNsPerCall > 0)
        std::printf("\nsummary (platform %s)\n  library page of %d files to its first frame "
                    "%8.2f ms, x%.1f a plain list of the same rows\n",
                    qPrintable(QGuiApplication::platformName()), kFiles, page->realNsPerCall / 1e6,
                    page->realNsPerCall / plain->realNsPerCall);
    // bench is declared before app and so outlives it. The window has to be closed here, while the
    // application object still exists.
    bench.window.reset();
    return 0;
}
