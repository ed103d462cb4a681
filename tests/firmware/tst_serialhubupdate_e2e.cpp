// A serial firmware update through the hub end to end: the device simulator
// on one side of a pty pair, the serial transport on the other, the hub and
// the serial updater in between, and a recording subscriber in the item
// service's place. The engine reaches the device through the transport's
// tunnel register. Real time, real QSerialPort; every wait is bounded.
#include "firmware/finders/DupUpdateFinder.h"
#include "firmware/updaters/KxifKxdirectUpdateRunner.h"
#include "firmware/updaters/KxifKxdirectUpdater.h"
#include "firmware/updaters/UpdateRegisters.h"
#include "tests/qml/SourceFile.h"
#include "tests/sim/SerialWiring.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/transport/updater/LostAnswerCases.h"
#include "tests/transport/updater/UpdateRun.h"
#include "transport/DynamicHub.h"
#include "transport/QtKxDirectStack.h"
#include "transport/kxdirect/dupfile/Firmware.h"
#include "transport/kxdirect/engine/EngineErrors.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QtTest>

#include <algorithm>
#include <memory>

namespace R = UpdateRegister;
using Runner = KxifKxdirectUpdater::UpdateRunner;

Q_DECLARE_METATYPE(VuraviSimulator::Fault)
Q_DECLARE_METATYPE(VuraviSimulator::UnplugStep)

namespace {

constexpr quint8 InterfaceId = 4;
constexpr quint16 Device = 1;
constexpr quint16 SolarCharger = 0xA053;
// The files are made for 0x163 -> 0x164; the simulator starts at 0x163.
constexpr quint32 NewFirmware = 0x164;
constexpr quint16 AbsorptionVoltage = 0xEDF7;
constexpr int IdentifyTimeoutMs = 15000;
// An update at 19200 baud through the tunnel takes a few seconds; a failed
// one runs into the engine's retries and time-outs.
constexpr int UpdateTimeoutMs = 120000;

QByteArray le16(quint16 v)
{
    return QByteArray(1, char(v & 0xFF)) + char(v >> 8);
}

QByteArray dupBytes(const QString& name)
{
    QFile file(tcBuildFile(UPDATER_DUP_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What reaches the item service.
class ItemServiceStandIn : public KxIf::SubscriberAbstract
{
public:
    void notify(const KxIf::Message& m) override
    {
        // Bytes from the device through the tunnel, which the updater opens
        // on the interface's device 0.
        if (m.deviceId == 0 && m.registerId == KxReg::Tunnel && m.length > 2 && m.data[0] == 0x81)
            ++tunnelData;
        if (m.deviceId != Device)
            return;
        const QByteArray data =
            m.data ? QByteArray(reinterpret_cast<const char*>(m.data), m.length) : QByteArray();
        if (m.registerId == R::Ack && data.size() >= 4 && quint8(data[0]) == R::UpdateStart &&
            data[1] == 0) {
            statuses.append(quint16(quint8(data[2]) | quint8(data[3]) << 8));
            notRestored = data.mid(4);
            progressAtStatus = progress;
        } else if (m.registerId == R::UpdateProgress && data.size() == 1)
            progress.append(quint8(data[0]));
        else if (m.registerId == R::UpdateAvailable && data.size() == 10)
            offer = data;
        else if (m.registerId == R::AppVersion && m.result == 0)
            ++versionReports;
    }

    bool ended() const { return statuses.size() >= 2; }

    QList<quint16> statuses;
    QList<int> progress;
    // The progress reports that came before the last status.
    QList<int> progressAtStatus;
    QByteArray offer;
    // What the last status carried after it: the settings not written back.
    QByteArray notRestored;
    int versionReports = 0;
    int tunnelData = 0;
};

} // namespace

class TestSerialHubUpdateE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void updatesThroughTheTunnel_data();
    void updatesThroughTheTunnel();
    void failuresAcknowledgeTheirCode_data();
    void failuresAcknowledgeTheirCode();
    void unplugEndsInErrorAndLeavesDeviceRecoverable_data();
    void unplugEndsInErrorAndLeavesDeviceRecoverable();
    void lostAnswerAtRaisedRateIsRetried_data();
    void lostAnswerAtRaisedRateIsRetried();
    void quittingMidUpdateDoesNotHang();
    void updatesWhileTheGuiThreadPaintsOnAOneThreadPool();
    void everySettingNotRestoredIsNamed();
    void portTakenOverByAnotherUnitIsNotUpdated();
    void badLineEndsWithinTheRetryLimits_data();
    void badLineEndsWithinTheRetryLimits();
    void refusedEraseEndsOnThePreviousFirmware();

private:
    void build(bool fastBaudRate);
    void startDriver();
    bool waitForDevice();
    bool start();
    void checkFlash(const QByteArray& dup) const;

    QTemporaryDir mDir;
    std::unique_ptr<VuraviSimulator> mSim;
    std::unique_ptr<DupUpdateFinder> mFinder;
    std::unique_ptr<KxIf::DynamicHub> mHub;
    std::unique_ptr<KxifKxdirectUpdater> mUpdater;
    std::unique_ptr<QtKxDirectStack> mDriver;
    ItemServiceStandIn mService;
};

void TestSerialHubUpdateE2e::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    QVERIFY(mDir.isValid());
}

void TestSerialHubUpdateE2e::init()
{
    mService = ItemServiceStandIn();
    mSim = std::make_unique<VuraviSimulator>();
    QVERIFY2(mSim->openPty(), qPrintable(mSim->errorString()));
    mSim->setTextBlockInterval(0);
    mSim->setProductId(SolarCharger);
    mSim->setNewFirmwareVersion(NewFirmware);
    kxdirect::Firmware firmware;
    firmware.set(dupBytes(QStringLiteral("content1-7.dup")).toStdString());
    const auto nonce = firmware.tree.get_optional<std::string>("zcm.firmware.nonce");
    if (nonce)
        mSim->setUnlockNonce(QByteArray::fromHex(QByteArray::fromStdString(*nonce)));
    mFinder = std::make_unique<DupUpdateFinder>();
    mHub = std::make_unique<KxIf::DynamicHub>();
}

void TestSerialHubUpdateE2e::cleanup()
{
    if (mUpdater) {
        mHub->clearSubscribers();
        mHub->clearCtrlSubscribers();
        mUpdater->shutdown();
    }
    // Its going waits for a runner still on its thread, which ends within
    // the engine's longest wait.
    mUpdater.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mDriver.reset();
    mHub.reset();
    mFinder.reset();
    mSim.reset();
}

void TestSerialHubUpdateE2e::build(bool fastBaudRate)
{
    mUpdater = std::make_unique<KxifKxdirectUpdater>(*mFinder, fastBaudRate);
    mUpdater->setPublisher(mHub.get());
    mUpdater->setSubscriber(&mService);
    mHub->connect(static_cast<KxIf::SubscriberAbstract*>(mUpdater.get()));
    mHub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(mUpdater.get()));
}

