// The settings manager against the serial device simulator: a device's
// settings fetched, saved to a file, changed on the device, restored from the
// file in preview, discarded or committed, each checked in the simulator's
// register table; and per product family, every setting of its template
// changed and brought back, with one the device refuses. Real time, real
// pty; every wait is bounded.
#include "registers/translate/KxregDictionaryLoader.h"
#include "settings/RestoreValues.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsManager.h"
#include "tests/qml/SourceFile.h"
#include "tests/ui/devicesettings/SimulatedDevice.h"

#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <algorithm>

namespace {

// The shared device takes 6. The seven rows of restoreBringsBackEverySetting count on from it, 7
// to 13, and the later tests add 40, 41 and 42, so no two simulated devices of a run share an id.
// A new test needs a number outside these.
constexpr quint8 InterfaceId = 6;
// Upper bound for one exchange with the device. Waits that cover a whole fetch or restore use
// three times this.
constexpr int WaitMs = SimulatedDevice::AnswerTimeoutMs;
constexpr quint16 BatteryVoltageRegister = 0xEDEF;
constexpr quint16 BatteryTypeRegister = 0xEDF1;
const QString kBatteryVoltage = QStringLiteral("/Settings/BatteryVoltage");
const QString kBatteryType = QStringLiteral("/Settings/BatteryType");

// Register contents of exactly one byte, the low eight bits of value. Comparisons with
// registerValue() are byte for byte, so this suits one-byte registers only: byte(12) is the single
// byte 0x0C.
QByteArray byte(int value)
{
    return QByteArray(1, char(value));
}

} // namespace

// One SimulatedDevice lives as long as the class and is shared by the first two tests and the
// first half of the last one, so register values carry over from test to test. Tests that load
// another table, delay answers or cut the line open a device of their own.
class TstSettingsManagerSim : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase before the tests, cleanupTestCase after them, and the other slots
    // in the order declared here. The _data slot is not a test; it supplies the rows for the slot
    // of the same name.
    void initTestCase();
    void cleanupTestCase();
    void saveChangeRestore();
    void fileForAnotherProductIsRefused();
    void restoreBringsBackEverySetting_data();
    void restoreBringsBackEverySetting();
    void restoreWaitsForLateWrites();
    void fileValueBetweenStepsIsRestored();
    void lineLostDuringThePreviewsReads();

private:
    // The device changes a setting by itself and reports it, as after a
    // change on its own buttons.
    void changeOnDevice(quint16 reg, int value, const QString& path);
    int setFrames() const;
    KxQItem* item(const QString& path) const;
    quint16 registerOf(const QString& path, quint16 productId) const;

    // Holds the files the tests write and is removed with the object. Each test uses its own file
    // names, so none reads what another one saved.
    QTemporaryDir mDir;
    SimulatedDevice mDevice{InterfaceId};
    // Loaded once and handed to each device at its start. registerOf() looks up paths in the same
    // dictionary, so the tests and the devices agree on which register a setting belongs to.
    KxregDictionary mDictionary;
    // Root of the shared device's items in the tree; item() puts it in front of a path that begins
    // with a slash.
    QString mUid;
};

void TstSettingsManagerSim::initTestCase()
{
    QVERIFY(mDir.isValid());
    // Keeps the debug output of the kx categories out of the test log; their warnings still show.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    mDictionary =
        KxregDictionaryLoader::load(QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
                                    QStringLiteral(":/ext/shared-definitions/json/item_list.json"));
    QVERIFY2(mDevice.open(), qPrintable(mDevice.errorString()));
    // A battery preset other than the table's 255, which is also the
    // register's not-available marker.
    mDevice.sim()->setRegister(BatteryTypeRegister, byte(3));
    mDevice.start(mDictionary);
    // A check that fails inside start() returns from start() alone, so the failure has to be asked
    // for here. Without this the uid of a device that never came up would be used.
    if (QTest::currentTestFailed())
        return;
    mUid = mDevice.deviceUid();
}

void TstSettingsManagerSim::cleanupTestCase()
{
    mDevice.stop();
}

KxQItem* TstSettingsManagerSim::item(const QString& path) const
{
    // Only looks up and creates nothing, so the result is null for a path that has no item yet.
    // Callers here use it for the two battery settings, which the first fetch brings into the
    // tree.
    return KxQItems::getRoot()->itemGet(mUid + path);
}

// The register is set before the report is sent, and the wait ends when the item shows the new
// value. The program writes nothing on this path, so setFrames() does not count such a change.
void TstSettingsManagerSim::changeOnDevice(quint16 reg, int value, const QString& path)
{
    mDevice.sim()->setRegister(reg, byte(value));
    mDevice.sim()->sendAsyncReport(reg);
    QTRY_COMPARE_WITH_TIMEOUT(item(path)->getLocalValue().toInt(), value, WaitMs);
}

