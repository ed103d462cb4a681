// The QF settings pages over a simulated inverter/charger on a pseudo
// terminal, through the real scanner, hub and item service: the grid codes
// the firmware offers, the grid-code password as the device checks it, a
// grid parameter as it reaches the register, the two-bit words as the
// device merges them, and the protection log's reads while it is open.
#include "registers/helpers/GridCodesHelper.h"
#include "registers/helpers/KxRegsHelper.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtCore/QDateTime>
#include <QtCore/QScopeGuard>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

// A statically linked QML plugin is dropped by the linker unless something refers to it; this
// macro is that reference, and without it the plugin's QML types could not be imported at run
// time.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// The scanner finds the pty within seconds; on a loaded machine it once
// took a minute.
constexpr int FindTimeoutMs = 90000;
// A wait ends as soon as its condition holds, so a generous limit costs time only when a check is
// about to fail.
constexpr int AnswerTimeoutMs = 10000;

// The register a get request asks for; -1 for any other frame.
int requestedRegister(const QByteArray& frame)
{
    // Eight characters are the least a get request can have here: the colon, the command digit 7,
    // four digits of register and two more. The size test also keeps the mid() calls below inside
    // the frame.
    if (frame.size() < 8 || !frame.startsWith(":7"))
        return -1;
    bool ok = false;
    // The register travels low byte first, two hex digits to a byte. For ":7F0ED00", low is 0xF0
    // and high is 0xED, which gives 0xEDF0; the shift binds tighter than the or.
    const int low = frame.mid(2, 2).toInt(&ok, 16);
    const int high = frame.mid(4, 2).toInt(&ok, 16);
    return ok ? low | high << 8 : -1;
}

// As a click on a switch row: the control flips and tells the row.
void toggle(QObject* row)
{
    // The row is not the control itself but holds it in a property. A failed QVERIFY here returns
    // from this helper only, so the calling test goes on to its own checks.
    QObject* control = row->property("switchControl").value<QObject*>();
    QVERIFY(control);
    QMetaObject::invokeMethod(control, "toggle");
    // In Qt Quick Controls the toggled signal stands for a user's own action and does not follow
    // from a call to toggle(). It is emitted by hand, after the state has changed, so that a
    // handler reads the new state.
    QMetaObject::invokeMethod(control, "toggled");
}

// A JavaScript array held in a QML var property reaches C++ wrapped in a QJSValue, so it has to be
// unwrapped before it turns into a list. A variant that holds no array gives an empty list.
QVariantList jsList(const QVariant& v)
{
    return v.value<QJSValue>().toVariant().toList();
}

} // namespace

// The tests share one device, one running program and one grid page, and Qt Test runs the slots in
// the order declared, which they depend on. The grid code is chosen while that is still free, the
// password then opens the rows that the later edits use, and the log's silence is judged last,
// over the traffic of the tests before it. Writes and frames are recorded for the whole run and
// not cleared between tests. QObject has to stay the first base class for moc.
class TestInverterSettingsE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestInverterSettingsE2e() : ScannedDeviceFixture(QStringLiteral("invertersettings")) {}

private slots:
    void initTestCase();
    void gridCodesOfTheFirmware();
    void firstGridCodeSendsOneWrite();
    void protectionLogReadsWhileOpen();
    void passwordAsTheDeviceChecksIt();
    void stage1EditArrivesScaled_data();
    void stage1EditArrivesScaled();
    void feedInSwitchKeepsTheOtherFields();
    void generatorLoadKeepsTheUpsField();
    void writeOrders_data();
    void writeOrders();
    void presetWrittenInOrderOn24V();
    void presetRefusedMidwayIsReported();
    void protectionLogQuietOnceClosed();
    void cleanupTestCase();

private:
    quint16 id(const char* name) const;
    QObject* find(QObject* from, const char* name) const;
    QObject* item(const QString& member) const;
    // The row returned is a child of the page put into the pointer, so it is valid only as long as
    // the caller keeps that page.
    QObject* openPresetRow(std::unique_ptr<QObject>& page);
    QList<QByteArray> writesOf(quint16 reg) const;
    // Counts requests and not answers; a start index taken from m_frames.size() before an action
    // limits the count to what came after it.
    int readsOf(const QSet<int>& regs, qsizetype fromFrame = 0) const;

    // Made once the register dictionary is loaded: it resolves the
    // definitions' register names through it.
    std::unique_ptr<GridCodesHelper> m_gridCodes;
    KxRegsHelper m_kxRegs;
    std::unique_ptr<QObject> m_harness;
    // Not deleted by this class, unlike the pages that other tests open and hold in a unique_ptr.
    QQuickItem* m_grid = nullptr;
    QList<QPair<quint16, QByteArray>> m_writes; // as the device took them
    QList<QByteArray> m_frames;                 // every request, in order
    // Stays -1 until protectionLogReadsWhileOpen has run to its end; protectionLogQuietOnceClosed
    // refuses to judge anything before that.
    qsizetype m_framesAtLogClose = -1;
    // Holds int and not quint16 to match requestedRegister(), whose -1 for other frames can then
    // never equal a register.
    QSet<int> m_logRegisters;
};

