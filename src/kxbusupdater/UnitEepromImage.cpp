/*
 * Merges the file's EEPROM lines with what the unit already holds into the lines it will be
 * written with. unitPrepareEepromImage checks the calibration reply and the line count, lays the
 * payload of the first four lines out as a flat 256-byte image, changes that image in three steps
 * and copies it back. The order of the steps matters: revision defaults go in first, the unit's
 * calibrated bytes then overwrite them, and new calibrations come last because one is computed
 * from a byte already in the image. Both calibration maps hold one bit per EEPROM address. The
 * image is local, so a failure in any step returns a nonzero code before the merged bytes reach
 * the output lines.
 */
#include "kxbusupdater/UnitEepromImage.h"

#include "kxbus_common/KxBusLog.h"
#include "kxbusupdater/VffFile.h"

#include <QtCore/QByteArray>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* Module = "p18kn_upd";
constexpr const char* FileModule = "vffFile";
constexpr const char* CalModule = "mcal";

// Bits count from the least significant: address 0xA8 is 168, so it is bit 0 of map byte 21.
bool bitSet(const uint8_t* map, int address)
{
    return (map[address / 8] >> (address % 8)) & 1;
}

int hexByte(const char* text)
{
    // Two characters are read without looking for an end, so the caller must make sure they exist;
    // -1 cannot be mistaken for a byte value.
    const QByteArray digits(text, 2);
    bool ok = false;
    const int value = digits.toInt(&ok, 16);
    return ok ? value : -1;
}

int applyRevisionDefaults(uint8_t* image, const VffFile& file, int part, int revision)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%d%s", "HWRev", revision, "_EEDef");
    QByteArray value;
    // Having no defaults for this revision is normal and counts as success.
    if (file.parameter(part, name, 1060, &value) <= 0) {
        logI(FileModule, "No Hardware revision %d specific EEPROM definitions found", revision);
        return 0;
    }
    if (value.size() % 4 != 0) {
        logE(FileModule, "Hardware revision %d specific EEPROM definitions corrupt", revision);
        return CorruptRevisionDefaults;
    }
    logI(FileModule, "Hardware revision %d specific EEPROM definitions found", revision);
    // Each group of four digits is an address and a value: A80F sets image[0xA8] to 0x0F. Two
    // digits cannot exceed 0xFF, so the address stays inside the image, and a repeated address
    // takes the last value.
    for (int i = 0; i < value.size(); i += 4) {
        const int address = hexByte(value.constData() + i);
        const int byte = hexByte(value.constData() + i + 2);
        // Not hexadecimal: as corrupt as a length that does not divide.
        if (address < 0 || byte < 0) {
            logE(FileModule, "Hardware revision %d specific EEPROM definitions corrupt", revision);
            return CorruptRevisionDefaults;
        }
        logI(FileModule, "Adding eeprom[0x%x] = 0x%x", address, byte);
        image[address] = uint8_t(byte);
    }
    return 0;
}

