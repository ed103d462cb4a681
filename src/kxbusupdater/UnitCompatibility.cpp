// The checks a target's bootloader must pass before it is written: its
// bootblock must take this firmware, and its permanent block must accept the
// file's revision. During the compatibility pass every target is checked
// and nothing is written; a target that fails ends the run with every unit
// started again.
#include "kxbus_common/KxBusLog.h"
#include "kxbusupdater/UnitUpdateMachine.h"

#include <cstring>

namespace {

// 118 itself passes, because the check below refuses just the values above it.
constexpr int MaxReprogramVersion = 118;

} // namespace

// The version reply: the bootblock the target runs must take this firmware.
void unitCheckBootBlock()
{
    // Byte 0 of the reply is skipped; the version fields start at byte 1.
    const uint8_t* r = um.reply;
    BootBlockVersionInfo& bb = um.bootBlock;
    bb.reprogramVersion = r[1];
    bb.functionVersion = r[2];
    bb.revision = r[3] & 0x0F;
    // The type is the twelve bits above the revision nibble: r[3] = 0x13 and r[4] = 0x01 form
    // 0x0113, which gives revision 3 and type 0x11.
    bb.type = uint16_t((unsigned(r[3]) | unsigned(r[4]) << 8) >> 4);
    bb.kept = r[5];
    logI(UnitModule, "Current bootblock function version = %d", bb.functionVersion);
    logI(UnitModule, "Current bootblock revision = %d", bb.revision);
    logI(UnitModule, "Current bootblock reprogram version = %d", bb.reprogramVersion);
    // A minimum of -1 lets every function version through, so the limit bites only when the active
    // part supplies one.
    const int minFunction = partInt(um.activeCPI, "MinBFV", -1);
    if (bb.functionVersion < minFunction) {
        logE(UnitModule, "Bootblock function version (%d) too old, expected version = (%d)",
             bb.functionVersion, minFunction);
        unitResetAbort(10);
        return;
    }
    if (bb.reprogramVersion > MaxReprogramVersion) {
        logE(UnitModule,
             "Bootblock reprogram version (%d) not supported, max supported version = (%d)",
             bb.reprogramVersion, MaxReprogramVersion);
        unitResetAbort(11);
        return;
    }
    const int minRevision = partInt(um.activeCPI, "MinBRev", -1);
    if (minRevision >= 0 && bb.revision < minRevision) {
        // An old revision does not end the run when the main part is active and the file brings a
        // rebooter: the flag is set and the type check below still has to pass. With any other
        // part active, or no rebooter, the run aborts.
        if (um.activeCPI == um.mainCPI && um.rebooterCPI >= 0) {
            logI(UnitModule,
                 "Bootblock revision (%d) too old, expected revision = (%d). Schedule update",
                 bb.revision, minRevision);
            um.programRebooter = true;
        } else {
            logE(UnitModule, "Bootblock revision (%d) too old, expected revision = (%d)",
                 bb.revision, minRevision);
            unitResetAbort(11);
            return;
        }
    }
    // Only these five types are accepted, and a scheduled rebooter does not excuse a wrong one.
    if (bb.type != 0 && bb.type != 1 && bb.type != 2 && bb.type != 0x11 && bb.type != 0x20) {
        logI(UnitModule, "Incompatible bootblock. Bootblock type = 0x%x", bb.type);
        unitResetAbort(13);
        return;
    }
    logI(UnitModule, "Get eeprom permanent block values");
    blCommand({0x08, 0xC0, 0x02});
    unitEnter(33, 5);
}

// The permanent block: the lowest revision the target still accepts.
void unitCheckPermanentBlock()
{
    // Byte 0 of the reply is skipped here too, so 65 bytes of it are read.
    std::memcpy(um.deviceEepromPermanentBlockData, um.reply + 1, 64);
    const uint8_t* block = um.deviceEepromPermanentBlockData;
    logI(UnitModule, "got eeprom permanent values map, check mimimum allowed version ");
    // The last three decimal digits are the revision: a Version of 1131560 is compared as 560.
    const int fileRevision = partInt(um.activeCPI, "Version", 0) % 1000;
    const unsigned stored = unsigned(block[62]) | unsigned(block[63]) << 8;
    int minimum = -1;
    // The stored number is the highest revision refused, not the lowest accepted: 600 gives a
    // minimum of 601, so a file of 600 fails and 601 passes. The upper bound of 998 keeps the
    // minimum at 999 or less, which is the largest value the modulo above can give.
    if (stored >= 100 && stored <= 998) {
        minimum = int(stored) + 1;
        // A low stored value is raised to 553 unless the block begins with 0xFF: stored 300 gives
        // 553 with a first byte of 0x00, but stays 301 with 0xFF.
        if (minimum <= 552 && block[0] != 0xFF)
            minimum = 553;
    } else if (block[0] == 0xFF) {
        // The minimum stays -1 in this case, so the comparison below is skipped and any file
        // revision is accepted.
        logI(UnitModule, "Minimum allowed firmare revision = %d", 0);
    } else {
        minimum = 553;
    }
    if (minimum >= 0) {
        logI(UnitModule, "Minimum allowed firmare revision = %d", minimum);
        if (fileRevision < minimum) {
            logE(UnitModule, "The device does not accept a lower firmware version than %d",
                 minimum);
            unitResetAbort(29);
            return;
        }
    }
    // In the compatibility pass the target is now finished: the main part becomes active again and
    // the next target is taken. A tid of 0 ends the list; the index then goes back to the first
    // target and the flag is cleared, so the next round gets past this block.
    if (um.runVersionCompatibilityChecks) {
        um.activeCPI = um.mainCPI;
        ++um.tidIndex;
        const bool passDone = um.tids[um.tidIndex] == 0;
        if (passDone) {
            um.tidIndex = 0;
            um.runVersionCompatibilityChecks = false;
        }
        // This runs after tidIndex has moved, so the HID in the message belongs to the target
        // about to be selected, not to the one just checked.
        if (!correctFirmwareLoaded()) {
            logE(UnitModule, "No firmware voor HID %d supplied", int(um.hids[um.tidIndex] / 1000));
            updateResult(23);
            return;
        }
        unitEnter(39, 1);
        if (passDone)
            logI(UnitModule, "Version compatibility checks done. Re-select first device");
        return;
    }
    // The file has a rebooter but this target does not need it, so its EL and CL lines are added
    // to the count of lines sent although they are not written.
    if (um.activeCPI == um.mainCPI && !um.programRebooter && um.rebooterCPI >= 0) {
        um.linesSent += partInt(um.rebooterCPI, "EL", 0) + partInt(um.rebooterCPI, "CL", 0);
        reportLineSent();
        --um.linesSent;
    }
    logI(UnitModule, "commence upate, get ids");
    blCommand({0x03});
    unitEnter(30, 5);
}
