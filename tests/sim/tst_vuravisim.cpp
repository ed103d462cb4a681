// The simulated device seen from the program's side of the pty: the frames
// and blocks it sends are checked against the protocol's own rules (computed
// here, not by the simulator's encoder), and each fault mode against what it
// should look like on the wire.
#include "tests/qml/SourceFile.h"
#include "tests/sim/RunningClock.h"
#include "tests/sim/SettingsLockModel.h"
#include "tests/sim/SimulatorControl.h"
#include "tests/sim/VuraviLongHistory.h"
#include "tests/sim/VuraviSimulator.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using Fault = VuraviSimulator::Fault;

namespace {

// The program's end of the line, with plain POSIX calls.
class Port
{
public:
    ~Port() { close(); }

    bool open(const QString& path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        return m_fd >= 0 && setBaud(B19200);
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool setBaud(speed_t speed)
    {
        termios tio{};
        if (::tcgetattr(m_fd, &tio) != 0)
            return false;
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, speed);
        ::cfsetospeed(&tio, speed);
        return ::tcsetattr(m_fd, TCSANOW, &tio) == 0;
    }
    void write(const QByteArray& bytes)
    {
        QCOMPARE(qsizetype(::write(m_fd, bytes.data(), size_t(bytes.size()))), bytes.size());
    }

    // Pulls what is waiting into the buffer; false once the line is gone
    // (EOF or EIO), which is what an unplugged adapter looks like.
    bool pull()
    {
        char chunk[512];
        for (;;) {
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n > 0) {
                buffer.append(chunk, int(n));
                continue;
            }
            if (n < 0 && errno == EAGAIN)
                return true;
            return false;
        }
    }
    // The first complete hex frame (up to and including its newline), taken
    // out of the buffer; empty when none came within the time.
    QByteArray waitFrame(int ms = 1000)
    {
        return waitFor(ms, [this]() -> QPair<int, int> {
            const int start = int(buffer.indexOf(':'));
            const int end = start < 0 ? -1 : int(buffer.indexOf('\n', start));
            return {start, end};
        });
    }
    // One whole text block: from its first CR LF through the byte after "Checksum\t".
    QByteArray waitBlock(int ms = 1000)
    {
        return waitFor(ms, [this]() -> QPair<int, int> {
            const int start = int(buffer.indexOf("\r\n"));
            const int label = start < 0 ? -1 : int(buffer.indexOf("\r\nChecksum\t", start));
            const int end = label < 0 || label + 11 >= buffer.size() ? -1 : label + 11;
            return {start, end};
        });
    }

    QByteArray buffer;

private:
    // Polls (serving the event loop, where the simulator lives) until `find`
    // gives the [start, end] of a complete unit in the buffer.
    template <typename Find> QByteArray waitFor(int ms, Find find)
    {
        QDeadlineTimer deadline(ms);
        for (;;) {
            pull();
            const auto [start, end] = find();
            if (end >= 0) {
                const QByteArray unit = buffer.mid(start, end - start + 1);
                buffer.remove(0, end + 1);
                return unit;
            }
            if (deadline.hasExpired())
                return {};
            QTest::qWait(5);
        }
    }

    int m_fd = -1;
};

// A hex frame built by the rule: command, bytes, then the checksum byte that
// makes command + all bytes == 0x55.
QByteArray frame(quint8 command, const QByteArray& bytes)
{
    quint8 sum = command;
    for (const char b : bytes)
        sum = quint8(sum + quint8(b));
    const QByteArray all = bytes + char(quint8(0x55 - sum));
    return ':' + QByteArray::number(command, 16).toUpper() + all.toHex().toUpper() + '\n';
}

QByteArray reg(quint16 id, quint8 flags, const QByteArray& data = {})
{
    return QByteArray(1, char(id & 0xFF)) + char(id >> 8) + char(flags) + data;
}

QByteArray bytes(std::initializer_list<quint8> list)
{
    QByteArray out;
    for (quint8 b : list)
        out.append(char(b));
    return out;
}

quint8 byteSum(const QByteArray& data)
{
    quint8 sum = 0;
    for (const char c : data)
        sum = quint8(sum + quint8(c));
    return sum;
}

bool checksumValid(const QByteArray& hexFrame)
{
    const QByteArray body = hexFrame.trimmed();
    const QByteArray data = QByteArray::fromHex(body.mid(2));
    return quint8(QByteArray::fromHex("0" + body.mid(1, 1)).at(0) + byteSum(data)) == 0x55;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) < 0)
        return {};
    return file.fileName();
}

QJsonObject readJson(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                          : QJsonObject();
}

QByteArray table(const QByteArray& entries)
{
    return R"({"productId": "0x0300", "registers": [)" + entries + "]}";
}

// One register of each kind a table can name, in the dictionary's own format.
const QByteArray kTestDictionary = R"({"kxregs": [
    {"id": "0x1000", "name": "KX_REG_T_VOLTAGE", "type": "un16", "scale": 100,
     "flags": ["readonly"]},
    {"id": "0x1001", "name": "KX_REG_T_CURRENT", "type": "sn16", "scale": 10},
    {"id": "0x1002", "name": "KX_REG_T_ENERGY", "type": "un32", "scale": "100"},
    {"id": "0x1003", "name": "KX_REG_T_MODE", "type": "un8", "flags": "readonly"},
    {"id": "0x1004", "name": "KX_REG_T_LABEL", "type": "string32"},
    {"id": "0x1005", "name": "KX_REG_T_BLOB", "type": "bytearray4"},
    {"id": "0x1006", "name": "KX_REG_T_TEMP", "translate_function": "kelvin_to_celsius"},
    {"id": "0x1007", "name": "KX_REG_T_RATIO", "type": "float", "scale": 10},
    {"id": "0x1008", "name": "KX_REG_T_BOTH", "type": "un16", "scale": 10,
     "translate_function": "kelvin_to_celsius"},
    {"id": "1009", "name": "KX_REG_T_NO_PREFIX", "type": "un8"}
]})";

// The built-in solar charger: product 0xA053, firmware 1.63, ping version
// 0x4163, serial ZV2231K7QXM, writable 0xEDF0 (u16, 0..1000), read-only 0xEDBB.
const QByteArray kPing = ":154\n";
// What speedChange gives the device for losing bytes after a change.
constexpr int DropWindowMs = 300;
const QByteArray kGetProductId = ":70001004D\n";
const QByteArray kReceptionError = ":4AAAAFD\n";

// Boot loader: version 0x0204 by default; refusals are 4 with 0x0000 and
// "Done" answers 1 with two bytes.
const QByteArray kBootPingAnswer = ":50402";
const QByteArray kRefused = frame(4, bytes({0x00, 0x00}));
const QByteArray kDone = frame(1, bytes({0x00, 0x00}));

QByteArray guard()
{
    QByteArray out;
    for (int i = 0; i < 5; ++i)
        out += bytes({0xA5, 0x5A});
    return out;
}

QByteArray program(quint16 address, const QByteArray& data)
{
    return frame(5, bytes({quint8(address & 0xFF), quint8(address >> 8)}) + data);
}

// The binary form, by the rule: ":", the command with bit 7 set, the bytes
// and the checksum with 0x0A, 0x3A and 0x7E sent as 0x7E and the byte XOR 0x20.
QByteArray binaryFrame(quint8 command, const QByteArray& data)
{
    quint8 sum = command;
    for (const char b : data)
        sum = quint8(sum + quint8(b));
    QByteArray out(1, ':');
    out.append(char(0x80 | command));
    for (const char b : data + char(quint8(0x55 - sum))) {
        if (b == 0x0A || b == 0x3A || b == 0x7E)
            out.append(char(0x7E)).append(char(b ^ 0x20));
        else
            out.append(b);
    }
    return out + '\n';
}

QByteArray nonce(quint8 lead, const QByteArray& value)
{
    return frame(0xC, QByteArray(1, char(lead)) + value);
}

const QByteArray kUnlockValue = QByteArray(40, char(0x5C));
const QByteArray kRestart = frame(6, {});

// The port a simulator's banner names: the path after its last " on ".
QString bannerPort(const QByteArray& banner)
{
    const qsizetype at = banner.lastIndexOf(" on ");
    return at < 0 ? QString() : QString::fromLocal8Bit(banner.mid(at + 4).trimmed());
}

} // namespace

class TestVuraviSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void textBlock();
    void hexOnlyDeviceSendsNoText();
    void asyncReportsOnlyFromTheApplication();
    void requests_data();
    void requests();
    void setThenGet();
    void faults_data();
    void faults();
    void faultClearsAfterCount();
    void faultEveryNthAndRequestRuns();
    void speedChange_data();
    void speedChange();
    void speedFallsBackWithoutTraffic();
    void restartReturnsToPowerOnRate();
    void customTable();
    void namedRegisters_data();
    void namedRegisters();
    void namedSet_data();
    void namedSet();
    void namedRefused_data();
    void namedRefused();
    void builtInTableUsesShippedDictionary();
    void unplug();
    void commandLine();
    void solarChargerProfile();
    void irradianceLongHistory();
    void inverterProfiles_data();
    void inverterProfiles();
    void inverterWriteRules_data();
    void inverterWriteRules();
    void writeRulesRefused();
    void storedSettings_data();
    void storedSettings();
    void dataRequestReports_data();
    void dataRequestReports();
    void controlCommands_data();
    void controlCommands();
    void writeLogKeepsOrder();
    void controlThroughFifo();
    void refusedWritesOnly();

    void enterBoot();
    void bootRequests_data();
    void bootRequests();
    void flashRestartsAsNewFirmware();
    void unlockGuardsFlash();
    void bootSpeedChange();
    void bootFaults_data();
    void bootFaults();
    void bootAnswersLostOnTheLine();
    void unplugAt_data();
    void unplugAt();
    void pacing();
    void settingsLock();
    void testModeNeedsTheGuardWord();

private:
    std::unique_ptr<VuraviSimulator> sim;
    Port port;
    QTemporaryDir scratch; // dictionaries and tables written by the tests
};

void TestVuraviSim::init()
{
    sim = std::make_unique<VuraviSimulator>();
    sim->setTextBlockInterval(0); // blocks only when a test asks
    QVERIFY(sim->openPty());
    QVERIFY(port.open(sim->portPath()));
}

void TestVuraviSim::cleanup()
{
    port.close();
    port.buffer.clear();
    sim.reset();
}

// The running device reports its live values in turn, each with its
// current bytes; its boot loader, which the updater talks to through the
// same line, reports nothing.
void TestVuraviSim::asyncReportsOnlyFromTheApplication()
{
    constexpr quint16 BatteryVoltage = 0xED8D;
    const QList<quint16> live = sim->asyncReportRegisters();
    QVERIFY(live.contains(BatteryVoltage));
    QVERIFY(!live.contains(0x0100)); // identity, asked once
    sim->setRegister(BatteryVoltage, bytes({0x4D, 0x05}));
    sim->setAsyncReportInterval(10);
    QSet<quint16> seen;
    QDeadlineTimer deadline(5000);
    while (seen.size() < live.size() && !deadline.hasExpired()) {
        const QByteArray report = port.waitFrame(500);
        QVERIFY2(report.startsWith(":A"), report.constData());
        const quint16 id = quint16(report.mid(2, 4).toUShort(nullptr, 16));
        seen.insert(quint16((id >> 8) | (id << 8)));
        if (report.mid(2, 4) == "8DED")
            QCOMPARE(report, frame(0xA, reg(BatteryVoltage, 0, bytes({0x4D, 0x05}))));
    }
    QCOMPARE(seen, QSet<quint16>(live.cbegin(), live.cend()));

    sim->enterBootLoader();
    port.pull();
    port.buffer.clear();
    QCOMPARE(port.waitFrame(300), QByteArray());
}

