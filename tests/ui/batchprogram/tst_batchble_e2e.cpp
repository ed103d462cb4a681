// The phone batch page over one simulated smart peer found by the real
// scanner's Bluetooth transport: a scanned label adds the product, its row
// bonds through the real item service, and a settings file for its product
// is written to it over the request/response service. A setting the peer
// refuses ends the row in an error and is not reported as written.
#include "ble/BleUuids.h"
#include "ble/KxBleInterface.h"
#include "ble/KxBleTransportFactory.h"
#include "ble/sim/SimBleAdapter.h"
#include "ble/sim/SimBlePeer.h"
#include "ble/sim/SimRaruzResponder.h"
#include "platform/kxqitems/KxQItems.h"
#include "settings/FileManager.h"
#include "settings/SettingsManager.h"
#include "tests/ble/SmartPeerKit.h"
#include "tests/qml/DevicePageTypes.h"
#include "tests/ui/ScannedDeviceBackend.h"
#include "tests/ui/batchprogram/BatchPageRun.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtQml/QJSValue>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtTest/QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 40000;
constexpr int Pid = 0xA389;
const QString kAddress = QStringLiteral("C0:11:22:33:44:55");
constexpr quint16 KeepAlive = 0x0093;

// Only the Bluetooth transport, on the simulated adapter the scenario
// variable names.
class BluetoothOnlyFactory : public SerialOnlyFactory
{
public:
    KxScanTransport* createBluetooth(quint8 interfaceId, KxBleStorageInterface* storage,
                                     const UpdateFinder* finder, QObject* parent,
                                     std::function<void()> scanningChanged) override
    {
        return KxBleTransportFactory::create(interfaceId, storage, finder, parent,
                                             std::move(scanningChanged));
    }
};

} // namespace

class TestBatchBleE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scannedLabelAddsAndBondsTheProduct();
    void applyWritesTheDifferingSetting();
    void refusedSettingEndsTheRowInAnError();
    void cleanupTestCase();

private:
    QString writeSettingsFile(const QString& name, const QJsonObject& data);
    SimRaruzResponder* peer() const;
    // Runs APPLY with `file` until the batch has no running job; what the
    // peer was sent meanwhile lands in m_received.
    void apply(const QString& file);
    // The registers the peer was asked to write since the last apply, with
    // the values, in hex.
    QStringList writesReceived() const;
    void watchPeer();
    // The result line of each row.
    QStringList rowResults() const;

    QPointer<SimRaruzResponder> m_watched;
    QList<QByteArray> m_received;

    QTemporaryDir m_home;
    KxregDictionary m_dictionary;
    DesktopColorScheme m_colorScheme{false};
    BluetoothOnlyFactory m_factory;
    std::unique_ptr<ScannedDeviceBackend> m_backend;
    std::unique_ptr<SettingsManager> m_settingsManager;
    FileManager m_files;
    QQuickItem* m_page = nullptr;
    QObject* m_list = nullptr;
};

void TestBatchBleE2e::initTestCase()
{
    QVERIFY2(m_home.isValid(), qPrintable(m_home.errorString()));
    m_dictionary = ScannedDeviceBackend::prepareDevicePageRun(m_home.path(),
                                                              QStringLiteral("tst_batchble_e2e"));
    quickpage::registerDevicePageTypes();
    batchpage::registerTypes();

    bletest::SmartPeerScript peer;
    // Firmware 4.17; the registers of three settings files' paths as the
    // device holds them, the auxiliary input read-only.
    peer.raruz = QJsonObject{{"deviceList", QJsonArray{0, 0}},
                             {"registers", QJsonObject{{"0", QJsonObject{{"0102", "17040000"},
                                                                         {"EEB8", "0000"},
                                                                         {"EEF8", "00"},
                                                                         {"0202", "00000000"}}}}},
                             {"readOnly", QJsonArray{"EEF8"}}};
    const QString scenario = QDir(m_home.path()).filePath(QStringLiteral("scenario.json"));
    QFile file(scenario);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(peer.scenario()).toJson());
    file.close();
    qputenv(KxBleTransportFactory::SimulationVariable, scenario.toLocal8Bit());
    qputenv(KxDeviceScanner::ExtraPortsVariable, QByteArray());

    m_backend = std::make_unique<ScannedDeviceBackend>(
        m_dictionary, &m_factory, QDir(m_home.path()).filePath(QStringLiteral("data")));
    m_settingsManager = std::make_unique<SettingsManager>(KxQItems::getRoot());
    const QString error =
        batchpage::openPage(*m_backend, m_colorScheme, *m_settingsManager, m_files, FindTimeoutMs,
                            &m_page, &m_list, "PageBatchProgramMobile");
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestBatchBleE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_list = nullptr;
    m_backend.reset();
    m_settingsManager.reset();
    qunsetenv(KxBleTransportFactory::SimulationVariable);
}