// An unknown name ends the whole program, since qFatal does not return. Callers can therefore use
// the result without a check, and a misspelt register cannot pass for one that was never written.
quint16 TestInverterSettingsE2e::id(const char* name) const
{
    const std::optional<quint16> found = m_sim->registerIdOf(QString::fromLatin1(name));
    if (!found)
        qFatal("no register %s", name);
    return *found;
}

// Searches by objectName through the whole tree of QObject children, which is not the same as the
// visual item tree. It returns null after a warning, so callers check the result; the starting
// object itself must not be null.
QObject* TestInverterSettingsE2e::find(QObject* from, const char* name) const
{
    QObject* found = from->findChild<QObject*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no %s", name);
    return found;
}

// Covers the whole run and not just the current test. A test that expects a list of exactly one
// payload thereby also demands that no earlier test wrote that register.
QList<QByteArray> TestInverterSettingsE2e::writesOf(quint16 reg) const
{
    QList<QByteArray> values;
    for (const auto& [written, value] : m_writes) {
        if (written == reg)
            values.append(value);
    }
    return values;
}

// A frame that is no get request maps to -1, which is in no set of register ids, so it adds
// nothing. With the default start index the count covers the whole run.
int TestInverterSettingsE2e::readsOf(const QSet<int>& regs, qsizetype fromFrame) const
{
    int n = 0;
    for (qsizetype i = fromFrame; i < m_frames.size(); ++i)
        n += regs.contains(requestedRegister(m_frames.at(i))) ? 1 : 0;
    return n;
}

void TestInverterSettingsE2e::initTestCase()
{
    const QString simError =
        openDevice(QStringLiteral("tst_invertersettings_e2e"), tcSourceFile(TC_PROFILE_JSON));
    QVERIFY2(simError.isEmpty(), qPrintable(simError));
    // Both recorders are connected once openDevice() has made the simulator but before startRun(),
    // so that the program's first requests and writes are in the lists too.
    connect(m_sim.get(), &VuraviSimulator::registerWritten, this,
            [this](quint16 reg, const QByteArray& value) {
                m_writes.append({reg, value});
            });
    connect(m_sim.get(), &VuraviSimulator::hexFrameReceived, this,
            [this](const QByteArray& frame) { m_frames.append(frame); });
    const QString error = startRun(tcSourceFile(TC_HARNESS_QML), QSize(400, 800));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The order matters: the dictionary has to be loaded before GridCodesHelper is built, and both
    // context properties have to be set before the harness is created, because its bindings look
    // the names up at that moment.
    KxRegsHelper::init();
    m_gridCodes = std::make_unique<GridCodesHelper>();
    QQmlContext* context = m_backend->engine->rootContext();
    context->setContextProperty(QStringLiteral("GridCodesHelper"), m_gridCodes.get());
    context->setContextProperty(QStringLiteral("KxRegsHelper"), &m_kxRegs);

    QQuickItem* row = nullptr;
    // The assignment is inside the condition on purpose: the macro evaluates it again at each
    // poll, so the row is looked up afresh until the scanner has delivered it.
    QTRY_VERIFY_WITH_TIMEOUT((row = m_backend->deviceRow()), FindTimeoutMs);
    const QString uid = row->property("bindPrefix").toString();

    QQmlComponent component(m_backend->engine.get(),
                            QUrl::fromLocalFile(tcSourceFile(TC_SETTINGS_HARNESS_QML)));
    // The prefix is passed as an initial property, so it is in place before the bindings of the
    // harness are first evaluated. Setting it after creation would let them run once with no
    // device behind them.
    m_harness.reset(component.createWithInitialProperties({{QStringLiteral("bindPrefix"), uid}},
                                                          m_backend->engine->rootContext()));
    QVERIFY2(m_harness, qPrintable(component.errorString()));
    auto* harness = qobject_cast<QQuickItem*>(m_harness.get());
    // An item made from C++ has no visual parent and is not drawn; hanging it under the window's
    // content item puts it into the scene.
    harness->setParentItem(m_backend->quickWindow()->contentItem());
    QVariant page;
    // QML functions without type annotations take and return QVariant, so the arguments are
    // wrapped accordingly; invokeMethod finds no match for a plain QString.
    QVERIFY(QMetaObject::invokeMethod(harness, "open", Q_RETURN_ARG(QVariant, page),
                                      Q_ARG(QVariant, QStringLiteral("grid"))));
    m_grid = page.value<QQuickItem*>();
    QVERIFY(m_grid);
    m_logRegisters = {
        id("KX_REG_GRID_NS_PROTECTION_LOG_ENTRY_0"), id("KX_REG_GRID_NS_PROTECTION_LOG_ENTRY_1"),
        id("KX_REG_GRID_NS_PROTECTION_LOG_ENTRY_2"), id("KX_REG_GRID_NS_PROTECTION_LOG_ENTRY_3"),
        id("KX_REG_GRID_NS_PROTECTION_LOG_ENTRY_4"), id("KX_REG_UPTIME")};
}

void TestInverterSettingsE2e::cleanupTestCase()
{
    // Teardown runs against the setup. The page pointer is cleared before the harness goes, the
    // harness goes before the run is stopped, and the grid code helper goes last, because the root
    // context holds only a plain pointer to it.
    m_grid = nullptr;
    m_harness.reset();
    stopRun();
    m_gridCodes.reset();
}

