#include "transport/kxdirect/engine/HexProto.h"

#include "platform/logcore/KxLog.h"
#include "transport/KxDirectHex.h"
#include "transport/kxdirect/engine/EngineErrors.h"

namespace kxdirect {

namespace {

using std::chrono::seconds;

constexpr std::uint8_t CmdEnterBoot = 0x0;
constexpr std::uint8_t CmdPing = 0x1;
constexpr std::uint8_t CmdErase = 0x2;
constexpr std::uint8_t CmdGetDeviceId = 0x4;
constexpr std::uint8_t CmdProgram = 0x5;
constexpr std::uint8_t CmdRestart = 0x6;
constexpr std::uint8_t CmdGetRegister = 0x7;
constexpr std::uint8_t CmdRemoteBaud = 0x9;
constexpr std::uint8_t CmdGetRandomValue = 0xB;
constexpr std::uint8_t CmdSetNonce = 0xC;

constexpr std::uint32_t EnterBootPasses = 10;
constexpr std::uint32_t EnterBootPingAttempts = 5;
constexpr std::uint32_t HandshakeAttempts = 10;
constexpr int GuardRepeats = 5;

// A request under construction. Not a function returning HexMsg: a copy
// starts writing at the front again and would overwrite the command.
struct Request
{
    Request(std::uint8_t command, bool binary)
    {
        msg.binary = binary;
        msg.putU8(command);
    }
    HexMsg msg;
};

template <std::size_t N>
int exchange(ZcmSerial& serial, const HexMsg& msg, const HexRspCode (&codes)[N], HexMsg& response,
             std::uint32_t attempts, std::chrono::nanoseconds timeout)
{
    return serial.sendAndWaitForResponses(msg, codes, std::uint8_t(N), response, attempts, timeout);
}

// A ping exchange as both ping() and the boot-loader entry use it.
bool pingOnce(ZcmSerial& serial, VersionId& version, std::uint32_t attempts,
              std::chrono::nanoseconds timeout, bool binary)
{
    static const HexRspCode codes[] = {RspPing};
    HexMsg response;
    if (exchange(serial, Request(CmdPing, binary).msg, codes, response, attempts, timeout) != 0)
        throw no_response() << tag_what("no response");
    std::uint8_t code = 0;
    std::uint16_t value = 0;
    response >> code >> value;
    version.version = value;
    return !response.fail() && code == RspPing;
}

} // namespace

HexProto::HexProto(ZcmSerial& endpoint) : serial(endpoint) {}

bool HexProto::ping(VersionId& version, std::uint32_t pingAttempts,
                    std::chrono::nanoseconds timeout, bool binary)
{
    logI("hex_proto", "hex: ping");
    ZcmClaim hold(serial);
    return pingOnce(serial, version, pingAttempts, timeout, binary);
}

bool HexProto::getDeviceId(std::uint16_t& id, bool binary)
{
    logI("hex_proto", "hex: get device id");
    ZcmClaim hold(serial);
    static const HexRspCode codes[] = {RspDone, RspError};
    HexMsg response;
    if (exchange(serial, Request(CmdGetDeviceId, binary).msg, codes, response, attempts,
                 seconds(2)) != 0)
        throw no_response();
    std::uint8_t code = 0;
    response >> code >> id;
    return !response.fail() && code == RspDone;
}

bool HexProto::enterBoot(VersionId& version, std::chrono::nanoseconds pingTimeout, bool binary)
{
    logI("hex_proto", "hex: enter boot");
    ZcmClaim hold(serial);
    Request req(CmdEnterBoot, binary);
    HexMsg& msg = req.msg;
    for (int i = 0; i < GuardRepeats; ++i)
        msg.putU16(KxDirectHex::EnterBootGuard);

    static const HexRspCode codes[] = {RspDone, RspNoAppVersion, RspError, RspPing};
    for (std::uint32_t pass = 0; pass < EnterBootPasses; ++pass) {
        HexMsg response;
        if (exchange(serial, msg, codes, response, attempts, seconds(5)) != 0)
            throw no_response();
        std::uint8_t code = 0;
        std::uint16_t value = 0;
        response >> code >> value;
        lastRspCode = code;
        lastRspValue = value;
        if (code != RspDone && code != RspPing)
            return false;
        if (pingOnce(serial, version, EnterBootPingAttempts, pingTimeout, binary) &&
            version.isBootLoader())
            return true;
    }
    return false;
}

bool HexProto::erase(FlashArea area, bool binary)
{
    logI("hex_proto", "hex: erase");
    ZcmClaim hold(serial);
    Request req(CmdErase, binary);
    HexMsg& msg = req.msg;
    msg.putU16(area);
    static const HexRspCode codes[] = {RspDone, RspError};
    HexMsg response;
    if (exchange(serial, msg, codes, response, attempts, seconds(5)) != 0)
        throw no_response();
    std::uint8_t code = 0;
    std::uint16_t value = 0;
    response >> code;
    lastRspCode = code;
    response >> value;
    lastRspValue = value;
    return !response.fail() && code == RspDone;
}

bool HexProto::program(const std::string& block, bool binary)
{
    // Without its two address bytes a block would go out as a request the
    // boot loader reads past; nothing is sent for it.
    if (block.size() < 2) {
        logE("hex_proto", "hex: program: block of %d bytes has no address", int(block.size()));
        return false;
    }
    logI("hex_proto", "hex: program (0x%02X%02X: %d bytes)", unsigned(std::uint8_t(block[1])),
         unsigned(std::uint8_t(block[0])), int(block.size() - 2));
    ZcmClaim hold(serial);
    Request req(CmdProgram, binary);
    HexMsg& msg = req.msg;
    msg.write(block.data(), std::streamsize(block.size()));
    static const HexRspCode codes[] = {RspDone, RspError, RspProgramRefused};
    HexMsg response;
    if (exchange(serial, msg, codes, response, attempts, seconds(2)) != 0)
        throw no_response();
    std::uint8_t code = 0;
    response >> code;
    return !response.fail() && code == RspDone;
}

int HexProto::getRegister(RegisterId id, HexMsg& response, bool binary)
{
    logI("hex_proto", "hex: get register (0x%04X)", unsigned(id & 0xFFFF));
    ZcmClaim hold(serial);
    response.clear();
    Request req(CmdGetRegister, binary);
    HexMsg& msg = req.msg;
    msg.putU16(std::uint16_t(id));
    msg.putU8(0); // flags
    static const HexRspCode codes[] = {RspGetRegister, RspError, RspNoAppVersion};
    const int result = exchange(serial, msg, codes, response, attempts, seconds(2));
    if (result != 0)
        return result;
    std::uint8_t code = 0;
    std::uint16_t answered = 0;
    std::uint8_t flags = 0xFF;
    response >> code >> answered >> flags;
    if (response.fail() || code != RspGetRegister || answered != std::uint16_t(id) || flags != 0)
        return -3;
    return 0;
}

bool HexProto::remoteBaud(const BaudRegs& regs, bool binary)
{
    logI("hex_proto", "hex: change baud");
    ZcmClaim hold(serial);
    Request req(CmdRemoteBaud, binary);
    HexMsg& msg = req.msg;
    msg.putU8(regs.br0);
    msg.putU8(regs.mctl);
    static const HexRspCode codes[] = {RspDone, RspBaudRate, RspError};
    HexMsg response;
    struct AskedRate
    {
        ZcmSerial& serial;
        ~AskedRate() { serial.askedBaud = 0; }
    } asked{serial};
    serial.askedBaud = regs.baud;
    if (exchange(serial, msg, codes, response, attempts, seconds(2)) != 0)
        throw no_response();
    std::uint8_t code = 0;
    response >> code;
    return !response.fail() && (code == RspDone || code == RspBaudRate);
}

bool HexProto::restart(bool binary)
{
    logI("hex_proto", "hex: restart");
    ZcmClaim hold(serial);
    if (serial.send(Request(CmdRestart, binary).msg) != 0)
        throw no_response();
    return true;
}

bool HexProto::getRandomValue(RandomValue& value, bool binary)
{
    logI("hex_proto", "hex: get random value");
    ZcmClaim hold(serial);
    static const HexRspCode codes[] = {RspRandomValue, RspError, RspNoAppVersion};
    HexMsg response;
    if (exchange(serial, Request(CmdGetRandomValue, binary).msg, codes, response, HandshakeAttempts,
                 seconds(5)) != 0)
        throw no_response();
    std::uint8_t code = 0;
    response >> code;
    if (response.fail() || code != RspRandomValue)
        return false;
    response.read(reinterpret_cast<char*>(value.data()), std::streamsize(value.size()));
    response.clear();
    return true;
}

bool HexProto::setNonce(const Nonce& nonce, bool binary)
{
    logI("hex_proto", "hex: set nonce");
    ZcmClaim hold(serial);
    Request req(CmdSetNonce, binary);
    HexMsg& msg = req.msg;
    msg.write(reinterpret_cast<const char*>(nonce.data()), std::streamsize(nonce.size()));
    static const HexRspCode codes[] = {RspDone, RspError, RspNoAppVersion};
    HexMsg response;
    if (exchange(serial, msg, codes, response, HandshakeAttempts, seconds(5)) != 0)
        throw no_response();
    std::uint8_t code = 0;
    response >> code;
    return !response.fail() && code == RspDone;
}

} // namespace kxdirect
