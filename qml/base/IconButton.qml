import QtQuick
import QtQuick.Controls
import qml

VButton {
    id: root

    property alias iconName: icon.name
    property alias iconColor: icon.color
    property alias textElement: label

    contentItem: Row {
        spacing: 8
        IconFont {
            id: icon
            size: 18
            anchors.verticalCenter: parent.verticalCenter
        }
        VLabel {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: 16
            opacity: 0.7
        }
    }
}
