// The serial transport end to end: the port driver on one side of a pty
// pair, the device simulator on the other, the hub in between and a
// recording subscriber behind it. Real time, real QSerialPort; every wait is
// bounded.
#include "tests/sim/SerialWiring.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/transport/KxSerialTestKit.h"
#include "transport/DynamicHub.h"
#include "transport/QtKxDirectStack.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtTest/QtTest>

#include <memory>

using KxIf::CtrlMessage;
using KxIf::Message;
using kxtest::le;
using kxtest::Recorded;
using kxtest::Recorder;

namespace {

constexpr quint8 InterfaceId = 4;

// Identification over hex needs the first keep-alive ping (3.2 s) and a
// few answers; over text, the first block.
constexpr int IdentifyTimeoutMs = 10000;

QByteArray getFrame(quint16 reg)
{
    return kxtest::registerFrame('7', reg, 0, {}).chopped(1);
}

// Counts the timer events of this thread that are not the simulator's:
// what wakes the driver without a byte on the line.
class TimerWakes : public QObject
{
public:
    explicit TimerWakes(const QObject* simulator) : mSimulator(simulator)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    int count() const { return mCount; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && qobject_cast<QTimer*>(watched)) {
            const QObject* owner = watched;
            while (owner && owner != mSimulator)
                owner = owner->parent();
            mCount += owner == nullptr;
        }
        return false;
    }

private:
    const QObject* mSimulator;
    int mCount = 0;
};

} // namespace

class TestSerialE2e : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keepAliveAndIdentificationOverHex();
    void cachedTextValueWithoutTraffic();
    void getAndSetThenReady();
    void speedChangeAndBack();
    void resendOnEleventhTickThenGiveUp();
    void unplugRemovesDevice();
    void wakesOnlyWhenSomethingIsDue();
    void receivedLinesLogged();

private:
    // Wires the driver to the hub the way the scanner does and starts it.
    void startDriver();
    bool identified() const { return mRecorder.countCtrl(CtrlMessage::Added, 1) > 0; }
    bool request(quint16 reg, quint16 device = 1);
    bool write(quint16 reg, const QByteArray& data, quint16 device = 1);
    int getFramesFor(quint16 reg) const;

    std::unique_ptr<VuraviSimulator> mSim;
    std::unique_ptr<KxIf::DynamicHub> mHub;
    std::unique_ptr<QtKxDirectStack> mDriver;
    Recorder mRecorder;
};

void TestSerialE2e::init()
{
    mRecorder.clear();
    mSim = std::make_unique<VuraviSimulator>();
    QVERIFY2(mSim->openPty(), qPrintable(mSim->errorString()));
    mHub = std::make_unique<KxIf::DynamicHub>();
    mHub->connect(static_cast<KxIf::SubscriberAbstract*>(&mRecorder));
    mHub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(&mRecorder));
}

void TestSerialE2e::cleanup()
{
    mDriver.reset();
    mSim.reset();
    mHub.reset();
}

void TestSerialE2e::startDriver()
{
    mDriver = std::make_unique<QtKxDirectStack>(mSim->portPath(), InterfaceId);
    wireSerialTransport(*mHub, *mDriver, InterfaceId);
    mDriver->start();
}

bool TestSerialE2e::request(quint16 reg, quint16 device)
{
    Message m;
    m.interfaceId = InterfaceId;
    m.deviceId = device;
    m.registerId = reg;
    return mHub->publishRequest(m);
}

bool TestSerialE2e::write(quint16 reg, const QByteArray& data, quint16 device)
{
    Message m;
    m.interfaceId = InterfaceId;
    m.deviceId = device;
    m.registerId = reg;
    m.data = reinterpret_cast<const quint8*>(data.constData());
    m.length = quint16(data.size());
    return mHub->setRequest(m);
}

int TestSerialE2e::getFramesFor(quint16 reg) const
{
    int n = 0;
    for (const QByteArray& frame : mSim->receivedFrames())
        n += frame.toUpper() == getFrame(reg);
    return n;
}

