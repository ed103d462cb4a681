import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A Wi-Fi network typed by hand: SSID, password and whether it is enabled.
// The SSID and the switch are kept for the next opening; the password is
// handed over once by takePassword() and cleared on Cancel, and
// "Show Password" starts off each time.
VDialog {
    id: root

    property alias ssid: ssidField.text
    property alias password: passwordField.text
    property alias networkEnabled: enabledSwitch.checked

    function takePassword() {
        var p = passwordField.text
        passwordField.text = ""
        return p
    }

    title: qsTr("Add WiFi network manually")
    standardButtons: Dialog.Ok | Dialog.Cancel
    entry: ssidField
    // The press catcher beside the grid makes two items: the content is not
    // sized by itself, and the buttons would cover the fields.
    contentWidth: grid.implicitWidth
    contentHeight: grid.implicitHeight
    onAboutToShow: showPassword.checked = false
    onRejected: passwordField.text = ""

    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => {
            ssidField.focus = false
            passwordField.focus = false
            mouse.accepted = false
        }
    }

    GridLayout {
        id: grid
        columns: 2
        rowSpacing: 8
        columnSpacing: 8

        VLabel {
            text: qsTr("SSID")
            Layout.preferredWidth: 100
        }
        TextField {
            id: ssidField
            objectName: "ssidField"
            Layout.preferredWidth: 160
            placeholderText: qsTr("Network SSID")
            maximumLength: 63
            inputMethodHints: Qt.ImhNoPredictiveText
        }
        VLabel {
            text: qsTr("Password")
            Layout.preferredWidth: 100
        }
        TextField {
            id: passwordField
            objectName: "passwordField"
            Layout.preferredWidth: 160
            placeholderText: qsTr("Network Password")
            maximumLength: 63
            echoMode: showPassword.checked ? TextInput.Normal : TextInput.Password
            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        }
        VLabel {
            text: qsTr("Enabled")
            Layout.preferredWidth: 100
        }
        Switch {
            id: enabledSwitch
            objectName: "enabledSwitch"
            checked: true
        }
        CheckBox {
            id: showPassword
            objectName: "showPassword"
            text: qsTr("Show Password")
            Layout.columnSpan: 2
        }
    }
}
