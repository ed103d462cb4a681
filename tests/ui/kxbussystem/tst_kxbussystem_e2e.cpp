// The bus system configuration from the wizard to the units: the wizard's
// writes below "SystemConfig", the configuration library behind them, the
// serial line at 2400 baud with its bytes paced, and the simulated interface
// with two units. A split-phase system of 180 degrees: each unit's 17-byte
// write frame carries its position's values, the LED frames follow the
// assignment, one reset follows the last read-back, and the bus is handed
// back at the end.
#include "app/shell/KeyboardFocus.h"
#include "kxbus_system/KxbusSystemConfig.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemLocal.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/KxbusSimulator.h"

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

const QString Service = QStringLiteral("com.duraraverodiz.inverter.kxbus.jd3_e2e");

// An item the system configuration made below the service.
KxQItem* systemConfigItem(const QString& path)
{
    return KxQItems::getRoot()->itemGet(Service)->itemGet(QStringLiteral("SystemConfig/") + path);
}

constexpr quint32 FirstId = 0x5A000101u;

QByteArray addressed(quint32 id, const QByteArray& command)
{
    QByteArray f;
    f.append(char(5 + command.size())).append('\x21');
    for (int i = 0; i < 4; ++i)
        f.append(char((id >> (8 * i)) & 0xFF));
    f += command;
    f.append(char(KxbusSimulator::busCheckByte(f)));
    return f;
}

} // namespace

class TestKxbusSystemE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void splitPhase180();
    void keysActOnTheSlideShown();

private:
    QVariant wizard(const char* name) const { return mWizard->property(name); }
    void call(const char* method, const QVariant& arg = QVariant())
    {
        if (arg.isValid())
            QMetaObject::invokeMethod(mWizard.get(), method, Q_ARG(QVariant, arg));
        else
            QMetaObject::invokeMethod(mWizard.get(), method);
    }

    KxbusSimulator mSim;
    std::unique_ptr<KxbusSystemConfig> mConfig;
    QQmlEngine mEngine;
    DesktopColorScheme mColorScheme{false};
    QQuickWindow mWindow;
    std::unique_ptr<QObject> mWizard;
    QList<uint> mStatus;
};

void TestKxbusSystemE2e::initTestCase()
{
    QVERIFY(quickpage::prepareApplication(QStringLiteral("tst_kxbussystem_e2e")));
    for (quint32 i = 0; i < 2; ++i) {
        KxbusSimulator::Unit unit;
        unit.id = FirstId + i;
        unit.versionNumber = 2612568;
        unit.parallelId = 1;
        unit.toolsLevel = 1;
        mSim.units.append(unit);
    }
    QVERIFY(mSim.start());
    mSim.setBytePacing(true);
    auto* service = new KxQItemLocal();
    QVERIFY(KxQItems::getRoot()->itemAddChild(Service, service));
    mConfig = std::make_unique<KxbusSystemConfig>(mSim.portPath(), service);

    quickpage::prepareEngine(mEngine, mColorScheme);
    QQmlComponent component(&mEngine);
    component.setData("import qml\nWizardKxbusSystemConfig { lastUnitDelayMs: 500; "
                      "writeDelayMs: 200; selectionDelayMs: 50; nextDelayMs: 50 }",
                      QUrl(QStringLiteral("qrc:/e2e/Wizard.qml")));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    mWizard.reset(component.createWithInitialProperties({{QStringLiteral("bindPrefix"), Service}}));
    QVERIFY(mWizard);
    // In a window, as the program shows it: the page view settles its
    // current page as a window's frames go by.
    mWindow.resize(480, 760);
    mWindow.show();
    auto* item = qobject_cast<QQuickItem*>(mWizard.get());
    QVERIFY(item);
    item->setParentItem(mWindow.contentItem());
    QVERIFY(QTest::qWaitForWindowExposed(&mWindow));
}

