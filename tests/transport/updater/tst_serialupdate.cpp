// The serial firmware update end to end: the update procedure on a worker
// thread, the engine's port driver on a pty, the device simulator in its
// application and boot-loader modes on the other end. Real time; every run
// is bounded and an update that does not return counts as a failure.
#include "platform/qslog/QsLog.h"
#include "tests/platform/qslog/KitLogRecorder.h"
#include "tests/qml/SourceFile.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/transport/updater/LostAnswerCases.h"
#include "tests/transport/updater/UpdateRun.h"
#include "transport/kxdirect/engine/EngineErrors.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <memory>

using kxdirect::UpdateState;
using updtest::Report;

Q_DECLARE_METATYPE(VuraviSimulator::Fault)
Q_DECLARE_METATYPE(VuraviSimulator::UnplugStep)

namespace {

constexpr quint32 NoValue = kxdirect::Updater::NoValue;
constexpr quint16 SolarCharger = 0xA053;
constexpr quint16 BatteryMonitor = 0x0203;
// The files are made for 0x163 -> 0x164 (make_dup.py --firmware-id 0x4164).
constexpr quint32 NewFirmware = 0x164;
constexpr quint16 AbsorptionVoltage = 0xEDF7;

QByteArray le16(quint16 v)
{
    QByteArray bytes(2, '\0');
    bytes[0] = char(v & 0xFF);
    bytes[1] = char(v >> 8);
    return bytes;
}

Report r(UpdateState s, quint32 v = NoValue)
{
    return {s, v};
}

QList<Report> programming(const QList<quint32>& percentages)
{
    QList<Report> out{r(kxdirect::ErasingDevice), r(kxdirect::Programming)};
    for (quint32 p : percentages)
        out.append(r(kxdirect::Programming, p));
    return out;
}

} // namespace

class TestSerialUpdate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void updatesAndCarriesSettings_data();
    void updatesAndCarriesSettings();
    void failuresEndWithTheirExitCode_data();
    void failuresEndWithTheirExitCode();
    void refusedFileNamesItsProduct_data();
    void refusedFileNamesItsProduct();
    void unsoundBlocksNeverErase_data();
    void unsoundBlocksNeverErase();
    void quitDuringUpdateReturnsPromptly();
    void unplugAtEachStepEndsInError_data();
    void unplugAtEachStepEndsInError();
    void lineLostDuringWriteBackStillUpdates();
    void recoveryFromBootLoaderSaysSettingsAreDefaults();
    void lostAnswerAtRaisedRateIsRetried_data();
    void lostAnswerAtRaisedRateIsRetried();

private:
    bool load(const QString& name, kxdirect::Firmware& firmware);
    // The simulator's identity and unlock value for this file.
    void prepareDevice(const kxdirect::Firmware& firmware, quint16 productId);
    // The flash holds exactly the file's blocks, in order.
    void checkFlash(const kxdirect::Firmware& firmware) const;

    // The port by a name of this test's own: the pty's number is free again
    // once the simulator unplugs, and another test's simulator that takes it
    // would answer an update that re-opens the line.
    QString port() const { return mLinkDir.filePath(QStringLiteral("tty")); }

    QTemporaryDir mLinkDir;
    std::unique_ptr<VuraviSimulator> mSim;
};

void TestSerialUpdate::init()
{
    mSim = std::make_unique<VuraviSimulator>();
    QVERIFY2(mSim->openPty(), qPrintable(mSim->errorString()));
    QVERIFY2(mSim->setLinkPath(port()), qPrintable(mSim->errorString()));
    mSim->setTextBlockInterval(0);
}

void TestSerialUpdate::cleanup()
{
    mSim.reset();
}

