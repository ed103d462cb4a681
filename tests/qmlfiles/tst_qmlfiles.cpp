// Every QML file of the module "qml" is compiled and instantiated once; a
// warning of any kind (unknown property, failed binding, missing import)
// fails the file's row.
#include "app/shell/DesktopColorScheme.h"
#include "devices/models/DeviceUpdatesListModel.h"
#include "devices/models/ItemModelTypes.h"
#include "devices/models/KxQItemServiceFilter.h"
#include "devices/products/ProductsHelper.h"
#include "devices/store/ProductDb.h"
#include "settings/SettingsManager.h"
#include "tests/qml/QuickPageSetup.h"
#include "tools/PRAVIKSQLiteQueueToXLSController.h"
#include "trends/graphs/GraphHandler.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>
#include <QtWebView/QtWebView>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// The platform web view must be readied before the application object
// exists, as the program does; the test's main makes that object, so this
// runs from a static initialiser. As root the web engine needs its sandbox
// off.
const bool kWebViewReady = [] {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QtWebView::initialize();
    return true;
}();

// What the web engine says of itself while a web view is made and dropped
// offscreen; any other warning fails the file.
const char* const kWebEngineNotices[] = {
    "Release of profile requested but WebEnginePage still not deleted",
    "is neither a QObject, nor default- and copy-constructible",
    "No suitable graphics backend found",
};

QRegularExpression anyWarningButWebEngineNotices()
{
    QStringList notices;
    for (const char* notice : kWebEngineNotices)
        notices << QRegularExpression::escape(QLatin1String(notice));
    return QRegularExpression(QStringLiteral("^(?!.*(%1)).*").arg(notices.join(QLatin1Char('|'))),
                              QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

class TstQmlFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsWithoutWarnings_data();
    void loadsWithoutWarnings();

private:
    QTemporaryDir mStoreFolder;
    std::unique_ptr<ProductDb> mProductDb;
    ProductsHelper mProductsHelper;
    PRAVIKSQLiteQueueToXLSController mLogConverter;
};

void TstQmlFiles::initTestCase()
{
    QVERIFY(quickpage::prepareApplication(QStringLiteral("tst_qmlfiles")));
    // Registered by the window run; the device pages watch their updates.
    qmlRegisterType<DeviceUpdatesListModel>("com.tamselo.tamselo_connect", 1, 0,
                                            "DeviceUpdatesList");
    qmlRegisterType<SettingsManager>("com.tamselo.tamselo_connect", 1, 0, "ProductSettingsManager");
    qmlRegisterType<KxQItemServiceFilter>("com.tamselo.tamselo_connect", 1, 0,
                                          "KxQItemFilteredList");
    GraphHandler::registerQmlType();
    ItemModelTypes::registerQmlTypes();
    ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));
    QVERIFY(mStoreFolder.isValid());
    mProductDb = std::make_unique<ProductDb>(ProductDb::Location{mStoreFolder.path(), QString()});
}

void TstQmlFiles::loadsWithoutWarnings_data()
{
    QTest::addColumn<QString>("url");

    QStringList files;
    QDirIterator it(QStringLiteral(":/qml"), {QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    QVERIFY2(files.contains(QStringLiteral(":/qml/Main.qml")), "the module lost its Main.qml");

    // TC_QMLFILES_PART=K/N: only the K-th of N runs of consecutive files, so
    // that ctest can run the parts side by side; the parts together take
    // every file once.
    qsizetype first = 0;
    qsizetype end = files.size();
    const QString part = qEnvironmentVariable("TC_QMLFILES_PART");
    if (!part.isEmpty()) {
        static const QRegularExpression form(QStringLiteral("^([1-9][0-9]*)/([1-9][0-9]*)$"));
        const QRegularExpressionMatch m = form.match(part);
        QVERIFY2(m.hasMatch() && m.captured(1).toInt() <= m.captured(2).toInt(),
                 qPrintable(QStringLiteral("TC_QMLFILES_PART is not K/N: ") + part));
        const qsizetype k = m.captured(1).toInt();
        const qsizetype n = m.captured(2).toInt();
        first = files.size() * (k - 1) / n;
        end = files.size() * k / n;
    }
    for (qsizetype i = first; i < end; ++i) {
        const QString url = QStringLiteral("qrc") + files.at(i);
        QTest::newRow(qPrintable(files.at(i).mid(5))) << url;
    }
}

void TstQmlFiles::loadsWithoutWarnings()
{
    QFETCH(QString, url);

    Q_UNUSED(kWebViewReady);
    QTest::failOnWarning(anyWarningButWebEngineNotices());

    // Outlives the engine that refers to it.
    DesktopColorScheme colorScheme(false);
    QQmlEngine engine;
    // The context properties every page may rely on, as the window run sets them.
    quickpage::prepareEngine(engine, colorScheme);
    engine.rootContext()->setContextProperty(QStringLiteral("ProductDB"), mProductDb.get());
    engine.rootContext()->setContextProperty(QStringLiteral("ProductsHelper"), &mProductsHelper);
    engine.rootContext()->setContextProperty(QStringLiteral("PravikSqliteToXls"), &mLogConverter);
    // As the main window does before any page: the catalogue library asks
    // the helper.
    QQmlComponent catalogue(&engine);
    catalogue.setData("import QtQml\nimport qml\nQtObject { Component.onCompleted: "
                      "Products.ProductsHelper = ProductsHelper }\n",
                      QUrl(QStringLiteral("qrc:/qml/catalogue_probe.qml")));
    const std::unique_ptr<QObject> catalogueReady(catalogue.create());
    QVERIFY2(catalogueReady, qPrintable(catalogue.errorString()));
    // A singleton cannot be a component of its own: it is created through a
    // reference by its type name, the way pages reach it.
    QFile source(url.mid(3));
    QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(url));
    static const QRegularExpression pragma(QStringLiteral("^pragma Singleton"),
                                           QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(source.readAll());
    const bool singleton = pragma.match(text).hasMatch();
    // A list element's qsTr() is read once, when the model is built: its
    // options would keep the language of that moment (QT_TR_NOOP() instead).
    static const QRegularExpression elementQsTr(QStringLiteral("ListElement\\s*\\{[^{}]*qsTr\\("));
    const QRegularExpressionMatch frozen = elementQsTr.match(text);
    QVERIFY2(!frozen.hasMatch(), qPrintable(frozen.captured()));
    QQmlComponent component(&engine);
    if (singleton) {
        const QString type = QFileInfo(url).completeBaseName();
        component.setData(QStringLiteral("import QtQml\nimport qml\nQtObject { property var "
                                         "instance: %1 }\n")
                              .arg(type)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/qml/singleton_probe.qml")));
    } else {
        component.loadUrl(QUrl(url));
    }
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));

    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    if (singleton)
        QVERIFY(object->property("instance").value<QObject*>());
    QCoreApplication::processEvents();
}

QTEST_MAIN(TstQmlFiles)
#include "tst_qmlfiles.moc"
