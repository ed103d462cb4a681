#include "KxQItemSortTableModel.h"
#include "KxQItemTableModel.h"
#include "KxQmlTestTree.h"
#include "KxQuickItem.h"

#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest/QtQuickTest>

// The program's own QML module "qml" (qrc:/qml/...), so tests can load pages.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

// Registers the back-end types the pages import and hands the tests a handle
// on the item tree. Shared by every tst_*.qml of this folder.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        qmlRegisterType<KxQuickItem>("com.tamselo.kxlib", 1, 0, "KxQuickItem");
        qmlRegisterType<KxQItemTableModel>("com.tamselo.kxlib", 1, 0, "KxQItemTableModel");
        qmlRegisterType<KxQItemSortTableModel>("com.tamselo.kxlib", 1, 0, "KxQItemSortTableModel");
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("TestTree"), &m_tree);
    }

private:
    KxQmlTestTree m_tree;
};

QUICK_TEST_MAIN_WITH_SETUP(qml, Setup)

#include "tst_qml.moc"
