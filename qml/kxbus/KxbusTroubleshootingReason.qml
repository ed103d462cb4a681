import QtQuick
import QtQuick.Controls.Material
import qml

// One likely cause on a bus troubleshooting page: a framed picture beside a
// title over an explanation that may hold line breaks, which can be selected
// and copied, and a button that copies the command it gives, if any.
Row {
    id: root

    property alias title: titleLabel.text
    property alias body: bodyLabel.text
    // Typed as it stands on the clipboard by the button; "" for none.
    property string command: ""
    property string iconSource: ""
    property real iconWidth: 64
    // How far the frame reaches beyond the picture on every side.
    property real frameMargin: 1
    property color frameColor: "white"
    // A square frame of the picture's width holding a shorter picture.
    property bool squareFrame: false
    property real squareIconHeight: 56

    width: parent ? parent.width : 0
    spacing: 8

    Item {
        width: root.iconWidth
        height: root.squareFrame ? root.iconWidth : picture.height

        Rectangle {
            objectName: "reasonFrame"
            anchors.centerIn: parent
            width: root.squareFrame ? root.iconWidth : picture.width + 2 * root.frameMargin
            height: root.squareFrame ? root.iconWidth : picture.height + 2 * root.frameMargin
            radius: 4
            color: root.frameColor
            border.width: 1
            border.color: "black"
        }
        Image {
            id: picture
            objectName: "reasonIcon"
            anchors.centerIn: parent
            width: root.squareFrame ? undefined : root.iconWidth
            height: root.squareFrame ? root.squareIconHeight : undefined
            sourceSize.width: root.squareFrame ? undefined : root.iconWidth
            sourceSize.height: root.squareFrame ? root.squareIconHeight : undefined
            fillMode: Image.PreserveAspectFit
            source: root.iconSource
        }
    }

    Column {
        width: root.width - 72

        VLabel {
            id: titleLabel
            objectName: "reasonTitle"
            width: parent.width
            font.pixelSize: 16
            font.styleName: "Medium"
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }
        TextEdit {
            id: bodyLabel
            objectName: "reasonBody"
            width: parent.width
            readOnly: true
            selectByMouse: true
            activeFocusOnPress: true
            textFormat: TextEdit.AutoText
            font.pixelSize: 14
            color: VStyle.normalTextColor
            selectionColor: VStyle.primaryColor
            selectedTextColor: VStyle.titleTextColor
            horizontalAlignment: Text.AlignLeft
            wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
        }
        VButton {
            objectName: "copyCommandButton"
            visible: root.command !== ""
            text: qsTr("Copy command")
            Material.background: VStyle.primaryColor
            Material.foreground: VStyle.titleTextColor
            onClicked: {
                commandCopy.text = root.command
                commandCopy.selectAll()
                commandCopy.copy()
            }
        }
        // Puts the command on the clipboard as typed.
        TextEdit {
            id: commandCopy
            visible: false
            textFormat: TextEdit.PlainText
        }
    }
}
