#include "transport/kxdirect/dupfile/Settings.h"

#include "platform/logcore/KxLog.h"
#include "transport/kxdirect/engine/EngineErrors.h"
#include "transport/kxdirect/engine/HexMsg.h"
#include "transport/kxdirect/engine/HexProto.h"
#include "transport/kxdirect/engine/ZcmSerial.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <sstream>
#include <unordered_map>

namespace kxdirect {

namespace pt = boost::property_tree;
using namespace std::chrono_literals;

namespace {

constexpr const char* Module = "settings";
constexpr std::uint8_t SetCommand = 0x8;
constexpr std::uint32_t ApplicationBit = 0x4000;

std::vector<std::string> split(const std::string& text, char separator)
{
    // Empty entries are kept: an empty list is one entry that reads as 0.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// Product ids are 16-bit: a wider number names no product, where cutting
// it would name some other one (0x10300 would pass for 0x0300).
std::optional<std::uint16_t> productNumber(const std::string& text)
{
    const unsigned long number = std::strtoul(text.c_str(), nullptr, 0);
    if (number > 0xFFFF)
        return std::nullopt;
    return std::uint16_t(number);
}

unsigned long long hexNumber(const std::string& text)
{
    return std::strtoull(text.c_str(), nullptr, 16);
}

std::uint32_t valueNumber(std::string text)
{
    std::uint8_t bytes[4] = {};
    KxregItem::read(text, bytes, sizeof bytes);
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

// The value bytes of a register reply (read position at the value), most
// significant first; the frame's checksum byte is not part of it.
std::string replyValue(HexMsg& response)
{
    std::string bytes{std::istreambuf_iterator<char>(response), std::istreambuf_iterator<char>()};
    if (!bytes.empty())
        bytes.pop_back();
    std::string text;
    char digits[3];
    for (char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", unsigned(std::uint8_t(byte)));
        text += digits;
    }
    return EndianHexStrSwap(text);
}

int upperHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Battery voltage 0 means the device detects it; the voltages read before
// tell the system it runs (12, 24 or 48 V), in units of 0.01 V.
std::string detectedBatteryVoltage(const std::string& autoBat,
                                   const std::unordered_map<std::string, std::string>& groups)
{
    unsigned voltage = 12;
    for (const std::string& name : split(autoBat, ',')) {
        const auto it = groups.find(name);
        std::string text = it == groups.end() ? std::string() : it->second;
        if (text.compare(0, 2, "0x") == 0)
            text.erase(0, 2);
        const unsigned long long centivolts = hexNumber(text);
        if (centivolts > 3500)
            voltage = std::max(voltage, 48u);
        else if (centivolts > 1750)
            voltage = std::max(voltage, 24u);
    }
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", voltage);
    return digits;
}

} // namespace

void Settings::parsexml(const pt::ptree& tree)
{
    auto kxregs = tree.get_child_optional("zcm.kxregs");
    pt::ptree defaults;
    if (!kxregs) {
        logI(Module, "xml file: does not contain settings, using defaults");
        std::istringstream stream(defaultDescription());
        pt::read_xml(stream, defaults);
        kxregs = static_cast<const pt::ptree&>(defaults).get_child_optional("zcm.kxregs");
        if (!kxregs) {
            logE(Module, "No settings found... not even the defaults!!??");
            return;
        }
    }

    for (const auto& element : *kxregs) {
        if (element.first != "kxreg")
            continue;
        const auto attributes = element.second.get_child_optional("<xmlattr>");
        if (!attributes)
            throw settings_error() << tag_what("kxreg without attributes");
        KxregItem item;
        for (const auto& attribute : *attributes) {
            const std::string& name = attribute.first;
            const std::string& text = attribute.second.data();
            if (name == "label") {
                item.label = text;
            } else if (name == "group") {
                item.group = text;
            } else if (name == "minver") {
                item.minver = text;
            } else if (name == "maxver") {
                item.maxver = text;
            } else if (name == "productids") {
                item.productids = text;
            } else if (name == "auto_bat") {
                item.auto_bat = text;
            } else if (name == "get") {
                StrToDec(text, item.get);
            } else if (name == "set") {
                StrToDec(text, item.set);
            } else if (name == "verify") {
                StrToDec(text, item.verify);
            } else if (name == "value") {
                KxregItem::read_value(text, item.value);
                item.status = 0;
            } else if (name == "min") {
                KxregItem::read_value(text, item.min);
            } else if (name == "max") {
                KxregItem::read_value(text, item.max);
            } else {
                KxregItem::read_value(text, item.conditions[name]);
            }
        }
        const bool duplicate = std::any_of(items.begin(), items.end(), [&](const KxregItem& other) {
            return other.label == item.label;
        });
        if (duplicate) {
            logE(Module, "push: kxreg \"%s\" already present", item.label.c_str());
            throw settings_error() << tag_what("Duplicate kxreg");
        }
        items.push_back(std::move(item));
    }
}

bool Settings::productIdMatch(std::uint16_t productId, std::string list)
{
    for (const std::string& entry : split(list, ',')) {
        const std::size_t colon = entry.find(':');
        if (colon == std::string::npos) {
            if (productNumber(entry) == productId)
                return true;
            continue;
        }
        const auto low = productNumber(entry.substr(0, colon));
        const auto high = productNumber(entry.substr(colon + 1));
        if (low && high && *low <= productId && productId <= *high)
            return true;
    }
    return false;
}

int Settings::retrieve(ZcmSerial& serial)
{
    ZcmClaim claim(serial);
    HexProto proto(serial);
    proto.attempts = 3;

    VersionId version;
    if (!proto.ping(version, 10, 1s)) {
        logE(Module, "retrieve: no ping reply");
        return ExitNoPingReply;
    }
    if (!(version.version & ApplicationBit)) {
        logE(Module, "retrieve: application required to load settings...");
        return ExitApplicationRequired;
    }
    std::uint16_t productId = 0;
    if (!proto.getDeviceId(productId)) {
        logE(Module, "retrieve: deviceID failed");
        return ExitNoPingReply;
    }
    logI(Module, "retrieve: loading settings");

    const int deviceVersion = version.version & 0x0FFF;
    std::unordered_map<std::string, std::string> groups;
    for (KxregItem& item : items) {
        const char* label = item.label.c_str();
        if (!item.productids.empty() && !productIdMatch(productId, item.productids)) {
            logI(Module, "retrieve: settings kxreg \"%s\" skipped (productId)", label);
            item.status = 1;
            continue;
        }
        if (!item.minver.empty() && deviceVersion < versionStrToInt2(item.minver)) {
            logI(Module, "retrieve: settings kxreg \"%s\" skipped (minver)", label);
            item.status = 1;
            continue;
        }
        if (!item.maxver.empty() && versionStrToInt2(item.maxver) < deviceVersion) {
            logI(Module, "retrieve: settings kxreg \"%s\" skipped (maxver)", label);
            item.status = 1;
            continue;
        }
        const bool conditionsHold =
            std::all_of(item.conditions.begin(), item.conditions.end(), [&](const auto& condition) {
                const auto group = groups.find(condition.first);
                if (group == groups.end())
                    return false;
                const unsigned long long mask = hexNumber(condition.second);
                return (hexNumber(group->second) & mask) == mask;
            });
        if (!conditionsHold) {
            logI(Module, "retrieve: settings kxreg \"%s\" group mask does not match, skipping",
                 label);
            item.status = 1;
            continue;
        }
        if (item.get == KxregItem::NotAccessible) {
            logI(Module, "retrieve: settings kxreg \"%s\" not readable, skipping", label);
            item.status = 1;
            continue;
        }
        if (item.get == KxregItem::NoRegister) {
            if (item.value.empty()) {
                logE(Module, "retrieve: settings kxreg \"%s\" get not properly defined", label);
                item.status = -5;
            } else {
                logI(Module, "retrieve: settings kxreg \"%s\" using preset value \"0x%s\"", label,
                     item.value.c_str());
                if (!item.group.empty())
                    groups[item.group] = item.value;
            }
            continue;
        }

        HexMsg response;
        int result = -1;
        for (int attempt = 0; attempt < 3 && result != 0; ++attempt)
            result = proto.getRegister(item.get, response);
        if (result != 0) {
            logE(Module, "retrieve: settings get kxreg \"%s\" (0x%04X) failed", label,
                 unsigned(item.get));
            item.status = -1;
            continue;
        }
        item.value = replyValue(response);
        if (!item.auto_bat.empty() && hexNumber(item.value) == 0)
            item.value = detectedBatteryVoltage(item.auto_bat, groups);

        const std::uint32_t number = valueNumber(item.value);
        if ((!item.min.empty() && number < valueNumber(item.min)) ||
            (!item.max.empty() && number > valueNumber(item.max))) {
            logE(Module, "retrieve: settings kxreg \"%s\" limit check failed for value \"0x%s\"",
                 label, item.value.c_str());
            item.status = -4;
        } else {
            logI(Module, "retrieve: settings kxreg \"%s\" succeeded: \"%s\"", label,
                 item.value.c_str());
            item.status = 0;
        }
        if (!item.group.empty())
            groups[item.group] = item.value;
    }

    const bool failed = std::any_of(items.begin(), items.end(), [](const KxregItem& item) {
        return item.status == -1 || item.status == -4 || item.status == -5;
    });
    return failed ? ExitRetrieveFailed : ExitDone;
}

int Settings::restore(ZcmSerial& serial)
{
    ZcmClaim claim(serial);
    HexProto proto(serial);
    proto.attempts = 3;

    VersionId version;
    if (!proto.ping(version, 10, 1s)) {
        logE(Module, "restore: no ping reply");
        return ExitNoPingReply;
    }
    if (!(version.version & ApplicationBit)) {
        logE(Module, "restore: application required to save settings...");
        return ExitApplicationRequired;
    }
    logI(Module, "restore: saving settings");

    bool failed = false;
    for (auto at = items.begin(); at != items.end(); ++at) {
        KxregItem& item = *at;
        if (item.status != 0 || item.value.empty())
            continue;
        const char* label = item.label.c_str();
        if (item.set == KxregItem::NotAccessible) {
            logI(Module, "restore: settings kxreg \"%s\" read-only, skipping", label);
            continue;
        }
        if (item.verify != KxregItem::NoRegister) {
            HexMsg response;
            if (proto.getRegister(item.verify, response) != 0) {
                logE(Module, "restore: verify register  \"%s\" (0x%04X) failed", label,
                     unsigned(item.verify));
                item.status = -3;
                failed = true;
            } else if (replyValue(response) == item.value) {
                logI(Module, "restore: settings kxreg \"%s\" checked ok", label);
            } else {
                logE(Module, "restore: verify register \"%s\" (0x%04X) failed", label,
                     unsigned(item.verify));
                item.status = -3;
                failed = true;
            }
            continue;
        }
        const RegisterId target = item.set != KxregItem::NoRegister ? item.set : item.get;
        if (target == KxregItem::NoRegister) {
            if (!item.group.empty()) {
                logI(Module, "restore: settings kxreg \"%s\" is named container \"%s\"", label,
                     item.group.c_str());
            } else {
                logE(Module, "restore: settings kxreg \"%s\" set not properly defined", label);
                failed = true;
            }
            continue;
        }

        logI(Module, "restore: set register \"%s\" (0x%04X=0x%s)", label, unsigned(target),
             item.value.c_str());
        HexMsg request;
        request.putU8(SetCommand);
        request.putU16(std::uint16_t(target));
        request.putU8(0);
        std::string deviceOrder = item.value;
        EndianHexStrSwap(deviceOrder);
        for (std::size_t i = 0; i + 1 < deviceOrder.size(); i += 2) {
            const int high = upperHexDigit(deviceOrder[i]);
            const int low = upperHexDigit(deviceOrder[i + 1]);
            if (high < 0 || low < 0)
                break;
            request.putU8(std::uint8_t(high << 4 | low));
        }

        static const HexRspCode codes[] = {HexRspCode(SetCommand), RspError, RspNoAppVersion};
        HexMsg response;
        int sent = -1;
        try {
            sent =
                serial.sendAndWaitForResponses(request, codes, std::size(codes), response, 10, 5s);
        } catch (const no_response&) {
        }
        if (sent != 0) {
            // The line is gone: this setting and every one after it stay
            // as the new firmware has them.
            markUnwritten(at, items.end());
            throw no_response();
        }
        std::uint8_t code = 0;
        std::uint16_t reg = 0;
        std::uint8_t flags = 0xFF;
        response >> code >> reg >> flags;
        if (!response || code != SetCommand || reg != std::uint16_t(target) || flags != 0) {
            logE(Module, "restore: set register \"%s\" (0x%04X=0x%s) failed", label,
                 unsigned(target), item.value.c_str());
            item.status = -2;
            failed = true;
        }
    }
    return failed ? ExitRestoreFailed : ExitDone;
}

void Settings::markUnwritten(std::vector<KxregItem>::iterator from,
                             std::vector<KxregItem>::iterator end)
{
    for (auto it = from; it != end; ++it) {
        if (it->status != 0 || it->value.empty() || it->set == KxregItem::NotAccessible)
            continue;
        const RegisterId target = it->set != KxregItem::NoRegister ? it->set : it->get;
        if (it->verify != KxregItem::NoRegister || target != KxregItem::NoRegister)
            it->status = -2;
    }
}

std::vector<std::string> Settings::notRestored() const
{
    std::vector<std::string> labels;
    for (const KxregItem& item : items) {
        if (item.status == -2 || item.status == -3)
            labels.push_back(item.label);
    }
    return labels;
}

} // namespace kxdirect
