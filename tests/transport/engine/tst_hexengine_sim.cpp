// The engine end to end: the Qt serial driver on one side of a pty, the
// device simulator on the other, the engine on a worker thread as in an
// update. The test's thread is the GUI thread: it runs the driver and the
// simulator while the engine blocks. Every wait is bounded.
#include "tests/sim/VuraviSimulator.h"
#include "transport/kxdirect/engine/EngineErrors.h"
#include "transport/kxdirect/engine/HexProto.h"
#include "transport/kxdirect/engine/QtSerialDriver.h"
#include "transport/kxdirect/engine/ZcmSerial.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace kxdirect;
using std::chrono::milliseconds;

namespace {

QByteArray le(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char(value >> (8 * i)));
    return out;
}

constexpr quint16 TestRegister = 0x2010;

} // namespace

class TestHexEngineSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pingAndDeviceId();
    void registerGetAndSet();
    void missingRegister();
    void silentDeviceTimesOut();
    void receptionErrorAnswer();
    void unplugMidWaitEndsInError();
    void quitDuringWaitReturnsQuickly();

private:
    // Runs the engine's part on a worker thread while this thread serves the
    // driver and the simulator; false when it overran limitMs (the driver is
    // then shut down so the engine ends within its own deadline).
    bool runEngine(const std::function<void()>& work, int limitMs = 10000);

    std::unique_ptr<VuraviSimulator> mSim;
    std::unique_ptr<QtSerialDriver> mDriver;
    std::unique_ptr<ZcmSerial> mSerial;
    std::unique_ptr<HexProto> mProto;
};

void TestHexEngineSim::init()
{
    mSim = std::make_unique<VuraviSimulator>();
    QVERIFY2(mSim->openPty(), qPrintable(mSim->errorString()));
    mSim->setTextBlockInterval(0);
    mSim->setRegister(TestRegister, le(1234, 2));
    mDriver = std::make_unique<QtSerialDriver>(mSim->portPath());
    mSerial = std::make_unique<ZcmSerial>(*mDriver);
    mProto = std::make_unique<HexProto>(*mSerial);
    bool opened = false;
    QVERIFY(runEngine([&] { opened = mSerial->open(); }));
    QVERIFY(opened);
}

void TestHexEngineSim::cleanup()
{
    mProto.reset();
    if (mSerial)
        runEngine([this] { mSerial.reset(); }, 3000);
    mDriver.reset();
    mSim.reset();
}

bool TestHexEngineSim::runEngine(const std::function<void()>& work, int limitMs)
{
    std::atomic<bool> done{false};
    std::thread engine([&] {
        work();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const bool inTime = done;
    if (!inTime && mDriver)
        mDriver->shutdown();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    engine.join();
    return inTime;
}

void TestHexEngineSim::pingAndDeviceId()
{
    mSim->setProductId(0xA053);
    mSim->setFirmwareVersion(0x000115);
    bool pinged = false;
    bool identified = false;
    VersionId version;
    std::uint16_t id = 0;
    QVERIFY(runEngine([&] {
        pinged = mProto->ping(version, 10, milliseconds(500));
        identified = mProto->getDeviceId(id);
    }));
    QVERIFY(pinged);
    QCOMPARE(QString::fromStdString(version.toString()), "application v1.15");
    QVERIFY(identified);
    QCOMPARE(id, std::uint16_t(0xA053));
}

void TestHexEngineSim::registerGetAndSet()
{
    int getResult = 1;
    int setResult = 1;
    int readBack = 1;
    std::uint16_t before = 0;
    std::uint16_t after = 0;
    QVERIFY(runEngine([&] {
        HexMsg response;
        getResult = mProto->getRegister(TestRegister, response);
        response >> before;

        // A set is a plain exchange: command 8, register, flags, value.
        HexMsg set;
        set.putU8(0x8);
        set.putU16(TestRegister);
        set.putU8(0);
        set.putU16(4321);
        const HexRspCode codes[] = {HexRspCode(0x8), RspError};
        HexMsg answer;
        setResult = mSerial->sendAndWaitForResponses(set, codes, 2, answer, 3, milliseconds(500));

        HexMsg again;
        readBack = mProto->getRegister(TestRegister, again);
        again >> after;
    }));
    QCOMPARE(getResult, 0);
    QCOMPARE(before, std::uint16_t(1234));
    QCOMPARE(setResult, 0);
    QCOMPARE(readBack, 0);
    QCOMPARE(after, std::uint16_t(4321));
    QCOMPARE(mSim->registerValue(TestRegister), le(4321, 2));
}

void TestHexEngineSim::missingRegister()
{
    int result = 0;
    QVERIFY(runEngine([&] {
        HexMsg response;
        result = mProto->getRegister(0x7F7F, response);
    }));
    QCOMPARE(result, -3);
}

void TestHexEngineSim::silentDeviceTimesOut()
{
    mSim->setFault(VuraviSimulator::Fault::Silence);
    int result = 0;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(runEngine([&] {
        try {
            VersionId version;
            mProto->ping(version, 2, milliseconds(200));
        } catch (...) {
            result = resultOfCurrentException();
        }
    }));
    QCOMPARE(result, ExitNoResponse);
    QVERIFY(clock.elapsed() >= 380);
    QCOMPARE(mSim->receivedHexRequests(), 2);
}

void TestHexEngineSim::receptionErrorAnswer()
{
    mSim->setFault(VuraviSimulator::Fault::ReceptionError);
    int result = 0;
    bool threw = false;
    QVERIFY(runEngine([&] {
        HexMsg response;
        result = mProto->getRegister(TestRegister, response);
        try {
            VersionId version;
            mProto->ping(version, 2, milliseconds(500));
        } catch (const no_response&) {
            threw = true;
        }
    }));
    QCOMPARE(result, -2);
    QVERIFY(threw);
    // Each reception error cost one attempt and was resent at once.
    QCOMPARE(mSim->receivedHexRequests(), int(mProto->attempts) + 2);
}

void TestHexEngineSim::unplugMidWaitEndsInError()
{
    mSim->setFault(VuraviSimulator::Fault::Silence);
    int result = 0;
    QTimer::singleShot(150, mSim.get(), [this] { mSim->unplug(); });
    QVERIFY(runEngine([&] {
        HexMsg response;
        result = mProto->getRegister(TestRegister, response); // 3 attempts of 2 s
    }));
    // The attempt in progress runs out, the resend finds the line gone: a
    // send failure after one request, not a time-out after three.
    QCOMPARE(result, -3);
    QCOMPARE(mSim->receivedHexRequests(), 1);
    QVERIFY(!mDriver->isOpen());
}

void TestHexEngineSim::quitDuringWaitReturnsQuickly()
{
    mSim->setFault(VuraviSimulator::Fault::Silence);
    bool threw = false;
    QTimer::singleShot(100, mDriver.get(), [this] { mDriver->shutdown(); });
    QVERIFY(runEngine([&] {
        try {
            VersionId version;
            mProto->ping(version, 10, milliseconds(1000)); // 10 s when nothing ends it
        } catch (const no_response&) {
            threw = true;
        }
    }));
    // The attempt under way runs out; every later attempt fails at the
    // driver without reaching the line, so the wait ends after one attempt.
    QVERIFY(threw);
    QCOMPARE(mSim->receivedHexRequests(), 1);
    // Later calls fail at once instead of waiting for the GUI thread.
    QVERIFY(!mDriver->txData(":154\n"));
}

QTEST_MAIN(TestHexEngineSim)
#include "tst_hexengine_sim.moc"