QString TestBatchBleE2e::writeSettingsFile(const QString& name, const QJsonObject& data)
{
    return batchpage::writeSettingsFile(m_home.path(), name, Pid, data);
}

SimRaruzResponder* TestBatchBleE2e::peer() const
{
    auto* ble = dynamic_cast<KxBleInterface*>(m_backend->scanner->bluetoothTransport());
    auto* adapter = ble ? dynamic_cast<SimBleAdapter*>(&ble->adapter()) : nullptr;
    SimBlePeer* peer = adapter ? adapter->peer(kAddress) : nullptr;
    return peer ? peer->responder(BleUuids::daRaruzServiceUuid0) : nullptr;
}

// The peer makes its request/response service anew for each connection,
// from the script's registers: each one is followed from the moment it
// exists.
void TestBatchBleE2e::watchPeer()
{
    SimRaruzResponder* now = peer();
    if (!now || now == m_watched)
        return;
    m_watched = now;
    m_received << now->chunks;
    connect(now, &SimRaruzResponder::chunkReceived, this,
            [this](const QByteArray& chunk) { m_received << chunk; });
}

// A write is opcode 6, the instance, and a pair of the register (a CBOR
// unsigned of one or two bytes) and its value as a byte string.
QStringList TestBatchBleE2e::writesReceived() const
{
    QStringList out;
    for (const QByteArray& chunk : m_received) {
        for (int at = chunk.indexOf(QByteArray::fromHex("060082")); at >= 0;
             at = chunk.indexOf(QByteArray::fromHex("060082"), at + 1)) {
            int i = at + 3;
            quint16 reg = 0;
            if (i < chunk.size() && quint8(chunk[i]) == 0x18 && i + 1 < chunk.size()) {
                reg = quint8(chunk[i + 1]);
                i += 2;
            } else if (i < chunk.size() && quint8(chunk[i]) == 0x19 && i + 2 < chunk.size()) {
                reg = quint16(quint8(chunk[i + 1]) << 8 | quint8(chunk[i + 2]));
                i += 3;
            } else {
                continue;
            }
            const int length = i < chunk.size() ? quint8(chunk[i]) - 0x40 : -1;
            if (length < 0 || length > 23 || i + 1 + length > chunk.size())
                continue;
            // The link's own keep-alive, written on every connection.
            if (reg == KeepAlive)
                continue;
            out << QStringLiteral("%1=%2")
                       .arg(reg, 4, 16, QLatin1Char('0'))
                       .arg(QString::fromLatin1(chunk.mid(i + 1, length).toHex()));
        }
    }
    return out;
}

QStringList TestBatchBleE2e::rowResults() const
{
    QStringList out;
    auto* rows = m_page->findChild<QQuickItem*>(QStringLiteral("rows"));
    // Repeater rows are visual children only, beside the repeater itself.
    const QList<QQuickItem*> items = rows ? rows->childItems() : QList<QQuickItem*>();
    for (QQuickItem* item : items)
        if (item->property("recordIndex").isValid())
            out << item->property("lastResultText").toString();
    return out;
}

