#include "kxbusupdater/VffUpdaterError.h"

#include <QtCore/QCoreApplication>

// The codes are shared by the bus updates and the .vff reader; the gaps
// (27-39, 41-49, above 56) have no entry.
const VffUpdaterError::Entry VffUpdaterError::errors[35] = {
    {0, QT_TRANSLATE_NOOP("VffUpdaterError", "No error.")},
    {1, QT_TRANSLATE_NOOP(
            "VffUpdaterError",
            "No product detected. Please check all the cable connections and try again.")},
    {2, QT_TRANSLATE_NOOP("VffUpdaterError",
                          "An unexpected timeout was triggered. Please check all the cable "
                          "connections and try again.")},
    {3, QT_TRANSLATE_NOOP("VffUpdaterError",
                          "Incomplete vff file. Nonce missing. Please make sure you selected a "
                          "valid update file and try again.")},
    {4, QT_TRANSLATE_NOOP("VffUpdaterError",
                          "Incomplete vff file. EEPROM lines missing. Please make sure you "
                          "selected a valid update file and try again.")},
    {5, QT_TRANSLATE_NOOP("VffUpdaterError",
                          "The vff file contains more eeprom data than supported. Please make "
                          "sure you selected a valid update file and try again.")},
    {6, QT_TRANSLATE_NOOP("VffUpdaterError",
                          "The calibration map in the file exceeds the device calibration map. "
                          "Please make sure you selected a valid update file and try again.")},
    {7, QT_TRANSLATE_NOOP("VffUpdaterError",
                          "Device calibration data size bigger than expected. Please make sure "
                          "you selected a valid update file and try again.")},
    {8, QT_TRANSLATE_NOOP("VffUpdaterError",
                          "Bootloader did not respond to bootloader setup. Please check all the "
                          "cable connections and try again.")},
    {9, QT_TRANSLATE_NOOP("VffUpdaterError", "Bootloader reponse to version request failed.")},
    {10, QT_TRANSLATE_NOOP("VffUpdaterError", "Incompatible bootblock. Function version invalid.")},
    {11, QT_TRANSLATE_NOOP("VffUpdaterError", "Incompatible bootblock. Version invalid.")},
    {12, QT_TRANSLATE_NOOP("VffUpdaterError", "Bootloader did not start after bootblock update.")},
    {13, QT_TRANSLATE_NOOP("VffUpdaterError", "Incompatible bootblock type.")},
    {14, QT_TRANSLATE_NOOP("VffUpdaterError", "No or unexpected response to target id query.")},
    {15, QT_TRANSLATE_NOOP("VffUpdaterError", "No or unexpected response to eeprom read action.")},
    {16,
     QT_TRANSLATE_NOOP("VffUpdaterError", "No or unexpected response to calibration map query.")},
    {17, QT_TRANSLATE_NOOP("VffUpdaterError",
                           "The supplied firmware contains new unsupported calibration values. "
                           "The updater does not know how to handle them.")},
    {18, QT_TRANSLATE_NOOP("VffUpdaterError",
                           "No reponse received to eeprom write command. Please check all the "
                           "cable connections and try again.")},
    {19, QT_TRANSLATE_NOOP("VffUpdaterError",
                           "Invalid response received to eeprom write command. Please check all "
                           "the cable connections and try again.")},
    {20, QT_TRANSLATE_NOOP("VffUpdaterError",
                           "No reponse received to code write command. Please check all the "
                           "cable connections and try again.")},
    {21, QT_TRANSLATE_NOOP("VffUpdaterError", "Invalid reponse received to code write command.")},
    {22, QT_TRANSLATE_NOOP("VffUpdaterError",
                           "The JD2/JD3 did not respond. Please check all the cable connections "
                           "and try again.")},
    {23, QT_TRANSLATE_NOOP("VffUpdaterError",
                           "The connected product does not match the specified model in the "
                           "file. Please make sure you selected a valid update file and try "
                           "again.")},
    {24, QT_TRANSLATE_NOOP("VffUpdaterError",
                           "The hardware revision specific eeprom defaults data is corrupt. "
                           "Please make sure you selected a valid update file and try again.")},
    {25, QT_TRANSLATE_NOOP("VffUpdaterError",
                           "Updates can not be performed with a KXBUS BMS connected.")},
    {26,
     QT_TRANSLATE_NOOP("VffUpdaterError", "Updates can not be performed with a FYR connected.")},
    {40, QT_TRANSLATE_NOOP("VffUpdaterError",
                           "Failed to start Update. could not allocate memory. Malloc error.")},
    {50, QT_TRANSLATE_NOOP(
             "VffUpdaterError",
             "Failed to start Update. File open error.  Please check file location and access "
             "permissions. Make sure you selected a valid update file and try again.")},
    {51, QT_TRANSLATE_NOOP(
             "VffUpdaterError",
             "Failed to start Update. File write error. Please check file location and access "
             "permissions. Make sure you selected a valid update file and try again.")},
    {52, QT_TRANSLATE_NOOP(
             "VffUpdaterError",
             "Failed to start Update. File read error. Please check file location and access "
             "permissions. Make sure you selected a valid update file and try again.")},
    {53, QT_TRANSLATE_NOOP(
             "VffUpdaterError",
             "Failed to start Update. File checksum error. File corrupted or not a valid VFF file. "
             "Please make sure you selected a valid update file and try again.")},
    {54, QT_TRANSLATE_NOOP("VffUpdaterError",
                           "Failed to start Update. File has incompatible version number. Please "
                           "make sure you selected a valid update file and try again.")},
    {55,
     QT_TRANSLATE_NOOP(
         "VffUpdaterError",
         "Failed to start Update. File section not found. File corrupted or not a valid VFF file. "
         "Please make sure you selected a valid update file and try again.")},
    {56, QT_TRANSLATE_NOOP(
             "VffUpdaterError",
             "Failed to start Update. Format error. File corrupted or not a valid VFF file. Please "
             "make sure you selected a valid update file and try again.")},
};

QString VffUpdaterError::getDescription(int code)
{
    const QString prefix = QStringLiteral("V%1 - ").arg(code);
    for (const Entry& entry : errors)
        if (entry.code == code)
            return prefix + QCoreApplication::translate("VffUpdaterError", entry.message);
    return prefix + QCoreApplication::translate("VffUpdaterError", "Unknown error occurred.");
}
