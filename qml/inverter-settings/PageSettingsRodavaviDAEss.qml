import QtQuick
import qml

// The ESS settings of a QF inverter/charger.
EssSettingsPage {
    hsSeries: false
}
