#include "app/shell/KeyEmitter.h"

#include <QtCore/QCoreApplication>
#include <QtQml/QQmlApplicationEngine>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

namespace {

// A window whose focused item writes down every key event it gets.
const QByteArray kWindowQml = R"(
import QtQuick
Window {
    width: 100; height: 100; visible: true
    property var presses: []
    property int releases: 0
    Item {
        anchors.fill: parent
        focus: true
        Keys.onPressed: (event) => {
            parent.Window.window.presses.push({ key: event.key, text: event.text,
                modifiers: event.modifiers, autoRepeat: event.isAutoRepeat, count: event.count });
            event.accepted = true
        }
        Keys.onReleased: parent.Window.window.releases++
    }
}
)";

} // namespace

class TestKeyEmitter : public QObject
{
    Q_OBJECT

private slots:
    void pressReachesFocusedItem();
    void noWindowNoCrash();
};

void TestKeyEmitter::pressReachesFocusedItem()
{
    QQmlApplicationEngine engine;
    engine.loadData(kWindowQml);
    QCOMPARE(engine.rootObjects().size(), 1);
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    QVERIFY(window);
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));

    KeyEmitter emitter(&engine);
    emitter.simulateKey(Qt::Key_Back);
    // Posted, not sent: nothing arrives before the event loop runs.
    QCOMPARE(window->property("presses").toList().size(), 0);

    QTRY_COMPARE(window->property("presses").toList().size(), 1);
    const QVariantMap press = window->property("presses").toList().constFirst().toMap();
    QCOMPARE(press.value("key").toInt(), int(Qt::Key_Back));
    QCOMPARE(press.value("text").toString(), QString::number(int(Qt::Key_Back)));
    QCOMPARE(press.value("modifiers").toInt(), int(Qt::NoModifier));
    QCOMPARE(press.value("autoRepeat").toBool(), false);
    QCOMPARE(press.value("count").toInt(), 1);

    QCoreApplication::processEvents();
    QCOMPARE(window->property("releases").toInt(), 0);
    QCOMPARE(window->property("presses").toList().size(), 1);
}

void TestKeyEmitter::noWindowNoCrash()
{
    // A key requested before the main file loaded, or after it failed to.
    QQmlApplicationEngine engine;
    KeyEmitter emitter(&engine);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("simulateKey: no window"));
    emitter.simulateKey(Qt::Key_Back);

    KeyEmitter orphan(nullptr);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("simulateKey: no window"));
    orphan.simulateKey(Qt::Key_Escape);
}

QTEST_MAIN(TestKeyEmitter)
#include "tst_keyemitter.moc"
