import QtQuick
import qml

// The settings of a QF inverter or inverter/charger.
InverterSettingsRootPage {
    hsSeries: false
}
