import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Text input whose field exists only while the switch is on; switching by
// hand can load fixed texts into the field.
VDialog {
    id: root

    property alias text: textField.text
    property alias textItem: textField
    property alias description: descriptionLabel.text
    property alias placeholderText: textField.placeholderText
    default property alias content: column.children
    property alias switchText: switchLabel.text
    property alias isEnabled: enableSwitch.checked
    property alias allowedToToggle: enableSwitch.enabled
    property string defaultValue: ""
    property string disabledValue: ""
    property bool disabledByValue: true
    property bool setDefaultValueOnEnable: false

    standardButtons: Dialog.Ok | Dialog.Cancel
    columnSpacing: 0
    contentWidth: column.width
    contentHeight: column.height
    entry: textField

    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => {
            textField.focus = false
            mouse.accepted = false
        }
    }

    ColumnLayout {
        id: column
        spacing: root.columnSpacing
        width: root.availableWidth

        VLabel {
            id: descriptionLabel
            objectName: "descriptionLabel"
            text: ""
            textFormat: Text.PlainText
            visible: text !== ""
            elide: Text.ElideRight
            wrapMode: Label.WrapAtWordBoundaryOrAnywhere
            Layout.minimumWidth: 180
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 4
            Layout.fillWidth: true

            VLabel {
                id: switchLabel
                text: ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                Layout.fillWidth: true
            }

            Switch {
                id: enableSwitch
                objectName: "enableSwitch"
                Layout.fillWidth: true
                // Only a hand toggle loads texts; code that sets isEnabled
                // leaves the field alone.
                onToggled: {
                    if (!root.disabledByValue && (!checked || !root.setDefaultValueOnEnable))
                        return
                    textField.text = checked ? root.defaultValue : root.disabledValue
                }
            }
        }

        TextField {
            id: textField
            objectName: "textField"
            Layout.fillWidth: true
            visible: enableSwitch.checked
            selectByMouse: true
            placeholderTextColor: activeFocus ? VStyle.tamseloColor : VStyle.descriptionTextColor

            onVisibleChanged: {
                if (visible && VStyle.isDesktop)
                    textField.forceActiveFocus()
                else
                    descriptionLabel.forceActiveFocus()
            }
            onActiveFocusChanged: {
                if (activeFocus)
                    selectAll()
            }
        }
    }
}