void TestVuraviSim::textBlock()
{
    sim->sendTextBlock();
    QByteArray block = port.waitBlock();
    QCOMPARE(byteSum(block), quint8(0));
    QVERIFY(block.startsWith("\r\nPID\t0xA053\r\nFW\t163\r\nSER#\tZV2231K7QXM\r\n"));
    // Every line is label TAB value within the label (8) and value (32) limits.
    const QList<QByteArray> lines = block.mid(2, block.size() - 3).split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.chopped(line.endsWith('\r') ? 1 : 0).split('\t');
        QCOMPARE(parts.size(), 2);
        QVERIFY2(parts.at(0).size() <= 8 && parts.at(1).size() <= 32, line.constData());
    }

    // Periodic blocks, and a field change shows up in the next one.
    sim->setTextField(QStringLiteral("V"), QStringLiteral("13100"));
    sim->removeTextField(QStringLiteral("IL"));
    sim->setTextBlockInterval(30);
    block = port.waitBlock();
    QVERIFY(block.contains("\r\nV\t13100\r\n"));
    QVERIFY(!block.contains("\r\nIL\t"));
    QCOMPARE(byteSum(block), quint8(0));
    QVERIFY(!port.waitBlock().isEmpty());
}

// A device of no text lines speaks hex only: no block, not even a checksum
// line alone, which would keep a program from ever pinging it; a control
// command gives it no text line either. A ping finds it.
void TestVuraviSim::hexOnlyDeviceSendsNoText()
{
    QVERIFY(sim->loadRegisters(tcSourceFile(VURAVISIM_SOURCE_DIR "/registers-smart-charger.json")));
    SimulatorControl control(*sim);
    QString why;
    QVERIFY2(control.apply(QStringLiteral("offreason 0x9"), &why), qPrintable(why));
    QVERIFY(sim->textFields().isEmpty());
    QVERIFY(!port.waitFrame().isEmpty()); // the change's report
    sim->sendTextBlock();
    sim->setTextBlockInterval(20);
    QTest::qWait(200);
    port.pull();
    QVERIFY2(!port.buffer.contains("Checksum"), port.buffer.constData());
    port.write(kPing);
    QCOMPARE(port.waitFrame().left(2), QByteArray(":5"));
}

void TestVuraviSim::requests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("ping") << kPing << frame(5, bytes({0x63, 0x41}));
    QTest::newRow("product id") << QByteArray(":451\n") << frame(1, bytes({0x53, 0xA0}));
    QTest::newRow("app version") << frame(3, {}) << frame(1, bytes({0x63, 0x41}));
    QTest::newRow("get product id")
        << kGetProductId << frame(7, reg(0x0100, 0, bytes({0x00, 0x53, 0xA0, 0xFE})));
    QTest::newRow("get app version")
        << frame(7, reg(0x0102, 0)) << frame(7, reg(0x0102, 0, bytes({0x00, 0x63, 0x01, 0x00})));
    QTest::newRow("get serial") << frame(7, reg(0x010A, 0))
                                << frame(7, reg(0x010A, 0, QByteArray("ZV2231K7QXM")));
    QTest::newRow("get lower-case")
        << QByteArray(":7f0ed0071\n") << frame(7, reg(0xEDF0, 0, bytes({0x2C, 0x01})));
    QTest::newRow("get unknown") << frame(7, reg(0x1234, 0)) << frame(7, reg(0x1234, 0x01));
    QTest::newRow("get listed but absent")
        << frame(7, reg(0xEDEC, 0)) << frame(7, reg(0xEDEC, 0x01));
    QTest::newRow("set") << frame(8, reg(0xEDF0, 0, bytes({0x90, 0x01})))
                         << frame(8, reg(0xEDF0, 0, bytes({0x90, 0x01})));
    // A refused set is answered with its flags and the bytes it carried.
    QTest::newRow("set read-only") << frame(8, reg(0xEDBB, 0, bytes({0x00, 0x10})))
                                   << frame(8, reg(0xEDBB, 0x02, bytes({0x00, 0x10})));
    QTest::newRow("set wrong width")
        << frame(8, reg(0xEDF0, 0, bytes({0x01}))) << frame(8, reg(0xEDF0, 0x04, bytes({0x01})));
    QTest::newRow("set out of range") << frame(8, reg(0xEDF0, 0, bytes({0xE9, 0x03})))
                                      << frame(8, reg(0xEDF0, 0x04, bytes({0xE9, 0x03})));
    QTest::newRow("set unknown") << frame(8, reg(0x1234, 0, bytes({0x01})))
                                 << frame(8, reg(0x1234, 0x01, bytes({0x01})));
    QTest::newRow("bad checksum") << QByteArray(":155\n") << kReceptionError;
    QTest::newRow("not hex") << QByteArray(":7G0ED0071\n") << kReceptionError;
    QTest::newRow("restarted frame") << QByteArray(":70:154\n") << frame(5, bytes({0x63, 0x41}));
    QTest::newRow("unsupported speed")
        << frame(9, bytes({0x60, 0x00})) << frame(4, bytes({0x60, 0x00}));
}

void TestVuraviSim::requests()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    port.write(request);
    const QByteArray got = port.waitFrame();
    QCOMPARE(got, reply);
    QVERIFY(checksumValid(got));
    QCOMPARE(sim->receivedFrames().constLast(), request.mid(request.lastIndexOf(':')).trimmed());
    QCOMPARE(sim->baudRate(), 19200u);
}

void TestVuraviSim::setThenGet()
{
    QSignalSpy written(sim.get(), &VuraviSimulator::registerWritten);
    port.write(frame(8, reg(0xEDF0, 0, bytes({0x90, 0x01}))));
    QVERIFY(!port.waitFrame().isEmpty());
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.at(0).at(0).value<quint16>(), quint16(0xEDF0));
    QCOMPARE(written.at(0).at(1).toByteArray(), bytes({0x90, 0x01}));
    QCOMPARE(sim->registerValue(0xEDF0), bytes({0x90, 0x01}));

    port.write(frame(7, reg(0xEDF0, 0)));
    QCOMPARE(port.waitFrame(), frame(7, reg(0xEDF0, 0, bytes({0x90, 0x01}))));

    sim->sendAsyncReport(0xEDF0);
    QCOMPARE(port.waitFrame(), frame(0xA, reg(0xEDF0, 0, bytes({0x90, 0x01}))));
    QCOMPARE(sim->receivedHexRequests(), 2);
}

void TestVuraviSim::faults_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply"); // empty: no answer; compared without its checksum
    QTest::addColumn<bool>("textBlocks");
    QTest::addColumn<bool>("textChecksumValid");

    const QByteArray get = frame(7, reg(0xEDF0, 0));
    const QByteArray set = frame(8, reg(0xEDF0, 0, bytes({0x90, 0x01})));
    QTest::newRow("silence") << Fault::Silence << kPing << QByteArray() << false << false;
    QTest::newRow("bad checksum") << Fault::BadChecksum << kPing << frame(5, bytes({0x63, 0x41}))
                                  << true << false;
    QTest::newRow("reception error")
        << Fault::ReceptionError << get << kReceptionError << true << true;
    QTest::newRow("unknown id get")
        << Fault::FlagUnknownId << get << frame(7, reg(0xEDF0, 0x01)) << true << true;
    // A refused set echoes the bytes it carried, as the devices do.
    QTest::newRow("not supported set")
        << Fault::FlagNotSupported << set << frame(8, reg(0xEDF0, 0x02, bytes({0x90, 0x01})))
        << true << true;
    QTest::newRow("parameter error set")
        << Fault::FlagParameterError << set << frame(8, reg(0xEDF0, 0x04, bytes({0x90, 0x01})))
        << true << true;
    QTest::newRow("flags leave pings alone")
        << Fault::FlagUnknownId << kPing << frame(5, bytes({0x63, 0x41})) << true << true;
    QTest::newRow("silent hex") << Fault::SilentHex << kPing << QByteArray() << true << true;
}

void TestVuraviSim::faults()
{
    QFETCH(Fault, fault);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(bool, textBlocks);
    QFETCH(bool, textChecksumValid);

    sim->setFault(fault);
    port.write(request);
    const QByteArray got = port.waitFrame(reply.isEmpty() ? 150 : 1000);
    QCOMPARE(sim->receivedHexRequests(), 1);
    QCOMPARE(got.chopped(qMin(got.size(), 3)), reply.chopped(qMin(reply.size(), 3)));
    if (!reply.isEmpty())
        QCOMPARE(checksumValid(got), fault != Fault::BadChecksum);

    sim->sendTextBlock();
    const QByteArray block = port.waitBlock(textBlocks ? 1000 : 150);
    QCOMPARE(!block.isEmpty(), textBlocks);
    if (textBlocks)
        QCOMPARE(byteSum(block) == 0, textChecksumValid);
    QCOMPARE(port.buffer, QByteArray());
    // A set refused by a fault leaves the register as it was.
    QCOMPARE(sim->registerValue(0xEDF0), bytes({0x2C, 0x01}));
}

void TestVuraviSim::faultClearsAfterCount()
{
    sim->setFaultFor(Fault::ReceptionError, 2);
    for (const QByteArray& expected :
         {kReceptionError, kReceptionError, frame(5, bytes({0x63, 0x41}))}) {
        port.write(kPing);
        QCOMPARE(port.waitFrame(), expected);
    }
    QCOMPARE(sim->fault(), Fault::None);
}

// A line that spoils every third answer, and the program's retries as the
// device counts them: a run lasts until an answer went out whole.
void TestVuraviSim::faultEveryNthAndRequestRuns()
{
    sim->setFault(Fault::BadChecksum);
    sim->setFaultEvery(3);
    QList<bool> whole;
    for (int i = 0; i < 6; ++i) {
        port.write(kPing);
        whole.append(checksumValid(port.waitFrame()));
    }
    QCOMPARE(whole, (QList<bool>{true, true, false, true, true, false}));
    // Five runs: one ping each for the first two, two for the third (its
    // first answer spoilt), one, and a last still going on after its spoilt
    // answer.
    QCOMPARE(sim->requestRuns().value(1).runs, 5);
    QCOMPARE(sim->requestRuns().value(1).longest, 2);

    sim->setFaultEvery(1);
    for (int i = 0; i < 3; ++i) {
        port.write(kPing);
        QVERIFY(!checksumValid(port.waitFrame()));
    }
    QCOMPARE(sim->requestRuns().value(1).longest, 4);
    sim->clearReceived();
    QVERIFY(sim->requestRuns().isEmpty());
}

void TestVuraviSim::speedChange_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("clean") << Fault::None;
    QTest::newRow("drop around change") << Fault::DropAroundSpeedChange;
}

void TestVuraviSim::speedChange()
{
    QFETCH(Fault, fault);
    sim->setFault(fault);
    sim->setSpeedChangeDropWindow(DropWindowMs);
    QSignalSpy changed(sim.get(), &VuraviSimulator::baudRateChanged);
    QCOMPARE(sim->baudRate(), 19200u);
    QCOMPARE(sim->programBaudRate(), 19200u);

    // 115200 / 100 = 0x0480, low byte first; the answer comes at the old rate.
    // The device's drop window starts between the two clocks: as it answers.
    QElapsedTimer sinceAsked;
    sinceAsked.start();
    port.write(frame(9, bytes({0x80, 0x04})));
    QCOMPARE(port.waitFrame(), frame(9, bytes({0x80, 0x04})));
    QElapsedTimer sinceAnswered;
    sinceAnswered.start();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(sim->baudRate(), 115200u);

    if (fault == Fault::None) {
        // The program has not followed yet: its bytes are lost on the device
        // and the device's block reaches it as noise.
        port.write(kPing);
        QTRY_VERIFY_WITH_TIMEOUT(sim->garbledByteCount() >= kPing.size(), 1000);
        QCOMPARE(sim->receivedHexRequests(), 1);
        sim->sendTextBlock();
        QTRY_VERIFY_WITH_TIMEOUT(port.pull() && port.buffer.size() > 100, 1000);
        QVERIFY(!port.buffer.contains("Checksum"));
        QVERIFY(!port.buffer.contains(':') && !port.buffer.contains('\n'));
        port.buffer.clear();
    }

    // The program follows; the master side sees the speed it set.
    QVERIFY(port.setBaud(B115200));
    QCOMPARE(sim->programBaudRate(), 115200u);
    if (fault == Fault::DropAroundSpeedChange) {
        // Lost right after the change: as long as the device read it within
        // its window, by the clock that started before the window did; a
        // machine that held the test off past it leaves the check undone.
        qint64 readAfterMs = -1;
        const auto reads = connect(sim.get(), &VuraviSimulator::lineRead, this,
                                   [&] { readAfterMs = sinceAsked.elapsed(); });
        const int garbled = sim->garbledByteCount();
        port.write(kPing);
        QTRY_VERIFY_WITH_TIMEOUT(readAfterMs >= 0, 1000);
        disconnect(reads);
        if (readAfterMs < DropWindowMs) {
            QCOMPARE(sim->garbledByteCount(), garbled + int(kPing.size()));
            QCOMPARE(port.waitFrame(150), QByteArray());
            QCOMPARE(sim->receivedHexRequests(), 1);
        }
        // The program's retransmission, once the window is over by the clock
        // that started after it, gets through.
        QTest::qWait(int(qMax<qint64>(0, DropWindowMs - sinceAnswered.elapsed())));
        port.pull();
        port.buffer.clear();
    }
    port.write(kPing);
    QCOMPARE(port.waitFrame(), frame(5, bytes({0x63, 0x41})));
    sim->sendTextBlock();
    QCOMPARE(byteSum(port.waitBlock()), quint8(0));
}

