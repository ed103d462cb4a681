import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// A large choice button: a picture, a name and a short description stacked
// in its middle. It is sized through its implicit size.
VButton {
    id: root

    property string buttonIcon: ""
    property int iconWidth: 64
    property string name: ""
    property string description: ""

    implicitWidth: 150
    implicitHeight: 150
    width: implicitWidth
    height: implicitHeight
    topInset: 0
    bottomInset: 0
    Material.background: VStyle.backgroundPrimaryColor

    Column {
        anchors.verticalCenter: parent.verticalCenter
        width: root.width
        spacing: 0

        Item {
            objectName: "pictureBox"
            anchors.horizontalCenter: parent.horizontalCenter
            width: picture.width
            height: picture.height + 16

            Image {
                id: picture
                y: 16
                width: root.iconWidth
                height: root.buttonIcon === "" ? 0 : implicitHeight * (implicitWidth > 0 ? width / implicitWidth : 1)
                sourceSize.width: root.iconWidth
                fillMode: Image.PreserveAspectFit
                source: root.buttonIcon
            }
        }
        VLabel {
            objectName: "nameLabel"
            width: parent.width
            text: root.name
            font.pixelSize: 18
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }
        VLabel {
            objectName: "descriptionLabel"
            width: parent.width
            text: root.description
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }
    }
}
