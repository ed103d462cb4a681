// Loaded by the real program through TAMSELO_QML_PROBE (run_kxbus_wizard.sh):
// the bus simulator's units are found, and the system configuration wizard
// is run by mouse and keys to its end. The way in is the road the bus state
// gives: a new system opens the wizard from the device page by itself, a
// system that is not recognised opens the troubleshooting page, whose
// "System configuration" button opens it. The installer password is typed
// (wrong once, then right), the system type @TYPE@ chosen (or, for
// "standalone", the reset of a single unit), the blinking unit tapped to
// position 1, and the wizard's "Finish" brings the device list back, where
// the row shows the configured system once the units answer again. With a
// shots folder every slide is saved. Ends the program with 0 after the last
// step, with 1 and what was seen when a step does not come in time.
import QtQml
import QtQuick
import QtQuick.Controls
import QtTest

Item {
    id: probe

    readonly property string shotsDir: "@SHOTS_DIR@"
    readonly property string theme: "@THEME@"
    readonly property string systemType: "@TYPE@"
    readonly property string password: "@PASSWORD@"
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    property int step: 0
    property bool grabbing: false
    property bool finished: false
    property bool wrongTried: false
    property bool wrongSeen: false
    // Opened by the troubleshooting page's button: no new system, so no
    // start slide.
    property bool fromTroubleshooting: false
    // How the bus row named the system: "new" or "unrecognised".
    property string road: ""
    property double stepAt: Date.now()
    property var wizard: null
    readonly property var steps: ["the bus row", "the wizard open", "the start slide", "the password slide",
        "the cabling slide", "the units counted", "the next slide after the system type",
        "the instruction slide", "the configuration written", "the device list again"]

    function log(text) {
        console.warn("PROBE", text)
    }

    function fail(text) {
        finished = true
        log("FAIL: " + text)
        Qt.exit(1)
    }

    function click(item) {
        if (!item)
            return fail("nothing to click at: " + steps[Math.min(step, 9)] + ": " + seen())
        events.mouseClick(item, item.width / 2, item.height / 2, Qt.LeftButton, Qt.NoModifier, -1)
    }

    function find(from, name) {
        if (!from)
            return null
        const children = from.children || []
        for (let i = 0; i < children.length; ++i) {
            if (children[i].objectName === name)
                return children[i]
            const found = find(children[i], name)
            if (found)
                return found
        }
        return null
    }

    // The shown one of several items of that name (every slide has its own).
    function findVisible(from, name) {
        if (!from)
            return null
        const children = from.children || []
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (child.objectName === name && child.visible)
                return child
            if (child.visible === false)
                continue
            const found = findVisible(child, name)
            if (found)
                return found
        }
        return null
    }

    function findWizard(from) {
        if (!from)
            return null
        const children = from.children || []
        for (let i = 0; i < children.length; ++i) {
            if (children[i].unconfiguredModel !== undefined && children[i].systemTypeModel !== undefined)
                return children[i]
            const found = findWizard(children[i])
            if (found)
                return found
        }
        return null
    }

    function busRow() {
        const list = find(stack.get(0), "localDevicesListView")
        if (!list)
            return null
        const rows = list.contentItem.children
        for (let i = 0; i < rows.length; ++i) {
            if (String(rows[i].bindPrefix).indexOf(".kxbus.") !== -1 && rows[i].visible)
                return rows[i]
        }
        return null
    }

    function slide() {
        return wizard && wizard.visible ? wizard.currentSlide : null
    }

    function slideIs(type) {
        const s = slide()
        return s !== null && String(s).indexOf(type) === 0
    }

    function seen() {
        const r = busRow()
        return "row " + (r ? "\"" + r.secondLineText + "\", state "
                         + (r.kxbusItems ? r.kxbusItems.kxbusSystemState : "none") : "none")
                + ", depth " + (stack ? stack.depth : -1)
                + ", slide " + (slide() ? String(slide()) + " at " + wizard.currentIndex : "none")
                + (wizard ? ", units " + wizard.nrOfUnits + ", type \"" + wizard.systemType
                            + "\", pending " + wizard.unitsPendingWrite + ", reset sent " + wizard.resetSent
                            + ", done " + wizard.systemConfiguredAndReset : "")
    }

    function shoot(name) {
        if (shotsDir === "")
            return
        grabbing = true
        const target = probeWindow.contentItem.parent || probeWindow.contentItem
        if (!target.grabToImage(result => {
            if (!result.saveToFile(shotsDir + "/kxbus-wizard-" + systemType + "-" + road + "-" + name + "-" + theme + ".png"))
                fail("could not save " + name)
            grabbing = false
        }))
            fail("could not grab " + name)
    }

    // The picture of a step is taken before its click, which changes what
    // the window shows: false while it is being taken, so the step comes
    // back on the next tick to go on.
    property var taken: ({})
    function pictured(name) {
        if (shotsDir === "" || taken[name])
            return true
        taken[name] = true
        shoot(name)
        return false
    }

    function next() {
        log("step done: " + steps[step] + ": " + seen())
        ++step
        stepAt = Date.now()
    }

    // A slide's picture is taken, and its button pressed, once the slide
    // has come to rest: the view has brought it fully in (its left edge at
    // the view's, the view no longer moving), and neither the view, the
    // slide's picture area nor the button to press (`target`, when given)
    // has moved or faded since the last look. What the user sees has
    // stopped, however long the slide took on a busy machine.
    property string lastPose: ""
    function settled(target) {
        const s = slide()
        const view = s && s.parent ? s.parent.parent : null
        if (!view || view.contentX === undefined || view.moving)
            return false
        const pose = [String(s), view.contentX, s.topFragment.height]
        if (target) {
            const at = target.mapToItem(null, 0, 0)
            pose.push(at.x, at.y, target.opacity, target.enabled)
        }
        const now = pose.join()
        const still = now === lastPose
        lastPose = now
        return still && Math.abs(s.x - view.contentX) < 0.5
    }

    function findText(from, text) {
        if (!from)
            return null
        const children = from.children || []
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (child.visible === false)
                continue
            if (String(child.text).toUpperCase() === text.toUpperCase() && child.clicked !== undefined)
                return child
            const found = findText(child, text)
            if (found)
                return found
        }
        return null
    }

    // True once a condition has held this long, so fades and moves that
    // start with it have ended (it starts again when it lapses).
    property var since: ({})
    function heldFor(key, condition, ms) {
        if (!condition) {
            delete since[key]
            return false
        }
        if (since[key] === undefined)
            since[key] = Date.now()
        return Date.now() - since[key] >= ms
    }

    function typeText(text) {
        for (let i = 0; i < text.length; ++i)
            events.keyClickChar(text.charAt(i), Qt.NoModifier, -1)
    }

    // A mouse click lets events run, the timer's among them: a step is
    // never entered again while one runs.
    property bool ticking: false
    function tick() {
        if (ticking)
            return
        ticking = true
        try {
            stepOnce()
        } finally {
            ticking = false
        }
    }

    function stepOnce() {
        const popup = probeWindow.onboardingPopupItem
        if (popup && popup.visible) {
            popup.close()
            return
        }
        if (grabbing || finished)
            return
        switch (step) {
        case 0: {
            const r = busRow()
            if (!r || probeWindow.isOverlayActive || stack.busy || !r.kxbusItems)
                return
            const states = r.kxbusItems.kxbusSystemStates
            const state = r.kxbusItems.kxbusSystemState
            if (state === states.notDetected)
                return fail("the bus row could not connect: " + seen())
            if (state !== states.newSystem && state !== states.unrecognised)
                return
            road = state === states.newSystem ? "new" : "unrecognised"
            if (!pictured("0-device-list"))
                return
            click(find(r, "tapArea"))
            next()
            return
        }
        case 1: {
            if (stack.depth !== 2 || stack.busy)
                return
            const page = stack.currentItem
            // The troubleshooting page offers the wizard; a new system's
            // device page opens it by itself.
            const button = findVisible(page, "systemConfigurationButton")
            wizard = findWizard(probeWindow.contentItem.parent)
            if (!wizard && road === "unrecognised" && button && button.enabled) {
                if (!pictured("1-troubleshooting"))
                    return
                click(button)
                fromTroubleshooting = true
                return
            }
            if (!wizard || !wizard.visible)
                return
            next()
            return
        }
        case 2:
            // The start slide is shown for a new system only.
            if (slideIs("SlideKxbusSystemConfigPassword")) {
                next()
                return
            }
            if (!slideIs("SlideKxbusSystemConfigNew") || !settled(findVisible(slide(), "infoNext")))
                return
            if (fromTroubleshooting)
                return fail("the start slide came for a system that is not new: " + seen())
            if (!pictured("2-start"))
                return
            click(findVisible(slide(), "infoNext"))
            next()
            return
        case 3: {
            if (!slideIs("SlideKxbusSystemConfigPassword")
                    || !settled(findVisible(slide(), "passwordButton")))
                return
            const field = findVisible(slide(), "passwordField")
            const dialog = slide().wrongPasswordDialog
            if (wrongTried && !wrongSeen) {
                if (!dialog.visible) {
                    if (Date.now() - stepAt > 10000)
                        fail("a wrong password brought no dialog: " + seen())
                    return
                }
                // Its picture once it has opened.
                if (!dialog.opened)
                    return
                // Closed once its picture is taken.
                shoot("3-wrong-password")
                wrongSeen = true
                return
            }
            if (dialog.visible) {
                click(findText(dialog.footer, "OK"))
                return
            }
            if (!field)
                return fail("the password slide shows no field: " + seen())
            click(field)
            if (!field.activeFocus)
                return
            field.selectAll()
            typeText(wrongTried ? password.toUpperCase() : password + "x")
            if (wrongTried && !pictured("3-password"))
                return
            click(findVisible(slide(), "passwordButton"))
            if (!wrongTried) {
                wrongTried = true
                stepAt = Date.now()
                return
            }
            next()
            return
        }
        case 4:
            if (slideIs("SlideKxbusSystemConfigPassword") && slide().wrongPasswordDialog.visible)
                return fail("the right password was refused")
            if (!slideIs("SlideKxbusSystemConfigConnections")
                    || !settled(findVisible(slide(), "infoNext")))
                return
            if (!pictured("4-cabling"))
                return
            click(findVisible(slide(), "infoNext"))
            next()
            return
        case 5: {
            if (!slideIs("SlideKxbusSystemConfigSystemSelection"))
                return
            if (wizard.countFailed)
                return fail("the units were not counted: " + seen())
            if (!heldFor("select", slide().state === "selectSystem", 1500))
                return
            if (!wizard.configLevelIsMet)
                return fail("the units' configuration level is refused: " + seen())
            if (systemType === "standalone") {
                // The step comes back after its picture: ticked once.
                const box = findVisible(slide(), "standaloneCheckBox")
                if (box && !box.checked)
                    click(box)
            } else {
                let row = null
                let index = -1
                const list = slide().systemTypeList
                for (let i = 0; i < list.count; ++i)
                    if (wizard.systemTypeModel.get(i).type === systemType)
                        index = i
                if (index < 0)
                    return fail("no system type " + systemType)
                for (let i = 0; i < list.contentItem.children.length; ++i) {
                    const d = list.contentItem.children[i]
                    if (d._index === index)
                        row = d
                }
                // A row below the list's lower edge is scrolled to, as the
                // wheel would.
                if (!row || row.y + row.height > list.contentY + list.height) {
                    events.mouseWheel(list, list.width / 2, list.height / 2, Qt.NoButton,
                                      Qt.NoModifier, 0, -120, -1)
                    return
                }
                click(find(row, "typeRowButton"))
                if (list.currentIndex !== index)
                    return fail("the click on " + systemType + " chose row " + list.currentIndex
                                + ": " + seen())
            }
            if (!pictured("5-system-type"))
                return
            click(findVisible(slide(), "selectionButton"))
            next()
            return
        }
        case 6:
            if (systemType === "standalone") {
                if (!slideIs("SlideKxbusSystemConfigStandaloneReset"))
                    return
                step = 8
                stepAt = Date.now()
                return
            }
            if (slideIs("SlideKxbusSystemConfigFirmware"))
                return fail("the firmware slide came for units on the built-in firmware: " + seen())
            if (!slideIs("SlideKxbusSystemConfigInstructAssigment")
                    || !settled(findVisible(slide(), "startConfiguration")))
                return
            if (!pictured("6-instructions"))
                return
            click(findVisible(slide(), "startConfiguration"))
            next()
            return
        case 7: {
            if (!slideIs("SlideKxbusSystemConfigAssignation"))
                return
            const first = findVisible(slide(), "positionButton0")
            if (!first || !settled(first))
                return
            if (!pictured("7-assign"))
                return
            // Position 1 for the blinking unit, and for the other units of a
            // system of three the next free one; the last goes by itself.
            click(first)
            if (wizard.nrOfUnits === 3) {
                stepAt = Date.now()
                step = 71
                return
            }
            next()
            return
        }
        case 71: {
            const second = findVisible(slide(), "positionButton1")
            if (!second || !second.enabled || !settled(second))
                return
            click(second)
            step = 8
            stepAt = Date.now()
            return
        }
        case 8: {
            if (wizard.handshakeFailed)
                return fail("the write or the reset was not reported done: " + seen())
            const finish = findVisible(slide(), systemType === "standalone" ? "standaloneFinish" : "assignFinish")
            if (!heldFor("finish", wizard.systemConfiguredAndReset && finish !== null && finish.enabled
                                   && finish.opacity >= 0.8, 2000))
                return
            if (!pictured("8-completed"))
                return
            click(finish)
            next()
            return
        }
        case 9:
            if ((wizard && wizard.visible) || stack.depth !== 1 || stack.busy)
                return
            {
                // The units, reset, are looked at anew: the row shows the
                // configured system, not one that is new or not recognised.
                const r = busRow()
                const states = r && r.kxbusItems ? r.kxbusItems.kxbusSystemStates : null
                if (!states)
                    return
                const state = r.kxbusItems.kxbusSystemState
                if (state === states.newSystem || state === states.unrecognised || state === states.notDetected) {
                    if (Date.now() - stepAt > 30000)
                        return fail("the configured system shows as state " + state + ": " + seen())
                    return
                }
                if (state !== states.connectable)
                    return
            }
            shoot("9-device-list")
            finished = true
            log("DONE")
            done.start()
            return
        }
    }

    // Key events go to the window of the item that holds the TestEvent: the
    // probe joins the window, drawing nothing.
    Component.onCompleted: parent = probeWindow.contentItem

    TestEvent {
        id: events
    }

    Timer {
        interval: 200
        repeat: true
        running: true
        onTriggered: probe.tick()
    }

    Timer {
        id: done
        interval: 500
        onTriggered: Qt.exit(0)
    }

    Timer {
        interval: 150000
        running: true
        onTriggered: probe.fail("no " + probe.steps[Math.min(probe.step, 9)] + " within 150 s: " + probe.seen())
    }
}
