import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The demo-product screen lock over the test run's own settings folder: a
// lock is set with a PIN, survives a restart (a new controller on the same
// store), refuses wrong PINs with a growing wait that a restart does not
// clear, and is released by its PIN only.
Item {
    id: host
    width: 600
    height: 800

    readonly property string demoFile: ":/settings_files/demos/lodrik/Lodrik_500A_50mV_a389.vozo"
    readonly property int demoPid: 0xA389
    property real clock: 1000000

    Component {
        id: lockComponent
        DemoScreenLock {
            lockAvailable: true
            now: function () { return host.clock }
        }
    }

    // The main stack as far as the start-up check uses it.
    Component {
        id: stackComponent
        QtObject {
            property var pushed: []
            function safePush(arg) { pushed.push(arg); return null }
        }
    }

    Component {
        id: cardComponent
        CardDeviceInfoLockScreenDelegate {
            width: 400
        }
    }

    TestCase {
        name: "DemoScreenLock"
        when: windowShown

        property var savedHelper: null

        function initTestCase() {
            savedHelper = Products.ProductsHelper
            Products.ProductsHelper = ProductsHelper
        }

        function cleanupTestCase() {
            Products.ProductsHelper = savedHelper
            // The demo products these cases opened stay in the shared tree.
            TestTree.clear()
        }

        function cleanup() {
            // Nothing of one case may hold the next one's program.
            const lock = createTemporaryObject(lockComponent, host)
            lock._resetLockScreenMode()
        }

        // A run of the program: a fresh controller that runs the start-up check.
        function restart() {
            const lock = createTemporaryObject(lockComponent, host)
            const stack = createTemporaryObject(stackComponent, host)
            lock.checkLockScreenMode(stack)
            return { lock: lock, stack: stack }
        }

        function lockedWith(pin) {
            const lock = createTemporaryObject(lockComponent, host)
            lock.enterDemoScreen(host.demoFile, host.demoPid)
            verify(lock.setLockScreenMode(pin))
            verify(lock.lockEnabled)
            return lock
        }

        function test_lock_holds_across_restart() {
            lockedWith("123456")
            const run = restart()
            verify(run.lock.lockEnabled)
            compare(run.stack.pushed.length, 1)
            verify(String(run.stack.pushed[0][1].bindPrefix).indexOf(".faketarget") !== -1)
            // The PIN is not in the store, only its digest.
            compare(run.lock.lockSettings.value("pin", ""), "")
            verify(run.lock.lockSettings.value("pinDigest", "") !== "")
            verify(run.lock.lockSettings.value("pinDigest", "").indexOf("123456") === -1)
            // Entered by the start-up check, not through a list: no new lock.
            verify(run.lock.resetLockScreenMode("123456"))
            verify(!run.lock.lockEnabled)
            verify(!run.lock.setLockScreenMode("1"))
            compare(restart().stack.pushed.length, 0)
        }

        function test_pin_data() {
            return [
                { tag: "right PIN", set: "123456", tried: "123456", released: true },
                { tag: "other PIN", set: "123456", tried: "123457", released: false },
                { tag: "leading zero counts", set: "0123", tried: "123", released: false },
                { tag: "empty PIN", set: "", tried: "", released: true },
                { tag: "empty try", set: "42", tried: "", released: false },
            ]
        }

        function test_pin(data) {
            const lock = lockedWith(data.set)
            compare(lock.resetLockScreenMode(data.tried), data.released)
            compare(lock.lockEnabled, !data.released)
        }

        function test_wrong_pin_delays() {
            lockedWith("2468")
            const lock = restart().lock
            verify(!lock.resetLockScreenMode("1111"))
            verify(lock.retryInSeconds() > 0)
            // While the wait runs even the right PIN is refused, also after a
            // restart.
            verify(!lock.resetLockScreenMode("2468"))
            const later = restart().lock
            verify(later.lockEnabled)
            verify(later.retryInSeconds() > 0)
            verify(!later.resetLockScreenMode("2468"))
            // Each wrong PIN makes the next wait longer.
            host.clock += 1000 * later.retryInSeconds()
            compare(later.retryInSeconds(), 0)
            verify(!later.resetLockScreenMode("3333"))
            const second = later.retryInSeconds()
            verify(second >= 2, second)
            host.clock += 1000 * second
            verify(later.resetLockScreenMode("2468"))
            verify(!later.lockEnabled)
        }

        function test_earlier_clear_pin_becomes_digest() {
            const old = createTemporaryObject(lockComponent, host)
            old.lockSettings.setValue("lockEnabled", true)
            old.lockSettings.setValue("pid", host.demoPid)
            old.lockSettings.setValue("file", host.demoFile)
            old.lockSettings.setValue("pin", "7777")
            old.lockSettings.setValue("pinDigest", "")
            old.lockSettings.sync()
            const lock = restart().lock
            compare(lock.lockSettings.value("pin", ""), "")
            verify(lock.lockSettings.value("pinDigest", "") !== "")
            verify(lock.resetLockScreenMode("7777"))
        }

        function test_missing_file_resets() {
            lockedWith("1")
            const lock = createTemporaryObject(lockComponent, host)
            lock.lockSettings.setValue("file", "/nonexistent/demo.vozo")
            const run = restart()
            verify(!run.lock.lockEnabled)
            compare(run.stack.pushed.length, 0)
            compare(Number(run.lock.lockSettings.value("pid", 0)), -1)
        }

        function test_not_available_is_inert() {
            lockedWith("1")
            const lock = createTemporaryObject(lockComponent, host, { lockAvailable: false })
            const stack = createTemporaryObject(stackComponent, host)
            lock.checkLockScreenMode(stack)
            verify(!lock.lockEnabled)
            compare(stack.pushed.length, 0)
        }

        function test_card() {
            const lock = createTemporaryObject(lockComponent, host)
            lock.enterDemoScreen(host.demoFile, host.demoPid)
            const card = createTemporaryObject(cardComponent, host, { controller: lock })
            mouseClick(findChild(card, "lockButton"))
            tryCompare(card.lockDialog, "opened", true)
            verify(!card.lockDialog.standardButton(Dialog.Ok).enabled)
            card.lockDialog.text = "555"
            findChild(card.lockDialog, "acknowledgeLock").checked = true
            verify(card.lockDialog.standardButton(Dialog.Ok).enabled)
            card.lockDialog.accept()
            tryCompare(card.messageDialog, "opened", true)
            compare(card.messageDialog.title, "Locked")
            verify(lock.lockEnabled)
            // The typed PIN does not stay in the closed dialog.
            tryCompare(card.lockDialog, "text", "")
            card.messageDialog.accept()
            tryCompare(card.messageDialog, "visible", false)

            mouseClick(findChild(card, "lockButton"))
            tryCompare(card.unlockDialog, "opened", true)
            card.unlockDialog.text = "556"
            card.unlockDialog.accept()
            tryCompare(card.messageDialog, "opened", true)
            compare(card.messageDialog.title, "Invalid PIN")
            card.messageDialog.accept()
            tryCompare(card.messageDialog, "visible", false)
            host.clock += 1000 * lock.retryInSeconds()
            mouseClick(findChild(card, "lockButton"))
            tryCompare(card.unlockDialog, "opened", true)
            card.unlockDialog.text = "555"
            card.unlockDialog.accept()
            tryCompare(card.messageDialog, "opened", true)
            compare(card.messageDialog.title, "Unlocked")
            verify(!lock.lockEnabled)
            card.messageDialog.accept()
        }
    }
}