void TestBatchBleE2e::apply(const QString& file)
{
    m_received.clear();
    QMetaObject::invokeMethod(m_page, "settingsFileSelected", Q_ARG(QVariant, file));
    QCOMPARE(batchpage::rowsOf(m_list, "settingsFile"), (QVariantList{file}));
    QObject* apply = m_page->findChild<QObject*>(QStringLiteral("applyButton"));
    QVERIFY(apply);
    QTRY_VERIFY_WITH_TIMEOUT(apply->property("enabled").toBool(), FindTimeoutMs);
    QMetaObject::invokeMethod(apply, "clicked");
    QTRY_VERIFY_WITH_TIMEOUT(m_list->property("busy").toBool(), FindTimeoutMs);
    QVERIFY(QTest::qWaitFor(
        [this] {
            watchPeer();
            return !m_list->property("hasActiveJobs").toBool();
        },
        FindTimeoutMs));
}

// The label's product joins the batch and its row bonds: the peer's
// tunnel capability is no item of a direct link, so the row does not wait
// for it.
void TestBatchBleE2e::scannedLabelAddsAndBondsTheProduct()
{
    QMetaObject::invokeMethod(m_page, "selectMode", Q_ARG(QVariant, 2));
    QVariant added;
    QMetaObject::invokeMethod(m_page, "addBleDevice", Q_RETURN_ARG(QVariant, added),
                              Q_ARG(QVariant, QStringLiteral("HQ2233ABCDE")),
                              Q_ARG(QVariant, QStringLiteral("123456")), Q_ARG(QVariant, Pid),
                              Q_ARG(QVariant, kAddress));
    QCOMPARE(added.toInt(), 0);
    QCOMPARE(m_list->property("baseProductId").toInt(), Pid);
    QTRY_COMPARE_WITH_TIMEOUT(batchpage::rowsOf(m_list, "service").value(0).toString(),
                              QStringLiteral("com.duraraverodiz.battery.ble_2_00001"),
                              FindTimeoutMs);
    QElapsedTimer bond;
    bond.start();
    QTRY_COMPARE_WITH_TIMEOUT(batchpage::rowsOf(m_list, "task"), (QVariantList{0}), FindTimeoutMs);
    QVERIFY2(bond.elapsed() < 20000, qPrintable(QString::number(bond.elapsed())));
    QCOMPARE(batchpage::rowsOf(m_list, "error"), (QVariantList{0}));
    QVERIFY(peer());
}

// The file's remote-control setting differs from the peer's and reaches it;
// its auxiliary input is what the peer holds, and the monitor mode is no
// setting of this product: neither is written. The row reports the file
// applied.
void TestBatchBleE2e::applyWritesTheDifferingSetting()
{
    apply(writeSettingsFile(QStringLiteral("remote.vozo"),
                            QJsonObject{{QStringLiteral("/Settings/RemoteControlUsed"), 3},
                                        {QStringLiteral("/Settings/AuxiliaryInputMode"), 0},
                                        {QStringLiteral("/Settings/MonitorMode"), 1}}));
    QCOMPARE(batchpage::rowsOf(m_list, "error"), (QVariantList{0}));
    QCOMPARE(batchpage::rowsOf(m_list, "settingsFile"), (QVariantList{QString()}));
    QCOMPARE(writesReceived(), QStringList{QStringLiteral("0202=03000000")});
    QCOMPARE(rowResults(), QStringList{QStringLiteral("Settings successfully applied")});
}

// The peer refuses the auxiliary input: the row ends in the restore error,
// never in "Settings successfully applied".
void TestBatchBleE2e::refusedSettingEndsTheRowInAnError()
{
    apply(writeSettingsFile(QStringLiteral("aux.vozo"),
                            QJsonObject{{QStringLiteral("/Settings/RemoteControlUsed"), 3},
                                        {QStringLiteral("/Settings/AuxiliaryInputMode"), 1}}));
    QTRY_COMPARE_WITH_TIMEOUT(batchpage::rowsOf(m_list, "error"), (QVariantList{3}), FindTimeoutMs);
    QCOMPARE(rowResults(), QStringList{QStringLiteral("Error restoring settings")});
    // Both differing settings were sent; the refused one once more after
    // the read-back, then the row gave up.
    QStringList writes = writesReceived();
    writes.sort();
    QCOMPARE(writes, (QStringList{QStringLiteral("0202=03000000"), QStringLiteral("eef8=01"),
                                  QStringLiteral("eef8=01")}));
}

QTEST_MAIN(TestBatchBleE2e)
#include "tst_batchble_e2e.moc"
