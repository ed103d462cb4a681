import QtQml
import qml

// Instant readout of the current-limiting compact BMS: the values of its
// sibling without limiter, over its own alarm table.
BroadcastDataRezurOVA {
    alarmsAndErrors: AlarmsAndErrorsZezurOroDA {
        drawer: null
    }
}
