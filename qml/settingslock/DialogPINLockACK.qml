import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Asks for the PIN of the demo-product lock and for an explicit "I
// understand": OK stays off until the box is ticked. The field is emptied
// each time the dialog shows and when it closes.
VDialog {
    id: root

    property alias text: pinField.text
    property alias textItem: pinField
    property alias description: descriptionLabel.text
    property alias placeholderText: pinField.placeholderText
    readonly property alias acknowledged: acknowledge.checked

    function _enableOk() {
        enableOkButton(acknowledge.checked)
    }

    standardButtons: Dialog.Ok | Dialog.Cancel
    entry: pinField
    width: Math.min(VStyle.windowWidth - 10, 400)
    height: Math.min(VStyle.windowHeight - 40,
                     column.implicitHeight + implicitHeaderHeight + implicitFooterHeight + 16 + topPadding + bottomPadding)

    onAboutToShow: {
        acknowledge.checked = false
        showPins.checked = true
        pinField.text = ""
        _enableOk()
    }
    // Not once the page that held the dialog is gone with it.
    onClosed: Qt.callLater(function () {
        if (pinField)
            pinField.text = ""
    })

    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => {
            pinField.focus = false
            mouse.accepted = false
        }
    }

    ColumnLayout {
        id: column
        width: root.availableWidth
        spacing: 16

        VLabel {
            id: descriptionLabel
            Layout.fillWidth: true
            visible: text !== ""
            wrapMode: Text.WordWrap
            text: qsTr("This function will lock TamseloConnect on this demo product, and the rest of the functions will be disabled. Specify a code to prevent other users from exiting the locked state.")
        }
        VLabel {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            font.bold: true
            text: qsTr("Warning: If you forget the password set here, the only way to exit the locked state is to uninstall and then reinstall TamseloConnect.")
        }
        RowLayout {
            spacing: 8
            VLabel {
                text: qsTr("New PIN")
            }
            TextField {
                id: pinField
                objectName: "lockPinField"
                Layout.preferredWidth: 130
                placeholderText: qsTr("New PIN")
                placeholderTextColor: activeFocus ? VStyle.tamseloColor : VStyle.descriptionTextColor
                inputMethodHints: Qt.ImhDigitsOnly
                validator: IntValidator { bottom: 0 }
                maximumLength: 6
                color: VStyle.normalTextColor
                echoMode: showPins.checked ? TextInput.Normal : TextInput.Password
            }
        }
        CheckBox {
            id: showPins
            text: qsTr("Show PIN codes")
            checked: true
        }
        CheckBox {
            id: acknowledge
            objectName: "acknowledgeLock"
            Layout.fillWidth: true
            text: qsTr("Understood. I want to lock TamseloConnect onto this demo product.")
            onCheckedChanged: root._enableOk()
            contentItem: VLabel {
                leftPadding: acknowledge.indicator.width + acknowledge.spacing
                text: acknowledge.text
                wrapMode: Text.WordWrap
                opacity: acknowledge.enabled ? 1.0 : 0.3
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
