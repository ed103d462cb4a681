// The .xup update engine against a scripted device: the handler queues
// every request, and the device model answers them one at a time, so the
// engine never sees an answer inside its own call. Acknowledgement codes,
// lost answers and speed changes come from each case's script; time-outs
// run through tick().
#include "firmware/updaters/UpdateRegisters.h"
#include "firmware/updaters/Xupdater.h"
#include "tests/firmware/XupFixture.h"

#include <QtTest/QtTest>

#include <deque>
#include <map>
#include <optional>
#include <sstream>

using namespace xuptest;
namespace R = UpdateRegister;

namespace {

// Asks the test's device model to acknowledge a data packet first with the
// other sequence bit, then correctly.
constexpr int FlipSeqThenAck = 0x100;
// Drops the packet: no acknowledgement at all.
constexpr int NoAck = 0x200;

// One call of the engine into its handler, kept for answering and for later checks. Fields that a
// kind does not use stay at zero or empty.
struct Request
{
    enum Kind { Get, Set, Baud } kind;
    quint16 reg = 0;
    QByteArray data;
    // In a Baud request, 0 asks for the return to the default rate; the tests look for that value
    // to stop just before it is answered.
    quint32 baud = 0;
};

// The engine's calls land in push(), and pump() later takes them out one by one and lets answer()
// call back into the engine, which usually queues the next request. A test steers a case by
// setting the fields before or between pumps.
class ScriptedDevice : public Xupdater::CbHandler
{
public:
    // Device state.
    quint16 productId = 0xA042;
    // The reply as sent: one leading byte, then the version with its low byte first, so 0x00,
    // 0xFF, 0x66, 0x03 stands for 3.66.
    std::vector<quint8> minVersion{0x00, 0xFF, 0xFF, 0xFF};
    std::map<int, quint32> versions;   // instance -> 24-bit version
    std::map<int, bool> bootloader;    // instance -> flag
    std::map<int, QByteArray> written; // instance -> image received
    // Filled by the harness from the document. Once the bytes received reach this size, a packet
    // without a scripted code is answered with finalCode instead of 2.
    std::map<int, int> expected;       // instance -> image size, for the final ack
    quint8 beginCode = 0;
    quint8 finalCode = 0;
    // One entry is used up by each packet that arrives, resent ones included, so the script
    // follows transmissions and not blocks.
    QList<int> dataCodes; // consumed per data packet; default 2, final `finalCode`
    // One answer per rate request, in order; when the list is empty the rate is accepted.
    QList<bool> baudAnswers;
    quint32 newVersion = 0x0365FF;
    // Requests are still taken off the queue but get no answer, which leaves the engine to its
    // time-outs.
    bool silent = false;
    // Overrides the reply to one register (payload sent as is).
    std::map<quint16, std::vector<quint8>> replyOverride;

    // The queue holds only what is still unanswered, while the log keeps everything. Clearing the
    // queue thus loses requests for the engine but not for the checks.
    std::deque<Request> queue;
    QList<Request> log;
    // Empty until the engine reports the end, so the tests use it to tell a running update from a
    // finished one.
    std::optional<Xup::Result> ended;
    QList<float> totals;
    // Set after construction, because the engine needs the device first. It must be set before the
    // first answer is given.
    Xupdater* engine = nullptr;

    void xupdaterSetKxreg(quint16 reg, const quint8* data, quint16 len) override
    {
        // The bytes are copied here, since the request is answered only after the engine's call
        // has returned and its buffer may be gone.
        push({Request::Set, reg, QByteArray(reinterpret_cast<const char*>(data), len), 0});
    }
    void xupdaterGetKxreg(quint16 reg) override { push({Request::Get, reg, {}, 0}); }
    void xupdaterChangeBaudRate(quint32 baud) override { push({Request::Baud, 0, {}, baud}); }
    std::string xupdaterGetProductName(quint16) override { return "Test charger"; }
    void xupdaterEnded(Xup::Result result) override { ended = result; }
    void xupdaterProgress(Xupdater::UpdateState, float total, float, quint8) override
    {
        // Negative totals are not recorded, so the check that progress never falls compares real
        // values only.
        if (total >= 0)
            totals.append(total);
    }
    void xupdaterEcho(Xupdater::EchoMode, std::string) override {}

