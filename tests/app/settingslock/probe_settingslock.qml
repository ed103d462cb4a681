// Loaded by the real program through TAMSELO_QML_PROBE. Finds the device on
// the serial line the test named, opens its page and its product info, and
// plays one of two acts, chosen by what the device shows:
// - no password on the device: "Add lock" with 12345678, until the device
//   confirms the lock and the password is remembered;
// - a password on the device: waits for the remembered password to open it,
//   prints "PROBE UNLOCKED" (the script then changes the password on the
//   device), waits for the change to be noticed, removes the lock over the
//   cable, and writes the support log to the file named by PROBE SUPPORT LOG.
// Ends the program with 0 when its act is done, 1 on a failed step or when a
// step has not come in 45 s.
import QtQml
import QtQuick
import QtQuick.Controls
import qml

QtObject {
    id: probe

    // The names the product-info page looks up in the scope it is made in.
    property var items: null
    property var stackView: probeWindow ? probeWindow.stackView : null
    property string devicePath: ""
    property int step: 0
    property string act: ""
    property var card: null
    readonly property string password: "12345678"

    property Component infoPage: Component {
        PageProductInfo {}
    }

    function fail(why) {
        console.error("PROBE FAIL:", why, "at step", step, act)
        Qt.exit(1)
    }

    function find(item, test) {
        if (!item)
            return null
        if (test(item))
            return item
        const kids = item.children
        for (let i = 0; kids && i < kids.length; ++i) {
            const hit = find(kids[i], test)
            if (hit)
                return hit
        }
        return null
    }

    // A shown text anywhere in the window, dialogs included.
    function shownText(phrase) {
        return find(probeWindow.contentItem.parent, it => it.visible && typeof it.text === "string"
                    && it.text.indexOf(phrase) !== -1) !== null
    }

    function lock() {
        return items ? items.lockSettingsController : null
    }

    function next() {
        ++step
        giveUp.restart()
    }

    property var devices: Instantiator {
        model: localDevices
        delegate: QtObject {
            readonly property string path: model.path
        }
    }

    property var poll: Timer {
        interval: 100
        repeat: true
        running: true
        onTriggered: probe.advance()
    }

    property var giveUp: Timer {
        interval: 45000
        running: true
        onTriggered: {
            const c = probe.lock()
            if (c)
                console.warn("PROBE STATE", c.settingsLockStatus, c._status.state, c._status.valid,
                             c._timeStamp.state, c._timeStamp.valid)
            probe.fail("no progress")
        }
    }

    function advance() {
        const c = lock()
        switch (step) {
        case 0:
            for (let i = 0; i < devices.count; ++i) {
                const d = devices.objectAt(i)
                if (d && d.path !== "") {
                    devicePath = d.path
                    probeWindow.pushPage([Qt.resolvedUrl("qrc:/qml/solarcharger/PageSolarCharger.qml"),
                                          { bindPrefix: devicePath }])
                    next()
                    return
                }
            }
            return
        case 1:
            if (!stackView.currentItem || !stackView.currentItem.items)
                return
            items = stackView.currentItem.items
            stackView.push(infoPage, { bindPrefix: devicePath })
            next()
            return
        case 2:
            card = find(stackView.currentItem, it => it.objectName === "lockButton")
            // The act follows the device: free, or with a password.
            if (!card || !c || !c.hasSettingsLock || c.deviceID === "")
                return
            // Until the device has answered, no value reads as no password.
            if (!c._status.valid && (c._status.state === 0 || c._status.state === 2))
                return
            if (c.settingsLockStatus === 1)
                act = "add"
            else if (c.settingsLockStatus === 2 || c.settingsLockStatus === 3)
                act = "restart"
            else
                return
            console.warn("PROBE ACT", act, "device", c.deviceID, "status item state",
                         c._status.state, c._status.valid, c._status.requestFinished)
            step = act === "add" ? 10 : 20
            giveUp.restart()
            return

        // --- Add lock
        case 10:
            card.clicked()
            next()
            return
        case 11: {
            const page = stackView.currentItem
            if (!page || typeof page.productTryLock !== "function")
                return
            // What the password page sends once its own confirmation is given.
            page.productTryLock(password)
            next()
            return
        }
        case 12:
            if (c.settingsLockStatus !== 3 || !shownText("Product settings locked successfully."))
                return
            next()
            return
        case 13:
            if (PinManager.getProductSettingsLockPIN(c.deviceID) !== Number(password))
                return
            console.warn("PROBE LOCKED")
            Qt.exit(0)
            return

        // --- Restart: remembered password, change on the device, removal
        case 20:
            if (c.settingsLockStatus !== 3)
                return
            console.warn("PROBE UNLOCKED")
            next()
            return
        case 21:
            if (!shownText("Product password change detected"))
                return
            console.warn("PROBE CHANGE DETECTED")
            next()
            return
        case 22: {
            const ok = find(probeWindow.contentItem.parent, it => it.visible
                            && typeof it.text === "string" && it.text === "OK"
                            && typeof it.clicked === "function")
            if (ok)
                ok.clicked()
            card.clicked()
            next()
            return
        }
        case 23:
            // Over the cable no password is asked: warning, notice, confirmation.
            if (!card.parent)
                return fail("card gone")
            for (const name of ["removeWarning", "cableNotice", "removeConfirmation"]) {
                const dialog = findCardDialog(name)
                if (dialog && dialog.opened) {
                    dialog.accept()
                    return
                }
            }
            if (shownText("Settings lock successfully removed")) {
                console.warn("PROBE REMOVED")
                next()
            }
            return
        case 24: {
            const file = FileHandler.getTempLocation().toString() + "/settingslock-support.log"
            if (!FileHandler.writeFile(LogHandler.getCompressedLog(), file))
                return fail("support log not written")
            console.warn("PROBE SUPPORT LOG " + file)
            Qt.exit(0)
            return
        }
        }
    }

    function findCardDialog(name) {
        const cardItem = find(stackView.currentItem,
                              it => it.removeWarning !== undefined && it.lockRemoved !== undefined)
        return cardItem ? cardItem[name] : null
    }

    Component.onCompleted: DeviceDiscovery.start(false, true, false)
}
