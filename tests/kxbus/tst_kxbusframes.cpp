// The JD2 frame layer and the bus commands: cutting frames from any
// chunking, check bytes, the fixed pools, retransmission and giving up, and
// the commands and discovery against the simulated interface on a pty.
#include "kxbus_common/Jd2FrameHandler.h"
#include "kxbus_common/KxBusLog.h"
#include "kxbus_common/KxbusFrames.h"
#include "kxbus_common/SerialQt.h"
#include "tests/sim/KxbusSimulator.h"

#include <QtCore/QTimer>
#include <QtTest/QtTest>

#include <fcntl.h>
#include <linux/tty.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A port that keeps what is written, for the tests that need no peer.
QByteArray written;
int capturePut(KxSerialPortS*, const uint8_t* bytes, int count)
{
    written.append(reinterpret_cast<const char*>(bytes), count);
    return count;
}

int noResponses = 0;
void countNoResponse()
{
    ++noResponses;
}

int doneCalls = 0;
void countDone()
{
    ++doneCalls;
}

QList<QByteArray> handled;
int keepHandler(int event, uint8_t* frame)
{
    if (event == Jd2FrameReceived)
        handled.append(QByteArray(reinterpret_cast<const char*>(frame), frame[0] + 2));
    return 1;
}

void feed(const QByteArray& bytes)
{
    jd2RxByteStub(&jd2port, reinterpret_cast<const uint8_t*>(bytes.constData()), int(bytes.size()));
}

int queued()
{
    int n = 0;
    for (Jd2RxFrame* f = jd2.rxQueue; f; f = f->next)
        ++n;
    return n;
}

// What each write through the port record that the bus library calls gave
// back: the bytes taken, 0 for a write refused.
QList<int> putResults;
int recordPut(KxSerialPortS* port, const uint8_t* bytes, int count)
{
    const int result = SerialQt::sPutBuf(port, bytes, count);
    putResults.append(result);
    return result;
}

QByteArray frameWithCheck(const QByteArray& body)
{
    quint8 sum = 0;
    for (const char c : body)
        sum = quint8(sum + quint8(c));
    return body + char(quint8(0x100 - sum));
}

} // namespace

class TestKxbusFrames : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cutter_data();
    void cutter();
    void fourthFrameLost();
    void dispatchOnlyWhileWaiting();
    void fixedRequestPool();
    void busCheckBytes_data();
    void busCheckBytes();
    void messageLetters();
    void silenceGivesUp();
    void interfaceCommands();
    void discovery();
    void bmsPresence();
    void checksumFaultRetries();
    void retryAfterFailedWrite();

private:
    void openOnSimulator();
    KxbusSimulator* mSim = nullptr;
    QTimer* mTick = nullptr;
};

void TestKxbusFrames::init()
{
    logLevel = 0;
    kxPortClear(jd2port);
    jd2port.putBuf = capturePut;
    written.clear();
    handled.clear();
    noResponses = 0;
    doneCalls = 0;
    jd2FhInit();
    kxbusDevicesInit();
    jd2NoResponse = countNoResponse;
    jd2CommandDone = countDone;
}

void TestKxbusFrames::cleanup()
{
    delete mTick;
    mTick = nullptr;
    if (jd2port.handle && jd2port.close)
        jd2port.close(&jd2port);
    kxPortClear(jd2port);
    delete mSim;
    mSim = nullptr;
}

void TestKxbusFrames::openOnSimulator()
{
    mSim = new KxbusSimulator;
    QVERIFY(mSim->start());
    SerialQt::openPort(jd2port, mSim->portPath().toLatin1().constData(), jd2RxByteStub);
    QVERIFY(static_cast<SerialQt*>(jd2port.handle)->isOpen());
    mTick = new QTimer;
    mTick->setInterval(50);
    QObject::connect(mTick, &QTimer::timeout, [] {
        jd2FhTick();
        jd2FhHandleRxFrames();
    });
    mTick->start();
}

