// The legacy shunt's voltage calibration as the program runs it: the real
// scanner, hub and item service find a simulated shunt on a pseudo terminal,
// its battery settings page runs the calibration, and the simulated shunt
// records what reached it. The shunt takes the gain only in test mode, which
// it enters on its guard word alone.
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QtEndian>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

#include <cstring>
#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;

// The calibration's states, as the page numbers them.
constexpr int WaitNotification = 1;
constexpr int WaitUserInput = 3;
constexpr int Done = 13;

QByteArray floatBytes(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray out(4, '\0');
    qToLittleEndian(bits, out.data());
    return out;
}

} // namespace

class TestShuntCalibrationE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestShuntCalibrationE2e() : ScannedDeviceFixture(QStringLiteral("shuntcalibration")) {}

private slots:
    void initTestCase();
    void calibrationWritesTheShunt();
    void cleanupTestCase();

private:
    QQuickItem* m_devicePage = nullptr;
};

void TestShuntCalibrationE2e::initTestCase()
{
    const QString simError =
        openDevice(QStringLiteral("tst_shuntcalibration_e2e"), tcSourceFile(TC_SHUNT_TABLE));
    QVERIFY2(simError.isEmpty(), qPrintable(simError));
    const QString error = startRun(tcSourceFile(TC_HARNESS_QML), QSize(600, 800));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_devicePage = openDevicePage(FindTimeoutMs);
    QVERIFY(m_devicePage);
    QTRY_VERIFY_WITH_TIMEOUT(m_devicePage->property("connected").toBool(), FindTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_devicePage->property("items").value<QObject*>(), FindTimeoutMs);
}

void TestShuntCalibrationE2e::cleanupTestCase()
{
    m_devicePage = nullptr;
    stopRun();
}

// Measured 24.00 V, offset 10, raw 1510; the user reads 24.30 V: the gain
// 24.3 / 1500 goes to the shunt as a 32-bit float after the guard word, then
// the restart and the state of charge as it was.
void TestShuntCalibrationE2e::calibrationWritesTheShunt()
{
    quint16 soc = 0;
    QVERIFY2(m_sim->setNamedValue(QStringLiteral("KX_REG_SOC"), 87.5, &soc),
             qPrintable(m_sim->errorString()));
    const QByteArray socBytes = m_sim->registerValue(soc);

    auto* items = m_devicePage->property("items").value<QObject*>();
    const QVariantMap properties{
        {QStringLiteral("items"), QVariant::fromValue(items)},
        {QStringLiteral("bindPrefix"), m_devicePage->property("bindPrefix")},
        {QStringLiteral("storeDelay"), 100},
        {QStringLiteral("rebootPause"), 200}};
    const QVariant pushed = QVariantList{
        QUrl(QStringLiteral("qrc:/qml/batterymonitor/PageSettingsTavokLodrikBattery.qml")),
        properties};
    QVERIFY(
        QMetaObject::invokeMethod(m_backend->window.get(), "pushPage", Q_ARG(QVariant, pushed)));
    QQuickItem* page = nullptr;
    QTRY_VERIFY((page = m_backend->stackTop()) && page != m_devicePage);
    QTRY_VERIFY(ScannedDeviceBackend::visibleItem(page, QStringLiteral("calibrationGroup")));
    shot(QStringLiteral("page"));

    QList<QPair<quint16, QByteArray>> writes;
    connect(m_sim.get(), &VuraviSimulator::registerWritten, this,
            [&writes](quint16 id, const QByteArray& value) {
                writes.append({id, value});
            });

    QVERIFY(QMetaObject::invokeMethod(page, "start"));
    QCOMPARE(page->property("tavokCalibrationState").toInt(), WaitNotification);
    shot(QStringLiteral("notification"));
    QVERIFY(QMetaObject::invokeMethod(
        page->findChild<QObject*>(QStringLiteral("calibrationNotification")), "accept"));
    QTRY_COMPARE_WITH_TIMEOUT(page->property("tavokCalibrationState").toInt(), WaitUserInput,
                              FindTimeoutMs);
    auto* actual = page->findChild<QObject*>(QStringLiteral("calibrationActualValue"));
    QVERIFY(actual);
    QCOMPARE(actual->property("realValue").toDouble(), 24.0);
    shot(QStringLiteral("actual-value"));
    actual->setProperty("realValue", 24.3);
    QVERIFY(QMetaObject::invokeMethod(actual, "accept"));
    QTRY_COMPARE_WITH_TIMEOUT(page->property("tavokCalibrationState").toInt(), Done, FindTimeoutMs);
    shot(QStringLiteral("done"));

    const QByteArray guard(KxReg::TestModeGuardWord, KxReg::TestModeGuardWordSize);
    QCOMPARE(guard, QByteArray("KCAL"));
    const QList<QPair<quint16, QByteArray>> expected{
        {KxReg::TestMode, guard},
        {KxReg::TestAdcCalGain1, floatBytes(float(24.3 / 1500.0))},
        {KxReg::UpdateEnable, QByteArray(m_sim->registerValue(KxReg::UpdateEnable).size(), '\0')},
        {soc, socBytes}};
    QTRY_COMPARE(writes.size(), 4);
    QCOMPARE(writes, expected);
}

QTEST_MAIN(TestShuntCalibrationE2e)
#include "tst_shuntcalibration_e2e.moc"
