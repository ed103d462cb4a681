import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The installer password before a bus firmware update from a troubleshooting
// page. The entry is checked against the configured salted hash (any case);
// a wrong one shows the red line for a while and asks again with the entry
// kept. With no password configured nothing is accepted.
DialogInputText {
    id: root

    readonly property var _installerPassword: InstallerPassword
    readonly property var _appWindow: appWindow
    // Not a child: the dialog's children go under the field.
    readonly property Timer feedbackTimer: Timer { interval: 3000 }

    signal passwordAccepted()

    width: 250
    title: qsTr("Enable settings")
    description: qsTr("Please fill in the password provided by your supplier to update the firmware.")
    placeholderText: qsTr("Password")
    textItem.echoMode: TextInput.Password

    onAccepted: {
        if (_installerPassword !== null && _installerPassword.check(text) === true) {
            if (_appWindow)
                _appWindow.installerKxBusPassEntered = true
            passwordAccepted()
            return
        }
        root.feedbackTimer.stop()
        root.feedbackTimer.start()
        askAgain()
    }

    VLabel {
        objectName: "wrongPasswordLabel"
        text: qsTr("The password you entered is incorrect.")
        color: VStyle.errorTextColor
        elide: Text.ElideRight
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        opacity: root.feedbackTimer.running ? 1 : 0
        Layout.minimumWidth: 180
        Layout.fillWidth: true
    }
}
