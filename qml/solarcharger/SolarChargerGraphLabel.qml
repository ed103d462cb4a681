import QtQuick
import QtQuick.Controls
import qml

// A bold label that picks which history graph shows: full opacity for the
// graph shown, faded for the other; a dark rounded patch while hovered.
Item {
    id: root

    property alias text: label.text
    property bool chosen: false

    signal clicked

    implicitWidth: label.implicitWidth + 10
    implicitHeight: label.implicitHeight + 10

    Rectangle {
        anchors.centerIn: label
        width: label.width + 8
        height: label.height + 8
        radius: 4
        color: "black"
        opacity: 0.12
        visible: area.containsMouse
    }
    Label {
        id: label
        anchors.centerIn: parent
        font.pixelSize: 12
        font.styleName: "Bold"
        color: VStyle.titleTextColor
        opacity: root.chosen ? 1 : 0.26
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: root.visible
        onClicked: root.clicked()
    }
}