// Capability words 0x10007 and 0x1: of the built-in table's codes, those.
void TestInverterSettingsE2e::gridCodesOfTheFirmware()
{
    QObject* model = m_grid->property("gridCodesModel").value<QObject*>();
    QVERIFY(model);
    QTRY_COMPARE_WITH_TIMEOUT(model->property("count").toInt(), 5, AnswerTimeoutMs);
    QList<int> codes;
    for (int i = 0; i < 5; ++i) {
        QJSValue entry;
        // ListModel's get() returns a QJSValue, and the type named in Q_RETURN_ARG has to match
        // that for the call to succeed.
        QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QJSValue, entry), Q_ARG(int, i));
        codes.append(entry.property(QStringLiteral("value")).toInt());
    }
    // Each set bit offers the code of its position, and the second word continues at 32. 0x10007
    // has bits 0, 1, 2 and 16 set, giving codes 0, 1, 2 and 16; bit 0 of the second word gives 32
    // + 0 = 32.
    QCOMPARE(codes, (QList<int>{0, 1, 2, 16, 32}));
}

// The first choice needs no password: one write of the code, which the
// device takes, and the dependent settings are read again.
void TestInverterSettingsE2e::firstGridCodeSendsOneWrite()
{
    QObject* row = find(m_grid, "gridCodeRow");
    QVERIFY(row);
    QTRY_VERIFY(row->property("enabled").toBool());
    const qsizetype framesBefore = m_frames.size();
    // The index is a position in the list and not the code: entry 3 of 0, 1, 2, 16, 32 is code 16.
    // Accepting the dialog is what confirms the choice.
    row->setProperty("currentIndex", 3);
    QObject* dialog = row->property("dialog").value<QObject*>();
    QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
    const quint16 gridCode = id("KX_REG_GRID_CODE");
    QTRY_COMPARE_WITH_TIMEOUT(m_grid->property("gridCode").toInt(), 16, AnswerTimeoutMs);
    // Code 16 is 0x0010 in a 16-bit register, sent low byte first as 10 00. Comparing the whole
    // list also catches a second write of the same code.
    QCOMPARE(writesOf(gridCode), (QList<QByteArray>{QByteArray::fromHex("1000")}));
    QCOMPARE(m_sim->registerValue(gridCode), QByteArray::fromHex("1000"));
    // One of the settings that depend on the grid code stands for them all. Only requests after
    // framesBefore count, since the page may have read this register before.
    const QSet<int> stage1{id("KX_REG_AC_IN_IP_STAGE1_VOLTAGE_LOW")};
    QTRY_VERIFY_WITH_TIMEOUT(readsOf(stage1, framesBefore) > 0, AnswerTimeoutMs);
    // A grid code once chosen is the password's to change.
    QTRY_VERIFY(!row->property("enabled").toBool());
}

// Each refresh asks for the five slots and the running time; a slot's
// time stamp counts from the device's start.
void TestInverterSettingsE2e::protectionLogReadsWhileOpen()
{
    // Two 32-bit words, low byte first: 10 0e 00 00 is 0x0E10 = 3600, and 09 00 00 00 has bits 0
    // and 3 set. One slot therefore yields two list entries, which is the count checked below.
    QByteArray slot0 = QByteArray::fromHex("100e000009000000"); // 3600 s, bits 0 and 3
    m_sim->setRegister(id("KX_REG_GRID_NS_PROTECTION_LOG_ENTRY_0"), slot0);
    QObject* timer = find(m_grid, "nsLogTimer");
    QObject* dialog = find(m_grid, "protectionLogDialog");
    QVERIFY(timer && dialog);
    QVERIFY(!timer->property("running").toBool());
    // Shortened before the dialog opens, so that the refreshes come quickly enough for the test to
    // see two of them within its timeout.
    timer->setProperty("interval", 200);
    const qsizetype framesBefore = m_frames.size();
    QMetaObject::invokeMethod(dialog, "open");
    QTRY_VERIFY(timer->property("running").toBool());
    // Two ticks: six reads each.
    QTRY_VERIFY_WITH_TIMEOUT(readsOf(m_logRegisters, framesBefore) >= 12, AnswerTimeoutMs);
    QObject* list = find(m_grid, "nsLogList");
    QTRY_COMPARE_WITH_TIMEOUT(list->property("count").toInt(), 2, AnswerTimeoutMs);
    QVariant events = m_grid->property("nsLogEventsList");
    const QVariantList entries = jsList(events);
    QCOMPARE(entries.size(), 2);
    // The page's own function formats the expected time, so both texts follow the same format.
    // With a running time of 7200 s, an event stamped 3600 s lies 7200 - 3600 = 3600 s back, the
    // hour subtracted here.
    const QString hourAgo = [this] {
        QVariant text;
        QMetaObject::invokeMethod(m_grid, "dateToString", Q_RETURN_ARG(QVariant, text),
                                  Q_ARG(QVariant, QDateTime::currentDateTime().addSecs(-3600)));
        return text.toString();
    }();
    QCOMPARE(entries.at(0).toMap().value(QStringLiteral("name")).toString(),
             QStringLiteral("AC input too low"));
    QCOMPARE(entries.at(0).toMap().value(QStringLiteral("time")).toString(), hourAgo);

    QMetaObject::invokeMethod(dialog, "accept");
    QTRY_VERIFY(!timer->property("running").toBool());
    // Taken only once the timer has stopped, so that a last refresh does not count against the
    // closed log.
    m_framesAtLogClose = m_frames.size();
}

