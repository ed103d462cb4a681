import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// A flat row with an icon that starts an action of the irradiance history.
IconButtonRow {
    Layout.fillWidth: true
    flat: true
    Material.elevation: 0
    Material.foreground: VStyle.titleTextColor
    iconColor: "white"
}