// Takes the first conversion the dictionary has for this product. The result is 0 when the path is
// unknown or the product has no conversion for it, which is why callers check it before use. Two
// settings may give the same register.
quint16 TstSettingsManagerSim::registerOf(const QString& path, quint16 productId) const
{
    const KxregDictionary::Path* def = mDictionary.pathOrInstance(path);
    const auto* conversions =
        def ? def->findKxregConversionsForProduct(productId, 0, nullptr) : nullptr;
    return conversions && !conversions->isEmpty() ? conversions->first().kxregDef->id : 0;
}

// Counts the write frames, those that start with ":8", since the last clearReceived(). Reads start
// with ":7" and are left out, so a preview may read from the device and still count as zero here.
int TstSettingsManagerSim::setFrames() const
{
    int n = 0;
    const QList<QByteArray> frames = mDevice.sim()->receivedFrames();
    for (const QByteArray& frame : frames)
        n += frame.startsWith(":8");
    return n;
}

void TstSettingsManagerSim::saveChangeRestore()
{
    // The spies are connected before the request goes out, so that a signal sent early is not
    // missed.
    SettingsManager manager(KxQItems::getRoot(), nullptr);
    QSignalSpy fetched(&manager, &SettingsManager::settingsFetched);
    QSignalSpy errors(&manager, &SettingsManager::error);
    QSignalSpy saved(&manager, &SettingsManager::settingsSaved);

    manager.requestSettings(mUid);
    QTRY_COMPARE_WITH_TIMEOUT(fetched.count(), 1, WaitMs);
    QCOMPARE(fetched.at(0).at(0).toString(), mUid);
    QCOMPARE(manager.requestedSettings(), 0);
    QVERIFY(!manager.busy());
    // Synchronized means the value came from the device, not merely that an item exists in the
    // tree.
    for (const QString& path : {kBatteryVoltage, kBatteryType})
        QCOMPARE(item(path)->state(), KxQItem::Synchronized);

    const QString path = mDir.filePath(QStringLiteral("charger.vozo"));
    // Saving works from the values already fetched and is done when the call returns, so the
    // signal is counted without a wait.
    manager.saveSettingsFromDevice(mUid, path);
    QCOMPARE(saved.count(), 1);
    QVERIFY(errors.isEmpty());
    // A fresh object read back from disk, so the checks cover what was written to the file and not
    // what the manager holds in memory.
    SettingsFile file(path);
    QVERIFY(file.readFile());
    QCOMPARE(file.productIds, QList<uint>{mDevice.sim()->productId()});
    // 12 is the value in the simulator's own table, and 3 is the one initTestCase put there before
    // the device started.
    QCOMPARE(file.data.value(kBatteryVoltage).toInt(), 12);
    QCOMPARE(file.data.value(kBatteryType).toInt(), 3);

    // Both values now differ from the file's 12 and 3. Without a difference loadSettings() would
    // report noChangesFound and show no preview.
    changeOnDevice(BatteryVoltageRegister, 24, kBatteryVoltage);
    changeOnDevice(BatteryTypeRegister, 5, kBatteryType);

    // Preview, then discard: nothing reaches the device.
    mDevice.sim()->clearReceived();
    QSignalSpy noChanges(&manager, &SettingsManager::noChangesFound);
    // Every value the preview needs has been read already, so it is complete when the call
    // returns. lineLostDuringThePreviewsReads covers the case where items must be read first.
    manager.loadSettings(mUid, path);
    QVERIFY(errors.isEmpty());
    QVERIFY(manager.settingsLoaded());
    QCOMPARE(item(kBatteryVoltage)->state(), KxQItem::Preview);
    // During a preview the item shows the file's 12 although the device still holds 24; discarding
    // has to bring the 24 back without asking the device.
    QCOMPARE(item(kBatteryVoltage)->getLocalValue().toInt(), 12);
    manager.discardSettings();
    QVERIFY(!manager.settingsLoaded());
    QCOMPARE(item(kBatteryVoltage)->getLocalValue().toInt(), 24);
    QCOMPARE(item(kBatteryType)->state(), KxQItem::Synchronized);
    // Counts from the clearReceived() above, so it covers both the preview and the discard.
    QCOMPARE(setFrames(), 0);

    // Preview again and commit: the register table ends up as the file has it.
    manager.loadSettings(mUid, path);
    QVERIFY(manager.settingsLoaded());
    manager.commitSettings();
    // The preview ends at once, before the device has answered the writes. The register table is
    // therefore polled below and not compared directly.
    QVERIFY(!manager.settingsLoaded());
    QTRY_COMPARE_WITH_TIMEOUT(mDevice.sim()->registerValue(BatteryVoltageRegister),
                              byte(file.data.value(kBatteryVoltage).toInt()), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(mDevice.sim()->registerValue(BatteryTypeRegister),
                              byte(file.data.value(kBatteryType).toInt()), WaitMs);
    // The read that follows the commit completes, and its second pass finds
    // nothing left to write.
    QTRY_VERIFY_WITH_TIMEOUT(fetched.count() >= 2 && !manager.busy(), WaitMs);
    // The register alone is not enough: the item must show the value the device reported after the
    // write, no longer the previewed one.
    QTRY_COMPARE_WITH_TIMEOUT(item(kBatteryVoltage)->getLocalValue().toInt(), 12, WaitMs);
    QVERIFY(errors.isEmpty());
    // The spy has been listening since before the first preview, so zero here shows that both
    // earlier loads found differences. The load that follows finds the device equal to the file,
    // which raises the count to 1 and opens no preview.
    QCOMPARE(noChanges.count(), 0);
    manager.loadSettings(mUid, path);
    QCOMPARE(noChanges.count(), 1);
    QVERIFY(!manager.settingsLoaded());
}

void TstSettingsManagerSim::fileForAnotherProductIsRefused()
{
    SettingsFile other(mDir.filePath(QStringLiteral("other.vozo")));
    // One above the device's own id is enough to make the file foreign. The battery voltage of 24
    // differs from the 12 the test before left on the device, so a file let through by mistake
    // would show up as a preview.
    other.insertData(QStringLiteral("/ProductId"), mDevice.sim()->productId() + 1);
    other.insertData(QStringLiteral("/FirmwareVersion"), 0x0163FF);
    other.insertData(kBatteryVoltage, 24);
    QVERIFY(other.saveFile());

    SettingsManager manager(KxQItems::getRoot(), nullptr);
    QSignalSpy errors(&manager, &SettingsManager::error);
    mDevice.sim()->clearReceived();
    manager.loadSettings(mUid, other.filePath);
    // The product is checked within loadSettings(), before any item is touched, so the error is
    // there without a wait and the items below are still Synchronized.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(SettingsManager::WrongProduct));
    QCOMPARE(manager.errorDescription(SettingsManager::WrongProduct),
             QStringLiteral("#1 Settings file not for this product"));
    QVERIFY(!manager.settingsLoaded());
    QVERIFY(!manager.busy());
    QCOMPARE(item(kBatteryVoltage)->state(), KxQItem::Synchronized);
    QCOMPARE(setFrames(), 0);
}

namespace {

// The register ids of the writes the device received.
QSet<quint16> writtenRegisters(const VuraviSimulator& sim)
{
    QSet<quint16> ids;
    const QList<QByteArray> frames = sim.receivedFrames();
    for (const QByteArray& frame : frames) {
        // A frame needs six characters to hold the id: two for ":8" and four hex digits with the
        // low byte first. In ":8EFED" mid(4, 2) is "ED" and mid(2, 2) is "EF", joined to "EDEF",
        // register 0xEDEF. Shorter frames would give a wrong id.
        if (frame.startsWith(":8") && frame.size() >= 6)
            ids.insert(quint16(QByteArray(frame.mid(4, 2) + frame.mid(2, 2)).toUInt(nullptr, 16)));
    }
    return ids;
}

// Offline counts as an end state as well, since an item the device gives no value for would
// otherwise keep a wait going until it times out. Callers that need a value check for it
// separately.
bool settled(const KxQItem* item)
{
    return item->state() == KxQItem::Synchronized || item->state() == KxQItem::Offline;
}

// Gives the device's setting another value through the program, as a row of
// its page would: the other state of a switch, a neighbour of a number, a
// longer text. False when the device takes none of them.
bool changeSetting(KxQItem* item)
{
    // Kept before anything is written, because each candidate is judged against this first value
    // and not against the one tried before it.
    const QVariant now = item->getLocalValue();
    QVariantList candidates;
    if (now.metaType().id() == QMetaType::QString) {
        candidates << now.toString() + QLatin1Char('x');
    } else if (now.metaType().id() == QMetaType::QByteArray) {
        // Flipping the lowest bit of the first byte keeps the length, so a field of fixed size
        // still fits. An empty value has no byte to flip and becomes "x".
        QByteArray bytes = now.toByteArray();
        if (bytes.isEmpty())
            bytes = "x";
        else
            bytes[0] = char(bytes.at(0) ^ 1);
        candidates << bytes;
    } else {
        const double value = now.toDouble();
        // A property that is missing reads as 0 and gives a step of 1. With a resolution of 0.01,
        // a value of 14.40 has the candidates 14.41 and 14.39; the second helps when the first
        // lies above the upper limit.
        double step = item->itemProperty("resolution").toDouble();
        if (step <= 0)
            step = 1;
        // Likely a switch, so its other state is tried first: 1 gives 0, and 0 gives 1. The
        // neighbours still follow, for a number that merely happens to be 0 or 1.
        if (value == 0 || value == 1)
            candidates << 1 - value;
        candidates << value + step << value - step;
    }
    // Candidates are tried in turn until one sticks. A refused write leaves the item at the old
    // value, and the loop goes on to the next one.
    for (const QVariant& candidate : std::as_const(candidates)) {
        item->setValue(candidate);
        if (!QTest::qWaitFor([item] { return settled(item); }, WaitMs))
            return false;
        // Asks only that the value has moved, not that it equals the candidate, since the device
        // may round what it is given.
        if (!RestoreValues::sameValue(item->getLocalValue(), now))
            return true;
    }
    return false;
}

} // namespace

void TstSettingsManagerSim::restoreBringsBackEverySetting_data()
{
    // The values of each row below have to follow the order of these columns. Every path in named,
    // and the refused one, must be among the settings the template and the saved file have in
    // common, or the row fails before it restores anything.
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("productId"); // 0: the table's
    QTest::addColumn<QString>("templatePath");
    QTest::addColumn<QStringList>("named"); // among the settings brought back
    QTest::addColumn<QString>("refused");   // made read-only before the restore
    const QString sim = tcSourceFile(TC_SIM_DIR "/");
    // Shared by the two battery monitor rows, which load the same register table and differ in
    // product id and in the refused setting.
    const QStringList monitor = {
        QStringLiteral("/Settings/BatteryCapacity"), QStringLiteral("/Settings/ChargedVoltage"),
        QStringLiteral("/Settings/Alarms/LowVoltage"), QStringLiteral("/Settings/Relay/0/Mode"),
        QStringLiteral("/Settings/AuxiliaryInputMode")};
    QTest::newRow("solar charger") << sim + QStringLiteral("registers-solar-charger.json") << 0
                                   << QStringLiteral(":/settings_files/solar_chargers.vozo")
                                   << QStringList{QStringLiteral("/Settings/AbsorptionVoltage"),
                                                  QStringLiteral("/Settings/FloatVoltage"),
                                                  QStringLiteral("/Settings/Relay/0/Charger/Mode")}
                                   << QStringLiteral("/Settings/ChargeCurrentLimit");
    QTest::newRow("battery monitor") << sim + QStringLiteral("registers-battery-monitor.json") << 0
                                     << QStringLiteral(":/settings_files/battery_monitors.vozo")
                                     << monitor << QStringLiteral("/Settings/PeukertExponent");
    // The same table as the row above under another product id, so that the template's filter and
    // the register lookup run for that product as well.
    QTest::newRow("serial battery monitor")
        << sim + QStringLiteral("registers-battery-monitor.json") << 0x0204
        << QStringLiteral(":/settings_files/battery_monitors.vozo") << monitor
        << QStringLiteral("/Settings/ChargeEfficiency");
    QTest::newRow("Tavok shunt") << sim + QStringLiteral("registers-tavok-shunt.json") << 0
                                 << QStringLiteral(":/settings_files/tavok_shunts.vozo")
                                 << QStringList{QStringLiteral("/Settings/BatteryCapacity"),
                                                QStringLiteral("/Settings/ChargedVoltage")}
                                 << QStringLiteral("/Settings/CurrentThreshold");
    QTest::newRow("irradiance sensor") << sim + QStringLiteral("registers-irradiance.json") << 0
                                       << QStringLiteral(":/settings_files/irradiance_sensors.vozo")
                                       << QStringList{QStringLiteral("/Settings/Pv/ArrayPower")}
                                       << QStringLiteral("/Settings/TemperatureCoefficient");
    // Names a setting outside /Settings, so a restore limited to that branch would fail this row.
    QTest::newRow("Tavok Rezur OVA NG")
        << sim + QStringLiteral("registers-tavok-rezur-ova-ng.json") << 0
        << QStringLiteral(":/settings_files/modular_bms.vozo")
        << QStringList{QStringLiteral("/Settings/Bms"), QStringLiteral("/Settings/LowSocThreshold"),
                       QStringLiteral("/Bms/RelayMode")}
        << QStringLiteral("/Settings/ChargedVoltage");
    QTest::newRow("Tavok Ion BMS") << sim + QStringLiteral("registers-tavok-ion-bms.json") << 0
                                   << QStringLiteral(":/settings_files/ion_bms.vozo")
                                   << QStringList{QStringLiteral("/Tavok/Settings/SyncGrpNr"),
                                                  QStringLiteral("/Settings/NrOfSeriesBatteries")}
                                   << QStringLiteral("/Tavok/Settings/Combined");
}

void TstSettingsManagerSim::restoreBringsBackEverySetting()
{
    QFETCH(QString, table);
    QFETCH(int, productId);
    QFETCH(QString, templatePath);
    QFETCH(QStringList, named);
    QFETCH(QString, refused);

    // A device of its own for each row: the services of the rows before
    // stay in the tree, and a pty name comes round again.
    static quint8 interfaceId = InterfaceId;
    // Incremented before use, so the first row gets 7 and the shared device keeps 6. Being static,
    // the counter goes on from row to row.
    SimulatedDevice device(++interfaceId);
    QVERIFY2(device.open(), qPrintable(device.errorString()));
    VuraviSimulator& sim = *device.sim();
    // The table, the product id and any preset value must be in place before start(), so that the
    // program never sees the simulator's default device.
    QVERIFY2(sim.loadRegisters(table), qPrintable(sim.errorString()));
    if (productId)
        sim.setProductId(quint16(productId));
    // A sensor not set up yet holds no peak power, which a file cannot restore.
    if (sim.productId() == 0xC050)
        QVERIFY(sim.setNamedValue(QStringLiteral("KX_REG_PV_ARRAY_POWER"), 4.2));
    device.start(mDictionary);
    if (QTest::currentTestFailed())
        return;
    const QString uid = device.deviceUid();
    KxQItem* service = KxQItems::getRoot()->itemGet(uid);
    QVERIFY(service);

    SettingsManager manager(KxQItems::getRoot(), nullptr);
    QSignalSpy fetched(&manager, &SettingsManager::settingsFetched);
    QSignalSpy errors(&manager, &SettingsManager::error);
    manager.requestSettings(uid);
    // Needs both the signal and an idle manager, since saving is only meaningful once every value
    // has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(fetched.count() == 1 && !manager.busy(), WaitMs * 3);
    const QString path = mDir.filePath(QTest::currentDataTag() + QStringLiteral(".vozo"));
    // Saved before anything is changed: this file is what each setting is measured against at the
    // end.
    manager.saveSettingsFromDevice(uid, path);
    QVERIFY(errors.isEmpty());
    SettingsFile saved(path);
    QVERIFY(saved.readFile());

    // The settings the template gives this device, with a value the device
    // holds: each is changed through the program, then must come back.
    SettingsFile settingsTemplate(templatePath);
    QVERIFY(settingsTemplate.readFile());
    const kx::AppVersion firmware(sim.firmwareVersion());
    QStringList settings;
    // A template entry can be a plain path or a pattern that stands for several paths, so each
    // entry is held against every key of the saved file. Firmware and product id narrow the
    // entries to those meant for this device.
    for (const SettingsFile::Setting* setting :
         settingsTemplate.getFilteredSettings(firmware, kx::AppVersion(), sim.productId(), {})) {
        const QRegularExpression pattern = SettingsFile::pathPattern(setting->path);
        for (auto it = saved.data.cbegin(); it != saved.data.cend(); ++it) {
            const bool match =
                setting->isRegEx ? pattern.match(it.key()).hasMatch() : it.key() == setting->path;
            KxQItem* held = match ? service->itemGet(it.key()) : nullptr;
            // A key two entries match is taken once. Keys whose item is missing, offline or
            // without a value are left out, as there is nothing to change on the device and
            // compare afterwards.
            if (held && held->state() == KxQItem::Synchronized && held->getLocalValue().isValid() &&
                !settings.contains(it.key()))
                settings << it.key();
        }
    }
    qInfo() << "Settings brought back:" << settings;
    // Keeps the test from passing on an empty or shortened list, since the loops below would have
    // nothing to check and succeed.
    for (const QString& name : std::as_const(named))
        QVERIFY2(settings.contains(name), qPrintable(name));
    QVERIFY2(settings.contains(refused), qPrintable(refused));

    QSet<quint16> settingRegisters;
    QHash<quint16, QByteArray> before;
    for (const QString& setting : std::as_const(settings)) {
        const quint16 id = registerOf(setting, sim.productId());
        QVERIFY2(id && sim.hasRegister(id), qPrintable(setting));
        settingRegisters.insert(id);
        // The raw register bytes before the change. Comparing them at the end shows that the
        // device itself was restored, apart from what the items display.
        before.insert(id, sim.registerValue(id));
    }
    QStringList unchanged;
    for (const QString& setting : std::as_const(settings)) {
        // Failures are collected first, so that the message names every setting the device would
        // not change and not only the first one.
        if (!changeSetting(service->itemGet(setting)))
            unchanged << setting;
    }
    QVERIFY2(unchanged.isEmpty(), qPrintable(unchanged.join(QLatin1Char(' '))));
    // Read after the change and before the restore. The register becomes read-only only now,
    // because changeSetting() had to write to it; the device then has to keep this changed value.
    const QVariant refusedChange = service->itemGet(refused)->getLocalValue();
    const quint16 refusedRegister = registerOf(refused, sim.productId());
    sim.setRegisterReadOnly(refusedRegister, true);

    // Drops the frames of the changes above, so that writtenRegisters() sees the writes of the
    // restore alone.
    sim.clearReceived();
    QSignalSpy incomplete(&manager, &SettingsManager::restoreIncomplete);
    // The first page to take the report shows it, and no other.
    QList<bool> taken;
    // Runs while the signal is being sent and asks twice, as two open pages would. The first call
    // takes the message and gets true, the second gets false.
    connect(&manager, &SettingsManager::restoreIncomplete, this,
            [&] { taken << manager.takeMessage() << manager.takeMessage(); });
    manager.loadSettings(uid, path);
    QVERIFY(manager.settingsLoaded());
    manager.commitSettings();
    QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), WaitMs * 3);
    QTRY_VERIFY_WITH_TIMEOUT(!manager.busy(), WaitMs);
    // One error stands for the whole restore, however many settings it covers; the details are in
    // restoreIncomplete, whose arguments are the uid, the labels written and the labels not
    // written.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(SettingsManager::RestoreFailed));
    // The report names the refused setting alone as not written, and every
    // other one the restore changed as written, by the template's labels.
    QCOMPARE(incomplete.count(), 1);
    QCOMPARE(incomplete.at(0).at(0).toString(), uid);
    QCOMPARE(taken, (QList<bool>{true, false}));
    QVERIFY(!manager.takeMessage());
    // Finds the label as the report should show it: that of the first template entry matching the
    // path, or the path itself when the entry has no label or none matches.
    const auto labelOf = [&](const QString& setting) {
        for (const auto& known : settingsTemplate.settings) {
            if (known->isRegEx ? SettingsFile::pathPattern(known->path).match(setting).hasMatch()
                               : known->path == setting)
                return known->label.isEmpty() ? setting : known->label;
        }
        return setting;
    };
    const QStringList notWritten = incomplete.at(0).at(2).toStringList();
    QCOMPARE(notWritten, QStringList{labelOf(refused)});
    const QStringList reported = incomplete.at(0).at(1).toStringList();
    for (const QString& setting : std::as_const(settings)) {
        // A setting that shares its label with the refused one cannot be told apart in the report,
        // so it is left out here. Its value is still checked below.
        if (labelOf(setting) != labelOf(refused))
            QVERIFY2(reported.contains(labelOf(setting)), qPrintable(setting));
    }
    QVERIFY(!reported.contains(labelOf(refused)));

    for (const QString& setting : std::as_const(settings)) {
        if (setting == refused)
            continue;
        KxQItem* restored = service->itemGet(setting);
        QVERIFY2(RestoreValues::sameValue(restored->getLocalValue(), saved.data.value(setting)),
                 qPrintable(setting));
        const quint16 id = registerOf(setting, sim.productId());
        // A setting can live in the same register as the refused one, and that register keeps its
        // changed bytes.
        if (id != refusedRegister)
            QCOMPARE(sim.registerValue(id), before.value(id));
    }
    // The refused setting was tried, and shows what the device kept.
    QCOMPARE(service->itemGet(refused)->state(), KxQItem::Synchronized);
    QVERIFY(RestoreValues::sameValue(service->itemGet(refused)->getLocalValue(), refusedChange));
    const QSet<quint16> written = writtenRegisters(sim);
    // Shows that the refused setting was really sent to the device and not skipped by the manager.
    // The check after it is a subset test: each register written must belong to one of the
    // settings.
    QVERIFY(written.contains(refusedRegister));
    QVERIFY2(settingRegisters.contains(written), "a register outside the settings was written");
}