void TestSerialHubUpdateE2e::startDriver()
{
    mDriver = std::make_unique<QtKxDirectStack>(mSim->portPath(), InterfaceId, true, 2);
    wireSerialTransport(*mHub, *mDriver, InterfaceId);
    mDriver->start();
}

// The device is identified and the updater has its version.
bool TestSerialHubUpdateE2e::waitForDevice()
{
    const int before = mService.versionReports;
    return QTest::qWaitFor([&] { return mService.versionReports > before; }, IdentifyTimeoutMs);
}

bool TestSerialHubUpdateE2e::start()
{
    KxIf::Message start;
    start.interfaceId = InterfaceId;
    start.deviceId = Device;
    start.registerId = R::UpdateStart;
    return mUpdater->setRequest(start);
}

void TestSerialHubUpdateE2e::checkFlash(const QByteArray& dup) const
{
    kxdirect::Firmware firmware;
    firmware.set(dup.toStdString());
    const std::vector<std::string> blocks = firmware.blocks();
    const QList<VuraviSimulator::FlashBlock> programmed = mSim->programmedBlocks();
    QCOMPARE(programmed.size(), qsizetype(blocks.size()));
    for (size_t i = 0; i < blocks.size(); ++i) {
        const QByteArray block = QByteArray::fromStdString(blocks[i]);
        QCOMPARE(programmed[i].address, quint16(quint8(block[0]) | quint8(block[1]) << 8));
        QCOMPARE(programmed[i].data, block.mid(2));
    }
}

