import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The password dialog as its placers use it, and the gateway log-in dialogs
// driven by a scripted session manager that records what the user's answers
// ask of it.
Item {
    id: root
    width: 800
    height: 800

    QtObject {
        id: manager
        property var calls: []
        signal confirmCertificate(string orlinId, string host, string fingerprint, bool changed)
        signal passwordRefused()
        signal requestPassword()
        signal tryWebSocketAccess(string cookie)
        signal accessError(string error)
        function acceptCertificate() { calls.push("accept") }
        function rejectCertificate() { calls.push("reject") }
        function postPassword(password) { calls.push("post " + password) }
        function cancelPassword() { calls.push("cancel") }
    }

    Component {
        id: passwordComponent
        DialogPassword {}
    }

    Component {
        id: logInComponent
        GatewayLogInDialogs {
            sessionManager: manager
        }
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }

    TestCase {
        name: "GatewayLogIn"
        when: windowShown

        readonly property string fingerprint: "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:"
                                              + "AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89"

        function init() {
            VStyle.windowWidth = root.width
            VStyle.windowHeight = root.height
            manager.calls = []
        }

        function openDialog(dialog) {
            dialog.open()
            tryCompare(dialog, "opened", true)
            return dialog
        }

        function test_passwordMaskedUnlessShown() {
            const dialog = openDialog(createTemporaryObject(passwordComponent, root))
            compare(dialog.title, "Insert Password")
            verify(!findChild(dialog.contentItem, "noPasswordRow").visible)
            compare(dialog.textItem.echoMode, TextInput.Password)
            verify(dialog.textItem.activeFocus)
            mouseClick(findChild(dialog.contentItem, "showPassword"))
            compare(dialog.textItem.echoMode, TextInput.Normal)
        }

        function test_passwordEnter_data() {
            return [
                {tag: "OK enabled", okEnabled: true, accepted: true},
                // A placer that keeps OK disabled keeps Enter from accepting.
                {tag: "OK disabled", okEnabled: false, accepted: false},
            ]
        }

        function test_passwordEnter(data) {
            const dialog = openDialog(createTemporaryObject(passwordComponent, root))
            const spy = createTemporaryObject(signalSpyComponent, root,
                                              {target: dialog, signalName: "accepted"})
            dialog.enableOkButton(data.okEnabled)
            dialog.text = "secret"
            keyClick(Qt.Key_Return)
            compare(spy.count, data.accepted ? 1 : 0)
            if (data.accepted)
                tryCompare(dialog, "visible", false)
            else
                verify(dialog.visible)
        }

        function test_noPasswordSwitch() {
            const dialog = openDialog(createTemporaryObject(passwordComponent, root,
                                                            {noPasswordAllowed: true}))
            const toggle = findChild(dialog.contentItem, "noPasswordSwitch")
            verify(findChild(dialog.contentItem, "noPasswordRow").visible)
            dialog.enableOkButton(false)
            dialog.text = "typed"
            mouseClick(toggle)
            // On: OK enabled, the field and the box hidden, the text kept.
            verify(dialog.switchChecked)
            verify(dialog.standardButton(Dialog.Ok).enabled)
            verify(!dialog.textItem.visible)
            verify(!findChild(dialog.contentItem, "showPassword").visible)
            compare(dialog.text, "typed")
            // Off with an empty field: OK disabled.
            dialog.text = ""
            mouseClick(toggle)
            verify(!dialog.standardButton(Dialog.Ok).enabled)
            // Closing turns the switch off; the text stays.
            mouseClick(toggle)
            dialog.text = "kept"
            dialog.close()
            tryCompare(dialog, "visible", false)
            verify(!dialog.switchChecked)
            compare(dialog.text, "kept")
        }

        function test_certificateConfirmed_data() {
            return [
                {tag: "first contact, trusted", changed: false, accept: true, call: "accept"},
                {tag: "changed, refused", changed: true, accept: false, call: "reject"},
            ]
        }

        function test_certificateConfirmed(data) {
            const dialogs = createTemporaryObject(logInComponent, root)
            manager.confirmCertificate("aabbcc000005", "192.168.1.5", fingerprint, data.changed)
            const dialog = dialogs.certificateDialog
            tryCompare(dialog, "opened", true)
            compare(findChild(dialog.contentItem, "warning").visible, data.changed)
            const message = findChild(dialog.contentItem, "message").text
            verify(message.indexOf("aabbcc000005") >= 0 && message.indexOf("192.168.1.5") >= 0,
                   message)
            // Four lines of eight bytes.
            compare(findChild(dialog.contentItem, "fingerprint").text.split("\n").length, 4)
            compare(dialog.standardButton(Dialog.Ok).text, "Trust")
            if (data.accept)
                dialog.accept()
            else
                dialog.reject()
            compare(manager.calls, [data.call])
        }

        function test_passwordAskedRefusedAndCancelled() {
            const dialogs = createTemporaryObject(logInComponent, root)
            manager.requestPassword()
            const dialog = dialogs.passwordDialog
            tryCompare(dialog, "opened", true)
            const plain = dialog.description
            dialog.text = "wrong"
            dialog.accept()
            compare(manager.calls, ["post wrong"])

            // Refused: asked again, empty, with a word about it.
            manager.passwordRefused()
            manager.requestPassword()
            tryCompare(dialog, "opened", true)
            compare(dialog.text, "")
            verify(dialog.description !== plain)
            dialog.text = "typed, then cancelled"
            dialog.reject()
            compare(manager.calls, ["post wrong", "cancel"])
            // Nothing typed stays in the closed dialog.
            tryCompare(dialog, "visible", false)
            compare(dialog.text, "")
        }

        function test_failureClosesAndSays() {
            const dialogs = createTemporaryObject(logInComponent, root)
            manager.requestPassword()
            tryCompare(dialogs.passwordDialog, "opened", true)
            manager.accessError("the log-in was not answered in time")
            tryCompare(dialogs.passwordDialog, "visible", false)
            // Closed by the manager's word: nothing is asked of it.
            compare(manager.calls, [])
            tryCompare(dialogs.failureDialog, "opened", true)
            verify(dialogs.failureDialog.text.indexOf("not answered in time") >= 0)
        }

        function test_pageThatAsksItselfIsTheOnlyPrompt() {
            const dialogs = createTemporaryObject(logInComponent, root)
            dialogs.pagePasswordPrompts = 1
            manager.requestPassword()
            wait(50)
            verify(!dialogs.passwordDialog || !dialogs.passwordDialog.visible)
            // The page gone, the window asks again.
            dialogs.pagePasswordPrompts = 0
            manager.requestPassword()
            tryCompare(dialogs.passwordDialog, "opened", true)
        }

        function test_grantClosesDialogs() {
            const dialogs = createTemporaryObject(logInComponent, root)
            manager.requestPassword()
            tryCompare(dialogs.passwordDialog, "opened", true)
            manager.tryWebSocketAccess("session=x")
            tryCompare(dialogs.passwordDialog, "visible", false)
            compare(manager.calls, [])
            verify(!dialogs.failureDialog)
        }
    }
}