// A keyboard user in the wizard over a page: Tab, Space, Tab at once on
// "Prepare your system" leaves the focus on the system-type slide, where a
// Space with no type chosen goes nowhere; Tab stays inside the wizard, never
// on the page's button beneath, and each stop (a slide's NEXT, a type's row)
// wears the focus mark; a type chosen with the keys goes on.
void TestKxbusSystemE2e::keysActOnTheSlideShown()
{
    QQmlComponent pageComponent(&mEngine);
    pageComponent.setData(
        "import QtQuick.Controls\nButton { objectName: \"behind\"; text: \"back\" }",
        QUrl(QStringLiteral("qrc:/e2e/Page.qml")));
    std::unique_ptr<QObject> page(pageComponent.create());
    QVERIFY2(page, qPrintable(pageComponent.errorString()));
    qobject_cast<QQuickItem*>(page.get())->setParentItem(mWindow.contentItem());
    QQmlComponent component(&mEngine);
    component.setData(
        "import qml\nWizardKxbusSystemConfig { selectionDelayMs: 50; nextDelayMs: 50 }",
        QUrl(QStringLiteral("qrc:/e2e/KeysWizard.qml")));
    std::unique_ptr<QObject> wizard(
        component.createWithInitialProperties({{QStringLiteral("bindPrefix"), Service}}));
    QVERIFY2(wizard, qPrintable(component.errorString()));
    auto* layer = qobject_cast<QQuickItem*>(wizard.get());
    layer->setParentItem(mWindow.contentItem());
    // Over the whole window, as over the program's.
    layer->setSize(mWindow.size());
    QMetaObject::invokeMethod(wizard.get(), "open");
    const auto focused = [this] {
        return mWindow.activeFocusItem();
    };
    const auto inWizard = [layer](QQuickItem* item) {
        return item && layer->isAncestorOf(item);
    };
    const auto slide = [&wizard] {
        return wizard->property("currentSlide").value<QQuickItem*>();
    };
    // The window's one focus mark is drawn on the item with the keys.
    const auto marked = [this](QQuickItem* item) {
        QQuickItem* mark = KeyboardFocus::markOf(&mWindow);
        return mark && mark->isVisible() && mark->property("target").value<QQuickItem*>() == item;
    };
    // The keys are on the slide shown, as soon as it is current.
    const auto onSlide = [&](QQuickItem* item) {
        QQuickItem* shown = slide();
        return item && shown && (item == shown || shown->isAncestorOf(item));
    };

    // Past the password, which has tests of its own, to "Prepare your system".
    for (int i = 0; i < 3 && wizard->property("currentIndex").toInt() < 2; ++i)
        QMetaObject::invokeMethod(wizard.get(), "nextSlide");
    QCOMPARE(wizard->property("currentIndex").toInt(), 2);
    QTest::keyClick(&mWindow, Qt::Key_Tab);
    QQuickItem* prepareNext = focused();
    QVERIFY(prepareNext && slide()->isAncestorOf(prepareNext));
    QCOMPARE(prepareNext->objectName(), QStringLiteral("infoNext"));
    QTest::keyClick(&mWindow, Qt::Key_Space);
    auto* selection = wizard->property("systemSelectionSlide").value<QQuickItem*>();
    QCOMPARE(slide(), selection);
    QVERIFY2(onSlide(focused()), qPrintable(QDebug::toString(focused())));
    QTest::keyClick(&mWindow, Qt::Key_Tab);
    QVERIFY(focused() != prepareNext);
    QVERIFY(inWizard(focused()));
    QTest::keyClick(&mWindow, Qt::Key_Space);
    QCOMPARE(slide(), selection);
    QCOMPARE(wizard->property("systemType").toString(), QString());

    // The units counted and the types shown: every Tab lands on the slide.
    QTRY_COMPARE_WITH_TIMEOUT(wizard->property("nrOfUnits").toInt(), 2, 60000);
    QTRY_COMPARE(selection->property("state").toString(), QStringLiteral("selectSystem"));
    auto* types = selection->findChild<QQuickItem*>(QStringLiteral("selectionView"));
    QVERIFY(types);
    QTRY_COMPARE(types->opacity(), 1.0);
    QQuickItem* row = nullptr;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(&mWindow, Qt::Key_Tab);
        QVERIFY2(inWizard(focused()) && selection->isAncestorOf(focused()),
                 qPrintable(QDebug::toString(focused())));
        QVERIFY2(marked(focused()), qPrintable(QDebug::toString(focused())));
        if (!row && focused()->objectName() == QStringLiteral("typeRowButton"))
            row = focused();
    }
    QVERIFY(row);
    // The first type that two units can take, chosen and confirmed by keys.
    for (int i = 0; i < 12 && focused() != row; ++i)
        QTest::keyClick(&mWindow, Qt::Key_Tab);
    QCOMPARE(focused(), row);
    QTest::keyClick(&mWindow, Qt::Key_Space);
    QQuickItem* next = selection->findChild<QQuickItem*>(QStringLiteral("selectionButton"));
    QVERIFY(next && next->isEnabled());
    for (int i = 0; i < 12 && focused() != next; ++i)
        QTest::keyClick(&mWindow, Qt::Key_Tab);
    QCOMPARE(focused(), next);
    QVERIFY(marked(next));
    QTest::keyClick(&mWindow, Qt::Key_Space);
    QTRY_COMPARE(wizard->property("currentIndex").toInt(),
                 selection->property("slidePosition").toInt() + 1);
    QCOMPARE(wizard->property("systemType").toString(), QStringLiteral("parallel"));
    QVERIFY2(onSlide(focused()), qPrintable(QDebug::toString(focused())));

    // Back with the arrow: the keys follow the slide shown backwards too,
    // and Tab goes on over the types.
    auto* leaveButton = layer->findChild<QQuickItem*>(QStringLiteral("wizardLeaveButton"));
    QVERIFY(leaveButton);
    QTest::mouseClick(&mWindow, Qt::LeftButton, {},
                      leaveButton->mapToScene(leaveButton->boundingRect().center()).toPoint());
    QCOMPARE(slide(), selection);
    QVERIFY2(onSlide(focused()), qPrintable(QDebug::toString(focused())));
    QTest::keyClick(&mWindow, Qt::Key_Tab);
    QVERIFY2(selection->isAncestorOf(focused()), qPrintable(QDebug::toString(focused())));
}

