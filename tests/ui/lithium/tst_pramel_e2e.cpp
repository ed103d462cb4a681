// The lithium battery's page as the program opens it: the real scanner, hub
// and item service find the simulated battery on a pseudo terminal, a tap on
// its row opens its page, and the test changes the battery's flag and error
// words while the page is open. The alerts land in the page's real drawer.
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QtEndian>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

#include <memory>

// Runs one open page through its narrow layout, its alerts and then its wide layout with the
// settings. Qt Test calls the slots in the order they are declared, and they share the page, the
// drawer model and the simulated battery, so each slot starts from the registers and window size
// the last one left. A check writes a register on the simulator, waits with a QTRY macro until the
// change has come through to the page, and then compares the shown text or the drawer's active
// ids.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;

QString textOf(QQuickItem* from, const QString& name)
{
    QQuickItem* item = from ? ScannedDeviceBackend::visibleItem(from, name) : nullptr;
    // The marker keeps a missing item apart from an empty text: the check that permissionText is
    // empty fails with "<no permissionText>" if the item is not shown.
    return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(name);
}

QByteArray word32(quint32 value)
{
    QByteArray bytes(4, '\0');
    // Low byte first on any host: 0x04008000 becomes 00 80 00 04.
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

class TestPramelE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestPramelE2e() : ScannedDeviceFixture(QStringLiteral("pramel")) {}

private slots:
    void initTestCase();
    void statusAndCells();
    void flagsAndErrors();
    void wideLayoutAndSettings();
    void cleanupTestCase();

private:
    void set(const QString& name, const QByteArray& bytes)
    {
        QVERIFY2(reportRegister(name, bytes), qPrintable(name));
    }
    // The drawer opens on every new alert; the pictures want the page.
    void closeDrawer()
    {
        // The page hands out its drawer as a plain QObject, so close and opened are reached by
        // name.
        QObject* drawer = m_page->property("notifications").value<QObject*>();
        QMetaObject::invokeMethod(drawer, "close");
        QTRY_VERIFY(!drawer->property("opened").toBool());
    }
    QStringList activeEntries() const
    {
        // Active entries start with "+". The sign is cut off and the ids are sorted, so a
        // comparison does not depend on the order in which the alerts came in.
        QStringList active =
            drawerEntries(m_drawerModel).filter(QRegularExpression(QStringLiteral("^\\+")));
        active.replaceInStrings(QRegularExpression(QStringLiteral("^\\+")), QString());
        active.sort();
        return active;
    }

    // Filled in by openPageWithDrawer and not owned here; cleanupTestCase clears them before
    // stopRun ends the run they belong to.
    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_drawerModel = nullptr;
};

void TestPramelE2e::initTestCase()
{
    const QString error = openPageWithDrawer(
        QStringLiteral("tst_pramel_e2e"), tcSourceFile(TC_PROFILE_JSON),
        tcSourceFile(TC_HARNESS_QML), QSize(600, 800), QByteArrayLiteral("PagePramel"),
        FindTimeoutMs, &m_page, &m_items, &m_drawerModel);
    // An empty string means success. On a failure here Qt Test skips the other slots, so they can
    // use m_page without a null check; cleanupTestCase still runs.
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestPramelE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_drawerModel = nullptr;
    stopRun();
}