// A wrong password leaves the grid rows greyed once the device's flag has
// been read again; the right one opens them.
void TestInverterSettingsE2e::passwordAsTheDeviceChecksIt()
{
    QObject* dialog = find(m_grid, "passwordDialog");
    QVERIFY(dialog);
    const QSet<int> valid{id("KX_REG_GRID_CODE_PASSWORD_VALID")};
    const quint16 password = id("KX_REG_GRID_CODE_PASSWORD");
    QVERIFY(!m_grid->property("isPasswordSet").toBool());

    // Taken before the dialog opens and again before the second attempt, so each attempt has to
    // cause its own read of the valid flag; a read left over from page load or from the first
    // attempt does not count.
    qsizetype framesBefore = m_frames.size();
    QMetaObject::invokeMethod(dialog, "open");
    dialog->setProperty("text", QStringLiteral("1357"));
    QMetaObject::invokeMethod(dialog, "accept");
    QTRY_COMPARE_WITH_TIMEOUT(writesOf(password).size(), 1, AnswerTimeoutMs);
    // The flag has to be asked for again before its state means anything: isPasswordSet was false
    // from the start, so checking it straight after the write would prove nothing.
    QTRY_VERIFY_WITH_TIMEOUT(readsOf(valid, framesBefore) > 0, AnswerTimeoutMs);
    QVERIFY(!m_grid->property("isPasswordSet").toBool());
    QVERIFY(find(m_grid, "passwordRow")->property("show").toBool());

    framesBefore = m_frames.size();
    QMetaObject::invokeMethod(dialog, "open");
    dialog->setProperty("text", QStringLiteral("2468"));
    QMetaObject::invokeMethod(dialog, "accept");
    QTRY_VERIFY_WITH_TIMEOUT(m_grid->property("isPasswordSet").toBool(), AnswerTimeoutMs);
    QVERIFY(readsOf(valid, framesBefore) > 0);
    // Two in all since the run began, one per attempt: neither password was sent twice.
    QCOMPARE(writesOf(password).size(), 2);
    // Nothing of it stays in the dialog.
    QCOMPARE(dialog->property("text").toString(), QString());
}

// Interface protection, stage 1 under-voltage, as the register holds it: 85 %
// in 0.01 %, and the delay's smallest step (0.05 s) in 0.01 s, which a
// register of whole seconds would round to nothing.
void TestInverterSettingsE2e::stage1EditArrivesScaled_data()
{
    QTest::addColumn<QString>("rowName");
    QTest::addColumn<QString>("reg");
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("payload");
    // 85 % in steps of 0.01 % is 8500 = 0x2134, sent low byte first as 34 21.
    QTest::newRow("voltage 85 %") << "stage1VoltageLowRow"
                                  << "KX_REG_AC_IN_IP_STAGE1_VOLTAGE_LOW" << 85.0
                                  << QByteArray::fromHex("3421");
    // 0.05 s in steps of 0.01 s is 5, sent as 05 00.
    QTest::newRow("delay 0.05 s") << "stage1VoltageLowDelayRow"
                                  << "KX_REG_AC_IN_IP_STAGE1_VOLTAGE_LOW_DELAY" << 0.05
                                  << QByteArray::fromHex("0500");
}

void TestInverterSettingsE2e::stage1EditArrivesScaled()
{
    QFETCH(QString, rowName);
    QFETCH(QString, reg);
    QFETCH(double, value);
    QFETCH(QByteArray, payload);
    QObject* entry = find(m_grid, "ipProtectionSubpageItem");
    QVERIFY(entry);
    // The subpage exists as a property of its entry before it is ever shown, and both data rows
    // work on that same object.
    auto* subpage = entry->property("subPage").value<QQuickItem*>();
    QVERIFY(subpage);
    // On screen, as the entry pushes it: its rows read their values then.
    QQuickItem* home = subpage->parentItem();
    subpage->setParentItem(qobject_cast<QQuickItem*>(m_harness.get()));
    subpage->setSize(m_grid->size());
    subpage->setVisible(true);
    // The guard also runs when a failed check returns early, so the subpage is back under its old
    // parent and hidden before the next data row or test uses it.
    auto putBack = qScopeGuard([subpage, home] {
        subpage->setVisible(false);
        subpage->setParentItem(home);
    });
    QObject* row = find(subpage, rowName.toLatin1().constData());
    QVERIFY(row);
    // Waiting for the row to be enabled ties this test to the ones before it, in which the grid
    // code is chosen and the password accepted.
    QTRY_VERIFY_WITH_TIMEOUT(row->property("show").toBool() && row->property("enabled").toBool(),
                             AnswerTimeoutMs);
    QObject* dialog = row->property("dialog").value<QObject*>();
    QMetaObject::invokeMethod(dialog, "open");
    dialog->setProperty("realValue", value);
    QMetaObject::invokeMethod(dialog, "accept");
    const quint16 written = id(reg.toLatin1().constData());
    // The whole list is compared, so a stray second write or an unscaled first one fails here; the
    // check after it shows that the device kept the value as sent.
    QTRY_COMPARE_WITH_TIMEOUT(writesOf(written), (QList<QByteArray>{payload}), AnswerTimeoutMs);
    QCOMPARE(m_sim->registerValue(written), payload);
}

