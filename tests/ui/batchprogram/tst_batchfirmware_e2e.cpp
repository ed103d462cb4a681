// The batch page's firmware step over two simulated serial units of one
// product, with the program's own updaters between the hub and the item
// service and the product's newer .dup in the application folder: every row
// is offered the update from the version its unit runs, the units are
// programmed, and each row ends "Firmware updated" on the new version once
// its unit is back, without asking for the update again. A third unit is
// pulled out in the middle of programming: its row ends in the update error
// within a bounded time, and no new job starts for it.
#include "app/startup/FirmwareUpdates.h"
#include "devices/models/KxQItemServiceFilter.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "settings/FileManager.h"
#include "settings/SettingsManager.h"
#include "tests/qml/DevicePageTypes.h"
#include "tests/qml/SourceFile.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"
#include "tests/ui/batchprogram/BatchPageRun.h"

#include <QtCore/QDir>
#include <QtQml/QJSValue>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExpression>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtTest/QtTest>

#include <array>
#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 40000;
// A few hundred bytes at the serial rate, and a bounded retry on failure.
constexpr int UpdateTimeoutMs = 120000;
constexpr quint16 Pid = 0xA06B;
// The .dup made for the test takes 1.63 to 1.64.
constexpr quint32 OldFirmware = 0x163;
constexpr quint32 NewFirmware = 0x164;
// The unit pulled out while its fifth block is written.
constexpr size_t UnpluggedUnit = 2;
constexpr int UnplugBlock = 5;
// The updater's own retries and time-outs on a line that is gone, and the
// row's step after the updater's answer.
constexpr int UnplugErrorTimeoutMs = 45000;

} // namespace

class TestBatchFirmwareE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyRowIsOffered();
    void unitsUpdatedAndUnpluggedOneFails();
    void cleanupTestCase();

private:
    QQuickItem* rowOf(const QString& serial) const;
    // A value of the batch vocabulary, as the page's singleton numbers it.
    int batchEnum(const char* name) const;

    QTemporaryDir m_home;
    KxregDictionary m_dictionary;
    std::array<std::unique_ptr<VuraviSimulator>, 3> m_sims;
    DesktopColorScheme m_colorScheme{false};
    SerialOnlyFactory m_serialOnly;
    std::unique_ptr<Startup::FirmwareUpdates> m_firmware;
    std::unique_ptr<ScannedDeviceBackend> m_backend;
    std::unique_ptr<SettingsManager> m_settingsManager;
    FileManager m_files;
    QQuickItem* m_page = nullptr;
    QObject* m_list = nullptr;
};

void TestBatchFirmwareE2e::initTestCase()
{
    QVERIFY2(m_home.isValid(), qPrintable(m_home.errorString()));
    m_dictionary = ScannedDeviceBackend::prepareDevicePageRun(
        m_home.path(), QStringLiteral("tst_batchfirmware_e2e"));
    quickpage::registerDevicePageTypes();
    batchpage::registerTypes();

    QStringList ports;
    for (size_t i = 0; i < m_sims.size(); ++i) {
        m_sims[i] = std::make_unique<VuraviSimulator>();
        m_sims[i]->setProductId(Pid);
        m_sims[i]->setFirmwareVersion(OldFirmware);
        // What the programmed image reports once it runs.
        m_sims[i]->setNewFirmwareVersion(NewFirmware);
        m_sims[i]->setSerialNumber(QStringLiteral("HQ22160000%1").arg(i));
        if (i == UnpluggedUnit)
            m_sims[i]->setUnplugAt(VuraviSimulator::UnplugStep::Program, UnplugBlock);
        QVERIFY2(m_sims[i]->openPty(), qPrintable(m_sims[i]->errorString()));
        m_sims[i]->setTextBlockInterval(0);
        // By a link that goes with the unit: the freed pty number of the
        // unit pulled out may be another program's line a moment later.
        const QString link = QDir(m_home.path()).filePath(QStringLiteral("ttyBATCH%1").arg(i));
        QVERIFY2(m_sims[i]->setLinkPath(link), qPrintable(m_sims[i]->errorString()));
        ports << link;
    }
    qputenv(KxDeviceScanner::ExtraPortsVariable, ports.join(QLatin1Char(':')).toLocal8Bit());

    // The application folder holds the product's newer firmware; the
    // firmware library is never started, so nothing is downloaded.
    m_firmware =
        std::make_unique<Startup::FirmwareUpdates>(tcBuildFile(TC_DUP_DIR), QUrl(), nullptr);
    ScannedDeviceBackend::Between between;
    m_firmware->addFirmwareFiles(between.updaters);
    between.chain = [this](KxIf::DynamicHub& hub, KxQItemService& service) {
        m_firmware->chain(hub, service);
    };
    between.beforeScan = [this](KxDeviceScanner& scanner) {
        m_firmware->handFinders(scanner);
    };
    m_backend = std::make_unique<ScannedDeviceBackend>(
        m_dictionary, &m_serialOnly, QDir(m_home.path()).filePath(QStringLiteral("data")),
        &between);
    m_settingsManager = std::make_unique<SettingsManager>(KxQItems::getRoot());
    const QString error = m_backend->openWindow(m_colorScheme, tcSourceFile(TC_HARNESS_QML));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QQmlContext* context = m_backend->engine->rootContext();
    m_firmware->publish(*context);
    context->setContextProperty(QStringLiteral("SettingsManager"), m_settingsManager.get());
    context->setContextProperty(QStringLiteral("FileHandler"), &m_files);
    // As the program publishes it: a row holds its unit's service while the
    // update runs.
    context->setContextProperty(QStringLiteral("ItemService"), m_backend->service.get());
    QVERIFY(QTest::qWaitForWindowExposed(m_backend->quickWindow()));

    QString why;
    m_page = batchpage::push(*m_backend, FindTimeoutMs, &why);
    QVERIFY2(m_page, qPrintable(why));
    m_list = m_page->property("deviceModel").value<QObject*>();
    QVERIFY(m_list);
}

