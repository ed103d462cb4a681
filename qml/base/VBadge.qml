import QtQuick
import QtQuick.Controls

// A notification dot for the top-right corner of its parent.
Rectangle {
    id: root

    property alias text: label.text
    property alias iconColor: label.color

    visible: false
    width: 18
    height: 18
    radius: width / 2
    smooth: true
    color: "#f26927"
    anchors.right: parent ? parent.right : undefined
    anchors.top: parent ? parent.top : undefined

    Label {
        id: label
        anchors.centerIn: parent
        text: "!"
        textFormat: Text.PlainText
        color: "#FFFFFF"
        font.pixelSize: 11
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
