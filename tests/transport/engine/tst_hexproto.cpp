// The protocol commands over a scripted line: the requests they build, which
// replies count as success, and when they throw.
#include "tests/transport/engine/EngineTestKit.h"
#include "transport/kxdirect/engine/EngineErrors.h"
#include "transport/kxdirect/engine/HexProto.h"

#include <QtTest/QtTest>

using namespace kxdirect;
using enginetest::le16;
using enginetest::receptionError;
using enginetest::reply;
using enginetest::requestBytes;
using enginetest::ScriptedLine;
using std::chrono::milliseconds;

namespace {

const char* whatOf(const boost::exception& e)
{
    const char* const* what = boost::get_error_info<tag_what>(e);
    return what ? *what : nullptr;
}

QByteArray enterBootRequest()
{
    QByteArray bytes(1, '\x00');
    for (int i = 0; i < 5; ++i)
        bytes += le16(0x5AA5);
    return bytes;
}

} // namespace

class TestHexProto : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ping_data();
    void ping();
    void pingWithoutAnswerThrows();
    void getRegister_data();
    void getRegister();
    void remoteBaud_data();
    void remoteBaud();
    void enterBoot_data();
    void enterBoot();
    void eraseAndProgram();
    void deviceIdAndRestart();
    void randomValueAndNonce();

private:
    std::unique_ptr<ScriptedLine> mLine;
    std::unique_ptr<ZcmSerial> mSerial;
    std::unique_ptr<HexProto> mProto;
};

void TestHexProto::init()
{
    mLine = std::make_unique<ScriptedLine>();
    mSerial = std::make_unique<ZcmSerial>(*mLine);
    QVERIFY(mSerial->open());
    mProto = std::make_unique<HexProto>(*mSerial);
}

void TestHexProto::cleanup()
{
    mProto.reset();
    mSerial.reset();
    mLine.reset();
}

void TestHexProto::ping_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<uint>("version");
    QTest::newRow("application") << reply(0x5, le16(0x4115)) << true << 0x4115u;
    QTest::newRow("boot loader") << reply(0x5, le16(0x1203)) << true << 0x1203u;
    // One byte short: the checksum byte is read as the version's low byte.
    QTest::newRow("no version bytes") << reply(0x5) << false << 0u;
}

void TestHexProto::ping()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, ok);
    QFETCH(uint, version);
    mLine->answerAlways(answer);
    VersionId id{0xFFFF};
    QCOMPARE(mProto->ping(id, 10, milliseconds(50)), ok);
    QCOMPARE(uint(id.version), version);
    QCOMPARE(mLine->sent, QList<QByteArray>{":154\n"});
}

void TestHexProto::pingWithoutAnswerThrows()
{
    VersionId id;
    try {
        mProto->ping(id, 2, milliseconds(20));
        QFAIL("no exception");
    } catch (const no_response& e) {
        QCOMPARE(whatOf(e), "no response");
    }
    QCOMPARE(mLine->sent.size(), 2);
    // The claim was released on the way out.
    QVERIFY(mSerial->claim.try_lock());
    mSerial->claim.unlock();
}

void TestHexProto::getRegister_data()
{
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<int>("result");

    const QByteArray value("\x78\x56\x34\x12", 4);
    QTest::newRow("answered") << QList<QByteArray>{reply(0x7, le16(0xED8D) + '\0' + value)} << 0;
    QTest::newRow("another register")
        << QList<QByteArray>{reply(0x7, le16(0xED8E) + '\0' + value)} << -3;
    QTest::newRow("device lacks it")
        << QList<QByteArray>{reply(0x7, le16(0xED8D) + '\x01' + value)} << -3;
    QTest::newRow("error answer") << QList<QByteArray>{reply(0x4, le16(0x0000))} << -3;
    QTest::newRow("short answer") << QList<QByteArray>{reply(0x7, le16(0xED8D))} << -3;
    QTest::newRow("reception errors") << QList<QByteArray>{receptionError()} << -2;
    QTest::newRow("reception error, then the value")
        << QList<QByteArray>{receptionError(), reply(0x7, le16(0xED8D) + '\0' + value)} << 0;
}

void TestHexProto::getRegister()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(int, result);
    mLine->answerInTurn(answers);
    HexMsg response;
    response.setstate(std::ios::failbit); // cleared by the command
    QCOMPARE(mProto->getRegister(0xED8D, response), result);
    QCOMPARE(requestBytes(mLine->sent.first()), QByteArray("\x07\x8D\xED\x00", 4));
    if (result == 0) {
        std::uint32_t value = 0;
        response >> value;
        QVERIFY(!response.fail());
        QCOMPARE(value, std::uint32_t(0x12345678));
    }
}

void TestHexProto::remoteBaud_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("ok");
    QTest::newRow("baud answer") << reply(0x9, QByteArray("\x24\x84", 2)) << true;
    QTest::newRow("done") << reply(0x1, le16(0)) << true;
    QTest::newRow("refused") << reply(0x4, le16(0)) << false;
}

void TestHexProto::remoteBaud()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, ok);
    mLine->answerAlways(answer);
    QCOMPARE(mProto->remoteBaud(BaudRegs{115200, 0x24, 0x84}), ok);
    QCOMPARE(requestBytes(mLine->sent.first()), QByteArray("\x09\x24\x84", 3));
}