void TestSerialHubUpdateE2e::updatesThroughTheTunnel_data()
{
    QTest::addColumn<bool>("offered"); // else the user's file
    QTest::addColumn<bool>("fastBaudRate");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<VuraviSimulator::Fault>("fault");

    // Locating, boot mode, erase, seven blocks at 80 % of the bar from 10 %,
    // restart, verify, done.
    const QList<int> blocks{10, 21, 33, 44, 55, 66, 78, 90};
    QTest::newRow("user's file, 19200")
        << false << false << QList<int>{1, 2, 4} + blocks + QList<int>{92, 93, 100}
        << VuraviSimulator::Fault::None;
    QTest::newRow("offered file, faster rate")
        << true << true << QList<int>{1, 2, 3, 4} + blocks + QList<int>{91, 92, 93, 100}
        << VuraviSimulator::Fault::None;
    // The boot loader says no to the faster rate: the update goes on at the
    // rate it runs at, with nothing to restore.
    QTest::newRow("faster rate refused")
        << false << true << QList<int>{1, 2, 3, 4} + blocks + QList<int>{92, 93, 100}
        << VuraviSimulator::Fault::BaudRefused;
}

void TestSerialHubUpdateE2e::updatesThroughTheTunnel()
{
    QFETCH(bool, offered);
    QFETCH(bool, fastBaudRate);
    QFETCH(QList<int>, expected);
    QFETCH(VuraviSimulator::Fault, fault);

    const QByteArray dup = dupBytes(QStringLiteral("content1-7.dup"));
    QVERIFY(!dup.isEmpty());
    if (offered) {
        QFile copy(mDir.filePath(QStringLiteral("charger.dup")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(dup);
        copy.close();
        mFinder->setPathInfos({{mDir.path(), false, false}});
    }
    // A setting away from its default: the new firmware starts with the
    // default, the update writes the old value back after the restart.
    mSim->setRegister(AbsorptionVoltage, le16(1500));

    build(fastBaudRate);
    startDriver();
    QVERIFY(waitForDevice());
    if (offered) {
        QTRY_COMPARE_WITH_TIMEOUT(mService.offer.size(), 10, IdentifyTimeoutMs);
        QCOMPARE(quint8(mService.offer[0]) & 0x01, 0x01);
    } else {
        mUpdater->setUpdateContent({InterfaceId, Device}, dup);
    }

    mSim->setFault(fault);
    QVERIFY(start());
    QVERIFY(start()); // taken while running, and nothing more
    QTRY_VERIFY_WITH_TIMEOUT(mService.ended(), UpdateTimeoutMs);
    QCOMPARE(mService.statuses, (QList<quint16>{R::StartedStatus, 0}));
    QCOMPARE(mService.progress, expected);
    QCOMPARE(mService.progressAtStatus, expected.mid(0, expected.size() - 1));
    checkFlash(dup);
    QCOMPARE(mSim->mode(), VuraviSimulator::Mode::Application);
    QCOMPARE(mSim->firmwareVersion(), NewFirmware);
    QCOMPARE(mSim->registerValue(AbsorptionVoltage), le16(1500));

    // The content was used once: without an offer the next start is the
    // device's own write.
    if (!offered) {
        QVERIFY(waitForDevice());
        mService.statuses.clear();
        start();
        QVERIFY(mService.statuses.isEmpty());
    }
}

void TestSerialHubUpdateE2e::failuresAcknowledgeTheirCode_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("tunnelTaken");
    QTest::addColumn<quint16>("status");
    QTest::addColumn<bool>("tunnelUsed");

    QTest::newRow("content is no firmware") << QString() << false << quint16(0x801D) << false;
    QTest::newRow("tunnel lent to another")
        << QStringLiteral("content1-7.dup") << true << quint16(0x800A) << false;
    QTest::newRow("file for another product")
        << QStringLiteral("other-product.dup") << false << quint16(0x805A) << true;
}

void TestSerialHubUpdateE2e::failuresAcknowledgeTheirCode()
{
    QFETCH(QString, file);
    QFETCH(bool, tunnelTaken);
    QFETCH(quint16, status);
    QFETCH(bool, tunnelUsed);

    build(false);
    startDriver();
    QVERIFY(waitForDevice());
    if (tunnelTaken) {
        const quint8 open[2] = {0x00, 0x00};
        KxIf::Message m;
        m.interfaceId = InterfaceId;
        m.deviceId = Device;
        m.registerId = KxReg::Tunnel;
        m.data = open;
        m.length = 2;
        QVERIFY(mHub->setRequest(m));
        QVERIFY(mDriver->tunnelOpen());
    }
    const QByteArray content =
        file.isEmpty() ? QByteArrayLiteral("<zcm><app>broken") : dupBytes(file);
    mUpdater->setUpdateContent({InterfaceId, Device}, content);
    QVERIFY(start());
    QTRY_VERIFY_WITH_TIMEOUT(mService.ended(), UpdateTimeoutMs);
    QCOMPARE(mService.statuses, (QList<quint16>{R::StartedStatus, status}));
    QCOMPARE(mService.tunnelData > 0, tunnelUsed);
    QCOMPARE(mSim->eraseCount(), 0);
    QCOMPARE(mSim->mode(), VuraviSimulator::Mode::Application);
}

void TestSerialHubUpdateE2e::unplugEndsInErrorAndLeavesDeviceRecoverable_data()
{
    QTest::addColumn<VuraviSimulator::UnplugStep>("step");
    QTest::addColumn<int>("block");

    using S = VuraviSimulator::UnplugStep;
    QTest::newRow("first ping") << S::Ping << 0;
    QTest::newRow("enter boot") << S::EnterBoot << 0;
    QTest::newRow("erase") << S::Erase << 0;
    QTest::newRow("program block 3") << S::Program << 3;
    QTest::newRow("restart") << S::Restart << 0;
    QTest::newRow("verify") << S::Verify << 0;
}

void TestSerialHubUpdateE2e::unplugEndsInErrorAndLeavesDeviceRecoverable()
{
    QFETCH(VuraviSimulator::UnplugStep, step);
    QFETCH(int, block);

    const QByteArray dup = dupBytes(QStringLiteral("content1-7.dup"));
    build(false);
    startDriver();
    QVERIFY(waitForDevice());
    mSim->setUnplugAt(step, block);
    mUpdater->setUpdateContent({InterfaceId, Device}, dup);
    QVERIFY(start());
    QTRY_VERIFY_WITH_TIMEOUT(mService.ended(), UpdateTimeoutMs);
    QCOMPARE(mService.statuses.size(), 2);
    QCOMPARE(mService.statuses.first(), R::StartedStatus);
    const quint16 failure = mService.statuses.last();
    QVERIFY2(failure > R::FailedStatusBase && failure < R::StartedStatus,
             qPrintable(QString::number(failure, 16)));
    // The result comes while the update still looks busy, and the end of
    // the bar after it: the item service holds back the removal of a device
    // that is being updated only until then, and the page that waits for
    // the result must still find the device.
    QVERIFY(!mService.progressAtStatus.contains(100));
    QCOMPARE(mService.progress.last(), 100);

    // Plugged in again the device takes the same file: through the hub when
    // its application still runs, else straight from its boot loader, as
    // the program's recovery does.
    mSim->setUnplugAt(VuraviSimulator::UnplugStep::None);
    mDriver.reset();
    KxIf::CtrlMessage removed;
    removed.interfaceId = InterfaceId;
    removed.opcode = KxIf::CtrlMessage::Removed;
    mHub->notify(removed);
    QVERIFY2(mSim->openPty(), qPrintable(mSim->errorString()));
    if (mSim->mode() == VuraviSimulator::Mode::Application) {
        mService.statuses.clear();
        startDriver();
        QVERIFY(waitForDevice());
        mUpdater->setUpdateContent({InterfaceId, Device}, dup);
        QVERIFY(start());
        QTRY_VERIFY_WITH_TIMEOUT(mService.ended(), UpdateTimeoutMs);
        QCOMPARE(mService.statuses, (QList<quint16>{R::StartedStatus, 0}));
    } else {
        kxdirect::Firmware firmware;
        firmware.set(dup.toStdString());
        const updtest::UpdateResult run =
            updtest::runUpdate(mSim->portPath(), firmware, SolarCharger, 0, UpdateTimeoutMs);
        QVERIFY(!run.hung);
        // Updated, with no settings to carry over from the boot loader.
        QCOMPARE(run.exitCode, int(kxdirect::ExitSettingsNotMigrated));
    }
    checkFlash(dup);
    QCOMPARE(mSim->firmwareVersion(), NewFirmware);
}

void TestSerialHubUpdateE2e::lostAnswerAtRaisedRateIsRetried_data()
{
    updtest::lostAnswerRows();
}

// A device left at another speed than the program's is found again at
// 19200: in the same attempt when the whole file is programmed already,
// else by the next attempt.
void TestSerialHubUpdateE2e::lostAnswerAtRaisedRateIsRetried()
{
    QFETCH(quint8, command);
    QFETCH(int, occurrence);
    QFETCH(int, revertMs);
    QFETCH(bool, sameAttempt);
    QFETCH(int, erases);

    const QByteArray dup = dupBytes(QStringLiteral("content1-7.dup"));
    mSim->setRegister(AbsorptionVoltage, le16(1500));
    mSim->setBaudRevertTimeout(revertMs);
    build(true);
    startDriver();
    QVERIFY(waitForDevice());
    mSim->setAnswerLost(command, occurrence);
    mUpdater->setUpdateContent({InterfaceId, Device}, dup);
    QVERIFY(start());
    QTRY_VERIFY_WITH_TIMEOUT(mService.ended(), UpdateTimeoutMs);
    QCOMPARE(mService.statuses, (QList<quint16>{R::StartedStatus, 0}));
    // A second attempt starts over: the bar goes back to the speed change.
    const QList<int>& bar = mService.progress;
    const auto back = std::adjacent_find(bar.begin(), bar.end(),
                                         [](int before, int after) { return after < before; });
    QCOMPARE(back == bar.end(), sameAttempt);
    if (!sameAttempt)
        QCOMPARE(*std::next(back), 3);
    QCOMPARE(mSim->eraseCount(), erases);
    checkFlash(dup);
    QCOMPARE(mSim->firmwareVersion(), NewFirmware);
    QCOMPARE(mSim->baudRate(), quint32(19200));
    QCOMPARE(mSim->registerValue(AbsorptionVoltage), le16(1500));
}

void TestSerialHubUpdateE2e::quittingMidUpdateDoesNotHang()
{
    // At wire speed and with a device that never leaves its boot loader the
    // update is busy for a long time.
    mSim->setBytePacing(true);
    mSim->setFault(VuraviSimulator::Fault::StayInBoot);
    build(false);
    startDriver();
    QVERIFY(waitForDevice());
    mUpdater->setUpdateContent({InterfaceId, Device}, dupBytes(QStringLiteral("content1-7.dup")));
    QVERIFY(start());
    QTRY_VERIFY_WITH_TIMEOUT(mService.progress.contains(10), UpdateTimeoutMs);

    // As on quitting: the hub lets go of its subscribers, the updater gives
    // its runner up and goes, and the application stops turning its loop.
    mHub->clearSubscribers();
    mHub->clearCtrlSubscribers();
    mUpdater->shutdown();
    QElapsedTimer going;
    going.start();
    mUpdater.reset();
    // Given up, the runner ends within the engine's longest wait, which the
    // updater's going waits for.
    QVERIFY2(going.elapsed() < 30000, qPrintable(QString::number(going.elapsed())));
    mDriver.reset();
}

// As on a machine with one CPU, where the global pool has one thread: the GUI
// thread paints into an image all along the update, and the raster engine
// hands each large fill to that pool and waits for it. A runner on that pool,
// waiting for the GUI thread, would hold the one thread the paint waits for.
void TestSerialHubUpdateE2e::updatesWhileTheGuiThreadPaintsOnAOneThreadPool()
{
    QThreadPool* const pool = QThreadPool::globalInstance();
    const int poolThreads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    const auto restorePool = qScopeGuard([&] { pool->setMaxThreadCount(poolThreads); });

    const QByteArray dup = dupBytes(QStringLiteral("content1-7.dup"));
    build(false);
    startDriver();
    QVERIFY(waitForDevice());
    mUpdater->setUpdateContent({InterfaceId, Device}, dup);

    // Rows enough for the fill to be split across the pool.
    QImage canvas(640, 640, QImage::Format_ARGB32_Premultiplied);
    int paintsDuringUpdate = 0;
    QTimer painting;
    painting.setInterval(2);
    connect(&painting, &QTimer::timeout, this, [&] {
        QPainter painter(&canvas);
        painter.fillRect(canvas.rect(), QColor(20, 120, 200, 128));
        if (!mService.statuses.isEmpty() && !mService.ended())
            ++paintsDuringUpdate;
    });
    painting.start();
    QVERIFY(start());
    QTRY_VERIFY_WITH_TIMEOUT(mService.ended(), UpdateTimeoutMs);
    painting.stop();
    QCOMPARE(mService.statuses, (QList<quint16>{R::StartedStatus, 0}));
    QVERIFY(paintsDuringUpdate > 0);
    checkFlash(dup);
    QCOMPARE(mSim->firmwareVersion(), NewFirmware);
}

// A device that refuses to take back 22 settings with long labels outside
// ASCII after the update: the result names every one of them, whole.
void TestSerialHubUpdateE2e::everySettingNotRestoredIsNamed()
{
    static const char* const names[] = {
        "KX_REG_BAT_VOLTAGE",           "KX_REG_BAT_STARTUP_MIN_VOLTAGE",
        "KX_REG_CHARGE_CURRENT_LIMIT",  "KX_REG_ABSORPTION_VOLTAGE",
        "KX_REG_FLOAT_VOLTAGE",         "KX_REG_EQUALIZE_VOLTAGE",
        "KX_REG_ABSORPTION_TIME_LIMIT", "KX_REG_AUTO_EQUALIZE",
        "KX_REG_LOW_BAT_TEMP_LEVEL",    "KX_REG_REBULK_VOLTAGE_OFFSET",
        "KX_REG_EQUALISATION_DURATION", "KX_REG_TAIL_CURRENT",
        "KX_REG_ADAPTIVE_MODE",         "KX_REG_BAT_CHEMISTRY",
        "KX_REG_LOAD_USER_LOW_VOLTAGE", "KX_REG_LOAD_USER_HIGH_VOLTAGE",
        "KX_REG_LOAD_AES_TIMER",        "KX_REG_RELAY_CHARGER_MODE",
        "KX_REG_RELAY_LOW_VOLTAGE",     "KX_REG_RELAY_LOW_VOLTAGE_CLEAR",
        "KX_REG_RELAY_HIGH_VOLTAGE",    "KX_REG_RELAY_HIGH_VOLTAGE_CLEAR"};
    QStringList labels;
    QByteArray kxregs = "<kxregs>\n";
    for (const char* name : names) {
        const std::optional<quint16> id = mSim->registerIdOf(QLatin1String(name));
        QVERIFY2(id, name);
        if (!mSim->hasRegister(*id))
            mSim->setRegister(*id, le16(100));
        const QString label = QStringLiteral("réglage_%1_de_la_tension_de_charge_n°%2")
                                  .arg(QString::fromLatin1(name).mid(7).toLower())
                                  .arg(labels.size() + 1);
        labels.append(label);
        kxregs += QStringLiteral("<kxreg label=\"%1\" get=\"%2\"/>\n").arg(label).arg(*id).toUtf8();
        mSim->setWriteRefused(*id, 0x02);
    }
    kxregs += "</kxregs>";
    QByteArray dup = dupBytes(QStringLiteral("content1-7.dup"));
    const qsizetype from = dup.indexOf("<kxregs>");
    const qsizetype to = dup.indexOf("</kxregs>");
    QVERIFY(from > 0 && to > from);
    dup.replace(from, to + 9 - from, kxregs);

    build(false);
    startDriver();
    QVERIFY(waitForDevice());
    mUpdater->setUpdateContent({InterfaceId, Device}, dup);
    QVERIFY(start());
    QTRY_VERIFY_WITH_TIMEOUT(mService.ended(), UpdateTimeoutMs);
    QCOMPARE(mService.statuses,
             (QList<quint16>{R::StartedStatus, quint16(R::FailedStatusBase | 95)}));
    QVERIFY(labels.join(QLatin1Char(',')).toUtf8().size() > 1000);
    QCOMPARE(QString::fromUtf8(mService.notRestored).split(QLatin1Char(',')), labels);
    QCOMPARE(mSim->firmwareVersion(), NewFirmware);
}

// The user's unit is unplugged while its settings are read, and another
// unit of the same model comes up under the same port name; the port is
// opened again as the device scanner does. The update must stop rather
// than carry on with the other unit.
void TestSerialHubUpdateE2e::portTakenOverByAnotherUnitIsNotUpdated()
{
    const QString link = mDir.filePath(QStringLiteral("ttyTakenOver"));
    mSim->setSerialNumber(QStringLiteral("HQ1111AAAAA"));
    QVERIFY2(mSim->setLinkPath(link), qPrintable(mSim->errorString()));
    build(false);
    mDriver = std::make_unique<QtKxDirectStack>(link, InterfaceId, true, 2);
    wireSerialTransport(*mHub, *mDriver, InterfaceId);
    mDriver->start();
    QVERIFY(waitForDevice());

    // The first register read from here on is the update's, of the settings.
    QSignalSpy unplugged(mSim.get(), &VuraviSimulator::unplugged);
    mSim->setUnplugAt(VuraviSimulator::UnplugStep::Get);
    mUpdater->setUpdateContent({InterfaceId, Device}, dupBytes(QStringLiteral("content1-7.dup")));
    QVERIFY(start());
    // The other unit comes up once the program has lost the line.
    QTRY_VERIFY_WITH_TIMEOUT(!unplugged.isEmpty() && !mDriver->portOpen(), IdentifyTimeoutMs);
    mSim->setSerialNumber(QStringLiteral("HQ2222BBBBB"));
    QVERIFY2(mSim->openPty(), qPrintable(mSim->errorString()));
    QVERIFY(mSim->setLinkPath(link));
    mDriver->start();
    QVERIFY(mDriver->portOpen());

    QTRY_VERIFY_WITH_TIMEOUT(mService.ended(), UpdateTimeoutMs);
    QCOMPARE(mService.statuses,
             (QList<quint16>{R::StartedStatus, quint16(R::FailedStatusBase | 26)}));
    QCOMPARE(mSim->eraseCount(), 0);
    QCOMPARE(mSim->mode(), VuraviSimulator::Mode::Application);
    QVERIFY(mSim->firmwareVersion() != NewFirmware);
}

void TestSerialHubUpdateE2e::badLineEndsWithinTheRetryLimits_data()
{
    QTest::addColumn<int>("every"); // the line spoils every n-th frame the device sends
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("attempts"); // whole attempts begun

    // Each spoilt answer is made up for by the request sent again, also the
    // faster rate's command, which goes again at that rate, where the device
    // went: all in one attempt, even when every second answer is spoilt.
    QTest::newRow("every third answer, faster rate") << 3 << 0 << 1;
    QTest::newRow("every second answer, faster rate") << 2 << 0 << 1;
    // No answer ever comes whole: the first ping's ten sends, and the end.
    QTest::newRow("every answer") << 1 << int(kxdirect::ExitNoResponse) << 0;
}

// On a line that spoils answers now and then the update ends with success or
// with the code of the step that failed, after at most five whole attempts,
// and never asks the device more often than each exchange allows: counted by
// the device, which sees the same request again until its answer went out
// whole.
void TestSerialHubUpdateE2e::badLineEndsWithinTheRetryLimits()
{
    QFETCH(int, every);
    QFETCH(int, result);
    QFETCH(int, attempts);

    const QByteArray dup = dupBytes(QStringLiteral("content1-7.dup"));
    mSim->setRegister(AbsorptionVoltage, le16(1500));
    build(true); // as the window run makes it
    startDriver();
    QVERIFY(waitForDevice());
    mUpdater->setUpdateContent({InterfaceId, Device}, dup);
    mSim->clearReceived();
    mSim->setFault(VuraviSimulator::Fault::BadChecksum);
    mSim->setFaultEvery(every);
    QVERIFY(start());
    QTRY_VERIFY_WITH_TIMEOUT(mService.ended(), UpdateTimeoutMs);
    mSim->setFault(VuraviSimulator::Fault::None);

    // Sends in a row: ten for the ping, the unlocking handshake and the
    // settings' write, one for the restart, three for the others; a setting
    // is read up to three times over while its read fails.
    static const QHash<quint8, int> sends{{0x0, 3}, {0x1, 10}, {0x2, 3}, {0x4, 3},
                                          {0x5, 3}, {0x6, 1},  {0x7, 9}, {0x8, 10},
                                          {0x9, 3}, {0xB, 10}, {0xC, 10}};
    const QHash<quint8, VuraviSimulator::RequestRuns> runs = mSim->requestRuns();
    for (auto it = runs.begin(); it != runs.end(); ++it) {
        QVERIFY2(sends.contains(it.key()), qPrintable(QString::number(it.key())));
        QVERIFY2(it.value().longest <= sends.value(it.key()),
                 qPrintable(QStringLiteral("command %1 sent %2 times in a row")
                                .arg(it.key())
                                .arg(it.value().longest)));
    }
    if (every == 1)
        QCOMPARE(runs.value(0x1).longest, 10);

    // An attempt begins at the speed change, or at the erase without one.
    const QList<int>& bar = mService.progress;
    int begun = 0;
    for (qsizetype i = 0; i < bar.size(); ++i)
        begun += bar[i] == 3 || (bar[i] == 4 && (i == 0 || bar[i - 1] != 3));
    QCOMPARE(begun, attempts);
    QVERIFY(runs.value(0xB).runs <= 5); // one random value asked per attempt

    const quint16 failed = result ? quint16(R::FailedStatusBase | result) : quint16(0);
    QCOMPARE(mService.statuses, (QList<quint16>{R::StartedStatus, failed}));
    if (result == 0) {
        // Blocks whose answer was spoilt were programmed twice; the flash
        // holds each once.
        kxdirect::Firmware firmware;
        firmware.set(dup.toStdString());
        QMap<quint16, QByteArray> image;
        for (const std::string& block : firmware.blocks())
            image.insert(quint16(quint8(block[0]) | quint8(block[1]) << 8),
                         QByteArray::fromStdString(block.substr(2)));
        QCOMPARE(mSim->flashImage(), image);
        QCOMPARE(mSim->mode(), VuraviSimulator::Mode::Application);
        QCOMPARE(mSim->firmwareVersion(), NewFirmware);
        QCOMPARE(mSim->registerValue(AbsorptionVoltage), le16(1500));
    } else {
        // Lost before anything was erased: the old firmware is still there
        // for the next update to replace, and runs again once a boot loader
        // was reached.
        QCOMPARE(mSim->eraseCount(), 0);
        QVERIFY(mSim->firmwareVersion() != NewFirmware);
        QCOMPARE(mSim->mode(), VuraviSimulator::Mode::Application);
        QCOMPARE(mService.notRestored, attempts > 0
                                           ? QByteArray(KxifKxdirectUpdater::PreviousFirmwareNote)
                                           : QByteArray());
    }
}

// A boot loader that refuses the erase has the application it started from
// intact: the device is restarted into it before the result goes out, and
// the result says so.
void TestSerialHubUpdateE2e::refusedEraseEndsOnThePreviousFirmware()
{
    build(true); // as the window run makes it
    startDriver();
    QVERIFY(waitForDevice());
    mUpdater->setUpdateContent({InterfaceId, Device}, dupBytes(QStringLiteral("content1-7.dup")));
    mSim->setFault(VuraviSimulator::Fault::EraseRefused);
    QVERIFY(start());
    QTRY_VERIFY_WITH_TIMEOUT(mService.ended(), UpdateTimeoutMs);
    QCOMPARE(mService.statuses,
             (QList<quint16>{R::StartedStatus, quint16(R::FailedStatusBase | 92)}));
    // The restart came before the result.
    QCOMPARE(mService.notRestored, QByteArray(KxifKxdirectUpdater::PreviousFirmwareNote));
    QCOMPARE(mSim->mode(), VuraviSimulator::Mode::Application);
    QCOMPARE(mSim->eraseCount(), 0);
    QVERIFY(mSim->firmwareVersion() != NewFirmware);
    // And the program finds it running again.
    QVERIFY(waitForDevice());
}

QTEST_GUILESS_MAIN(TestSerialHubUpdateE2e)
#include "tst_serialhubupdate_e2e.moc"
