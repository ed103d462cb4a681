import QtQuick
import qml

// The settings of an HS inverter/charger.
InverterSettingsRootPage {
    hsSeries: true
}
