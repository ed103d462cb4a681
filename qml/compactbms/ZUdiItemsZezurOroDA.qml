import QtQml
import qml

// The data items of the rezur OVA with current limiter (0xA3E0): the rezur
// OVA's, without the Ziviru+ output, raising its own table's alerts.
ZUdiItemsRezurOva {
    id: root

    hasZiviru: false
    alarmsAndErrors: AlarmsAndErrorsZezurOroDA {
        bindPrefix: root.bindPrefix
    }
}