void TestVuraviSim::speedFallsBackWithoutTraffic()
{
    sim->setBaudRevertTimeout(200);
    QSignalSpy changed(sim.get(), &VuraviSimulator::baudRateChanged);
    QElapsedTimer sinceRead;
    sinceRead.start();
    qint64 longestGap = 0;
    const auto gaps = connect(sim.get(), &VuraviSimulator::lineRead, this, [&] {
        longestGap = qMax(longestGap, sinceRead.elapsed());
        sinceRead.start();
    });
    port.write(frame(9, bytes({0x40, 0x02}))); // 57600
    QCOMPARE(port.waitFrame(), frame(9, bytes({0x40, 0x02})));
    QVERIFY(port.setBaud(B57600));
    // Requests at the new rate keep it alive ... as long as none reached the
    // device later than the time-out (less a twentieth for a coarse timer)
    // after the one before; a machine that stalled a wait past it leaves the
    // check undone. Measured from each read of the line, which comes before
    // the request it holds restarts the time-out.
    for (int i = 0; i < 3; ++i) {
        QTest::qWait(100);
        port.write(kPing);
    }
    disconnect(gaps);
    const quint32 rate = sim->baudRate();
    if (qMax(longestGap, sinceRead.elapsed()) < 185)
        QCOMPARE(rate, 57600u);
    // ... silence sends it back to the power-on rate.
    QTRY_COMPARE_WITH_TIMEOUT(sim->baudRate(), 19200u, 1000);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(1).at(0).value<quint32>(), 19200u);
}

void TestVuraviSim::restartReturnsToPowerOnRate()
{
    QSignalSpy restarted(sim.get(), &VuraviSimulator::restartRequested);
    port.write(frame(9, bytes({0x00, 0x09}))); // 230400
    QCOMPARE(port.waitFrame(), frame(9, bytes({0x00, 0x09})));
    QVERIFY(port.setBaud(B230400));
    port.write(frame(6, {}));
    QTRY_COMPARE_WITH_TIMEOUT(restarted.size(), 1, 1000);
    QCOMPARE(sim->baudRate(), 19200u);
    QCOMPARE(port.waitFrame(150), QByteArray()); // a restart is not answered
}

void TestVuraviSim::customTable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({
        "productId": "0x0203", "firmwareVersion": "0x0163FF", "serialNumber": "ZV0000XYZ12",
        "textIdentity": false,
        "text": [{"label": "V", "value": "12000"}, {"label": "CE", "value": "---"}],
        "registers": [
            {"id": "0x0350", "type": "s16", "value": -5, "min": -100, "max": 100},
            {"id": "0xEEB8", "bytes": "0102", "access": "ro"}
        ]})");
    file.close();
    QVERIFY2(sim->loadRegisters(path), qPrintable(sim->errorString()));

    QCOMPARE(sim->registerValue(0x0350), bytes({0xFB, 0xFF}));
    QCOMPARE(sim->registerValue(0xEEB8), bytes({0x01, 0x02}));
    QCOMPARE(sim->registerValue(0xEDF0), QByteArray()); // the old table is gone

    // A firmware version beyond 14 bits pings as 0x7FFF: "read the register".
    port.write(kPing);
    QCOMPARE(port.waitFrame(), frame(5, bytes({0xFF, 0x7F})));
    port.write(frame(8, reg(0x0350, 0, bytes({0x9C, 0xFF})))); // -100: the lower bound
    QCOMPARE(port.waitFrame(), frame(8, reg(0x0350, 0, bytes({0x9C, 0xFF}))));
    port.write(frame(8, reg(0x0350, 0, bytes({0x9B, 0xFF})))); // -101
    QCOMPARE(port.waitFrame(), frame(8, reg(0x0350, 0x04, bytes({0x9B, 0xFF}))));

    sim->sendTextBlock();
    QVERIFY(port.waitBlock().startsWith("\r\nV\t12000\r\nCE\t---\r\nChecksum\t"));

    // A broken file is refused and the loaded table stays.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"registers": [{"id": "0x0001", "type": "u24"}]})");
    file.close();
    QVERIFY(!sim->loadRegisters(path));
    QVERIFY(sim->errorString().contains(QLatin1String("u24")));
    QCOMPARE(sim->productId(), quint16(0x0203));
}

void TestVuraviSim::namedRegisters_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<quint16>("id");
    QTest::addColumn<QByteArray>("payload");

    QTest::newRow("un16 scale 100") << QByteArray(R"({"name": "KX_REG_T_VOLTAGE", "value": 12.8})")
                                    << quint16(0x1000) << bytes({0x00, 0x05});
    QTest::newRow("un16 top, rounded")
        << QByteArray(R"({"name": "KX_REG_T_VOLTAGE", "value": 655.35})") << quint16(0x1000)
        << bytes({0xFF, 0xFF});
    QTest::newRow("sn16 scale 10, negative")
        << QByteArray(R"({"name": "KX_REG_T_CURRENT", "value": -1.5})") << quint16(0x1001)
        << bytes({0xF1, 0xFF});
    QTest::newRow("sn16 bottom") << QByteArray(R"({"name": "KX_REG_T_CURRENT", "value": -3276.8})")
                                 << quint16(0x1001) << bytes({0x00, 0x80});
    QTest::newRow("scale as text is no scale")
        << QByteArray(R"({"name": "KX_REG_T_ENERGY", "value": 1234})") << quint16(0x1002)
        << bytes({0xD2, 0x04, 0x00, 0x00});
    QTest::newRow("no value is zero")
        << QByteArray(R"({"name": "KX_REG_T_MODE"})") << quint16(0x1003) << bytes({0x00});
    QTest::newRow("string32") << QByteArray(R"({"name": "KX_REG_T_LABEL", "value": "Roof"})")
                              << quint16(0x1004) << QByteArray("Roof");
    QTest::newRow("bytearray4 from hex")
        << QByteArray(R"({"name": "KX_REG_T_BLOB", "value": "0a0B0c0D"})") << quint16(0x1005)
        << bytes({0x0A, 0x0B, 0x0C, 0x0D});
    QTest::newRow("translated, as bytes")
        << QByteArray(R"({"name": "KX_REG_T_TEMP", "bytes": "2B01"})") << quint16(0x1006)
        << bytes({0x2B, 0x01});
    QTest::newRow("float ignores the scale")
        << QByteArray(R"({"name": "KX_REG_T_RATIO", "value": 1.5})") << quint16(0x1007)
        << bytes({0x00, 0x00, 0xC0, 0x3F});
    QTest::newRow("dictionary id without 0x")
        << QByteArray(R"({"name": "KX_REG_T_NO_PREFIX", "value": 7})") << quint16(0x1009)
        << bytes({0x07});
    QTest::newRow("agreeing id beside the name")
        << QByteArray(R"({"name": "KX_REG_T_MODE", "id": "0x1003", "value": 2})") << quint16(0x1003)
        << bytes({0x02});
}

void TestVuraviSim::namedRegisters()
{
    QFETCH(QByteArray, entry);
    QFETCH(quint16, id);
    QFETCH(QByteArray, payload);

    QVERIFY(
        sim->loadDictionary(writeFile(scratch, QStringLiteral("kxregs.json"), kTestDictionary)));
    QVERIFY2(sim->loadRegisters(writeFile(scratch, QStringLiteral("table.json"), table(entry))),
             qPrintable(sim->errorString()));
    port.write(frame(7, reg(id, 0)));
    QCOMPARE(port.waitFrame(), frame(7, reg(id, 0, payload)));
}

void TestVuraviSim::namedSet_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<quint16>("id");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<quint8>("flags"); // 0: taken

    const QByteArray current = R"({"name": "KX_REG_T_CURRENT"})";
    const QByteArray ranged = R"({"name": "KX_REG_T_CURRENT", "min": -2.5, "max": 2.5})";
    const QByteArray label = R"({"name": "KX_REG_T_LABEL"})";
    QTest::newRow("read-only in the dictionary")
        << QByteArray(R"({"name": "KX_REG_T_VOLTAGE"})") << quint16(0x1000) << bytes({0x00, 0x06})
        << quint8(0x02);
    QTest::newRow("read-only in the table")
        << QByteArray(R"({"name": "KX_REG_T_CURRENT", "access": "ro"})") << quint16(0x1001)
        << bytes({0x0F, 0x00}) << quint8(0x02);
    QTest::newRow("writable") << current << quint16(0x1001) << bytes({0x0F, 0x00}) << quint8(0);
    // The range is written in the value's units: 2.5 A is 25 on the wire.
    QTest::newRow("range top") << ranged << quint16(0x1001) << bytes({0x19, 0x00}) << quint8(0);
    QTest::newRow("range bottom") << ranged << quint16(0x1001) << bytes({0xE7, 0xFF}) << quint8(0);
    QTest::newRow("above range") << ranged << quint16(0x1001) << bytes({0x1A, 0x00})
                                 << quint8(0x04);
    QTest::newRow("below range") << ranged << quint16(0x1001) << bytes({0xE6, 0xFF})
                                 << quint8(0x04);
    QTest::newRow("text at its type's limit")
        << label << quint16(0x1004) << QByteArray(32, 'x') << quint8(0);
    QTest::newRow("text beyond its type's limit")
        << label << quint16(0x1004) << QByteArray(33, 'x') << quint8(0x04);
    QTest::newRow("byte array beyond its type's limit")
        << QByteArray(R"({"name": "KX_REG_T_BLOB"})") << quint16(0x1005) << bytes({1, 2, 3, 4, 5})
        << quint8(0x04);
}

void TestVuraviSim::namedSet()
{
    QFETCH(QByteArray, entry);
    QFETCH(quint16, id);
    QFETCH(QByteArray, data);
    QFETCH(quint8, flags);

    QVERIFY(
        sim->loadDictionary(writeFile(scratch, QStringLiteral("kxregs.json"), kTestDictionary)));
    QVERIFY2(sim->loadRegisters(writeFile(scratch, QStringLiteral("table.json"), table(entry))),
             qPrintable(sim->errorString()));
    const QByteArray before = sim->registerValue(id);
    port.write(frame(8, reg(id, 0, data)));
    // Taken or refused, the answer carries the bytes the set carried.
    QCOMPARE(port.waitFrame(), frame(8, reg(id, flags, data)));
    QCOMPARE(sim->registerValue(id), flags ? before : data);
}

