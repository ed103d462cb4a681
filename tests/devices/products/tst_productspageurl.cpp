#include "devices/products/ProductsHelper.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtTest/QTest>

// Page files by file name over a small resource tree under :/qml: two
// folders with a page of the same name, a folder inside a folder, a page
// whose suffix is in capitals, one whose name starts with a dot and a script.
class TstProductsPageUrl : public QObject
{
    Q_OBJECT

private slots:
    void pageUrl_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("url");
        QTest::newRow("first of two by path") << "PageOne.qml"
                                              << "qrc:/qml/alpha/PageOne.qml";
        QTest::newRow("in a folder's folder") << "PageDeep.qml"
                                              << "qrc:/qml/alpha/inner/PageDeep.qml";
        QTest::newRow("capital suffix") << "Top.QML"
                                        << "qrc:/qml/Top.QML";
        QTest::newRow("dot name") << ".Hidden.qml"
                                  << "qrc:/qml/beta/.Hidden.qml";
        QTest::newRow("script") << "Script.js"
                                << "";
        QTest::newRow("unknown") << "Missing.qml"
                                 << "";
        QTest::newRow("folder") << "alpha"
                                << "";
        QTest::newRow("with a path") << "beta/PageOne.qml"
                                     << "";
        QTest::newRow("with a backslash") << "beta\\PageOne.qml"
                                          << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void pageUrl()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, url);
        QCOMPARE(ProductsHelper::pageUrl(fileName), url);
    }

    // The same pages as a directory iterator over the tree finds.
    void sameAsDirectoryWalk()
    {
        QHash<QString, QString> expected;
        QDirIterator it(QStringLiteral(":/qml"), {QStringLiteral("*.qml")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QFileInfo(path).fileName();
            if (!expected.contains(name) || path < expected.value(name))
                expected.insert(name, path);
        }
        QCOMPARE(expected.size(), 4);
        for (auto e = expected.cbegin(); e != expected.cend(); ++e)
            QCOMPARE(ProductsHelper::pageUrl(e.key()), QStringLiteral("qrc") + e.value());
    }
};

QTEST_GUILESS_MAIN(TstProductsPageUrl)
#include "tst_productspageurl.moc"
