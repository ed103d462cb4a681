#include "transport/kxdirect/engine/ZcmSerial.h"

#include "platform/logcore/KxLog.h"
#include "transport/kxdirect/engine/ConcurrentQueue.h"

#include <boost/signals2/connection.hpp>

#include <algorithm>
#include <memory>
#include <regex>

namespace kxdirect {

namespace {

// Longest text block the accumulator keeps before it gives the block up.
constexpr std::size_t MaxTextBlock = 1024;
// '\r' + '\n': the fresh start of a block after a hex frame.
constexpr std::uint8_t LineStartSum = 0x17;
const std::string ChecksumLabel = "\r\nChecksum\t";

struct FamilyBaud
{
    KxDirectDeviceType family;
    std::uint32_t baud;
    std::uint8_t br0;
    std::uint8_t mctl;
};

const FamilyBaud BuiltInBaudTable[] = {
    {KxDirectFamily3, 19200, 0xDA, 0xAA},  {KxDirectFamily3, 57600, 0x48, 0x44},
    {KxDirectFamily3, 115200, 0x24, 0x84}, {KxDirectFamily3, 230400, 0x12, 0x84},
    {KxDirectFamily3, 460800, 0x09, 0x10}, {KxDirectFamily4, 19200, 0x41, 0x00},
    {KxDirectFamily4, 57600, 0x16, 0x00},  {KxDirectFamily4, 115200, 0x0B, 0x00},
};

using MessageQueue = concurrent_queue<HexMsg>;

// Connects a fresh queue to the endpoint's frames for the length of one
// wait. The slot holds the queue weakly, so a frame emitted while the wait
// ends reaches either the live queue or nothing.
struct WaitQueue
{
    explicit WaitQueue(ZcmSerial& serial) : queue(std::make_shared<MessageQueue>())
    {
        std::weak_ptr<MessageQueue> weak = queue;
        connection = serial.rxMsg.connect([weak](const HexMsg& msg) {
            if (auto q = weak.lock())
                q->push(msg);
        });
    }

    std::shared_ptr<MessageQueue> queue;
    boost::signals2::scoped_connection connection;
};

bool listed(std::uint32_t code, const HexRspCode* codes, std::uint8_t count)
{
    return codes && std::find(codes, codes + count, code) != codes + count;
}

} // namespace

ZcmSerial::ZcmSerial(SerialDriverInterface& serialDriver) : driver(serialDriver) {}

ZcmSerial::~ZcmSerial()
{
    if (portOpen) {
        portOpen = false;
        driver.closeSerial();
        logI("serial", "port closed");
    }
}

bool ZcmSerial::open()
{
    logI("serial", "port open");
    baudRate = BaseBaud;
    portOpen = true;
    if (!driver.openSerial(*this))
        portOpen = false;
    return portOpen;
}

int ZcmSerial::send(const HexMsg& request)
{
    std::lock_guard<std::recursive_mutex> lock(claim);
    std::string text = request.binary ? request.toBinary() : request.toHex();
    txText(text);
    return driver.txData(text) ? 0 : -3;
}

void ZcmSerial::setBaudRate(std::uint32_t baud)
{
    if (driver.setBaudRate(baud)) {
        baudRate = baud;
        logI("serial", "set baudrate %u", baud);
    } else {
        logE("serial", "setting baudrate %u failed", baud);
    }
}

bool ZcmSerial::getBaudRegs(std::uint32_t baud, VersionId /*version*/, BaudRegs& regs,
                            KxDirectDeviceType type)
{
    for (const BaudRegs& entry : baudTable) {
        if (entry.baud == baud) {
            regs = entry;
            return true;
        }
    }
    for (const FamilyBaud& entry : BuiltInBaudTable) {
        if (entry.family == type && entry.baud == baud) {
            regs.baud = baud;
            regs.br0 = entry.br0;
            regs.mctl = entry.mctl;
            return true;
        }
    }
    return false;
}

int ZcmSerial::sendAndWaitForResponses(const HexMsg& request, const HexRspCode* codes,
                                       std::uint8_t count, HexMsg& response, std::uint32_t attempts,
                                       std::chrono::nanoseconds timeout)
{
    std::lock_guard<std::recursive_mutex> lock(claim);
    WaitQueue wait(*this);
    std::int64_t attemptsLeft = std::int64_t(attempts) - 1;
    int result = -2;
    // A device left waiting at a raised rate falls back to the base rate on
    // its own. Where the raised rate stays silent, the next send tries the
    // base rate, the one after the raised rate again, within the same
    // number of sends; the rate that answers is the link's from then on.
    // During a speed change the other rate is the one asked for: the device
    // may have changed and only its answer been lost.
    const std::uint32_t home = baudRate;
    std::uint32_t other = 0;
    if (askedBaud != 0 && askedBaud != home)
        other = askedBaud;
    else if (home != BaseBaud && home != 0)
        other = BaseBaud;

    while (attemptsLeft >= 0) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        const int sent = send(request);
        if (sent != 0)
            return sent;

        bool resend = false;
        while (!resend) {
            if (!wait.queue->waitAndPop(response, deadline)) {
                result = -3;
                --attemptsLeft;
                if (other != 0) {
                    const std::uint32_t next = attemptsLeft < 0 || baudRate == other ? home : other;
                    if (next != baudRate) {
                        logI("serial", "no answer at %u baud, sending at %u", unsigned(baudRate),
                             unsigned(next));
                        setBaudRate(next);
                    }
                }
                break;
            }
            std::uint8_t code = 0;
            response >> code;
            if (response.fail())
                continue; // an empty frame
            if (code == RspCheckError || code == RspError) {
                std::uint16_t value = 0;
                response >> value;
                if (response.fail())
                    continue;
                if (value == ReceptionErrorValue) {
                    kxEchoError("Reception error received! attempts left: %u",
                                unsigned(attemptsLeft));
                    result = -2;
                    --attemptsLeft;
                    resend = true;
                    continue;
                }
            }
            if (listed(code, codes, count)) {
                response.clear();
                response.seekg(0);
                return 0;
            }
        }
    }
    return result;
}