void TestVuraviSim::namedRefused_data()
{
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<QString>("why");

    auto row = [](const char* name, const char* entries, const char* why) {
        QTest::newRow(name) << QByteArray(entries) << QString::fromUtf8(why);
    };
    row("unknown name", R"({"name": "KX_REG_T_MISSING"})",
        R"("KX_REG_T_MISSING" is not in the dictionary)");
    row("un8 above range", R"({"name": "KX_REG_T_NO_PREFIX", "value": 256})",
        "256 does not fit un8");
    row("un16 below zero", R"({"name": "KX_REG_T_VOLTAGE", "value": -0.01})",
        "-0.01 does not fit un16");
    row("un16 above range", R"({"name": "KX_REG_T_VOLTAGE", "value": 655.36})",
        "655.36 does not fit un16");
    row("sn16 above range", R"({"name": "KX_REG_T_CURRENT", "value": 3276.8})",
        "3276.8 does not fit sn16");
    row("finer than the scale", R"({"name": "KX_REG_T_VOLTAGE", "value": 12.805})",
        "12.805 is finer than the register's steps of 1/100");
    row("fraction without a scale", R"({"name": "KX_REG_T_MODE", "value": 1.5})",
        "1.5 is not a whole number");
    row("text for a number", R"({"name": "KX_REG_T_ENERGY", "value": "12"})", "not a number");
    row("range beyond the type", R"({"name": "KX_REG_T_CURRENT", "max": 5000})",
        "max: 5000 does not fit sn16");
    row("text beyond string32",
        R"({"name": "KX_REG_T_LABEL", "value": "0123456789abcdef0123456789abcdefX"})",
        R"(33 bytes are more than a "string32" takes (32))");
    row("bytes beyond bytearray4", R"({"name": "KX_REG_T_BLOB", "value": "0102030405"})",
        R"(5 bytes are more than a "bytearray4" takes (4))");
    row("byte array not hex", R"({"name": "KX_REG_T_BLOB", "value": "01zz"})", "hex digits");
    row("payload of the wrong width", R"({"name": "KX_REG_T_VOLTAGE", "bytes": "01"})",
        R"(does not fit "un16")");
    row("value of a translated register", R"({"name": "KX_REG_T_TEMP", "value": 20})",
        R"(decodes it with "kelvin_to_celsius")");
    row("translate function and scale", R"({"name": "KX_REG_T_BOTH", "bytes": "0100"})",
        "both a translate function and a scale");
    row("type beside the name", R"({"name": "KX_REG_T_MODE", "type": "u16"})", R"(drop "type")");
    row("other id beside the name", R"({"name": "KX_REG_T_MODE", "id": "0x1004"})",
        "the dictionary gives it id 0x1003");
    row("writable against the dictionary", R"({"name": "KX_REG_T_VOLTAGE", "access": "rw"})",
        "marks it read-only");
    row("one id twice", R"({"name": "KX_REG_T_MODE"}, {"id": "0x1003", "type": "u8"})",
        "0x1003 listed twice");
}

void TestVuraviSim::namedRefused()
{
    QFETCH(QByteArray, entries);
    QFETCH(QString, why);

    QVERIFY(
        sim->loadDictionary(writeFile(scratch, QStringLiteral("kxregs.json"), kTestDictionary)));
    QVERIFY(!sim->loadRegisters(writeFile(scratch, QStringLiteral("table.json"), table(entries))));
    QVERIFY2(sim->errorString().contains(why), qPrintable(sim->errorString()));
    // The table loaded before stays.
    QCOMPARE(sim->productId(), quint16(0xA053));
    QCOMPARE(sim->registerValue(0xEDF0), bytes({0x2C, 0x01}));
}

void TestVuraviSim::builtInTableUsesShippedDictionary()
{
    // Every name of the built-in table resolves in the dictionary the program
    // ships: a register renamed or dropped there fails here, not later as a
    // device that silently answers under an id the program no longer knows.
    const QString shipped = tcSourceFile(VURAVISIM_SHIPPED_DICTIONARY);
    QVERIFY2(sim->loadDictionary(shipped), qPrintable(sim->errorString()));
    QVERIFY2(sim->loadRegisters(VuraviSimulator::builtInTable()), qPrintable(sim->errorString()));

    // Raw entries are only for registers the dictionary does not define.
    QSet<quint16> defined;
    const QJsonArray definitions = readJson(shipped).value(QLatin1String("kxregs")).toArray();
    for (const QJsonValue& d : definitions)
        defined.insert(
            d.toObject().value(QLatin1String("id")).toString().mid(2).toUShort(nullptr, 16));
    QVERIFY(!defined.isEmpty());
    const QJsonArray entries = readJson(tcSourceFile(VURAVISIM_SOURCE_DIR "/registers-solar.json"))
                                   .value(QLatin1String("registers"))
                                   .toArray();
    QVERIFY(!entries.isEmpty());
    for (const QJsonValue& e : entries) {
        const QJsonObject entry = e.toObject();
        if (entry.contains(QLatin1String("name")))
            continue;
        const QString id = entry.value(QLatin1String("id")).toString();
        QVERIFY2(!defined.contains(id.mid(2).toUShort(nullptr, 16)),
                 qPrintable(id + QLatin1String(" is in the dictionary: list it by name")));
    }

    // A dictionary that cannot be used leaves the loaded one in place.
    QVERIFY(!sim->loadDictionary(
        writeFile(scratch, QStringLiteral("empty.json"), R"({"kxregs": []})")));
    QVERIFY(!sim->loadDictionary(scratch.filePath(QStringLiteral("missing.json"))));
    QVERIFY2(sim->loadRegisters(VuraviSimulator::builtInTable()), qPrintable(sim->errorString()));
}

void TestVuraviSim::unplug()
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyVuravi"));
    QVERIFY(sim->setLinkPath(link));
    QCOMPARE(QFileInfo(link).canonicalFilePath(), QFileInfo(sim->portPath()).canonicalFilePath());

    const QString opened = sim->portPath();

    QSignalSpy unplugged(sim.get(), &VuraviSimulator::unplugged);
    sim->sendTextBlock();
    sim->unplug();
    QCOMPARE(unplugged.size(), 1);
    QVERIFY(!sim->isOpen());
    // The reader gets EOF or EIO and the link is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!port.pull(), 1000);
    QVERIFY(!QFileInfo::exists(link));
    QVERIFY(sim->portPath().isEmpty());

    // The pty's number goes to the next pty made on the machine, here
    // another simulator's, once the program has let go of its end: opening
    // the old path again after the unplug must not reach that one.
    port.close();
    QProcess other;
    other.start(tcBuildFile(VURAVISIM_EXECUTABLE), {QStringLiteral("--no-async")});
    QVERIFY(other.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(other.canReadLine(), 5000);
    QVERIFY(!QFileInfo::exists(opened));
    other.terminate();
    QVERIFY(other.waitForFinished(5000));
}

void TestVuraviSim::commandLine()
{
    QProcess help;
    help.start(tcBuildFile(VURAVISIM_EXECUTABLE), {QStringLiteral("--help")});
    QVERIFY(help.waitForFinished(5000));
    QCOMPARE(help.exitStatus(), QProcess::NormalExit);
    QCOMPARE(help.exitCode(), 0);
    const QByteArray usage = help.readAllStandardOutput();
    for (const char* option :
         {"--registers",   "--dictionary",  "--link",         "--fault",          "--interval",
          "--product-id",  "--boot",        "--boot-version", "--new-firmware",   "--unlock-nonce",
          "--unplug-at",   "program:N",     "--pace",         "--fault-count",    "--fault-every",
          "erase-refused", "wrong-version", "--aux-input",    "--async-interval", "--no-async"})
        QVERIFY2(usage.contains(option), option);

    const QStringList badRuns[] = {
        {QStringLiteral("--fault"), QStringLiteral("fire")},
        {QStringLiteral("--dictionary"), scratch.filePath(QStringLiteral("missing.json"))},
        {QStringLiteral("--unplug-at"), QStringLiteral("program")},
        {QStringLiteral("--boot-version"), QStringLiteral("0x4000")},
        {QStringLiteral("--fault"), QStringLiteral("erase-refused"),
         QStringLiteral("--fault-count"), QStringLiteral("0")},
        {QStringLiteral("--fault"), QStringLiteral("bad-checksum"), QStringLiteral("--fault-every"),
         QStringLiteral("0")},
        {QStringLiteral("--unlock-nonce"), QStringLiteral("12")},
        {QStringLiteral("--aux-input"), QStringLiteral("4")},
        {QStringLiteral("--aux-input"), QStringLiteral("second")},
        {QStringLiteral("--async-interval"), QStringLiteral("-1")},
    };
    for (const QStringList& arguments : badRuns) {
        QProcess bad;
        bad.start(tcBuildFile(VURAVISIM_EXECUTABLE), arguments);
        QVERIFY(bad.waitForFinished(5000));
        QVERIFY2(bad.exitCode() != 0, qPrintable(arguments.join(QLatin1Char(' '))));
    }

    // A run answers on its pty and ends cleanly on SIGTERM (as on Ctrl-C).
    // Unless told otherwise it reports its live values unasked, as a running
    // device does, between the answers.
    for (const bool quiet : {false, true}) {
        QStringList arguments{QStringLiteral("--interval"),
                              QStringLiteral("0"),
                              QStringLiteral("--product-id"),
                              QStringLiteral("a060"),
                              QStringLiteral("--registers"),
                              tcSourceFile(VURAVISIM_SOURCE_DIR "/registers-solar.json"),
                              QStringLiteral("--dictionary"),
                              tcSourceFile(VURAVISIM_SHIPPED_DICTIONARY)};
        if (quiet)
            arguments << QStringLiteral("--no-async");
        QProcess run;
        run.start(tcBuildFile(VURAVISIM_EXECUTABLE), arguments);
        QVERIFY(run.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(run.canReadLine(), 5000);
        const QByteArray banner = run.readLine();
        Port cliPort;
        QVERIFY2(cliPort.open(bannerPort(banner)), banner.constData());
        QList<QByteArray> reports;
        QDeadlineTimer listen(1500);
        while (!listen.hasExpired()) {
            const QByteArray unasked = cliPort.waitFrame(int(listen.remainingTime()));
            if (!unasked.isEmpty())
                reports.append(unasked);
        }
        QVERIFY2(quiet ? reports.isEmpty() : reports.size() >= 3, reports.join(' ').constData());
        for (const QByteArray& report : std::as_const(reports))
            QVERIFY2(report.startsWith(":A"), report.constData());
        cliPort.write(":451\n");
        QByteArray answer;
        do {
            answer = cliPort.waitFrame(2000);
        } while (answer.startsWith(":A"));
        QCOMPARE(answer, frame(1, bytes({0x60, 0xA0})));
        run.terminate();
        QVERIFY(run.waitForFinished(5000));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 0);
    }

    // In the boot loader from the start; a pulled line ends the run.
    QProcess boot;
    boot.start(tcBuildFile(VURAVISIM_EXECUTABLE),
               {QStringLiteral("--interval"), QStringLiteral("0"), QStringLiteral("--boot"),
                QStringLiteral("--boot-version"), QStringLiteral("0x0115"),
                QStringLiteral("--unplug-at"), QStringLiteral("erase")});
    QVERIFY(boot.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(boot.canReadLine(), 5000);
    const QByteArray bootBanner = boot.readLine();
    Port bootPort;
    QVERIFY2(bootPort.open(bannerPort(bootBanner)), bootBanner.constData());
    bootPort.write(kPing);
    QCOMPARE(bootPort.waitFrame(2000), frame(5, bytes({0x15, 0x01})));
    bootPort.write(frame(2, bytes({0x00, 0x00})));
    QVERIFY(boot.waitForFinished(5000));
    QCOMPARE(boot.exitCode(), 0);
}

// The full charger profile: every entry resolves against the shipped
// dictionary, and what it lacks is answered as an unknown register rather
// than with silence, which would leave the program waiting for ever.
void TestVuraviSim::solarChargerProfile()
{
    QVERIFY2(sim->loadRegisters(tcSourceFile(VURAVISIM_SOURCE_DIR "/registers-solar-charger.json")),
             qPrintable(sim->errorString()));
    QCOMPARE(sim->productId(), quint16(0xA053));
    QCOMPARE(sim->registerValue(0xEDF7), bytes({0xA0, 0x05})); // 14.40 V
    port.write(frame(7, reg(0xF2FF, 0)));
    QCOMPARE(port.waitFrame(10000), frame(7, reg(0xF2FF, 0x01)));
}

// The sensor profile's long history: its status, a day's record in the
// answer to the request naming it, a day it does not hold refused, and a
// dropped request left unanswered, set through the control words.
void TestVuraviSim::irradianceLongHistory()
{
    QVERIFY2(sim->loadRegisters(tcSourceFile(VURAVISIM_SOURCE_DIR "/registers-irradiance.json")),
             qPrintable(sim->errorString()));
    QVERIFY(VuraviLongHistory::tableHasLongHistory(*sim));
    VuraviLongHistory history(*sim);
    SimulatorControl control(*sim);
    control.setLongHistory(&history);
    QVERIFY(control.apply(QStringLiteral("longhistory days 10 3")));
    QVERIFY(control.apply(QStringLiteral("longhistory undated 9")));
    QVERIFY(!control.apply(QStringLiteral("longhistory days 10")));
    const quint16 status = *sim->registerIdOf(QStringLiteral("KX_REG_LONG_HISTORY_STATUS"));
    const quint16 push = *sim->registerIdOf(QStringLiteral("KX_REG_LONG_HISTORY_PUSH"));
    port.write(frame(7, reg(status, 0)));
    QCOMPARE(port.waitFrame(), frame(7, reg(status, 0, bytes({0x01, 0x0A, 0x00, 0x03, 0x00}))));

    port.write(frame(8, reg(push, 0, bytes({0x0A, 0x00}))));
    QByteArray got = port.waitFrame();
    QCOMPARE(got, frame(8, reg(push, 0, history.record(10))));
    QCOMPARE(history.record(10).size(), VuraviLongHistory::kRecordBytes);
    // The day id at byte 1, the date at byte 13: today's noon, none for day 9.
    QCOMPARE(qFromLittleEndian<quint16>(history.record(10).constData() + 1), quint16(10));
    QCOMPARE(qint64(qFromLittleEndian<quint32>(history.record(10).constData() + 13)),
             history.todayNoon());
    QCOMPARE(qFromLittleEndian<quint32>(history.record(9).constData() + 13), 0u);

    port.write(frame(8, reg(push, 0, bytes({0x07, 0x00}))));
    QCOMPARE(port.waitFrame(), frame(8, reg(push, 0x04, bytes({0x07, 0x00}))));

    QVERIFY(control.apply(QStringLiteral("longhistory drop 1")));
    port.write(frame(8, reg(push, 0, bytes({0x09, 0x00}))));
    QCOMPARE(port.waitFrame(300), QByteArray());
    port.write(frame(8, reg(push, 0, bytes({0x09, 0x00}))));
    QCOMPARE(port.waitFrame(), frame(8, reg(push, 0, history.record(9))));
}

// The inverter/charger profiles resolve against the shipped dictionary, and
// the reasons and countdown that the pages decode are set through the
// control channel.
void TestVuraviSim::inverterProfiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<quint16>("productId");

    QTest::newRow("QF") << "registers-inverter-qf.json" << quint16(0xA441);
    QTest::newRow("QF without smart features")
        << "registers-inverter-qf-basic.json" << quint16(0xA401);
    QTest::newRow("HS") << "registers-inverter-hs.json" << quint16(0xA480);
}

