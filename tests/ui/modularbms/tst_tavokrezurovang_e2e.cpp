// The NG modular BMS's page as the program opens it, over the real scanner,
// hub and item service with the simulator playing the NG BMS: its tabs
// (with the Battery tab) and its status column on either side of the
// layout switch at 720 pixels.
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;

} // namespace

class TestTavokRezurOvaNgE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestTavokRezurOvaNgE2e() : ScannedDeviceFixture(QStringLiteral("tavokrezurovang")) {}

private slots:
    void initTestCase();
    void bothLayouts();
    void cleanupTestCase();

private:
    void checkModeValueBesideButton(QQuickItem* column);

    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_drawerModel = nullptr;
};

void TestTavokRezurOvaNgE2e::initTestCase()
{
    const QString error =
        openPageWithDrawer(QStringLiteral("tst_tavokrezurovang_e2e"), tcSourceFile(TC_PROFILE_JSON),
                           tcSourceFile(TC_HARNESS_QML), QSize(700, 800),
                           QByteArrayLiteral("PageTavokRezurOvaDigital"), FindTimeoutMs, &m_page,
                           &m_items, &m_drawerModel);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(m_page->property("ngLayout").toBool());
}

void TestTavokRezurOvaNgE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_drawerModel = nullptr;
    stopRun();
}

// The NG kind shows the mode as a value on the row of the mode button: the
// value ends left of the button, not under it.
void TestTavokRezurOvaNgE2e::checkModeValueBesideButton(QQuickItem* column)
{
    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (row = ScannedDeviceBackend::visibleItem(column, QStringLiteral("modeRow"))),
        FindTimeoutMs);
    QQuickItem* button = ScannedDeviceBackend::visibleItem(row, QStringLiteral("modeButton"));
    QVERIFY(button);
    QTRY_COMPARE(button->property("text").toString(), QStringLiteral("Turn OFF"));
    QQuickItem* value = nullptr;
    const QList<QQuickItem*> labels = row->findChildren<QQuickItem*>();
    for (QQuickItem* label : labels) {
        if (label->isVisible() && label->property("text").toString() == QLatin1String("On"))
            value = label;
    }
    QVERIFY2(value, "the mode's value is not on its row");
    QVERIFY(value->width() > 0);
    const qreal valueRight = value->mapToItem(row, QPointF(value->width(), 0)).x();
    QVERIFY2(valueRight <= button->x(),
             qPrintable(QStringLiteral("value ends at %1, button starts at %2")
                            .arg(valueRight)
                            .arg(button->x())));
}

void TestTavokRezurOvaNgE2e::bothLayouts()
{
    const QStringList tabs{QStringLiteral("Status"), QStringLiteral("Distributors"),
                           QStringLiteral("Battery"), QStringLiteral("History"),
                           QStringLiteral("Trends")};
    QCOMPARE(m_page->property("tabNames").toStringList(), tabs);

    // 700: the tabs across the page, no side pane.
    auto* pane = m_page->findChild<QQuickItem*>(QStringLiteral("landscapePane"));
    QVERIFY(pane);
    QTRY_VERIFY(!pane->isVisible());
    auto* tabBar = m_page->findChild<QQuickItem*>(QStringLiteral("tabBar"));
    QVERIFY(tabBar);
    QTRY_VERIFY_WITH_TIMEOUT(tabBar->isVisible() && tabBar->isEnabled(), FindTimeoutMs);
    QQuickItem* column = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (column = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("statusColumn"))),
        FindTimeoutMs);
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(column, QStringLiteral("voltageRow")),
                 QStringLiteral("26.42V"));
    checkModeValueBesideButton(column);
    closeDrawer(m_page);
    shot(QStringLiteral("700"));
    tabBar->setProperty("currentIndex", 2);
    QTRY_COMPARE(m_page->findChild<QQuickItem*>(QStringLiteral("mainSwipe"))
                     ->property("currentIndex")
                     .toInt(),
                 2);
    shot(QStringLiteral("700-battery"));
    tabBar->setProperty("currentIndex", 0);

    // 800: the tabs in the side pane beside the state of charge.
    m_backend->quickWindow()->resize(800, 800);
    QTRY_VERIFY(pane->isVisible());
    QTRY_COMPARE(pane->width(), 360.0);
    QTRY_VERIFY(!tabBar->isVisible());
    QQuickItem* side = nullptr;
    QTRY_VERIFY((side = ScannedDeviceBackend::visibleItem(pane, QStringLiteral("statusColumn"))));
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(side, QStringLiteral("voltageRow")),
                 QStringLiteral("26.42V"));
    checkModeValueBesideButton(side);
    closeDrawer(m_page);
    shot(QStringLiteral("800"));
}

QTEST_MAIN(TestTavokRezurOvaNgE2e)
#include "tst_tavokrezurovang_e2e.moc"
