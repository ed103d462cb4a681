// Every QML file of the module "qml" is compiled and instantiated once; a
// warning of any kind (unknown property, failed binding, missing import)
// fails the file's row.
#include <QtCore/QDirIterator>
#include <QtCore/QRegularExpression>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickControls2/QQuickStyle>
#include <QtTest/QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

class TstQmlFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadsWithoutWarnings_data();
    void loadsWithoutWarnings();
};

void TstQmlFiles::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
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

    for (const QString& file : std::as_const(files)) {
        const QString url = QStringLiteral("qrc") + file;
        QTest::newRow(qPrintable(file.mid(5))) << url;
    }
}

void TstQmlFiles::loadsWithoutWarnings()
{
    QFETCH(QString, url);

    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(url));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));

    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    QCoreApplication::processEvents();
}

QTEST_MAIN(TstQmlFiles)
#include "tst_qmlfiles.moc"