void TestKxbusFrames::cutter_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("chunk");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("lengthByte");
    const QByteArray version("\x02\xFF\x56\xA9", 4);
    QTest::newRow("whole") << version << 4 << 1 << 2;
    QTest::newRow("byte by byte") << version << 1 << 1 << 2;
    QTest::newRow("zero length skipped") << QByteArray(1, '\0') + version << 1 << 1 << 2;
    QTest::newRow("length 21 skipped") << QByteArray(1, '\x15') + version << 3 << 1 << 2;
    QTest::newRow("length 0x95 skipped") << QByteArray(1, '\x95') + version << 5 << 1 << 2;
    QTest::newRow("bad sum dropped, next frame found")
        << QByteArray("\x02\xFF\x56\xAA", 4) + version << 2 << 1 << 2;
    QTest::newRow("flagged length")
        << frameWithCheck(QByteArray("\x87\xFF\x44\x01\x02\x03\x04\x05", 8)) << 3 << 1 << 0x87;
}

void TestKxbusFrames::cutter()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, chunk);
    QFETCH(int, frames);
    QFETCH(int, lengthByte);
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        feed(bytes.mid(at, chunk));
    QCOMPARE(queued(), frames);
    QCOMPARE(int(jd2.rxQueue->data[0]), lengthByte);
}

void TestKxbusFrames::fourthFrameLost()
{
    logLevel = 2;
    QStringList lines;
    kxLogSink = [](const char* line, std::size_t) {
        written.append(line);
    };
    const QByteArray version("\x02\xFF\x56\xA9", 4);
    feed(version + version + version);
    QCOMPARE(queued(), 3);
    feed(version);
    kxLogSink = nullptr;
    QCOMPARE(written.count("lost incoming byte"), 4);
    QVERIFY(written.contains("lost incoming byte A9"));
}

void TestKxbusFrames::dispatchOnlyWhileWaiting()
{
    const QByteArray version("\x02\xFF\x56\xA9", 4);
    // Nobody waits: the frame goes unseen, and its buffer back to the pool.
    feed(version);
    jd2FhHandleRxFrames();
    QVERIFY(handled.isEmpty());
    QVERIFY(!jd2.rxQueue);

    Jd2TxFrame* f = jd2FhTakeFrame();
    f->data[0] = 2;
    f->data[1] = 0xFF;
    f->data[2] = 0x56;
    f->addChecksum = 1;
    f->startNow = 1;
    f->attempts = 5;
    f->handler = keepHandler;
    jd2FhQueueFrame(f);
    QCOMPARE(written, version);
    QCOMPARE(jd2.txState, Jd2TxWaiting);
    // A flagged length reaches the handler less its two extra bytes.
    feed(frameWithCheck(QByteArray("\x87\xFF\x44\x01\x02\x03\x04\x05", 8)));
    jd2FhHandleRxFrames();
    QCOMPARE(handled.size(), 1);
    QCOMPARE(int(quint8(handled.at(0)[0])), 5);
}

void TestKxbusFrames::fixedRequestPool()
{
    // Three records: the fourth command finds none and queues nothing.
    for (int i = 0; i < 3; ++i)
        QVERIFY(jd2FhTakeFrame());
    QVERIFY(!jd2FhTakeFrame());
    jd2GetVersion();
    QVERIFY(written.isEmpty());
    QVERIFY(!jd2.txQueue);
}

void TestKxbusFrames::busCheckBytes_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ident request") << 0 << QByteArray("\x06\x21\x00\x00\x00\x00\x00\xC7", 8);
    QTest::newRow("BMS check") << 1 << QByteArray("\x06\x21\xFF\xFF\xFF\xFF\x83\x4A", 8);
    QTest::newRow("remote panel check") << 2 << QByteArray("\x06\x21\xFF\xFF\xFF\xFF\x80\x4D", 8);
    QTest::newRow("set ident broadcast")
        << 3 << QByteArray("\x07\x21\x00\x00\x00\x00\x01\x00\xC5", 9);
}

void TestKxbusFrames::busCheckBytes()
{
    QFETCH(int, command);
    QFETCH(QByteArray, bytes);
    jd2.selectedAddress = 0xFF;
    switch (command) {
    case 0:
        kxbusFrSendIdentRequest();
        break;
    case 1:
        kxbusCheckBmsPresence();
        break;
    case 2:
        kxbusCheckFyrPresence();
        break;
    default:
        kxbusFrSetIdentBehaviour(0, 1, keepHandler);
        break;
    }
    // Bus frames go out on the next tick, with their own check byte.
    jd2FhTick();
    QCOMPARE(written.toHex(' '), bytes.toHex(' '));
    QCOMPARE(KxbusSimulator::busCheckByte(bytes.chopped(1)), quint8(bytes.back()));
}