// Feed-in off writes 0x56 over 0x55; the device's limit, maximum and
// reason are read again after it.
void TestInverterSettingsE2e::feedInSwitchKeepsTheOtherFields()
{
    QObject* row = find(m_grid, "feedInAllowedRow");
    QVERIFY(row);
    QTRY_VERIFY_WITH_TIMEOUT(row->property("show").toBool() && row->property("checked").toBool(),
                             AnswerTimeoutMs);
    const qsizetype framesBefore = m_frames.size();
    // 0x55 is 01 01 01 01 in two-bit fields and 0x56 is 01 01 01 10, so only the lowest field
    // changes, from 01 for on to 10 for off.
    toggle(row);
    const quint16 reg = id("KX_REG_AC_IN_FEED_IN_CONFIGURATION");
    QTRY_COMPARE_WITH_TIMEOUT(writesOf(reg), (QList<QByteArray>{QByteArray::fromHex("56")}),
                              AnswerTimeoutMs);
    QCOMPARE(m_sim->registerValue(reg), QByteArray::fromHex("56"));
    // All three registers have to be requested after the toggle; the name is passed on to the
    // macro so that a failure tells which one was missed.
    for (const char* name : {"KX_REG_AC_IN_MAX_FEED_IN_POWER", "KX_REG_AC_NO_FEED_IN_REASON",
                             "KX_REG_AC_IN_FEED_IN_POWER_LIMIT"})
        QTRY_VERIFY2_WITH_TIMEOUT(readsOf({id(name)}, framesBefore) > 0, name, AnswerTimeoutMs);
}

// The generator-load switch writes only its field (0x04); the device keeps
// its UPS field, and the row shows what it holds.
void TestInverterSettingsE2e::generatorLoadKeepsTheUpsField()
{
    QVariant page;
    QVERIFY(QMetaObject::invokeMethod(m_harness.get(), "open", Q_RETURN_ARG(QVariant, page),
                                      Q_ARG(QVariant, QStringLiteral("general"))));
    // Takes over the page that open() returned, so it is destroyed at the end of the test and does
    // not stay bound to the device during later ones.
    std::unique_ptr<QObject> general(page.value<QObject*>());
    QVERIFY(general);
    QObject* row = find(general.get(), "generatorLoadRow");
    QVERIFY(row);
    QTRY_VERIFY_WITH_TIMEOUT(row->property("visible").toBool(), AnswerTimeoutMs);
    QVERIFY(!row->property("checked").toBool());
    toggle(row);
    const quint16 reg = id("KX_REG_AC_IN_1_CONTROL_BEHAVIOUR");
    QTRY_COMPARE_WITH_TIMEOUT(writesOf(reg), (QList<QByteArray>{QByteArray::fromHex("04")}),
                              AnswerTimeoutMs);
    // The device holds 01 in the lowest field. The write 0x04 carries 01 in the second field and
    // 00 in the lowest, which the device takes as no change, so the result is 0x04 with 0x01 kept
    // = 0x05.
    QCOMPARE(m_sim->registerValue(reg), QByteArray::fromHex("05"));
    QTRY_VERIFY_WITH_TIMEOUT(row->property("checked").toBool(), AnswerTimeoutMs);
}

// What a page sends, in order, as the device receives it. `device` gives
// register values set on the device and read again by the program before
// the page opens ("NAME value" in the dictionary's units, read through the
// item "group.member"); the action is on one row: a spin-box value, a
// choice by value, or a switch flipped.
void TestInverterSettingsE2e::writeOrders_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("device");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("rowName");
    QTest::addColumn<double>("value");
    QTest::addColumn<QStringList>("writes"); // "NAME payload-hex"

    // The restart level has to stay above the shutdown level, so it is moved first. In steps of
    // 0.1 %, 61 % is 610 = 0x0262, sent as 62 02, and 60 % is 600 = 0x0258, sent as 58 02. In the
    // other order the device would for a moment hold a shutdown of 60 over a restart of 55.
    QTest::newRow("shutdown SOC 60 over restart 55")
        << "battery"
        << QStringList{"KX_REG_SOC_LOW_SHUTDOWN_ENABLED 1 battery_settings.socLowShutdownEnabled",
                       "KX_REG_SOC_LOW_SHUTDOWN 20 battery_settings.socLowShutdown",
                       "KX_REG_SOC_LOW_RESTART 55 battery_settings.socLowRestart"}
        << "spin"
        << "socShutdownLevelRow" << 60.0
        << QStringList{"KX_REG_SOC_LOW_RESTART 6202", "KX_REG_SOC_LOW_SHUTDOWN 5802"};
    // Sharing is ended before the configuration changes: the time stamp goes out first, then the
    // sharing switch, and the configuration itself last.
    QTest::newRow("standalone")
        << "system"
        << QStringList{"KX_REG_SYSTEM_CONFIGURATION 16 system_settings.systemConfiguration",
                       "KX_REG_SYSTEM_ENABLE_SHARED_SETTINGS_SYNC 1 "
                       "system_settings.enableSharedSettingsSync"}
        << "choose"
        << "sysConfig" << 0.0
        << QStringList{"KX_REG_TIME_SETTINGS_CHANGED ffffffff",
                       "KX_REG_SYSTEM_ENABLE_SHARED_SETTINGS_SYNC 00",
                       "KX_REG_SYSTEM_CONFIGURATION 00"};
    // The options start at 9 = 1001 in binary and the switch adds bit 2, giving 1101 = 0x0d; bits
    // 0 and 3 have to survive. The value column is not read for a toggle.
    QTest::newRow("generator start on the state of charge")
        << "relay"
        << QStringList{"KX_REG_RELAY_MODE 9 settings_relay.relayMode",
                       "KX_REG_RELAY_0_GENERATOR_OPTIONS 9 settings_relay.generatorOptions"}
        << "toggle"
        << "socEnableRow" << 0.0 << QStringList{"KX_REG_RELAY_0_GENERATOR_OPTIONS 0d"};
}

