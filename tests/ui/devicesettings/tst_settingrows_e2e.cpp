// Setting rows and the settings tool bar on the serial device simulator, in
// a German locale: a voltage typed with a decimal comma, the two levels of an
// alarm range, and a reset to defaults, each checked in what reaches the
// device's registers. Real time, real pty; every wait is bounded.
#include "app/log/LogHandler.h"
#include "app/shell/DesktopColorScheme.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/ui/devicesettings/SimulatedDevice.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

#include <memory>

// Puts a small QML page on a simulated device, works it with mouse and key events, and compares
// what the page shows with what the simulator reports as written. The set-up runs in a fixed
// order: item list, register dictionary, seeded registers, device, engine, page. The tests then
// share that one page and simulator, so register values carry over from test to test, while each
// signal spy counts only the writes made after its own creation. Helpers reach the QML side by
// name, and every test has to close the dialogs it opens, or the next click would land on them.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr quint8 InterfaceId = 5;
// Bounds the waits that need a round trip to the simulator. Waits on the page alone use Qt Test's
// default timeout.
constexpr int AnswerTimeoutMs = SimulatedDevice::AnswerTimeoutMs;

constexpr quint16 AbsorptionRegister = 0xEDF7;
// Two writable registers of 0.01 V resolution stand in for the alarm levels.
constexpr quint16 AlarmSetRegister = 0xF04E;
constexpr quint16 AlarmClearRegister = 0xF04F;
constexpr quint16 RestoreDefaultRegister = 0x0004;

// The C++ side knows this page only by names: child() reads the aliases absorptionRow, alarmRow
// and toolBar, and okButton, yesButton and menuEntry are invoked as functions. A name changed on
// one side alone still compiles and fails only at run time. menuEntry returns null when no entry
// has the given objectName.
const char* kPage = R"(
import QtQuick
import QtQuick.Controls
import qml

Window {
    id: window
    property alias absorptionRow: absorptionRow
    property alias alarmRow: alarmRow
    property alias toolBar: toolBar
    property string prefix: ""
    width: 480
    height: 720

    ProductZUdiItems {
        id: set
        bindPrefix: window.prefix
        readonly property ZUdiItemGroup battery_settings: ZUdiItemGroup {
            readonly property ZUdiItem absorptionVoltage: ZUdiItem {
                bind: Utils.path(set.bindPrefix, "/Settings/AbsorptionVoltage")
            }
            readonly property ZUdiItem lowVoltageAlarm: ZUdiItem {
                bind: Utils.path(set.bindPrefix, "/Settings/Alarms/LowVoltage")
            }
            readonly property ZUdiItem lowVoltageAlarmClear: ZUdiItem {
                bind: Utils.path(set.bindPrefix, "/Settings/Alarms/LowVoltageClear")
            }
        }
    }

    // What the device page gives the rows and the tool bar by name.
    readonly property var items: set
    readonly property bool isDemoProduct: false

    function okButton(dialog) {
        return dialog.standardButton(Dialog.Ok)
    }
    function yesButton(dialog) {
        return dialog.standardButton(Dialog.Yes)
    }
    function menuEntry(name) {
        for (var i = 0; i < toolBar.menu.count; ++i) {
            if (toolBar.menu.itemAt(i).objectName === name)
                return toolBar.menu.itemAt(i)
        }
        return null
    }

    Component.onCompleted: {
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    Rectangle {
        id: bar
        width: parent.width
        height: 56
        color: VStyle.toolbarColor
        ToolBarActionsSettingsMain {
            id: toolBar
            bindPrefix: window.prefix
        }
    }

    Column {
        y: bar.height
        width: parent.width
        SettingItemSpinBox {
            id: absorptionRow
            name: "Absorption voltage"
            item: set.battery_settings.absorptionVoltage
            realFrom: 8
            realTo: 17.5
            realStepSize: 0.01
            decimals: 2
            unit: "V"
        }
        SettingItemAlarmRangeSlider {
            id: alarmRow
            name: "Low voltage alarm"
            setItem: set.battery_settings.lowVoltageAlarm
            clearItem: set.battery_settings.lowVoltageAlarmClear
            setIsHigher: false
            decimals: 2
            realStepSize: 0.01
            realFrom: 8
            realTo: 17
            unit: "V"
        }
    }
}
)";

