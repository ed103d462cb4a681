// The switching box's page over the real scanner, hub and item service, with
// the serial simulator playing a box whose hardware masks wire outputs 0 and
// 1 (output 0 momentary, output 1 a switch): only those two get tiles, a
// tap on the switch reaches the box as its whole status record, and the
// momentary output never stays on after a press.
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtTest/QtTest>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;
constexpr quint16 Output0Status = 0xE606;
constexpr quint16 Output1Status = 0xE607;

// The state bits of an output's status record (byte 1; the rest are the
// fuse bits).
int outputState(const QByteArray& status)
{
    return status.size() >= 2 ? quint8(status[1]) & 0x3 : -1;
}

} // namespace

class TestLestraneUiE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestLestraneUiE2e() : ScannedDeviceFixture(QStringLiteral("lestrane")) {}

private slots:
    void initTestCase();
    void tilesForWiredOutputsOnly();
    void switchTapWritesTheStatusRecord();
    void momentaryOutputEndsOff();
    void channelSettingsPages();
    void momentaryOutputEndsOffWhenThePageCloses();
    void cleanupTestCase();

private:
    QQuickItem* control(const QString& name)
    {
        QQuickItem* item = nullptr;
        if (!QTest::qWaitFor(
                [&] { return (item = ScannedDeviceBackend::visibleItem(m_page, name)) != nullptr; },
                FindTimeoutMs))
            return nullptr;
        return item;
    }
    // The page's side-panel stack, which holds its settings pages.
    QObject* sideStack() const { return m_page->findChild<QObject*>(QStringLiteral("sidePanel")); }
    bool simStateIs(quint16 reg, int state)
    {
        return QTest::qWaitFor([&] { return outputState(m_sim->registerValue(reg)) == state; },
                               FindTimeoutMs);
    }

    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_drawerModel = nullptr;
};

void TestLestraneUiE2e::initTestCase()
{
    const QString error = openPageWithDrawer(
        QStringLiteral("tst_lestrane_ui_e2e"), tcSourceFile(TC_PROFILE_JSON),
        tcSourceFile(TC_HARNESS_QML), QSize(600, 1000), QByteArrayLiteral("PageLestrane"),
        FindTimeoutMs, &m_page, &m_items, &m_drawerModel);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestLestraneUiE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_drawerModel = nullptr;
    stopRun();
}

void TestLestraneUiE2e::tilesForWiredOutputsOnly()
{
    // The dictionary knows 24 outputs; the masks wire two of them.
    QTRY_COMPARE_WITH_TIMEOUT(
        ScannedDeviceBackend::visibleTexts(m_page, QStringLiteral("tileName")),
        (QStringList{QStringLiteral("Cabin lights"), QStringLiteral("Pump")}), FindTimeoutMs);
    QVERIFY(control(QStringLiteral("pushButton")));
    QVERIFY(control(QStringLiteral("outputSwitch")));
    closeDrawer(m_page);
    shot(QStringLiteral("page"));
}

void TestLestraneUiE2e::switchTapWritesTheStatusRecord()
{
    QQuickItem* sw = control(QStringLiteral("outputSwitch"));
    QVERIFY(sw);
    QVERIFY(!sw->property("checked").toBool());
    QSignalSpy written(m_sim.get(), &VuraviSimulator::registerWritten);
    m_backend->click(sw);
    QTRY_VERIFY_WITH_TIMEOUT(!written.isEmpty(), FindTimeoutMs);
    QCOMPARE(written.at(0).at(0).value<quint16>(), Output1Status);
    // Byte 0 keeps the level the box reported (0x7F), byte 1 is the state
    // with the fuse bits set.
    QCOMPARE(written.at(0).at(1).toByteArray().toHex(), QByteArray("7ffd"));
    // The tile may build its control anew as the box reports the state.
    QTRY_VERIFY_WITH_TIMEOUT((sw = control(QStringLiteral("outputSwitch"))) &&
                                 sw->property("checked").toBool(),
                             FindTimeoutMs);
}

void TestLestraneUiE2e::momentaryOutputEndsOff()
{
    // The box reports the momentary output on; a quick press and release
    // leaves it off.
    QVERIFY(simStateIs(Output0Status, 1));
    QQuickItem* button = control(QStringLiteral("pushButton"));
    QVERIFY(button);
    const QPoint centre =
        button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mousePress(m_backend->quickWindow(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(m_backend->quickWindow(), Qt::LeftButton, {}, centre);
    QVERIFY(simStateIs(Output0Status, 0));
}

void TestLestraneUiE2e::channelSettingsPages()
{
    QVERIFY(tapSettingsButton(m_page, FindTimeoutMs));
    for (const auto& [row, pageName, shotName] :
         {std::tuple{"outputRow1", "pageLestraneOutputSettings", "output-settings"},
          std::tuple{"inputRow0", "pageLestraneInputSettings", "input-settings"}}) {
        QQuickItem* entry = control(QString::fromLatin1(row));
        QVERIFY2(entry, row);
        QMetaObject::invokeMethod(entry, "open");
        QQuickItem* page = control(QString::fromLatin1(pageName));
        QVERIFY2(page, pageName);
        QTRY_VERIFY_WITH_TIMEOUT(ScannedDeviceBackend::visibleItem(page, QStringLiteral("nameRow")),
                                 FindTimeoutMs);
        shot(QString::fromLatin1(shotName));
        QMetaObject::invokeMethod(sideStack(), "safePop", Q_ARG(QVariant, QVariant()));
        QTRY_VERIFY_WITH_TIMEOUT(!ScannedDeviceBackend::visibleItem(m_page, pageName),
                                 FindTimeoutMs);
    }
}

void TestLestraneUiE2e::momentaryOutputEndsOffWhenThePageCloses()
{
    QObject* stack = m_backend->stack();
    QVERIFY(stack);
    // Back to the live page from the settings.
    QMetaObject::invokeMethod(sideStack(), "safePop", Q_ARG(QVariant, QVariant()));
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->property("settingsPageIsActive").toBool(), FindTimeoutMs);
    QQuickItem* button = control(QStringLiteral("pushButton"));
    QVERIFY(button);
    const QPoint centre =
        button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mousePress(m_backend->quickWindow(), Qt::LeftButton, {}, centre);
    QVERIFY(simStateIs(Output0Status, 1));
    // The page goes while the button is still held.
    QMetaObject::invokeMethod(stack, "clear");
    m_page = nullptr;
    QVERIFY(simStateIs(Output0Status, 0));
    QTest::mouseRelease(m_backend->quickWindow(), Qt::LeftButton, {}, centre);
}

QTEST_MAIN(TestLestraneUiE2e)
#include "tst_lestrane_ui_e2e.moc"
