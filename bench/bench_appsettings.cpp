// The settings file list over a folder of 500 settings files, opened and
// searched, beside listing the folder's names alone; and the application
// settings page opened beside a plain page of the same row count.
#include "bench/BenchSummary.h"
#include "bench/QmlBench.h"
#include "devices/products/ProductsHelper.h"
#include "platform/kxqitems/KxQItems.h"
#include "settings/SettingsManager.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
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

// Measures five cases on one shared fixture and prints how the two settings pages compare with
// their cheap counterparts. main builds the fixture in a fixed order: engine and context objects,
// the files on disk, the shown window, then the three compiled pages, each created once before
// timing. The cases reach all of it through one global pointer, and BenchSummary keeps their times
// under the case names, which the summary lines at the end look up again.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// Both the number of files written and the row count that openFileList() waits for. The case names
// carry 500 as plain text, so they have to change with it.
constexpr int kFiles = 500;

// The settings page has a card and 13 rows on a desktop release build.
const char kPlainPage[] = R"(
import QtQuick
Item {
    width: 480
    height: 800
    Column {
        width: parent.width
        Rectangle { width: 448; height: 300 }
        Repeater {
            model: 13
            Rectangle {
                required property int index
                width: 480
                height: 48
                Text { text: "Setting " + index }
            }
        }
    }
}
)";

// Members are destroyed from the last to the first: the window and the components go before the
// engine they were made with, and the engine goes before the colour scheme it was prepared with.
struct Bench
{
    DesktopColorScheme colorScheme{false};
    std::unique_ptr<QQmlEngine> engine;
    ProductsHelper productsHelper;
    std::unique_ptr<SettingsManager> settingsManager;
    QTemporaryDir folder;
    std::unique_ptr<QQmlComponent> fileList;
    std::unique_ptr<QQmlComponent> settingsPage;
    std::unique_ptr<QQmlComponent> plainPage;
    // The list lays out and makes its rows only in a window.
    std::unique_ptr<QQuickWindow> window;
};

// A registered case receives only its State, so the fixture comes from here. It points into main's
// stack frame and must be set before the first compile().
Bench* g = nullptr;

// A page that fails to compile is still returned, after its errors are printed, so the caller has
// to check isReady().
std::unique_ptr<QQmlComponent> compile(const QByteArray& source, const char* name)
{
    return qmlbench::compile(*g->engine, source, name);
}

void writeFiles()
{
    // Three padded digits give boat000 to boat499, so name order is also number order. Of these
    // names, 100 begin with "boat4" and 10 with "boat49", which makes the typed search narrower
    // step by step.
    for (int i = 0; i < kFiles; ++i) {
        QJsonObject file{{QStringLiteral("productid"), QStringLiteral("0xA389")},
                         {QStringLiteral("appversion"), QStringLiteral("v6.51")},
                         {QStringLiteral("structureversion"), 1},
                         {QStringLiteral("data"), QJsonObject{{QStringLiteral("/Settings/A"), i}}}};
        QFile out(
            g->folder.filePath(QStringLiteral("boat%1.vozo").arg(i, 3, 10, QLatin1Char('0'))));
        if (out.open(QIODevice::WriteOnly))
            out.write(QJsonDocument(file).toJson(QJsonDocument::Compact));
    }
}

// Opened in the window, until the folder model holds every file and the
// rows in view exist.
std::unique_ptr<QObject> openFileList()
{
    std::unique_ptr<QObject> page(g->fileList->create());
    auto* item = qobject_cast<QQuickItem*>(page.get());
    QObject* list = page ? page->findChild<QObject*>(QStringLiteral("fileList")) : nullptr;
    QObject* model = list ? list->property("model").value<QObject*>() : nullptr;
    if (!item || !model)
        return nullptr;
    // This sets only the visual parent. The returned pointer still owns the page, and destroying
    // it takes the page out of the window.
    item->setParentItem(g->window->contentItem());
    // The count must equal kFiles exactly; any other number runs into the ten-second limit and
    // gives null. Waiting for polish comes second because the rows are laid out there, after the
    // model has filled.
    if (!QTest::qWaitFor([model] { return model->property("count").toInt() == kFiles; }, 10000) ||
        !QQuickTest::qWaitForPolish(g->window.get()))
        return nullptr;
    return page;
}

void BM_FileListOpen500(benchmark::State& state)
{
    for (auto _ : state) {
        // The returned page is a temporary that dies within the condition, so its destruction is
        // timed along with the opening, and the next iteration finds the window empty.
        if (!openFileList()) {
            state.SkipWithError("the list did not fill");
            return;
        }
    }
}

// A search typed letter by letter into an open list.
void BM_FileListSearch(benchmark::State& state)
{
    // Opened before the loop, so the cost of filling the list stays out of the search time.
    std::unique_ptr<QObject> page = openFileList();
    QObject* box = page ? page->findChild<QObject*>(QStringLiteral("searchBox")) : nullptr;
    if (!box) {
        state.SkipWithError("no list");
        return;
    }
    for (auto _ : state) {
        // One iteration is all five steps, and the reported time is their sum. The final empty
        // string clears the box, so the next iteration does not start from "boat49".
        for (const QString& text : {QStringLiteral("b"), QStringLiteral("bo"),
                                    QStringLiteral("boat4"), QStringLiteral("boat49"), QString()}) {
            box->setProperty("text", text);
            // Layout that the new text schedules happens during polish; waiting here counts it in
            // the step that caused it.
            QQuickTest::qWaitForPolish(g->window.get());
        }
    }
}