    void push(const Request& r)
    {
        log.append(r);
        queue.push_back(r);
    }

    // The register plays no part for Baud requests. For Get and Set it has to match, so leaving it
    // out counts register 0 and not all registers.
    int count(Request::Kind kind, quint16 reg = 0) const
    {
        int n = 0;
        for (const Request& r : log)
            n += r.kind == kind && (kind == Request::Baud || r.reg == reg);
        return n;
    }

    // The payload is taken by value so that an override can replace it. An empty override counts
    // as well and is sent with length 0; the error flag is passed on either way.
    void reply(quint16 reg, std::vector<quint8> payload, bool error = false)
    {
        if (const auto it = replyOverride.find(reg); it != replyOverride.end())
            payload = it->second;
        engine->notifyEvt(reg, payload.data(), quint16(payload.size()), error);
    }

    // The acknowledgement carries the register with its low byte first, so 0x0012 goes out as
    // 0x12, 0x00, then the instance byte and the code. The vector is a temporary that lives just
    // until notifyEvt returns.
    void ack(quint16 reg, quint8 instanceByte, quint8 code)
    {
        engine->notifyEvt(
            R::Ack, std::vector<quint8>{quint8(reg), quint8(reg >> 8), instanceByte, code}.data(),
            4, false);
    }

    // Answers queued requests until none is left (or `limit` are done).
    void pump(int limit = 100000)
    {
        while (!queue.empty() && limit-- > 0) {
            // Copied before the pop, because popping destroys the entry and the answer may add to
            // the same queue.
            const Request r = queue.front();
            queue.pop_front();
            if (!silent)
                answer(r);
        }
    }

