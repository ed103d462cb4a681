import QtQuick
import QtQuick.Layouts
import qml

// One figure of the irradiance history's statistics under its name.
ColumnLayout {
    property string name
    property string text
    Layout.fillWidth: true
    spacing: 4
    VLabel {
        Layout.fillWidth: true
        text: parent.name
        font.pixelSize: 12
        wrapMode: Text.WordWrap
        color: VStyle.titleTextColor
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: "#19FFFFFF"
    }
    VLabel {
        text: parent.text
        font.pixelSize: 20
        font.styleName: "Light"
        color: VStyle.titleTextColor
    }
}
