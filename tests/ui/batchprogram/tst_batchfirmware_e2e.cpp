// The batch page's firmware step over two simulated serial units of one
// product, with the program's own updaters between the hub and the item
// service and the product's newer .dup in the application folder: both rows
// are offered the update from the version they run, both units are
// programmed, and each row ends "Firmware updated" on the new version once
// its unit is back, without asking for the update again.
#include "app/startup/FirmwareUpdates.h"
#include "devices/models/KxQItemServiceFilter.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "settings/FileManager.h"
#include "settings/SettingsManager.h"
#include "tests/qml/DevicePageTypes.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"
#include "tests/ui/batchprogram/BatchPageRun.h"

#include <QtCore/QDir>
#include <QtQml/QJSValue>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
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

} // namespace

class TestBatchFirmwareE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bothRowsAreOffered();
    void bothUnitsUpdated();
    void cleanupTestCase();

private:
    QQuickItem* rowOf(const QString& serial) const;

    QTemporaryDir m_home;
    KxregDictionary m_dictionary;
    std::array<std::unique_ptr<VuraviSimulator>, 2> m_sims;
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
        QVERIFY2(m_sims[i]->openPty(), qPrintable(m_sims[i]->errorString()));
        m_sims[i]->setTextBlockInterval(0);
        ports << m_sims[i]->portPath();
    }
    qputenv(KxDeviceScanner::ExtraPortsVariable, ports.join(QLatin1Char(':')).toLocal8Bit());

    // The application folder holds the product's newer firmware; the
    // firmware library is never started, so nothing is downloaded.
    m_firmware =
        std::make_unique<Startup::FirmwareUpdates>(QStringLiteral(TC_DUP_DIR), QUrl(), nullptr);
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

// Both units bond and the updater offers each of them 1.63 -> 1.64.
void TestBatchFirmwareE2e::bothRowsAreOffered()
{
    QMetaObject::invokeMethod(m_page, "addPidFilter", Q_ARG(QVariant, int(Pid)));
    QTRY_COMPARE_WITH_TIMEOUT(m_list->property("count").toInt(), 2, FindTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(batchpage::rowsOf(m_list, "task"), (QVariantList{0, 0}),
                              FindTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_list->property("updateAvailable").toBool(), FindTimeoutMs);
    for (int i = 0; i < 2; ++i) {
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

void TestBatchFirmwareE2e::bothUnitsUpdated()
{
    auto* update = m_page->findChild<QObject*>(QStringLiteral("updateButton"));
    QVERIFY(update);
    QMetaObject::invokeMethod(update, "clicked");

    for (size_t i = 0; i < m_sims.size(); ++i) {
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
    }
    QCOMPARE(batchpage::rowsOf(m_list, "error"), (QVariantList{0, 0}));
    QTRY_VERIFY_WITH_TIMEOUT(!m_list->property("hasActiveJobs").toBool(), FindTimeoutMs);
    QVERIFY(!m_list->property("updateAvailable").toBool());
}

QTEST_MAIN(TestBatchFirmwareE2e)
#include "tst_batchfirmware_e2e.moc"