void TestVuraviSim::inverterProfiles()
{
    QFETCH(QString, file);
    QFETCH(quint16, productId);

    QVERIFY2(sim->loadRegisters(tcSourceFile(VURAVISIM_SOURCE_DIR "/") + file),
             qPrintable(sim->errorString()));
    QCOMPARE(sim->productId(), productId);
    SimulatorControl control(*sim);
    QString why;
    QVERIFY2(
        control.apply(QStringLiteral("set KX_REG_AC_IN_1_DISCONNECTION_REASON 0x80000800"), &why),
        qPrintable(why));
    const std::optional<quint16> reason =
        sim->registerIdOf(QStringLiteral("KX_REG_AC_IN_1_DISCONNECTION_REASON"));
    QVERIFY(reason.has_value());
    QCOMPARE(sim->registerValue(*reason), bytes({0x00, 0x08, 0x00, 0x80}));
    QVERIFY2(control.apply(QStringLiteral("offreason 0x400"), &why), qPrintable(why));
    QVERIFY2(control.apply(QStringLiteral("trackers 2"), &why), qPrintable(why));
    QVERIFY2(control.apply(QStringLiteral("days 3"), &why), qPrintable(why));
    QVERIFY2(control.apply(QStringLiteral("set KX_REG_AC_IN_CONNECT_COUNTDOWN 30"), &why),
             qPrintable(why));
}

// What the inverter/charger profiles do around a write: the grid-code
// password sets its valid flag, the grid registers refuse writes while that
// flag is 0 (the first grid-code choice excepted), and a field of a two-bit
// word written as 0 keeps its value. Each step is "NAME hex-payload" and its
// expected answer flags; the last column is a register's value afterwards.
void TestVuraviSim::inverterWriteRules_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QByteArray>("value");

    const QString qf = QStringLiteral("registers-inverter-qf.json");
    const QString right = QStringLiteral("KX_REG_GRID_CODE_PASSWORD ") + QByteArray("2468").toHex();
    const QString wrong = QStringLiteral("KX_REG_GRID_CODE_PASSWORD ") + QByteArray("2469").toHex();
    const QString stage1 = QStringLiteral("KX_REG_AC_IN_IP_STAGE1_VOLTAGE_LOW 2823");
    const QString valid = QStringLiteral("KX_REG_GRID_CODE_PASSWORD_VALID");

    QTest::newRow("wrong password")
        << qf << QStringList{wrong, stage1} << QList<int>{0, 4} << valid << bytes({0x00});
    QTest::newRow("right password") << qf << QStringList{right, stage1} << QList<int>{0, 0}
                                    << "KX_REG_AC_IN_IP_STAGE1_VOLTAGE_LOW" << bytes({0x28, 0x23});
    QTest::newRow("with a terminating zero")
        << qf << QStringList{right + QStringLiteral("00"), stage1} << QList<int>{0, 0} << valid
        << bytes({0x01});
    QTest::newRow("a wrong one locks again")
        << qf << QStringList{right, wrong, stage1} << QList<int>{0, 0, 4} << valid << bytes({0x00});
    QTest::newRow("first grid code open, the next locked")
        << qf << QStringList{"KX_REG_GRID_CODE 1000", "KX_REG_GRID_CODE 0100"} << QList<int>{0, 4}
        << "KX_REG_GRID_CODE" << bytes({0x10, 0x00});
    QTest::newRow("a changed grid code with the password")
        << qf << QStringList{"KX_REG_GRID_CODE 1000", right, "KX_REG_GRID_CODE 0100"}
        << QList<int>{0, 0, 0} << "KX_REG_GRID_CODE" << bytes({0x01, 0x00});
    QTest::newRow("generator load keeps the UPS field")
        << qf << QStringList{"KX_REG_AC_IN_1_CONTROL_BEHAVIOUR 04"} << QList<int>{0}
        << "KX_REG_AC_IN_1_CONTROL_BEHAVIOUR" << bytes({0x05});
    QTest::newRow("feed-in field alone")
        << qf << QStringList{"KX_REG_AC_IN_FEED_IN_CONFIGURATION 02"} << QList<int>{0}
        << "KX_REG_AC_IN_FEED_IN_CONFIGURATION" << bytes({0x56});
    QTest::newRow("every field given")
        << qf << QStringList{"KX_REG_AC_IN_FEED_IN_CONFIGURATION 66"} << QList<int>{0}
        << "KX_REG_AC_IN_FEED_IN_CONFIGURATION" << bytes({0x66});
    QTest::newRow("feed-in needs no password")
        << qf << QStringList{"KX_REG_AC_IN_FEED_IN_CONFIGURATION 56"} << QList<int>{0} << valid
        << bytes({0x00});
    QTest::newRow("QF without smart features")
        << "registers-inverter-qf-basic.json" << QStringList{wrong, stage1, right, stage1}
        << QList<int>{0, 4, 0, 0} << valid << bytes({0x01});
    QTest::newRow("HS") << "registers-inverter-hs.json"
                        << QStringList{stage1, right, stage1, "KX_REG_AC_IN_1_CONTROL_BEHAVIOUR 08"}
                        << QList<int>{4, 0, 0, 0} << "KX_REG_AC_IN_1_CONTROL_BEHAVIOUR"
                        << bytes({0x09});
}

void TestVuraviSim::inverterWriteRules()
{
    QFETCH(QString, file);
    QFETCH(QStringList, writes);
    QFETCH(QList<int>, flags);
    QFETCH(QString, checked);
    QFETCH(QByteArray, value);

    QVERIFY2(sim->loadRegisters(tcSourceFile(VURAVISIM_SOURCE_DIR "/") + file),
             qPrintable(sim->errorString()));
    for (int i = 0; i < writes.size(); ++i) {
        const QStringList step = writes.at(i).split(QLatin1Char(' '));
        const std::optional<quint16> id = sim->registerIdOf(step.at(0));
        QVERIFY2(id.has_value(), qPrintable(step.at(0)));
        const QByteArray payload = QByteArray::fromHex(step.at(1).toLatin1());
        port.write(frame(8, reg(*id, 0, payload)));
        const QByteArray answer = port.waitFrame();
        QVERIFY2(!answer.isEmpty(), qPrintable(writes.at(i)));
        // ":8", the id (4 hex digits), then the flags.
        QCOMPARE(answer.mid(6, 2).toInt(nullptr, 16), flags.at(i));
    }
    const std::optional<quint16> id = sim->registerIdOf(checked);
    QVERIFY(id.has_value());
    QCOMPARE(sim->registerValue(*id), value);
    // The answer to a write carries what the device holds.
    port.write(frame(7, reg(*id, 0)));
    QCOMPARE(port.waitFrame(), frame(7, reg(*id, 0, value)));
}

// The standalone inverters keep their settings in volatile memory: a
// power cycle brings back what the last save command stored, a restore puts
// the defaults back unstored. Each step is "NAME hex-payload" or a control
// command; the last column is the output voltage setting afterwards.
void TestVuraviSim::storedSettings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("voltage");

    const QString set235 = QStringLiteral("KX_REG_AC_OUT_L1_VOLTAGE cc5b"); // 235.00 V
    const QString save = QStringLiteral("KX_REG_INVERTER_SAVE_NVM 01");
    const QByteArray v230 = bytes({0xd8, 0x59});
    const QByteArray v235 = bytes({0xcc, 0x5b});
    const QString alvest = QStringLiteral("registers-alvest-24.json");

    QTest::newRow("applied at once") << alvest << QStringList{set235} << v235;
    QTest::newRow("lost without a save")
        << alvest << QStringList{set235, QStringLiteral("powercycle")} << v230;
    QTest::newRow("kept after a save")
        << alvest << QStringList{set235, save, QStringLiteral("powercycle")} << v235;
    QTest::newRow("a save of 0 stores nothing")
        << alvest
        << QStringList{set235, QStringLiteral("KX_REG_INVERTER_SAVE_NVM 00"),
                       QStringLiteral("powercycle")}
        << v230;
    QTest::newRow("defaults restored, the stored copy stays")
        << alvest
        << QStringList{set235, save, QStringLiteral("KX_REG_RESTORE_DEFAULT 01"),
                       QStringLiteral("powercycle")}
        << v235;
    QTest::newRow("daskel") << QStringLiteral("registers-daskel.json")
                            << QStringList{set235, save, QStringLiteral("powercycle")} << v235;
}

