// Shows a page (by default the gallery of base controls) in the light and
// the dark theme and saves a picture of each: <out-dir>/<name>-light.png and
// <name>-dark.png. Pages that show item states make their items through the
// test tree ("TestTree"). Any QML warning, a page that does not load or a
// blank picture fails the run.
#include "tests/qml/KxQmlTestTree.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/qml/SourceFile.h"
#include "tests/qml/TestApplication.h"
#include "trends/graphs/GraphHandler.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlError>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickView>

#include <cstdio>

// Loads one page into a QQuickView, then switches the themeMode of the shared style object on that
// same view, waits and grabs the window, once for each theme. The message handler and the engine's
// warnings signal both add to g_qmlWarnings, which is judged after the last picture, so pictures
// are still saved in a run that warnings fail. The exit code is 2 for wrong arguments or an output
// directory that cannot be made, 1 for a failed page, picture or warning check, and 0 otherwise.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// One warning can arrive both as a message and as a signal, so rely on zero or not zero, not on
// the exact number.
int g_qmlWarnings = 0;
QtMessageHandler g_previousHandler = nullptr;

bool fromQml(const QMessageLogContext& context, const QString& message)
{
    // The category may be null. Messages outside the QML categories still count when their text
    // names a QML file or a file or qrc URL.
    const QLatin1String category(context.category ? context.category : "");
    return category == QLatin1String("qml") || category == QLatin1String("js") ||
           category.startsWith(QLatin1String("qt.qml")) ||
           category.startsWith(QLatin1String("qt.quick")) ||
           message.contains(QLatin1String(".qml:")) || message.contains(QLatin1String("qrc:/")) ||
           message.contains(QLatin1String("file:/"));
}

void countingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Debug and info output is left out, so console.log in a page does not fail the run but
    // console.warn does.
    if (type != QtDebugMsg && type != QtInfoMsg && fromQml(context, message))
        ++g_qmlWarnings;
    g_previousHandler(type, context, message);
}

// Lets animations (dialog opening, opacity behaviours) finish.
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Animations need a running event loop, so this polls instead of sleeping. The 20 ms limit
    // makes a steady flow of events return to the time check.
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A picture of one colour is what a window that never rendered gives.
bool blank(const QImage& image)
{
    if (image.isNull() || image.width() < 2 || image.height() < 2)
        return true;
    const QRgb first = image.pixel(0, 0);
    // Compares every third pixel in both directions with the corner: 13,400 samples for a 400x300
    // picture. The first different one ends the search.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Installed before the application exists, so that messages from its start-up are counted as
    // well.
    g_previousHandler = qInstallMessageHandler(countingHandler);
    const std::unique_ptr<QGuiApplication> app = quickpage::makeApplication(argc, argv);
    // A page needs a name for its pictures, so argc 3 is refused.
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s <out-dir> [<page.qml> <name>]\n", argv[0]);
        return 2;
    }
    const QString page = argc == 4 ? QString::fromLocal8Bit(argv[2]) : tcSourceFile(TC_GALLERY_QML);
    const QString name = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("gallery");
    const QDir outDir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(outDir.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 2;
    }
    // Missing fonts are reported but do not add to the failures.
    if (!quickpage::prepareApplication(QStringLiteral("gallery_shot")))
        std::fprintf(stderr, "the theme fonts did not load\n");
    GraphHandler::registerQmlType();

    DesktopColorScheme colorScheme(false);
    QQmlEngine engine;
    quickpage::prepareEngine(engine, colorScheme);
    KxQmlTestTree tree;
    engine.rootContext()->setContextProperty(QStringLiteral("TestTree"), &tree);
    // Connected before setSource, so that warnings raised while the page loads are counted.
    QObject::connect(&engine, &QQmlEngine::warnings, [](const QList<QQmlError>& errors) {
        g_qmlWarnings += int(errors.size());
        for (const QQmlError& error : errors)
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
    });

    QObject* style = quickpage::styleSingleton(engine);
    if (!style) {
        std::fprintf(stderr, "no style singleton\n");
        return 1;
    }

    // Declared after the engine and the tree, so it is destroyed before them, while the objects
    // its page uses still exist.
    QQuickView view(&engine, nullptr);
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.setSource(QUrl::fromLocalFile(page));
    // Any status but Ready ends the run here, before a window is shown.
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError& error : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    view.show();

    // A failed picture does not stop the loop. A blank light picture plus QML warnings gives 2
    // here and exit code 1.
    int failures = 0;
    const struct
    {
        int themeMode;
        const char* suffix;
    } shots[] = {{1, "-light.png"}, {2, "-dark.png"}};
    for (const auto& shot : shots) {
        style->setProperty("themeMode", shot.themeMode);
        // Long enough for the write feedback of a confirmed setting (1 s),
        // also on a loaded machine.
        settle(2500);
        const QImage image = view.grabWindow();
        const QString path = outDir.filePath(name + QLatin1String(shot.suffix));
        if (blank(image)) {
            std::fprintf(stderr, "%s: blank picture\n", qPrintable(path));
            ++failures;
        } else if (!image.save(path)) {
            // The image format follows from the .png suffix of the path.
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        } else {
            std::printf("%s (%dx%d)\n", qPrintable(path), image.width(), image.height());
        }
    }
    if (g_qmlWarnings > 0) {
        std::fprintf(stderr, "%d QML warning(s)\n", g_qmlWarnings);
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
