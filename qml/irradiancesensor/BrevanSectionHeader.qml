import QtQuick
import QtQuick.Layouts
import qml

// The title bar of a section of the irradiance history.
Rectangle {
    property alias text: headerLabel.text
    objectName: "sectionHeader"
    Layout.fillWidth: true
    implicitHeight: 32
    color: "#19ffffff"
    VLabel {
        id: headerLabel
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 12
        color: VStyle.titleTextColor
        opacity: 0.7
    }
}
