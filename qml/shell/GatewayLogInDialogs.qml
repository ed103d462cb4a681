import QtQuick
import QtQuick.Controls
import qml

// The user's side of a log-in to a gateway on the local network, for every
// part of the program that connects to one: the gateway's certificate is
// confirmed by its fingerprint, the password is asked for (again, with a
// word, when the gateway refused it), and a log-in that ends without access
// says why. Cancelling either dialog ends the log-in.
Item {
    id: root

    // The session manager; overridable so that a scripted one can stand in.
    property var sessionManager: LocalSessionManager
    readonly property var certificateDialog: certificateLoader.item
    readonly property var passwordDialog: passwordLoader.item
    readonly property var failureDialog: failureLoader.item
    // Pages that ask for the gateway password themselves while they exist:
    // one prompt for one log-in, never two stacked.
    property int pagePasswordPrompts: 0
    property bool _passwordRefused: false
    // Set while a dialog closes on the manager's word, not the user's.
    property bool _closing: false

    function _closeDialogs() {
        _closing = true
        if (certificateDialog && certificateDialog.visible)
            certificateDialog.close()
        if (passwordDialog && passwordDialog.visible)
            passwordDialog.close()
        _closing = false
    }

    Connections {
        target: root.sessionManager
        ignoreUnknownSignals: true

        function onConfirmCertificate(gateway, host, fingerprint, changed) {
            certificateLoader.active = true
            const dialog = certificateLoader.item
            dialog.gateway = gateway
            dialog.host = host
            dialog.fingerprint = fingerprint
            dialog.changed = changed
            dialog.open()
        }
        function onPasswordRefused() {
            root._passwordRefused = true
        }
        function onRequestPassword() {
            if (root.pagePasswordPrompts > 0)
                return
            passwordLoader.active = true
            const dialog = passwordLoader.item
            dialog.text = ""
            dialog.open()
        }
        function onTryWebSocketAccess() {
            root._passwordRefused = false
            root._closeDialogs()
        }
        function onAccessError(error) {
            root._passwordRefused = false
            root._closeDialogs()
            failureLoader.active = true
            failureLoader.item.text = qsTr("Could not log in to the gateway: %1")
                                      .arg(failureLoader.item.escapeHtml(error))
            failureLoader.item.open()
        }
    }

    // By component, made at first use: most runs never log in to a gateway.
    Loader {
        id: certificateLoader
        active: false
        sourceComponent: DialogCertificateFingerprint {
            onAccepted: root.sessionManager.acceptCertificate()
            onRejected: {
                if (!root._closing)
                    root.sessionManager.rejectCertificate()
            }
        }
    }

    Loader {
        id: passwordLoader
        active: false
        sourceComponent: DialogPassword {
            objectName: "gatewayPasswordDialog"
            title: qsTr("Gateway password")
            description: root._passwordRefused
                         ? qsTr("The gateway did not accept the password. Please try again.")
                         : qsTr("Enter the password of the gateway's web interface.")
            onAccepted: {
                root._passwordRefused = false
                root.sessionManager.postPassword(text)
                text = ""
            }
            onRejected: {
                if (!root._closing)
                    root.sessionManager.cancelPassword()
            }
            // A password typed and then cancelled does not wait in the
            // hidden dialog for the next log-in.
            onClosed: text = ""
        }
    }

    Loader {
        id: failureLoader
        active: false
        sourceComponent: VMessageDialog {
            objectName: "gatewayLogInFailed"
            title: qsTr("Gateway log-in")
            standardButtons: Dialog.Ok
        }
    }
}