void TestInverterSettingsE2e::writeOrders()
{
    QFETCH(QString, page);
    QFETCH(QStringList, device);
    QFETCH(QString, action);
    QFETCH(QString, rowName);
    QFETCH(double, value);
    QFETCH(QStringList, writes);

    QObject* items = m_harness->property("items").value<QObject*>();
    for (const QString& entry : std::as_const(device)) {
        const QStringList parts = entry.split(QLatin1Char(' '));
        // This changes the simulated register only; the program learns of it through the
        // requestValue call below, and the page must not open before that has arrived.
        QVERIFY2(m_sim->setNamedValue(parts.at(0), parts.at(1).toDouble()),
                 qPrintable(m_sim->errorString()));
        const QStringList member = parts.at(2).split(QLatin1Char('.'));
        QObject* group = items->property(member.at(0).toLatin1().constData()).value<QObject*>();
        QVERIFY2(group, qPrintable(parts.at(2)));
        QObject* item = group->property(member.at(1).toLatin1().constData()).value<QObject*>();
        QVERIFY2(item, qPrintable(parts.at(2)));
        QMetaObject::invokeMethod(item, "requestValue");
        // qFuzzyCompare does not work when one side is 0, so both sides are shifted by 1. The
        // valid flag is checked as well, because an item that has not been read could pass for a
        // 0.
        QTRY_VERIFY2_WITH_TIMEOUT(
            item->property("valid").toBool() &&
                qFuzzyCompare(item->property("value").toDouble() + 1, parts.at(1).toDouble() + 1),
            qPrintable(parts.at(2)), AnswerTimeoutMs);
    }

    QVariant made;
    QVERIFY(QMetaObject::invokeMethod(m_harness.get(), "open", Q_RETURN_ARG(QVariant, made),
                                      Q_ARG(QVariant, page)));
    std::unique_ptr<QObject> shown(made.value<QObject*>());
    QVERIFY(shown);
    QObject* row = find(shown.get(), rowName.toLatin1().constData());
    QVERIFY(row);
    QTRY_VERIFY_WITH_TIMEOUT(row->property("enabled").toBool() && row->property("show").toBool(),
                             AnswerTimeoutMs);

    // Taken after the page has opened and its row is ready, so that only what the action itself
    // sends is compared.
    const qsizetype before = m_writes.size();
    if (action == QLatin1String("spin")) {
        QMetaObject::invokeMethod(row, "clicked");
        QObject* dialog = row->property("dialog").value<QObject*>();
        // The value is set only once the dialog is fully open, so that nothing the dialog does
        // while opening can replace it.
        QTRY_VERIFY(dialog->property("opened").toBool());
        dialog->setProperty("realValue", value);
        QMetaObject::invokeMethod(dialog, "accept");
    } else if (action == QLatin1String("choose")) {
        QObject* values = row->property("values").value<QObject*>();
        const int count = values->property("count").toInt();
        // The entry is found by its value, so the test does not depend on the order of the
        // choices; the exact comparison works because the values are small whole numbers.
        for (int i = 0; i < count; ++i) {
            QJSValue entry;
            QMetaObject::invokeMethod(values, "get", Q_RETURN_ARG(QJSValue, entry), Q_ARG(int, i));
            if (entry.property(QStringLiteral("value")).toNumber() == value)
                row->setProperty("currentIndex", i);
        }
        QMetaObject::invokeMethod(row->property("dialog").value<QObject*>(), "accept");
    } else {
        toggle(row);
    }

    QStringList expected;
    for (const QString& w : std::as_const(writes)) {
        const QStringList parts = w.split(QLatin1Char(' '));
        // Register names become ids here, and received() builds its lines in the same form, the id
        // in decimal and the payload in hex, so a mismatch prints both lists readably.
        expected.append(
            QStringLiteral("%1 %2").arg(id(parts.at(0).toLatin1().constData())).arg(parts.at(1)));
    }
    const auto received = [&] {
        QStringList got;
        for (qsizetype i = before; i < m_writes.size(); ++i)
            got.append(QStringLiteral("%1 %2")
                           .arg(m_writes.at(i).first)
                           .arg(QString::fromLatin1(m_writes.at(i).second.toHex())));
        return got;
    };
    // Waits for the number of writes first and compares contents and order after that, since the
    // writes arrive one by one.
    QTRY_COMPARE_WITH_TIMEOUT(received().size(), expected.size(), AnswerTimeoutMs);
    QCOMPARE(received(), expected);
}

