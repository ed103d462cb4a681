#pragma once

#include "transport/kxdirect/engine/HexMsg.h"
#include "transport/kxdirect/engine/SerialDriverInterface.h"
#include "transport/kxdirect/engine/Versions.h"

#include <boost/signals2/signal.hpp>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace kxdirect {

// Register values a device loads into its serial unit to run at `baud`.
struct BaudRegs
{
    std::uint32_t baud = 0;
    std::uint8_t br0 = 0;  // low byte of the 16-bit view
    std::uint8_t mctl = 0; // high byte
};

// Device family being updated; chosen by the updater from the product id.
enum KxDirectDeviceType : std::uint16_t {
    KxDirectFamily3 = 3, // battery monitors
    KxDirectFamily4 = 4, // solar chargers
    KxDirectFamilyUnknown = 0xFFFF,
};

// Response codes as the waits compare them.
enum HexRspCode : std::uint32_t {
    RspDone = 0x1,
    RspCheckError = 0x2,
    RspNoAppVersion = 0x3,
    RspError = 0x4,
    RspPing = 0x5,
    RspProgramRefused = 0x6,
    RspGetRegister = 0x7,
    RspBaudRate = 0x9,
    RspRandomValue = 0xB,
};

// The value of a check-error or error reply that means "your request reached
// me garbled": the request is sent again.
constexpr std::uint16_t ReceptionErrorValue = 0xAAAA;

// The engine's end of one serial link to one device. The engine (a worker
// thread) sends a request and blocks until an accepted reply or the deadline;
// the driver delivers received bytes through receiveByte on its own thread,
// which never takes the claim, so bytes keep flowing while a wait holds it.
class ZcmSerial
{
public:
    explicit ZcmSerial(SerialDriverInterface& driver);
    virtual ~ZcmSerial();
    ZcmSerial(const ZcmSerial&) = delete;
    ZcmSerial& operator=(const ZcmSerial&) = delete;

    // The rate a link opens at, and the one the device starts at.
    static constexpr std::uint32_t BaseBaud = 19200;

    bool open();
    // 0 when the driver took the bytes, -3 when it refused.
    int send(const HexMsg& request);
    void setBaudRate(std::uint32_t baud);
    bool getBaudRegs(std::uint32_t baud, VersionId version, BaudRegs& regs,
                     KxDirectDeviceType type);

    // 0: a listed reply is in `response` (read position at its code);
    // -2: the last attempt ended with a reception error (or attempts was 0);
    // -3: the driver refused to send, or the last attempt timed out.
    int sendAndWaitForResponses(const HexMsg& request, const HexRspCode* codes, std::uint8_t count,
                                HexMsg& response, std::uint32_t attempts,
                                std::chrono::nanoseconds timeout);
    // Takes every message off the receive path until the deadline; with a
    // non-empty list it stops early at the first listed reply (0), else
    // returns -3 at the deadline. An empty list makes it a drain.
    int waitForResponses(const HexRspCode* codes, std::uint8_t count, HexMsg& response,
                         std::chrono::steady_clock::time_point deadline);

    // Receive path: called by the driver for every received byte.
    void receiveByte(char c);
    void buildHexMsg(char c);
    void buildTextMsg(char c);

    boost::signals2::signal<void(char)> rxChar;
    boost::signals2::signal<void(const HexMsg&)> rxMsg;
    boost::signals2::signal<void(std::string&)> txText;
    boost::signals2::signal<void(const std::string&, const std::string&)> rxTextItem;

    SerialDriverInterface& driver;
    std::uint32_t baudRate = 0;
    bool portOpen = false;
    std::recursive_mutex claim;
    std::int32_t textState = 0; // 0 collecting, 2 inside a hex frame, 1 just after one
    std::stringstream textBuffer;
    std::uint8_t textChecksum = 0;
    std::uint8_t textErrors = 0;
    std::vector<BaudRegs> baudTable;
    // While a speed change is being asked for: the rate asked. A device that
    // made the change runs there even when its answer was lost on the line,
    // and listens there for the request sent again.
    std::uint32_t askedBaud = 0;

private:
    void clearText();
    void finishTextBlock();

    HexMsg mRxFrame; // the frame under assembly, with its decoder state
};

// Holds one endpoint's claim for a scope, so a sequence of commands reaches
// the device without another thread's exchange in between.
class ZcmClaim
{
public:
    explicit ZcmClaim(ZcmSerial& serial) : mSerial(serial) { mSerial.claim.lock(); }
    ~ZcmClaim() { mSerial.claim.unlock(); }
    ZcmClaim(const ZcmClaim&) = delete;
    ZcmClaim& operator=(const ZcmClaim&) = delete;

private:
    ZcmSerial& mSerial;
};

} // namespace kxdirect