void TestKxbusFrames::messageLetters()
{
    Jd2TxFrame* first = jd2MsgXYZ(5, 5);
    QVERIFY(first);
    // One set-address request, before the first message only.
    QCOMPARE(written.toHex(' '), frameWithCheck(QByteArray("\x04\xFF\x41\x01\x05", 5)).toHex(' '));
    QCOMPARE(char(first->data[2]), 'X');
    Jd2TxFrame* second = jd2MsgXYZ(5, 5);
    QVERIFY(second);
    QCOMPARE(char(second->data[2]), 'Y');
    QCOMPARE(jd2.txQueue->next, nullptr);
    jd2FhInit();
    const char letters[] = {'X', 'Y', 'Z', 'X'};
    jd2.selectedAddress = 5;
    for (const char letter : letters) {
        Jd2TxFrame* f = jd2MsgXYZ(5, 5);
        QVERIFY(f);
        QCOMPARE(char(f->data[2]), letter);
        f->next = jd2.txFree;
        jd2.txFree = f;
    }
}

void TestKxbusFrames::silenceGivesUp()
{
    openOnSimulator();
    mSim->fault = KxbusSimulator::Fault::Silence;
    jd2GetVersion();
    // Five transmissions 1 s apart, then the owner is told; done never runs.
    QTRY_COMPARE_WITH_TIMEOUT(noResponses, 1, 8000);
    QCOMPARE(mSim->received.size(), 5);
    QCOMPARE(doneCalls, 0);
    QVERIFY(!jd2.txQueue);
}

void TestKxbusFrames::interfaceCommands()
{
    openOnSimulator();
    mSim->interfaceAddress = 0x42;
    jd2GetVersion();
    QTRY_COMPARE_WITH_TIMEOUT(doneCalls, 1, 3000);
    QCOMPARE(jd2Version, mSim->interfaceVersion);
    QCOMPARE(jd2Generation(jd2Version), 3);
    // The interface's address byte differs from the initial one: taken.
    QCOMPARE(jd2.interfaceAddress, quint8(0x42));
    jd2GetState();
    QTRY_COMPARE_WITH_TIMEOUT(doneCalls, 2, 3000);
    QCOMPARE(jd2.iface.state, quint8(1));
    QCOMPARE(jd2.iface.stateWord, quint16(0x1234));
    jd2.iface.extensionFlags = 0x08;
    jd2SetState(countDone);
    QTRY_COMPARE_WITH_TIMEOUT(doneCalls, 3, 3000);
    // Sent back with the state flags' bit 7 set.
    QCOMPARE(mSim->received.last().mid(1, 9).toHex(' '), QByteArray("ff 53 01 34 12 01 90 00 08"));
}

void TestKxbusFrames::discovery()
{
    openOnSimulator();
    mSim->units = {{0x11000001, 0, 2612568, 1, 3, false},
                   {0x11000002, 1, 2612568, 1, 3, false},
                   // A unit of another family: met, skipped by the filter.
                   {0x10000009, 2, 2500100, 0xFF, 0, false}};
    QList<quint32> met;
    static QList<quint32>* metList = nullptr;
    metList = &met;
    kxbusDeviceFound = [](const KxbusDevice& d) {
        metList->append(d.id);
    };
    bool finished = false;
    static bool* finishedFlag = nullptr;
    finishedFlag = &finished;
    kxbusDiscoverSystemCommon(1, [] { *finishedFlag = true; });
    QTRY_VERIFY_WITH_TIMEOUT(finished, 10000);
    kxbusDeviceFound = nullptr;
    QCOMPARE(met.size(), 3);
    QList<quint32> ids;
    for (KxbusDevice* d = kxbusSystem.devices; d; d = d->next) {
        ids.append(d->id);
        QCOMPARE(d->versionNumber, 2612568u);
        QCOMPARE(d->toolsLevel, quint8(3));
    }
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<quint32>{0x11000001, 0x11000002}));

    // The long form of a unit's version.
    KxbusDevice* unit = kxbusSystem.devices;
    doneCalls = 0;
    kxbusGetDeviceVersion(unit, countDone);
    QTRY_COMPARE_WITH_TIMEOUT(doneCalls, 1, 3000);
    QCOMPARE(unit->version, 2612568u);
    QCOMPARE(unit->infoFlags & 1, 1);
    QCOMPARE(unit->extraCount, quint8(6));
    QCOMPARE(unit->extraCopy, quint8(0x04));
    QCOMPARE(unit->derivedNumber, 2200000u + 0x2710u);
}

