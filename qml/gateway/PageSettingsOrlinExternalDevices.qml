import QtQuick
import qml

// The Bluetooth sensors an NQ gateway hears.
ExternalDevicesList {
    title: qsTr("Bluetooth Sensors")
    gatewayName: qsTr("NQ device")
    // Half-black on the light theme; on the dark one that would not read.
    footerColor: VStyle.isDark() ? VStyle.normalTextColor : "#80000000"
    footerOpacity: VStyle.isDark() ? 0.5 : 1
}
