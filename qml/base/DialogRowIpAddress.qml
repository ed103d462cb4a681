import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Label and IPv4 field; the validator lets only a possible dotted address be
// typed, and `valid` holds only for a complete one.
RowLayout {
    id: root

    property alias name: nameLabel.text
    property alias value: addressField.text
    readonly property alias valid: addressField.acceptableInput
    property alias label: nameLabel
    property alias textfield: addressField
    property int labelWidth: 120
    property int inputWidth: 180
    property alias inputColor: addressField.color
    property alias inputFocus: addressField.focus

    function selectAll() {
        addressField.selectAll()
    }

    spacing: 8
    Layout.fillWidth: true

    VLabel {
        id: nameLabel
        objectName: "nameLabel"
        text: ""
        visible: text !== ""
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
        Layout.preferredWidth: root.labelWidth
    }

    TextField {
        id: addressField
        objectName: "addressField"
        Layout.alignment: Qt.AlignRight
        Layout.preferredWidth: root.inputWidth
        font: nameLabel.font
        placeholderText: "xxx.xxx.xxx.xxx"
        placeholderTextColor: activeFocus ? VStyle.tamseloColor : VStyle.descriptionTextColor
        maximumLength: 15
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        validator: RegularExpressionValidator {
            regularExpression: /^(?:(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])\.){3}(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])$/
        }
    }
}
