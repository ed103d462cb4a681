// The Bluetooth updater against a simulated device with its boot loader: the
// device restarts into the boot loader, takes each block's image in bursts
// with receipts, checks the CRC, runs the new image and comes back with its
// new device information; and every way such an update can fail ends once,
// with its code.

#include "ble/dfu/BleUpdaterError.h"
#include "tests/ble/DfuPeerKit.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <algorithm>

using ble::dfu::DfuService;
using ble::dfu::Updater;

using namespace bletest;

namespace {

constexpr int Long = 60000;
// The time-out a failure row waits for.
constexpr int Short = 300;

const QString forDevice =
    QStringLiteral("<appVersion>3.00</appVersion><productId>0xA389</productId>");

enum class Timer {
    None,
    StartDfuWritten,
    Disconnected,
    KxService,
    DfuService,
    Response,
    ShortResponse
};

Updater::Timeouts timeoutsWith(Timer shortened)
{
    Updater::Timeouts t{Long, Long, Long, Long, Long, Long};
    switch (shortened) {
    case Timer::None:
        break;
    case Timer::StartDfuWritten:
        t.startDfuWritten = Short;
        break;
    case Timer::Disconnected:
        t.disconnected = Short;
        break;
    case Timer::KxService:
        t.kxService = Short;
        break;
    case Timer::DfuService:
        t.dfuService = Short;
        break;
    case Timer::Response:
        t.response = Short;
        break;
    case Timer::ShortResponse:
        t.shortResponse = 50;
        break;
    }
    return t;
}

// The peer's faults, one row of the table below.
struct Faults
{
    SimDfuBootloaderBase::Faults common;
    SimDfuBootloader::DfuFaults dfu;
    bool reconnects = true;
};

} // namespace

Q_DECLARE_METATYPE(Faults)
Q_DECLARE_METATYPE(Timer)
Q_DECLARE_METATYPE(BleUpdaterError::Error)

class TestBleUpdater : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void installs_data();
    void installs();
    void fails_data();
    void fails();
    void refusedFiles_data();
    void refusedFiles();
    void startWithoutServiceFails();
};

void TestBleUpdater::initTestCase()
{
    qRegisterMetaType<BleServiceBase::State>();
    qRegisterMetaType<Updater::State>();
    qRegisterMetaType<BleUpdaterError::Error>();
}

void TestBleUpdater::installs_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QByteArray>>("installed");
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<Timer>("shortened");

    const QByteArray a = testImage(200, 1);
    const QByteArray b = testImage(145, 2);
    const quint32 app = SimDfuBootloader::HasDfuBootloaderFlag;
    const QString toTwo = QStringLiteral("<maxAppVersion>2.00</maxAppVersion>");
    const QString fromThree = QStringLiteral("<minAppVersion>3.00</minAppVersion>");

    QTest::newRow("one block") << app << bupDocument(forDevice, {{{}, a}}) << QList<QByteArray>{a}
                               << Faults{} << Timer::None;
    // The first block brings the device to the file's version, which only
    // the second block takes: each is installed on its own restart.
    QTest::newRow("two blocks in turn")
        << app << bupDocument(forDevice, {{toTwo, a}, {fromThree, b}}) << QList<QByteArray>{a, b}
        << Faults{} << Timer::None;
    QTest::newRow("first block for another product")
        << app
        << bupDocument(forDevice, {{QStringLiteral("<productId>0xA111</productId>"), a}, {{}, b}})
        << QList<QByteArray>{b} << Faults{} << Timer::None;
    QTest::newRow("already in its boot loader")
        << (app | SimDfuBootloader::BootloaderFlag) << bupDocument(forDevice, {{{}, a}})
        << QList<QByteArray>{a} << Faults{} << Timer::None;
    Faults small;
    small.dfu.packetsPerReceipt = 1;
    small.dfu.bytesPerPacket = 0; // the start response leaves the size out: 20
    QTest::newRow("receipt per packet, default size")
        << app << bupDocument(forDevice, {{{}, b}}) << QList<QByteArray>{b} << small << Timer::None;
    // A lost receipt is covered by the short wait, which sends the next burst.
    Faults lost;
    lost.common.lostReceipts = {2};
    QTest::newRow("lost receipts") << app << bupDocument(forDevice, {{{}, a}})
                                   << QList<QByteArray>{a} << lost << Timer::ShortResponse;
}

