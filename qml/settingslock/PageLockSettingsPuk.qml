import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// For a user who lost a device's settings-lock password: either the two ways
// of removing it (`askPuk` false) or the entry of the device's PUK (`askPuk`
// true). It only emits what the user chose; the opener acts on it.
LockSettingsFramePage {
    id: root

    property bool askPuk: false

    signal seeManual()
    signal kxCableInfo()
    signal pushUnlockPuk()
    signal tryUnlockPuk(string puk)

    closablePage: true
    title: askPuk ? qsTr("PUK Code") : qsTr("Password lost")
    infoHeading: askPuk ? qsTr("Where can you find the PUK code?") : qsTr("Removing product password")
    infoBody: askPuk
              ? qsTr("The PUK code is a 12-digit code assigned to Bluetooth products. The code may be printed on a sticker on the device.")
              : qsTr("There are two options to remove the password. See the manual to learn more.")
    infoLinkText: askPuk ? "" : qsTr("See the manual")

    onInfoLinkActivated: {
        seeManual()
        console.debug("[STLK] See manual clicked ", askPuk)
    }

    VLabel {
        objectName: "formLabel"
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        text: root.askPuk ? qsTr("Enter product PUK Code") : qsTr("Removing product password")
    }

    RowLayout {
        objectName: "pukRow"
        visible: root.askPuk
        Layout.fillWidth: true
        spacing: 8

        VLabel {
            id: pukLabel
            Layout.fillWidth: true
            elide: Text.ElideRight
            text: qsTr("PUK code")
        }

        TextField {
            id: pukField
            objectName: "pukField"
            Layout.fillWidth: true
            focus: root.askPuk
            placeholderText: qsTr("PUK code")
            maximumLength: 12
            validator: RegularExpressionValidator { regularExpression: /^[A-Fa-f0-9]{12}$/ }
            color: acceptableInput ? VStyle.normalTextColor : VStyle.errorTextColor
            placeholderTextColor: activeFocus ? VStyle.tamseloColor : VStyle.descriptionTextColor
            echoMode: showPukBox.checked ? TextInput.Normal : TextInput.Password
            font: pukLabel.font
        }
    }

    CheckBox {
        id: showPukBox
        objectName: "showPukBox"
        visible: root.askPuk
        checked: false
        text: qsTr("Show PUK code")
    }

    VButton {
        objectName: "unlockButton"
        visible: root.askPuk
        Layout.fillWidth: true
        text: qsTr("Unlock")
        Material.background: VStyle.buttonBackgroundColor
        enabled: pukField.acceptableInput
        onClicked: root.tryUnlockPuk(pukField.text)
    }

    VButton {
        objectName: "cableButton"
        visible: !root.askPuk
        Layout.fillWidth: true
        text: qsTr("Via ZA.Vuravi cable")
        Material.background: VStyle.buttonBackgroundColor
        onClicked: root.kxCableInfo()
    }

    VButton {
        objectName: "pukButton"
        visible: !root.askPuk
        Layout.fillWidth: true
        text: qsTr("Via PUK Code")
        Material.background: VStyle.buttonBackgroundColor
        onClicked: root.pushUnlockPuk()
    }

    // The PUK is not kept once the page leaves the stack.
    StackView.onRemoved: pukField.clear()
    StackView.onActivated: {
        if (root.askPuk)
            pukField.forceActiveFocus()
    }
}
