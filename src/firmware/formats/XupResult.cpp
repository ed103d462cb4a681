#include "firmware/formats/XupResult.h"

#include <cstdio>
#include <map>

namespace Xup {

namespace {

const std::map<quint16, const char*>& resultCodeTbl()
{
    static const std::map<quint16, const char*> table = {
        {0, "Successful"},
        {50, "Generic Failure"},
        {51, "Invalid updater state"},
        {52, "No Product Id found in update file"},
        {53, "No ZA.Vuravi baudrates found in update file"},
        {54, "No Xup Format Version found in update file"},
        {55, "No Minimum Updater Version found in update file"},
        {56, "No Firmware (product) Version found in update file"},
        {57, "No Instance Blob could not be found in update file"},
        {58, "Invalid instance Blob attribute"},
        {60, "Instance Blob defined more than once"},
        {61, "No Firmware Version for instance found in update file"},
        {62, "Update file does not match XML standard"},
        {63, "No/invalid Firmware data found for instance in update file"},
        {64, "Update (xup) file format not supported"},
        {65, "Updater (version) too old"},
        {66, "Firmware not for Product (Id)"},
        {67, "No Callback handler connected"},
        {68, "Kxreg ack-ed with unexpected error"},
        {69, "Unexpected Kxreg Ack received"},
        {70, "Instance could not be reached"},
        {71, "Fail on Minimum Firmware Version check"},
        {72, "Failed to Begin Update"},
        {73, "Invalid ack on non-final Update Data"},
        {74, "Invalid sequence# in Update Data Ack"},
        {75, "Invalid instance# in Update Data Ack"},
        {76, "Invalid ack on final Update Data"},
        {77, "Invalid Firmware Version Ack"},
        {78, "Invalid UDF Version Ack"},
        {79, "Invalid instance field in Minimum Firmware Version Ack"},
        {80, "Invalid instance field in Firmware Version Ack"},
        {81, "Invalid instance field in UDF Version Ack"},
        {82, "Failed to verify Minimum Firmware Version"},
        {83, "Failed to verify Firmware Version"},
        {84, "Failed to verify UDF Version"},
        {85, "Fail on Minimum Firmware Version verify"},
        {86, "Fail on Firmware Version verify"},
        {87, "Still in Bootloader Mode after update"},
        {88, "Kxreg Ack timeout"},
        {89, "No product found"},
        {90, "Comm port error"},
        {91, "Failed to set baudrate"},
        {92, "Update in progress on another interface"},
        {93, "Invalid instance# in Ack"},
        {94, "Kxreg Ack error: Invalid instance"},
        {95, "Kxreg Ack error"},
        {96, "Invalid Network Address"},
        {97, "No activity"},
    };
    return table;
}

} // namespace

const char* shortText(quint16 code)
{
    const auto& table = resultCodeTbl();
    const auto it = table.find(code);
    return it == table.end() ? nullptr : it->second;
}

std::string Result::str() const
{
    std::string text;
    if (code != Successful)
        text = "ERROR (" + to_string(code) + "): ";
    const char* s = shortText(code);
    text += s ? s : "Unknown error";
    if (!message.empty())
        text += " (" + message + ")";
    return text;
}

std::string hex16(quint16 number)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%04X", unsigned(number));
    return buffer;
}

std::string hex8(quint8 number)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "0x%02X", unsigned(number));
    return buffer;
}

std::string to_string(unsigned number)
{
    return std::to_string(number);
}

} // namespace Xup
