// What one Morrin family offers, as the program opens the charger over the
// real scanner, hub and item service: the AC input current limit
// (TC_AC_LIMIT_SHOWN) and its bound (TC_AC_LIMIT_MAX), the relay modes (TC_RELAY_MODES) and
// whether the relay's timer and thresholds exist (TC_RELAY_CONDITIONS).
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

// Runs one set of checks against whichever charger family the TC_ macros describe, so the expected
// values come from the build and not from the code. The slots share one opened page and run in
// declaration order: initTestCase leaves the settings page open, the limit check reads it as it
// stands, and the relay check then pushes a sub-page on top of it.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;

} // namespace

class TestMorrinFamilyE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestMorrinFamilyE2e() : ScannedDeviceFixture(QStringLiteral(TC_SHOT_PREFIX)) {}

private slots:
    void initTestCase();
    void acInputCurrentLimit();
    void relayOffersTheFamilysModes();
    void cleanupTestCase();

private:
    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_alerts = nullptr;
};

void TestMorrinFamilyE2e::initTestCase()
{
    const QString error = openPageWithDrawer(
        QStringLiteral("tst_morrinfamily_e2e"), tcSourceFile(TC_PROFILE_JSON),
        tcSourceFile(TC_HARNESS_QML), QSize(480, 800), QByteArray("PageMorrinCharger"),
        FindTimeoutMs, &m_page, &m_items, &m_alerts);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The limit's bound is later compared once, without a retry, so the settings must have arrived
    // before any slot runs.
    QTRY_VERIFY_WITH_TIMEOUT(m_items->property("allSettingsFetched").toBool(), FindTimeoutMs);
    QVERIFY(tapSettingsButton(m_page, FindTimeoutMs));
}

void TestMorrinFamilyE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_alerts = nullptr;
    stopRun();
}

void TestMorrinFamilyE2e::acInputCurrentLimit()
{
    QQuickItem* mode = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (mode = ScannedDeviceBackend::visibleItem(m_backend->quickWindow()->contentItem(),
                                                  QStringLiteral("modeRow"))),
        FindTimeoutMs);
    // Hidden rows are not in the visible tree: ask the settings page.
    QObject* settings = mode;
    // An unknown property reads as an invalid QVariant, while one that is merely false is still
    // valid, so the climb stops at the first ancestor that declares it, or at null.
    while (settings && !settings->property("firmwareUpdateRequired").isValid())
        settings = settings->parent();
    QVERIFY(settings);
    auto* limit = settings->findChild<QQuickItem*>(QStringLiteral("acInputLimitRow"));
    QVERIFY(limit);
    QCOMPARE(limit->isVisible(), bool(TC_AC_LIMIT_SHOWN));
    // Compared even when the row is hidden, so TC_AC_LIMIT_MAX has to match for families without
    // the limit too.
    QCOMPARE(limit->property("realTo").toDouble(), double(TC_AC_LIMIT_MAX));
    shot(QStringLiteral("settings"));
}

void TestMorrinFamilyE2e::relayOffersTheFamilysModes()
{
    QQuickItem* relay = pushOnSettingsStack(
        m_page, m_items, QStringLiteral("batteryRow"),
        QStringLiteral("qrc:/qml/morrincharger/PageSettingsMorrinChargerRelay.qml"));
    QVERIFY(relay);
    QQuickItem* mode = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (mode = ScannedDeviceBackend::visibleItem(relay, QStringLiteral("relayModeRow"))),
        FindTimeoutMs);
    auto* values = mode->property("values").value<QObject*>();
    QVERIFY(values);
    QStringList offered;
    const int count = values->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        // If the call fails, the row stays undefined and adds "undefined" to the list, which the
        // comparison below then reports.
        QJSValue row;
        QMetaObject::invokeMethod(values, "get", Q_RETURN_ARG(QJSValue, row), Q_ARG(int, i));
        offered << row.property(QStringLiteral("value")).toString();
    }
    // Order counts and there are no spaces: rows with the values 0, 1 and 2 give "0,1,2".
    QCOMPARE(offered.join(u','), QStringLiteral(TC_RELAY_MODES));
    auto* conditions = relay->findChild<QObject*>(QStringLiteral("conditionsGroup"));
    QVERIFY(conditions);
    QTRY_COMPARE(conditions->property("show").toBool(), bool(TC_RELAY_CONDITIONS));
    // visibleItem gives null for a row that is not shown, so the pointer as a bool says whether it
    // is.
    QCOMPARE(bool(ScannedDeviceBackend::visibleItem(relay, QStringLiteral("minimumClosedTimeRow"))),
             bool(TC_RELAY_CONDITIONS));
    shot(QStringLiteral("relay"));
}

QTEST_MAIN(TestMorrinFamilyE2e)
#include "tst_morrinfamily_e2e.moc"
