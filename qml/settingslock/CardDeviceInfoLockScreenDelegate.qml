import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The demo product's lock on its product-info page: enables the lock with a
// new PIN and resets it with that PIN.
Pane {
    id: root

    // The program's lock; tests hand in one of their own.
    property var controller: LockedScreenController
    readonly property alias messageDialog: message
    readonly property alias unlockDialog: unlock
    readonly property alias lockDialog: lock

    function _message(title, text) {
        message.title = title
        message.text = text
        message.open()
    }

    Layout.fillWidth: true
    Material.elevation: 2
    Material.background: VStyle.backgroundPrimaryColor
    padding: 0
    topPadding: 10
    bottomPadding: 10

    DelegateProductInfo {
        width: root.availableWidth
        name: qsTr("Demo product lock mode")
        description: root.controller.lockEnabled ? qsTr("Demo product locked") : qsTr("Demo product unlocked")

        ButtonFlat {
            objectName: "lockButton"
            Material.foreground: Material.Blue
            text: root.controller.lockEnabled ? qsTr("Reset lock") : qsTr("Enable lock")
            onClicked: {
                if (root.controller.lockEnabled)
                    unlock.open()
                else
                    lock.open()
            }
        }
    }

    VMessageDialog {
        id: message
        objectName: "lockMessage"
        standardButtons: Dialog.Ok
    }

    DialogInputText {
        id: unlock
        objectName: "unlockDialog"
        width: 250
        title: qsTr("Unlock")
        description: qsTr("Enter PIN to disable demo mode.")
        textItem.echoMode: TextInput.Password
        textItem.validator: IntValidator { bottom: 0 }
        textItem.maximumLength: 30
        onAboutToShow: text = ""
        onClosed: Qt.callLater(function () { unlock.text = "" })
        onAccepted: {
            const wait = root.controller.retryInSeconds()
            if (wait > 0) {
                root._message(qsTr("Invalid PIN"),
                              qsTr("Too many wrong PINs. Try again in %1 seconds.").arg(wait))
                return
            }
            if (root.controller.resetLockScreenMode(text))
                root._message(qsTr("Unlocked"), qsTr("Normal functioning of TamseloConnect has been restored."))
            else
                root._message(qsTr("Invalid PIN"), qsTr("Introduced PIN code is not valid."))
        }
    }

    DialogPINLockACK {
        id: lock
        objectName: "lockDialog"
        title: qsTr("Enable Lock")
        onAccepted: {
            console.debug("[STLK] setLockScreenMode")
            if (root.controller.setLockScreenMode(text))
                root._message(qsTr("Locked"), qsTr("TamseloConnect is locked to this demo product. Unlocking can be done from the product info page."))
            else
                root._message(qsTr("Problem"), qsTr("Problem locking the product form"))
        }
    }
}
