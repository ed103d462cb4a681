// Cost of a language switch with the largest settings page open: the QF
// inverter/charger's battery settings page over its item set on the test
// tree, every item holding a value, while `Translations::selectLanguage`
// alternates between German and Japanese (the translation loaded, every
// translated binding read again through the engine's retranslate), beside
// building the same page once and dropping it. A switch should stay well
// below one build of the page.
#include "app/i18n/Translations.h"
#include "bench/BenchSummary.h"
#include "bench/DevicePageBench.h"
#include "bench/QmlBench.h"

#include <QtCore/QStringList>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

const QString kService = QStringLiteral("com.bench.language");

// The page as the settings templates test opens it: its item set beside it,
// and the two flags a device page gives its settings pages.
const char kPage[] = R"(
import QtQuick
import qml
Item {
    width: 400
    height: 900
    property bool isDemoProduct: false
    property bool isBatteryMonitor: false
    ZUdiItemsRodavaviDA {
        id: deviceItems
        bindPrefix: "com.bench.language"
    }
    PageSettingsRodavaviDABattery {
        anchors.fill: parent
        items: deviceItems
    }
}
)";

struct Bench
{
    DevicePageBench::Scene scene;
    std::unique_ptr<Translations> translations;
    std::unique_ptr<QQmlComponent> page;
    std::unique_ptr<QObject> openPage;
    bool german = false;
};

Bench* g = nullptr;

// A value on every item the page binds, so that its rows show.
int produceValues(QObject* root, KxQmlTestTree& tree)
{
    // Paths first: a value can make the page load or drop rows.
    QStringList binds;
    const QList<QObject*> all = root->findChildren<QObject*>();
    for (QObject* o : all) {
        const QString bind = o->objectName() == QLatin1String("ZUdiItem")
                                 ? o->property("bind").toString()
                                 : QString();
        if (bind.startsWith(kService) && !binds.contains(bind))
            binds.append(bind);
    }
    for (const QString& bind : std::as_const(binds))
        tree.produce(bind, 1);
    return int(binds.size());
}

// The texts the open page shows, to see that a switch reaches them.
QStringList shownTexts(QObject* root)
{
    QStringList texts;
    const QList<QObject*> all = root->findChildren<QObject*>();
    for (QObject* o : all) {
        const QVariant text = o->property("text");
        if (text.typeId() == QMetaType::QString && !text.toString().isEmpty())
            texts.append(text.toString());
    }
    return texts;
}

int changedTexts(const QStringList& a, const QStringList& b)
{
    int n = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        n += a[i] != b[i] ? 1 : 0;
    return n;
}

void BM_SwitchLanguage(benchmark::State& state)
{
    for (auto _ : state) {
        g->german = !g->german;
        g->translations->selectLanguage(g->german ? QStringLiteral("de") : QStringLiteral("ja"));
        QCoreApplication::processEvents();
    }
}

void BM_BuildPage(benchmark::State& state)
{
    qmlbench::create(state, *g->page);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    DevicePageBench::prepare(QStringLiteral("bench_language_switch"));
    Bench bench;
    g = &bench;
    bench.translations = std::make_unique<Translations>(&bench.scene.engine);
    bench.scene.engine.rootContext()->setContextProperty(QStringLiteral("Translations"),
                                                         bench.translations.get());
    bench.scene.tree.addService(kService);
    bench.page = qmlbench::compile(bench.scene.engine, kPage, "bench_language_switch.qml");
    if (!bench.page->isReady())
        return 1;
    bench.openPage.reset(bench.page->create());
    if (!bench.openPage)
        return 1;
    const int values = produceValues(bench.openPage.get(), bench.scene.tree);
    QCoreApplication::processEvents();
    // The first load of each file is not timed.
    bench.translations->selectLanguage(QStringLiteral("ja"));
    QCoreApplication::processEvents();
    const QStringList japanese = shownTexts(bench.openPage.get());
    bench.translations->selectLanguage(QStringLiteral("de"));
    bench.german = true;
    QCoreApplication::processEvents();
    const int changed = changedTexts(japanese, shownTexts(bench.openPage.get()));

    benchmark::RegisterBenchmark("BM_SwitchLanguage", BM_SwitchLanguage)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BuildPage", BM_BuildPage)->Unit(benchmark::kMillisecond);
    const BenchSummary summary = BenchSummary::run(argc, argv);

    std::printf("\nsummary: QF battery settings page, %d items with values, platform %s\n", values,
                qPrintable(QGuiApplication::platformName()));
    std::printf("  %d of the page's texts differ between the two languages\n", changed);
    std::printf("  %-40s %8.2f ms\n", "language switch (de <-> ja), page open",
                summary.ms("BM_SwitchLanguage"));
    std::printf("  %-40s %8.2f ms\n", "page built once and dropped", summary.ms("BM_BuildPage"));
    std::printf("  ratio switch / build: x%.2f\n",
                summary.ratio("BM_SwitchLanguage", "BM_BuildPage"));
    return 0;
}