    void answer(const Request& r)
    {
        if (r.kind == Request::Baud) {
            const bool ok = baudAnswers.isEmpty() ? true : baudAnswers.takeFirst();
            engine->baudRateReply(ok, r.baud);
            return;
        }
        if (r.kind == Request::Get) {
            if (r.reg == R::ProductId) {
                // The id goes out low byte first after one leading byte: 0xA042 becomes 0x42,
                // 0xA0.
                reply(r.reg, {0x00, quint8(productId), quint8(productId >> 8), 0xFE});
            } else if (r.reg == R::AppVersionMin) {
                reply(r.reg, minVersion);
            } else if (r.reg >= R::AppVersionInstance0 && r.reg < R::AppVersionInstance0 + 16) {
                // Each of the sixteen instances has a register of its own, so the distance from
                // the first register is the instance number.
                const int i = r.reg - R::AppVersionInstance0;
                const quint32 v = versions.count(i) ? versions[i] : 0xFFFFFF;
                // An instance with no entry reports 0xFFFFFF. Version 0x0301FF of instance 2 is
                // sent as 0x02, 0xFF, 0x01, 0x03.
                reply(r.reg, {quint8(i), quint8(v), quint8(v >> 8), quint8(v >> 16)});
            } else if (r.reg >= R::UdfVersionInstance0 && r.reg < R::UdfVersionInstance0 + 16) {
                const int i = r.reg - R::UdfVersionInstance0;
                reply(r.reg, {0x05, 0x01, 0x00, quint8(bootloader[i] ? 1 : 0)});
            }
            // Any other register gets no answer, just as if the reply were lost.
            return;
        }
        // For enable, begin and end this byte is the instance. For data it also carries the
        // sequence bit on top, and acknowledgements return it unchanged so that the engine can
        // match them.
        const quint8 first = r.data.isEmpty() ? 0 : quint8(r.data[0]);
        switch (r.reg) {
        case R::UpdateEnable:
            ack(r.reg, first, 0);
            break;
        case R::UpdateBegin:
            // Begin starts the image afresh and also creates the map entry, so an instance without
            // an entry was never begun.
            written[first].clear();
            ack(r.reg, first, beginCode);
            break;
        case R::UpdateData: {
            // Strips the sequence bit: 0x82 is instance 2 with the bit set.
            const int instance = first & 0x7F;
            // -1 marks a packet without a script. The two special values lie above 0xFF, so they
            // cannot be mistaken for a code that fits the one byte sent.
            int code = dataCodes.isEmpty() ? -1 : dataCodes.takeFirst();
            if (code == NoAck)
                break;
            // 0xC3 asks for the packet again, so its bytes are not kept; otherwise they would be
            // in the image twice once the repeat arrives.
            if (code != 0xC3)
                written[instance] += r.data.mid(1);
            // Has to come after the append, so that the packet which completes the image already
            // gets the final code.
            if (code < 0)
                code = written[instance].size() >= expected[instance] ? finalCode : 2;
            if (code == FlipSeqThenAck) {
                // The first answer has the wrong sequence bit and must be ignored. The proper one
                // follows at once, with the code an unscripted packet would get.
                ack(r.reg, quint8(first ^ 0x80), 2);
                code = written[instance].size() >= expected[instance] ? finalCode : 2;
            }
            ack(r.reg, first, quint8(code));
            break;
        }
        case R::UpdateEnd:
            // The device now reports the new version, so a later read of this instance shows the
            // update as done.
            versions[first] = newVersion;
            bootloader[first] = false;
            ack(r.reg, first, 0);
            break;
        default:
            break;
        }
    }
};

// Ties a document, the device and the engine together for one case. Device and engine refer to
// each other, so the engine takes the device when it is built and the device gets its pointer
// afterwards.
struct Harness
{
    explicit Harness(const Document& d) : engine(device)
    {
        device.engine = &engine;
        std::istringstream stream(xml(d).toStdString());
        const Xup::Result r = file.fromStream(stream);
        // Only recorded and not checked here, because some cases need a file that does not load.
        loaded = r.ok();
        // An instance given twice keeps the size of its last image.
        for (const Blob& b : d.blobs)
            device.expected[b.instance.toInt()] = int(b.image.size());
    }
    // A rate of 0 starts even with a file that lists no rates, where 19200 would end with code 53.
    Xup::Result start(quint32 baud = 0, quint16 block = 119, bool forced = false)
    {
        return engine.start(file, baud, block, forced);
    }
    // Members are built in the order they are declared, so the device must stay above the engine
    // that is constructed from it.
    ScriptedDevice device;
    XupFile file;
    Xupdater engine;
    bool loaded = false;
};

// Image sizes are 290, 330 and 250 bytes for instances 1, 2 and 0. Size and seed both differ, so
// data sent to the wrong instance would show.
Document threeInstances()
{
    Document d;
    for (const int i : {1, 2, 0}) {
        Blob b;
        b.instance = QString::number(i);
        b.image = pattern(250 + 40 * i, i);
        b.blockLength = QStringLiteral("100");
        d.blobs.append(b);
    }
    return d;
}

} // namespace

class TestXupdater : public QObject
{
    Q_OBJECT

private slots:
    void updatesTheInstancesThatNeedIt();
    void acknowledgementSequences_data();
    void acknowledgementSequences();
    void silentDeviceTimesOut();
    void repeatedFinalAckWithNothingPendingIsDropped();
    void shortPayloadsAreZeroFilled();
    void startChecks_data();
    void startChecks();
    void productChecks_data();
    void productChecks();
    void speedLadderFallsBackToCurrentRate();
    void failureAfterSpeedChangeRestoresFirst();
    void minimumVersion();
};

