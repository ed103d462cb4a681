#include "firmware/updaters/XupUpdaterError.h"

#include "firmware/updaters/UpdaterErrorText.h"

#include <QtCore/QCoreApplication>

#include <map>

namespace {

const std::map<int, const char*>& xupErrors()
{
    static const std::map<int, const char*> table = {
        {0, QT_TRANSLATE_NOOP("XupUpdaterError", "Successful")},
        {50, QT_TRANSLATE_NOOP("XupUpdaterError", "Generic Failure. Please try again.")},
        {51, QT_TRANSLATE_NOOP("XupUpdaterError", "Invalid updater state. Please try again.")},
        {52, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "File Error. No Product Id found in update file. Please make sure "
                               "you selected a valid update file and try again.")},
        {53, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "File Error. No ZA.Vuravi baudrates found in update file. Please "
                               "make sure you selected a valid update file and try again.")},
        {54, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "File Error. No Xup Format Version found in update file. Please "
                               "make sure you selected a valid update file and try again.")},
        {55, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "File Error. No Minimum Updater Version found in update file. "
                               "Please make sure you selected a valid update file and try again.")},
        {56, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "File Error. No Firmware (product) Version found in update file. "
                               "Please make sure you selected a valid update file and try again.")},
        {57, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "File Error. No Instance Blob could be found in update file. Please "
                               "make sure you selected a valid update file and try again.")},
        {58, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "File Error. Invalid instance Blob attribute. Please make sure you "
                               "selected a valid update file and try again.")},
        {60, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "File Error. Instance Blob defined more than once. Please make sure "
                               "you selected a valid update file and try again.")},
        {61, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "File Error. No Firmware Version for instance found in update file. "
                               "Please make sure you selected a valid update file and try again.")},
        {62, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "File Error. Update file does not match XML standard. Please make "
                               "sure you selected a valid update file and try again.")},
        {63, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "File Error. No/invalid Firmware data found for instance in update "
                               "file.Please make sure you selected a valid update file and try "
                               "again.")},
        {64, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Update (xup) file format not supported. Please make sure you "
                               "selected a valid update file and try again.")},
        {65, QT_TRANSLATE_NOOP("XupUpdaterError", "Updater (version) too old.")},
        {66, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Firmware not for Product (Id). Please make sure you selected a "
                               "valid update file and try again.")},
        {67, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Communication Error. No Callback handler connected. Please check "
                               "the connection and try again.")},
        {68, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Communication Error. Kxreg ack-ed with unexpected error. Please "
                               "check the connection and try again.")},
        {69, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Communication Error. Unexpected Kxreg Ack received. Please check "
                               "the connection and try again.")},
        {70, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Communication Error. Instance could not be reached. Please check "
                               "the connection and try again.")},
        {71, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Fail on Minimum Firmware Version check. Please make sure you "
                               "selected a valid update file and try again.")},
        {72, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Failed to Begin Update. Please check the connection and try "
                               "again.")},
        {73, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Update Error. Invalid ack on non-final Update Data. Please check "
                               "the connection and try again.")},
        {74, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Update Error. Invalid sequence# in Update Data Ack. Please check "
                               "the connection and try again.")},
        {75, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Update Error. Invalid instance# in Update Data Ack. Please check "
                               "the connection and try again.")},
        {76, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Update Error. Invalid ack on final Update Data. Please check the "
                               "connection and try again.")},
        {77, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Verification Error. Invalid Firmware Version Ack. Please check the "
                               "connection and try again.")},
        {78, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Verification Error. Invalid UDF Version Ack. Please check the "
                               "connection and try again.")},
        {79, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Verification Error. Invalid instance field in Minimum Firmware "
                               "Version Ack. Please check the connection and try again.")},
        {80, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Verification Error. Invalid instance field in Firmware Version "
                               "Ack. Please check the connection and try again.")},
        {81, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Verification Error. Invalid instance field in UDF Version Ack. "
                               "Please check the connection and try again.")},
        {82, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Failed to verify Minimum Firmware Version. Please check the "
                               "connection and try again.")},
        {83, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Failed to verify Firmware Version. Please check the connection "
                               "and try again.")},
        {84, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Failed to verify UDF Version. Please check the connection and try "
                               "again.")},
        {85, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Failed on Minimum Firmware Version verification. Please check the "
                               "connection and try again.")},
        {86, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Failed on Firmware Version verification. Please check the "
                               "connection and try again.")},
        {87, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Still in Bootloader Mode after update. Please try again.")},
        {88, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Communication Error. Kxreg Ack timeout. Please check the "
                               "connection and try again.")},
        {89, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Communication Error. No product found. Please check the "
                               "connection and try again.")},
        {90, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Communication Error. Comm port error. Please check the connection "
                               "and try again.")},
        {91, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Update Error. Failed to set baudrate. Please check the connection "
                               "and try again.")},
        {92, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Update Error. Update in progress on another interface.")},
        {93, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Update Error. Invalid instance# in Ack. Please check the "
                               "connection and try again.")},
        {94, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Update Error. Kxreg Ack error: Invalid instance. Please check the "
                               "connection and try again.")},
        {95, QT_TRANSLATE_NOOP("XupUpdaterError",
                               "Update Error. Kxreg Ack error. Please check the connection and try "
                               "again.")},
    };
    return table;
}

} // namespace

QString XupUpdaterError::getDescription(int error)
{
    return updaterErrorText("XupUpdaterError", "X%1 - ", xupErrors(),
                            QT_TRANSLATE_NOOP("XupUpdaterError", "Unknown error occurred."), error);
}
