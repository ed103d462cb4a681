#include "transport/kxdirect/updater/Updater.h"

#include "platform/logcore/KxLog.h"
#include "transport/KxRegisterIds.h"
#include "transport/kxdirect/dupfile/Settings.h"
#include "transport/kxdirect/engine/EngineErrors.h"
#include "transport/kxdirect/engine/HexProto.h"
#include "transport/kxdirect/updater/UpdateFile.h"

#include <boost/property_tree/ptree.hpp>

#include <chrono>

namespace kxdirect {

namespace {

using namespace std::chrono_literals;

constexpr int Attempts = 5;
constexpr int Restarts = 5;
constexpr uint32_t BaseBaud = ZcmSerial::BaseBaud;

const char* const NoPingReply = "No ZA.Vuravi ping reply (incorrect serial port?)";
const char* const NoResponse = "No response received (check connection / power supply)";

[[noreturn]] void fail(const char* what, int exitCode)
{
    throw update_error() << tag_what(what) << tag_exit_code(exitCode);
}

} // namespace

Updater::Updater(ZcmSerial& serialPort) : serial(serialPort) {}

void Updater::report(UpdateState newState, uint32_t value)
{
    state = newState;
    progress(newState, value);
}

int Updater::performUpdate(Firmware& firmware, VersionId& version, KxDirectDeviceType type,
                           std::string name)
{
    report(LocatingDevice);

    // Is the file meant for the device on this port?
    uint16_t productId = 0;
    try {
        ZcmClaim claim(serial);
        HexProto proto(serial);
        proto.attempts = 3;
        VersionId scratch{};
        if (!proto.ping(scratch, 10, 1s, false)) {
            kxEchoError("%s", NoPingReply);
            report(UpdateFailed);
            return ExitNoResponse;
        }
        if (!proto.getDeviceId(productId, false)) {
            kxEchoError("No ZA.Vuravi device id reply (incorrect serial port?)");
            report(UpdateFailed);
            return ExitNoResponse;
        }
    } catch (const no_response&) {
        kxEchoError("%s", NoResponse);
        report(UpdateFailed);
        return ExitNoResponse;
    }
    if (productId == KxReg::UnknownProductId) {
        kxEchoError("Unknown product found");
        report(UpdateFailed);
        return ExitNoProductId;
    }
    kxEchoInfo("Found %s (%X)", name.c_str(), unsigned(productId));
    const std::string ids = firmware.getDeviceIds();
    if (!Settings::productIdMatch(productId, ids)) {
        kxEchoError("Firmware %s not for this device. Skipping.",
                    UpdateFile::productName(productName, firmware, ids).c_str());
        report(UpdateFailed);
        return ExitWrongProduct;
    }

    // What runs now; informational, the update goes on in every case.
    {
        HexProto proto(serial);
        proto.attempts = 3;
        VersionId current{};
        try {
            if (!proto.ping(current, 10, 500ms, false)) {
                kxEchoError("%s", NoPingReply);
                return ExitNoResponse;
            }
        } catch (const no_response&) {
            kxEchoError("%s", NoPingReply);
            return ExitNoPingReply;
        }
        if (current.version < 0x4000)
            kxEchoInfo("Bootloader active, update needed.");
        else if (firmwareMatches(firmware, proto, current))
            version = current;
        else
            kxEchoInfo("Firmware version is not as expected, update needed.");
    }

    // The settings are read while the old firmware still runs.
    VersionId current = version;
    if (current.version == 0) {
        try {
            ZcmClaim claim(serial);
            HexProto proto(serial);
            proto.attempts = 3;
            if (!proto.ping(current, 10, 1s, false)) {
                kxEchoError("%s", NoPingReply);
                return ExitNoResponse;
            }
        } catch (const no_response&) {
            kxEchoError("%s", NoResponse);
            return ExitNoResponse;
        }
    }
    Settings settings;
    bool backup = false;
    bool notMigrated = false;
    int retrieveResult = 0;
    switch (DeviceVersion::kind(current.version)) {
    case 2:
        kxEchoWarning("Tester firmware active: Settings are NOT migrated!");
        break;
    case 1:
    case 3: {
        settings.parsexml(firmware.tree);
        ZcmClaim claim(serial);
        kxEchoInfo("Retrieving settings");
        retrieveResult = settings.retrieve(serial);
        if (retrieveResult != 0)
            kxEchoError("Retrieving settings failed: Ignoring error.");
        backup = true;
        break;
    }
    default:
        kxEchoWarning("Application not active: Settings are NOT migrated!");
        notMigrated = true;
        break;
    }

    int result;
    const uint16_t fileType = firmware.getFileType();
    if (fileType == 1 || fileType == 2)
        result = contentUpdate(firmware, version, type, fileType);
    else if (fileType == 255)
        result = performZcmUpdate(firmware, version, type, name);
    else
        result = ExitUnknownKind;

    if (result != 0) {
        report(UpdateFailed);
        return result;
    }

    int restoreResult = 0;
    if (backup) {
        ZcmClaim claim(serial);
        kxEchoInfo("Restoring settings");
        try {
            restoreResult = settings.restore(serial);
        } catch (const no_response&) {
            // The new firmware is in and runs: a write-back cut short leaves
            // settings to check, not a failed update.
            kxEchoError("%s", NoResponse);
            restoreResult = ExitRestoreFailed;
        }
        if (restoreResult != 0) {
            kxEchoError("Restoring settings failed: Ignoring error.");
            notRestored = settings.notRestored();
        }
    }
    report(UpdateSuccessful);
    state = NotUpdating;
    if (restoreResult != 0)
        return restoreResult;
    if (retrieveResult != 0)
        return retrieveResult;
    // A success, but the settings the user had are not on the device: the
    // user must hear that they are back at their defaults.
    return notMigrated ? ExitSettingsNotMigrated : ExitDone;
}

int Updater::contentUpdate(Firmware& firmware, VersionId& version, KxDirectDeviceType type,
                           uint16_t fileType)
{
    if (!UpdateFile::blocksUsable(firmware))
        return ExitFileError;

    // Into the boot loader. A reply that never comes here means the link is
    // gone; nothing has been changed on the device yet.
    try {
        ZcmClaim claim(serial);
        HexProto proto(serial);
        proto.attempts = 3;
        if (!proto.ping(version, 10, 1s, false)) {
            kxEchoError("%s", NoPingReply);
            return ExitNoResponse;
        }
        if (version.version >= 0x4000) {
            report(EnteringBootmode);
            if (!proto.enterBoot(version, 200ms)) {
                kxEchoError("Entering boot mode failed");
                return ExitNoBootMode;
            }
            proto.ping(version, 10, 1s, false);
        } else if (version.version >= 0x1000) {
            kxEchoError("Application bootloader required");
            return ExitNoBootMode;
        }
        DeviceVersion::logBootLoader(proto, version);
    } catch (const no_response&) {
        kxEchoError("%s", NoResponse);
        return ExitNoResponse;
    }

    return repeatAttempts([&] { return contentAttempt(firmware, version, type, fileType); });
}

int Updater::repeatAttempts(const std::function<int()>& attempt)
{
    int result = ExitOtherError;
    for (unsigned n = 1; n <= Attempts; ++n) {
        kxEchoInfo("Update attempt %u", n);
        if (n > 1) {
            if (!reopenLink()) {
                kxEchoError("Unable to re-open serial port");
                return ExitNoResponse;
            }
            if (baudRate != 0) {
                try {
                    ZcmClaim claim(serial);
                    HexProto proto(serial);
                    proto.attempts = 3;
                    VersionId scratch{};
                    proto.ping(scratch, 10, 1s, false);
                } catch (const no_response&) {
                    kxEchoError("%s", NoResponse);
                    kxEchoError("Update attempt %u failed", n);
                    continue;
                }
            }
        }
        result = attempt();
        if (result == 0)
            break;
        kxEchoError("Update attempt %u failed", n);
        // The device came back running a valid firmware of another version:
        // it has left its boot loader, so a further attempt could only fail on
        // the nonce and would hide the real cause behind its own code.
        if (result == ExitWrongVersion)
            break;
    }
    return result;
}

Updater::Step Updater::raiseBaudRate(HexProto& proto, const VersionId& version,
                                     KxDirectDeviceType type, KxDirectDeviceType fixedRateFamily)
{
    if (baudRate == 0)
        return {};
    if (type == fixedRateFamily && versionNumber(version.version) <= 0x100) {
        kxEchoWarning("Bootloader does not support baud rate change (-b ignored).");
        return {};
    }
    report(ChangingBaudrate);
    BaudRegs regs{};
    if (!serial.getBaudRegs(baudRate, version, regs, type)) {
        kxEchoWarning("Baud rate not supported, see -h for valid values");
        return {};
    }
    serial.setBaudRate(BaseBaud);
    if (!proto.remoteBaud(regs, false)) {
        // An answer that says no is no lost line: the boot loader stays at
        // the rate it runs at, nothing has been erased, and the update goes
        // on at that rate. Later attempts do not ask again.
        kxEchoWarning("Baud rate %u refused, programming at %u baud", unsigned(regs.baud),
                      unsigned(BaseBaud));
        baudRate = 0;
        return {};
    }
    serial.setBaudRate(regs.baud);
    VersionId scratch{};
    proto.ping(scratch, 10, 1s, false);
    return {};
}

Updater::Step Updater::restoreBaudRate(HexProto& proto, const VersionId& version,
                                       KxDirectDeviceType type)
{
    report(RestoringBaudrate);
    BaudRegs regs{};
    if (!serial.getBaudRegs(BaseBaud, version, regs, type))
        return {ExitNotRestarted, "Baud rate not supported, see -h for valid values"};
    bool accepted = false;
    try {
        accepted = proto.remoteBaud(regs, false);
    } catch (const no_response&) {
        // What the line lost may be the answer alone: the boot loader then
        // runs at the base rate already, with the whole file programmed.
        // Found there, it goes on to its restart instead of the next attempt
        // erasing and programming it all again.
        if (!answersAtBaseRate(proto, regs.baud))
            throw;
        kxEchoWarning("No answer to the change to %u baud, the boot loader answers at that rate",
                      unsigned(regs.baud));
        return {};
    }
    if (!accepted)
        return {ExitNotRestarted, "Baud rate could not be changed"};
    serial.setBaudRate(regs.baud);
    drainReceived();
    return {};
}

void Updater::drainReceived()
{
    HexMsg drained;
    serial.waitForResponses(nullptr, 0, drained, std::chrono::steady_clock::now() + 30ms);
}

bool Updater::answersAtBaseRate(HexProto& proto, uint32_t baud)
{
    serial.setBaudRate(baud);
    drainReceived();
    VersionId probe{};
    try {
        return proto.ping(probe, 10, 1s, false) && probe.version < 0x4000;
    } catch (const no_response&) {
        return false;
    }
}

Updater::Step Updater::startNewFirmware(Firmware& firmware, HexProto& proto, VersionId& version)
{
    VersionId fresh{};
    switch (restartIntoApplication(proto, fresh)) {
    case Restart::Refused:
        return {ExitNotRestarted, "Device could not be restarted"};
    case Restart::NoApplication:
        return {ExitNotRestarted, "Device not responding after update"};
    case Restart::Running:
        break;
    }
    if (!firmwareMatches(firmware, proto, fresh))
        return {ExitWrongVersion, "Firmware version is not as expected"};
    version = fresh;
    return {};
}

int Updater::contentAttempt(Firmware& firmware, VersionId& version, KxDirectDeviceType type,
                            uint16_t fileType)
{
    try {
        ZcmClaim claim(serial);
        HexProto proto(serial);
        proto.attempts = 3;

        if (const Step raised = raiseBaudRate(proto, version, type, KxDirectFamily4); raised.code) {
            kxEchoError("%s", raised.what);
            return raised.code;
        }

        const HexProto::Nonce nonce =
            UpdateFile::nonce(firmware.tree.get<std::string>("zcm.firmware.nonce"), fileType);
        HexProto::RandomValue random{};
        if (proto.getRandomValue(random)) {
            kxEchoError("Bootloader required");
            return ExitNoBootMode;
        }
        if (!proto.setNonce(nonce)) {
            kxEchoError("Bootloader required");
            return ExitNoBootMode;
        }

        report(ErasingDevice);
        if (!proto.erase(FlashArea(0), false)) {
            kxEchoError("Device could not be erased");
            return ExitEraseRefused;
        }

        if (!programBlocks(proto, firmware.blocks())) {
            kxEchoError("Programming failed");
            return ExitProgramRefused;
        }

        if (serial.baudRate != BaseBaud) {
            if (const Step restored = restoreBaudRate(proto, version, type); restored.code) {
                kxEchoError("%s", restored.what);
                return restored.code;
            }
            VersionId scratch{};
            proto.ping(scratch, 10, 1s, false);
        }

        if (const Step started = startNewFirmware(firmware, proto, version); started.code) {
            kxEchoError("%s", started.what);
            return started.code;
        }
        return ExitDone;
    } catch (...) {
        return resultOfCurrentException();
    }
}

// Restarts the device until its application answers a ping, up to Restarts
// times; a boot loader that stays, or silence, counts as one failed restart.
Updater::Restart Updater::restartIntoApplication(HexProto& proto, VersionId& fresh)
{
    for (int restart = 0; restart < Restarts; ++restart) {
        report(StartingNewFirmware);
        if (!proto.restart(false))
            return Restart::Refused;
        report(VerifyingNewVersion);
        try {
            if (!proto.ping(fresh, 10, 500ms, false))
                continue;
        } catch (const no_response&) {
            continue;
        }
        if (fresh.version >= 0x4000)
            return Restart::Running;
        kxEchoWarning("Bootloader still active");
    }
    return Restart::NoApplication;
}

bool Updater::firmwareMatches(Firmware& firmware, HexProto& proto, const VersionId& fresh)
{
    if (DeviceVersion::keptInRegister(fresh.version)) {
        uint32_t raw = 0;
        // A version that cannot be read is taken as the right one.
        if (!DeviceVersion::foundApplication(proto, fresh, raw))
            return true;
        return raw / 256 == firmware.getAppVer() / 256;
    }
    kxEchoInfo("Found %s", fresh.toString().c_str());
    return versionNumber(fresh.version) == versionNumber(firmware.getVersionId());
}

int Updater::programBlocks(HexProto& proto, const std::vector<std::string>& blocks)
{
    // Checked before the erase already; an empty list here would report
    // success with nothing programmed.
    if (blocks.empty())
        return false;
    report(Programming);
    const size_t count = blocks.size();
    uint32_t last = NoValue;
    for (size_t j = 0; j < count; ++j) {
        // Single precision, so the reported steps are those the device
        // family's tools have always shown.
        const uint32_t percent = uint32_t(int(100.0f * float(j + 1) / float(count) + 0.5f));
        if (percent != last) {
            last = percent;
            report(Programming, percent);
        }
        if (!proto.program(blocks[j], false))
            return false;
    }
    return true;
}

bool Updater::reopenLink()
{
    if (serial.portOpen) {
        serial.portOpen = false;
        serial.driver.closeSerial();
        logI("serial", "port closed");
    }
    return serial.open();
}

int Updater::performZcmUpdate(Firmware& firmware, VersionId& version, KxDirectDeviceType type,
                              std::string name)
{
    if (!UpdateFile::blocksUsable(firmware))
        return ExitFileError;

    ZcmClaim claim(serial);
    HexProto proto(serial);
    proto.attempts = 3;
    try {
        if (version.version == 0 && !proto.ping(version, 10, 1s, false))
            fail("No ZA.Vuravi ping reply (incorrect serial port?)", ExitNoResponse);

        const uint16_t fileKind = DeviceVersion::kind(firmware.getVersionId());
        if (fileKind == 1 || fileKind == 3) {
            uint16_t productId = 0;
            if (!proto.getDeviceId(productId, false))
                fail("could not determine ZCM type!?", ExitUnknownKind);
            kxEchoInfo("Found %s (%X)", name.c_str(), unsigned(productId));
            if (productId == KxReg::UnknownProductId) {
                kxEchoWarning("No device id set, uploading anyway");
            } else if (productId == 0x0211 || DeviceVersion::kind(version.version) == 2) {
                kxEchoInfo("Tester, uploading new firmware");
            } else {
                const std::string ids = firmware.getDeviceIds();
                if (!Settings::productIdMatch(productId, ids)) {
                    kxEchoError("Firmware for %s",
                                UpdateFile::productName(productName, firmware, ids).c_str());
                    fail("Firmware not for this device. Aborting", ExitWrongProduct);
                }
            }
        }

        if (DeviceVersion::kind(version.version) != 0) {
            uint32_t raw = 0;
            if (!DeviceVersion::foundApplication(proto, version, raw))
                kxEchoInfo("Found %s", version.toString().c_str());
            report(EnteringBootmode);
            if (!proto.enterBoot(version, 200ms))
                fail("Entering boot mode failed", ExitNoBootMode);
            proto.ping(version, 10, 1s, false);
        }
        DeviceVersion::logBootLoader(proto, version);
        if (version.version >= 0x4000)
            fail("not in bootmode while given that it should!?", ExitNoBootMode);

        return repeatAttempts([&] { return performZcmUpdateAttempt(firmware, version, type); });
    } catch (...) {
        // Leave the device running whatever it can run rather than sitting
        // in its boot loader waiting for blocks.
        try {
            proto.restart(false);
        } catch (...) {
        }
        return resultOfCurrentException();
    }
}

int Updater::performZcmUpdateAttempt(Firmware& firmware, VersionId& version,
                                     KxDirectDeviceType type)
{
    ZcmClaim claim(serial);
    HexProto proto(serial);
    proto.attempts = 3;
    try {
        if (const Step raised = raiseBaudRate(proto, version, type, KxDirectFamily3); raised.code)
            fail(raised.what, raised.code);

        report(ErasingDevice);
        if (!proto.erase(FlashArea(0), false))
            fail("ZCM could not be erased", ExitEraseRefused);

        if (!programBlocks(proto, firmware.blocks()))
            fail("Programming failed", ExitProgramRefused);

        if (serial.baudRate != BaseBaud) {
            if (const Step restored = restoreBaudRate(proto, version, type); restored.code)
                fail(restored.what, restored.code);
        }
        if (const Step started = startNewFirmware(firmware, proto, version); started.code)
            fail(started.what, started.code);
        return ExitDone;
    } catch (...) {
        return resultOfCurrentException();
    }
}

} // namespace kxdirect