void TestXupdater::updatesTheInstancesThatNeedIt()
{
    Harness h(threeInstances());
    QVERIFY(h.loaded);
    // The file carries 3.65. Instance 1 already has it and is skipped, while 3.01 and 3.64 are
    // older, so two instances are updated.
    h.device.versions = {{1, 0x0365FF}, {2, 0x0301FF}, {0, 0x0364FF}};
    QVERIFY(h.start().ok());
    h.device.pump();
    QVERIFY(h.device.ended);
    QCOMPARE(h.device.ended->code, 0);
    // Checked with count(), because the index operator would create the very entry that must be
    // absent.
    QCOMPARE(h.device.written.count(1), 0u);
    QCOMPARE(h.device.written[2], pattern(250 + 80, 2));
    QCOMPARE(h.device.written[0], pattern(250, 0));
    QCOMPARE(h.device.count(Request::Set, R::UpdateEnable), 2);
    QVERIFY(!h.device.totals.isEmpty());
    QCOMPARE(h.device.totals.last(), 100.f);
    for (int i = 1; i < h.device.totals.size(); ++i)
        QVERIFY2(h.device.totals[i] >= h.device.totals[i - 1], "progress went back");
    QCOMPARE(h.engine.state(), Xupdater::NotUpdating);
}

void TestXupdater::acknowledgementSequences_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<int>("beginCode");
    QTest::addColumn<int>("finalCode");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("firstPacketSends");

    // The first packet goes out once and is repeated for each of the two 0xC3 answers, which makes
    // three sends.
    QTest::newRow("resend twice honoured") << QList<int>{0xC3, 0xC3} << 0 << 0 << 0 << 3;
    // The third request is refused without another send, so the count stays at three and the
    // update ends with code 94.
    QTest::newRow("third resend fails") << QList<int>{0xC3, 0xC3, 0xC3} << 0 << 0 << 94 << 3;
    QTest::newRow("final ack while blocks remain") << QList<int>{0} << 0 << 0 << 73 << 1;
    QTest::newRow("unknown code") << QList<int>{0x17} << 0 << 0 << 73 << 1;
    // The last packet is answered with 2, as if more were to come, which ends the update with code
    // 76.
    QTest::newRow("final ack as accepted") << QList<int>{} << 0 << 2 << 76 << 1;
    // Refused at the begin step, so no data packet is sent at all. Code 0x82 has a result of its
    // own, while 0x05 falls under the general refusal.
    QTest::newRow("begin busy elsewhere") << QList<int>{} << 0x82 << 0 << 92 << 0;
    QTest::newRow("begin refused") << QList<int>{} << 0x05 << 0 << 72 << 0;
    QTest::newRow("wrong sequence ignored")
        << QList<int>{FlipSeqThenAck, FlipSeqThenAck} << 0 << 0 << 0 << 1;
}

void TestXupdater::acknowledgementSequences()
{
    QFETCH(QList<int>, codes);
    QFETCH(int, beginCode);
    QFETCH(int, finalCode);
    QFETCH(int, result);
    QFETCH(int, firstPacketSends);

    // 500 bytes do not fit into one packet, so after the first acknowledgement there are still
    // blocks to send.
    Harness h(single(500));
    h.device.versions = {{0, 0x0301FF}};
    h.device.dataCodes = codes;
    h.device.beginCode = quint8(beginCode);
    h.device.finalCode = quint8(finalCode);
    QVERIFY(h.start().ok());
    h.device.pump();
    QVERIFY(h.device.ended);
    QCOMPARE(int(h.device.ended->code), result);
    int firstSends = 0;
    // Repeats of the first packet are found by their data. Byte 0 holds the instance and the
    // sequence bit, so the four bytes behind it are compared with the start of the image.
    for (const Request& r : h.device.log)
        if (r.kind == Request::Set && r.reg == R::UpdateData && r.data.mid(1, 4) == pattern(4))
            ++firstSends;
    QCOMPARE(firstSends, firstPacketSends);
    if (result == 0)
        QCOMPARE(h.device.written[0], pattern(500));
    else
        QCOMPARE(h.device.count(Request::Set, R::UpdateEnd), 0);
}

