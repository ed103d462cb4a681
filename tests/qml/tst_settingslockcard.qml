import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import qml

// The settings-lock card on a real lock controller over items made by the
// test: what it shows in each lock state, which way "Remove lock" goes, what
// each route writes, and its notices.
TestCase {
    id: testCase
    name: "SettingsLockCard"
    width: 480
    height: 800
    when: windowShown

    readonly property string service: "com.test.settingslockcard"
    readonly property Item host: parent
    // The names the card looks up in the page around it.
    property var items: null
    property var stackView: null

    function uid(path) {
        return service + path
    }

    Component {
        id: controllerComponent
        LockSettingsController {
            bindPrefix: testCase.service
            serialNumberZUdiItem: ZUdiItem { bind: testCase.uid("/Serial") }
        }
    }

    Component {
        id: cardComponent
        CardDeviceInfoLockSettingsDelegate { width: 400 }
    }

    Component {
        id: stackComponent
        VStackView { width: 480; height: 800 }
    }

    Component {
        id: pageComponent
        VPage {}
    }

    function cleanup() {
        items = null
        stackView = null
        TestTree.clear()
        // A password a route typed stays remembered for the serial; the next
        // row starts without one.
        PinManager.forgetProductSettingsLockPIN(PinManager.deviceId("HQ2231K7QXM"))
    }

    // status undefined: no password; recover: the PUK item is there (Bluetooth).
    function makeCard(status, recover) {
        TestTree.addService(service)
        TestTree.produce(uid("/Serial"), "HQ2231K7QXM")
        TestTree.produce(uid("/Capabilities/HasSettingsLock"), 1)
        if (status !== undefined)
            TestTree.produce(uid("/SettingsLock/Status"), status)
        if (recover)
            TestTree.produce(uid("/SettingsLock/Recover"), 0)
        var controller = createTemporaryObject(controllerComponent, testCase)
        // The removal is judged only after the device has answered here.
        controller.waitResetKeyTimer.interval = 600000
        controller.waitUnlockPukTimer.interval = 100
        items = { "lockSettingsController": controller }
        stackView = createTemporaryObject(stackComponent, host)
        stackView.push(pageComponent)
        var card = createTemporaryObject(cardComponent, stackView.currentItem)
        TestTree.clearWrites()
        return card
    }

    function keyWrites() {
        return TestTree.writes().filter(w => w.uid === uid("/SettingsLock/Key"))
    }

    function accept(dialog) {
        tryVerify(() => dialog.opened)
        dialog.accept()
        tryVerify(() => !dialog.visible)
    }

    function test_states_data() {
        return [
            { tag: "no lock", status: undefined, title: "Lock product settings", button: "Add lock", glyph: "lock" },
            { tag: "locked", status: 0, title: "Product settings locked", button: "Remove lock", glyph: "lock" },
            { tag: "unlocked here", status: 1, title: "Product settings locked", button: "Remove lock", glyph: "lock_open" },
        ]
    }

    function test_states(data) {
        var card = makeCard(data.status, false)
        compare(findChild(card, "lockTitle").text, data.title)
        compare(card.lockButton.text, data.button)
        compare(card.lockButton.iconName, data.glyph)
        // No time of change reported: no time line, and no room kept for one.
        compare(findChild(card, "lockTimeLine").text, "")
        verify(!findChild(card, "lockTimeLine").visible)
        TestTree.produce(uid("/SettingsLock/TimeStamp"), 4294967295)
        compare(findChild(card, "lockTimeLine").text, "")
    }

    // "Continue" in the removal warning: the cable needs no password, a lock
    // opened here needs none either, a locked device over Bluetooth asks
    // for it. What is finally sent follows the route.
    function test_removalRoute_data() {
        return [
            { tag: "cable", status: 0, recover: true, cable: true, password: "" },
            { tag: "unlocked here", status: 1, recover: true, cable: false, password: "" },
            { tag: "locked over Bluetooth", status: 0, recover: true, cable: false, password: "00001234" },
            // Typed as a user types it, answered with Enter.
            { tag: "locked over Bluetooth, keys", status: 0, recover: true, cable: false, password: "00001234",
              keys: true },
        ]
    }

    function test_removalRoute(data) {
        var card = makeCard(data.status, !data.cable && data.recover)
        card.lockButton.clicked()
        accept(card.removeWarning)
        if (data.cable)
            accept(card.cableNotice)
        if (data.password !== "") {
            tryVerify(() => card.passwordDialog.opened)
            var field = findChild(card.passwordDialog.contentItem, "removePasswordField")
                    || findChild(card.passwordDialog, "removePasswordField")
            var ok = card.passwordDialog.standardButton(Dialog.Ok)
            if (data.keys) {
                tryVerify(() => field.activeFocus)
                for (const c of "0000123")
                    keyClick(c)
                compare(field.text, "0000123")
                // Short of eight digits Enter gets no further than OK would.
                keyClick(Qt.Key_Return)
                verify(card.passwordDialog.opened)
            } else {
                field.text = "0000123"
            }
            verify(!ok.enabled)
            verify(Qt.colorEqual(field.color, VStyle.errorTextColor))
            if (data.keys) {
                keyClick("4")
                compare(field.text, data.password)
            } else {
                field.text = data.password
            }
            verify(ok.enabled)
            verify(Qt.colorEqual(field.color, VStyle.normalTextColor))
            if (data.keys) {
                keyClick(Qt.Key_Enter, Qt.KeypadModifier)
                tryVerify(() => !card.passwordDialog.visible)
            } else {
                accept(card.passwordDialog)
            }
            // The typed password does not outlive the dialog.
            compare(field.text, "")
        } else {
            verify(!card.passwordDialog.opened)
        }
        if (data.keys) {
            tryVerify(() => card.removeConfirmation.opened)
            keyClick(Qt.Key_Return)
            tryVerify(() => !card.removeConfirmation.visible)
        } else {
            accept(card.removeConfirmation)
        }
        var unlocks = TestTree.writes().filter(w => w.uid === uid("/SettingsLock/Unlock"))
        if (data.password !== "") {
            // First the unlock with the number typed, the removal after it.
            compare(unlocks.map(w => w.value), [1234])
            compare(keyWrites().length, 0)
            TestTree.produce(uid("/SettingsLock/Status"), 1)
        }
        compare(keyWrites().length, 1)
        compare(Utils.fromByteArrayToHexString(keyWrites()[0].value).substring(0, 8), "ffffffff")
        // The device reports no password any more.
        TestTree.remove(uid("/SettingsLock/Status"))
        tryVerify(() => card.lockRemoved.opened)
        compare(card.lockButton.text, "Add lock")
    }

    // Cancelling the warning sends nothing.
    function test_cancelSendsNothing() {
        var card = makeCard(0, false)
        card.lockButton.clicked()
        tryVerify(() => card.removeWarning.opened)
        card.removeWarning.reject()
        tryVerify(() => !card.removeWarning.visible)
        verify(!card.cableNotice.opened)
        compare(TestTree.writes().length, 0)
    }

    // Every failed PUK attempt shows its notice once.
    function test_pukRefusedTwice() {
        var card = makeCard(0, true)
        for (let attempt = 0; attempt < 2; ++attempt) {
            card.puk = "0123456789AB"
            card.pukConfirmation.open()
            accept(card.pukConfirmation)
            tryVerify(() => card.pukIncorrect.opened)
            card.pukIncorrect.accept()
            tryVerify(() => !card.pukIncorrect.visible)
        }
        compare(TestTree.writes().filter(w => w.uid === uid("/SettingsLock/Recover")).length, 2)
    }
}