void BM_FolderNames500(benchmark::State& state)
{
    for (auto _ : state) {
        // Reads the directory and sorts the names without opening a file, the lower bound the list
        // cases are compared with.
        const QStringList names =
            QDir(g->folder.path())
                .entryList({QStringLiteral("*.vozo")}, QDir::Files | QDir::Readable, QDir::Name);
        benchmark::DoNotOptimize(names);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_appsettings"));
    // Warnings are silenced too, but compile errors still show, since qmlbench::compile prints
    // them to stderr itself.
    QLoggingCategory::setFilterRules(QStringLiteral(
        "*.debug=false\n*.info=false\n*.warning=false\nqml.info=false\njs.info=false"));
    // Declared after app, so the window and engine are gone before the application object is.
    Bench bench;
    g = &bench;
    bench.engine = std::make_unique<QQmlEngine>();
    quickpage::prepareEngine(*bench.engine, bench.colorScheme);
    ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));
    bench.engine->rootContext()->setContextProperty(QStringLiteral("ProductsHelper"),
                                                    &bench.productsHelper);
    bench.settingsManager = std::make_unique<SettingsManager>(KxQItems::getRoot());
    bench.engine->rootContext()->setContextProperty(QStringLiteral("SettingsManager"),
                                                    bench.settingsManager.get());
    writeFiles();
    bench.window = std::make_unique<QQuickWindow>();
    bench.window->resize(480, 800);
    bench.window->show();

    // The encoded form turns spaces and quotes in the path into percent escapes, so it can stand
    // inside the QML string below.
    const QByteArray folderUrl = QUrl::fromLocalFile(bench.folder.path()).toEncoded();
    bench.fileList =
        compile("import QtQuick\nimport qml\nPageListSettingsFiles {\n"
                "    width: 480; height: 800\n    settingsLocation: \"" +
                    folderUrl +
                    "\"\n    Component.onCompleted: Products.ProductsHelper = ProductsHelper\n}\n",
                "bench_filelist.qml");
    bench.settingsPage = compile("import QtQuick\nimport qml\nPageSettingsTamseloConnect {\n"
                                 "    width: 480; height: 800\n}\n",
                                 "bench_appsettings.qml");
    bench.plainPage = compile(kPlainPage, "bench_plainpage.qml");
    for (auto* c : {bench.fileList.get(), bench.settingsPage.get(), bench.plainPage.get()}) {
        if (!c->isReady())
            return 1;
        // The first creation of a type compiles it.
        std::unique_ptr<QObject> warm(c->create());
        // Runs work the new page has queued while the page still exists, as qmlbench::create does,
        // so none of it falls into a timed case.
        QCoreApplication::processEvents();
    }

    // The name given here is the key the summary uses; a differing spelling there would print 0.
    benchmark::RegisterBenchmark("BM_FileListOpen500", BM_FileListOpen500)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FileListSearch", BM_FileListSearch)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FolderNames500", BM_FolderNames500)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SettingsPageOpen", [](benchmark::State& s) {
        qmlbench::create(s, *g->settingsPage);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainPageSameRows", [](benchmark::State& s) {
        qmlbench::create(s, *g->plainPage);
    })->Unit(benchmark::kMillisecond);
    const BenchSummary summary = BenchSummary::run(argc, argv);

    // A case that was filtered out or failed gives 0. A mean of 12,500,000 ns per iteration gives
    // 12.5.
    const auto ms = [&summary](const char* a) {
        const BenchSummary::Result* x = summary.find(a);
        return x ? x->realNsPerCall / 1e6 : 0.0;
    };
    // The check on b avoids dividing by zero when the baseline did not run. With 12.5 ms against
    // 0.5 ms the result is 25, printed as x25.
    const auto ratio = [&ms](const char* a, const char* b) {
        return ms(b) > 0 ? ms(a) / ms(b) : 0.0;
    };
    std::printf("\nsummary (platform %s)\n", qPrintable(QGuiApplication::platformName()));
    std::printf("  file list of %d, opened   %8.2f ms, x%.0f listing the names alone\n", kFiles,
                ms("BM_FileListOpen500"), ratio("BM_FileListOpen500", "BM_FolderNames500"));
    std::printf("  search typed (5 steps)     %8.2f ms, x%.0f listing the names alone\n",
                ms("BM_FileListSearch"), ratio("BM_FileListSearch", "BM_FolderNames500"));
    std::printf("  settings page opened       %8.2f ms, x%.1f a plain page of the same rows\n",
                ms("BM_SettingsPageOpen"), ratio("BM_SettingsPageOpen", "BM_PlainPageSameRows"));
    bench.window.reset();
    return 0;
}
