// The compact BMS's Battery tab over the real scanner, hub and item service,
// with the serial simulator playing a BMS over a bank of three batteries that
// answer its data requests: the tab asks every battery for its serial once,
// lists them, and polls the picked battery for its measurements and cells.
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtCore/QAbstractItemModel>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtTest/QtTest>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;

QStringList listTexts(QObject* model)
{
    auto* list = qobject_cast<QAbstractItemModel*>(model);
    if (!list)
        return {QStringLiteral("<no list>")};
    const int role = list->roleNames().key(QByteArrayLiteral("text"), -1);
    QStringList out;
    for (int i = 0; i < list->rowCount(); ++i)
        out << list->data(list->index(i, 0), role).toString();
    return out;
}

} // namespace

class TestBatteryBankE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestBatteryBankE2e() : ScannedDeviceFixture(QStringLiteral("batterybank")) {}

private slots:
    void initTestCase();
    void eachBatteryShowsItsCells();
    void cleanupTestCase();

private:
    QString tileText(const QString& name) const
    {
        return ScannedDeviceBackend::visibleText(m_page, name);
    }

    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_drawerModel = nullptr;
};

void TestBatteryBankE2e::initTestCase()
{
    const QString error = openPageWithDrawer(
        QStringLiteral("tst_batterybank_e2e"), tcSourceFile(TC_PROFILE_JSON),
        tcSourceFile(TC_HARNESS_QML), QSize(600, 1400), QByteArrayLiteral("PagePimbrel"),
        FindTimeoutMs, &m_page, &m_items, &m_drawerModel);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestBatteryBankE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_drawerModel = nullptr;
    stopRun();
}

void TestBatteryBankE2e::eachBatteryShowsItsCells()
{
    const quint16 request = *m_sim->registerIdOf(QStringLiteral("KX_REG_BAT_N_DATA_REQUEST"));
    QList<quint16> requests;
    QObject::connect(m_sim.get(), &VuraviSimulator::registerWritten, m_page,
                     [&](quint16 id, const QByteArray& value) {
                         if (id == request && value.size() == 2)
                             requests << quint16(quint8(value[0]) | quint8(value[1]) << 8);
                     });
    auto* tabs = m_page->findChild<QObject*>(QStringLiteral("tabBar"));
    QVERIFY(tabs);
    tabs->setProperty("currentIndex", 1);

    QQuickItem* picker = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (picker = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("batteryPicker"))),
        FindTimeoutMs);
    QObject* list = picker->property("values").value<QObject*>();
    QTRY_COMPARE_WITH_TIMEOUT(
        listTexts(list),
        (QStringList{QStringLiteral("#1 HQ2207LKWP1"), QStringLiteral("#2 HQ2207LKWP2"),
                     QStringLiteral("#3 HQ2207LKWP3")}),
        FindTimeoutMs);
    // Each instance of the tab (tab strip and side pane) asks once.
    const qsizetype infoAsks =
        m_page->findChildren<QQuickItem*>(QStringLiteral("batteryPicker")).size();
    QVERIFY(infoAsks >= 1);
    // Battery 1 first: its own record, not another battery's.
    QTRY_COMPARE_WITH_TIMEOUT(tileText(QStringLiteral("cellTile4")), QStringLiteral("3.34V"),
                              FindTimeoutMs);
    QCOMPARE(tileText(QStringLiteral("cellTile1")), QStringLiteral("3.31V"));
    QCOMPARE(tileText(QStringLiteral("serialTile")), QStringLiteral("HQ2207LKWP1"));
    QCOMPARE(tileText(QStringLiteral("voltageTile")), QStringLiteral("13.20V"));
    QVERIFY(!ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("cellNote2")));
    QTRY_VERIFY(requests.count(0x0201) >= 2);
    shot(QStringLiteral("battery-1"));

    QObject* picked = picker->property("item").value<QObject*>();
    QVERIFY(picked);
    picked->setProperty("value", 3);
    QTRY_COMPARE_WITH_TIMEOUT(tileText(QStringLiteral("cellTile1")), QStringLiteral("3.11V"),
                              FindTimeoutMs);
    QCOMPARE(tileText(QStringLiteral("cellTile4")), QStringLiteral("3.14V"));
    QCOMPARE(tileText(QStringLiteral("serialTile")), QStringLiteral("HQ2207LKWP3"));
    QCOMPARE(tileText(QStringLiteral("voltageTile")), QStringLiteral("13.00V"));
    // Its cell 2 holds back a pending firmware: the note of that cell alone.
    QTRY_VERIFY(ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("cellNote2")));
    QVERIFY(!ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("cellNote1")));
    // The polls follow the pick; the bank's info is not asked for again.
    const qsizetype later = requests.count(0x0203) + 2;
    QTRY_VERIFY(requests.count(0x0203) >= later);
    QCOMPARE(requests.count(0x01FF), infoAsks);
    shot(QStringLiteral("battery-3"));
}

QTEST_MAIN(TestBatteryBankE2e)
#include "tst_batterybank_e2e.moc"
