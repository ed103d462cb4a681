// The phone batch page over two simulated smart peers found by the real
// scanner's Bluetooth transport: scanned labels add the products, their rows
// bond through the real item service, and a settings file for their product
// is written to both over the request/response service. A setting one peer
// refuses ends that row in an error and is not reported as written; the
// other row is.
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
#include "tests/sim/RunningClock.h"
#include "tests/ui/ScannedDeviceBackend.h"
#include "tests/ui/batchprogram/BatchPageRun.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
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
// The unit that takes every setting and the one that refuses to change its
// auxiliary input; their labels' serials.
const QString kTaking = QStringLiteral("C0:11:22:33:44:55");
const QString kRefusing = QStringLiteral("C0:11:22:33:44:66");
const QString kTakingSerial = QStringLiteral("HQ2233ABCDE");
const QString kRefusingSerial = QStringLiteral("HQ2233ABCDF");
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
    void scannedLabelsAddAndBondTheProducts();
    void applyWritesTheDifferingSetting();
    void refusedSettingEndsItsRowInAnError();
    void cleanupTestCase();

private:
    QString writeSettingsFile(const QString& name, const QJsonObject& data);
    SimRaruzResponder* peer(const QString& address) const;
    // Runs APPLY with `file` until the batch has no running job; what the
    // peers were sent meanwhile lands in m_received.
    void apply(const QString& file);
    // The registers the peer at `address` was asked to write since the last
    // apply, with the values, in hex, sorted.
    QStringList writesReceived(const QString& address) const;
    void watchPeers();
    // The result line of the row of the unit with `serial`.
    QString rowResult(const QString& serial) const;
    // The job list's `role` of the unit with `serial`.
    QVariant roleOf(const QString& serial, const char* role) const;

    QHash<QString, QPointer<SimRaruzResponder>> m_watched;
    QHash<QString, QList<QByteArray>> m_received;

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
    // device holds them.
    peer.raruz = QJsonObject{
        {"deviceList", QJsonArray{0, 0}},
        {"registers", QJsonObject{{"0", QJsonObject{{"0102", "17040000"},
                                                    {"EEB8", "0000"},
                                                    {"EEF8", "00"},
                                                    {"0202", "00000000"}}}}},
    };
    peer.address = kTaking;
    QJsonObject played = peer.scenario();
    bletest::SmartPeerScript refusing = peer;
    refusing.address = kRefusing;
    refusing.name = QStringLiteral("Smart 2");
    refusing.raruz.insert(QStringLiteral("readOnly"), QJsonArray{"EEF8"});
    const QJsonObject second = refusing.scenario();
    for (const char* list : {"peers", "advertisements"}) {
        QJsonArray both = played.value(QLatin1String(list)).toArray();
        both.append(second.value(QLatin1String(list)).toArray().first());
        played.insert(QLatin1String(list), both);
    }
    const QString scenario = QDir(m_home.path()).filePath(QStringLiteral("scenario.json"));
    QFile file(scenario);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(played).toJson());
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

SimRaruzResponder* TestBatchBleE2e::peer(const QString& address) const
{
    auto* ble = dynamic_cast<KxBleInterface*>(m_backend->scanner->bluetoothTransport());
    auto* adapter = ble ? dynamic_cast<SimBleAdapter*>(&ble->adapter()) : nullptr;
    SimBlePeer* peer = adapter ? adapter->peer(address) : nullptr;
    return peer ? peer->responder(BleUuids::daRaruzServiceUuid0) : nullptr;
}

// The peer makes its request/response service anew for each connection,
// from the script's registers: each one is followed from the moment it
// exists.
void TestBatchBleE2e::watchPeers()
{
    for (const QString& address : {kTaking, kRefusing}) {
        SimRaruzResponder* now = peer(address);
        if (!now || now == m_watched.value(address))
            continue;
        m_watched[address] = now;
        m_received[address] << now->chunks;
        connect(now, &SimRaruzResponder::chunkReceived, this,
                [this, address](const QByteArray& chunk) { m_received[address] << chunk; });
    }
}