void TestKxbusFrames::bmsPresence()
{
    openOnSimulator();
    mSim->bmsWord = 1146000;
    kxbusCheckBmsPresence();
    QTRY_COMPARE_WITH_TIMEOUT(doneCalls, 1, 5000);
    QCOMPARE(kxbusSystem.bmsWord, 1146000u);
    // Without a BMS silence is the answer, and the command still ends.
    mSim->bmsWord = 0;
    kxbusSystem.bmsWord = 0;
    kxbusCheckBmsPresence();
    QTRY_COMPARE_WITH_TIMEOUT(doneCalls, 2, 5000);
    QCOMPARE(kxbusSystem.bmsWord, 0u);
    QCOMPARE(noResponses, 0);
}

void TestKxbusFrames::checksumFaultRetries()
{
    openOnSimulator();
    mSim->fault = KxbusSimulator::Fault::BadChecksum;
    jd2GetVersion();
    QTRY_COMPARE_WITH_TIMEOUT(mSim->received.size(), 2, 3000);
    // The broken reply is dropped; the peer mends its ways before the next try.
    mSim->fault = KxbusSimulator::Fault::None;
    QTRY_COMPARE_WITH_TIMEOUT(doneCalls, 1, 5000);
    QCOMPARE(jd2Version, mSim->interfaceVersion);
}

// The line fails a frame's write (the tty's line discipline is swapped for
// one that takes no bytes, as a driver that fails a write does) and is well
// again: the frame's next try is taken, the interface gets the state sent
// and answers, and the command is done. Neither that write nor the ones
// after it are refused for the failure before.
void TestKxbusFrames::retryAfterFailedWrite()
{
    openOnSimulator();
    jd2GetState();
    QTRY_COMPARE_WITH_TIMEOUT(doneCalls, 1, 3000);
    auto* line = static_cast<SerialQt*>(jd2port.handle);
    QSignalSpy errors(line, &KxSerialLine::errorOccurred);
    jd2port.putBuf = recordPut;
    putResults.clear();
    // The same tty as the program's line, opened beside it.
    const int tty = ::open(QFile::encodeName(mSim->portPath()).constData(),
                           O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY2(tty >= 0, std::strerror(errno));
    const auto setDiscipline = [tty](int discipline) {
        return ::ioctl(tty, TIOCSETD, &discipline) == 0;
    };
    if (!setDiscipline(N_NULL)) {
        const QByteArray reason = std::strerror(errno);
        ::close(tty);
        QSKIP(("this kernel gives no null line discipline to fail a write with: " + reason)
                  .constData());
    }
    const qsizetype before = mSim->received.size();
    jd2.iface.extensionFlags = 0x08;
    jd2SetState(countDone);
    const bool restored = setDiscipline(N_TTY);
    ::close(tty);
    QVERIFY(restored);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().at(0).value<KxSerialLine::Error>(), KxSerialLine::WriteError);
    QCOMPARE(mSim->received.size(), before);
    QCOMPARE(putResults, QList<int>{0});

    QTRY_COMPARE_WITH_TIMEOUT(doneCalls, 2, 5000);
    QCOMPARE(noResponses, 0);
    QCOMPARE(mSim->received.size(), before + 1);
    QCOMPARE(mSim->received.last().mid(1, 9).toHex(' '), QByteArray("ff 53 01 34 12 01 90 00 08"));
    // And the line goes on: the state is asked again and read.
    jd2.iface.stateWord = 0;
    jd2GetState();
    QTRY_COMPARE_WITH_TIMEOUT(doneCalls, 3, 3000);
    QCOMPARE(jd2.iface.stateWord, quint16(0x1234));
    QCOMPARE(errors.count(), 1);
    // The failed try, the state frame's next try and the question after it,
    // each taken whole.
    const QList<int> taken{0, 11, 4};
    QCOMPARE(putResults, taken);
}

QTEST_GUILESS_MAIN(TestKxbusFrames)
#include "tst_kxbusframes.moc"