// A calibration new in this firmware: filled in, left alone, or refused.
int addCalibration(uint8_t* image, const VffFile& file, int part, int address, uint32_t tid)
{
    logI(CalModule, "Handle calibration correction for address 0x%x", address);
    if (address == 0xE0) {
        logI(CalModule, "Adding hardware ID");
        // The low seven bits, which unitPrepareEepromImage reads as the hardware revision, are 0
        // in this value.
        image[0xE0] = 0x80;
        return 0;
    }
    if (address == 0xE2) {
        // The units keep their serial number in this form, and other tools
        // read it back as it stands, odd trailing 8 included.
        char serial[12] = {};
        // The buffer leaves room for eleven characters: tid 0x1234567 gives tid12345678, and an
        // eight-digit tid fills the space so that the trailing 8 is cut off. Shorter texts are
        // padded with zero bytes.
        std::snprintf(serial, sizeof serial, "tid%x8", tid);
        logI(CalModule, "Adding serialnumber %s to eeprom data", serial);
        std::memcpy(image + 0xE2, serial, 11);
        return 0;
    }
    // The eleven bytes written for 0xE2 reach up to 0xEC, so these addresses need nothing of their
    // own.
    if (address >= 0xE3 && address <= 0xEC)
        return 0;
    if (address == 0xA8) {
        logI(CalModule, "Add new IBat Measurement eeprom values");
        // The value is image[0xC4] times 6.4, rounded half up: 32 gives 2048, then 204 remainder
        // 8, so 205. It is stored low byte first, in both 0xA8 and 0xC2. The input may be the
        // unit's own byte, as the merge has already run.
        const unsigned scaled = unsigned(image[0xC4]) * 64u;
        const unsigned v = scaled / 10 + (scaled % 10 >= 5 ? 1 : 0);
        image[0xA8] = image[0xC2] = uint8_t(v);
        image[0xA9] = image[0xC3] = uint8_t(v >> 8);
        return 0;
    }
    // The rest of this range is accepted with whatever the image already holds; 0xA8 was dealt
    // with above.
    if ((address >= 0xA4 && address <= 0xB1))
        return 0;
    char name[32];
    std::snprintf(name, sizeof name, "%s%X", "CalExpr_", address);
    QByteArray expression;
    // The address is appended in upper-case hex without a prefix, so 0x3C is looked up as
    // CalExpr_3C. A missing entry refuses the update.
    if (file.parameter(part, name, 20, &expression) < 0) {
        logE(FileModule, "No calibration expression found for address 0x%x", address);
        logE(CalModule, "Unhandled added calibration value at address 0x%x", address);
        return UnhandledCalibration;
    }
    // Joining all characters except spaces with OR shows whether the text is just a pair of
    // quotes: two quotes leave 0x22 and pass, while a letter a between them makes it 0x63 and is
    // refused.
    char bits = 0;
    for (const char c : std::as_const(expression))
        if (c != ' ')
            bits = char(bits | c);
    if (!expression.isEmpty() && bits != '"') {
        logE(FileModule,
             "Calibration expression found for address 0x%x. Expression parser not supported",
             address);
        logE(CalModule, "Unhandled added calibration value at address 0x%x", address);
        return UnhandledCalibration;
    }
    logI(FileModule, "Empty calibration expression found for address 0x%x, nothing be done",
         address);
    return 0;
}

} // namespace

void keepCalibratedBytes(uint8_t* image, const uint8_t* deviceEeprom, const uint8_t* deviceMap,
                         const uint8_t* fileMap, const char* module)
{
    // Addresses marked in one map alone, or in neither, keep what the image holds. Image and
    // EEPROM must be 256 bytes long and both maps 32.
    for (int a = 0; a < 256; ++a) {
        if (bitSet(deviceMap, a) && bitSet(fileMap, a)) {
            logI(module, "Keep device EEPROM data: addr = 0x%x, data = 0x%x", a, deviceEeprom[a]);
            image[a] = deviceEeprom[a];
        }
    }
}

