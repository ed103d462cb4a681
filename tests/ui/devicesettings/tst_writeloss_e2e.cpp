// A setting written from its row while the line goes: the simulated charger
// takes the write and its line closes before the answer, and the device,
// plugged in again on the same port, is found by the real scanner holding
// the value written. The row then shows what the device holds, without the
// error mark it got while the write stood unanswered. A write the device
// refused stays marked through the same loss and return. A write the device
// confirmed loses its confirmation mark when the device comes back without
// it (the value was never stored). Real time, real pty; every wait is for
// the event it needs.
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 15000;
constexpr quint16 ModeRegister = 0x0200;

// A switch row on the charger's mode, as a settings page shows it.
const char* kPage = R"(
import QtQuick
import qml

Window {
    id: window
    property alias items: set
    property alias row: row
    property string prefix: ""
    width: 400
    height: 120
    visible: true

    ProductZUdiItems {
        id: set
        bindPrefix: window.prefix
        readonly property ZUdiItemGroup charger_settings: ZUdiItemGroup {
            readonly property ZUdiItem mode: ZUdiItem {
                bind: Utils.path(set.bindPrefix, "/Mode")
            }
        }
    }

    Column {
        width: parent.width
        SettingItemSwitch {
            id: row
            objectName: "modeRow"
            name: "Charger"
            item: set.charger_settings.mode
            checkedValue: 1
            uncheckedValue: 4
        }
    }
}
)";

} // namespace

class TestWriteLossE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    enum class Loss { AnswerLost, Refused, NotStored };

    TestWriteLossE2e() : ScannedDeviceFixture(QStringLiteral("writeloss")) {}

private slots:
    void initTestCase();
    void rowFollowsTheDeviceBack_data();
    void rowFollowsTheDeviceBack();
    void cleanupTestCase();

    void init();
    void cleanup();

private:
    bool marked() const;
    bool confirmed() const;
    void clickSwitch();

    QString m_uid;
    std::unique_ptr<QObject> m_window;
    QQuickItem* m_row = nullptr;
};

void TestWriteLossE2e::initTestCase()
{
    // Plugged in again on the same port after its line went.
    const QString simError = openLinkedDevice(QStringLiteral("tst_writeloss_e2e"), QString());
    QVERIFY2(simError.isEmpty(), qPrintable(simError));
    const QString error = startRun(tcSourceFile(TC_HARNESS_QML), QSize(480, 720));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(m_backend->deviceRow(), FindTimeoutMs);
    m_uid = m_backend->deviceRow()->property("bindPrefix").toString();
}

// A page of its own for each case: the row's marks start afresh.
void TestWriteLossE2e::init()
{
    QQmlComponent component(m_backend->engine.get());
    component.setData(kPage, QUrl(QStringLiteral("qrc:/qml/writeloss_e2e.qml")));
    m_window.reset(component.createWithInitialProperties({{QStringLiteral("prefix"), m_uid}}));
    QVERIFY2(m_window, qPrintable(component.errorString()));
    auto* window = qobject_cast<QQuickWindow*>(m_window.get());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    m_row = m_window->property("row").value<QQuickItem*>();
    QVERIFY(m_row);
}

void TestWriteLossE2e::cleanup()
{
    m_row = nullptr;
    m_window.reset();
}

void TestWriteLossE2e::cleanupTestCase()
{
    stopRun();
}

bool TestWriteLossE2e::marked() const
{
    auto* mark = m_row->findChild<QObject*>(QStringLiteral("writeErrorMark"));
    return mark && mark->property("active").toBool();
}

// The row's green mark beside its value: the device answered the write.
bool TestWriteLossE2e::confirmed() const
{
    auto* icon = m_row->property("feedbackIcon").value<QObject*>();
    return icon && icon->property("opacity").toReal() > 0 &&
           icon->property("state").toString() == QLatin1String("synchronized");
}

