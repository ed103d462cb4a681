import QtQuick
import qml

// The ESS settings of an HS inverter/charger.
EssSettingsPage {
    hsSeries: true
}
