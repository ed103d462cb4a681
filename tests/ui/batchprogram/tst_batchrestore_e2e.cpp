// The batch page restoring a solar charger's own settings file onto two
// simulated chargers of its product, found by the real scanner on pseudo
// terminals. The file is saved from the first as its settings page leaves
// the item tree: the page's four tracker names bound whatever the device
// has (saved as null), the four trackers' switches, its load output read.
// The second charger's page was never opened: the file restores on it all
// the same, what differs is written (its load output among them, which only
// the charger's own capability brings in, and a tracker it has off that the
// file has on, whose item no page made), and a setting the device already
// holds is not written again. A file that does not fit the system says why on the row.
#include "devices/models/KxQItemServiceFilter.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "settings/FileManager.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsManager.h"
#include "tests/qml/DevicePageTypes.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"
#include "tests/ui/batchprogram/BatchPageRun.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QtEndian>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <algorithm>
#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 40000;
// The simulator's own table: a 30 A charger with a load output.
constexpr quint16 Pid = 0xA053;
// Its absorption voltage, in hundredths of a volt.
constexpr quint16 AbsorptionRegister = 0xEDF7;
// Its load output's mode.
constexpr quint16 LoadOutputRegister = 0xEDAB;
// Its battery type: 255 is "user defined", also the register's marker of
// no value; 1 a preset.
constexpr quint16 BatteryTypeRegister = 0xEDF1;
constexpr char UserDefined = char(255);
constexpr char Preset = char(1);
// The trackers' switches, two bits each (01 on, 10 off): three on, the
// fourth off; on the second charger the third is off as well.
const QString kTrackersRegister = QStringLiteral("KX_REG_PV_ENABLED");
constexpr char ThreeTrackersOn = char(0x95);
constexpr char TwoTrackersOn = char(0xA5);
const QString kSavedFrom = QStringLiteral("HQ221600000");
const QString kNeverShown = QStringLiteral("HQ221600001");
// What the charger's settings page binds besides the template's settings.
const QStringList kPageBindings{QStringLiteral("/Pv/0/Name"),
                                QStringLiteral("/Pv/1/Name"),
                                QStringLiteral("/Pv/2/Name"),
                                QStringLiteral("/Pv/3/Name"),
                                QStringLiteral("/Pv/0/Enabled"),
                                QStringLiteral("/Pv/1/Enabled"),
                                QStringLiteral("/Pv/2/Enabled"),
                                QStringLiteral("/Pv/3/Enabled"),
                                QStringLiteral("/Capabilities/HasLoadOutput"),
                                QStringLiteral("/Settings/Load/OperationMode")};

} // namespace

class TestBatchRestoreE2e : public QObject, private batchpage::SerialRun
{
    Q_OBJECT

private slots:
    void initTestCase();
    void savedFileRestoresOnAChargerNeverShown();
    void settingNotReadYetIsReadBeforeItCounts();
    void userDefinedBatteryTypeIsWritten();
    void oldFilesMarkersAsTheSettingNamesThem();
    void fileForMoreUnitsSaysWhyOnTheRow();
    void cleanupTestCase();

private:
    QString m_saved;
};