QObject* TestInverterSettingsE2e::item(const QString& member) const
{
    // The path has the form "group.member" and must contain the dot. An unknown group or member
    // gives null, which callers that list many members check.
    const QStringList parts = member.split(QLatin1Char('.'));
    QObject* items = m_harness->property("items").value<QObject*>();
    QObject* group = items->property(parts.at(0).toLatin1().constData()).value<QObject*>();
    return group ? group->property(parts.at(1).toLatin1().constData()).value<QObject*>() : nullptr;
}

// The battery page's preset selector, its library read.
QObject* TestInverterSettingsE2e::openPresetRow(std::unique_ptr<QObject>& page)
{
    QVariant made;
    QMetaObject::invokeMethod(m_harness.get(), "open", Q_RETURN_ARG(QVariant, made),
                              Q_ARG(QVariant, QStringLiteral("battery")));
    page.reset(made.value<QObject*>());
    QObject* row = page ? find(page.get(), "presetRow") : nullptr;
    // The library is read only on this call, so the selector's model must not be used before it.
    // If the page could not be made, the null row is handed on to the caller's check.
    if (row)
        QMetaObject::invokeMethod(row, "createList");
    return row;
}

// A library preset on a 24 V unit: the battery type goes to user defined
// first, then every field in the order the device takes them, voltages
// twice their 12 V values as the device reads them back.
void TestInverterSettingsE2e::presetWrittenInOrderOn24V()
{
    // The device stays at 24 V after this test, and the next one runs on that.
    QVERIFY(m_sim->setNamedValue(QStringLiteral("KX_REG_BAT_VOLTAGE"), 24));
    QObject* nominal = item(QStringLiteral("battery_settings.batteryVoltageSetting"));
    QMetaObject::invokeMethod(nominal, "requestValue");
    QTRY_COMPARE_WITH_TIMEOUT(nominal->property("value").toInt(), 24, AnswerTimeoutMs);

    std::unique_ptr<QObject> page;
    QObject* row = openPresetRow(page);
    QVERIFY(row);
    // 24 V over the library's 12 V basis gives the factor 2; the voltages expected further down
    // are multiplied by the same 2.
    QCOMPARE(row->property("batteryVoltageFactor").toInt(), 2);
    QObject* library = row->property("listModel").value<QObject*>();
    QVERIFY(library->property("count").toInt() > 0);
    QJSValue preset;
    QMetaObject::invokeMethod(library, "get", Q_RETURN_ARG(QJSValue, preset), Q_ARG(int, 0));

    // Member, preset field, whether a voltage; storage and SOC at the end
    // of bulk only where the unit has them.
    struct Field
    {
        const char* member;
        const char* field;
        bool voltage;
    };
    // The order of this table is the order checked on the wire, so moving a line changes what the
    // test demands. Entries with a null field are checked for their place only; the voltages are
    // also read back and compared.
    const Field order[] = {
        {"battery_settings.batteryType", nullptr, false},
        {"battery_settings.absorptionVoltage", "abs_volt", true},
        {"battery_settings.absorptionMaxTime", "abs_max_time", false},
        {"battery_settings.floatVoltage", "float_volt", true},
        {"battery_settings.storageVoltage", "storage_volt", true},
        {"battery_settings.equalizationVoltage", "eq_volt", true},
        {"battery_settings.autoEqualize", nullptr, false},
        {"battery_settings.equalisationCurrentPercentage", nullptr, false},
        {"battery_settings.temperatureCompensation", nullptr, false},
        {"battery_settings.rebulkVoltageOffset", "rebulk_voltage_offset", true},
        {"battery_settings.adaptiveMode", nullptr, false},
        {"battery_settings.battteryChemistry", nullptr, false},
        {"battery_settings.lowBatteryShutdownVoltage", "low_shutdown_volt", true},
        {"battery_settings.lowBatteryVoltageAlarm", "low_restart_volt", true},
        {"battery_settings.lowBatteryVoltageAlarmClear", "charge_detect_volt", true},
        {"dyncutoff_settings.dynCutoffF5", "dyn_cutoff5", true},
        {"dyncutoff_settings.dynCutoffF250", "dyn_cutoff250", true},
        {"dyncutoff_settings.dynCutoffF700", "dyn_cutoff700", true},
        {"dyncutoff_settings.dynCutoffF2000", "dyn_cutoff2000", true},
        {"battery_settings.batteryPeukertExponent", nullptr, false},
        {"battery_settings.batteryChargeEfficiency", nullptr, false},
        {"battery_settings.dischargeFloor", nullptr, false},
        {"battery_settings.socWhenBulkFinished", nullptr, false}};
    QList<quint16> expected;
    QList<const Field*> voltages;
    for (const Field& f : order) {
        QObject* target = item(QString::fromLatin1(f.member));
        QVERIFY2(target, f.member);
        const QString member = QString::fromLatin1(f.member);
        // These two are left out of the expectation when the device has given no valid value for
        // them; the other members must be written in any case.
        if ((member.endsWith(QLatin1String("storageVoltage")) ||
             member.endsWith(QLatin1String("socWhenBulkFinished"))) &&
            !target->property("valid").toBool())
            continue;
        const QString bind = target->property("bind").toString();
        // The item's path starts at the first slash of the bind, after the device prefix. The
        // lookup turns that path into the register id, and 0 counts as not found.
        const quint16 reg =
            KxRegsHelper::getKxRegCodeFromItemPath(bind.mid(bind.indexOf(QLatin1Char('/'))));
        QVERIFY2(reg != 0, f.member);
        expected.append(reg);
        // Keeps a pointer into the table above, which works because the loop runs by reference; a
        // loop variable by value would leave it dangling.
        if (f.voltage)
            voltages.append(&f);
    }

    const qsizetype before = m_writes.size();
    QMetaObject::invokeMethod(row, "applyPreset", Q_ARG(QVariant, 0));
    const auto written = [&] {
        QList<quint16> regs;
        for (qsizetype i = before; i < m_writes.size(); ++i)
            regs.append(m_writes.at(i).first);
        return regs;
    };
    // The full count has to arrive before the order is compared. A preset that stops halfway fails
    // here by timeout, and one that skips or swaps a field fails in the next comparison.
    QTRY_COMPARE_WITH_TIMEOUT(written().size(), expected.size(), AnswerTimeoutMs);
    QCOMPARE(written(), expected);
    // The first write is the battery type, and the single byte FF is the user-defined type, which
    // has to be in place before the individual fields follow.
    QCOMPARE(m_writes.at(before).second, QByteArray(1, char(0xFF)));

    // Each voltage is requested anew, so the comparison uses what the device holds and not what
    // the page last set. A preset value of 14.4 has to read 28.8; the tolerance allows for
    // rounding.
    for (const Field* f : std::as_const(voltages)) {
        QObject* target = item(QString::fromLatin1(f->member));
        QMetaObject::invokeMethod(target, "requestValue");
        const double want = preset.property(QString::fromLatin1(f->field)).toNumber() * 2;
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(target->property("value").toDouble() - want) < 0.005,
                                  f->member, AnswerTimeoutMs);
    }
    // The selector keeps a list of fields still to be confirmed. Only when it is empty is the
    // failure flag final, so the order of these two checks matters.
    QTRY_VERIFY_WITH_TIMEOUT(jsList(row->property("_pending")).isEmpty(), AnswerTimeoutMs);
    QVERIFY(!row->property("_applyFailed").toBool());
}