void TstSettingsManagerSim::restoreWaitsForLateWrites()
{
    // A solar charger with a load output, whose writes of the load setting
    // are answered late; the template's fetch does not list that setting
    // for this model, the file's capabilities bring it into the restore.
    SimulatedDevice device(InterfaceId + 40);
    QVERIFY2(device.open(), qPrintable(device.errorString()));
    VuraviSimulator& sim = *device.sim();
    QVERIFY2(sim.loadRegisters(tcSourceFile(TC_SIM_DIR "/registers-solar-charger.json")),
             qPrintable(sim.errorString()));
    device.start(mDictionary);
    if (QTest::currentTestFailed())
        return;
    KxQItem* service = KxQItems::getRoot()->itemGet(device.deviceUid());
    QVERIFY(service);
    const QString load = QStringLiteral("/Settings/Load/OperationMode");
    const QString absorption = QStringLiteral("/Settings/AbsorptionVoltage");
    const QString floatVoltage = QStringLiteral("/Settings/FloatVoltage");
    const quint16 loadRegister = registerOf(load, sim.productId());
    const quint16 absorptionRegister = registerOf(absorption, sim.productId());
    // registerOf() gives 0 for a path this product lacks, and the delay and the refusal below
    // would then apply to no real register.
    QVERIFY(loadRegister && absorptionRegister);

    SettingsManager manager(KxQItems::getRoot(), nullptr);
    QSignalSpy fetched(&manager, &SettingsManager::settingsFetched);
    QSignalSpy errors(&manager, &SettingsManager::error);
    manager.requestSettings(device.deviceUid());
    QTRY_VERIFY_WITH_TIMEOUT(fetched.count() == 1 && !manager.busy(), WaitMs * 3);
    // The load page asks for its capability and its setting, so the file
    // holds both.
    KxQItem* capability =
        service->itemGetOrCreate(QStringLiteral("/Capabilities/HasLoadOutput"), true, true);
    KxQItem* loadItem = service->itemGetOrCreate(load, true, true);
    capability->getValue();
    loadItem->getValue();
    // Both items must have their answers before the save, or the file would lack the capability
    // that brings the load setting into the restore.
    QTRY_VERIFY_WITH_TIMEOUT(settled(loadItem) && settled(capability), WaitMs);
    const QString path = mDir.filePath(QStringLiteral("load.vozo"));
    manager.saveSettingsFromDevice(device.deviceUid(), path);
    SettingsFile saved(path);
    QVERIFY(saved.readFile());
    QCOMPARE(saved.data.value(load).toInt(), 4);
    QCOMPARE(saved.data.value(QStringLiteral("/Capabilities/HasLoadOutput")).toInt(), 1);
    const QByteArray loadBefore = sim.registerValue(loadRegister);
    const QByteArray absorptionBefore = sim.registerValue(absorptionRegister);

    // A failed check inside the lambda returns from the lambda only. Each call is therefore
    // followed by a look at currentTestFailed().
    auto changeAll = [&] {
        for (const QString& setting : {load, absorption, floatVoltage})
            QVERIFY2(changeSetting(service->itemGet(setting)), qPrintable(setting));
    };
    // Counts the writes of the load register alone, with the id put together from the frame as in
    // writtenRegisters().
    auto loadWrites = [&] {
        int n = 0;
        const QList<QByteArray> frames = sim.receivedFrames();
        for (const QByteArray& frame : frames) {
            n += frame.startsWith(":8") && frame.size() >= 6 &&
                 quint16(QByteArray(frame.mid(4, 2) + frame.mid(2, 2)).toUInt(nullptr, 16)) ==
                     loadRegister;
        }
        return n;
    };

    // Every write taken, the load output's late: the restore is a success,
    // and nothing is written twice.
    changeAll();
    if (QTest::currentTestFailed())
        return;
    // Set after changeAll(), so that only the writes of the restore are answered late. The frames
    // are cleared next for the same reason: the change wrote this register too.
    sim.setWriteAnswerDelay(loadRegister, 500);
    sim.clearReceived();
    manager.loadSettings(device.deviceUid(), path);
    QVERIFY(manager.settingsLoaded());
    manager.commitSettings();
    // The second settingsFetched belongs to the read that follows the commit. Waiting for it and
    // for an idle manager puts the checks after the late answer.
    QTRY_VERIFY_WITH_TIMEOUT(fetched.count() == 2 && !manager.busy(), WaitMs * 3);
    QCOMPARE(sim.registerValue(loadRegister), loadBefore);
    QCOMPARE(sim.registerValue(absorptionRegister), absorptionBefore);
    QCOMPARE(loadItem->state(), KxQItem::Synchronized);
    QCOMPARE(loadItem->getLocalValue().toInt(), 4);
    QVERIFY2(errors.isEmpty(), "a restore the device took is reported as failed");
    // Exactly one write: a manager that took the late answer for a lost one would have sent the
    // value again and made this 2.
    QCOMPARE(loadWrites(), 1);

    // One write refused, the load output's late again: the refusal is
    // reported, once the late write has been answered.
    changeAll();
    if (QTest::currentTestFailed())
        return;
    // Also after changeAll(), which has to be able to write this register. Setting the code to 0
    // further down lifts the refusal.
    sim.setWriteRefused(absorptionRegister, 0x02);
    QByteArray loadAtError;
    // Keeps the load register as it stood at the moment the error was sent. That it equals
    // loadBefore shows the late write had already been taken by then; reading the register after
    // the wait could not prove the order.
    connect(&manager, &SettingsManager::error, this,
            [&] { loadAtError = sim.registerValue(loadRegister); });
    manager.loadSettings(device.deviceUid(), path);
    manager.commitSettings();
    QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), WaitMs * 3);
    QTRY_VERIFY_WITH_TIMEOUT(!manager.busy(), WaitMs);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(SettingsManager::RestoreFailed));
    QCOMPARE(loadAtError, loadBefore);
    QVERIFY(sim.registerValue(absorptionRegister) != absorptionBefore);
    sim.setWriteRefused(absorptionRegister, 0);
    sim.setWriteAnswerDelay(loadRegister, 0);
}