// A write is opcode 6, the instance, and a pair of the register (a CBOR
// unsigned of one or two bytes) and its value as a byte string.
QStringList TestBatchBleE2e::writesReceived(const QString& address) const
{
    QStringList out;
    const QList<QByteArray> chunks = m_received.value(address);
    for (const QByteArray& chunk : chunks) {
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
    out.sort();
    return out;
}

QString TestBatchBleE2e::rowResult(const QString& serial) const
{
    auto* rows = m_page->findChild<QQuickItem*>(QStringLiteral("rows"));
    // Repeater rows are visual children only, beside the repeater itself.
    const QList<QQuickItem*> items = rows ? rows->childItems() : QList<QQuickItem*>();
    for (QQuickItem* item : items)
        if (item->property("recordIndex").isValid() && item->property("serial") == serial)
            return item->property("lastResultText").toString();
    return QStringLiteral("<no row>");
}

QVariant TestBatchBleE2e::roleOf(const QString& serial, const char* role) const
{
    const QVariantList serials = batchpage::rowsOf(m_list, "serial");
    const int at = int(serials.indexOf(serial));
    return at < 0 ? QVariant() : batchpage::rowsOf(m_list, role).value(at);
}

void TestBatchBleE2e::apply(const QString& file)
{
    m_received.clear();
    QMetaObject::invokeMethod(m_page, "settingsFileSelected", Q_ARG(QVariant, file));
    QCOMPARE(batchpage::rowsOf(m_list, "settingsFile"), (QVariantList{file, file}));
    QObject* apply = m_page->findChild<QObject*>(QStringLiteral("applyButton"));
    QVERIFY(apply);
    QTRY_VERIFY_WITH_TIMEOUT(apply->property("enabled").toBool(), FindTimeoutMs);
    QMetaObject::invokeMethod(apply, "clicked");
    QTRY_VERIFY_WITH_TIMEOUT(m_list->property("busy").toBool(), FindTimeoutMs);
    QVERIFY(QTest::qWaitFor(
        [this] {
            watchPeers();
            return !m_list->property("hasActiveJobs").toBool();
        },
        FindTimeoutMs));
}

// The labels' products join the batch and their rows bond: the peers'
// tunnel capability is no item of a direct link, so no row waits for it.
void TestBatchBleE2e::scannedLabelsAddAndBondTheProducts()
{
    QMetaObject::invokeMethod(m_page, "selectMode", Q_ARG(QVariant, 2));
    for (const auto& [serial, address] :
         {std::pair{kTakingSerial, kTaking}, std::pair{kRefusingSerial, kRefusing}}) {
        QVariant added;
        QMetaObject::invokeMethod(m_page, "addBleDevice", Q_RETURN_ARG(QVariant, added),
                                  Q_ARG(QVariant, serial),
                                  Q_ARG(QVariant, QStringLiteral("123456")), Q_ARG(QVariant, Pid),
                                  Q_ARG(QVariant, address));
        QVERIFY(added.toInt() >= 0);
    }
    QCOMPARE(m_list->property("count").toInt(), 2);
    QCOMPARE(m_list->property("baseProductId").toInt(), Pid);
    const auto services = [this] {
        QStringList out;
        for (const QVariant& service : batchpage::rowsOf(m_list, "service"))
            if (!service.toString().isEmpty())
                out << service.toString();
        out.removeDuplicates();
        return out.size();
    };
    QTRY_COMPARE_WITH_TIMEOUT(services(), 2, FindTimeoutMs);
    // Well within the rows' bond time-out, which a row that waited for a read
    // that never comes would take: on the running clock, as a stall of the
    // test is no wait of the rows'.
    RunningClock bond;
    bond.start();
    QTRY_COMPARE_WITH_TIMEOUT(batchpage::rowsOf(m_list, "task"), (QVariantList{0, 0}),
                              FindTimeoutMs);
    QVERIFY2(bond.elapsed() < 20000, qPrintable(QString::number(bond.elapsed())));
    QCOMPARE(batchpage::rowsOf(m_list, "error"), (QVariantList{0, 0}));
}

// The file's remote-control setting differs from the peers' and reaches
// both; its auxiliary input is what they hold, and the monitor mode is no
// setting of this product: neither is written. Both rows report the file
// applied.
void TestBatchBleE2e::applyWritesTheDifferingSetting()
{
    apply(writeSettingsFile(QStringLiteral("remote.vozo"),
                            QJsonObject{{QStringLiteral("/Settings/RemoteControlUsed"), 3},
                                        {QStringLiteral("/Settings/AuxiliaryInputMode"), 0},
                                        {QStringLiteral("/Settings/MonitorMode"), 1}}));
    QCOMPARE(batchpage::rowsOf(m_list, "error"), (QVariantList{0, 0}));
    QCOMPARE(batchpage::rowsOf(m_list, "settingsFile"), (QVariantList{QString(), QString()}));
    for (const auto& [serial, address] :
         {std::pair{kTakingSerial, kTaking}, std::pair{kRefusingSerial, kRefusing}}) {
        QCOMPARE(writesReceived(address), QStringList{QStringLiteral("0202=03000000")});
        QCOMPARE(rowResult(serial), QStringLiteral("Settings successfully applied"));
    }
}

// One peer refuses the auxiliary input: its row ends in the restore error,
// never in "Settings successfully applied"; the other unit takes the file.
void TestBatchBleE2e::refusedSettingEndsItsRowInAnError()
{
    apply(writeSettingsFile(QStringLiteral("aux.vozo"),
                            QJsonObject{{QStringLiteral("/Settings/RemoteControlUsed"), 3},
                                        {QStringLiteral("/Settings/AuxiliaryInputMode"), 1}}));
    QTRY_COMPARE_WITH_TIMEOUT(roleOf(kRefusingSerial, "error").toInt(), 3, FindTimeoutMs);
    // The row names what the peer took and what it refused.
    QCOMPARE(rowResult(kRefusingSerial),
             QStringLiteral("Error restoring settings\nWritten to the device: Remote control\n"
                            "Not written to the device: Auxiliary input"));
    // Both differing settings were sent; the refused one once more after
    // the read-back, then the row gave up.
    QCOMPARE(writesReceived(kRefusing),
             (QStringList{QStringLiteral("0202=03000000"), QStringLiteral("eef8=01"),
                          QStringLiteral("eef8=01")}));
    QCOMPARE(roleOf(kTakingSerial, "error").toInt(), 0);
    QCOMPARE(rowResult(kTakingSerial), QStringLiteral("Settings successfully applied"));
    QCOMPARE(writesReceived(kTaking),
             (QStringList{QStringLiteral("0202=03000000"), QStringLiteral("eef8=01")}));
}

QTEST_MAIN(TestBatchBleE2e)
#include "tst_batchble_e2e.moc"