void TestBatchRestoreE2e::initTestCase()
{
    const QString error = openRun(QStringLiteral("tst_batchrestore_e2e"), {Pid, Pid},
                                  {kSavedFrom, kNeverShown}, FindTimeoutMs);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The load output on, on both.
    for (auto& sim : m_sims) {
        QVERIFY(sim->setNamedValue(QStringLiteral("KX_REG_DC_OUTPUT_CONTROL"), 1));
        const std::optional<quint16> trackers = sim->registerIdOf(kTrackersRegister);
        QVERIFY(trackers);
        sim->setRegister(*trackers, QByteArray(1, ThreeTrackersOn));
    }
    QMetaObject::invokeMethod(m_page, "addPidFilter", Q_ARG(QVariant, int(Pid)));
    QTRY_COMPARE_WITH_TIMEOUT(m_list->property("count").toInt(), 2, FindTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(batchpage::rowsOf(m_list, "task"), (QVariantList{0, 0}),
                              FindTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!uidOf(kSavedFrom).isEmpty() && !uidOf(kNeverShown).isEmpty(),
                             FindTimeoutMs);

    // The first charger as its settings page leaves it, saved from there.
    const QString uid = uidOf(kSavedFrom);
    KxQItem* device = KxQItems::getRoot()->itemGet(uid);
    QVERIFY(device);
    QList<KxQItem*> bound;
    for (const QString& path : kPageBindings) {
        KxQItem* item = device->itemGetOrCreate(path, true, true);
        QVERIFY(item);
        item->getValue();
        bound << item;
    }
    for (KxQItem* item : std::as_const(bound))
        QTRY_VERIFY_WITH_TIMEOUT(item->state() == KxQItem::Synchronized ||
                                     item->state() == KxQItem::Offline,
                                 FindTimeoutMs);
    QSignalSpy fetched(m_settingsManager.get(), &SettingsManager::settingsFetched);
    m_settingsManager->requestSettings(uid);
    QTRY_VERIFY_WITH_TIMEOUT(!fetched.isEmpty(), FindTimeoutMs);
    QSignalSpy saved(m_settingsManager.get(), &SettingsManager::settingsSaved);
    m_saved = QDir(m_home.path()).filePath(QStringLiteral("charger.vozo"));
    m_settingsManager->saveSettingsFromDevice(uid, m_saved);
    QCOMPARE(saved.count(), 1);
}

void TestBatchRestoreE2e::cleanupTestCase()
{
    closeRun();
}

void TestBatchRestoreE2e::savedFileRestoresOnAChargerNeverShown()
{
    // The file as the page saves it: a tracker name for every tracker the
    // page shows, none of which this charger has.
    SettingsFile file(m_saved);
    QVERIFY(file.readFile());
    for (int tracker = 0; tracker < 4; ++tracker) {
        const QString key = QStringLiteral("/Pv/%1/Name").arg(tracker);
        QVERIFY2(file.data.contains(key), qPrintable(key));
        QVERIFY2(file.data.value(key).isNull(), qPrintable(key));
    }
    QCOMPARE(file.data.value(QStringLiteral("/Capabilities/HasLoadOutput")).toInt(), 1);
    QCOMPARE(file.data.value(QStringLiteral("/Settings/Load/OperationMode")).toInt(), 1);
    for (int tracker = 0; tracker < 4; ++tracker) {
        const QString key = QStringLiteral("/Pv/%1/Enabled").arg(tracker);
        QCOMPARE(file.data.value(key).toInt(), tracker < 3 ? 1 : 0);
    }
    QVERIFY(rowOf(kNeverShown));
    for (const QString& path : {QStringLiteral("/Pv/0/Name"), QStringLiteral("/Pv/0/Enabled")})
        QVERIFY2(!KxQItems::getRoot()->itemGet(uidOf(kNeverShown) + path), qPrintable(path));

    // Both chargers moved off the file's absorption voltage, as on their
    // own buttons, and the one never shown has its load output off.
    QVERIFY(m_sims[1]->setNamedValue(QStringLiteral("KX_REG_DC_OUTPUT_CONTROL"), 0));
    const std::optional<quint16> trackers = m_sims[1]->registerIdOf(kTrackersRegister);
    QVERIFY(trackers);
    m_sims[1]->setRegister(*trackers, QByteArray(1, TwoTrackersOn));
    for (size_t sim = 0; sim < m_sims.size(); ++sim) {
        QVERIFY(m_sims[sim]->setNamedValue(QStringLiteral("KX_REG_ABSORPTION_VOLTAGE"), 14.2));
        m_sims[sim]->sendAsyncReport(AbsorptionRegister);
        KxQItem* item =
            KxQItems::getRoot()->itemGetOrCreate(uidOf(sim == 0 ? kSavedFrom : kNeverShown) +
                                                     QStringLiteral("/Settings/AbsorptionVoltage"),
                                                 true, true);
        QVERIFY(item);
        QTRY_COMPARE_WITH_TIMEOUT(item->getValue().toDouble(), 14.2, FindTimeoutMs);
    }
    applyFile(m_saved, FindTimeoutMs);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(batchpage::rowsOf(m_list, "error"), (QVariantList{0, 0}));
    QCOMPARE(ScannedDeviceBackend::visibleText(rowOf(kNeverShown), QStringLiteral("resultLine")),
             QStringLiteral("Settings successfully applied"));
    QCOMPARE(ScannedDeviceBackend::visibleText(rowOf(kSavedFrom), QStringLiteral("resultLine")),
             QStringLiteral("Settings successfully applied"));
    QObject* success = m_page->findChild<QObject*>(QStringLiteral("successDialog"));
    QVERIFY(success);
    QTRY_VERIFY(success->property("visible").toBool());
    // What differed is written, read back from the devices; the load output
    // the first holds as the file has it is not.
    for (size_t sim = 0; sim < m_sims.size(); ++sim) {
        QCOMPARE(
            qFromLittleEndian<quint16>(m_sims[sim]->registerValue(AbsorptionRegister).constData()),
            quint16(1440));
        QCOMPARE(m_sims[sim]->registerValue(LoadOutputRegister).at(0), char(1));
        QCOMPARE(m_sims[sim]->registerValue(*trackers), QByteArray(1, ThreeTrackersOn));
        QList<QByteArray> written = batchpage::writtenRegisters(*m_sims[sim]);
        std::sort(written.begin(), written.end());
        QList<QByteArray> expected{batchpage::idText(AbsorptionRegister)};
        if (sim == 1)
            expected << batchpage::idText(LoadOutputRegister) << batchpage::idText(*trackers);
        std::sort(expected.begin(), expected.end());
        QCOMPARE(written, expected);
    }
    QMetaObject::invokeMethod(success, "close");
    QTRY_VERIFY(!success->property("visible").toBool());
}

// The second charger's load output is asked for afresh, and the device,
// busy with it, has not answered yet when the batch starts: the setting is
// read before it counts as a difference. The device holds the file's value:
// only what differs is written.
void TestBatchRestoreE2e::settingNotReadYetIsReadBeforeItCounts()
{
    const QString uid = uidOf(kNeverShown);
    m_sims[1]->setReadAnswerDelay(LoadOutputRegister, 1000);
    KxQItem* load = KxQItems::getRoot()->itemGetOrCreate(
        uid + QStringLiteral("/Settings/Load/OperationMode"), true, true);
    QVERIFY(load);
    load->produceValue(QVariant(), KxQItem::Idle);
    load->getValue();
    QVERIFY(!load->getLocalValue().isValid());
    m_sims[1]->setNamedValue(QStringLiteral("KX_REG_ABSORPTION_VOLTAGE"), 14.2);
    m_sims[1]->sendAsyncReport(AbsorptionRegister);
    KxQItem* absorption =
        KxQItems::getRoot()->itemGet(uid + QStringLiteral("/Settings/AbsorptionVoltage"));
    QVERIFY(absorption);
    QTRY_COMPARE_WITH_TIMEOUT(absorption->getValue().toDouble(), 14.2, FindTimeoutMs);

    applyFile(m_saved, FindTimeoutMs);
    m_sims[1]->setReadAnswerDelay(LoadOutputRegister, 0);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(ScannedDeviceBackend::visibleText(rowOf(kNeverShown), QStringLiteral("resultLine")),
             QStringLiteral("Settings successfully applied"));
    QCOMPARE(batchpage::rowsOf(m_list, "error"), (QVariantList{0, 0}));
    QCOMPARE(load->getLocalValue().toInt(), 1);
    QCOMPARE(batchpage::writtenRegisters(*m_sims[1]),
             QList<QByteArray>{batchpage::idText(AbsorptionRegister)});
    QCOMPARE(batchpage::writtenRegisters(*m_sims[0]), QList<QByteArray>());
    QObject* success = m_page->findChild<QObject*>(QStringLiteral("successDialog"));
    QTRY_VERIFY(success->property("visible").toBool());
    QMetaObject::invokeMethod(success, "close");
    QTRY_VERIFY(!success->property("visible").toBool());
}

// The first charger on "user defined", its own file saved from it, the
// second on a preset: the batch writes the user-defined type, and the
// second charger holds it.
void TestBatchRestoreE2e::userDefinedBatteryTypeIsWritten()
{
    const QString path = QDir(m_home.path()).filePath(QStringLiteral("user-defined.vozo"));
    const char types[] = {UserDefined, Preset};
    for (size_t sim = 0; sim < m_sims.size(); ++sim) {
        m_sims[sim]->setRegister(BatteryTypeRegister, QByteArray(1, types[sim]));
        m_sims[sim]->sendAsyncReport(BatteryTypeRegister);
        KxQItem* item = KxQItems::getRoot()->itemGetOrCreate(
            uidOf(sim == 0 ? kSavedFrom : kNeverShown) + QStringLiteral("/Settings/BatteryType"),
            true, true);
        QVERIFY(item);
        // The service shows the register's marker 255 as no value.
        const QVariant shown = types[sim] == UserDefined ? QVariant() : QVariant(int(types[sim]));
        QTRY_VERIFY_WITH_TIMEOUT(
            item->getValue() == shown && item->state() == KxQItem::Synchronized, FindTimeoutMs);
    }
    QSignalSpy fetched(m_settingsManager.get(), &SettingsManager::settingsFetched);
    m_settingsManager->requestSettings(uidOf(kSavedFrom));
    QTRY_VERIFY_WITH_TIMEOUT(!fetched.isEmpty(), FindTimeoutMs);
    QSignalSpy saved(m_settingsManager.get(), &SettingsManager::settingsSaved);
    m_settingsManager->saveSettingsFromDevice(uidOf(kSavedFrom), path);
    QCOMPARE(saved.count(), 1);
    SettingsFile file(path);
    QVERIFY(file.readFile());
    QCOMPARE(file.data.value(QStringLiteral("/Settings/BatteryType")).toInt(), 255);

    applyFile(path, FindTimeoutMs);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(batchpage::rowsOf(m_list, "error"), (QVariantList{0, 0}));
    for (const QString& serial : {kSavedFrom, kNeverShown})
        QCOMPARE(ScannedDeviceBackend::visibleText(rowOf(serial), QStringLiteral("resultLine")),
                 QStringLiteral("Settings successfully applied"));
    QCOMPARE(m_sims[1]->registerValue(BatteryTypeRegister), QByteArray(1, UserDefined));
    QCOMPARE(batchpage::writtenRegisters(*m_sims[1]),
             QList<QByteArray>{batchpage::idText(BatteryTypeRegister)});
    QCOMPARE(batchpage::writtenRegisters(*m_sims[0]), QList<QByteArray>());
    QObject* success = m_page->findChild<QObject*>(QStringLiteral("successDialog"));
    QTRY_VERIFY(success->property("visible").toBool());
    QMetaObject::invokeMethod(success, "close");
    QTRY_VERIFY(!success->property("visible").toBool());
}

// A file of an older save holds the register's all-ones marker where the
// device gave no value. The relay mode's 255, manual control, is a mode the
// setting names and is written; the remote-control word's marker is no
// value and is not.
void TestBatchRestoreE2e::oldFilesMarkersAsTheSettingNamesThem()
{
    const QString path = QDir(m_home.path()).filePath(QStringLiteral("old-markers.vozo"));
    QVERIFY(QFile::copy(m_saved, path));
    SettingsFile file(path);
    QVERIFY(file.readFile());
    file.insertData(QStringLiteral("/Settings/Relay/0/Charger/Mode"), 255);
    file.insertData(QStringLiteral("/Settings/RemoteControlUsed"), 4294967295.0);
    QVERIFY(file.saveFile());
    // Chargers with a relay, in another mode.
    for (auto& sim : m_sims)
        sim->setRegister(sim->registerIdOf(QStringLiteral("KX_REG_RELAY_CHARGER_MODE")).value(),
                         QByteArray(1, 1));

    applyFile(path, FindTimeoutMs);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(batchpage::rowsOf(m_list, "error"), (QVariantList{0, 0}));
    for (auto& sim : m_sims) {
        const quint16 relay =
            sim->registerIdOf(QStringLiteral("KX_REG_RELAY_CHARGER_MODE")).value();
        const quint16 remote =
            sim->registerIdOf(QStringLiteral("KX_REG_REMOTE_CONTROL_USED")).value();
        const QList<QByteArray> written = batchpage::writtenRegisters(*sim);
        QVERIFY2(written.contains(batchpage::idText(relay)), written.join(' ').constData());
        QVERIFY2(!written.contains(batchpage::idText(remote)), written.join(' ').constData());
        QCOMPARE(sim->registerValue(relay), QByteArray(1, char(0xFF)));
    }
    QObject* success = m_page->findChild<QObject*>(QStringLiteral("successDialog"));
    QTRY_VERIFY(success->property("visible").toBool());
    QMetaObject::invokeMethod(success, "close");
    QTRY_VERIFY(!success->property("visible").toBool());
}

// A unit the system lacks, with a value of its own: the row tells the cause.
void TestBatchRestoreE2e::fileForMoreUnitsSaysWhyOnTheRow()
{
    const QString path = QDir(m_home.path()).filePath(QStringLiteral("six-trackers.vozo"));
    QVERIFY(QFile::copy(m_saved, path));
    SettingsFile file(path);
    QVERIFY(file.readFile());
    file.insertData(QStringLiteral("/Pv/5/Name"), QStringLiteral("East roof"));
    QVERIFY(file.saveFile());

    applyFile(path, FindTimeoutMs);
    if (QTest::currentTestFailed())
        return;
    const QString why = QStringLiteral(
        "Error restoring settings\n#9 Number of connected devices or system setup doesn't match "
        "with the data stored in the settings file.");
    QCOMPARE(ScannedDeviceBackend::visibleText(rowOf(kNeverShown), QStringLiteral("resultLine")),
             why);
    QCOMPARE(ScannedDeviceBackend::visibleText(rowOf(kSavedFrom), QStringLiteral("resultLine")),
             why);
    for (size_t sim = 0; sim < m_sims.size(); ++sim)
        QCOMPARE(batchpage::writtenRegisters(*m_sims[sim]), QList<QByteArray>());
}

QTEST_MAIN(TestBatchRestoreE2e)
#include "tst_batchrestore_e2e.moc"
