import QtQuick
import qml

// The general settings of a QF inverter or inverter/charger.
GeneralSettingsPage {
    hsSeries: false
}