void TestSerialE2e::keepAliveAndIdentificationOverHex()
{
    // No text blocks: only the keep-alive ping can find the device.
    mSim->setTextBlockInterval(0);
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(identified(), IdentifyTimeoutMs);

    QCOMPARE(mRecorder.last(0x0100)->data, QByteArray::fromHex("0053A0FE"));
    QCOMPARE(mRecorder.last(0x0102)->data, QByteArray::fromHex("00630100"));
    QCOMPARE(mRecorder.last(0x010A)->data, QByteArray("ZV2231K7QXM"));
    QCOMPARE(mRecorder.last(0x0100, 0), nullptr);
    QVERIFY(request(0x010C, 0));
    QCOMPARE(mRecorder.last(0x010C, 0)->data, QtKxDirectStack::interfaceNameFor(mSim->portPath()));

    // Pings every 5 s keep a quiet device connected.
    mSim->clearReceived();
    QTRY_VERIFY_WITH_TIMEOUT(mSim->receivedFrames().contains(":154"), 7000);
    QCOMPARE(mRecorder.countCtrl(CtrlMessage::Removed, 1), 0);
}

void TestSerialE2e::cachedTextValueWithoutTraffic()
{
    mSim->setTextBlockInterval(200);
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(identified(), IdentifyTimeoutMs);
    // The first block after identification brings the text values.
    QTRY_VERIFY_WITH_TIMEOUT(mRecorder.last(0xEDBB) != nullptr, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(mDriver->outstanding(), 0u, 3000);

    mSim->clearReceived();
    mRecorder.clear();
    QVERIFY(request(0xED8D));
    QVERIFY(mRecorder.last(0xED8D));
    QCOMPARE(mRecorder.last(0xED8D)->data, le(1280, 2));
    QVERIFY(request(0xEDBB));
    QCOMPARE(mRecorder.last(0xEDBB)->data, le(3521, 2));
    QTest::qWait(300);
    QCOMPARE(mSim->receivedHexRequests(), 0);
}

void TestSerialE2e::getAndSetThenReady()
{
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(identified(), IdentifyTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(mDriver->outstanding(), 0u, 3000);
    mRecorder.clear();

    QVERIFY(request(0xEDF0));
    QVERIFY(!request(0xEDF7)); // one at a time
    QTRY_VERIFY_WITH_TIMEOUT(mRecorder.last(0xEDF0) != nullptr, 2000);
    QCOMPARE(mRecorder.last(0xEDF0)->data, le(300, 2));
    QTRY_COMPARE_WITH_TIMEOUT(mRecorder.countCtrl(CtrlMessage::Ready, 1), 1, 2000);

    QSignalSpy written(mSim.get(), &VuraviSimulator::registerWritten);
    QVERIFY(write(0xEDF0, le(450, 2)));
    QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, 2000);
    QCOMPARE(mSim->registerValue(0xEDF0), le(450, 2));
    QTRY_COMPARE_WITH_TIMEOUT(mRecorder.countCtrl(CtrlMessage::Ready, 1), 2, 2000);
    QCOMPARE(mRecorder.last(0xEDF0)->result, qint32(Message::Ok));

    // Out of range: the device refuses, the requester hears it.
    QVERIFY(write(0xEDF0, le(5000, 2)));
    QTRY_COMPARE_WITH_TIMEOUT(mRecorder.countCtrl(CtrlMessage::Ready, 1), 3, 2000);
    QCOMPARE(mRecorder.last(0xEDF0)->result, qint32(Message::BadParameter));
}

void TestSerialE2e::speedChangeAndBack()
{
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(identified(), IdentifyTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(mDriver->outstanding(), 0u, 3000);
    mRecorder.clear();

    QVERIFY(write(0xE800, le(115200, 4), 0));
    QTRY_VERIFY_WITH_TIMEOUT(mRecorder.last(0xE800, 0) != nullptr, 3000);
    QCOMPARE(mRecorder.last(0xE800, 0)->data, le(115200, 4));
    QCOMPARE(mSim->baudRate(), 115200u);
    QCOMPARE(mSim->programBaudRate(), 115200u);

    // Traffic at the new speed.
    QTRY_COMPARE_WITH_TIMEOUT(mDriver->outstanding(), 0u, 3000);
    QVERIFY(request(0xEDF7));
    QTRY_VERIFY_WITH_TIMEOUT(mRecorder.last(0xEDF7) != nullptr, 2000);
    QCOMPARE(mRecorder.last(0xEDF7)->data, le(1440, 2));
    QCOMPARE(mSim->garbledByteCount(), 0);

    mRecorder.clear();
    QTRY_COMPARE_WITH_TIMEOUT(mDriver->outstanding(), 0u, 3000);
    QVERIFY(write(0xE800, le(19200, 4), 0));
    QTRY_VERIFY_WITH_TIMEOUT(mRecorder.last(0xE800, 0) != nullptr, 3000);
    QCOMPARE(mRecorder.last(0xE800, 0)->data, le(0, 4)); // 0: the default rate
    QCOMPARE(mSim->baudRate(), 19200u);
    QCOMPARE(mSim->programBaudRate(), 19200u);
    QCOMPARE(mRecorder.countCtrl(CtrlMessage::Removed, 1), 0);
}

void TestSerialE2e::resendOnEleventhTickThenGiveUp()
{
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(identified(), IdentifyTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(mDriver->outstanding(), 0u, 3000);
    mSim->setFault(VuraviSimulator::Fault::SilentHex);
    mSim->clearReceived();
    mRecorder.clear();

    QElapsedTimer clock;
    clock.start();
    QVERIFY(request(0xEDF0));
    QTRY_COMPARE_WITH_TIMEOUT(getFramesFor(0xEDF0), 1, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(getFramesFor(0xEDF0), 2, 2000);
    // Eleven ticks of 100 ms; the timer may run late, never early.
    QVERIFY2(clock.elapsed() >= 1000, qPrintable(QString::number(clock.elapsed())));

    // Text blocks keep the link up, so only the resend limit ends the wait.
    QTRY_VERIFY_WITH_TIMEOUT(mRecorder.last(0xEDF0) != nullptr, 6000);
    QCOMPARE(mRecorder.last(0xEDF0)->result, qint32(KxDirectStack::ResultNoAnswer));
    QCOMPARE(getFramesFor(0xEDF0), 4);
    QCOMPARE(mRecorder.countCtrl(CtrlMessage::Ready, 1), 1);
    QCOMPARE(mRecorder.countCtrl(CtrlMessage::Removed, 1), 0);
}

void TestSerialE2e::unplugRemovesDevice()
{
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(identified(), IdentifyTimeoutMs);
    mRecorder.clear();
    mSim->unplug();

    // The port reports the line gone: the link ends with it, long before
    // 125 silent ticks would end it.
    QTRY_VERIFY_WITH_TIMEOUT(mRecorder.countCtrl(CtrlMessage::Removed, 1) == 1, 4000);
    QList<QPair<int, int>> lifecycle;
    for (const auto& step : mRecorder.ctrlSequence())
        if (step.first != CtrlMessage::Error && step.first != CtrlMessage::Ready)
            lifecycle.append(step);
    QCOMPARE(lifecycle, (QList<QPair<int, int>>{{CtrlMessage::Disconnected, 1},
                                                {CtrlMessage::Removed, 1},
                                                {CtrlMessage::Disconnected, 0}}));
    // A hung-up port must not spin: a handful of errors, not one per pass
    // of the event loop.
    QVERIFY2(mRecorder.countCtrl(CtrlMessage::Error, 0) < 20,
             qPrintable(QString::number(mRecorder.countCtrl(CtrlMessage::Error, 0))));
    QVERIFY(!request(0xEDF0));
    // The interface itself still answers.
    QVERIFY(request(0x0100, 0));
    QCOMPARE(mRecorder.last(0x0100, 0)->data, QByteArray::fromHex("00FEFE00"));
}

void TestSerialE2e::wakesOnlyWhenSomethingIsDue()
{
    startDriver();
    QTRY_VERIFY_WITH_TIMEOUT(identified(), IdentifyTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(mDriver->outstanding(), 0u, 3000);

    // A device that talks every second leaves no ping and no link loss due.
    {
        const TimerWakes wakes(mSim.get());
        QTest::qWait(2000);
        QCOMPARE(wakes.count(), 0);
    }

    // Fallen silent: the ping after 5 s, its resends and, 12.5 s after the
    // last byte, the link loss, each on time; nothing wakes between them.
    // Measured from the last byte the device sent, which the program read
    // after it: a clock started at the silence would count a stall of the
    // test between that byte and the silence against the program. The
    // allowance is the one the clock started at the silence had, for a
    // text block up to a second before it.
    mSim->clearReceived();
    mRecorder.clear();
    const TimerWakes wakes(mSim.get());
    QElapsedTimer sinceSent;
    sinceSent.start();
    const auto restart = [&sinceSent] {
        sinceSent.start();
    };
    const auto blocks = connect(mSim.get(), &VuraviSimulator::textBlockSent, this, restart);
    const auto frames = connect(mSim.get(), &VuraviSimulator::hexFrameSent, this, restart);
    const auto disconnectClock = qScopeGuard([&] {
        disconnect(blocks);
        disconnect(frames);
    });
    mSim->setFault(VuraviSimulator::Fault::Silence);
    QTRY_VERIFY_WITH_TIMEOUT(mRecorder.countCtrl(CtrlMessage::Removed, 1) == 1, 16000);
    QVERIFY2(sinceSent.elapsed() >= 12500 - 1000 - 100,
             qPrintable(QString::number(sinceSent.elapsed())));
    QCOMPARE(mSim->receivedFrames().count(":154"), 4);
    // The ping, three resends, giving it up, the link loss.
    QVERIFY2(wakes.count() <= 6, qPrintable(QString::number(wakes.count())));
}

namespace {

QStringList gSerialLines;

void collectSerialLines(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (context.category && qstrcmp(context.category, "kx.transport.serial") == 0)
        gSerialLines.append(message);
}

} // namespace

void TestSerialE2e::receivedLinesLogged()
{
    // Each received line is one debug line of its own, text lines and
    // register frames alike; a text block's checksum line, which has no line
    // end, too.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.transport.serial.debug=true"));
    gSerialLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectSerialLines);
    const auto restore = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    });
    mSim->setTextBlockInterval(200);
    mSim->setAsyncReportInterval(200);
    startDriver();
    const auto logged = [](const QString& start) {
        return std::count_if(gSerialLines.cbegin(), gSerialLines.cend(),
                             [&](const QString& l) { return l.startsWith(start); });
    };
    // The port's name is its path below /dev.
    const QString prefix = QStringLiteral("[QTKXDS] On %1 received: ")
                               .arg(mSim->portPath().remove(QRegularExpression("^/dev/")));
    QTRY_VERIFY_WITH_TIMEOUT(logged(prefix + QStringLiteral("Checksum\\t")) >= 2 &&
                                 logged(prefix + QStringLiteral(":A")) >= 2,
                             IdentifyTimeoutMs);
    QVERIFY(logged(prefix + QStringLiteral("V\\t")) >= 2);
    for (const QString& line : std::as_const(gSerialLines)) {
        if (!line.contains(QLatin1String(" received: ")))
            continue;
        QVERIFY2(line.startsWith(prefix), qPrintable(line));
        // One line each: the line end is the last thing in it, if any.
        const QString text = line.mid(prefix.size());
        QVERIFY2(!text.isEmpty() && !text.endsWith(u' '), qPrintable(line));
        // The checksum line ends with its checksum byte.
        if (text.startsWith(QLatin1String("Checksum\\t")))
            QVERIFY2(text.size() <= 9 + 4 && !text.contains(QLatin1String("\\r")) &&
                         !text.contains(QLatin1String("\\n")),
                     qPrintable(line));
        QVERIFY2(text.indexOf(QLatin1String("\\n")) < 0 ||
                     text.indexOf(QLatin1String("\\n")) == text.size() - 2,
                 qPrintable(line));
    }
}

QTEST_GUILESS_MAIN(TestSerialE2e)
#include "tst_serial_e2e.moc"
