import QtQuick
import QtQuick.Controls
import qml

// Errors of the gateway and portal connections. After a portal error that
// asks to sign in again, OK signs the user out first.
VMessageDialog {
    id: root

    // The portal controller (signs out).
    property var controller: null
    property bool shouldSignOut: false
    // The text as composed, before it was escaped for display.
    property string message: ""

    objectName: "mqttError"
    standardButtons: Dialog.Ok
    onAccepted: {
        if (shouldSignOut) {
            if (controller)
                controller.qpnSignOut()
            shouldSignOut = false
        }
    }
}