// A file's number between two of the register's steps is written as the
// device rounds it, and what the device then holds is the file's value.
void TstSettingsManagerSim::fileValueBetweenStepsIsRestored()
{
    SimulatedDevice device(InterfaceId + 41);
    QVERIFY2(device.open(), qPrintable(device.errorString()));
    device.start(mDictionary);
    if (QTest::currentTestFailed())
        return;
    const QString absorption = QStringLiteral("/Settings/AbsorptionVoltage");
    const quint16 absorptionRegister = registerOf(absorption, device.sim()->productId());
    // Gives a known start value away from the file's 14.405, set before the fetch so that the
    // manager compares against it.
    QVERIFY(device.sim()->setNamedValue(QStringLiteral("KX_REG_ABSORPTION_VOLTAGE"), 14.2));
    SettingsManager manager(KxQItems::getRoot(), nullptr);
    QSignalSpy fetched(&manager, &SettingsManager::settingsFetched);
    QSignalSpy errors(&manager, &SettingsManager::error);
    QSignalSpy confirmed(&manager, &SettingsManager::settingsConfirmed);
    manager.requestSettings(device.deviceUid());
    QTRY_VERIFY_WITH_TIMEOUT(fetched.count() == 1 && !manager.busy(), WaitMs * 3);

    SettingsFile file(mDir.filePath(QStringLiteral("steps.vozo")));
    file.insertData(QStringLiteral("/ProductId"), device.sim()->productId());
    file.insertData(QStringLiteral("/FirmwareVersion"), 0x0163FF);
    // Lies halfway between the register's steps 14.40 and 14.41, so the device cannot hold it
    // exactly.
    file.insertData(absorption, 14.405);
    QVERIFY(file.saveFile());
    manager.loadSettings(device.deviceUid(), file.filePath);
    QVERIFY(manager.settingsLoaded());
    manager.commitSettings();
    QTRY_COMPARE_WITH_TIMEOUT(confirmed.count(), 1, WaitMs * 3);
    QVERIFY(errors.isEmpty());
    // The register counts hundredths with the low byte first: 14.405 is 1440.5 steps, rounded to
    // 1441, stored as the bytes A1 05. The item then reads 14.41, and the restore must still be
    // confirmed without an error.
    QCOMPARE(
        qFromLittleEndian<quint16>(device.sim()->registerValue(absorptionRegister).constData()),
        quint16(1441));

    // The same file again: the device holds it, nothing is to be written.
    QSignalSpy noChanges(&manager, &SettingsManager::noChangesFound);
    manager.loadSettings(device.deviceUid(), file.filePath);
    // The device holds 14.41 and the file says 14.405. A plain comparison would see a change on
    // every load, so the difference has to be judged in steps of the register.
    QCOMPARE(noChanges.count(), 1);
}

