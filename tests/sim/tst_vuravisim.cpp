// The simulated device seen from the program's side of the pty: the frames
// and blocks it sends are checked against the protocol's own rules (computed
// here, not by the simulator's encoder), and each fault mode against what it
// should look like on the wire.
#include "VuraviSimulator.h"

#include <QtCore/QDeadlineTimer>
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
const QByteArray kGetProductId = ":70001004D\n";
const QByteArray kReceptionError = ":4AAAAFD\n";

} // namespace

class TestVuraviSim : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void textBlock();
    void requests_data();
    void requests();
    void setThenGet();
    void faults_data();
    void faults();
    void faultClearsAfterCount();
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
    QTest::newRow("set read-only")
        << frame(8, reg(0xEDBB, 0, bytes({0x00, 0x10}))) << frame(8, reg(0xEDBB, 0x02));
    QTest::newRow("set wrong width")
        << frame(8, reg(0xEDF0, 0, bytes({0x01}))) << frame(8, reg(0xEDF0, 0x04));
    QTest::newRow("set out of range")
        << frame(8, reg(0xEDF0, 0, bytes({0xE9, 0x03}))) << frame(8, reg(0xEDF0, 0x04));
    QTest::newRow("set unknown") << frame(8, reg(0x1234, 0, bytes({0x01})))
                                 << frame(8, reg(0x1234, 0x01));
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
    QTest::newRow("not supported set")
        << Fault::FlagNotSupported << set << frame(8, reg(0xEDF0, 0x02)) << true << true;
    QTest::newRow("parameter error set")
        << Fault::FlagParameterError << set << frame(8, reg(0xEDF0, 0x04)) << true << true;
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
    sim->setSpeedChangeDropWindow(300);
    QSignalSpy changed(sim.get(), &VuraviSimulator::baudRateChanged);
    QCOMPARE(sim->baudRate(), 19200u);
    QCOMPARE(sim->programBaudRate(), 19200u);

    // 115200 / 100 = 0x0480, low byte first; the answer comes at the old rate.
    port.write(frame(9, bytes({0x80, 0x04})));
    QCOMPARE(port.waitFrame(), frame(9, bytes({0x80, 0x04})));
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
    port.write(kPing);
    if (fault == Fault::DropAroundSpeedChange) {
        // Lost right after the change; the program's retransmission later
        // gets through.
        QCOMPARE(port.waitFrame(150), QByteArray());
        QCOMPARE(sim->receivedHexRequests(), 1);
        QTest::qWait(200);
        port.write(kPing);
    }
    QCOMPARE(port.waitFrame(), frame(5, bytes({0x63, 0x41})));
    sim->sendTextBlock();
    QCOMPARE(byteSum(port.waitBlock()), quint8(0));
}

void TestVuraviSim::speedFallsBackWithoutTraffic()
{
    sim->setBaudRevertTimeout(200);
    QSignalSpy changed(sim.get(), &VuraviSimulator::baudRateChanged);
    port.write(frame(9, bytes({0x40, 0x02}))); // 57600
    QCOMPARE(port.waitFrame(), frame(9, bytes({0x40, 0x02})));
    QVERIFY(port.setBaud(B57600));
    // Requests at the new rate keep it alive ...
    for (int i = 0; i < 3; ++i) {
        QTest::qWait(100);
        port.write(kPing);
    }
    QCOMPARE(sim->baudRate(), 57600u);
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
    QCOMPARE(port.waitFrame(), frame(8, reg(0x0350, 0x04)));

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
    QCOMPARE(port.waitFrame(), flags ? frame(8, reg(id, flags)) : frame(8, reg(id, 0, data)));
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
    const QString shipped = QStringLiteral(VURAVISIM_SHIPPED_DICTIONARY);
    QVERIFY2(sim->loadDictionary(shipped), qPrintable(sim->errorString()));
    QVERIFY2(sim->loadRegisters(VuraviSimulator::builtInTable()), qPrintable(sim->errorString()));

    // Raw entries are only for registers the dictionary does not define.
    QSet<quint16> defined;
    const QJsonArray definitions = readJson(shipped).value(QLatin1String("kxregs")).toArray();
    for (const QJsonValue& d : definitions)
        defined.insert(
            d.toObject().value(QLatin1String("id")).toString().mid(2).toUShort(nullptr, 16));
    QVERIFY(!defined.isEmpty());
    const QJsonArray entries =
        readJson(QStringLiteral(VURAVISIM_SOURCE_DIR "/registers-solar.json"))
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
    QCOMPARE(QFileInfo(link).canonicalFilePath(), sim->portPath());

    QSignalSpy unplugged(sim.get(), &VuraviSimulator::unplugged);
    sim->sendTextBlock();
    sim->unplug();
    QCOMPARE(unplugged.size(), 1);
    QVERIFY(!sim->isOpen());
    // The reader gets EOF or EIO and the link is gone. (The /dev/pts entry
    // goes too, but its number may be handed out again at once.)
    QTRY_VERIFY_WITH_TIMEOUT(!port.pull(), 1000);
    QVERIFY(!QFileInfo::exists(link));
    QVERIFY(sim->portPath().isEmpty());
}

void TestVuraviSim::commandLine()
{
    QProcess help;
    help.start(QStringLiteral(VURAVISIM_EXECUTABLE), {QStringLiteral("--help")});
    QVERIFY(help.waitForFinished(5000));
    QCOMPARE(help.exitStatus(), QProcess::NormalExit);
    QCOMPARE(help.exitCode(), 0);
    const QByteArray usage = help.readAllStandardOutput();
    for (const char* option :
         {"--registers", "--dictionary", "--link", "--fault", "--interval", "--product-id"})
        QVERIFY2(usage.contains(option), option);

    const QStringList badRuns[] = {
        {QStringLiteral("--fault"), QStringLiteral("fire")},
        {QStringLiteral("--dictionary"), scratch.filePath(QStringLiteral("missing.json"))},
    };
    for (const QStringList& arguments : badRuns) {
        QProcess bad;
        bad.start(QStringLiteral(VURAVISIM_EXECUTABLE), arguments);
        QVERIFY(bad.waitForFinished(5000));
        QVERIFY2(bad.exitCode() != 0, qPrintable(arguments.join(QLatin1Char(' '))));
    }

    // A run answers on its pty and ends cleanly on SIGTERM (as on Ctrl-C).
    QProcess run;
    run.start(QStringLiteral(VURAVISIM_EXECUTABLE),
              {QStringLiteral("--interval"), QStringLiteral("0"), QStringLiteral("--product-id"),
               QStringLiteral("a060"), QStringLiteral("--registers"),
               QStringLiteral(VURAVISIM_SOURCE_DIR "/registers-solar.json"),
               QStringLiteral("--dictionary"), QStringLiteral(VURAVISIM_SHIPPED_DICTIONARY)});
    QVERIFY(run.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(run.canReadLine(), 5000);
    const QByteArray banner = run.readLine();
    const int at = int(banner.indexOf("/dev/"));
    QVERIFY2(at >= 0, banner.constData());
    Port cliPort;
    QVERIFY(cliPort.open(QString::fromLatin1(banner.mid(at).trimmed())));
    cliPort.write(":451\n");
    QCOMPARE(cliPort.waitFrame(2000), frame(1, bytes({0x60, 0xA0})));
    run.terminate();
    QVERIFY(run.waitForFinished(5000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestVuraviSim)
#include "tst_vuravisim.moc"
