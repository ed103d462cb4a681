import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The Bluetooth PIN change and PUK reset dialogs over a device service of
// the item tree: what is written to the device, and what each of the
// device's answers shows.
Item {
    id: host
    width: 600
    height: 800

    readonly property string uid: "pindialog.1"

    Component {
        id: changeComponent
        DialogPINCode {
            bindPrefix: host.uid
        }
    }
    Component {
        id: resetComponent
        DialogPINCodeReset {
            bindPrefix: host.uid
        }
    }
    Component {
        id: warningComponent
        DialogDefaultPINCodeWarning {
            serial: "HQ2233ABCDE"
            settings: QtObject {
                property var stored: ({})
                function setValue(key, value) { stored[key] = value }
                function sync() {}
            }
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    // A page's reader of the PIN status, as the device page's item set has.
    Component {
        id: statusReaderComponent
        ZUdiItem {
            property int asked: 0
            bind: host.uid + "/PinCodeStatus"
            onStateValueChanged: {
                if (isRequested)
                    asked += 1
            }
        }
    }

    TestCase {
        name: "PinDialogs"
        when: windowShown

        function init() {
            TestTree.clear()
            TestTree.addService(host.uid)
            TestTree.produce(host.uid + "/PinCode", "", 4)
            TestTree.produce(host.uid + "/Serial", "HQ2233ABCDE", 4)
            TestTree.produce(host.uid + "/ProductId", 0xA340, 4)
            TestTree.produce(host.uid + "/PinCodeStatus", 0, 4)
        }

        function cleanup() {
            TestTree.answerReads = false
            TestTree.clear()
        }

        function writesTo(path) {
            return TestTree.writes().filter(w => w.uid === host.uid + path).map(w => w.value)
        }

        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, host, { target: target, signalName: signalName })
        }

        function typeAndAccept(dialog, current, fresh, repeated) {
            dialog.open()
            tryCompare(dialog, "opened", true)
            dialog.currentField.text = current
            dialog.newField.text = fresh
            dialog.repeatField.text = repeated
            dialog.accept()
        }

        function test_change_input_data() {
            return [
                { tag: "short new PIN", current: "123456", fresh: "12345", repeated: "12345",
                  text: "PIN code must have 6 digits" },
                { tag: "empty current PIN", current: "", fresh: "654321", repeated: "654321",
                  text: "PIN code must have 6 digits" },
                { tag: "short repetition", current: "123456", fresh: "654321", repeated: "6543",
                  text: "New PIN and repeated PIN doesn't match" },
                { tag: "same as current", current: "123456", fresh: "123456", repeated: "123456",
                  text: "New PIN is the same as the current PIN. Please choose a different PIN code." },
                // The device judges the characters, not the dialog.
                { tag: "letters pass", current: "123456", fresh: "abcdef", repeated: "abcdef", text: "" },
            ]
        }

        function test_change_input(data) {
            const dialog = createTemporaryObject(changeComponent, host)
            typeAndAccept(dialog, data.current, data.fresh, data.repeated)
            if (data.text === "") {
                compare(writesTo("/PinCode"), [data.current + data.fresh])
                verify(dialog.pinCodeSent)
                return
            }
            tryCompare(dialog.resultDialog, "opened", true)
            compare(dialog.resultDialog.text, data.text)
            compare(writesTo("/PinCode"), [])
            verify(!dialog.pinCodeSent)
        }

        function typeText(text) {
            for (const c of text)
                keyClick(c)
        }

        // As a user types: the current PIN has the keys, six digits move them
        // on, a repetition that differs is drawn as an error, and Enter
        // sends, also once the last field has let the keys go.
        function test_change_by_keys() {
            const dialog = createTemporaryObject(changeComponent, host)
            dialog.open()
            tryCompare(dialog, "opened", true)
            verify(dialog.currentField.activeFocus)
            typeText("123456")
            verify(dialog.newField.activeFocus)
            typeText("654321")
            verify(dialog.repeatField.activeFocus)
            typeText("65")
            verify(Qt.colorEqual(dialog.repeatField.color, VStyle.errorTextColor))
            typeText("4321")
            verify(Qt.colorEqual(dialog.repeatField.color, VStyle.normalTextColor))
            verify(!dialog.repeatField.activeFocus)
            keyClick(Qt.Key_Enter, Qt.KeypadModifier)
            compare(writesTo("/PinCode"), ["123456654321"])
        }

        // A refusal is read with Enter; Escape gives up and forgets the PINs.
        function test_change_refused_by_keys() {
            const dialog = createTemporaryObject(changeComponent, host)
            dialog.open()
            tryCompare(dialog, "opened", true)
            typeText("12345")
            keyClick(Qt.Key_Return)
            tryCompare(dialog.resultDialog, "opened", true)
            compare(dialog.resultDialog.text, "PIN code must have 6 digits")
            keyClick(Qt.Key_Return)
            tryCompare(dialog.resultDialog, "visible", false)
            compare(dialog.currentField.text, "")
            compare(writesTo("/PinCode"), [])

            dialog.open()
            tryCompare(dialog, "opened", true)
            verify(dialog.currentField.activeFocus)
            typeText("123")
            keyClick(Qt.Key_Escape)
            tryCompare(dialog, "visible", false)
            compare(dialog.currentField.text, "")
            compare(writesTo("/PinCode"), [])
        }

        // A change the device takes, from the product card's dialog as a user
        // goes through it: the confirmation shows, the PINs are gone when
        // CHANGE opens the dialog again, and the status that told of the
        // default PIN is read from the device again.
        function test_change_confirmed_by_keys() {
            TestTree.answerReads = true
            const statusReader = createTemporaryObject(statusReaderComponent, host)
            tryCompare(statusReader, "isSynchronized", true)
            const dialog = createTemporaryObject(changeComponent, host)
            const closedSpy = spy(dialog, "resultDialogClosed")
            // Typed at once, as a user does after the click.
            dialog.open()
            verify(!dialog.opened)
            typeText("123456654321654321")
            keyClick(Qt.Key_Return)
            compare(writesTo("/PinCode"), ["123456654321"])
            tryCompare(dialog, "visible", false)
            const askedBefore = statusReader.asked
            TestTree.produce(host.uid + "/PinCodeResult", 0, 4)
            verify(dialog.confirmation !== null)
            tryCompare(dialog.confirmation, "opened", true)
            compare(dialog.confirmation.title, "PIN code changed")
            tryVerify(() => statusReader.asked > askedBefore)
            tryCompare(statusReader, "isSynchronized", true)
            dialog.confirmation.accept()
            tryCompare(closedSpy, "count", 1)
            compare(dialog.confirmation, null)

            dialog.open()
            for (const field of [dialog.currentField, dialog.newField, dialog.repeatField])
                compare(field.text, "", field.objectName)
            dialog.reject()
        }

        // The PUK as typed: a character that is no hex digit is marked as an
        // error and holds Enter back; a good PUK goes with Enter, Escape
        // forgets it.
        function test_reset_by_keys_data() {
            return [
                { tag: "enter sends", last: Qt.Key_Return, sent: ["0123456789AB"] },
                { tag: "escape forgets", last: Qt.Key_Escape, sent: [] },
            ]
        }
        function test_reset_by_keys(data) {
            const dialog = createTemporaryObject(resetComponent, host)
            dialog.open()
            tryCompare(dialog, "opened", true)
            verify(dialog.pukField.activeFocus)
            typeText("0123G")
            const invalid = findChild(dialog.contentItem, "invalidPukLabel")
            verify(invalid.visible)
            verify(Qt.colorEqual(invalid.color, VStyle.errorTextColor))
            verify(Qt.colorEqual(dialog.pukField.color, VStyle.errorTextColor))
            keyClick(Qt.Key_Return)
            verify(dialog.opened)
            compare(writesTo("/PukCode"), [])
            keyClick(Qt.Key_Backspace)
            typeText("456789AB")
            compare(dialog.pukField.text, "0123456789AB")
            verify(!invalid.visible)
            keyClick(data.last)
            compare(writesTo("/PukCode"), data.sent)
            if (data.sent.length === 0) {
                tryCompare(dialog, "visible", false)
                compare(dialog.pukField.text, "")
            }
        }

        function test_change_result_data() {
            return [
                { tag: "0 changed", code: 0, text: "" },
                { tag: "8000 current refused", code: 0x8000, text: "Old pin code not accepted" },
                { tag: "8100 new refused", code: 0x8100, text: "New pin code not accepted" },
                { tag: "8200 length", code: 0x8200, text: "Pin code length error." },
                { tag: "8400 other", code: 0x8400, text: "Unknown error occured:8400" },
                { tag: "1 other", code: 1, text: "Unknown error occured:1" },
            ]
        }

        function test_change_result(data) {
            const dialog = createTemporaryObject(changeComponent, host, { reopenOnError: true })
            const closedSpy = spy(dialog, "resultDialogClosed")
            typeAndAccept(dialog, "123456", "654321", "654321")
            compare(writesTo("/PinCode"), ["123456654321"])
            tryCompare(dialog, "opened", false)
            TestTree.produce(host.uid + "/PinCodeResult", data.code, 4)
            verify(!dialog.pinCodeSent)
            if (data.text === "") {
                verify(dialog.confirmation !== null)
                tryCompare(dialog.confirmation, "opened", true)
                compare(dialog.confirmation.title, "PIN code changed")
                // The PINs are gone once they did their work.
                compare(dialog.newField.text, "")
                compare(dialog.currentField.text, "")
                dialog.confirmation.accept()
                tryCompare(closedSpy, "count", 1)
                return
            }
            tryCompare(dialog.resultDialog, "opened", true)
            compare(dialog.resultDialog.text, data.text)
            // OK leads back to the dialog with the texts in place for a retry.
            dialog.resultDialog.accept()
            tryCompare(dialog, "opened", true)
            compare(dialog.newField.text, "654321")
            compare(closedSpy.count, 1)
        }

        // A Bluetooth device's link answers the write at once without the
        // PIN, and the device's own result follows: that answer confirms
        // nothing, the result decides.
        function test_change_waits_for_the_result_after_an_empty_answer_data() {
            return [
                { tag: "refused", code: 0x8000, text: "Old pin code not accepted" },
                { tag: "changed", code: 0, text: "" },
            ]
        }

        function test_change_waits_for_the_result_after_an_empty_answer(data) {
            TestTree.echoDelayMs = -1
            const dialog = createTemporaryObject(changeComponent, host)
            dialog.open()
            typeText("123456654321654321")
            keyClick(Qt.Key_Return)
            compare(writesTo("/PinCode"), ["123456654321"])
            tryCompare(dialog, "visible", false)
            TestTree.produce(host.uid + "/PinCode", "", 4)
            compare(dialog.confirmation, null)
            verify(!dialog.resultDialog.visible)
            verify(dialog.pinCodeSent)
            TestTree.produce(host.uid + "/PinCodeResult", data.code, 4)
            verify(!dialog.pinCodeSent)
            if (data.text === "") {
                verify(dialog.confirmation !== null)
                tryCompare(dialog.confirmation, "opened", true)
                dialog.confirmation.accept()
                return
            }
            compare(dialog.confirmation, null)
            tryCompare(dialog.resultDialog, "opened", true)
            compare(dialog.resultDialog.text, data.text)
        }

        function test_change_ignores_results_not_its_own() {
            const dialog = createTemporaryObject(changeComponent, host)
            TestTree.produce(host.uid + "/PinCodeResult", 0x8000, 4)
            TestTree.produce(host.uid + "/PinCodeResult", 0, 4)
            verify(!dialog.resultDialog.opened)
            compare(dialog.confirmation, null)
        }

        function test_change_default_mode() {
            const dialog = createTemporaryObject(changeComponent, host, { fillDefault: true })
            compare(dialog.currentField.text, Utils.defaultBlePin)
            typeAndAccept(dialog, dialog.currentField.text, "111222", "111222")
            compare(writesTo("/PinCode"), [Utils.defaultBlePin + "111222"])
            // Cancelling forgets what was typed but keeps the default.
            dialog.newField.text = "999888"
            dialog.open()
            dialog.reject()
            compare(dialog.newField.text, "")
            compare(dialog.currentField.text, Utils.defaultBlePin)
        }

        function test_reset_result_data() {
            return [
                { tag: "0 reset", code: 0, text: "", changed: "PIN code reset", countdown: true },
                { tag: "8000 wrong", code: 0x8000, text: "Wrong PUK code", countdown: true },
                { tag: "8200 unavailable", code: 0x8200, countdown: false,
                  text: "Function not available, check the product manual for an alternative way to reset the PIN code." },
                { tag: "8300 not yet", code: 0x8300, countdown: false,
                  text: "PIN code reset not yet allowed. Wait 30 seconds." },
                { tag: "8400 dealer", code: 0x8400, countdown: false,
                  text: "PIN code reset is not possible, contact your Tamselo dealer." },
                { tag: "8500 bootloader", code: 0x8500, countdown: false,
                  text: "Product in bootloader: PIN code reset is not allowed." },
                { tag: "fe00 no PUK service", code: 0xFE00, text: "Unknown error:fe00", countdown: true },
                { tag: "ff00 no answer", code: 0xFF00, text: "", changed: "Error", countdown: false },
            ]
        }

        function test_reset_result(data) {
            const dialog = createTemporaryObject(resetComponent, host)
            dialog.open()
            tryCompare(dialog, "opened", true)
            dialog.pukField.text = "0123456789AB"
            dialog.accept()
            compare(writesTo("/PukCode"), ["0123456789AB"])
            // The PUK is not kept once written.
            compare(dialog.pukField.text, "")
            tryCompare(dialog.busyDialog, "opened", true)
            TestTree.produce(host.uid + "/PukCodeResult", data.code, 4)
            tryCompare(dialog.busyDialog, "visible", false)
            compare(dialog.waitToRetryTimer.running, data.countdown)
            if (data.changed) {
                verify(dialog.changedDialog !== null)
                compare(dialog.changedDialog.title, data.changed)
                tryCompare(dialog.changedDialog, "opened", true)
                verify(!dialog.resultDialog.opened)
                dialog.changedDialog.accept()
            } else {
                tryCompare(dialog.resultDialog, "opened", true)
                verify(dialog.resultDialog.text.indexOf(data.text) === 0, dialog.resultDialog.text)
                dialog.resultDialog.accept()
            }
            dialog.waitToRetryTimer.stop()
        }

        function test_reset_input_data() {
            return [
                { tag: "zeros", puk: "000000000000", sent: "--" },
                { tag: "upper F", puk: "FFFFFFFFFFFF", sent: "--" },
                { tag: "mixed f", puk: "fFfFfFfFfFfF", sent: "--" },
                { tag: "eleven zeros", puk: "00000000000", sent: "00000000000" },
                { tag: "empty", puk: "", sent: null },
            ]
        }

        function test_reset_input(data) {
            const dialog = createTemporaryObject(resetComponent, host)
            dialog.open()
            tryCompare(dialog, "opened", true)
            dialog.pukField.text = data.puk
            verify(dialog.standardButton(Dialog.Ok).enabled)
            dialog.accept()
            if (data.sent === null) {
                tryCompare(dialog.resultDialog, "opened", true)
                compare(dialog.resultDialog.text, "Error: Invalid PUK code")
                compare(writesTo("/PukCode"), [])
                verify(!dialog.busyDialog.visible)
                dialog.resultDialog.accept()
                return
            }
            compare(writesTo("/PukCode"), [data.sent])
        }

        function test_reset_refuses_non_hex() {
            const dialog = createTemporaryObject(resetComponent, host)
            dialog.open()
            tryCompare(dialog, "opened", true)
            dialog.pukField.text = "12G4"
            verify(!dialog.validPukText)
            verify(!dialog.standardButton(Dialog.Ok).enabled)
            dialog.pukField.text = "12a4"
            verify(dialog.standardButton(Dialog.Ok).enabled)
            dialog.reject()
            compare(dialog.pukField.text, "")
        }

        function test_reset_unanswered_write_ends_the_wait() {
            const dialog = createTemporaryObject(resetComponent, host, { answerTimeoutMs: 50 })
            dialog.open()
            tryCompare(dialog, "opened", true)
            dialog.pukField.text = "0123456789AB"
            dialog.accept()
            tryVerify(() => dialog.changedDialog !== null, 5000)
            compare(dialog.changedDialog.title, "Error")
            tryCompare(dialog.busyDialog, "visible", false)
            dialog.changedDialog.accept()
        }

        function test_warning_data() {
            return [
                { tag: "not now, ticked", tick: true, change: false, stored: true },
                { tag: "not now, unticked", tick: false, change: false, stored: false },
                { tag: "change, ticked", tick: true, change: true, stored: false },
            ]
        }

        function test_warning(data) {
            const dialog = createTemporaryObject(warningComponent, host)
            const changeSpy = spy(dialog, "commandsChangeThePinCode")
            dialog.open()
            tryCompare(dialog, "opened", true)
            findChild(dialog, "doNotWarnAgain").checked = data.tick
            findChild(dialog.footer, data.change ? "changePinButton" : "notNowButton").clicked()
            tryCompare(dialog, "visible", false)
            compare(changeSpy.count, data.change ? 1 : 0)
            compare(dialog.settings.stored["allowDefaultPin/HQ2233ABCDE"], data.stored ? true : undefined)
        }
    }
}