void TestVuraviSim::storedSettings()
{
    QFETCH(QString, file);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, voltage);

    QVERIFY2(sim->loadRegisters(tcSourceFile(VURAVISIM_SOURCE_DIR "/") + file),
             qPrintable(sim->errorString()));
    SimulatorControl control(*sim);
    const std::optional<quint16> id = sim->registerIdOf(QStringLiteral("KX_REG_AC_OUT_L1_VOLTAGE"));
    QVERIFY(id.has_value());
    for (const QString& step : std::as_const(steps)) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words.size() == 1) {
            QString why;
            QVERIFY2(control.apply(step, &why), qPrintable(why));
            continue;
        }
        const std::optional<quint16> target = sim->registerIdOf(words.at(0));
        QVERIFY2(target.has_value(), qPrintable(step));
        port.write(frame(8, reg(*target, 0, QByteArray::fromHex(words.at(1).toLatin1()))));
        const QByteArray answer = port.waitFrame();
        QCOMPARE(answer.mid(6, 2).toInt(nullptr, 16), 0);
    }
    QCOMPARE(sim->registerValue(*id), voltage);
    // A table without stored settings has no power cycle to offer.
    QVERIFY(sim->loadRegisters(tcSourceFile(VURAVISIM_SOURCE_DIR "/registers-inverter-qf.json")));
    QVERIFY(!control.apply(QStringLiteral("powercycle")));
}

// A rule that names what the dictionary lacks fails the table's load.
void TestVuraviSim::writeRulesRefused()
{
    QVERIFY(
        sim->loadDictionary(writeFile(scratch, QStringLiteral("kxregs.json"), kTestDictionary)));
    const QByteArray rules[] = {
        R"({"productId": "0x0300", "registers": [], "twoBitWords": ["KX_REG_NOPE"]})",
        R"({"productId": "0x0300", "registers": [], "onWrite": [{"register": "KX_REG_T_LABEL",
            "equals": "x", "set": "KX_REG_NOPE", "to": 1}]})",
        R"({"productId": "0x0300", "registers": [], "onWrite": [{"register": "KX_REG_T_LABEL",
            "set": "KX_REG_T_MODE", "to": 1}]})",
        R"({"productId": "0x0300", "registers": [], "lockedWhileZero": {"flag": "KX_REG_NOPE",
            "registers": []}})",
        R"({"productId": "0x0300", "registers": [], "dataRequest": {"register": "KX_REG_T_MODE",
            "kinds": [{"bits": 1, "registers": ["KX_REG_T_LABEL"]}],
            "records": [{"register": "KX_REG_T_MODE", "bytes": "01"}]}})",
        R"({"productId": "0x0300", "registers": [], "dataRequest": {"register": "KX_REG_T_MODE",
            "kinds": [{"bits": 0, "registers": ["KX_REG_T_LABEL"]}]}})",
    };
    for (const QByteArray& text : rules) {
        QVERIFY(!sim->loadRegisters(writeFile(scratch, QStringLiteral("table.json"), text)));
        QVERIFY2(sim->errorString().contains(QLatin1String("write rules")),
                 qPrintable(sim->errorString()));
        QCOMPARE(sim->productId(), quint16(0xA053));
    }
}

// The bank profile's batteries answer a data request with the records it
// asks for: bits 0-7 the battery (255 every one), bits 8-15 the kinds (1
// info, 2 measurements). Each report is "register:battery" in hex, in the
// order they come before the answer to a ping sent after the write.
void TestVuraviSim::dataRequestReports_data()
{
    QTest::addColumn<quint16>("request");
    QTest::addColumn<QStringList>("reports");

    const QStringList info{"2402", "2403", "2401"};
    const QStringList measurements{"2408", "2404", "2405", "2406", "2407", "2407", "2407", "2407"};
    const auto of = [](const QStringList& registers, const QString& battery) {
        QStringList out;
        for (const QString& r : registers)
            out << r + QLatin1Char(':') + battery;
        return out;
    };
    QTest::newRow("info of every battery")
        << quint16(0x01FF) << of(info, "01") + of(info, "02") + of(info, "03");
    QTest::newRow("measurements of battery 2") << quint16(0x0202) << of(measurements, "02");
    // Battery 3 has a cell status record too.
    QTest::newRow("all of battery 3")
        << quint16(0x0303) << of(info, "03") + of(measurements, "03") + QStringList{"F025:03"};
    QTest::newRow("a battery the bank lacks") << quint16(0x0204) << QStringList();
    QTest::newRow("no kind asked for") << quint16(0x0001) << QStringList();
}

void TestVuraviSim::dataRequestReports()
{
    QFETCH(quint16, request);
    QFETCH(QStringList, reports);

    QVERIFY2(sim->loadRegisters(tcSourceFile(VURAVISIM_SOURCE_DIR "/registers-pimbrel-bank.json")),
             qPrintable(sim->errorString()));
    sim->setTextBlockInterval(0);
    const std::optional<quint16> id =
        sim->registerIdOf(QStringLiteral("KX_REG_BAT_N_DATA_REQUEST"));
    QVERIFY(id.has_value());
    const QByteArray value = bytes({quint8(request & 0xFF), quint8(request >> 8)});
    port.write(frame(8, reg(*id, 0, value)));
    QCOMPARE(port.waitFrame(), frame(8, reg(*id, 0, value)));
    port.write(kPing);
    QStringList got;
    for (;;) {
        const QByteArray f = port.waitFrame();
        QVERIFY2(!f.isEmpty(), "no ping answer");
        if (f.startsWith(":5"))
            break;
        QVERIFY2(f.startsWith(":A"), f.constData());
        const QByteArray data = QByteArray::fromHex(f.mid(2, f.size() - 3));
        got << QString::asprintf("%02X%02X:%02X", quint8(data[1]), quint8(data[0]),
                                 quint8(data[3]));
    }
    QCOMPARE(got, reports);
}

void TestVuraviSim::controlCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<quint16>("id");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("label"); // text label that follows, or empty
    QTest::addColumn<QString>("labelValue");

    QTest::newRow("state") << "state 0" << true << quint16(0x0201) << bytes({0x00}) << "CS"
                           << "0";
    QTest::newRow("error") << "error 2" << true << quint16(0xEDDA) << bytes({0x02}) << "ERR"
                           << "2";
    QTest::newRow("off reason in hex")
        << "offreason 0x401" << true << quint16(0x0207) << bytes({0x01, 0x04, 0x00, 0x00}) << "OR"
        << "0x00000401";
    QTest::newRow("trackers") << "trackers 3" << true << quint16(0xF220) << bytes({0x03})
                              << QString() << QString();
    QTest::newRow("by name in units")
        << "set KX_REG_ABSORPTION_VOLTAGE 14.2" << true << quint16(0xEDF7) << bytes({0x8C, 0x05})
        << QString() << QString();
    QTest::newRow("unknown word") << "colour 3" << false << quint16(0) << QByteArray() << QString()
                                  << QString();
    QTest::newRow("not a number") << "state on" << false << quint16(0) << QByteArray() << QString()
                                  << QString();
    QTest::newRow("out of the type")
        << "state 300" << false << quint16(0) << QByteArray() << QString() << QString();
    QTest::newRow("unknown register")
        << "set KX_REG_NOPE 1" << false << quint16(0) << QByteArray() << QString() << QString();
}

void TestVuraviSim::controlCommands()
{
    QFETCH(QString, command);
    QFETCH(bool, accepted);
    QFETCH(quint16, id);
    QFETCH(QByteArray, value);
    QFETCH(QString, label);
    QFETCH(QString, labelValue);

    QVERIFY(sim->loadRegisters(tcSourceFile(VURAVISIM_SOURCE_DIR "/registers-solar-charger.json")));
    SimulatorControl control(*sim);
    QString why;
    QCOMPARE(control.apply(command, &why), accepted);
    if (!accepted) {
        QVERIFY(!why.isEmpty());
        return;
    }
    QCOMPARE(sim->registerValue(id), value);
    // The program hears of the change at once.
    QCOMPARE(port.waitFrame(10000), frame(0xA, reg(id, 0, value)));
    if (!label.isEmpty()) {
        bool found = false;
        const auto fields = sim->textFields();
        for (const auto& field : fields)
            found = found || (field.first == label && field.second == labelValue);
        QVERIFY2(found, qPrintable(label));
    }
}

// Only writes the device took, in the order they came, in the file's format.
void TestVuraviSim::writeLogKeepsOrder()
{
    SimulatorControl control(*sim);
    const QString logPath = scratch.filePath(QStringLiteral("writes.log"));
    QVERIFY(control.setWriteLogFile(logPath));
    const QList<QByteArray> requests{
        frame(8, reg(0xEDF0, 0, bytes({0x90, 0x01}))), // taken
        frame(8, reg(0xEDBB, 0, bytes({0x00, 0x10}))), // read-only: refused
        frame(8, reg(0xF2FF, 0, bytes({0x01}))),       // unknown: refused
        frame(8, reg(0x0200, 0, bytes({0x04}))),       // taken
        frame(8, reg(0xEDF0, 0, bytes({0x2C, 0x01}))), // taken again
    };
    for (const QByteArray& request : requests) {
        port.write(request);
        QVERIFY(!port.waitFrame(10000).isEmpty());
    }
    const QStringList expected{QStringLiteral("0xEDF0 9001"), QStringLiteral("0x0200 04"),
                               QStringLiteral("0xEDF0 2c01")};
    QCOMPARE(control.writeLog(), expected);
    QFile file(logPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), expected.join(QLatin1Char('\n')) + u'\n');
}