void TestWriteLossE2e::clickSwitch()
{
    auto* window = qobject_cast<QQuickWindow*>(m_window.get());
    auto* toggle = m_row->findChild<QQuickItem*>(QStringLiteral("switchControl"));
    QVERIFY(toggle);
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::mouseClick(
        window, Qt::LeftButton, {},
        toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
}

void TestWriteLossE2e::rowFollowsTheDeviceBack_data()
{
    QTest::addColumn<Loss>("loss");
    QTest::newRow("taken, answer lost with the line") << Loss::AnswerLost;
    QTest::newRow("refused, then the line lost") << Loss::Refused;
    QTest::newRow("taken and answered, back without it") << Loss::NotStored;
}

void TestWriteLossE2e::rowFollowsTheDeviceBack()
{
    QFETCH(Loss, loss);
    const bool refused = loss == Loss::Refused;
    QObject* items = m_window->property("items").value<QObject*>();
    QTRY_VERIFY_WITH_TIMEOUT(items->property("connected").toBool(), FindTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_row->property("valueKnown").toBool(), FindTimeoutMs);
    const bool wasOn = m_row->property("checked").toBool();
    const QByteArray held = m_sim->registerValue(ModeRegister);
    const QByteArray asked(1, char(wasOn ? 4 : 1));
    QVERIFY(!marked());

    QSignalSpy unplugged(m_sim.get(), &VuraviSimulator::unplugged);
    if (refused) {
        m_sim->setWriteRefused(ModeRegister, 0x02);
        clickSwitch();
        QTRY_VERIFY_WITH_TIMEOUT(marked(), FindTimeoutMs);
        m_sim->setWriteRefused(ModeRegister, 0);
        m_sim->unplug();
    } else if (loss == Loss::NotStored) {
        // Answered as taken, then lost with the power: the device comes back
        // with what it held before.
        clickSwitch();
        QTRY_VERIFY_WITH_TIMEOUT(confirmed(), FindTimeoutMs);
        QCOMPARE(m_sim->registerValue(ModeRegister), asked);
        m_sim->setRegister(ModeRegister, held);
        m_sim->unplug();
    } else {
        // The device stores the write and the line closes before its answer.
        m_sim->setUnplugAt(VuraviSimulator::UnplugStep::SetTaken, 0);
        clickSwitch();
        QTRY_COMPARE_WITH_TIMEOUT(unplugged.size(), 1, FindTimeoutMs);
        QCOMPARE(m_sim->registerValue(ModeRegister), asked);
    }
    // Away: a write not answered as stored stands unconfirmed, and the row
    // says so.
    QTRY_VERIFY_WITH_TIMEOUT(!items->property("connected").toBool(), FindTimeoutMs);
    if (loss != Loss::NotStored)
        QTRY_VERIFY_WITH_TIMEOUT(marked(), FindTimeoutMs);

    QVERIFY2(plugInAgain(), qPrintable(m_sim->errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(items->property("connected").toBool(), FindTimeoutMs);
    QObject* mode = m_row->property("item").value<QObject*>();
    const QByteArray now = loss == Loss::AnswerLost ? asked : held;
    QCOMPARE(m_sim->registerValue(ModeRegister), now);
    const bool onNow = now == QByteArray(1, char(1));
    QTRY_VERIFY_WITH_TIMEOUT(mode->property("state").toInt() == KxQItem::Synchronized &&
                                 m_row->property("valueKnown").toBool() &&
                                 m_row->property("checked").toBool() == onNow,
                             FindTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(marked(), refused, FindTimeoutMs);
    if (loss == Loss::NotStored)
        QVERIFY(!confirmed());
    shot(refused                   ? QStringLiteral("refused-back")
         : loss == Loss::NotStored ? QStringLiteral("not-stored-back")
                                   : QStringLiteral("taken-back"));
}

QTEST_MAIN(TestWriteLossE2e)
#include "tst_writeloss_e2e.moc"
