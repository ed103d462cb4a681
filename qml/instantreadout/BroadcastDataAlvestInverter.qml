import QtQml
import qml

// Instant readout of the standalone inverters: the inverter/chargers' set,
// with an alarm table of its own.
BroadcastDataInverter {
    alarmsAndErrors: AlarmsAndErrorsRodavaviDA {
        drawer: null
    }
}