void TestXupdater::silentDeviceTimesOut()
{
    Harness h(single());
    QVERIFY(h.start().ok());
    // Set after the start, when the first request is already queued; the pump then drops that
    // request unanswered.
    h.device.silent = true;
    h.device.pump();
    for (int i = 0; i < 99; ++i)
        h.engine.tick();
    QVERIFY(!h.device.ended);
    // The hundredth tick is the one that ends the update; 99 are not enough.
    h.engine.tick();
    QVERIFY(h.device.ended);
    QCOMPARE(QString::fromStdString(h.device.ended->str()),
             QStringLiteral("ERROR (88): Kxreg Ack timeout (kxreg: 0x0100)"));

    // A packet that is never acknowledged: the data time-out is 100 ticks,
    // re-armed only when the packet is sent again.
    Harness d(single(500));
    d.device.versions = {{0, 0x0301FF}};
    // The first packet is accepted and the second is lost, so the time-out runs while data is
    // being sent.
    d.device.dataCodes = {2, NoAck};
    QVERIFY(d.start().ok());
    d.device.pump();
    QVERIFY(!d.device.ended);
    for (int i = 0; i < 100; ++i)
        d.engine.tick();
    QVERIFY(d.device.ended);
    QCOMPARE(d.device.ended->code, Xup::AckTimeout);
    QCOMPARE(QString::fromStdString(d.device.ended->message), QStringLiteral("kxreg: 0x0012"));
}

void TestXupdater::repeatedFinalAckWithNothingPendingIsDropped()
{
    // With a raised rate the final acknowledgement first takes the line back
    // to its default; the data register stays the one watched meanwhile, so
    // a repeated final acknowledgement meets an empty pending list.
    Document doc = single(200);
    doc.rates = {19200, 115200};
    Harness h(doc);
    h.device.versions = {{0, 0x0301FF}};
    QVERIFY(h.start(115200).ok());
    // Run until the engine asks for the default rate after the final ack.
    while (!h.device.queue.empty()) {
        // The loop stops with the request for the default rate at the head of the queue and
        // unanswered, which holds the engine between the final acknowledgement and the end
        // request.
        const Request r = h.device.queue.front();
        if (r.kind == Request::Baud && r.baud == 0)
            break;
        h.device.pump(1);
    }
    // One request raised the rate and the other returns it to the default.
    QCOMPARE(h.device.count(Request::Baud), 2);
    QVERIFY(!h.device.ended);
    // The last log entry is the rate request, so the one before it is the last data packet. Its
    // first byte gives the repeated acknowledgements the matching instance and sequence bit.
    const quint8 lastSeq = quint8(h.device.log.at(h.device.log.size() - 2).data.at(0));
    // Neither a repeated final code nor a repeated accepted code may add a request, and above all
    // no early end request.
    h.device.ack(R::UpdateData, lastSeq, 0);
    h.device.ack(R::UpdateData, lastSeq, 2);
    QCOMPARE(h.device.count(Request::Baud), 2);
    QCOMPARE(h.device.count(Request::Set, R::UpdateEnd), 0);
    // Answering the held rate request lets the update finish, with exactly one end request.
    h.device.pump();
    QVERIFY(h.device.ended);
    QCOMPARE(h.device.ended->code, 0);
    QCOMPARE(h.device.count(Request::Set, R::UpdateEnd), 1);
}

void TestXupdater::shortPayloadsAreZeroFilled()
{
    // Three bytes of version: the missing top byte reads as 0, so 3.65 in
    // the older two-field form, which equals the file's 3.65.
    Harness h(single());
    h.device.replyOverride[R::AppVersionInstance0] = {0x00, 0x65, 0x03};
    // The id reply lacks its last byte as well and still reads as 0xA042.
    h.device.replyOverride[R::ProductId] = {0x00, 0x42, 0xA0};
    QVERIFY(h.start().ok());
    h.device.pump();
    QVERIFY(h.device.ended);
    QCOMPARE(h.device.ended->code, 0);
    // Nothing is enabled because the version already matches, and that counts as success.
    QCOMPARE(h.device.count(Request::Set, R::UpdateEnable), 0);
    QCOMPARE(h.device.count(Request::Get, R::UdfVersionInstance0), 1);

    // An empty payload is not taken at all: the product id reads as 0.
    Harness e(single());
    e.device.replyOverride[R::ProductId] = {};
    QVERIFY(e.start().ok());
    e.device.pump();
    QVERIFY(e.device.ended);
    QCOMPARE(e.device.ended->code, Xup::WrongProduct);
    QCOMPARE(QString::fromStdString(e.device.ended->message),
             QStringLiteral("product id: 0x0000, expected: 0xA042"));
}

