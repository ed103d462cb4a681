// Whole-number setting rows on the serial device simulator, typed at once
// after the tap that opens them, in the notation of the user's locale: what
// reaches the device's register, or the refusal that says what to type
// instead and sends nothing. A row whose setting the device never reported
// opens no dialog on a number nobody sent; it says why it cannot be set.
#include "app/log/LogHandler.h"
#include "app/shell/DesktopColorScheme.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/ui/devicesettings/SimulatedDevice.h"

#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr quint8 InterfaceId = 6;
constexpr int AnswerTimeoutMs = SimulatedDevice::AnswerTimeoutMs;

// A signed whole number of watts the device has; one it has not.
constexpr quint16 SetpointRegister = 0xF8CA;
constexpr quint16 MissingRegister = 0xF8CB;

const char* kPage = R"(
import QtQuick
import QtQuick.Controls
import qml

Window {
    id: window
    property alias setpointRow: setpointRow
    property alias missingRow: missingRow
    property string prefix: ""
    width: 480
    height: 600

    ZUdiItem {
        id: setpoint
        bind: Utils.path(window.prefix, "/Settings/Ess/AcPowerUserSetpoint")
    }
    ZUdiItem {
        id: missing
        bind: Utils.path(window.prefix, "/Settings/Ess/MinimumSocLimit")
    }

    readonly property var items: null
    readonly property bool isDemoProduct: false

    Component.onCompleted: {
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    Column {
        width: parent.width
        SettingItemSpinBox {
            id: setpointRow
            name: "Grid setpoint"
            item: setpoint
            realFrom: -65535
            realTo: 65535
            decimals: 0
            unit: "W"
        }
        SettingItemSpinBox {
            id: missingRow
            name: "Minimum discharge SOC"
            item: missing
            realFrom: 0
            realTo: 100
            decimals: 0
            unit: "%"
        }
    }
}
)";

QByteArray le32(qint32 v)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(v, bytes.data());
    return bytes;
}

} // namespace

class TestNumberRowsE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typedInTheLocale_data();
    void typedInTheLocale();
    void unreportedRowCannotBeSet();
    void cleanupTestCase();

private:
    // A window of rows made in the default locale of the moment.
    void openWindow();
    QQuickWindow* window() const { return qobject_cast<QQuickWindow*>(m_window.get()); }
    QQuickItem* row(const char* name) const
    {
        return m_window->property(name).value<QQuickItem*>();
    }
    void click(QQuickItem* item) const;
    // Keys as a keyboard gives them, each with its text: also the digits of
    // other scripts, which no key code names.
    void type(const QString& text) const;
    int writesTo(quint16 reg, const QSignalSpy& spy) const;

    QTemporaryDir m_home;
    std::unique_ptr<LogHandler> m_log;
    DesktopColorScheme m_colorScheme{false};
    SimulatedDevice m_device{InterfaceId};
    VuraviSimulator* m_sim = nullptr;
    KxregDictionary m_dictionary;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_window;
};

void TestNumberRowsE2e::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    quickpage::prepareApplication(QStringLiteral("tst_numberrows_e2e"));
    m_dictionary =
        KxregDictionaryLoader::load(QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
                                    QStringLiteral(":/ext/shared-definitions/json/item_list.json"));
    m_log = std::make_unique<LogHandler>();

    QVERIFY2(m_device.open(), qPrintable(m_device.errorString()));
    m_sim = m_device.sim();
    m_sim->setRegister(SetpointRegister, le32(-200));
    QVERIFY(!m_sim->hasRegister(MissingRegister));
    m_device.start(m_dictionary);
    if (QTest::currentTestFailed())
        return;

    m_engine = std::make_unique<QQmlEngine>();
    quickpage::prepareEngine(*m_engine, m_colorScheme);
    m_engine->rootContext()->setContextProperty(QStringLiteral("LogHandler"), m_log.get());
}

void TestNumberRowsE2e::cleanupTestCase()
{
    m_window.reset();
    m_engine.reset();
    m_sim = nullptr;
    m_device.stop();
    QLocale::setDefault(QLocale::c());
}

void TestNumberRowsE2e::openWindow()
{
    m_window.reset();
    QQmlComponent component(m_engine.get());
    component.setData(kPage, QUrl(QStringLiteral("qrc:/qml/numberrows_e2e.qml")));
    m_window.reset(
        component.createWithInitialProperties({{QStringLiteral("prefix"), m_device.deviceUid()}}));
    QVERIFY2(m_window, qPrintable(component.errorString()));
    QVERIFY(window());
    window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window()));
}

