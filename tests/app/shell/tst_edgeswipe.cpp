#include "app/shell/EdgeSwipe.h"

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

class TestEdgeSwipe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaults();
    void edgeWidthNotifiesOnChangeOnly();
    void enabledIsTheItemsOwnFlag();
    void qmlBindingsReachOwnProperties();
};

void TestEdgeSwipe::initTestCase()
{
    qmlRegisterType<EdgeSwipe>("ShellTest", 1, 0, "EdgeSwipe");
}

void TestEdgeSwipe::defaults()
{
    EdgeSwipe swipe;
    QCOMPARE(swipe.swipeEnabled(), false);
    QCOMPARE(swipe.edgeWidth(), 64);
    QVERIFY(!swipe.flags().testFlag(QQuickItem::ItemHasContents));
}

void TestEdgeSwipe::edgeWidthNotifiesOnChangeOnly()
{
    EdgeSwipe swipe;
    QSignalSpy spy(&swipe, &EdgeSwipe::edgeWidthChanged);
    swipe.setProperty("edgeWidth", 60);
    QCOMPARE(spy.count(), 1);
    swipe.setProperty("edgeWidth", 60);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(swipe.edgeWidth(), 60);
}

void TestEdgeSwipe::enabledIsTheItemsOwnFlag()
{
    EdgeSwipe swipe;
    QSignalSpy ownSpy(&swipe, &EdgeSwipe::enabledChanged);
    QSignalSpy baseSpy(&swipe, &QQuickItem::enabledChanged);

    swipe.setProperty("enabled", false);
    QCOMPARE(ownSpy.count(), 0);
    QVERIFY(swipe.isEnabled());

    swipe.setProperty("enabled", true);
    QCOMPARE(ownSpy.count(), 1);
    QCOMPARE(swipe.swipeEnabled(), true);
    swipe.setProperty("enabled", true);
    QCOMPARE(ownSpy.count(), 1);

    swipe.setProperty("enabled", false);
    QCOMPARE(ownSpy.count(), 2);
    QCOMPARE(swipe.swipeEnabled(), false);
    // Switching the gesture off must not switch off the item's input.
    QVERIFY(swipe.isEnabled());
    QCOMPARE(baseSpy.count(), 0);
}

void TestEdgeSwipe::qmlBindingsReachOwnProperties()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import ShellTest 1.0\n"
                      "EdgeSwipe { enabled: false; edgeWidth: 20 }\n",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto* swipe = qobject_cast<EdgeSwipe*>(object.get());
    QVERIFY(swipe);
    QCOMPARE(swipe->edgeWidth(), 20);
    QCOMPARE(swipe->swipeEnabled(), false);
    QVERIFY(swipe->isEnabled());
}

QTEST_MAIN(TestEdgeSwipe)
#include "tst_edgeswipe.moc"