void TestXupdater::startChecks_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<uint>("baud");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    Document d = single();
    QTest::newRow("no rates") << xml(d) << 19200u << 53 << "fail to set rate 19200";
    // The document is carried on from row to row, so the last row has these rates too; its rate of
    // 0 keeps the rate checks out of the way.
    d.rates = {19200, 57600};
    QTest::newRow("rate not listed") << xml(d) << 115200u << 91 << "rate 115200 not supported";
    d.minUpdVersion = QStringLiteral("01.01.00");
    QTest::newRow("updater too old")
        << xml(d) << 0u << 65 << "version: 1.00-beta-09, expected: >= 1.01";
}

// Every refusal here comes back from start() itself, before the device has been asked anything,
// which the empty log at the end shows.
void TestXupdater::startChecks()
{
    QFETCH(QByteArray, xml);
    QFETCH(uint, baud);
    QFETCH(int, code);
    QFETCH(QString, message);
    ScriptedDevice device;
    Xupdater engine(device);
    device.engine = &engine;
    XupFile file;
    std::istringstream stream(xml.toStdString());
    QVERIFY(file.fromStream(stream).ok());
    const Xup::Result r = engine.start(file, baud, 119, false);
    QCOMPARE(int(r.code), code);
    QCOMPARE(QString::fromStdString(r.message), message);
    QVERIFY(device.log.isEmpty());
}

void TestXupdater::productChecks_data()
{
    QTest::addColumn<QStringList>("instances");
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("fileProduct"); // empty: the fixture's 0xA042
    QTest::newRow("other product")
        << QStringList{"0"} << 0xA043 << 66 << "product id: 0xA043, expected: 0xA042" << QString();
    // Instances run from 0 to 15, so 16 is the first one refused.
    QTest::newRow("instance 16") << QStringList{"1", "16"} << 0xA042 << 58
                                 << "instance: 16, expected: < 16" << QString();
    QTest::newRow("instance twice")
        << QStringList{"1", "1"} << 0xA042 << 60 << "instance: 1" << QString();
    // A file for an id beyond 16 bits is for no device, not for its low bits:
    // the update refuses it before it asks the device anything.
    QTest::newRow("file product beyond 16 bits")
        << QStringList{"0"} << 0xA042 << 66 << QString() << QStringLiteral("0x1A042");
    QTest::newRow("file product 0x10000")
        << QStringList{"0"} << 0x0000 << 66 << QString() << QStringLiteral("0x10000");
}

void TestXupdater::productChecks()
{
    QFETCH(QStringList, instances);
    QFETCH(int, productId);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QString, fileProduct);
    Document d;
    if (!fileProduct.isEmpty())
        d.productId = fileProduct;
    for (const QString& i : instances) {
        Blob b;
        b.instance = i;
        b.image = pattern(20);
        d.blobs.append(b);
    }
    Harness h(d);
    // Loading fails only for the ids that are too wide. The start is tried all the same, since it
    // has to refuse such a file by itself.
    QCOMPARE(h.loaded, fileProduct.isEmpty());
    h.device.productId = quint16(productId);
    const Xup::Result started = h.start();
    if (!fileProduct.isEmpty()) {
        QCOMPARE(int(started.code), code);
        // The message is not compared on this path, which is why the rows for wide ids leave it
        // empty.
        QVERIFY(h.device.log.isEmpty());
        return;
    }
    QVERIFY(started.ok());
    h.device.pump();
    QVERIFY(h.device.ended);
    QCOMPARE(int(h.device.ended->code), code);
    QCOMPARE(QString::fromStdString(h.device.ended->message), message);
    QCOMPARE(h.device.log.size(), 1); // the product id request only
}