void TestVuraviSim::controlThroughFifo()
{
    QVERIFY(sim->loadRegisters(tcSourceFile(VURAVISIM_SOURCE_DIR "/registers-solar-charger.json")));
    SimulatorControl control(*sim);
    const QString fifo = scratch.filePath(QStringLiteral("control"));
    QVERIFY(control.listen(fifo));
    QSignalSpy rejected(&control, &SimulatorControl::rejected);
    QFile writer(fifo);
    QVERIFY(writer.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // Two commands in one write, one of them split across writes.
    writer.write("error 2\nda");
    writer.write("ys 12\nnonsense\n");
    const quint16 summary = sim->registerIdOf(QStringLiteral("KX_REG_HISTORY_TOTAL")).value();
    QTRY_COMPARE_WITH_TIMEOUT(sim->registerValue(summary).at(18), char(11), 10000);
    QCOMPARE(sim->registerValue(0xEDDA), bytes({0x02}));
    QTRY_COMPARE_WITH_TIMEOUT(rejected.size(), 1, 10000);
}

// "refuse": writes of the register are answered with the flag and change
// nothing, reads go on; "none" takes writes again.
void TestVuraviSim::refusedWritesOnly()
{
    SimulatorControl control(*sim);
    QString why;
    QVERIFY(!control.apply(QStringLiteral("refuse KX_REG_NOPE"), &why));
    QVERIFY(!control.apply(QStringLiteral("refuse KX_REG_DEVICE_MODE maybe"), &why));
    QVERIFY2(control.apply(QStringLiteral("refuse KX_REG_DEVICE_MODE"), &why), qPrintable(why));
    const QByteArray before = sim->registerValue(0x0200);
    port.write(frame(8, reg(0x0200, 0, bytes({0x04}))));
    QCOMPARE(port.waitFrame(10000), frame(8, reg(0x0200, 0x01, bytes({0x04}))));
    QCOMPARE(sim->registerValue(0x0200), before);
    port.write(frame(7, reg(0x0200, 0, {})));
    QCOMPARE(port.waitFrame(10000), frame(7, reg(0x0200, 0, before)));
    QVERIFY(control.apply(QStringLiteral("refuse KX_REG_DEVICE_MODE parameter-error")));
    port.write(frame(8, reg(0x0200, 0, bytes({0x04}))));
    QCOMPARE(port.waitFrame(10000), frame(8, reg(0x0200, 0x04, bytes({0x04}))));
    QVERIFY(control.apply(QStringLiteral("refuse KX_REG_DEVICE_MODE none")));
    port.write(frame(8, reg(0x0200, 0, bytes({0x04}))));
    QCOMPARE(port.waitFrame(10000), frame(8, reg(0x0200, 0, bytes({0x04}))));
    QCOMPARE(control.writeLog(), QStringList{QStringLiteral("0x0200 04")});
}

void TestVuraviSim::enterBoot()
{
    QSignalSpy modes(sim.get(), &VuraviSimulator::modeChanged);
    // A wrong guard is refused and leaves the application running.
    QByteArray wrong = guard();
    wrong[9] = char(0x5B);
    port.write(frame(0, wrong));
    QCOMPARE(port.waitFrame(), kRefused);
    QCOMPARE(sim->mode(), VuraviSimulator::Mode::Application);

    port.write(frame(0, guard()));
    QCOMPARE(port.waitFrame(), kDone);
    QCOMPARE(sim->mode(), VuraviSimulator::Mode::BootLoader);
    QCOMPARE(modes.size(), 1);
    port.write(kPing);
    QCOMPARE(port.waitFrame(), frame(5, bytes({0x04, 0x02})));
    // The boot loader sends no text blocks.
    sim->setTextBlockInterval(20);
    QVERIFY(port.waitBlock(200).isEmpty());
}

void TestVuraviSim::bootRequests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply"); // empty: no answer

    QTest::newRow("enter boot again") << frame(0, guard()) << kDone;
    QTest::newRow("device id") << frame(4, {}) << frame(1, bytes({0x53, 0xA0}));
    QTest::newRow("boot-loader version register")
        << frame(7, reg(0x0110, 0)) << frame(7, reg(0x0110, 0, bytes({0x02, 0x01, 0x00, 0xFE})));
    QTest::newRow("settings register unknown here")
        << frame(7, reg(0xEDF0, 0)) << frame(7, reg(0xEDF0, 0x01));
    QTest::newRow("erase other area") << frame(2, bytes({0x01, 0x00})) << kRefused;
    QTest::newRow("erase short") << frame(2, bytes({0x00})) << kRefused;
    QTest::newRow("program before erase") << program(0x1000, bytes({1, 2})) << kRefused;
    QTest::newRow("random value refused") << frame(0xB, {}) << kRefused;
    QTest::newRow("nonce") << nonce(0, kUnlockValue) << kDone;
    QTest::newRow("nonce short") << frame(0xC, kUnlockValue) << kRefused;
    QTest::newRow("speed family 3 registers")
        << frame(9, bytes({0x24, 0x84})) << frame(9, bytes({0x24, 0x84}));
    QTest::newRow("speed unknown registers") << frame(9, bytes({0x01, 0x02})) << kRefused;
    QTest::newRow("restart, no answer") << kRestart << QByteArray();
    QTest::newRow("binary ping") << QByteArray::fromHex("3a81540a")
                                 << binaryFrame(5, bytes({0x04, 0x02}));
    QTest::newRow("binary device id") << binaryFrame(4, {}) << binaryFrame(1, bytes({0x53, 0xA0}));
    QTest::newRow("binary nonce with escaped bytes")
        << binaryFrame(0xC, QByteArray(1, 0) + bytes({0x0A, 0x3A, 0x7E, 0x0D}) +
                                QByteArray(36, char(0x20)))
        << binaryFrame(1, bytes({0x00, 0x00}));
    QTest::newRow("binary bad checksum")
        << QByteArray::fromHex("3a81550a") << binaryFrame(4, bytes({0xAA, 0xAA}));
    QTest::newRow("binary doubled escape")
        << QByteArray::fromHex("3a847e7e0a") << binaryFrame(4, bytes({0xAA, 0xAA}));
}

void TestVuraviSim::bootRequests()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    sim->setBootLoaderVersion(0x0204);
    sim->enterBootLoader();
    port.write(request);
    QCOMPARE(port.waitFrame(reply.isEmpty() ? 200 : 1000), reply);
    QCOMPARE(sim->mode(), reply.isEmpty() ? VuraviSimulator::Mode::Application
                                          : VuraviSimulator::Mode::BootLoader);
}

void TestVuraviSim::flashRestartsAsNewFirmware()
{
    QSignalSpy restarted(sim.get(), &VuraviSimulator::restartRequested);
    // A setting the user changed, which new firmware does not keep.
    port.write(frame(8, reg(0xEDF0, 0, bytes({0x90, 0x01}))));
    QVERIFY(!port.waitFrame().isEmpty());
    sim->setNewFirmwareVersion(0x0311);

    port.write(frame(0, guard()));
    QCOMPARE(port.waitFrame(), kDone);
    port.write(frame(2, bytes({0x00, 0x00})));
    QCOMPARE(port.waitFrame(), kDone);
    QCOMPARE(sim->eraseCount(), 1);
    // Blocks by address, in either form, payload bytes that need escaping
    // included; the same address again replaces the block.
    const QByteArray data1 = bytes({0x0A, 0x3A, 0x7E, 0x0D, 0x00});
    port.write(program(0x8000, QByteArray(130, char(0x11))));
    QCOMPARE(port.waitFrame(), frame(1, bytes({0x00, 0x80})));
    // Its answer's checksum is 0x0A, escaped.
    port.write(binaryFrame(5, bytes({0x4A, 0x00}) + data1));
    QCOMPARE(port.waitFrame(), binaryFrame(1, bytes({0x4A, 0x00})));
    port.write(program(0x8104, {}));
    QCOMPARE(port.waitFrame(), frame(1, bytes({0x04, 0x81})));
    port.write(program(0x8104, bytes({0x22})));
    QVERIFY(!port.waitFrame().isEmpty());
    QMap<quint16, QByteArray> expected{
        {0x8000, QByteArray(130, char(0x11))}, {0x004A, data1}, {0x8104, bytes({0x22})}};
    QCOMPARE(sim->flashImage(), expected);
    QCOMPARE(sim->programmedBlocks().size(), 4);
    QCOMPARE(sim->programmedBlocks().at(1).data, data1);

    port.write(kRestart);
    QTRY_COMPARE_WITH_TIMEOUT(restarted.size(), 1, 1000);
    QCOMPARE(sim->mode(), VuraviSimulator::Mode::Application);
    port.write(kPing);
    QCOMPARE(port.waitFrame(), frame(5, bytes({0x11, 0x43})));
    port.write(frame(7, reg(0x0102, 0)));
    QCOMPARE(port.waitFrame(), frame(7, reg(0x0102, 0, bytes({0x00, 0x11, 0x03, 0x00}))));
    port.write(frame(7, reg(0xEDF0, 0)));
    QCOMPARE(port.waitFrame(), frame(7, reg(0xEDF0, 0, bytes({0x2C, 0x01}))));
    QCOMPARE(sim->flashImage(), expected);

    // Without a rewrite a restart keeps firmware and settings.
    port.write(frame(8, reg(0xEDF0, 0, bytes({0x90, 0x01}))));
    QVERIFY(!port.waitFrame().isEmpty());
    sim->setNewFirmwareVersion(0x0400);
    port.write(frame(0, guard()) + kRestart + kPing);
    QCOMPARE(port.waitFrame(), kDone);
    QCOMPARE(port.waitFrame(), frame(5, bytes({0x11, 0x43})));
    QCOMPARE(sim->registerValue(0xEDF0), bytes({0x90, 0x01}));

    // Erased and restarted before anything was programmed: no application.
    port.write(frame(0, guard()) + frame(2, bytes({0x00, 0x00})) + kRestart + kPing);
    QCOMPARE(port.waitFrame(), kDone);
    QCOMPARE(port.waitFrame(), kDone);
    QCOMPARE(port.waitFrame(), frame(5, bytes({0x04, 0x02})));
    QCOMPARE(sim->mode(), VuraviSimulator::Mode::BootLoader);
}

void TestVuraviSim::unlockGuardsFlash()
{
    sim->setUnlockNonce(kUnlockValue);
    sim->enterBootLoader();
    port.write(frame(2, bytes({0x00, 0x00})));
    QCOMPARE(port.waitFrame(), kRefused);
    QByteArray wrong = kUnlockValue;
    wrong[39] = 0;
    port.write(nonce(0, wrong));
    QCOMPARE(port.waitFrame(), kRefused);
    port.write(frame(2, bytes({0x00, 0x00})));
    QCOMPARE(port.waitFrame(), kRefused);
    // The lead byte is the file's business, not the lock's.
    port.write(nonce(0x9C, kUnlockValue));
    QCOMPARE(port.waitFrame(), kDone);
    QCOMPARE(sim->lastNonce(), QByteArray(1, char(0x9C)) + kUnlockValue);
    port.write(frame(2, bytes({0x00, 0x00})) + program(0, bytes({1})));
    QCOMPARE(port.waitFrame(), kDone);
    QCOMPARE(port.waitFrame(), kDone);
    QCOMPARE(sim->eraseCount(), 1);

    // Entering the boot loader again locks it again.
    port.write(frame(0, guard()) + program(0, bytes({1})));
    QCOMPARE(port.waitFrame(), kDone);
    QCOMPARE(port.waitFrame(), kRefused);
}

void TestVuraviSim::bootSpeedChange()
{
    sim->enterBootLoader();
    QSignalSpy changed(sim.get(), &VuraviSimulator::baudRateChanged);
    // The answer leaves at the old rate; then only the new rate gets through.
    port.write(frame(9, bytes({0x0B, 0x00})));
    QCOMPARE(port.waitFrame(), frame(9, bytes({0x0B, 0x00})));
    QCOMPARE(sim->baudRate(), 115200u);
    QCOMPARE(changed.size(), 1);
    port.write(kPing);
    QVERIFY(port.waitFrame(200).isEmpty());
    QVERIFY(port.setBaud(B115200));
    port.buffer.clear();
    port.write(kPing);
    QCOMPARE(port.waitFrame(), frame(5, bytes({0x04, 0x02})));
    // A rate from the firmware file's own table.
    sim->setBootBaudRegisters(0x33, 0x01, 57600);
    port.write(frame(9, bytes({0x33, 0x01})));
    QCOMPARE(port.waitFrame(), frame(9, bytes({0x33, 0x01})));
    QCOMPARE(sim->baudRate(), 57600u);
}

void TestVuraviSim::bootFaults_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QByteArray>("before"); // sent first, in the boot loader
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply"); // empty: none; without line end: its start

    const QByteArray erase = frame(2, bytes({0x00, 0x00}));
    const QByteArray flash = erase + program(0, bytes({1}));
    QTest::newRow("boot silence") << Fault::BootSilence << QByteArray() << kPing << QByteArray();
    QTest::newRow("enter boot refused")
        << Fault::EnterBootRefused << kRestart << frame(0, guard()) << kRefused;
    QTest::newRow("erase refused") << Fault::EraseRefused << QByteArray() << erase << kRefused;
    QTest::newRow("program refused")
        << Fault::ProgramRefused << erase << program(0, bytes({1})) << kRefused;
    QTest::newRow("random value given")
        << Fault::RandomValueGiven << QByteArray() << frame(0xB, {}) << QByteArray(":B");
    QTest::newRow("speed refused")
        << Fault::BaudRefused << QByteArray() << frame(9, bytes({0x0B, 0x00})) << kRefused;
    QTest::newRow("stays in boot")
        << Fault::StayInBoot << flash << kRestart + kPing << frame(5, bytes({0x04, 0x02}));
    QTest::newRow("wrong version") << Fault::WrongVersionAfterRestart << flash << kRestart + kPing
                                   << frame(5, bytes({0x10, 0x43}));
}

void TestVuraviSim::bootFaults()
{
    QFETCH(Fault, fault);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    sim->setNewFirmwareVersion(0x0311);
    sim->enterBootLoader();
    port.write(before);
    for (qsizetype at = 0; (at = before.indexOf(':', at)) >= 0; ++at) {
        if (!before.mid(at).startsWith(kRestart))
            QVERIFY(!port.waitFrame().isEmpty());
    }
    sim->setFaultFor(fault, 1);
    port.write(request);
    const QByteArray got = port.waitFrame(reply.isEmpty() ? 200 : 1000);
    if (reply.endsWith('\n')) {
        QCOMPARE(got, reply);
    } else {
        QVERIFY2(got.startsWith(reply), got.constData());
        if (!reply.isEmpty()) // code and 40 random bytes
            QCOMPARE(got.size(), 2 + 80 + 3);
    }
    // A count of one is used up by the answer it changed.
    QCOMPARE(sim->fault(), Fault::None);
}

