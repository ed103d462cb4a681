import QtQml
import qml

// The error and alarm table of the HS inverter/chargers: the QF rows less
// codes 75 and 77 and /Alarms/LowSoc, with /Alarms/EnergyMeterMiswired.
InverterAlarmTable {
    hsFamily: true
}