bool TestSerialUpdate::load(const QString& name, kxdirect::Firmware& firmware)
{
    QFile file(tcBuildFile(UPDATER_DUP_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    firmware.set(file.readAll().toStdString());
    return true;
}

void TestSerialUpdate::prepareDevice(const kxdirect::Firmware& firmware, quint16 productId)
{
    mSim->setProductId(productId);
    mSim->setNewFirmwareVersion(NewFirmware);
    const auto nonce = firmware.tree.get_optional<std::string>("zcm.firmware.nonce");
    if (nonce)
        mSim->setUnlockNonce(QByteArray::fromHex(QByteArray::fromStdString(*nonce)));
}

void TestSerialUpdate::checkFlash(const kxdirect::Firmware& firmware) const
{
    const std::vector<std::string> blocks = firmware.blocks();
    const QList<VuraviSimulator::FlashBlock> programmed = mSim->programmedBlocks();
    QCOMPARE(programmed.size(), qsizetype(blocks.size()));
    for (size_t i = 0; i < blocks.size(); ++i) {
        const QByteArray block = QByteArray::fromStdString(blocks[i]);
        QVERIFY(block.size() > 2);
        QCOMPARE(programmed[i].address, quint16(quint8(block[0]) | quint8(block[1]) << 8));
        QCOMPARE(programmed[i].data, block.mid(2));
    }
}

void TestSerialUpdate::updatesAndCarriesSettings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<quint16>("productId");
    QTest::addColumn<quint32>("baud");
    QTest::addColumn<QList<Report>>("expected");
    QTest::addColumn<int>("nonceLead"); // -1: no nonce; 1: any non-zero byte
    QTest::addColumn<VuraviSimulator::Fault>("fault");

    const QList<Report> start{r(kxdirect::LocatingDevice), r(kxdirect::EnteringBootmode)};
    const QList<Report> end{r(kxdirect::StartingNewFirmware), r(kxdirect::VerifyingNewVersion),
                            r(kxdirect::UpdateSuccessful)};

    QTest::newRow("content 1, 7 blocks, 19200")
        << "content1-7.dup" << SolarCharger << 0u
        << start + programming({14, 29, 43, 57, 71, 86, 100}) + end << 0
        << VuraviSimulator::Fault::None;
    QTest::newRow("content 2, 3 blocks, 115200")
        << "content2-3.dup" << SolarCharger << 115200u
        << start + QList<Report>{r(kxdirect::ChangingBaudrate)} + programming({33, 67, 100}) +
               QList<Report>{r(kxdirect::RestoringBaudrate)} + end
        << 1 << VuraviSimulator::Fault::None;
    QTest::newRow("battery monitor, 4 blocks, 57600")
        << "monitor-4.dup" << BatteryMonitor << 57600u
        << start + QList<Report>{r(kxdirect::ChangingBaudrate)} + programming({25, 50, 75, 100}) +
               QList<Report>{r(kxdirect::RestoringBaudrate)} + end
        << -1 << VuraviSimulator::Fault::None;
    // A boot loader that says no to the faster rate is programmed at the
    // rate it runs at, in one attempt.
    QTest::newRow("faster rate refused, programmed at 19200")
        << "content1-7.dup" << SolarCharger << 115200u
        << start + QList<Report>{r(kxdirect::ChangingBaudrate)} +
               programming({14, 29, 43, 57, 71, 86, 100}) + end
        << 0 << VuraviSimulator::Fault::BaudRefused;
    QTest::newRow("faster rate refused, battery monitor")
        << "monitor-4.dup" << BatteryMonitor << 57600u
        << start + QList<Report>{r(kxdirect::ChangingBaudrate)} + programming({25, 50, 75, 100}) +
               end
        << -1 << VuraviSimulator::Fault::BaudRefused;
}

void TestSerialUpdate::updatesAndCarriesSettings()
{
    QFETCH(QString, file);
    QFETCH(quint16, productId);
    QFETCH(quint32, baud);
    QFETCH(QList<Report>, expected);
    QFETCH(int, nonceLead);
    QFETCH(VuraviSimulator::Fault, fault);

    kxdirect::Firmware firmware;
    QVERIFY(load(file, firmware));
    prepareDevice(firmware, productId);
    mSim->setFault(fault);

    // A setting away from its default: the new firmware starts with the
    // default, the update must write the old value back after the restart.
    mSim->setRegister(AbsorptionVoltage, le16(1500));
    QList<QString> events;
    connect(mSim.get(), &VuraviSimulator::restartRequested, this,
            [&] { events.append(QStringLiteral("restart")); });
    connect(
        mSim.get(), &VuraviSimulator::registerWritten, this,
        [&](quint16 id, const QByteArray& value) {
            events.append(
                QStringLiteral("set %1=%2").arg(id, 0, 16).arg(QString::fromLatin1(value.toHex())));
        });

    const updtest::UpdateResult run = updtest::runUpdate(port(), firmware, productId, baud, 60000);
    QVERIFY(!run.hung);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.reports, expected);

    checkFlash(firmware);
    QCOMPARE(mSim->mode(), VuraviSimulator::Mode::Application);
    QCOMPARE(mSim->firmwareVersion(), NewFirmware);
    QCOMPARE(mSim->baudRate(), quint32(19200));
    QCOMPARE(mSim->eraseCount(), 1);
    if (nonceLead >= 0) {
        QCOMPARE(mSim->lastNonce().size(), 41);
        QCOMPARE(quint8(mSim->lastNonce()[0]) != 0, nonceLead != 0);
    }

    if (productId == SolarCharger) {
        // Read before, reset by the restart, written back after it.
        QCOMPARE(mSim->registerValue(AbsorptionVoltage), le16(1500));
        const int restart = events.lastIndexOf(QStringLiteral("restart"));
        QVERIFY(restart >= 0);
        QVERIFY2(events.indexOf(QStringLiteral("set edf7=dc05"), restart) > restart,
                 qPrintable(events.join(QLatin1Char(','))));
    }
}