void TestNumberRowsE2e::click(QQuickItem* item) const
{
    QTest::mouseClick(window(), Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

void TestNumberRowsE2e::type(const QString& text) const
{
    for (const QChar c : text) {
        const char latin = c.toLatin1();
        if (latin != 0)
            QTest::keyClick(window(), latin);
        else
            QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
}

int TestNumberRowsE2e::writesTo(quint16 reg, const QSignalSpy& spy) const
{
    int n = 0;
    for (const QList<QVariant>& write : spy)
        n += write.at(0).value<quint16>() == reg;
    return n;
}

// `written` is what reaches the register; with a refusal nothing does, the
// dialog stays open with the refusal, and Escape gives up.
void TestNumberRowsE2e::typedInTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint32>("written");
    QTest::addColumn<QString>("refusal");
    // Spanish writes 1500 ungrouped, and its writers group it as 15.000.
    QTest::newRow("es 1.500") << "es_ES"
                              << "1.500" << 1500 << QString();
    QTest::newRow("es -1.500") << "es_ES"
                               << "-1.500" << -1500 << QString();
    QTest::newRow("es 12.500") << "es_ES"
                               << "12.500" << 12500 << QString();
    QTest::newRow("de 1.500") << "de_DE"
                              << "1.500" << 1500 << QString();
    QTest::newRow("en 1,500") << "en_US"
                              << "1,500" << 1500 << QString();
    // One and a half, or fifteen hundred as a German writes it: neither.
    QTest::newRow("en 1.500") << "en_US"
                              << "1.500" << 0
                              << QStringLiteral(
                                     "Enter a whole number without \u201C.\u201D, grouped as in "
                                     "12,345,678 or not at all");
    QTest::newRow("de 1,500") << "de_DE"
                              << "1,500" << 0
                              << QStringLiteral(
                                     "Enter a whole number without \u201C,\u201D, grouped as in "
                                     "12.345.678 or not at all");
    // The mark named is the one typed, whatever mark the locale writes.
    QTest::newRow("fr 1.500") << "fr_FR"
                              << "1.500" << 0
                              << QStringLiteral(
                                     "Enter a whole number without \u201C.\u201D, grouped as in "
                                     "12\u202F345\u202F678 or not at all");
    QTest::newRow("es 1.50.0") << "es_ES"
                               << "1.50.0" << 0
                               << QStringLiteral("Group digits as in 12.345.678, or not at all");
    QTest::newRow("en 12.5")
        << "en_US"
        << "12.5" << 0
        << QStringLiteral("Too many decimals: enter a whole number from -65,535W to 65,535W");
    // Digits of other scripts are the digits they are.
    QTest::newRow("en full-width")
        << "en_US" << QStringLiteral("\uFF11\uFF15\uFF10\uFF10") << 1500 << QString();
    QTest::newRow("es Arabic-Indic")
        << "es_ES" << QStringLiteral("\u0661\u0665\u0660\u0660") << 1500 << QString();
    // Mixed scripts are no number: not 12.
    QTest::newRow("en mixed scripts")
        << "en_US" << QStringLiteral("1\u0662") << 0
        << QStringLiteral("Enter a whole number from -65,535W to 65,535W");
}

void TestNumberRowsE2e::typedInTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(qint32, written);
    QFETCH(QString, refusal);
    QLocale::setDefault(QLocale(locale));
    openWindow();
    if (QTest::currentTestFailed())
        return;
    QQuickItem* setpoint = row("setpointRow");
    QVERIFY(setpoint);
    QTRY_VERIFY_WITH_TIMEOUT(
        setpoint->property("item").value<QObject*>()->property("valid").toBool(), AnswerTimeoutMs);
    m_sim->setRegister(SetpointRegister, le32(-200));

    QSignalSpy writes(m_sim, &VuraviSimulator::registerWritten);
    click(setpoint);
    type(typed);
    QTest::keyClick(window(), Qt::Key_Return);
    auto* dialog = setpoint->property("dialog").value<QObject*>();
    auto* spin = dialog->property("spinBox").value<QQuickItem*>();
    auto* field = spin->property("textInput").value<QQuickItem*>();
    if (refusal.isEmpty()) {
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(writesTo(SetpointRegister, writes), 1, AnswerTimeoutMs);
        QCOMPARE(m_sim->registerValue(SetpointRegister), le32(written));
        QCOMPARE(writes.size(), 1);
        return;
    }
    QVERIFY(dialog->property("visible").toBool());
    QCOMPARE(field->property("text").toString(), typed);
    QCOMPARE(spin->property("refusalText").toString(), refusal);
    QTest::keyClick(window(), Qt::Key_Escape);
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QCOMPARE(writes.size(), 0);
    QCOMPARE(m_sim->registerValue(SetpointRegister), le32(-200));
}

// The device answers the setting's reads as a register it lacks: a tap
// says so where the row is, and the keys typed at once send nothing.
void TestNumberRowsE2e::unreportedRowCannotBeSet()
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    openWindow();
    if (QTest::currentTestFailed())
        return;
    QQuickItem* missing = row("missingRow");
    QVERIFY(missing);
    auto* item = missing->property("item").value<QObject*>();
    QTRY_COMPARE_WITH_TIMEOUT(item->property("state").toInt(), 1 /* Offline */, AnswerTimeoutMs);
    auto* label = missing->findChild<QQuickItem*>(QStringLiteral("valueLabel"));
    QCOMPARE(label->property("text").toString(), QStringLiteral("--"));
    auto* why = missing->findChild<QQuickItem*>(QStringLiteral("cannotSetLabel"));
    QVERIFY(why);
    QVERIFY(!why->isVisible());

    auto* dialog = missing->property("dialog").value<QObject*>();
    QVERIFY(dialog);
    QSignalSpy shown(dialog, SIGNAL(aboutToShow()));
    QSignalSpy writes(m_sim, &VuraviSimulator::registerWritten);
    const int framesBefore = m_sim->receivedFrames().size();
    click(missing);
    type(QStringLiteral("50"));
    QTest::keyClick(window(), Qt::Key_Return);
    QCOMPARE(shown.size(), 0);
    QVERIFY(!dialog->property("visible").toBool());
    QVERIFY(why->isVisible());
    QCOMPARE(why->property("text").toString(),
             QStringLiteral("Cannot be set: the device has not reported it"));
    // Not even a write the device would refuse went out.
    const QList<QByteArray> frames = m_sim->receivedFrames().mid(framesBefore);
    for (const QByteArray& frame : frames)
        QVERIFY2(!frame.startsWith(":8CBF8"), frame.constData());
    QCOMPARE(writes.size(), 0);
}

QTEST_MAIN(TestNumberRowsE2e)
#include "tst_numberrows_e2e.moc"
