import QtQuick
import qml

// Section header of the left panel's list: a faint rule and an optional
// caption.
Rectangle {
    id: root

    property string text: ""

    width: ListView.view ? ListView.view.width : (parent ? parent.width : 0)
    height: 9 + caption.height

    Rectangle {
        id: rule
        y: 4
        width: parent.width
        height: 1
        color: "black"
        opacity: 0.12
    }

    VLabel {
        id: caption
        anchors.top: rule.bottom
        anchors.left: parent.left
        anchors.leftMargin: 16
        visible: root.text !== ""
        height: visible ? 32 : 0
        text: root.text
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        opacity: 0.54
        font.pixelSize: 14
        font.styleName: "Medium"
    }
}
