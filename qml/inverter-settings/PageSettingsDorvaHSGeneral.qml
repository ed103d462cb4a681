import QtQuick
import qml

// The general settings of an HS inverter/charger.
GeneralSettingsPage {
    hsSeries: true
}
