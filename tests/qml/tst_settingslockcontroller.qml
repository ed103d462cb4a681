import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import qml

// The settings-lock controller over items made by the test: the lock state
// it reads from the capability and Status items, which rows it locks, the
// payloads of its writes, and its timed judgements (with the waits made
// short), against a small PIN store that keeps passwords in a map.
TestCase {
    id: testCase
    name: "SettingsLockController"
    when: windowShown

    readonly property string service: "com.test.settingslock"
    readonly property string serial: "AB12HQ2231K7QXM"
    readonly property string deviceId: "HQ2231K7QXM"

    function uid(path) {
        return service + path
    }

    Component {
        id: storeComponent
        QtObject {
            property var pins: ({})
            property int remembered: 0
            property bool keychainAvailable: true
            property bool keychainPending: false
            function deviceId(text) {
                var at = text.indexOf("HQ")
                return at < 0 ? "" : text.substring(at)
            }
            function getProductSettingsLockPIN(id) {
                return pins[id] !== undefined ? pins[id] : -1
            }
            // Refuses a device without an id, as the program's store does.
            function setProductSettingsLockPIN(id, pin) {
                if (id === "")
                    return false
                pins[id] = parseInt(pin, 10)
                ++remembered
                return true
            }
            function forgetProductSettingsLockPIN(id) {
                delete pins[id]
                return true
            }
        }
    }

    Component {
        id: controllerComponent
        LockSettingsController {
            bindPrefix: testCase.service
            serialNumberZUdiItem: ZUdiItem { bind: testCase.uid("/Serial") }
        }
    }

    SignalSpy { id: unlockedSpy; signalName: "deviceUnlocked" }
    SignalSpy { id: failSpy; signalName: "deviceFailUnlock" }
    SignalSpy { id: removedSpy; signalName: "deviceRemoveLock" }
    SignalSpy { id: confirmedSpy; signalName: "lockConfirmed" }
    SignalSpy { id: pukFailSpy; signalName: "deviceFailUnlockPuk" }

    function cleanup() {
        TestTree.clear()
    }

    // A device with the lock capability; `status` undefined leaves the Status
    // item without a value (no password). Waits made short.
    function makeController(status, store, serialText) {
        TestTree.addService(service)
        TestTree.produce(uid("/Serial"), serialText === undefined ? serial : serialText)
        TestTree.produce(uid("/Capabilities/HasSettingsLock"), 1)
        if (status !== undefined)
            TestTree.produce(uid("/SettingsLock/Status"), status)
        var c = createTemporaryObject(controllerComponent, testCase,
                                      { pinStore: store === undefined ? null : store })
        for (const t of [c.unlockTimer, c.waitUnlockTimer, c.waitUnlockTimerFromSavedPin,
                         c.waitResetKeyTimer, c.waitUnlockPukTimer, c.waitLockTimer])
            t.interval = 100
        for (const spy of [unlockedSpy, failSpy, removedSpy, confirmedSpy, pukFailSpy]) {
            spy.target = c
            spy.clear()
        }
        TestTree.clearWrites()
        return c
    }

    function writesTo(path) {
        return TestTree.writes().filter(w => w.uid === uid(path))
    }

    function hex(value) {
        return Utils.fromByteArrayToHexString(value)
    }

    function test_status_data() {
        return [
            { tag: "no capability item", cap: undefined, capState: 4, status: 0, expect: 0 },
            { tag: "capability requested", cap: 1, capState: 2, status: 0, expect: 0 },
            { tag: "capability offline", cap: 1, capState: 1, status: 0, expect: 0 },
            { tag: "capability 0", cap: 0, capState: 4, status: 0, expect: 0 },
            { tag: "no password", cap: 1, capState: 4, status: undefined, expect: 1 },
            { tag: "locked", cap: 1, capState: 4, status: 0, expect: 2 },
            { tag: "unlocked", cap: 1, capState: 4, status: 1, expect: 3 },
            { tag: "permanently unlocked", cap: 1, capState: 4, status: 255, expect: 3 },
            { tag: "status not a number", cap: 1, capState: 4, status: "x", expect: 0 },
            { tag: "status negative", cap: 1, capState: 4, status: -1, expect: 0 },
        ]
    }

    function test_status(data) {
        TestTree.addService(service)
        if (data.cap !== undefined)
            TestTree.produce(uid("/Capabilities/HasSettingsLock"), data.cap, data.capState)
        if (data.status !== undefined)
            TestTree.produce(uid("/SettingsLock/Status"), data.status)
        var c = createTemporaryObject(controllerComponent, testCase)
        compare(c.settingsLockStatus, data.expect)
        compare(c.settingsLocked, data.expect === 2)
        compare(c.settingsUnlocked, data.expect === 1)
        compare(c.settingsLock_EnabledAndPinUnlocked, data.expect === 3)
        // Only a locked device locks rows.
        compare(c.settingLocked(uid("/Settings/Any")), data.expect === 2)
    }

    // Exceptions name whole paths below the device: a suffix, a path of
    // another service or a longer path that ends the same way frees nothing.
    function test_settingLocked_data() {
        return [
            { tag: "locked row", profile: false, status: 0, path: "/Settings/AbsorptionVoltage", locked: true },
            { tag: "listed exception", profile: false, status: 0, path: "/CustomName", locked: false },
            { tag: "listed mode", profile: false, status: 0, path: "/Mode", locked: false },
            { tag: "same ending, other path", profile: false, status: 0, path: "/Settings/Relay/0/Mode", locked: true },
            { tag: "suffix of a name", profile: false, status: 0, path: "/Settings/XCustomName", locked: true },
            { tag: "exception without its slash", profile: false, status: 0, path: "/Description", locked: true },
            { tag: "other service", profile: false, status: 0, uid: "com.test.other/Mode", locked: true },
            { tag: "longer prefix", profile: false, status: 0, uid: "com.test.settingslock2/Mode", locked: true },
            { tag: "unbound row", profile: false, status: 0, path: "", locked: false },
            { tag: "unlocked device", profile: false, status: 1, path: "/Settings/AbsorptionVoltage", locked: false },
            { tag: "profile locks all", profile: true, status: 1, path: "/CustomName", locked: true },
        ]
    }

    function test_settingLocked(data) {
        var c = makeController(data.status)
        c.lockExceptions = ["/BleMode", "/CustomName", "/Mode", "Description"]
        c.profileManager = { activeProfile: { disableSettings: data.profile } }
        var target = data.uid !== undefined ? data.uid : data.path === "" ? "" : uid(data.path)
        compare(c.settingLocked(target), data.locked)
        // A row touched while the profile locks settings opens nothing.
        compare(c.lockedSettingsClicked(null) === true, data.profile)
    }

    function test_timeStamp_data() {
        return [
            { tag: "no value", value: undefined, shown: "" },
            { tag: "never set (no-key value)", value: 4294967295, shown: "" },
            { tag: "a time", value: 1700000000, shown: "2023/11/1" },
        ]
    }

    function test_timeStamp(data) {
        var c = makeController(0)
        if (data.value !== undefined)
            TestTree.produce(uid("/SettingsLock/TimeStamp"), data.value)
        if (data.shown === "")
            compare(c.timeStamp, "")
        else
            verify(c.timeStamp.startsWith(data.shown), c.timeStamp)
    }

    // Payloads: password and PUK as the device reads them, a time behind
    // each; nothing at all without the capability.
    function test_writes() {
        var c = makeController(undefined)
        var before = Math.floor(Date.now() / 1000)
        c.lockDevice("00001234")
        var key = writesTo("/SettingsLock/Key")
        compare(key.length, 1)
        var bytes = hex(key[0].value)
        compare(bytes.substring(0, 8), "d2040000")
        var time = parseInt(bytes.substring(14, 16) + bytes.substring(12, 14) + bytes.substring(10, 12)
                            + bytes.substring(8, 10), 16)
        verify(time >= before && time <= before + 60, String(time))

        TestTree.produce(uid("/SettingsLock/Status"), 0)
        TestTree.clearWrites()
        c.unlockDevice("00000000")
        compare(writesTo("/SettingsLock/Unlock").map(w => w.value), [0])

        // Over the cable the password goes without an unlock.
        TestTree.clearWrites()
        c.resetLockedDevice(0)
        compare(writesTo("/SettingsLock/Unlock").length, 0)
        compare(hex(writesTo("/SettingsLock/Key")[0].value).substring(0, 8), "ffffffff")

        TestTree.clearWrites()
        c.resetKey("0123456789aB")
        compare(hex(writesTo("/SettingsLock/Recover")[0].value).substring(0, 12), "0123456789ab")
        compare(hex(writesTo("/SettingsLock/Recover")[0].value).length, 20)
        tryCompare(pukFailSpy, "count", 1)

        TestTree.clearWrites()
        TestTree.produce(uid("/Capabilities/HasSettingsLock"), 0)
        c.lockDevice("12345678")
        c.unlockDevice("12345678")
        compare(TestTree.writes().length, 0)
    }

    // The password is remembered, and the success page shown, only once the
    // device shows itself locked with it; a lock it never confirms leaves
    // nothing behind.
    function test_lockConfirmation_data() {
        return [
            { tag: "confirmed", confirm: true },
            { tag: "never confirmed", confirm: false },
        ]
    }

    function test_lockConfirmation(data) {
        var store = createTemporaryObject(storeComponent, testCase)
        var c = makeController(undefined, store)
        c.lockDevice("00001234")
        compare(store.remembered, 0)
        if (data.confirm)
            TestTree.produce(uid("/SettingsLock/Status"), 1)
        if (data.confirm) {
            tryCompare(confirmedSpy, "count", 1)
            compare(confirmedSpy.signalArguments[0][0], "00001234")
            compare(store.getProductSettingsLockPIN(deviceId), 1234)
            verify(c.unlockTimer.running)
        } else {
            tryVerify(() => !c.waitLockTimer.running)
            compare(confirmedSpy.count, 0)
            compare(store.getProductSettingsLockPIN(deviceId), -1)
            // A later unlock does not turn the dropped lock into a success.
            TestTree.produce(uid("/SettingsLock/Status"), 1)
            compare(confirmedSpy.count, 0)
        }
    }

    // A remembered password opens the device, is re-sent while it stays
    // open, and is sent no more once the device refuses it.
    function test_rememberedPassword() {
        var store = createTemporaryObject(storeComponent, testCase)
        store.pins[deviceId] = 12345678
        var c = makeController(0, store)
        tryCompare(c, "_savedPin", 12345678)
        compare(writesTo("/SettingsLock/Unlock").map(w => w.value), [12345678])
        TestTree.produce(uid("/SettingsLock/Status"), 1)
        compare(unlockedSpy.count, 1)
        tryVerify(() => writesTo("/SettingsLock/Unlock").length >= 3)

        // Changed on the device by someone else: locked again.
        TestTree.produce(uid("/SettingsLock/Status"), 0)
        tryVerify(() => !c.unlockTimer.running)
        var sent = writesTo("/SettingsLock/Unlock").length
        wait(400)
        // At most the one retry of the remembered-password check.
        verify(writesTo("/SettingsLock/Unlock").length <= sent + 1)
        // The store entry stays until the user says otherwise.
        compare(store.getProductSettingsLockPIN(deviceId), 12345678)
        compare(failSpy.count, 0)
    }

    // Over Bluetooth a locked device is first opened with the password; the
    // removal follows only the unlock, and a wrong password removes nothing.
    function test_removalWithPassword_data() {
        return [
            { tag: "right password", opens: true },
            { tag: "wrong password", opens: false },
        ]
    }

    function test_removalWithPassword(data) {
        var store = createTemporaryObject(storeComponent, testCase)
        var c = makeController(0, store)
        TestTree.produce(uid("/SettingsLock/Recover"), 0)
        verify(c.pukRequiredToResetLock)
        c.resetLockedDevice(12345678)
        compare(writesTo("/SettingsLock/Unlock").map(w => w.value), [12345678])
        compare(writesTo("/SettingsLock/Key").length, 0)
        if (data.opens) {
            TestTree.produce(uid("/SettingsLock/Status"), 1)
            compare(writesTo("/SettingsLock/Key").length, 1)
            compare(hex(writesTo("/SettingsLock/Key")[0].value).substring(0, 8), "ffffffff")
            TestTree.remove(uid("/SettingsLock/Status"))
            tryCompare(removedSpy, "count", 1)
        } else {
            tryCompare(failSpy, "count", 1)
            // A late unlock no longer removes the password.
            TestTree.produce(uid("/SettingsLock/Status"), 1)
            compare(writesTo("/SettingsLock/Key").length, 0)
        }
    }

    VStackView {
        id: pages
        width: 800
        height: 600
        initialItem: Item {}
    }

    // The page shown once the device confirms a lock says what became of
    // the password: remembered on this device, not remembered at all (a
    // serial the store has no id for), or, while the keychain has not
    // answered, that it waits, and then what the keychain's answer means.
    function test_successPageSaysWhatIsKept_data() {
        var remembered = "no need to log-in again"
        var untilClosed = "keeps the password only until it is closed"
        var notRemembered = "cannot remember the password of this product"
        var waiting = "waiting for the system keychain"
        return [
            { tag: "remembered", serial: serial, has: [remembered], hasNot: [untilClosed, notRemembered, waiting] },
            { tag: "no id in the serial", serial: "AB1234567", has: [notRemembered],
              hasNot: [remembered, untilClosed, waiting] },
            { tag: "keychain fails later", serial: serial, pending: true, has: [waiting],
              hasNot: [remembered, untilClosed], then: { available: false, has: [untilClosed],
                                                          hasNot: [remembered, waiting] } },
            { tag: "keychain answers later", serial: serial, pending: true, has: [waiting],
              hasNot: [remembered, untilClosed], then: { available: true, has: [remembered],
                                                         hasNot: [untilClosed, waiting] } },
        ]
    }

    function test_successPageSaysWhatIsKept(data) {
        var store = createTemporaryObject(storeComponent, testCase, { keychainPending: !!data.pending })
        var c = makeController(undefined, store, data.serial)
        var page = null
        c.showSuccessWhenConfirmed(function (pin) { page = c.showProductLockerOkPage(pin, pages) })
        c.lockDevice("00001234")
        TestTree.produce(uid("/SettingsLock/Status"), 1)
        tryVerify(() => page !== null, 5000, "the success page")
        var body = findChild(page, "body")
        verify(body)
        var check = function (expect) {
            for (var text of expect.has)
                verify(body.text.indexOf(text) !== -1, "missing: " + text)
            for (var other of expect.hasNot)
                verify(body.text.indexOf(other) === -1, "unexpected: " + other)
        }
        check(data)
        if (data.then) {
            store.keychainAvailable = data.then.available
            store.keychainPending = false
            check(data.then)
        }
        pages.pop(null, StackView.Immediate)
    }
}