void TestBleUpdater::installs()
{
    QFETCH(quint32, flags);
    QFETCH(QByteArray, file);
    QFETCH(QList<QByteArray>, installed);
    QFETCH(Faults, faults);
    QFETCH(Timer, shortened);

    SimDfuBootloader::DeviceInfo info;
    info.flags = flags;
    SmartDevice device(info);
    device.boot.faults = faults.common;
    device.boot.dfuFaults = faults.dfu;
    device.updater.setTimeouts(timeoutsWith(shortened));
    QSignalSpy finished(&device.updater, &Updater::updateFinished);
    QSignalSpy progress(&device.updater, &Updater::progressChanged);

    device.connectPeer();
    QTRY_VERIFY(device.connected());
    device.updater.setFileData(file);
    QCOMPARE(device.updater.state(), Updater::FileLoaded);
    device.updater.start();

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, Long);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(device.updater.error(), BleUpdaterError::NoError);
    QCOMPARE(device.updater.progress(), 100);
    QCOMPARE(device.boot.installed(), installed);
    QCOMPARE(device.boot.flash(), installed.last());
    QVERIFY(!device.boot.inBootloader());
    QCOMPARE(device.boot.info().appVersion, quint32(0x030000));
    QList<int> values;
    for (const QList<QVariant>& p : std::as_const(progress))
        values.append(p.at(0).toInt());
    QVERIFY(std::is_sorted(values.cbegin(), values.cend()));
}

void TestBleUpdater::fails_data()
{
    QTest::addColumn<Faults>("faults");
    QTest::addColumn<Timer>("shortened");
    QTest::addColumn<BleUpdaterError::Error>("error");

    auto status = [](int opcode, quint8 value) {
        Faults f;
        f.common.failOpcode = opcode;
        f.common.failStatus = value;
        return f;
    };
    auto silent = [](int opcode) {
        Faults f;
        f.common.silentOpcode = opcode;
        return f;
    };
    QTest::newRow("start refused") << status(DfuService::StartRequest, 1) << Timer::None
                                   << BleUpdaterError::DfuOpcodeNotSupported;
    QTest::newRow("validate status 3") << status(DfuService::ValidateRequest, 3) << Timer::None
                                       << BleUpdaterError::DfuDataSizeExceedsLimit;
    QTest::newRow("downgrade refused on activate")
        << status(DfuService::ActivateRequest, 11) << Timer::None
        << BleUpdaterError::DfuDowngradeNotAllowed;
    QTest::newRow("run refused") << status(DfuService::RunRequest, 4) << Timer::None
                                 << BleUpdaterError::DfuFlashError;
    Faults corrupt;
    corrupt.common.corruptByteAt = 77;
    QTest::newRow("image arrives damaged")
        << corrupt << Timer::None << BleUpdaterError::DfuCrcError;

    QTest::newRow("no start response")
        << silent(DfuService::StartRequest) << Timer::Response << BleUpdaterError::ResponseTimeout;
    QTest::newRow("no validate response") << silent(DfuService::ValidateRequest) << Timer::Response
                                          << BleUpdaterError::ResponseTimeout;
    QTest::newRow("no receipts at all")
        << silent(DfuService::DataReceipt) << Timer::Response << BleUpdaterError::ResponseTimeout;
    Faults lastLost;
    lastLost.common.lostReceipts = {3}; // 200 bytes in 20-byte packets: receipts at 4, 8, 10
    QTest::newRow("final receipt lost")
        << lastLost << Timer::Response << BleUpdaterError::ResponseTimeout;

    Faults drop;
    drop.common.dropLinkAfterBytes = 60;
    QTest::newRow("link drops during the image")
        << drop << Timer::None << BleUpdaterError::UnexpectedDisconnect;
    Faults ignores;
    ignores.dfu.ignoreStartDfu = true;
    QTest::newRow("no restart into the boot loader")
        << ignores << Timer::Disconnected << BleUpdaterError::NoDisconnect;
    Faults application;
    application.dfu.restartsIntoApplication = true;
    QTest::newRow("restarts into its application")
        << application << Timer::None << BleUpdaterError::NotInBootloader;
    Faults gone;
    gone.reconnects = false;
    QTest::newRow("never comes back")
        << gone << Timer::KxService << BleUpdaterError::KxServiceTimeout;
    Faults noNotify;
    noNotify.dfu.controlWithoutNotify = true;
    QTest::newRow("boot loader service never ready")
        << noNotify << Timer::DfuService << BleUpdaterError::DfuServiceTimeout;
    Faults stays;
    stays.dfu.staysInBootloader = true;
    QTest::newRow("new image does not start")
        << stays << Timer::None << BleUpdaterError::NotInApplication;
}