void TestHexProto::enterBoot_data()
{
    QTest::addColumn<QByteArray>("bootAnswer");
    QTest::addColumn<uint>("pingVersion");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("bootRequests");
    QTest::addColumn<uint>("lastCode");

    QTest::newRow("boot loader answers") << reply(0x1, le16(0)) << 0x1203u << true << 1 << 1u;
    QTest::newRow("ping answer accepted as well")
        << reply(0x5, le16(0x4115)) << 0x0105u << true << 1 << 5u;
    QTest::newRow("application keeps running")
        << reply(0x1, le16(0)) << 0x4115u << false << 10 << 1u;
    QTest::newRow("refused") << reply(0x4, le16(0x0001)) << 0x1203u << false << 1 << 4u;
    QTest::newRow("no application") << reply(0x3, le16(0)) << 0x1203u << false << 1 << 3u;
}

void TestHexProto::enterBoot()
{
    QFETCH(QByteArray, bootAnswer);
    QFETCH(uint, pingVersion);
    QFETCH(bool, ok);
    QFETCH(int, bootRequests);
    QFETCH(uint, lastCode);

    int boots = 0;
    mLine->script = [&](const QByteArray& wire, int) {
        const QByteArray bytes = requestBytes(wire);
        if (bytes.startsWith('\x00')) {
            ++boots;
            return bootAnswer;
        }
        return reply(0x5, le16(quint16(pingVersion)));
    };
    VersionId version;
    QCOMPARE(mProto->enterBoot(version, milliseconds(200)), ok);
    QCOMPARE(boots, bootRequests);
    QCOMPARE(mProto->lastRspCode, lastCode);
    QCOMPARE(requestBytes(mLine->sent.first()), enterBootRequest());
    if (lastCode == 1 || lastCode == 5)
        QCOMPARE(uint(version.version), pingVersion);
}

void TestHexProto::eraseAndProgram()
{
    mLine->answerAlways(reply(0x1, le16(0)));
    QVERIFY(mProto->erase(FlashAreaApplication));
    QCOMPARE(requestBytes(mLine->sent.last()), QByteArray("\x02\x00\x00", 3));
    QCOMPARE(mProto->lastRspCode, 1u);

    mLine->answerAlways(reply(0x4, le16(0x0001)));
    QVERIFY(!mProto->erase(FlashAreaApplication));
    QCOMPARE(mProto->lastRspCode, 4u);
    QCOMPARE(mProto->lastRspValue, std::uint16_t(1));

    // An address-only block goes out as it is.
    mLine->answerAlways(reply(0x1, le16(0)));
    QVERIFY(mProto->program(std::string("\x00\x10", 2)));
    QCOMPARE(requestBytes(mLine->sent.last()), QByteArray("\x05\x00\x10", 3));
    const std::string block("\x40\x10\x0A\x3A\x7E\xFF", 6);
    QVERIFY(mProto->program(block));
    QCOMPARE(requestBytes(mLine->sent.last()), QByteArray(1, '\x05') + QByteArray(block.data(), 6));

    mLine->answerAlways(reply(0x6, le16(0)));
    QVERIFY(!mProto->program(block));

    // Shorter than its address: refused before anything goes on the line.
    mLine->answerAlways(reply(0x1, le16(0)));
    const qsizetype sent = mLine->sent.size();
    QVERIFY(!mProto->program(std::string()));
    QVERIFY(!mProto->program(std::string(1, '\x10')));
    QCOMPARE(mLine->sent.size(), sent);
}

void TestHexProto::deviceIdAndRestart()
{
    mLine->answerAlways(reply(0x1, le16(0xA053)));
    std::uint16_t id = 0;
    QVERIFY(mProto->getDeviceId(id));
    QCOMPARE(id, std::uint16_t(0xA053));
    QCOMPARE(mLine->sent.last(), QByteArray(":451\n"));

    // No text on a no_response from anything but the pings.
    mLine->answerAlways(QByteArray());
    mProto->attempts = 1;
    try {
        mProto->getDeviceId(id);
        QFAIL("no exception");
    } catch (const no_response& e) {
        QCOMPARE(whatOf(e), nullptr);
    }

    const int before = int(mLine->sent.size());
    QVERIFY(mProto->restart());
    QCOMPARE(int(mLine->sent.size()), before + 1);
    QCOMPARE(requestBytes(mLine->sent.last()), QByteArray("\x06", 1));
    mLine->refuseTx = true;
    QVERIFY_THROWS_EXCEPTION(no_response, mProto->restart());
}

void TestHexProto::randomValueAndNonce()
{
    QByteArray random;
    for (int i = 0; i < 40; ++i)
        random.append(char(0x0A + i));
    mLine->answerAlways(reply(0xB, random));
    HexProto::RandomValue value{};
    QVERIFY(mProto->getRandomValue(value));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(value.data()), 40), random);
    QCOMPARE(mLine->sent.last(), QByteArray(":B4A\n"));

    mLine->answerAlways(reply(0x4, le16(0x0000)));
    QVERIFY(!mProto->getRandomValue(value));

    HexProto::Nonce nonce{};
    for (std::size_t i = 0; i < nonce.size(); ++i)
        nonce[i] = std::uint8_t(0x3A + i);
    mLine->answerAlways(reply(0x1, le16(0)));
    QVERIFY(mProto->setNonce(nonce));
    QCOMPARE(requestBytes(mLine->sent.last()),
             QByteArray(1, '\x0C') + QByteArray(reinterpret_cast<const char*>(nonce.data()), 41));
    mLine->answerAlways(reply(0x3, le16(0)));
    QVERIFY(!mProto->setNonce(nonce));
}

QTEST_APPLESS_MAIN(TestHexProto)
#include "tst_hexproto.moc"
