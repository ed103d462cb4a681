// The settings manager against the serial device simulator: a device's
// settings fetched, saved to a file, changed on the device, restored from the
// file in preview, discarded or committed, each checked in the simulator's
// register table. Real time, real pty; every wait is bounded.
#include "KxregDictionaryLoader.h"
#include "SettingsFile.h"
#include "SettingsManager.h"
#include "SimulatedDevice.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

namespace {

constexpr quint8 InterfaceId = 6;
constexpr int WaitMs = SimulatedDevice::AnswerTimeoutMs;
constexpr quint16 BatteryVoltageRegister = 0xEDEF;
constexpr quint16 BatteryTypeRegister = 0xEDF1;
const QString kBatteryVoltage = QStringLiteral("/Settings/BatteryVoltage");
const QString kBatteryType = QStringLiteral("/Settings/BatteryType");

QByteArray byte(int value)
{
    return QByteArray(1, char(value));
}

} // namespace

class TstSettingsManagerSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void saveChangeRestore();
    void fileForAnotherProductIsRefused();

private:
    // The device changes a setting by itself and reports it, as after a
    // change on its own buttons.
    void changeOnDevice(quint16 reg, int value, const QString& path);
    int setFrames() const;
    KxQItem* item(const QString& path) const;

    QTemporaryDir mDir;
    SimulatedDevice mDevice{InterfaceId};
    KxregDictionary mDictionary;
    QString mUid;
};

void TstSettingsManagerSim::initTestCase()
{
    QVERIFY(mDir.isValid());
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    mDictionary =
        KxregDictionaryLoader::load(QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
                                    QStringLiteral(":/ext/shared-definitions/json/item_list.json"));
    QVERIFY2(mDevice.open(), qPrintable(mDevice.errorString()));
    // A battery preset other than the table's 255, which is also the
    // register's not-available marker.
    mDevice.sim()->setRegister(BatteryTypeRegister, byte(3));
    mDevice.start(mDictionary);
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
    return KxQItems::getRoot()->itemGet(mUid + path);
}

void TstSettingsManagerSim::changeOnDevice(quint16 reg, int value, const QString& path)
{
    mDevice.sim()->setRegister(reg, byte(value));
    mDevice.sim()->sendAsyncReport(reg);
    QTRY_COMPARE_WITH_TIMEOUT(item(path)->getLocalValue().toInt(), value, WaitMs);
}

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
    SettingsManager manager(KxQItems::getRoot(), nullptr);
    QSignalSpy fetched(&manager, &SettingsManager::settingsFetched);
    QSignalSpy errors(&manager, &SettingsManager::error);
    QSignalSpy saved(&manager, &SettingsManager::settingsSaved);

    manager.requestSettings(mUid);
    QTRY_COMPARE_WITH_TIMEOUT(fetched.count(), 1, WaitMs);
    QCOMPARE(fetched.at(0).at(0).toString(), mUid);
    QCOMPARE(manager.requestedSettings(), 0);
    QVERIFY(!manager.busy());
    for (const QString& path : {kBatteryVoltage, kBatteryType})
        QCOMPARE(item(path)->state(), KxQItem::Synchronized);

    const QString path = mDir.filePath(QStringLiteral("charger.vozo"));
    manager.saveSettingsFromDevice(mUid, path);
    QCOMPARE(saved.count(), 1);
    QVERIFY(errors.isEmpty());
    SettingsFile file(path);
    QVERIFY(file.readFile());
    QCOMPARE(file.productIds, QList<uint>{mDevice.sim()->productId()});
    QCOMPARE(file.data.value(kBatteryVoltage).toInt(), 12);
    QCOMPARE(file.data.value(kBatteryType).toInt(), 3);

    changeOnDevice(BatteryVoltageRegister, 24, kBatteryVoltage);
    changeOnDevice(BatteryTypeRegister, 5, kBatteryType);

    // Preview, then discard: nothing reaches the device.
    mDevice.sim()->clearReceived();
    QSignalSpy noChanges(&manager, &SettingsManager::noChangesFound);
    manager.loadSettings(mUid, path);
    QVERIFY(errors.isEmpty());
    QVERIFY(manager.settingsLoaded());
    QCOMPARE(item(kBatteryVoltage)->state(), KxQItem::Preview);
    QCOMPARE(item(kBatteryVoltage)->getLocalValue().toInt(), 12);
    manager.discardSettings();
    QVERIFY(!manager.settingsLoaded());
    QCOMPARE(item(kBatteryVoltage)->getLocalValue().toInt(), 24);
    QCOMPARE(item(kBatteryType)->state(), KxQItem::Synchronized);
    QCOMPARE(setFrames(), 0);

    // Preview again and commit: the register table ends up as the file has it.
    manager.loadSettings(mUid, path);
    QVERIFY(manager.settingsLoaded());
    manager.commitSettings();
    QVERIFY(!manager.settingsLoaded());
    QTRY_COMPARE_WITH_TIMEOUT(mDevice.sim()->registerValue(BatteryVoltageRegister),
                              byte(file.data.value(kBatteryVoltage).toInt()), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(mDevice.sim()->registerValue(BatteryTypeRegister),
                              byte(file.data.value(kBatteryType).toInt()), WaitMs);
    // The read that follows the commit completes, and its second pass finds
    // nothing left to write.
    QTRY_VERIFY_WITH_TIMEOUT(fetched.count() >= 2 && !manager.busy(), WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(item(kBatteryVoltage)->getLocalValue().toInt(), 12, WaitMs);
    QVERIFY(errors.isEmpty());
    QCOMPARE(noChanges.count(), 0);
    manager.loadSettings(mUid, path);
    QCOMPARE(noChanges.count(), 1);
    QVERIFY(!manager.settingsLoaded());
}

void TstSettingsManagerSim::fileForAnotherProductIsRefused()
{
    SettingsFile other(mDir.filePath(QStringLiteral("other.vozo")));
    other.insertData(QStringLiteral("/ProductId"), mDevice.sim()->productId() + 1);
    other.insertData(QStringLiteral("/FirmwareVersion"), 0x0163FF);
    other.insertData(kBatteryVoltage, 24);
    QVERIFY(other.saveFile());

    SettingsManager manager(KxQItems::getRoot(), nullptr);
    QSignalSpy errors(&manager, &SettingsManager::error);
    mDevice.sim()->clearReceived();
    manager.loadSettings(mUid, other.filePath);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(SettingsManager::WrongProduct));
    QCOMPARE(manager.errorDescription(SettingsManager::WrongProduct),
             QStringLiteral("#1 Settings file not for this product"));
    QVERIFY(!manager.settingsLoaded());
    QVERIFY(!manager.busy());
    QCOMPARE(item(kBatteryVoltage)->state(), KxQItem::Synchronized);
    QCOMPARE(setFrames(), 0);
}

QTEST_GUILESS_MAIN(TstSettingsManagerSim)
#include "tst_settingsmanager_sim.moc"