void TestBleUpdater::fails()
{
    QFETCH(Faults, faults);
    QFETCH(Timer, shortened);
    QFETCH(BleUpdaterError::Error, error);

    SmartDevice device(SimDfuBootloader::DeviceInfo{});
    device.boot.faults = faults.common;
    device.boot.dfuFaults = faults.dfu;
    device.reconnects = faults.reconnects;
    device.updater.setTimeouts(timeoutsWith(shortened));
    QSignalSpy finished(&device.updater, &Updater::updateFinished);
    QSignalSpy errors(&device.updater, &Updater::errorChanged);

    device.connectPeer();
    QTRY_VERIFY(device.connected());
    device.updater.setFileData(bupDocument(forDevice, {{{}, testImage(200, 5)}}));
    device.updater.start();

    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, Long);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(device.updater.error(), error);
    QCOMPARE(device.updater.progress(), 100);
    QCOMPARE(device.updater.state(), Updater::Idle);
    QVERIFY(device.boot.installed().isEmpty() || error == BleUpdaterError::NotInApplication);

    // The link that goes after a failure reports nothing more.
    const int drops = device.disconnects;
    device.reconnects = false;
    device.boot.dropLink();
    QTRY_VERIFY(device.disconnects > drops);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(errors.count(), 1);
}

void TestBleUpdater::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<BleUpdaterError::Error>("error");
    QTest::newRow("another product")
        << bupDocument(QStringLiteral("<productId>0xA111</productId>"), {{{}, testImage(40, 1)}})
        << BleUpdaterError::FirmwareNotForProduct;
    QTest::newRow("empty image") << bupDocument(forDevice, {{{}, {}}})
                                 << BleUpdaterError::FileError;
    QTest::newRow("not a bup document") << QByteArray("<xup/>") << BleUpdaterError::FileError;
    // Nothing to install must not read as an installed update.
    QTest::newRow("no block") << bupDocument(forDevice, {}) << BleUpdaterError::FileError;
    QTest::newRow("no block for the device")
        << bupDocument(forDevice,
                       {{QStringLiteral("<productId>0xA111</productId>"), testImage(40, 1)},
                        {QStringLiteral("<minAppVersion>9.00</minAppVersion>"), testImage(40, 2)}})
        << BleUpdaterError::FirmwareNotForProduct;
}

// A file the device cannot take ends before the device is touched.
void TestBleUpdater::refusedFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(BleUpdaterError::Error, error);

    SmartDevice device(SimDfuBootloader::DeviceInfo{});
    QSignalSpy finished(&device.updater, &Updater::updateFinished);
    device.connectPeer();
    QTRY_VERIFY(device.connected());
    device.updater.setFileData(file);
    device.updater.start();

    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QCOMPARE(device.updater.error(), error);
    QCOMPARE(device.boot.linkDrops(), 0);
    QVERIFY(!device.boot.inBootloader());
    QVERIFY(device.boot.installed().isEmpty());
    QCOMPARE(device.boot.info().appVersion, SimDfuBootloader::DeviceInfo{}.appVersion);
}

void TestBleUpdater::startWithoutServiceFails()
{
    Updater updater;
    QSignalSpy finished(&updater, &Updater::updateFinished);
    updater.setFileData(bupDocument(forDevice, {{{}, testImage(40, 1)}}));
    updater.start();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(updater.error(), BleUpdaterError::NoTamseloService);
    QCOMPARE(updater.state(), Updater::Idle);
}

QTEST_GUILESS_MAIN(TestBleUpdater)
#include "tst_bleupdater.moc"
