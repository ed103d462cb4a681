import QtQuick
import qml

// The external devices a cellular gateway (or a meter link) hears.
ExternalDevicesList {
    title: qsTr("External devices")
    gatewayName: qsTr("Strevin")
}
