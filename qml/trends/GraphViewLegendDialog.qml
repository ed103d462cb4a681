import QtQuick
import QtQuick.Controls
import qml

// The legend of the graph view: live and stored data of each of the two
// values, and the mark of a time that is not reliable.
VDialog {
    id: legendDialog

    // Set by the graph view: the two values shown and their colours.
    property string leftText: ""
    property string rightText: ""
    property color leftColor: "black"
    property color rightColor: "black"

    title: qsTr("Legend")
    width: 295
    standardButtons: Dialog.Ok
    Column {
        width: parent.width
        spacing: 6
        Repeater {
            model: [
                { "color": legendDialog.leftColor, "stored": false, "text": qsTr("Live data") + " - " + legendDialog.leftText },
                { "color": legendDialog.rightColor, "stored": false, "text": qsTr("Live data") + " - " + legendDialog.rightText },
                { "color": legendDialog.leftColor, "stored": true, "text": qsTr("Stored data") + " - " + legendDialog.leftText },
                { "color": legendDialog.rightColor, "stored": true, "text": qsTr("Stored data") + " - " + legendDialog.rightText }
            ]
            delegate: Row {
                required property var modelData
                spacing: 8
                Item {
                    width: 16
                    height: 16
                    Rectangle { anchors.centerIn: parent; width: 16; height: 1; color: modelData.color }
                    Rectangle { anchors.centerIn: parent; width: 3; height: 3; radius: 1.5; color: modelData.color; visible: modelData.stored }
                }
                VLabel { text: modelData.text; width: legendDialog.availableWidth - 24; wrapMode: Text.WordWrap }
            }
        }
        Row {
            spacing: 8
            Rectangle {
                width: 16
                height: 16
                color: "white"
                border.color: "black"
                border.width: 1
                Rectangle { anchors.centerIn: parent; width: 8; height: 14; color: "gray"; opacity: 0.5 }
            }
            VLabel {
                text: qsTr("Time reference not available, date and time are not valid")
                width: legendDialog.availableWidth - 24
                wrapMode: Text.WordWrap
            }
        }
    }
}
