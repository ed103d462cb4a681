// The batch page restoring a smart charger's own settings file, saved with
// its low-temperature cut-off off, onto a charger that cuts off: the file
// holds the current register's all-ones marker, which the register (tenths
// of an ampere) takes only as no value. The batch writes it so, as the
// page's switch does, and the second charger holds the cut-off off.
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsManager.h"
#include "tests/qml/SourceFile.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"
#include "tests/ui/batchprogram/BatchPageRun.h"

#include <QtCore/QDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 40000;
constexpr quint16 Pid = 0xA320;
const QString kCutOffPath = QStringLiteral("/Settings/LowBatteryTempCurrent");
const QString kCutOffRegister = QStringLiteral("KX_REG_LOW_BAT_TEMP_CURRENT");
// Off: the register's all-ones pattern; 0 A, charge cut off in the cold.
const QByteArray kOff("\xff\xff", 2);
const QByteArray kCutsOff("\x00\x00", 2);
const QString kSavedFrom = QStringLiteral("ZV2250A320A");
const QString kTarget = QStringLiteral("ZV2250A320B");

} // namespace

class TestBatchRestoreCutOffE2e : public QObject, private batchpage::SerialRun
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cutOffOffIsRestored();
    void cleanupTestCase();
};

void TestBatchRestoreCutOffE2e::initTestCase()
{
    const QString error =
        openRun(QStringLiteral("tst_batchrestore_cutoff_e2e"), {Pid, Pid}, {kSavedFrom, kTarget},
                FindTimeoutMs, tcSourceFile("tests/sim/registers-smart-charger.json"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QMetaObject::invokeMethod(m_page, "addPidFilter", Q_ARG(QVariant, int(Pid)));
    QTRY_COMPARE_WITH_TIMEOUT(m_list->property("count").toInt(), 2, FindTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!uidOf(kSavedFrom).isEmpty() && !uidOf(kTarget).isEmpty(),
                             FindTimeoutMs);
}

void TestBatchRestoreCutOffE2e::cleanupTestCase()
{
    closeRun();
}

void TestBatchRestoreCutOffE2e::cutOffOffIsRestored()
{
    const quint16 cutOff = m_sims[0]->registerIdOf(kCutOffRegister).value();
    const QByteArray held[] = {kOff, kCutsOff};
    for (size_t sim = 0; sim < m_sims.size(); ++sim) {
        m_sims[sim]->setRegister(cutOff, held[sim]);
        m_sims[sim]->sendAsyncReport(cutOff);
        KxQItem* item = KxQItems::getRoot()->itemGetOrCreate(
            uidOf(sim == 0 ? kSavedFrom : kTarget) + kCutOffPath, true, true);
        QVERIFY(item);
        // The service shows the marker as no value.
        const QVariant shown = sim == 0 ? QVariant() : QVariant(0.0);
        QTRY_VERIFY_WITH_TIMEOUT(item->getValue().isValid() == shown.isValid() &&
                                     item->getValue().toDouble() == shown.toDouble() &&
                                     item->state() == KxQItem::Synchronized,
                                 FindTimeoutMs);
    }
    QSignalSpy fetched(m_settingsManager.get(), &SettingsManager::settingsFetched);
    m_settingsManager->requestSettings(uidOf(kSavedFrom));
    QTRY_VERIFY_WITH_TIMEOUT(!fetched.isEmpty(), FindTimeoutMs);
    QSignalSpy saved(m_settingsManager.get(), &SettingsManager::settingsSaved);
    const QString path = QDir(m_home.path()).filePath(QStringLiteral("cut-off-off.vozo"));
    m_settingsManager->saveSettingsFromDevice(uidOf(kSavedFrom), path);
    QCOMPARE(saved.count(), 1);
    SettingsFile file(path);
    QVERIFY(file.readFile());
    QCOMPARE(file.data.value(kCutOffPath).toInt(), 65535);

    applyFile(path, FindTimeoutMs);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(batchpage::rowsOf(m_list, "error"), (QVariantList{0, 0}));
    for (const QString& serial : {kSavedFrom, kTarget})
        QCOMPARE(ScannedDeviceBackend::visibleText(rowOf(serial), QStringLiteral("resultLine")),
                 QStringLiteral("Settings successfully applied"));
    QCOMPARE(m_sims[1]->registerValue(cutOff), kOff);
    QVERIFY(batchpage::writtenRegisters(*m_sims[1]).contains(batchpage::idText(cutOff)));
    QCOMPARE(m_sims[0]->registerValue(cutOff), kOff);
}

QTEST_MAIN(TestBatchRestoreCutOffE2e)
#include "tst_batchrestore_cutoff_e2e.moc"