int unitPrepareEepromImage(UnitEepromImage& out, const VffFile& file, int part,
                           const uint8_t* reply, int replyLength, const uint8_t* deviceEeprom,
                           uint32_t tid)
{
    // Clearing everything also sets addedCount to 0 and leaves lines the file does not supply as
    // zeros.
    std::memset(&out, 0, sizeof out);
    // The version is stored low byte first in bytes 1 to 4, so the reply must have at least five
    // bytes.
    out.firmwareVersionBeforeUpdate = uint32_t(reply[1]) | uint32_t(reply[2]) << 8 |
                                      uint32_t(reply[3]) << 16 | uint32_t(reply[4]) << 24;
    const int mapLength = replyLength - 5;
    if (mapLength > 32) {
        logE(Module, "Device calibration data size bigger than expected");
        return DeviceMapTooLarge;
    }
    // Zeroed first, so a short map never carries an earlier unit's bits.
    if (mapLength > 0)
        std::memcpy(out.deviceCalibrationMap, reply + 5, size_t(mapLength));
    // With every bit set, each address the file marks is kept from the unit, and no calibration
    // can count as added further down.
    if (out.firmwareVersionBeforeUpdate == 0 || out.firmwareVersionBeforeUpdate == 0xFFFFFFFFu) {
        logW("P18kn_upd",
             "Firmware version before update 0 or 0xFFFFFFFF. Keep device EEPROM data");
        std::memset(out.deviceCalibrationMap, 0xFF, 32);
    }
    int lineCount = 0;
    if (!file.intParameter(part, "EL", lineCount)) {
        logE(Module, "No EEPROM lines in file");
        return NoEepromLines;
    }
    if (lineCount > UnitEepromImage::MaxLines) {
        logE(Module, "More EEPROM lines than supported");
        return TooManyEepromLines;
    }
    const QList<QByteArrayView> lines = file.eepromLines(part);
    // The reader refused lines of any other size and counts that disagree.
    out.lineCount = lineCount < int(lines.size()) ? lineCount : int(lines.size());
    for (int k = 0; k < out.lineCount; ++k)
        std::memcpy(out.lines[k], lines.at(k).data(), UnitEepromImage::LineSize);
    uint8_t image[256];
    for (int k = 0; k < 4; ++k)
        std::memcpy(image + 64 * k, out.lines[k] + 6, 64);

    // The revision comes from the unit's own EEPROM, not from the file: 0x83 at 0xE0 selects
    // HWRev3_EEDef.
    if (const int r = applyRevisionDefaults(image, file, part, deviceEeprom[0xE0] & 0x7F))
        return r;
    logI(Module, "got calibration map, send EEPROM values");
    logI(Module, "firmwareVersionBeforeUpdate = %d", int(out.firmwareVersionBeforeUpdate));
    logI(Module, "Merging file with device EEPROM data");
    const QByteArrayView mapLine = file.calibrationMapLine(part);
    const int fileMapLength = int(mapLine.size()) - 1;
    if (fileMapLength > 32) {
        logE(Module, "Calibration map in file exceeds device calibration map size (%d vs %d)",
             fileMapLength, 32);
        return FileMapTooLarge;
    }
    // Addresses beyond a short file map count as calibrated, the reverse of the unit's map, where
    // missing bits are 0. The first byte of the map line is not part of the map.
    std::memset(out.newCalibrationMap, 0xFF, 32);
    if (fileMapLength > 0)
        std::memcpy(out.newCalibrationMap, mapLine.data() + 1, size_t(fileMapLength));
    keepCalibratedBytes(image, deviceEeprom, out.deviceCalibrationMap, out.newCalibrationMap,
                        Module);

    logI(Module, "Determine added calibrations");
    for (int i = 0; i < 32; ++i) {
        // These are the bits the file has and the unit lacks: 0x0F against 0x03 leaves 0x0C, which
        // in map byte 21 means addresses 0xAA and 0xAB. The list holds 256 entries, enough for
        // every bit of the map.
        const uint8_t added = out.newCalibrationMap[i] & uint8_t(~out.deviceCalibrationMap[i]);
        for (int bit = 0; bit < 8; ++bit)
            if ((added >> bit) & 1)
                out.addedCalibrations[out.addedCount++] = uint16_t(8 * i + bit);
    }
    for (int i = 0; i < out.addedCount; ++i)
        if (const int r = addCalibration(image, file, part, out.addedCalibrations[i], tid))
            return r;
    // Only the payload goes back; the first six and last three bytes of each line stay as the file
    // had them.
    for (int k = 0; k < 4; ++k)
        std::memcpy(out.lines[k] + 6, image + 64 * k, 64);
    return 0;
}