// The program's own charger file holds the trackers' switches; a charger
// whose page was never opened has no items for them, and the preview reads
// them first. The device answers late and the line is cut while it reads:
// the device is gone, not one that lacks trackers, and its service keeps
// the product id.
void TstSettingsManagerSim::lineLostDuringThePreviewsReads()
{
    const QString path = mDir.filePath(QStringLiteral("trackers.vozo"));
    quint16 trackers = 0;
    // Looks the register up by name and stores its id in trackers; the id is used for both devices
    // below.
    QVERIFY(mDevice.sim()->registerId(QStringLiteral("KX_REG_PV_ENABLED"), &trackers));
    // Two bits each, 01 on: three trackers on, the fourth off.
    const QByteArray threeOn(1, char(0x95));
    {
        // Saved from the shared charger with the trackers its page binds.
        mDevice.sim()->setRegister(trackers, threeOn);
        KxQItem* saved = KxQItems::getRoot()->itemGet(mUid);
        QVERIFY(saved);
        QList<KxQItem*> bound;
        // All four reads are asked for first and waited for afterwards.
        for (int tracker = 0; tracker < 4; ++tracker) {
            KxQItem* item =
                saved->itemGetOrCreate(QStringLiteral("/Pv/%1/Enabled").arg(tracker), true, true);
            item->getValue();
            bound << item;
        }
        for (KxQItem* item : std::as_const(bound))
            QTRY_VERIFY_WITH_TIMEOUT(settled(item), WaitMs);
        SettingsManager manager(KxQItems::getRoot(), nullptr);
        QSignalSpy savedSpy(&manager, &SettingsManager::settingsSaved);
        manager.saveSettingsFromDevice(mUid, path);
        QCOMPARE(savedSpy.count(), 1);
        SettingsFile file(path);
        QVERIFY(file.readFile());
        QCOMPARE(file.data.value(QStringLiteral("/Pv/0/Enabled")).toInt(), 1);
    }

    // A second device, since the shared one now has tracker items. This one must reach
    // loadSettings() without them.
    SimulatedDevice device(InterfaceId + 42);
    QVERIFY2(device.open(), qPrintable(device.errorString()));
    device.start(mDictionary);
    if (QTest::currentTestFailed())
        return;
    VuraviSimulator& sim = *device.sim();
    sim.setRegister(trackers, threeOn);
    // The answer stays out for 300 ms, which leaves time to cut the line after the question has
    // arrived and before the reply.
    sim.setReadAnswerDelay(trackers, 300);
    const QString uid = device.deviceUid();
    // The precondition of the test: with an item already there the preview would have nothing to
    // read, and the line would be cut too late.
    QVERIFY(!KxQItems::getRoot()->itemGet(uid + QStringLiteral("/Pv/0/Enabled")));
    // True once a read, a frame starting with ":7", has arrived for the tracker register. The id
    // is taken from the frame as in writtenRegisters().
    auto asked = [&] {
        const QList<QByteArray> frames = sim.receivedFrames();
        return std::any_of(frames.cbegin(), frames.cend(), [&](const QByteArray& frame) {
            return frame.startsWith(":7") && frame.size() >= 6 &&
                   quint16(QByteArray(frame.mid(4, 2) + frame.mid(2, 2)).toUInt(nullptr, 16)) ==
                       trackers;
        });
    };

    SettingsManager manager(KxQItems::getRoot(), nullptr);
    QSignalSpy errors(&manager, &SettingsManager::error);
    manager.loadSettings(uid, path);
    // The preview is not up yet: the manager stays busy while it reads the missing items.
    QVERIFY(manager.busy());
    // Waiting for the question puts the cut in the middle of a read. Unplugging right after
    // loadSettings() could come before anything was sent.
    QTRY_VERIFY_WITH_TIMEOUT(asked(), WaitMs);
    QVERIFY(errors.isEmpty());
    sim.unplug();
    QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, WaitMs);
    // The code matters as much as the error itself: an unanswered read must be reported as a lost
    // device, and the manager must end idle with no half-built preview.
    QCOMPARE(errors.at(0).at(0).toInt(), int(SettingsManager::DeviceLost));
    QVERIFY(!manager.busy());
    QVERIFY(!manager.settingsLoaded());
}

// Provides a main() with an event loop but no GUI, which the timers, the pty and the QTRY waits
// need. The moc file is included after it because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TstSettingsManagerSim)
#include "tst_settingsmanager_sim.moc"