// The device refuses the float voltage: the rest still goes out, and the
// selector names the setting the device did not take.
void TestInverterSettingsE2e::presetRefusedMidwayIsReported()
{
    // A value other than the preset's, so that the preset has to write it.
    QVERIFY(m_sim->setNamedValue(QStringLiteral("KX_REG_FLOAT_VOLTAGE"), 50));
    // The item has to show the new 50 before the preset is applied, since the selector works from
    // the item's value and not from the register.
    QObject* held = item(QStringLiteral("battery_settings.floatVoltage"));
    QMetaObject::invokeMethod(held, "requestValue");
    QTRY_COMPARE_WITH_TIMEOUT(held->property("value").toDouble(), 50.0, AnswerTimeoutMs);
    const quint16 floatVoltage = id("KX_REG_FLOAT_VOLTAGE");
    m_sim->setWriteRefused(floatVoltage, 0x04);
    // A refusal code of 0 lifts the refusal, and the guard does so even when a check below returns
    // early.
    const auto restore = qScopeGuard([&] { m_sim->setWriteRefused(floatVoltage, 0); });
    std::unique_ptr<QObject> page;
    QObject* row = openPresetRow(page);
    QVERIFY(row);
    QMetaObject::invokeMethod(row, "applyPreset", Q_ARG(QVariant, 0));
    // Twice the usual time, because the failure is reported only after the remaining fields have
    // gone out as well.
    QTRY_VERIFY_WITH_TIMEOUT(row->property("_applyFailed").toBool(), 2 * AnswerTimeoutMs);
    QObject* dialog = row->property("messageDialog").value<QObject*>();
    const QString text = dialog->property("text").toString();
    // The message has to name the refused setting and only what was refused: the absorption
    // voltage is written before the float voltage and accepted, so it must not appear.
    QVERIFY2(text.contains(QLatin1String("/Settings/FloatVoltage")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("/Settings/AbsorptionVoltage")), qPrintable(text));
}

// Everything since the log closed went on without a read of it.
void TestInverterSettingsE2e::protectionLogQuietOnceClosed()
{
    QVERIFY(m_framesAtLogClose >= 0);
    // Without later traffic a count of zero reads would mean nothing, so there must be frames
    // after the log closed. For this reason the test has to stay behind the others.
    QVERIFY(m_frames.size() > m_framesAtLogClose);
    QCOMPARE(readsOf(m_logRegisters, m_framesAtLogClose), 0);
}

// Supplies main() with the application object and event loop that the QML scene and the waiting
// macros need. The moc file is included below because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TestInverterSettingsE2e)
#include "tst_invertersettings_e2e.moc"
