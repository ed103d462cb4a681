// The QF item set over a simulated inverter/charger on a pseudo terminal,
// through the real scanner, hub and item service: its readiness, the alerts
// its error code and alarm fields hand the drawer, and the settings-changed
// stamp it writes beside a shared setting.
#include "registers/helpers/KxRegsHelper.h"
#include "settings/SettingsSyncHelper.h"
#include "tests/sim/LittleEndian.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtCore/QDateTime>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// The scanner finds the pty within seconds; on a loaded machine it once
// took a minute.
constexpr int FindTimeoutMs = 90000;
constexpr int AnswerTimeoutMs = 10000;

} // namespace

class TestInverterItemsE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestInverterItemsE2e() : ScannedDeviceFixture(QStringLiteral("inverteritems")) {}

private slots:
    void initTestCase();
    void bothReadinessFlags();
    void errorAndAlarmReachTheDrawer();
    void settingsChangedStamp();
    void cleanupTestCase();

private:
    quint16 id(const char* name) const;
    QStringList log() const;
    void report(const char* name, double value);
    QObject* item(const char* group, const char* name) const;
    int writesOf(quint16 reg) const;

    // Made once the register dictionary is loaded: it resolves its table's
    // register names through it.
    std::unique_ptr<SettingsSyncHelper> m_sync;
    std::unique_ptr<QObject> m_harness;
    QList<QPair<quint16, QByteArray>> m_writes; // as the device took them
};

quint16 TestInverterItemsE2e::id(const char* name) const
{
    const std::optional<quint16> found = m_sim->registerIdOf(QString::fromLatin1(name));
    if (!found)
        qFatal("no register %s", name);
    return *found;
}

QStringList TestInverterItemsE2e::log() const
{
    return m_harness->property("log").toStringList();
}

// As the device does on a change: the new value, then an unprompted report.
void TestInverterItemsE2e::report(const char* name, double value)
{
    quint16 reg = 0;
    QVERIFY2(m_sim->setNamedValue(QString::fromLatin1(name), value, &reg), name);
    m_sim->sendAsyncReport(reg);
}

QObject* TestInverterItemsE2e::item(const char* group, const char* name) const
{
    QObject* set = m_harness->property("items").value<QObject*>();
    QObject* g = set ? set->property(group).value<QObject*>() : nullptr;
    return g ? g->property(name).value<QObject*>() : nullptr;
}

int TestInverterItemsE2e::writesOf(quint16 reg) const
{
    int n = 0;
    for (const auto& write : m_writes)
        n += write.first == reg ? 1 : 0;
    return n;
}

void TestInverterItemsE2e::initTestCase()
{
    const QString simError =
        openDevice(QStringLiteral("tst_inverteritems_e2e"), tcSourceFile(TC_PROFILE_JSON));
    QVERIFY2(simError.isEmpty(), qPrintable(simError));
    // A model the synchronisation table lists, which reports that it
    // synchronises its settings (the fifth two-bit capability field).
    m_sim->setProductId(0xA442);
    m_sim->setRegister(id("KX_REG_INVERTER_CAPABILITY_FLAGS"), QByteArray::fromHex("1105"));
    connect(m_sim.get(), &VuraviSimulator::registerWritten, this,
            [this](quint16 reg, const QByteArray& value) {
                m_writes.append({reg, value});
            });
    const QString error = startRun(tcSourceFile(TC_HARNESS_QML), QSize(400, 800));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    KxRegsHelper::init();
    m_sync = std::make_unique<SettingsSyncHelper>();
    m_backend->engine->rootContext()->setContextProperty(QStringLiteral("SettingsSyncHelper"),
                                                         m_sync.get());

    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((row = m_backend->deviceRow()), FindTimeoutMs);
    const QString uid = row->property("bindPrefix").toString();
    QQmlComponent component(m_backend->engine.get(),
                            QUrl::fromLocalFile(tcSourceFile(TC_ITEMS_HARNESS_QML)));
    m_harness.reset(component.createWithInitialProperties({{QStringLiteral("bindPrefix"), uid}},
                                                          m_backend->engine->rootContext()));
    QVERIFY2(m_harness, qPrintable(component.errorString()));
    qobject_cast<QQuickItem*>(m_harness.get())
        ->setParentItem(m_backend->quickWindow()->contentItem());
}

void TestInverterItemsE2e::cleanupTestCase()
{
    m_harness.reset();
    stopRun();
    m_sync.reset();
}

