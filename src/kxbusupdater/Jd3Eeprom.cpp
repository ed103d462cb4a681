// The JD3 update's EEPROM: the device's bytes read in blocks of 64, merged
// with the file's image under the calibration maps, and written back.
#include "kxbus_common/KxBusLog.h"
#include "kxbusupdater/Jd3UpdateMachine.h"
#include "kxbusupdater/UnitEepromImage.h"
#include "kxbusupdater/VffFile.h"

#include <QtCore/QByteArray>

#include <cstring>

namespace jd3 {

namespace {

QByteArrayView eepromLine(int k)
{
    const QList<QByteArrayView> lines = m.file->eepromLines(m.mainPart);
    return k < lines.size() ? lines.at(k) : QByteArrayView();
}

bool mergeCalibrationData(bool noFirmware)
{
    logI(Module, "Merging file with device EEPROM data");
    if (noFirmware) {
        std::memset(m.newCalibrationMap, 0, 32);
        m.newCalibrationMap[28] = 0xFC;
        m.newCalibrationMap[29] = 0x0F;
    } else {
        const QByteArrayView map = m.file->calibrationMapLine(m.mainPart);
        const int length = int(map.size());
        if (length == 0 || length > 33) {
            logE(Module, "Calibration map in file exceeds device calibration map size (%d vs %d)",
                 length - 1, 32);
            return false;
        }
        std::memset(m.newCalibrationMap, 0xFF, 32);
        std::memcpy(m.newCalibrationMap, map.data() + 1, size_t(length - 1));
    }
    for (int k = 0; k < 4; ++k)
        std::memcpy(m.mergedEepromData + 64 * k, eepromLine(k).data() + 6, 64);
    keepCalibratedBytes(m.mergedEepromData, m.deviceEepromData, m.deviceCalibrationMap,
                        m.newCalibrationMap, Module);
    return true;
}

} // namespace

void readEepromBlock()
{
    const uint8_t command[] = {8, uint8_t(m.updateSubstateIndex * 64), 0};
    jd3BlSendCommand(command, 3);
    enter(12, 5);
}

void sendEepromLine(int k)
{
    const QByteArrayView line = eepromLine(k);
    uint8_t bytes[1 + 73] = {2};
    std::memcpy(bytes + 1, line.data(), 73);
    for (int i = 0; i < 4; ++i)
        bytes[1 + 2 + i] = uint8_t(m.ids.keyCode >> (8 * i));
    std::memcpy(bytes + 1 + 6, m.mergedEepromData + 64 * k, 64);
    jd3BlSendCommand(bytes, 74);
    enter(14, 16);
}

void calibrationStep()
{
    const int n = m.rx.rxBufPos;
    m.firmwareVersionBeforeUpdate = uint32_t(m.rx.rxBuffer[1]) | uint32_t(m.rx.rxBuffer[2]) << 8 |
                                    uint32_t(m.rx.rxBuffer[3]) << 16 |
                                    uint32_t(m.rx.rxBuffer[4]) << 24;
    if (n - 6 < 0 || n - 6 > 32) {
        fail("Device calibration data size bigger than expected");
        return;
    }
    std::memset(m.deviceCalibrationMap, 0, 32);
    std::memcpy(m.deviceCalibrationMap, m.rx.rxBuffer + 5, size_t(n - 6));
    logI(Module, "got calibration map, send EEPROM values");
    logI(Module, "firmwareVersionBeforeUpdate = %d", int(m.firmwareVersionBeforeUpdate));
    const int lines = intParameter(m.mainPart, "EL", 0);
    if (lines != 4 || m.file->eepromLines(m.mainPart).size() != 4) {
        logE(Module, "Vff file unexpected number of EEPROM lines (nFile = %d, nExpected = 4)",
             lines);
        updateResult(6);
        return;
    }
    const bool noFirmware =
        m.firmwareVersionBeforeUpdate == 0 || m.firmwareVersionBeforeUpdate == 0xFFFFFFFFu;
    if (noFirmware)
        logI(Module, "No firmware found. Complete calibration map needs to be programmed");
    if (!mergeCalibrationData(noFirmware)) {
        updateResult(3);
        return;
    }
    if (eepromLine(0).size() != 73) {
        logE(Module, "Vff file unexpected EEPROM line length (len = %d, nExpected = 73)",
             int(eepromLine(0).size()));
        updateResult(6);
        return;
    }
    m.updateSubstateIndex = 0;
    sendEepromLine(0);
}

} // namespace jd3
