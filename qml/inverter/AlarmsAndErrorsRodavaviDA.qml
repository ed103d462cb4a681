import QtQml
import qml

// The error and alarm table of the QF inverters and inverter/chargers.
InverterAlarmTable {
    hsFamily: false
}