// Encodes a register value as the simulator holds it, low byte first: 1455 is 0x05AF and becomes
// the bytes AF 05.
QByteArray le16(quint16 v)
{
    // The casts to char are explicit because brace initialisation rejects a narrowing conversion
    // from int.
    const char bytes[] = {char(v & 0xFF), char(v >> 8)};
    // The length is passed because the array has no terminating zero, and a byte of the value may
    // itself be zero.
    return QByteArray(bytes, 2);
}

} // namespace

// Qt Test runs the private slots in the order they are declared here, and that order matters:
// typedCommaWritesOnce expects the absorption voltage to be still at 14.40 V and leaves it at
// 14.55 V. A slot ending in _data supplies the rows for the test of the same name.
class TestSettingRowsE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typedCommaWritesOnce();
    void typedTwoWayNumberWritesNothing_data();
    void typedTwoWayNumberWritesNothing();
    void alarmRangeWritesSetThenClear();
    void resetWritesOnce();
    void importDialogOffersNoStaleName();
    void cleanupTestCase();

private:
    QQuickItem* child(const char* property) const;
    QObject* dialogOf(QQuickItem* row) const;
    QObject* callButton(const char* function, QObject* dialog) const;
    void click(QQuickItem* item) const;
    void type(const QByteArray& keys) const;
    void pickEntry(const char* name) const;
    int writesTo(quint16 reg, const QSignalSpy& spy) const;

    // Holds the data directory, the extended item list and the path typed into the save dialog.
    // Declared first, it is removed last, after the members that may use files in it.
    QTemporaryDir m_home;
    std::unique_ptr<LogHandler> m_log;
    DesktopColorScheme m_colorScheme{false};
    SimulatedDevice m_device{InterfaceId};
    // Obtained from m_device and not deleted here; null until initTestCase has opened the device.
    VuraviSimulator* m_sim = nullptr;
    KxregDictionary m_dictionary;
    // Declared before m_window so that the page is destroyed before the engine that runs it, even
    // when cleanupTestCase is not reached.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_window;
};