void TestXupdater::speedLadderFallsBackToCurrentRate()
{
    Document d = single(500);
    d.rates = {19200, 115200, 460800};
    Harness h(d);
    h.device.versions = {{0, 0x0301FF}};
    // Every rate is refused. The engine tries each lower listed rate in turn and then sends the
    // image at the rate it already has.
    h.device.baudAnswers = {false, false, false};
    QVERIFY(h.start(460800).ok());
    h.device.pump();
    QList<quint32> asked;
    for (const Request& r : h.device.log)
        if (r.kind == Request::Baud)
            asked.append(r.baud);
    QCOMPARE(asked, (QList<quint32>{460800, 115200, 19200}));
    QVERIFY(h.device.ended);
    QCOMPARE(h.device.ended->code, 0);
    QCOMPARE(h.device.written[0], pattern(500));
}

// A failure at a raised rate is reported only after the line is back at the default or that
// attempt has timed out. Both ways must end with the first error.
void TestXupdater::failureAfterSpeedChangeRestoresFirst()
{
    Document d = single(500);
    d.rates = {19200, 460800};
    for (const bool answerRestore : {true, false}) {
        Harness h(d);
        h.device.versions = {{0, 0x0301FF}};
        // The first packet is accepted and the second gets an unknown code, so the failure comes
        // when the rate has already been raised.
        h.device.dataCodes = {2, 0x17};
        QVERIFY(h.start(460800).ok());
        while (!h.device.queue.empty() &&
               !(h.device.queue.front().kind == Request::Baud && h.device.queue.front().baud == 0))
            h.device.pump(1);
        QVERIFY(!h.device.ended);
        // The update has failed but its end is held back until the rate request is settled.
        QCOMPARE(h.engine.state(), Xupdater::UpdateFailed);
        if (answerRestore) {
            h.device.pump();
        } else {
            // Dropping the request stands for a lost answer. The restore gives up at the twentieth
            // tick, far sooner than the 100 ticks for an acknowledgement.
            h.device.queue.clear();
            for (int i = 0; i < 19; ++i)
                h.engine.tick();
            QVERIFY(!h.device.ended);
            h.engine.tick();
        }
        QVERIFY(h.device.ended);
        // The time-out of the restore must not replace the error that caused it.
        QCOMPARE(h.device.ended->code, Xup::InvalidDataAck);
    }
}

void TestXupdater::minimumVersion()
{
    // A device that lacks the register is updated as if it had no minimum.
    Harness h(single());
    h.device.versions = {{0, 0x0301FF}};
    QVERIFY(h.start().ok());
    // The first two requests are answered by hand, so they are taken off the queue first;
    // otherwise pump() would answer them a second time.
    h.device.queue.clear();
    h.device.reply(R::ProductId, {0x00, 0x42, 0xA0, 0xFE});
    h.device.queue.clear();
    // The error flag is how the device says that it has no such register.
    h.device.reply(R::AppVersionMin, {}, true);
    h.device.pump();
    QVERIFY(h.device.ended);
    QCOMPARE(h.device.ended->code, 0);

    Harness m(single());
    // This reads as 3.66, one step above the 3.65 in the file, so the update is refused.
    m.device.minVersion = {0x00, 0xFF, 0x66, 0x03};
    QVERIFY(m.start().ok());
    m.device.pump();
    QVERIFY(m.device.ended);
    QCOMPARE(QString::fromStdString(m.device.ended->str()),
             QStringLiteral("ERROR (71): Fail on Minimum Firmware Version check (version: 3.65, "
                            "expected: >= 3.66)"));
}

QTEST_GUILESS_MAIN(TestXupdater)
#include "tst_xupdater.moc"
