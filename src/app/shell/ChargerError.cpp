#include "app/shell/ChargerError.h"

#include <QtCore/QCoreApplication>

// The table order and the duplicated texts follow the device firmware's
// numbering; the texts are catalogue keys, so they must stay byte for byte.
const ChargerError::Row ChargerError::errors[91] = {
    {0, QT_TRANSLATE_NOOP("ChargerError", "No error")},
    {1, QT_TRANSLATE_NOOP("ChargerError", "Battery high temperature")},
    {2, QT_TRANSLATE_NOOP("ChargerError", "Battery high voltage")},
    {3, QT_TRANSLATE_NOOP("ChargerError", "Battery Tsense miswired")},
    {4, QT_TRANSLATE_NOOP("ChargerError", "Battery Tsense miswired")},
    {5, QT_TRANSLATE_NOOP("ChargerError", "Battery Tsense missing")},
    {6, QT_TRANSLATE_NOOP("ChargerError", "Battery Vsense miswired")},
    {7, QT_TRANSLATE_NOOP("ChargerError", "Battery Vsense miswired")},
    {8, QT_TRANSLATE_NOOP("ChargerError", "Battery Vsense missing")},
    {9, QT_TRANSLATE_NOOP("ChargerError", "Battery high wire losses")},
    {10, QT_TRANSLATE_NOOP("ChargerError", "Battery low voltage")},
    {11, QT_TRANSLATE_NOOP("ChargerError", "Battery high ripple voltage")},
    {12, QT_TRANSLATE_NOOP("ChargerError", "Battery low state of charge")},
    {13, QT_TRANSLATE_NOOP("ChargerError", "Battery mid-point voltage issue")},
    {14, QT_TRANSLATE_NOOP("ChargerError", "Battery temperature too low")},
    {17, QT_TRANSLATE_NOOP("ChargerError", "Charger high temperature")},
    {18, QT_TRANSLATE_NOOP("ChargerError", "Charger excessive current")},
    {19, QT_TRANSLATE_NOOP("ChargerError", "Charger negative current")},
    {20, QT_TRANSLATE_NOOP("ChargerError", "Charger bulk time expired")},
    {21, QT_TRANSLATE_NOOP("ChargerError", "Charger current sensor issue")},
    {22, QT_TRANSLATE_NOOP("ChargerError", "Internal Tsensor miswired")},
    {23, QT_TRANSLATE_NOOP("ChargerError", "Internal Tsensor missing")},
    {24, QT_TRANSLATE_NOOP("ChargerError", "Charger fan not detected")},
    {25, QT_TRANSLATE_NOOP("ChargerError", "Charger fan over-current")},
    {26, QT_TRANSLATE_NOOP("ChargerError", "Charger terminal overheat")},
    {27, QT_TRANSLATE_NOOP("ChargerError", "Charger short circuit")},
    {28, QT_TRANSLATE_NOOP("ChargerError", "Charger power stage issue")},
    {29, QT_TRANSLATE_NOOP("ChargerError", "Over-charge protection")},
    {33, QT_TRANSLATE_NOOP("ChargerError", "Input high voltage")},
    {34, QT_TRANSLATE_NOOP("ChargerError", "Input excessive current")},
    {35, QT_TRANSLATE_NOOP("ChargerError", "Input excessive power")},
    {36, QT_TRANSLATE_NOOP("ChargerError", "Input polarity issue")},
    {37, QT_TRANSLATE_NOOP("ChargerError", "Input voltage absent")},
    {38, QT_TRANSLATE_NOOP("ChargerError", "Input shutdown (no retries)")},
    {39, QT_TRANSLATE_NOOP("ChargerError", "Input shutdown (retry)")},
    {40, QT_TRANSLATE_NOOP("ChargerError", "Input internal failure")},
    {41, QT_TRANSLATE_NOOP("ChargerError", "PV isolation failure")},
    {42, QT_TRANSLATE_NOOP("ChargerError", "PV isolation failure")},
    {43, QT_TRANSLATE_NOOP("ChargerError", "Ground fault detected")},
    {50, QT_TRANSLATE_NOOP("ChargerError", "Inverter overload")},
    {51, QT_TRANSLATE_NOOP("ChargerError", "Inverter temp too high")},
    {52, QT_TRANSLATE_NOOP("ChargerError", "Inverter peak current")},
    {53, QT_TRANSLATE_NOOP("ChargerError", "Inverter internal DC level")},
    {54, QT_TRANSLATE_NOOP("ChargerError", "Inverter wrong ACout level")},
    {55, QT_TRANSLATE_NOOP("ChargerError", "Inverter powerstage fault")},
    {56, QT_TRANSLATE_NOOP("ChargerError", "Inverter powerstage fault")},
    {57, QT_TRANSLATE_NOOP("ChargerError", "Inverter connected to AC")},
    {58, QT_TRANSLATE_NOOP("ChargerError", "Inverter powerstage fault")},
    {59, QT_TRANSLATE_NOOP("ChargerError", "ACIN1 relay test fault")},
    {60, QT_TRANSLATE_NOOP("ChargerError", "ACIN2 relay test fault")},
    {65, QT_TRANSLATE_NOOP("ChargerError", "Device disappeared")},
    {66, QT_TRANSLATE_NOOP("ChargerError", "Incompatible device")},
    {67, QT_TRANSLATE_NOOP("ChargerError", "BMS connection lost")},
    {68, QT_TRANSLATE_NOOP("ChargerError", "Network misconfigured")},
    {69, QT_TRANSLATE_NOOP("ChargerError", "Network misconfigured")},
    {70, QT_TRANSLATE_NOOP("ChargerError", "Network misconfigured")},
    {71, QT_TRANSLATE_NOOP("ChargerError", "Network misconfigured")},
    {72, QT_TRANSLATE_NOOP("ChargerError", "Phase rotation")},
    {73, QT_TRANSLATE_NOOP("ChargerError", "Multiple AC inputs")},
    {74, QT_TRANSLATE_NOOP("ChargerError", "Phase overload")},
    {113, QT_TRANSLATE_NOOP("ChargerError", "Memory write error")},
    {114, QT_TRANSLATE_NOOP("ChargerError", "CPU temperature too high")},
    {115, QT_TRANSLATE_NOOP("ChargerError", "Communication lost")},
    {116, QT_TRANSLATE_NOOP("ChargerError", "Calibration data lost")},
    {117, QT_TRANSLATE_NOOP("ChargerError", "Incompatible firmware")},
    {118, QT_TRANSLATE_NOOP("ChargerError", "Incompatible hardware")},
    {119, QT_TRANSLATE_NOOP("ChargerError", "Settings invalid")},
    {120, QT_TRANSLATE_NOOP("ChargerError", "Reference voltage failed")},
    {121, QT_TRANSLATE_NOOP("ChargerError", "Tester fail")},
    {122, QT_TRANSLATE_NOOP("ChargerError", "History invalid")},
    {123, QT_TRANSLATE_NOOP("ChargerError", "kWh counters invalid")},
    {200, QT_TRANSLATE_NOOP("ChargerError", "DC voltage error")},
    {201, QT_TRANSLATE_NOOP("ChargerError", "DC voltage error")},
    {202, QT_TRANSLATE_NOOP("ChargerError", "GFCI sensor error")},
    {203, QT_TRANSLATE_NOOP("ChargerError", "3V3 supply error")},
    {205, QT_TRANSLATE_NOOP("ChargerError", "5V supply error")},
    {212, QT_TRANSLATE_NOOP("ChargerError", "12V supply error")},
    {215, QT_TRANSLATE_NOOP("ChargerError", "15V supply error")},
    {80, QT_TRANSLATE_NOOP("ChargerError", "PV Input shutdown")},
    {81, QT_TRANSLATE_NOOP("ChargerError", "PV Input shutdown")},
    {82, QT_TRANSLATE_NOOP("ChargerError", "PV Input shutdown")},
    {83, QT_TRANSLATE_NOOP("ChargerError", "PV Input shutdown")},
    {84, QT_TRANSLATE_NOOP("ChargerError", "PV Input shutdown")},
    {85, QT_TRANSLATE_NOOP("ChargerError", "PV Input shutdown")},
    {86, QT_TRANSLATE_NOOP("ChargerError", "PV Input shutdown")},
    {87, QT_TRANSLATE_NOOP("ChargerError", "PV Input shutdown")},
    {150, QT_TRANSLATE_NOOP("ChargerError", "Battery high temperature")},
    {151, QT_TRANSLATE_NOOP("ChargerError", "Battery temperature too low")},
    {160, QT_TRANSLATE_NOOP("ChargerError", "Charger high temperature")},
    {161, QT_TRANSLATE_NOOP("ChargerError", "Charger short circuit")},
    {162, QT_TRANSLATE_NOOP("ChargerError", "Charger power stage issue")},
};

ChargerError::ChargerError(QObject* parent) : QObject(parent) {}

QString ChargerError::description(int error) const
{
    return getDescription(error);
}

QString ChargerError::getDescription(int error)
{
    QString result = QLatin1Char('#') + QString::number(error) + QLatin1Char(' ');
    // Every row is visited: codes are unique, but a scan keeps the table the
    // single source of truth without an index that could fall out of step.
    for (const Row& row : errors) {
        if (row.code == error)
            result += QCoreApplication::translate("ChargerError", row.text);
    }
    return result;
}