void TestSettingRowsE2e::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Comes before the application and the device are prepared, so that a data directory looked up
    // from then on lies in the temporary one and not in the user's home.
    qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
    // Only QLocale objects default-constructed after this call take the new default, so it
    // precedes the engine and the page. The dialog then shows 14,40V, while the row's own label is
    // still expected as 14.40V.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    quickpage::prepareApplication(QStringLiteral("tst_settingrows_e2e"));

    // The program's item list with the settings of these rows added.
    QFile shipped(QStringLiteral(":/ext/shared-definitions/json/item_list.json"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QJsonObject list = QJsonDocument::fromJson(shipped.readAll()).object();
    QJsonArray entries = list.value(QStringLiteral("items")).toArray();
    // The paths have to equal the ones bound in kPage, and the tests count on the register names
    // standing for AbsorptionRegister, AlarmSetRegister and AlarmClearRegister.
    const QList<QPair<QString, QString>> added = {
        {QStringLiteral("/Settings/AbsorptionVoltage"),
         QStringLiteral("KX_REG_ABSORPTION_VOLTAGE")},
        {QStringLiteral("/Settings/Alarms/LowVoltage"),
         QStringLiteral("KX_REG_AC_IN_LOW_SWITCH_INPUT_OFF")},
        {QStringLiteral("/Settings/Alarms/LowVoltageClear"),
         QStringLiteral("KX_REG_AC_IN_LOW_SWITCH_INPUT_ON")},
    };
    for (const auto& [path, reg] : added)
        entries.append(QJsonObject{{QStringLiteral("name"), path},
                                   {QStringLiteral("path"), path},
                                   {QStringLiteral("kxreg"), reg}});
    // toArray() returned a separate array, so the extended one has to be put back into the object
    // before it is saved.
    list.insert(QStringLiteral("items"), entries);
    const QString listPath = m_home.filePath(QStringLiteral("item_list.json"));
    QFile out(listPath);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(list).toJson());
    // Closing flushes the buffered text to disk; the loader reads the file by its path right
    // after.
    out.close();
    m_dictionary = KxregDictionaryLoader::load(
        QStringLiteral(":/ext/shared-definitions/json/kxregs.json"), listPath);
    m_log = std::make_unique<LogHandler>();

    QVERIFY2(m_device.open(), qPrintable(m_device.errorString()));
    m_sim = m_device.sim();
    // Seeded before the device is started, so that no other levels can be read first. At 0.01 V
    // per step, 1150 is 11.50 V and 1200 is 12.00 V: the set level lies below the clear level, as
    // the row's setIsHigher: false asks.
    m_sim->setRegister(AlarmSetRegister, le16(1150));
    m_sim->setRegister(AlarmClearRegister, le16(1200));
    m_device.start(m_dictionary);
    // A failed check inside a called function ends only that function, so the failure is looked up
    // here to stop the set-up.
    if (QTest::currentTestFailed())
        return;

    m_engine = std::make_unique<QQmlEngine>();
    quickpage::prepareEngine(*m_engine, m_colorScheme);
    // Set before the page is created, so that the name already resolves when the page's bindings
    // first run.
    m_engine->rootContext()->setContextProperty(QStringLiteral("LogHandler"), m_log.get());

    QQmlComponent component(m_engine.get());
    // The URL need not lead to a file: it is the base for relative names in the page and the place
    // given in error messages.
    component.setData(kPage, QUrl(QStringLiteral("qrc:/qml/settingrows_e2e.qml")));
    // As an initial property the prefix is set before creation completes, so the page does not
    // start on the empty default.
    m_window.reset(
        component.createWithInitialProperties({{QStringLiteral("prefix"), m_device.deviceUid()}}));
    QVERIFY2(m_window, qPrintable(component.errorString()));
    auto* window = qobject_cast<QQuickWindow*>(m_window.get());
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Key events reach the focused item only while its window is active, so being exposed is not
    // enough for the typing tests.
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void TestSettingRowsE2e::cleanupTestCase()
{
    // The page goes first, then its engine, and the device last, so that no item is still bound to
    // a device that has stopped.
    m_window.reset();
    m_engine.reset();
    m_sim = nullptr;
    m_device.stop();
}

// Yields null when the page has no such property or it holds no item; the tests check for that
// before they use the result.
QQuickItem* TestSettingRowsE2e::child(const char* property) const
{
    return m_window->property(property).value<QQuickItem*>();
}

QObject* TestSettingRowsE2e::dialogOf(QQuickItem* row) const
{
    return row->property("dialog").value<QObject*>();
}

// Functions written in QML take and return QVariant when invoked from C++, hence the wrapping. If
// the call fails, the variant stays empty and the result is null, which the callers catch with
// QVERIFY.
QObject* TestSettingRowsE2e::callButton(const char* function, QObject* dialog) const
{
    QVariant button;
    QMetaObject::invokeMethod(m_window.get(), function, Q_RETURN_ARG(QVariant, button),
                              Q_ARG(QVariant, QVariant::fromValue(dialog)));
    return button.value<QObject*>();
}

// Sends the click to the window at the item's centre, so it is delivered as usual and whatever
// lies on top there receives it. That is why the tests wait for a dialog to be open before
// clicking inside it.
void TestSettingRowsE2e::click(QQuickItem* item) const
{
    auto* window = qobject_cast<QQuickWindow*>(m_window.get());
    QTest::mouseClick(window, Qt::LeftButton, {},
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

int TestSettingRowsE2e::writesTo(quint16 reg, const QSignalSpy& spy) const
{
    int n = 0;
    // The comparison binds tighter than +=, so a write to this register adds 1 and a write to
    // another adds 0. Argument 0 of the signal is the register.
    for (const QList<QVariant>& write : spy)
        n += write.at(0).value<quint16>() == reg;
    return n;
}

void TestSettingRowsE2e::typedCommaWritesOnce()
{
    QQuickItem* row = child("absorptionRow");
    QVERIFY(row);
    auto* label = row->findChild<QQuickItem*>(QStringLiteral("valueLabel"));
    QVERIFY(label);
    // Waits until the device's value has arrived; the dialog opened below is expected to start
    // from it.
    QTRY_COMPARE_WITH_TIMEOUT(label->property("text").toString(), QStringLiteral("14.40V"),
                              AnswerTimeoutMs);

    // Created after the first value is shown and before the first click, so it records whatever
    // the dialog causes.
    QSignalSpy written(m_sim, &VuraviSimulator::registerWritten);
    click(row);
    QObject* dialog = dialogOf(row);
    // A popup reports opened only once its opening transition has ended, so later clicks meet a
    // dialog at rest.
    QTRY_VERIFY(dialog->property("opened").toBool());
    auto* spin = dialog->property("spinBox").value<QQuickItem*>();
    auto* field = spin->property("textInput").value<QQuickItem*>();
    QCOMPARE(field->property("text").toString(), QStringLiteral("14,40V"));
    // The first click into the field selects its text: typing replaces it.
    click(field);
    QTRY_COMPARE(field->property("selectedText").toString(), QStringLiteral("14,40V"));
    for (char c : QByteArrayLiteral("14,55"))
        QTest::keyClick(qobject_cast<QQuickWindow*>(m_window.get()), c);
    QCOMPARE(field->property("text").toString(), QStringLiteral("14,55"));
    auto* ok = qobject_cast<QQuickItem*>(callButton("okButton", dialog));
    QVERIFY(ok);
    click(ok);
    QTRY_VERIFY(!dialog->property("visible").toBool());

    QTRY_COMPARE_WITH_TIMEOUT(writesTo(AbsorptionRegister, written), 1, AnswerTimeoutMs);
    // 14,55 has to arrive as 1455 steps of 0.01 V. A comma that was dropped or misread would give
    // another number.
    QCOMPARE(m_sim->registerValue(AbsorptionRegister), le16(1455));
    QTRY_COMPARE_WITH_TIMEOUT(label->property("text").toString(), QStringLiteral("14.55V"),
                              AnswerTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(row->property("itemChangedValue").toBool(), AnswerTimeoutMs);
    // Checked last and over all registers: by now the row has shown the new value, so a repeated
    // write or one to another register in the meantime is counted too.
    QCOMPARE(written.size(), 1);
}

// Sends the keys one by one to the window, so they go to whichever item has focus. The caller has
// to click the field first.
void TestSettingRowsE2e::type(const QByteArray& keys) const
{
    for (char c : keys)
        QTest::keyClick(qobject_cast<QQuickWindow*>(m_window.get()), c);
}

// German texts that an English or German user may mean a thousand times
// apart, or with more decimals than the register keeps: Return and OK
// write nothing and the dialog says what to change; the number typed over
// them next is the one write that reaches the device.
void TestSettingRowsE2e::typedTwoWayNumberWritesNothing_data()
{
    // Each row types "typed", expects the message in "refusal", then types "then" over it and
    // expects "written" in the register, in steps of 0.01 V: 14,6 gives 1460.
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QByteArray>("then");
    QTest::addColumn<int>("written");
    // Read the German way this is 14400, read the English way 14.4.
    QTest::newRow("point before three digits")
        << QByteArray("14.400")
        << QStringLiteral("Write decimals after \u201C,\u201D and thousands without a mark")
        << QByteArray("14,6") << 1460;
    // 14,255 V would be 1425.5 steps of 0.01 V, which the register cannot hold. The limits in the
    // message are the row's realFrom and realTo, with two decimals and a comma.
    QTest::newRow("three decimals")
        << QByteArray("14,255")
        << QStringLiteral("Too many decimals: enter a number from 8,00V to 17,50V")
        << QByteArray("14,7") << 1470;
}

void TestSettingRowsE2e::typedTwoWayNumberWritesNothing()
{
    QFETCH(QByteArray, typed);
    QFETCH(QString, refusal);
    QFETCH(QByteArray, then);
    QFETCH(int, written);
    QQuickItem* row = child("absorptionRow");
    QVERIFY(row);
    // Spans the refused entry as well as the accepted one, so the final count of 1 also proves
    // that the refused entry wrote nothing.
    QSignalSpy writes(m_sim, &VuraviSimulator::registerWritten);
    click(row);
    QObject* dialog = dialogOf(row);
    QTRY_VERIFY(dialog->property("opened").toBool());
    auto* spin = dialog->property("spinBox").value<QQuickItem*>();
    auto* field = spin->property("textInput").value<QQuickItem*>();
    // Read from the field because it depends on what ran before: the second row, for instance,
    // starts from the 14.60 V the first one wrote.
    const QString before = field->property("text").toString();
    click(field);
    QTRY_COMPARE(field->property("selectedText").toString(), before);
    type(typed);
    QCOMPARE(field->property("text").toString(), QString::fromLatin1(typed));
    QCOMPARE(spin->property("refusalText").toString(), refusal);
    auto* ok = qobject_cast<QQuickItem*>(callButton("okButton", dialog));
    QVERIFY(ok);
    QVERIFY(!ok->isEnabled());
    // A disabled button stops the mouse, but Return could accept the dialog by another way, so it
    // is tried as well.
    QTest::keyClick(qobject_cast<QQuickWindow*>(m_window.get()), Qt::Key_Return);
    QVERIFY(dialog->property("opened").toBool());

    click(field);
    // The field selects its text only on the first click into it. Without Ctrl+A the new digits
    // would be mixed into the refused text.
    QTest::keyClick(qobject_cast<QQuickWindow*>(m_window.get()), Qt::Key_A, Qt::ControlModifier);
    type(then);
    QCOMPARE(spin->property("refusalText").toString(), QString());
    QTest::keyClick(qobject_cast<QQuickWindow*>(m_window.get()), Qt::Key_Return);
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(writesTo(AbsorptionRegister, writes), 1, AnswerTimeoutMs);
    QCOMPARE(m_sim->registerValue(AbsorptionRegister), le16(quint16(written)));
    QCOMPARE(writes.size(), 1);
}

// Accepts the dialog without moving a handle. Both levels are written even so, the set level
// first, and the registers have to keep their seeded values.
void TestSettingRowsE2e::alarmRangeWritesSetThenClear()
{
    QQuickItem* row = child("alarmRow");
    QVERIFY(row);
    // Both levels have to be read from the device before the dialog is opened, since OK writes
    // back what the row holds.
    QTRY_VERIFY_WITH_TIMEOUT(row->property("itemsValid").toBool(), AnswerTimeoutMs);
    QCOMPARE(row->property("setValue").toDouble(), 11.5);
    QCOMPARE(row->property("clearValue").toDouble(), 12.0);

    QSignalSpy written(m_sim, &VuraviSimulator::registerWritten);
    click(row);
    QObject* dialog = dialogOf(row);
    QTRY_VERIFY(dialog->property("opened").toBool());
    auto* ok = qobject_cast<QQuickItem*>(callButton("okButton", dialog));
    QVERIFY(ok);
    click(ok);
    QTRY_VERIFY(!dialog->property("visible").toBool());

    // Counts writes to any register, so an extra one seen by then fails the test. The spy keeps
    // them in the order they were made, which the next two checks rely on.
    QTRY_COMPARE_WITH_TIMEOUT(written.size(), 2, AnswerTimeoutMs);
    QCOMPARE(written.at(0).at(0).value<quint16>(), AlarmSetRegister);
    QCOMPARE(written.at(1).at(0).value<quint16>(), AlarmClearRegister);
    QCOMPARE(m_sim->registerValue(AlarmSetRegister), le16(1150));
    QCOMPARE(m_sim->registerValue(AlarmClearRegister), le16(1200));
}

// Opens the tool bar's menu and clicks the entry with this objectName. A failed check here returns
// only from this function, so callers have to look at QTest::currentTestFailed() before they go
// on.
void TestSettingRowsE2e::pickEntry(const char* name) const
{
    QQuickItem* toolBar = child("toolBar");
    QVERIFY(toolBar);
    auto* more = toolBar->findChild<QQuickItem*>(QStringLiteral("moreButton"));
    QVERIFY(more);
    QTRY_VERIFY(more->isVisible());
    click(more);
    QVariant entry;
    QMetaObject::invokeMethod(m_window.get(), "menuEntry", Q_RETURN_ARG(QVariant, entry),
                              Q_ARG(QVariant, QString::fromLatin1(name)));
    auto* item = entry.value<QQuickItem*>();
    QVERIFY(item);
    // The click aims at the entry's centre, and until the menu is laid out the entry may have no
    // width and the click would miss it.
    QTRY_VERIFY(item->isVisible() && item->width() > 0 && item->isEnabled());
    click(item);
}

// "Restore device?" wipes the settings: it opens on No, so a Return typed
// at once after the menu entry restores nothing. Only Yes writes, once; the
// writes go out in order, so the one counted is Yes's.
void TestSettingRowsE2e::resetWritesOnce()
{
    // pickEntry checks the tool bar for null, and the return after it keeps a null pointer from
    // being used below.
    QQuickItem* toolBar = child("toolBar");
    QSignalSpy written(m_sim, &VuraviSimulator::registerWritten);
    pickEntry("resetEntry");
    if (QTest::currentTestFailed())
        return;
    QObject* dialog = toolBar->property("resetDialog").value<QObject*>();
    // The dialog is held as a plain QObject, so its signal can be connected only by its text form.
    QSignalSpy declined(dialog, SIGNAL(rejected()));
    QTest::keyClick(qobject_cast<QQuickWindow*>(m_window.get()), Qt::Key_Return);
    QTRY_VERIFY(!dialog->property("visible").toBool());
    // A dialog that never opened would be invisible too; the rejected signal shows that it was
    // there and was answered with No.
    QCOMPARE(declined.size(), 1);

    pickEntry("resetEntry");
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY(dialog->property("opened").toBool());
    auto* yes = qobject_cast<QQuickItem*>(callButton("yesButton", dialog));
    QVERIFY(yes);
    click(yes);
    QTRY_VERIFY(!dialog->property("visible").toBool());

    QTRY_COMPARE_WITH_TIMEOUT(writesTo(RestoreDefaultRegister, written), 1, AnswerTimeoutMs);
    // first() is the earliest write to any register since the test began, so an unrelated write
    // ahead of the reset would be compared here instead. Argument 1 is the data, a single byte of
    // 1.
    QCOMPARE(written.first().at(1).toByteArray(), QByteArray(1, char(1)));
}

namespace {

// The platform's file dialog the tool bar has open, a window of its own.
QFileDialog* openFileDialog()
{
    // A closed dialog may still be listed among the top-level widgets, so only a visible one
    // counts. The null result lets callers wait for closing as well as for opening.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

// A user saves the settings under a typed name and then imports a file: the
// import dialog must not offer the save's name, which has no ".vozo" and
// names no file, so that Enter would end in "File not found".
void TestSettingRowsE2e::importDialogOffersNoStaleName()
{
    QQuickItem* toolBar = child("toolBar");
    QVERIFY(toolBar);
    // This bare page holds no product definition that offers settings files.
    toolBar->setProperty("hasSettingsFiles", true);
    toolBar->setProperty("settingsFetched", true);

    pickEntry("saveEntry");
    if (QTest::currentTestFailed())
        return;
    // Declared outside the check because QTRY_VERIFY evaluates its condition repeatedly, and the
    // assignment in it has to outlive the polling.
    QFileDialog* save = nullptr;
    QTRY_VERIFY((save = openFileDialog()) != nullptr);
    // The name Qt's own file dialog gives its file name field, so the lookup works only with that
    // dialog and not with a native one.
    auto* name = save->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    QTest::keyClicks(name, m_home.filePath(QStringLiteral("kept")));
    QTest::keyClick(name, Qt::Key_Return);
    // The save dialog has to be gone before the import starts, or openFileDialog() could return it
    // in place of the import dialog.
    QTRY_VERIFY(openFileDialog() == nullptr);
    // Whatever the manager answered, its message is closed as a user would.
    auto* message = toolBar->property("messageDialog").value<QObject*>();
    if (message && message->property("visible").toBool()) {
        auto* ok = qobject_cast<QQuickItem*>(callButton("okButton", message));
        QVERIFY(ok);
        click(ok);
        QTRY_VERIFY(!message->property("visible").toBool());
    }

    pickEntry("importEntry");
    if (QTest::currentTestFailed())
        return;
    QFileDialog* open = nullptr;
    QTRY_VERIFY((open = openFileDialog()) != nullptr);
    // Tells the import dialog from the one used for saving: it accepts only a file that exists.
    QCOMPARE(open->fileMode(), QFileDialog::ExistingFile);
    auto* field = open->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(field);
    QCOMPARE(field->text(), QString());
    // Escape leaves the dialog without importing anything, so no window stays open for the
    // clean-up.
    QTest::keyClick(field, Qt::Key_Escape);
    QTRY_VERIFY(openFileDialog() == nullptr);
}

// With Qt Widgets in the build this macro creates a QApplication, which QFileDialog and
// topLevelWidgets() need.
QTEST_MAIN(TestSettingRowsE2e)
#include "tst_settingrows_e2e.moc"