void TestInverterItemsE2e::bothReadinessFlags()
{
    QObject* set = m_harness->property("items").value<QObject*>();
    QVERIFY(set);
    QTRY_VERIFY_WITH_TIMEOUT(set->property("liveDataReady").toBool(), FindTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(set->property("allSettingsFetched").toBool(), FindTimeoutMs);
}

// Error 50, gone, back: raised, withdrawn, raised again. The overload field
// 0 -> warning -> alarm -> 0: one alert that turns into the alarm under the
// same id, then withdrawn.
void TestInverterItemsE2e::errorAndAlarmReachTheDrawer()
{
    QMetaObject::invokeMethod(m_harness.get(), "clearLog");
    report("KX_REG_CHR_ERROR_CODE", 50);
    QTRY_COMPARE_WITH_TIMEOUT(log().filter(QStringLiteral("+error50")).size(), 1, AnswerTimeoutMs);
    report("KX_REG_CHR_ERROR_CODE", 0);
    QTRY_VERIFY_WITH_TIMEOUT(log().contains(QStringLiteral("-error50")), AnswerTimeoutMs);
    report("KX_REG_CHR_ERROR_CODE", 50);
    QTRY_COMPARE_WITH_TIMEOUT(log().filter(QStringLiteral("+error50")).size(), 2, AnswerTimeoutMs);

    QMetaObject::invokeMethod(m_harness.get(), "clearLog");
    const quint16 alarms = id("KX_REG_INVERTER_ALARMS");
    const auto raised = [this] {
        QStringList plus;
        for (const QString& entry : log()) {
            if (entry.startsWith(QLatin1Char('+')))
                plus.append(entry);
        }
        return plus;
    };
    for (quint32 level : {1u, 2u}) {
        m_sim->setRegister(alarms, simwire::le(level, 4));
        m_sim->sendAsyncReport(alarms);
        QTRY_COMPARE_WITH_TIMEOUT(raised().size(), int(level), AnswerTimeoutMs);
    }
    const QStringList created = raised();
    QCOMPARE(created.at(0).section(QLatin1Char(':'), 0, 0),
             created.at(1).section(QLatin1Char(':'), 0, 0));
    QVERIFY2(created.at(0) != created.at(1), qPrintable(created.join(QLatin1Char(' '))));
    m_sim->setRegister(alarms, simwire::le(0, 4));
    m_sim->sendAsyncReport(alarms);
    QTRY_VERIFY_WITH_TIMEOUT(log().last().startsWith(QLatin1Char('-')), AnswerTimeoutMs);
    QCOMPARE(raised().size(), 2);
}

// With synchronisation on, storing a shared setting stamps the unit only
// when its stamp is more than two minutes off.
void TestInverterItemsE2e::settingsChangedStamp()
{
    QObject* set = m_harness->property("items").value<QObject*>();
    // A unit of a parallel system (a standalone unit shares nothing).
    report("KX_REG_SYSTEM_CONFIGURATION", 1);
    QTRY_VERIFY_WITH_TIMEOUT(!set->property("isStandalone").toBool(), AnswerTimeoutMs);
    report("KX_REG_SYSTEM_ENABLE_SHARED_SETTINGS_SYNC", 1);
    QTRY_VERIFY_WITH_TIMEOUT(set->property("isSystemSharedSettingsEnabled").toBool(),
                             AnswerTimeoutMs);
    QVERIFY(set->property("supportSystemSharedSettings").toBool());
    QObject* absorption = item("battery_settings", "absorptionVoltage");
    QVERIFY(absorption);
    QTRY_VERIFY_WITH_TIMEOUT(absorption->property("isSystemSharedSetting").toBool(),
                             AnswerTimeoutMs);

    const quint16 stamp = id("KX_REG_TIME_SETTINGS_CHANGED");
    const quint16 reg = id("KX_REG_ABSORPTION_VOLTAGE");
    struct Case
    {
        qint64 offset; // of the device's stamp from now, in seconds
        double value;
        int stamps; // the unit's stamp writes so far
    };
    // 0 is the epoch, far off; 60 s is fresh; 130 s is stale again (the
    // margin over 120 s leaves room for the seconds the round trips take).
    // Writes reach the device in order, so a stamp that a fresh case wrongly
    // sent shows in the count of the next case.
    const QList<Case> cases{
        {-QDateTime::currentSecsSinceEpoch(), 57.4, 1}, {-60, 57.2, 1}, {130, 57.0, 2}};
    m_writes.clear();
    int settingWrites = 0;
    for (const Case& c : cases) {
        const qint64 deviceStamp = QDateTime::currentSecsSinceEpoch() + c.offset;
        report("KX_REG_TIME_SETTINGS_CHANGED", double(deviceStamp));
        QTRY_COMPARE_WITH_TIMEOUT(
            item("live_data", "timeSettingsChanged")->property("value").toLongLong(), deviceStamp,
            AnswerTimeoutMs);
        QMetaObject::invokeMethod(m_harness.get(), "store", Q_ARG(QVariant, "battery_settings"),
                                  Q_ARG(QVariant, "absorptionVoltage"), Q_ARG(QVariant, c.value));
        ++settingWrites;
        QTRY_COMPARE_WITH_TIMEOUT(writesOf(reg), settingWrites, AnswerTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(writesOf(stamp), c.stamps, AnswerTimeoutMs);
    }
}

QTEST_MAIN(TestInverterItemsE2e)
#include "tst_inverteritems_e2e.moc"
