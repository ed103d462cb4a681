import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A password with OK and Cancel: masked unless "Show password" is ticked,
// with an optional switch to go on without one. Stores and logs nothing: the
// placer reads `text` (and `switchChecked`) on `accepted`, and empties `text`
// before it opens the same dialog again.
VDialog {
    id: root

    property alias text: textField.text
    property alias textItem: textField
    property alias description: descriptionLabel.text
    property alias placeholderText: textField.placeholderText
    property alias column: column
    default property alias content: column.children
    property bool noPasswordAllowed: false
    property alias switchChecked: noPasswordSwitch.checked
    property int minWidth: 300
    property int maxWidth: 360
    property int preferedWidth: Math.trunc(Math.min(VStyle.windowWidth - 40, maxWidth))

    title: qsTr("Insert Password")
    standardButtons: Dialog.Ok | Dialog.Cancel
    columnSpacing: 0
    width: VStyle.useLargeScreenLayout ? preferedWidth : Math.max(minWidth, preferedWidth)
    contentWidth: column.implicitWidth
    contentHeight: column.implicitHeight - 10
    entry: textField

    onVisibleChanged: {
        if (!visible)
            noPasswordSwitch.checked = false
    }

    // Beneath the column: only presses that nothing in the column takes reach
    // it, and they take the focus away from the field.
    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => {
            textField.focus = false
            mouse.accepted = false
        }
    }

    ColumnLayout {
        id: column
        spacing: 10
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
            objectName: "noPasswordRow"
            visible: root.noPasswordAllowed
            spacing: 4
            Layout.fillWidth: true

            VLabel {
                text: qsTr("Continue without\na password")
                textFormat: Text.PlainText
                wrapMode: Label.WordWrap
                Layout.fillWidth: true
            }

            Switch {
                id: noPasswordSwitch
                objectName: "noPasswordSwitch"
                checked: false
                onToggled: {
                    if (checked)
                        root.enableOkButton(true)
                    else if (root.text === "")
                        root.enableOkButton(false)
                }
            }
        }

        TextField {
            id: textField
            objectName: "textField"
            visible: !noPasswordSwitch.checked
            echoMode: showPassword.checked ? TextInput.Normal : TextInput.Password
            selectByMouse: true
            placeholderTextColor: activeFocus ? VStyle.tamseloColor : VStyle.descriptionTextColor
            Layout.fillWidth: true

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

        CheckBox {
            id: showPassword
            objectName: "showPassword"
            visible: !noPasswordSwitch.checked
            text: qsTr("Show password")
            checked: false
            Layout.leftMargin: -leftPadding
        }
    }
}
