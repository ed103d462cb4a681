import QtQuick
import QtQuick.Controls
import qml

// A row of the demo library: a family's picture and one or two lines of text
// over a flat button that covers the row.
Rectangle {
    id: root

    property string iconSource: ""
    property var lines: []

    signal clicked()

    color: VStyle.backgroundPrimaryColor

    Button {
        objectName: "rowButton"
        anchors.fill: parent
        flat: true
        padding: 0
        topInset: 0
        bottomInset: 0
        leftInset: 0
        rightInset: 0
        background: Rectangle {
            color: "transparent"
        }
        onClicked: root.clicked()

        contentItem: Item {
            Image {
                id: icon
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 48
                height: 48
                sourceSize: Qt.size(48, 48)
                fillMode: Image.PreserveAspectFit
                source: root.iconSource
            }
            Column {
                anchors.left: icon.right
                anchors.leftMargin: 16
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                Repeater {
                    model: root.lines
                    VLabel {
                        required property string modelData
                        objectName: "rowLine"
                        width: parent.width
                        font.pixelSize: 16
                        elide: Text.ElideRight
                        text: modelData
                    }
                }
            }
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: "black"
        opacity: 0.12
    }
}