void TestKxbusSystemE2e::splitPhase180()
{
    // Up to the system-type slide, which connects the library.
    const QVariant selection = wizard("systemSelectionSlide");
    for (int i = 0; i < 5 && wizard("currentSlide") != selection; ++i) {
        call("nextSlide");
        QTest::qWait(100);
    }
    QCOMPARE(wizard("currentSlide"), selection);
    KxQItem* status = systemConfigItem(QStringLiteral("Status"));
    QVERIFY(status);
    connect(status, &KxQItem::valueChanged, this, [this](const QVariant& v) {
        if (v.isValid())
            mStatus.append(v.toUInt());
    });
    QTRY_COMPARE_WITH_TIMEOUT(wizard("nrOfUnits").toInt(), 2, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(status->getLocalValue().toUInt(), 14u, 10000);
    mStatus.clear();
    mSim.received.clear();

    mWizard->setProperty("systemType", QStringLiteral("splitPhase180"));
    // Each slide is shown a while, as a user's taps would leave it.
    call("nextSlide");
    QTest::qWait(300);
    call("nextSlide");
    // Devices/0 is the unit found last, the higher id: it blinks first.
    const quint32 first = FirstId + 1;
    const quint32 second = FirstId;
    QTRY_VERIFY_WITH_TIMEOUT(mSim.units[1].ledsFlashing, 10000);
    call("assignPosition", 1);
    QTRY_VERIFY_WITH_TIMEOUT(mSim.units[0].ledsFlashing, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(wizard("systemConfiguredAndReset").toBool(), true, 60000);

    // The 17-byte frames with each position's values.
    const QByteArray l1("\x01\x01\x03\x00\x00\x00\x00\xF4\x00", 9);
    const QByteArray l2("\x01\x01\x03\x00\x00\x00\x06\xF5\x01", 9);
    QCOMPARE(mSim.units[1].configWrites, QList<QByteArray>{l1});
    QCOMPARE(mSim.units[0].configWrites, QList<QByteArray>{l2});
    const int write1 = int(mSim.received.indexOf(addressed(first, QByteArray("\x04", 1) + l1)));
    const int write2 = int(mSim.received.indexOf(addressed(second, QByteArray("\x04", 1) + l2)));
    QVERIFY(write1 >= 0 && write2 >= 0);
    // The LEDs: the first unit off once assigned, the second on, then off.
    const int firstOff = int(mSim.received.indexOf(addressed(first, QByteArray("\x02\x00", 2))));
    const int secondOn = int(mSim.received.indexOf(addressed(second, QByteArray("\x02\x01", 2))));
    QVERIFY(firstOff >= 0 && secondOn > firstOff && write1 > secondOn);
    // One reset, after the read-back of the last write.
    const QByteArray reset("\x07\xFF\x46\x08\x00\x00\x00\x00\xAC", 9);
    QCOMPARE(mSim.received.count(reset), 1);
    const int resetAt = int(mSim.received.indexOf(reset));
    int lastRead = -1;
    for (int i = 0; i < resetAt; ++i)
        if (mSim.received[i].size() == 8 && mSim.received[i][6] == '\x05')
            lastRead = i;
    QVERIFY(lastRead > qMax(write1, write2));
    QCOMPARE(mSim.unitResets, 1);
    QCOMPARE(mStatus, (QList<uint>{13, 14, 13, 14, 40, 12, 14}));
    // The bus handed back.
    QCOMPARE(systemConfigItem(QStringLiteral("Connect"))->getLocalValue().toInt(), 0);
    QCOMPARE(systemConfigItem(QStringLiteral("ConnectionProgress"))->getLocalValue().toInt(), 0);
}

QTEST_MAIN(TestKxbusSystemE2e)
#include "tst_kxbussystem_e2e.moc"