void TestPramelE2e::statusAndCells()
{
    QTRY_COMPARE_WITH_TIMEOUT(textOf(m_page, QStringLiteral("statusText")),
                              QStringLiteral("Ready for use"), FindTimeoutMs);
    QCOMPARE(textOf(m_page, QStringLiteral("permissionText")), QString());
    QQuickItem* values = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (values = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("liveValues"))),
        FindTimeoutMs);
    QTRY_COMPARE(textOf(values, QStringLiteral("voltageRow")), QStringLiteral("26.42V"));
    QTRY_COMPARE(textOf(values, QStringLiteral("lastFullChargeRow")), QStringLiteral("1d 12h"));
    QTRY_COMPARE(textOf(values, QStringLiteral("cellStatusRow")), QStringLiteral("Balancing"));
    // Eight cells from the battery configuration, each tile on its own register.
    auto* tiles = values->findChild<QObject*>(QStringLiteral("cellTiles"));
    QVERIFY(tiles);
    QTRY_COMPARE(tiles->property("count").toInt(), 8);
    // The tiles' own voltage items, by cell number.
    const auto cellTexts = [tiles] {
        // A tile without an item or voltage adds an empty string, so that list index and tile
        // index stay the same.
        QStringList cells;
        for (int i = 0; i < tiles->property("count").toInt(); ++i) {
            QQuickItem* tile = nullptr;
            QMetaObject::invokeMethod(tiles, "itemAt", Q_RETURN_ARG(QQuickItem*, tile),
                                      Q_ARG(int, i));
            QObject* voltage = tile ? tile->property("voltage").value<QObject*>() : nullptr;
            cells << (voltage ? voltage->property("text").toString() : QString());
        }
        return cells;
    };
    // Index 6 is the seventh tile. value() returns an empty string past the end, so a list that is
    // still short only means another try.
    QTRY_COMPARE_WITH_TIMEOUT(cellTexts().value(6), QStringLiteral("3.28V"), FindTimeoutMs);
    QCOMPARE(cellTexts().value(5), QStringLiteral("3.32V"));
    // The profile's pre-alarm bit: an alert, yet ready for use.
    QTRY_COMPARE(activeEntries(), QStringList{QStringLiteral("undervoltagewarning")});
    closeDrawer();
    shot(QStringLiteral("narrow"));
}

void TestPramelE2e::flagsAndErrors()
{
    set(QStringLiteral("KX_REG_BMS_FLAGS"), word32(0x04008000));
    // 0x04008000 has bits 15 and 26 set. The exact list below also demands that
    // undervoltagewarning is no longer active.
    QTRY_COMPARE_WITH_TIMEOUT(textOf(m_page, QStringLiteral("statusText")), QStringLiteral("Alarm"),
                              FindTimeoutMs);
    QCOMPARE(textOf(m_page, QStringLiteral("permissionText")), QStringLiteral("Charging disabled"));
    QTRY_COMPARE(activeEntries(), QStringList{QStringLiteral("overtempalarm")});
    set(QStringLiteral("KX_REG_BMS_FLAGS"), word32(0));
    QTRY_COMPARE(textOf(m_page, QStringLiteral("permissionText")),
                 QStringLiteral("Charging disabled & Discharging disabled"));

    set(QStringLiteral("KX_REG_PRAMEL_ERROR_FLAGS"), word32(0x81));
    // 0x81 has bits 0 and 7 set, which gives two entries. The flag word is still 0 and adds none.
    QTRY_COMPARE(activeEntries(),
                 (QStringList{QStringLiteral("E-SL1"), QStringLiteral("E-SL119")}));
    closeDrawer();
    shot(QStringLiteral("narrow-alarm"));
    set(QStringLiteral("KX_REG_PRAMEL_ERROR_FLAGS"), word32(0));
    QTRY_COMPARE(activeEntries(), QStringList());
    set(QStringLiteral("KX_REG_BMS_FLAGS"), word32(0x06001000));
}

void TestPramelE2e::wideLayoutAndSettings()
{
    QQuickItem* pane = widenToSidePane(m_page);
    QVERIFY(pane);
    QQuickItem* side = nullptr;
    // Searched from the pane, so that a liveValues elsewhere on the page cannot be taken for this
    // one.
    QTRY_VERIFY((side = ScannedDeviceBackend::visibleItem(pane, QStringLiteral("liveValues"))));
    QTRY_COMPARE(textOf(side, QStringLiteral("voltageRow")), QStringLiteral("26.42V"));
    shot(QStringLiteral("wide"));

    QVERIFY(tapSettingsButton(m_page, FindTimeoutMs));
    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (row = m_page->findChild<QQuickItem*>(QStringLiteral("dischargeVoltageRow"))),
        FindTimeoutMs);
    // findChild also returns hidden rows, while textOf wants a shown label, so this waits for both
    // the row's display and its value.
    QTRY_COMPARE(textOf(row, QStringLiteral("valueLabel")), QStringLiteral("2.80V"));
    shot(QStringLiteral("wide-settings"));
}

QTEST_MAIN(TestPramelE2e)
#include "tst_pramel_e2e.moc"