void TestSerialUpdate::failuresEndWithTheirExitCode_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<VuraviSimulator::Fault>("fault");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("erases");
    QTest::addColumn<bool>("failedReport"); // the run ends with an UpdateFailed report
    QTest::addColumn<quint32>("baud");

    using F = VuraviSimulator::Fault;
    QTest::newRow("silent device") << "content1-7.dup" << F::Silence << 26 << 0 << true << 0u;
    QTest::newRow("file for another product")
        << "other-product.dup" << F::None << 90 << 0 << true << 0u;
    // Cut to 16 bits these ids would be every product there is.
    QTest::newRow("product ids above 16 bits")
        << "wide-product-ids.dup" << F::None << 90 << 0 << true << 0u;
    QTest::newRow("erase refused, five attempts")
        << "content1-7.dup" << F::EraseRefused << 92 << 0 << true << 0u;
    QTest::newRow("random value handed out")
        << "content1-7.dup" << F::RandomValueGiven << 32 << 0 << true << 0u;
    // The device has left its boot loader for a valid firmware of another
    // version: flashing the same file again cannot change that.
    QTest::newRow("wrong version after restart")
        << "content1-7.dup" << F::WrongVersionAfterRestart << 96 << 1 << true << 0u;
    QTest::newRow("stays in boot loader, battery monitor")
        << "monitor-4.dup" << F::StayInBoot << 93 << 5 << true << 0u;
}

void TestSerialUpdate::failuresEndWithTheirExitCode()
{
    QFETCH(QString, file);
    QFETCH(VuraviSimulator::Fault, fault);
    QFETCH(int, exitCode);
    QFETCH(int, erases);
    QFETCH(bool, failedReport);
    QFETCH(quint32, baud);

    kxdirect::Firmware firmware;
    QVERIFY(load(file, firmware));
    const quint16 productId =
        file.startsWith(QLatin1String("monitor")) ? BatteryMonitor : SolarCharger;
    prepareDevice(firmware, productId);
    mSim->setFault(fault);

    const updtest::UpdateResult run = updtest::runUpdate(port(), firmware, productId, baud, 120000);
    QVERIFY(!run.hung);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(!run.reports.isEmpty());
    QCOMPARE(run.reports.first(), r(kxdirect::LocatingDevice));
    QCOMPARE(run.reports.last().first == kxdirect::UpdateFailed, failedReport);
    QCOMPARE(mSim->eraseCount(), erases);
    if (erases == 0)
        QVERIFY(mSim->programmedBlocks().isEmpty());
}

void TestSerialUpdate::refusedFileNamesItsProduct_data()
{
    QTest::addColumn<QString>("tableName"); // what the lookup answers
    QTest::addColumn<bool>("hasLookup");
    QTest::addColumn<bool>("namedByTable"); // else by the file's description

    QTest::newRow("known to the table") << "Alvest 12/300" << true << true;
    QTest::newRow("unknown to the table") << QString() << true << false;
    QTest::newRow("no lookup") << QString() << false << false;
}