// A line that loses every third answer of the boot loader: the device did
// each step, only its word of it is gone, and the same request sent again
// is done and answered again. The application's answers all come.
void TestVuraviSim::bootAnswersLostOnTheLine()
{
    sim->setFault(Fault::BootAnswerLost);
    sim->setFaultEvery(3);
    QSignalSpy lost(sim.get(), &VuraviSimulator::answerLost);
    for (int i = 0; i < 3; ++i) {
        port.write(kPing);
        QCOMPARE(port.waitFrame(), frame(5, bytes({0x63, 0x41})));
    }
    sim->enterBootLoader();
    const QByteArray erase = frame(2, bytes({0x00, 0x00}));
    for (int i = 0; i < 2; ++i) {
        port.write(kPing);
        QCOMPARE(port.waitFrame(), frame(5, bytes({0x04, 0x02})));
    }
    port.write(erase);
    QVERIFY(port.waitFrame(200).isEmpty());
    QCOMPARE(lost.size(), 1);
    QCOMPARE(lost.at(0).at(0).value<quint8>(), quint8(1));
    QCOMPARE(sim->eraseCount(), 1);
    port.write(erase);
    QCOMPARE(port.waitFrame(), kDone);
    QCOMPARE(sim->eraseCount(), 2);
    // The device counts the erase sent again as the same request: its first
    // answer never went out.
    QCOMPARE(sim->requestRuns().value(2).longest, 2);
}

void TestVuraviSim::unplugAt_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QByteArray>("answered"); // requests that still get their answer
    QTest::addColumn<QByteArray>("trigger");

    const QByteArray enter = frame(0, guard());
    const QByteArray erase = frame(2, bytes({0x00, 0x00}));
    const QByteArray blocks = program(0, bytes({1})) + program(2, bytes({2}));
    QTest::newRow("ping") << QStringLiteral("ping") << QByteArray() << kPing;
    const QByteArray set = frame(8, reg(0xEDF0, 0, bytes({0x90, 0x01})));
    QTest::newRow("set") << QStringLiteral("set") << kPing + frame(7, reg(0xEDF0, 0)) << set;
    // The writes before the counted one are answered; the taken one is
    // stored, and only its answer is lost.
    QTest::newRow("second set") << QStringLiteral("set:1") << set
                                << frame(8, reg(0xEDF0, 0, bytes({0x91, 0x01})));
    QTest::newRow("second set taken")
        << QStringLiteral("set-taken:1") << set << frame(8, reg(0xEDF0, 0, bytes({0x91, 0x01})));
    QTest::newRow("enter boot") << QStringLiteral("enter-boot") << kPing << enter;
    QTest::newRow("erase") << QStringLiteral("erase") << enter + kPing << erase;
    QTest::newRow("program block 2")
        << QStringLiteral("program:2") << enter + erase + blocks << program(4, bytes({3}));
    QTest::newRow("restart") << QStringLiteral("restart") << enter + erase + blocks << kRestart;
    // The pings before the restart are answered, the first after it is not.
    QTest::newRow("verify") << QStringLiteral("verify") << enter + kPing + erase + blocks
                            << kRestart + kPing;
}

void TestVuraviSim::unplugAt()
{
    QFETCH(QString, step);
    QFETCH(QByteArray, answered);
    QFETCH(QByteArray, trigger);
    VuraviSimulator::UnplugStep at = VuraviSimulator::UnplugStep::None;
    int block = -1;
    QVERIFY(VuraviSimulator::unplugStepFromName(step, &at, &block));
    sim->setUnplugAt(at, block);
    QSignalSpy unplugged(sim.get(), &VuraviSimulator::unplugged);
    port.write(answered);
    for (int i = int(answered.count(':')); i > 0; --i)
        QVERIFY(!port.waitFrame().isEmpty());
    QVERIFY(sim->isOpen());
    port.write(trigger);
    QTRY_COMPARE_WITH_TIMEOUT(unplugged.size(), 1, 1000);
    QTRY_VERIFY_WITH_TIMEOUT(!port.pull(), 1000);
    QVERIFY(!port.buffer.contains('\n'));
    QCOMPARE(sim->unplugStep(), VuraviSimulator::UnplugStep::None);
    // The counted rows: the first write stored, the second only when taken.
    if (step.startsWith(QLatin1String("set")) && step.contains(QLatin1Char(':')))
        QCOMPARE(sim->registerValue(0xEDF0), step.startsWith(QLatin1String("set-taken"))
                                                 ? bytes({0x91, 0x01})
                                                 : bytes({0x90, 0x01}));
}

void TestVuraviSim::pacing()
{
    // A program request of 130 data bytes is 269 characters and its answer
    // 10: about 145 ms at 19200 baud, about 24 ms at 115200.
    constexpr qint64 SlowMs = 145;
    constexpr qint64 FastMs = 24;
    sim->enterBootLoader();
    port.write(frame(2, bytes({0x00, 0x00})));
    QVERIFY(!port.waitFrame().isEmpty());
    sim->setBytePacing(true);
    // A trip takes its time on the wire at least, however late the test got
    // round to its answer: a lower bound on wall time. The faster trip is
    // shorter than the slower rate's time on the running clock, which leaves
    // out the stretches the test was held off, as a stall makes any trip slow.
    struct Trip
    {
        qint64 wallMs = -1;
        qint64 runningMs = -1;
    };
    RunningClock clock;
    auto roundTrip = [&] {
        clock.start();
        port.write(program(0, QByteArray(130, char(0x11))));
        if (port.waitFrame(2000).isEmpty())
            return Trip{};
        return Trip{clock.wallElapsed(), clock.elapsed()};
    };
    const Trip slow = roundTrip();
    QVERIFY2(slow.wallMs >= SlowMs, QByteArray::number(slow.wallMs).constData());

    port.write(frame(9, bytes({0x0B, 0x00})));
    QVERIFY(!port.waitFrame().isEmpty());
    QVERIFY(port.setBaud(B115200));
    const Trip fast = roundTrip();
    QVERIFY2(fast.wallMs >= FastMs, QByteArray::number(fast.wallMs).constData());
    QVERIFY2(fast.runningMs < SlowMs, QByteArray::number(fast.runningMs).constData());
}

// The shunt takes a calibration gain only in test mode, which its guard word
// alone enters and its restart leaves.
void TestVuraviSim::testModeNeedsTheGuardWord()
{
    const QByteArray word(KxReg::TestModeGuardWord, KxReg::TestModeGuardWordSize);
    const QByteArray gain = bytes({0x0A, 0xD7, 0x83, 0x3C});
    sim->setRegister(KxReg::TestMode, QByteArray(4, '\0'));
    sim->setRegister(KxReg::TestAdcCalGain1, QByteArray(4, '\0'));
    sim->setRegister(KxReg::UpdateEnable, bytes({0x01}));
    const struct
    {
        quint16 id;
        QByteArray data;
        quint8 flags; // 0: taken
    } steps[] = {
        {KxReg::TestAdcCalGain1, gain, 0x02},
        {KxReg::TestMode, word.toLower(), 0x04},
        {KxReg::TestMode, QByteArray(4, '\0'), 0x04},
        {KxReg::TestMode, word, 0},
        {KxReg::TestAdcCalGain1, gain, 0},
        {KxReg::UpdateEnable, bytes({0x00}), 0},
        {KxReg::TestAdcCalGain1, bytes({0x00, 0x00, 0x80, 0x3F}), 0x02},
    };
    for (const auto& step : steps) {
        port.write(frame(8, reg(step.id, 0, step.data)));
        QCOMPARE(port.waitFrame(), frame(8, reg(step.id, step.flags, step.data)));
    }
    QCOMPARE(sim->registerValue(KxReg::TestMode), word);
    QCOMPARE(sim->registerValue(KxReg::TestAdcCalGain1), gain);
}

QTEST_GUILESS_MAIN(TestVuraviSim)
// One device's settings lock through its life: set over the wire, lapse,
// refused and accepted unlocks, a refused new password while locked, a
// password changed on the device, removal over the cable.
void TestVuraviSim::settingsLock()
{
    SettingsLockModel lock(*sim);
    lock.setPuk(0x0123456789ABULL);
    QVERIFY(sim->registerValue(0x0150).at(1) & 0x01);
    QSignalSpy written(sim.get(), &VuraviSimulator::registerWritten);
    const auto le32 = [](quint32 v) {
        return bytes({quint8(v), quint8(v >> 8), quint8(v >> 16), quint8(v >> 24)});
    };
    const auto ask = [&](quint8 command, quint16 id, const QByteArray& data = {}) {
        port.write(frame(command, reg(id, 0, data)));
        return port.waitFrame(10000);
    };

    QCOMPARE(ask(7, 0x01A4), frame(7, reg(0x01A4, 0x02)));
    QCOMPARE(ask(7, 0x01A2), frame(7, reg(0x01A2, 0, le32(0xFFFFFFFF))));
    QCOMPARE(ask(7, 0x01A1), frame(7, reg(0x01A1, 0x01)));

    // Setting a password leaves the device open for a while; the unlock
    // lapses and the device says so by itself.
    lock.setUnlockWindow(1);
    const QByteArray setKey = le32(12345678) + le32(1700000000);
    QCOMPARE(ask(8, 0x01A0, setKey), frame(8, reg(0x01A0, 0, setKey)));
    QCOMPARE(written.size(), 1);
    QCOMPARE(port.waitFrame(10000), frame(0xA, reg(0x01A4, 0, bytes({0}))));
    QCOMPARE(port.waitFrame(10000), frame(0xA, reg(0x01A2, 0, le32(1700000000))));
    QVERIFY(!lock.unlocked());

    lock.setUnlockWindow(600000);
    QCOMPARE(ask(8, 0x01A3, le32(12345679)), frame(8, reg(0x01A3, 0x04, le32(12345679))));
    QCOMPARE(lock.refusedUnlocks(), 1);
    const QByteArray otherKey = le32(87654321) + le32(1700000100);
    QCOMPARE(ask(8, 0x01A0, otherKey), frame(8, reg(0x01A0, 0x04, otherKey)));
    QCOMPARE(ask(7, 0x01A4), frame(7, reg(0x01A4, 0, bytes({0}))));
    QCOMPARE(ask(8, 0x01A3, le32(12345678)), frame(8, reg(0x01A3, 0, le32(12345678))));
    QCOMPARE(ask(7, 0x01A4), frame(7, reg(0x01A4, 0, bytes({1}))));
    QCOMPARE(ask(7, 0x01A2), frame(7, reg(0x01A2, 0, le32(1700000000))));

    SimulatorControl control(*sim);
    QVERIFY(!control.apply(QStringLiteral("lockkey 1")));
    control.setSettingsLock(&lock);
    QVERIFY(!control.apply(QStringLiteral("lockkey 4294967295")));
    QVERIFY(!control.apply(QStringLiteral("lockkey 12ab")));
    QVERIFY(control.apply(QStringLiteral("lockkey 87654321")));
    QCOMPARE(lock.key(), std::optional<quint32>(87654321));
    QCOMPARE(port.waitFrame(10000), frame(0xA, reg(0x01A4, 0, bytes({0}))));
    QCOMPARE(port.waitFrame(10000).left(6), frame(0xA, reg(0x01A2, 0)).left(6));

    const QByteArray remove = le32(0xFFFFFFFF) + le32(1700000200);
    QCOMPARE(ask(8, 0x01A0, remove), frame(8, reg(0x01A0, 0, remove)));
    QCOMPARE(ask(7, 0x01A4), frame(7, reg(0x01A4, 0x02)));
    QVERIFY(!lock.key());
    QCOMPARE(written.size(), 3);
}

#include "tst_vuravisim.moc"
