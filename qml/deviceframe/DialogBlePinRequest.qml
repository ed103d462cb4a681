import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Asks for the Bluetooth pairing PIN while the platform's pairing waits for
// one. Only OK, Cancel, Enter or Escape end it: a stray click must not leave the
// platform's request hanging.
VDialog {
    id: root

    property string deviceName: ""
    property alias pinField: pinField

    readonly property var _platform: PlatformHelper

    function requestPin(name) {
        deviceName = name
        pinField.text = ""
        open()
    }

    title: qsTr("Bluetooth Pairing Request")
    modal: true
    closePolicy: Popup.NoAutoClose
    standardButtons: Dialog.Ok | Dialog.Cancel
    entry: pinField

    onAccepted: {
        if (_platform)
            _platform.provideBlePin(pinField.text)
        pinField.text = ""
    }
    onRejected: {
        if (_platform)
            _platform.cancelBlePinRequest()
        pinField.text = ""
    }
    // No platform request may outlive the dialog that answers it.
    Component.onDestruction: {
        if (_platform)
            _platform.cancelBlePinRequest()
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: 12

        VLabel {
            id: label
            objectName: "pinLabel"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            textFormat: Text.RichText
            text: qsTr("Enter the PIN code to pair with") + " <b>" + root.escapeHtml(root.deviceName) + "</b>"
        }

        TextField {
            id: pinField
            objectName: "pinField"
            Layout.fillWidth: true
            Layout.topMargin: 8
            font: label.font
            placeholderText: qsTr("PIN code")
            inputMethodHints: Qt.ImhDigitsOnly
            echoMode: TextInput.Password
            maximumLength: 6
        }
    }
}
