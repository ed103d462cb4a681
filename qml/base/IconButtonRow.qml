import QtQuick
import QtQuick.Controls
import qml

// A full-width action: the text is centred and may wrap, and the icon follows
// the first line's start rather than the button's edge.
VButton {
    id: root

    property alias iconName: icon.name
    property alias iconColor: icon.color
    property alias textElement: label

    contentItem: Item {
        implicitWidth: label.implicitWidth + icon.width
        implicitHeight: Math.max(label.implicitHeight, icon.height)

        VLabel {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.horizontalCenterOffset: 8
            width: root.width - icon.width - root.leftPadding - root.rightPadding
            text: root.text
            textFormat: Text.PlainText
            color: icon.color
            font.pixelSize: 16
            opacity: 0.7
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            horizontalAlignment: Text.AlignHCenter
        }
        IconFont {
            id: icon
            size: 18
            anchors.verticalCenter: parent.verticalCenter
            anchors.horizontalCenter: label.horizontalCenter
            anchors.horizontalCenterOffset: -(label.paintedWidth / 2 + 16)
        }
    }
}
