import QtQuick
import QtQuick.Controls

// The cross that closes the quick-connect dialogs.
AbstractButton {
    implicitWidth: 24
    implicitHeight: 24

    Repeater {
        model: [45, -45]
        Rectangle {
            required property int modelData
            anchors.centerIn: parent
            width: parent ? parent.width : 0
            height: 3
            color: "black"
            rotation: modelData
        }
    }
}
