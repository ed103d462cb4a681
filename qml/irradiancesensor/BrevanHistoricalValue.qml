import QtQuick
import QtQuick.Layouts
import qml

// One figure of the irradiance history's statistics and the day it was
// reached, under their names.
GridLayout {
    property string name
    property string text
    property string onDate
    property string onDateName: qsTr("On date")
    Layout.fillWidth: true
    columns: 2
    columnSpacing: 16
    rowSpacing: 4
    VLabel {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        text: parent.name
        font.pixelSize: 12
        wrapMode: Text.WordWrap
        color: VStyle.titleTextColor
    }
    VLabel {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        text: parent.onDateName
        font.pixelSize: 12
        wrapMode: Text.WordWrap
        color: VStyle.titleTextColor
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: "#19FFFFFF"
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: "#19FFFFFF"
    }
    VLabel {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.preferredHeight: 24
        text: parent.text
        font.pixelSize: 20
        font.styleName: "Light"
        color: VStyle.titleTextColor
    }
    VLabel {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.preferredHeight: 24
        text: parent.onDate
        font.pixelSize: 20
        font.styleName: "Light"
        color: VStyle.titleTextColor
    }
}
