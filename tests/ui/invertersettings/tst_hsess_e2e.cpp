// The ESS page of an HS inverter/charger over the simulated HS on a pty,
// found by the real scanner: the device has no grid setpoint, so the row
// reads "--", and a tap on it followed at once by a typed setpoint and
// Return opens no dialog on a number nobody sent, sends nothing to the
// device and says on the row why the setting cannot be set.
#include "registers/helpers/GridCodesHelper.h"
#include "registers/helpers/KxRegsHelper.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 15000;

const char* kHarness = R"(
import QtQuick
import qml

Item {
    id: harness
    property string bindPrefix: ""
    property bool isDemoProduct: false
    property bool connected: true
    property bool isBetaFirmware: false
    readonly property alias items: set
    readonly property alias page: page
    anchors.fill: parent

    ZUdiItemsDorvaHS {
        id: set
        bindPrefix: harness.bindPrefix
    }
    PageSettingsDorvaHSEss {
        id: page
        anchors.fill: parent
        bindPrefix: harness.bindPrefix
        items: set
    }
}
)";

} // namespace

class TestHsEssE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestHsEssE2e() : ScannedDeviceFixture(QStringLiteral("hsess")) {}

private slots:
    void initTestCase();
    void unreportedSetpointCannotBeSet();
    void cleanupTestCase();

private:
    std::unique_ptr<GridCodesHelper> m_gridCodes;
    std::unique_ptr<QObject> m_harness;
    QList<QByteArray> m_frames; // every request, in order
};

void TestHsEssE2e::initTestCase()
{
    const QString simError =
        openDevice(QStringLiteral("tst_hsess_e2e"), tcSourceFile(TC_PROFILE_JSON));
    QVERIFY2(simError.isEmpty(), qPrintable(simError));
    const std::optional<quint16> setpoint =
        m_sim->registerIdOf(QStringLiteral("KX_REG_ESS_AC_POWER_USER_SETPOINT"));
    QVERIFY(setpoint.has_value() && !m_sim->hasRegister(*setpoint));
    connect(m_sim.get(), &VuraviSimulator::hexFrameReceived, this,
            [this](const QByteArray& frame) { m_frames.append(frame); });
    const QString error = startRun(tcSourceFile(TC_HARNESS_QML), QSize(400, 800));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    KxRegsHelper::init();
    m_gridCodes = std::make_unique<GridCodesHelper>();
    m_backend->engine->rootContext()->setContextProperty(QStringLiteral("GridCodesHelper"),
                                                         m_gridCodes.get());

    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((row = m_backend->deviceRow()), FindTimeoutMs);
    QQmlComponent component(m_backend->engine.get());
    component.setData(kHarness, QUrl(QStringLiteral("qrc:/qml/hsess_e2e.qml")));
    m_harness.reset(component.createWithInitialProperties(
        {{QStringLiteral("bindPrefix"), row->property("bindPrefix")}},
        m_backend->engine->rootContext()));
    QVERIFY2(m_harness, qPrintable(component.errorString()));
    qobject_cast<QQuickItem*>(m_harness.get())
        ->setParentItem(m_backend->quickWindow()->contentItem());
    // The keys typed go to the window that has the focus.
    m_backend->quickWindow()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_backend->quickWindow()));
}

void TestHsEssE2e::cleanupTestCase()
{
    m_harness.reset();
    stopRun();
    m_gridCodes.reset();
}

void TestHsEssE2e::unreportedSetpointCannotBeSet()
{
    auto* page = m_harness->property("page").value<QQuickItem*>();
    QVERIFY(page);
    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (row = ScannedDeviceBackend::visibleItem(page, QStringLiteral("gridSetpointRow"))),
        FindTimeoutMs);
    auto* item = row->property("item").value<QObject*>();
    QVERIFY(item);
    // The device answered the read: it has no such register.
    QTRY_COMPARE_WITH_TIMEOUT(item->property("state").toInt(), 1 /* Offline */, FindTimeoutMs);
    QCOMPARE(ScannedDeviceBackend::visibleText(row, QStringLiteral("valueLabel")),
             QStringLiteral("--"));

    auto* dialog = row->property("dialog").value<QObject*>();
    QVERIFY(dialog);
    QSignalSpy shown(dialog, SIGNAL(aboutToShow()));
    const qsizetype framesBefore = m_frames.size();
    m_backend->click(row);
    for (char c : QByteArrayLiteral("-500"))
        QTest::keyClick(m_backend->quickWindow(), c);
    QTest::keyClick(m_backend->quickWindow(), Qt::Key_Return);
    QCOMPARE(shown.size(), 0);
    QVERIFY(!dialog->property("visible").toBool());
    QCOMPARE(ScannedDeviceBackend::visibleText(row, QStringLiteral("cannotSetLabel")),
             QStringLiteral("Cannot be set: the device has not reported it"));
    shot(QStringLiteral("setpoint-cannot-be-set"));
    // No write of the setpoint went out, not even one the device would refuse.
    for (qsizetype i = framesBefore; i < m_frames.size(); ++i)
        QVERIFY2(!m_frames.at(i).toUpper().startsWith(":8CAF8"), m_frames.at(i).constData());
}

QTEST_MAIN(TestHsEssE2e)
#include "tst_hsess_e2e.moc"
