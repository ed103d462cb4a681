import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A settings row with a name, a description and controls at its right end.
Rectangle {
    id: root

    default property alias content: _row.data
    property alias name: _name.text
    property alias description: _description.text
    property real controlRightMargin: 16

    width: parent ? parent.width : 0
    height: _row.height * opacity
    color: VStyle.backgroundPrimaryColor
    visible: opacity > 0
    clip: true

    RowLayout {
        id: _row
        spacing: 2
        anchors.left: parent.left
        anchors.leftMargin: 20
        anchors.right: parent.right
        anchors.rightMargin: root.controlRightMargin

        ColumnLayout {
            spacing: 0
            Layout.fillWidth: true
            Layout.minimumHeight: 36
            Layout.topMargin: 4
            Layout.bottomMargin: 4

            VLabel {
                id: _name
                visible: text !== ""
                font.pixelSize: 14
                font.styleName: "Regular"
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                Layout.alignment: Qt.AlignVCenter
                Layout.fillWidth: true
            }

            VLabel {
                id: _description
                visible: text !== ""
                font.pixelSize: 12
                font.styleName: "Regular"
                opacity: 0.53
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                Layout.fillWidth: true
            }
        }
    }
}