void TestBatchFirmwareE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_list = nullptr;
    m_backend.reset();
    if (m_firmware)
        m_firmware->unlink();
    m_firmware.reset();
    m_settingsManager.reset();
    for (auto& sim : m_sims)
        sim.reset();
}

QQuickItem* TestBatchFirmwareE2e::rowOf(const QString& serial) const
{
    auto* rows = m_page->findChild<QQuickItem*>(QStringLiteral("rows"));
    if (!rows)
        return nullptr;
    // Repeater rows are visual children only.
    const QList<QQuickItem*> items = rows->childItems();
    for (QQuickItem* item : items)
        if (item->property("serial").toString() == serial)
            return item;
    return nullptr;
}

int TestBatchFirmwareE2e::batchEnum(const char* name) const
{
    QQmlExpression expression(qmlContext(m_page), m_page,
                              QStringLiteral("BatchProgram.") + QLatin1String(name));
    bool ok = false;
    const int value = expression.evaluate().toInt(&ok);
    return ok ? value : -1;
}

// Every unit bonds and the updater offers each of them 1.63 -> 1.64.
void TestBatchFirmwareE2e::everyRowIsOffered()
{
    QMetaObject::invokeMethod(m_page, "addPidFilter", Q_ARG(QVariant, int(Pid)));
    QTRY_COMPARE_WITH_TIMEOUT(m_list->property("count").toInt(), int(m_sims.size()), FindTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(batchpage::rowsOf(m_list, "task"), (QVariantList{0, 0, 0}),
                              FindTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_list->property("updateAvailable").toBool(), FindTimeoutMs);
    for (size_t i = 0; i < m_sims.size(); ++i) {
        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = rowOf(QStringLiteral("HQ22160000%1").arg(i))));
        QTRY_COMPARE_WITH_TIMEOUT(
            ScannedDeviceBackend::visibleText(row, QStringLiteral("updateLine")),
            QStringLiteral("Update available: v1.63 -> v1.64"), 15000);
    }
    QObject* card = m_page->findChild<QObject*>(QStringLiteral("firmwareCard"));
    QVERIFY(card);
    QVERIFY(card->property("visible").toBool());
}

void TestBatchFirmwareE2e::unitsUpdatedAndUnpluggedOneFails()
{
    auto* update = m_page->findChild<QObject*>(QStringLiteral("updateButton"));
    QVERIFY(update);
    QMetaObject::invokeMethod(update, "clicked");

    // The unit pulled out mid-programming: its row leaves "Updating" for the
    // update error well before the batch's own time-outs would end it.
    const QString gone = QStringLiteral("HQ22160000%1").arg(UnpluggedUnit);
    QQuickItem* goneRow = rowOf(gone);
    QVERIFY(goneRow);
    const int failed = batchEnum("ErrorState.FirmwareUpdateFailed");
    QVERIFY(failed > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_sims[UnpluggedUnit]->isOpen(), UpdateTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(goneRow->property("error").toInt(), failed, UnplugErrorTimeoutMs);
    QCOMPARE(goneRow->property("taskState").toInt(), batchEnum("FirmwareState.Error"));
    QTRY_COMPARE(goneRow->property("pState").toInt(), batchEnum("ProcessState.Error"));
    QCOMPARE(ScannedDeviceBackend::visibleText(goneRow, QStringLiteral("updateLine")),
             QStringLiteral("Error updating firmware. Connect to the product for more details"));
    QCOMPARE(m_sims[UnpluggedUnit]->firmwareVersion(), OldFirmware);

    for (size_t i = 0; i < m_sims.size(); ++i) {
        if (i == UnpluggedUnit)
            continue;
        QQuickItem* row = rowOf(QStringLiteral("HQ22160000%1").arg(i));
        QVERIFY(row);
        QTRY_COMPARE_WITH_TIMEOUT(
            ScannedDeviceBackend::visibleText(row, QStringLiteral("resultLine")),
            QStringLiteral("Firmware updated"), UpdateTimeoutMs);
        QCOMPARE(m_sims[i]->firmwareVersion(), NewFirmware);
        KxQItem* version = KxQItems::getRoot()->itemGet(row->property("bindPrefix").toString() +
                                                        QStringLiteral("/FirmwareVersion"));
        QVERIFY(version);
        QTRY_COMPARE_WITH_TIMEOUT(version->getLocalValue().toUInt(), NewFirmware, FindTimeoutMs);
        QCOMPARE(row->property("error").toInt(), 0);
    }
    // One record per unit (the records are in the order the units were
    // found), and the failed one takes no new job: the batch ends with its
    // error up.
    QCOMPARE(m_list->property("count").toInt(), int(m_sims.size()));
    QTRY_VERIFY_WITH_TIMEOUT(!m_list->property("hasActiveJobs").toBool(), FindTimeoutMs);
    QVERIFY(m_list->property("hasErrors").toBool());
    QCOMPARE(goneRow->property("error").toInt(), failed);
    QCOMPARE(goneRow->property("pState").toInt(), batchEnum("ProcessState.Error"));
}

QTEST_MAIN(TestBatchFirmwareE2e)
#include "tst_batchfirmware_e2e.moc"