int ZcmSerial::waitForResponses(const HexRspCode* codes, std::uint8_t count, HexMsg& response,
                                std::chrono::steady_clock::time_point deadline)
{
    std::lock_guard<std::recursive_mutex> lock(claim);
    WaitQueue wait(*this);
    while (wait.queue->waitAndPop(response, deadline)) {
        std::uint8_t code = 0;
        response >> code;
        const bool done = !response.fail() && listed(code, codes, count);
        response.clear();
        response.seekg(0);
        if (done)
            return 0;
    }
    return -3;
}

void ZcmSerial::receiveByte(char c)
{
    rxChar(c);
    buildHexMsg(c);
    buildTextMsg(c);
}

void ZcmSerial::buildHexMsg(char c)
{
    if (HexMsg::fromHex(mRxFrame, c))
        rxMsg(mRxFrame);
}

void ZcmSerial::clearText()
{
    textChecksum = 0;
    textBuffer.str(std::string());
    textBuffer.clear();
}

void ZcmSerial::buildTextMsg(char c)
{
    if (c == ':') {
        textState = 2;
        textChecksum = LineStartSum;
        textBuffer.str(std::string());
        textBuffer.clear();
        textBuffer << "\r\n";
        return;
    }
    if (textState > 0) {
        if (c == '\n') {
            textState = 1;
            return;
        }
        if (textState == 2)
            return;
        textState = 0;
    }

    textChecksum = std::uint8_t(textChecksum + std::uint8_t(c));
    textBuffer.put(c);

    const std::string block = textBuffer.str();
    if (block.size() > ChecksumLabel.size() &&
        block.compare(block.size() - 1 - ChecksumLabel.size(), ChecksumLabel.size(),
                      ChecksumLabel) == 0) {
        finishTextBlock();
        return;
    }
    if (block.size() > MaxTextBlock) {
        logI("serial", "invalid block length received, ignoring");
        if (textErrors < 255)
            ++textErrors;
        clearText();
    }
}

void ZcmSerial::finishTextBlock()
{
    if (textChecksum != 0) {
        logI("serial", "invalid TEXT checksum received, ignoring");
        if (textErrors < 255)
            ++textErrors;
        clearText();
        return;
    }
    static const std::regex line("^\r\n([^\t]+)\t([^\r]+)");
    const std::string block = textBuffer.str();
    auto from = block.cbegin();
    std::smatch match;
    while (std::regex_search(from, block.cend(), match, line)) {
        rxTextItem(match[1].str(), match[2].str());
        from = match[0].second;
    }
    clearText();
}

} // namespace kxdirect
