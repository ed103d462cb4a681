#pragma once

#include "transport/kxdirect/dupfile/Firmware.h"
#include "transport/kxdirect/engine/HexMsg.h"
#include "transport/kxdirect/engine/HexProto.h"
#include "transport/kxdirect/engine/ZcmSerial.h"
#include "transport/kxdirect/updater/DeviceVersion.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kxdirect {

// The phase an update is in, as its progress reports carry it. The numbers
// are what the runner turns into the device's progress byte.
enum UpdateState : uint32_t {
    NotUpdating = 0,
    LocatingDevice = 1,
    EnteringBootmode = 2,
    ChangingBaudrate = 3,
    ErasingDevice = 4,
    Programming = 5,
    RestoringBaudrate = 6,
    StartingNewFirmware = 7,
    VerifyingNewVersion = 8,
    UpdateSuccessful = 9,
    UpdateFailed = 10,
};

// Updates the firmware of one device from a loaded .dup file over one serial
// endpoint, carrying its settings over. Blocks its thread (a pool thread) for
// the whole update; replies arrive through the endpoint's receive path on the
// GUI thread, progress is reported on the calling thread. One object serves
// one update.
class Updater
{
public:
    // The value of every report that carries no percentage.
    static constexpr uint32_t NoValue = 0xFFFFFFFF;

    explicit Updater(ZcmSerial& serial);
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // Returns the exit code (0 on success). `version` is 0 on entry and
    // holds the device's version as last identified on return.
    int performUpdate(Firmware& firmware, VersionId& version, KxDirectDeviceType type,
                      std::string name);
    // Files without a content element (the battery-monitor generation).
    int performZcmUpdate(Firmware& firmware, VersionId& version, KxDirectDeviceType type,
                         std::string name);
    int performZcmUpdateAttempt(Firmware& firmware, VersionId& version, KxDirectDeviceType type);

    // The product table's name of a product id, empty when the id is
    // unknown. Only the message about a file meant for another product uses
    // it; without one that message names the file's own description.
    using ProductNameLookup = std::function<std::string(uint16_t)>;
    ProductNameLookup productName;

    boost::signals2::signal<void(UpdateState, uint32_t)> progress;
    ZcmSerial& serial;
    UpdateState state = NotUpdating;
    // 0: program at 19200 baud; otherwise the faster rate to program at.
    uint32_t baudRate = 0;
    // After an update whose settings were not all written back: their labels.
    std::vector<std::string> notRestored;

private:
    void report(UpdateState newState, uint32_t value = NoValue);

    int contentUpdate(Firmware& firmware, VersionId& version, KxDirectDeviceType type,
                      uint16_t fileType);
    int contentAttempt(Firmware& firmware, VersionId& version, KxDirectDeviceType type,
                       uint16_t fileType);
    int programBlocks(HexProto& proto, const std::vector<std::string>& blocks);
    // Closes and reopens the link before a repeated attempt; false when it
    // cannot be reopened.
    bool reopenLink();
    bool firmwareMatches(Firmware& firmware, HexProto& proto, const VersionId& fresh);

    // Runs attempt up to Attempts times, reopening the link between them.
    int repeatAttempts(const std::function<int()>& attempt);

    // How a step of an attempt ended: code 0, or the exit code and what
    // failed, which each kind of update reports its own way.
    struct Step
    {
        int code = 0;
        const char* what = nullptr;
    };
    // To the rate asked for, unless the boot loader of an early version of
    // fixedRateFamily keeps its rate.
    Step raiseBaudRate(HexProto& proto, const VersionId& version, KxDirectDeviceType type,
                       KxDirectDeviceType fixedRateFamily);
    Step restoreBaudRate(HexProto& proto, const VersionId& version, KxDirectDeviceType type);
    // The link at `baud`, a boot loader answering there.
    bool answersAtBaseRate(HexProto& proto, uint32_t baud);
    // Whatever the device sent at the old rate is taken off the line.
    void drainReceived();
    // Restarts into the new firmware and checks its version; version is the
    // new one on success.
    Step startNewFirmware(Firmware& firmware, HexProto& proto, VersionId& version);

    enum class Restart { Running, Refused, NoApplication };
    Restart restartIntoApplication(HexProto& proto, VersionId& fresh);
};

} // namespace kxdirect
