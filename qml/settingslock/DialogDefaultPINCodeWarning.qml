import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// Warns that a connected device still pairs with the factory-default PIN and
// offers to change it. "Not now" with the box ticked silences the warning for
// this one device.
VMessageDialog {
    id: root

    // The device page's serial item and the window's settings, read by name
    // from the opener; openers elsewhere set them.
    property string serial: typeof _serialNumber !== "undefined" && _serialNumber && _serialNumber.valid
                            ? String(_serialNumber.value) : ""
    property var settings: appWindow ? appWindow.settings : null
    readonly property alias doNotWarnAgain: doNotWarn.checked

    signal commandsChangeThePinCode()

    title: qsTr("Unsecured access!")
    standardButtons: Dialog.NoButton
    text: qsTr("You are connected using the default Bluetooth PIN code. We recommend you change the PIN to prevent unauthorised connections. "
               + "You can change the PIN code in the product info page at any time."
               + "<br><br>"
               + "<a href='https://%1/TamseloConnect-reset-pin'>Don't worry, it is always possible to reset to the default PIN code.</a>")
          .arg(Utils.shortLinkHost)

    onRejected: {
        if (!doNotWarn.checked || !settings || serial === "")
            return
        settings.setValue("allowDefaultPin/" + serial, true)
        settings.sync()
    }

    CheckBox {
        id: doNotWarn
        objectName: "doNotWarnAgain"
        Layout.fillWidth: true
        text: qsTr("Do not warn me again for this product")
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        Material.background: "transparent"

        Button {
            objectName: "notNowButton"
            flat: true
            text: qsTr("Not Now")
            Material.foreground: VStyle.dialogButtonTextColor
            onClicked: root.reject()
        }
        Button {
            objectName: "changePinButton"
            flat: true
            text: qsTr("Change PIN Code")
            Material.foreground: VStyle.dialogButtonTextColor
            onClicked: {
                root.commandsChangeThePinCode()
                root.close()
            }
        }
    }
}