// The product table lives above the engine: the updater names the product a
// refused file is for through the lookup it is handed, and only for the id
// the file lists.
void TestSerialUpdate::refusedFileNamesItsProduct()
{
    QFETCH(QString, tableName);
    QFETCH(bool, hasLookup);
    QFETCH(bool, namedByTable);

    kxdirect::Firmware firmware;
    QVERIFY(load(QStringLiteral("other-product.dup"), firmware));
    prepareDevice(firmware, SolarCharger);
    QList<quint16> asked;
    kxdirect::Updater::ProductNameLookup lookup;
    if (hasLookup) {
        lookup = [&asked, tableName](uint16_t id) {
            asked.append(id); // on the worker, read after it has ended
            return tableName.toStdString();
        };
    }

    static const std::shared_ptr<KitLogRecorder> log = KitLogRecorder::install();
    QsLogging::Logger& logger = QsLogging::Logger::instance();
    logger.setIncludeLogLevel(false);
    logger.setIncludeTimestamp(false);
    log->take();
    const QsLogging::Level level = logger.loggingLevel();
    logger.setLoggingLevel(QsLogging::InfoLevel);
    const updtest::UpdateResult run =
        updtest::runUpdate(port(), firmware, SolarCharger, 0, 60000, lookup);
    logger.setLoggingLevel(level);

    QVERIFY(!run.hung);
    QCOMPARE(run.exitCode, 90);
    const QString name =
        namedByTable ? tableName : QString::fromStdString(firmware.getDescription());
    QVERIFY(!name.isEmpty());
    const QString expected =
        QStringLiteral("[KXDLIB] Firmware %1 not for this device. Skipping.").arg(name);
    const QStringList lines = log->takeTexts();
    QVERIFY2(lines.contains(expected), qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(asked, hasLookup ? QList<quint16>{0x0300} : QList<quint16>());
}

void TestSerialUpdate::unsoundBlocksNeverErase_data()
{
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<QString>("added");

    QTest::newRow("no blocks left") << true << QString();
    QTest::newRow("block without data") << false << QString();
    QTest::newRow("address-only block") << false << QStringLiteral("ABA=");
}

// The block list changed after loading: erasing for it would leave the
// device without any firmware, or with part of one.
void TestSerialUpdate::unsoundBlocksNeverErase()
{
    QFETCH(bool, emptied);
    QFETCH(QString, added);

    kxdirect::Firmware firmware;
    QVERIFY(load(QStringLiteral("content1-7.dup"), firmware));
    prepareDevice(firmware, SolarCharger);
    auto& list = firmware.tree.get_child("zcm.app");
    if (emptied)
        list.clear();
    else
        list.add("block", added.toStdString());

    const updtest::UpdateResult run = updtest::runUpdate(port(), firmware, SolarCharger, 0, 60000);
    QVERIFY(!run.hung);
    QCOMPARE(run.exitCode, 29);
    QCOMPARE(run.reports.last(), r(kxdirect::UpdateFailed));
    QCOMPARE(mSim->eraseCount(), 0);
    QCOMPARE(mSim->mode(), VuraviSimulator::Mode::Application);
}

void TestSerialUpdate::quitDuringUpdateReturnsPromptly()
{
    kxdirect::Firmware firmware;
    QVERIFY(load(QStringLiteral("content1-7.dup"), firmware));
    prepareDevice(firmware, SolarCharger);
    // At wire speed the update is still busy when the driver shuts down, as
    // it does when the program quits.
    mSim->setBytePacing(true);
    mSim->setFault(VuraviSimulator::Fault::StayInBoot); // five attempts: seconds of work

    const updtest::UpdateResult run = updtest::runUpdate(port(), firmware, SolarCharger, 0, 800);
    QVERIFY(run.hung);
    // Calls fail at once after the shutdown; a wait already running ends at
    // its deadline, and the longest is 5 s.
    QVERIFY2(run.windDownMs < 6000, qPrintable(QString::number(run.windDownMs)));
    QVERIFY(run.exitCode != 0);
}

void TestSerialUpdate::unplugAtEachStepEndsInError_data()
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

void TestSerialUpdate::unplugAtEachStepEndsInError()
{
    QFETCH(VuraviSimulator::UnplugStep, step);
    QFETCH(int, block);

    kxdirect::Firmware firmware;
    QVERIFY(load(QStringLiteral("content1-7.dup"), firmware));
    prepareDevice(firmware, SolarCharger);
    mSim->setUnplugAt(step, block);

    const updtest::UpdateResult run = updtest::runUpdate(port(), firmware, SolarCharger, 0, 60000);
    QVERIFY2(!run.hung, "the update had to be stopped");
    QVERIFY(!mSim->isOpen());
    // A lost line is a lost link, whichever step it hit.
    QCOMPARE(run.exitCode, 26);
    QCOMPARE(run.reports.last(), r(kxdirect::UpdateFailed));
}

// The new firmware runs when the line goes at the first setting written
// back: the update is done, with settings left to check.
void TestSerialUpdate::lineLostDuringWriteBackStillUpdates()
{
    kxdirect::Firmware firmware;
    QVERIFY(load(QStringLiteral("content1-7.dup"), firmware));
    prepareDevice(firmware, SolarCharger);
    mSim->setRegister(AbsorptionVoltage, le16(1500));
    mSim->setUnplugAt(VuraviSimulator::UnplugStep::Set);

    const updtest::UpdateResult run = updtest::runUpdate(port(), firmware, SolarCharger, 0, 60000);
    QVERIFY(!run.hung);
    QVERIFY(!mSim->isOpen());
    QCOMPARE(run.exitCode, int(kxdirect::ExitRestoreFailed));
    QCOMPARE(run.reports.last(), r(kxdirect::UpdateSuccessful));
    checkFlash(firmware);
    QCOMPARE(mSim->mode(), VuraviSimulator::Mode::Application);
    QCOMPARE(mSim->firmwareVersion(), NewFirmware);
}

// A device found in its boot loader (an earlier update broken off before the
// restart) is updated, but no settings could be read to carry over: the
// result says so instead of a plain success.
void TestSerialUpdate::recoveryFromBootLoaderSaysSettingsAreDefaults()
{
    kxdirect::Firmware firmware;
    QVERIFY(load(QStringLiteral("content1-7.dup"), firmware));
    prepareDevice(firmware, SolarCharger);
    mSim->enterBootLoader();
    int writes = 0;
    connect(mSim.get(), &VuraviSimulator::registerWritten, this, [&] { ++writes; });

    const updtest::UpdateResult run = updtest::runUpdate(port(), firmware, SolarCharger, 0, 60000);
    QVERIFY(!run.hung);
    QCOMPARE(run.exitCode, int(kxdirect::ExitSettingsNotMigrated));
    QCOMPARE(run.reports.last(), r(kxdirect::UpdateSuccessful));
    checkFlash(firmware);
    QCOMPARE(mSim->mode(), VuraviSimulator::Mode::Application);
    QCOMPARE(mSim->firmwareVersion(), NewFirmware);
    QCOMPARE(writes, 0);
}

void TestSerialUpdate::lostAnswerAtRaisedRateIsRetried_data()
{
    updtest::lostAnswerRows();
}

// The device and the engine end up at different rates: the engine looks for
// the device at 19200 in the same attempt, or the next attempt reopens the
// line at 19200 and finds it there.
void TestSerialUpdate::lostAnswerAtRaisedRateIsRetried()
{
    QFETCH(quint8, command);
    QFETCH(int, occurrence);
    QFETCH(int, revertMs);
    QFETCH(bool, sameAttempt);
    QFETCH(int, erases);

    kxdirect::Firmware firmware;
    QVERIFY(load(QStringLiteral("content1-7.dup"), firmware));
    prepareDevice(firmware, SolarCharger);
    mSim->setRegister(AbsorptionVoltage, le16(1500));
    mSim->setBaudRevertTimeout(revertMs);
    mSim->setAnswerLost(command, occurrence);

    const updtest::UpdateResult run =
        updtest::runUpdate(port(), firmware, SolarCharger, 115200, 60000);
    QVERIFY(!run.hung);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.reports.count(r(kxdirect::ChangingBaudrate)), sameAttempt ? 1 : 2);
    QCOMPARE(mSim->eraseCount(), erases);
    QCOMPARE(run.reports.last(), r(kxdirect::UpdateSuccessful));
    checkFlash(firmware);
    QCOMPARE(mSim->firmwareVersion(), NewFirmware);
    QCOMPARE(mSim->baudRate(), quint32(19200));
    QCOMPARE(mSim->registerValue(AbsorptionVoltage), le16(1500));
}

QTEST_GUILESS_MAIN(TestSerialUpdate)
#include "tst_serialupdate.moc"
