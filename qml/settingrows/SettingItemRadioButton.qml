import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// One option of an enumerated setting on a row of its own; the rows of one
// choice share `group`. Switching a row on writes its `checkedValue`.
SettingItem {
    id: root

    property alias name: radio.text
    property alias description: radioDescription.text
    property alias valueText: valueLabel.text
    property var checkedValue: 1
    property alias checked: radio.checked
    property alias icon: iconImage
    property ButtonGroup group: null

    acceptMouseEvents: false

    descriptionContent: RadioButton {
        id: radio

        objectName: "radioButton"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: radioDescription.text === "" ? -4 : 0
        Layout.preferredHeight: implicitHeight + (radioDescription.visible ? radioDescription.height : 0)
        ButtonGroup.group: root.group
        checked: root.item !== null && root.item.value === root.checkedValue
        onToggled: {
            if (checked)
                root.item.setValue(root.checkedValue)
        }

        VLabel {
            id: radioDescription
            x: 36
            y: radio.implicitHeight / 2 + 10
            width: Math.max(0, iconImage.x - 8 - x)
            font.pixelSize: 12
            font.styleName: "Regular"
            opacity: 0.53
            wrapMode: Text.WordWrap
            visible: text !== ""
        }

        Image {
            id: iconImage
            x: valueLabel.x - 16 - width
            height: 20
            sourceSize.height: 20
            fillMode: Image.PreserveAspectFit
            anchors.verticalCenter: valueLabel.verticalCenter
        }

        VLabel {
            id: valueLabel
            anchors.right: parent.right
            height: radio.implicitHeight
            verticalAlignment: Text.AlignVCenter
            opacity: 0.3
        }
    }
}
