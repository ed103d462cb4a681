// Loaded by the real program through TAMSELO_QML_PROBE on a screen whose work
// area (@WORK_WIDTH@ x @WORK_HEIGHT@ logical pixels at @WORK_X@,@WORK_Y@, as
// run_window_fit.sh made it) is lower than the window's usual minimum: the
// window (with its frame, under a window manager) and its minimum keep inside
// it, and what stands at the foot of the pages is on screen: the device
// list's refresh button, and on a demo solar charger's page the foot of the
// last 30 days' pane, the end of the live values (scrolled to) and the Trends
// tab's view switch. Under the window manager the window is then maximised:
// it fills the work area and keeps its state while the user goes back to the
// device list, whose foot it shows; restored, it has its size of before,
// inside the work area; on the screens that ask for it it then goes full
// screen and back, to its size of before, inside the work area, with the
// device list's foot on screen (those take the device list alone, not the
// demo charger's page). Ends with 0 after the last step, with 1 and the
// check that failed, or the step that did not come within 30 s.
import QtQml
import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.tamselo_connect 1.0

Item {
    id: probe

    readonly property real workX: @WORK_X@
    readonly property real workY: @WORK_Y@
    readonly property real workWidth: @WORK_WIDTH@
    readonly property real workHeight: @WORK_HEIGHT@
    // Under a window manager the window has a frame, and the window with its
    // frame has to fit.
    readonly property bool framed: @FRAMED@
    // After the maximised round trip the window also goes full screen and
    // back, which must bring it back at its size, inside the work area.
    readonly property bool fullScreenTrip: @FULL_SCREEN@
    // Qt rounds each edge of the frame to a whole logical pixel: at a scale
    // other than 1 the frame measured here can be out by that much.
    readonly property real slack: !probeWindow || probeWindow.screen.devicePixelRatio === 1 ? 0.5 : 1.5
    readonly property string shotsDir: "@SHOTS_DIR@"
    readonly property string theme: "@THEME@"
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    property int step: 0
    property double stepAt: Date.now()
    property bool grabbing: false
    property var page: null
    property int wheels: 0
    // The framed window before it was maximised, and whether it has been
    // maximised since (from then on until it is restored it must keep its
    // state).
    property rect normalFrame
    property bool maximiseAsked: false
    property bool maximised: false
    property bool restoreAsked: false
    property bool fullScreenAsked: false
    property bool leaveFullScreenAsked: false
    // A bare server has no one to maximise the window.
    readonly property var steps: ["the device list", "the demo library", "the solar chargers' files",
        "the demo charger's page", "the end of the live values", "the Trends tab's view switch"].concat(
        framed ? ["the maximised window", "the device list in the maximised window", "the restored window"] : []).concat(
        fullScreenTrip ? ["the full-screen window", "the window back from full screen"] : [])

    function log(text) {
        console.warn("PROBE", text)
    }

    function fail(text) {
        log("FAIL: " + text)
        Qt.exit(1)
    }

    function click(item) {
        events.mouseClick(item, item.width / 2, item.height / 2, Qt.LeftButton, Qt.NoModifier, -1)
    }

    // The first visible item of that name below `from`.
    function find(from, name) {
        if (!from)
            return null
        const children = from.children || []
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child.visible)
                continue
            if (child.objectName === name)
                return child
            const found = find(child, name)
            if (found)
                return found
        }
        return null
    }

    // The visible row of a ListView for which `accept` holds, scrolled into
    // view; null until there is one.
    function rowOf(list, accept) {
        if (!list)
            return null
        for (let i = 0; i < list.count; ++i) {
            list.positionViewAtIndex(i, ListView.Contain)
            list.forceLayout()
            const row = list.itemAtIndex(i)
            if (row && row.visible && row.height > 0 && accept(row))
                return row
        }
        return null
    }

    // The window (with its frame, when it has one) and its limits inside the
    // work area; false after a failure. Waits (null) until the window
    // manager has framed the window.
    function windowFits() {
        const w = probeWindow
        const outer = frame.frameGeometry
        if (framed && !(outer.height > w.height))
            return null
        const frameWidth = framed ? outer.width - w.width : 0
        const frameHeight = framed ? outer.height - w.height : 0
        if (w.minimumHeight + frameHeight > workHeight + slack || w.minimumWidth + frameWidth > workWidth + slack)
            return fail("minimum size " + w.minimumWidth + "x" + w.minimumHeight + " with a frame of "
                        + frameWidth + "x" + frameHeight + " over the work area " + workWidth + "x"
                        + workHeight) && false
        const box = framed ? outer : Qt.rect(w.x, w.y, w.width, w.height)
        if (box.x < workX - slack || box.y < workY - slack || box.x + box.width > workX + workWidth + slack
                || box.y + box.height > workY + workHeight + slack)
            return fail((framed ? "framed window " : "window ") + box.width + "x" + box.height + " at "
                        + box.x + "," + box.y + " not inside the work area " + workWidth + "x" + workHeight
                        + " at " + workX + "," + workY) && false
        return true
    }

    // The framed window covering the work area, edge on edge.
    function fillsWorkArea() {
        frame.refresh()
        const box = frame.frameGeometry
        return Math.abs(box.x - workX) <= slack && Math.abs(box.y - workY) <= slack
                && Math.abs(box.x + box.width - workX - workWidth) <= slack
                && Math.abs(box.y + box.height - workY - workHeight) <= slack
    }

    // `item` whole inside the window and the work area (the window at its
    // place on the screen); false after a failure.
    function onScreen(item, what) {
        const inWindow = item.mapToItem(probeWindow.contentItem, 0, 0)
        const onDesk = item.mapToGlobal(0, 0)
        if (inWindow.y < 0 || inWindow.y + item.height > probeWindow.height + 0.5
                || inWindow.x < 0 || inWindow.x + item.width > probeWindow.width + 0.5)
            return fail(what + " (" + item.width + "x" + item.height + " at " + inWindow.x + ","
                        + inWindow.y + ") outside the window " + probeWindow.width + "x"
                        + probeWindow.height) && false
        if (onDesk.y + item.height > workY + workHeight + 0.5 || onDesk.x + item.width > workX + workWidth + 0.5)
            return fail(what + " ends at " + (onDesk.y + item.height) + ", below the work area's "
                        + (workY + workHeight)) && false
        return true
    }

    function shoot(name) {
        if (shotsDir === "")
            return
        grabbing = true
        const target = probeWindow.contentItem.parent || probeWindow.contentItem
        if (!target.grabToImage(result => {
            if (!result.saveToFile(shotsDir + "/" + name + "-" + theme + ".png"))
                fail("could not save " + name)
            grabbing = false
        }))
            fail("could not grab " + name)
    }

    function next() {
        log("seen " + steps[step])
        ++step
        stepAt = Date.now()
    }

    // One look per tick: the step is done when its condition holds.
    function tick() {
        const popup = probeWindow.onboardingPopupItem
        if (popup && popup.visible) {
            popup.close()
            return
        }
        if (grabbing)
            return
        if (step === steps.length) {
            log("DONE")
            Qt.exit(0)
            return
        }
        if (Date.now() - stepAt > 30000)
            return fail("no " + steps[step] + " within 30 s" + (maximiseAsked ? " (the framed window "
                        + frame.frameGeometry + ", visibility " + probeWindow.visibility + ")" : ""))
        switch (step) {
        case 0: {
            const refresh = find(stack.currentItem, "refreshButton")
            if (!refresh || stack.busy || probeWindow.isOverlayActive || probeWindow.height <= 0)
                return
            if (!windowFits() || !onScreen(refresh, "the refresh button"))
                return
            shoot("fit-list")
            // The round trips alone, from the device list.
            if (fullScreenTrip) {
                log("seen " + steps[0])
                step = 6
                stepAt = Date.now()
                return
            }
            probeWindow.openMenuPage("PageDemoProducts.qml")
            break
        }
        case 1: {
            if (stack.busy || !stack.currentItem.indexReady)
                return
            const family = rowOf(find(stack.currentItem, "demoList"), row => row.lines[0] === "Solar chargers")
            if (!family)
                return
            click(find(family, "rowButton"))
            break
        }
        case 2: {
            if (stack.depth !== 3 || stack.busy)
                return
            const file = rowOf(find(stack.currentItem, "fileList"), row => true)
            if (!file)
                return
            click(find(file, "rowButton"))
            break
        }
        case 3:
            if (stack.depth !== 4 || stack.busy || !stack.currentItem.itemsLoadAllowed
                    || stack.currentItem.blurVisible || !find(stack.currentItem, "liveValues"))
                return
            page = stack.currentItem
            // The last 30 days' pane left of the tabs lays out within the
            // height: its last row, the yield since reset, stays in view.
            const total = find(page, "sinceResetTotal")
            if (!total || total.height <= 0)
                return
            if (!windowFits() || !onScreen(total, "the yield since reset"))
                return
            // Its columns keep the height to show a yield, and the scale's
            // labels keep apart.
            const days = find(page, "dayList")
            const column = days ? days.itemAtIndex(0) : null
            if (!column)
                return
            if (column.barAreaHeight < 60)
                return fail("the last 30 days' bars are " + column.barAreaHeight + " px high")
            const scaleMax = find(days, "scaleMax")
            const scaleHalf = find(days, "scaleHalf")
            if (scaleHalf.y < scaleMax.y + scaleMax.height)
                return fail("the scale's labels overlap: " + scaleMax.text + " ends at "
                            + (scaleMax.y + scaleMax.height) + ", " + scaleHalf.text + " starts at " + scaleHalf.y)
            shoot("fit-charger")
            break
        case 4: {
            // The live values, longer than the pane at this height, are
            // scrolled to their end with the mouse wheel.
            const loader = find(page, "rightPanelLoader")
            const values = loader ? loader.item : null
            if (!values || values.height <= 0)
                return
            const view = loader.parent.parent
            if (view.moving)
                return
            const end = values.mapToItem(view, 0, values.height).y
            if (end > view.height + 0.5) {
                if (wheels++ > 40)
                    return fail("the live values end at " + end + " in a pane of " + view.height
                                + " after 40 turns of the wheel")
                events.mouseWheel(view, view.width / 2, view.height / 2, Qt.NoButton, Qt.NoModifier, 0, -120, -1)
                return
            }
            if (!onScreen(view, "the live values' pane"))
                return
            shoot("fit-values")
            break
        }
        case 5: {
            const tabs = find(page, "rightTabs")
            if (tabs.currentIndex !== 1) {
                click(tabs.itemAt(1))
                return
            }
            // The tab slides in; measured where it comes to rest.
            const slide = find(page, "rightSwipe").contentItem
            const viewSwitch = find(page, "viewSwitch")
            if (!viewSwitch || viewSwitch.height <= 0 || Math.abs(slide.contentX - slide.width) > 0.5)
                return
            if (!onScreen(viewSwitch, "the Trends tab's view switch"))
                return
            shoot("fit-trends")
            break
        }
        case 6:
            if (!maximiseAsked) {
                normalFrame = frame.frameGeometry
                maximiseAsked = true
                probeWindow.showMaximized()
                return
            }
            if (probeWindow.visibility !== Window.Maximized || !fillsWorkArea())
                return
            shoot("fit-maximised")
            break
        case 7: {
            // Back, page by page, to the device list. (Not from the step
            // before: a key click runs the events that wait, this probe's
            // next tick among them.)
            if (stack.busy)
                return
            if (stack.depth > 1) {
                events.keyClick(Qt.Key_Escape, Qt.NoModifier, -1)
                return
            }
            const refresh = find(stack.currentItem, "refreshButton")
            if (!refresh || !fillsWorkArea())
                return
            if (!onScreen(refresh, "the refresh button in the maximised window"))
                return
            shoot("fit-maximised-list")
            // Asked once the program has had every event of the state, so
            // that a resize of its own would have reached the window manager
            // first.
            restoreAsked = true
            probeWindow.showNormal()
            break
        }
        case 8: {
            // A request that crosses the window manager's own news of the
            // maximised state can be lost: asked again, as a user clicks
            // again.
            if (probeWindow.visibility === Window.Maximized) {
                probeWindow.showNormal()
                return
            }
            frame.refresh()
            const box = frame.frameGeometry
            if (probeWindow.visibility !== Window.Windowed || !(box.height > probeWindow.height))
                return
            if (Math.abs(box.width - normalFrame.width) > slack || Math.abs(box.height - normalFrame.height) > slack)
                return
            if (!windowFits())
                return
            break
        }
        case 9:
            if (!fullScreenAsked) {
                fullScreenAsked = true
                probeWindow.showFullScreen()
                return
            }
            frame.refresh()
            // Full screen, without a frame.
            if (probeWindow.visibility !== Window.FullScreen || frame.frameGeometry.height > probeWindow.height)
                return
            shoot("fit-full-screen")
            break
        case 10: {
            if (!leaveFullScreenAsked || probeWindow.visibility === Window.FullScreen) {
                leaveFullScreenAsked = true
                probeWindow.showNormal()
                return
            }
            frame.refresh()
            const box = frame.frameGeometry
            if (probeWindow.visibility !== Window.Windowed || !(box.height > probeWindow.height))
                return
            if (Math.abs(box.width - normalFrame.width) > slack || Math.abs(box.height - normalFrame.height) > slack)
                return
            const refresh = find(stack.currentItem, "refreshButton")
            if (!refresh || !windowFits() || !onScreen(refresh, "the refresh button back from full screen"))
                return
            shoot("fit-back-from-full-screen")
            break
        }
        }
        next()
    }

    TestEvent {
        id: events
    }

    // The window manager sizes a maximised window; a window that leaves the
    // state before it is restored was resized by the program.
    Connections {
        target: probeWindow
        function onVisibilityChanged() {
            if (!probe.maximiseAsked || probe.restoreAsked)
                return
            if (probeWindow.visibility === Window.Maximized)
                probe.maximised = true
            else if (probe.maximised)
                probe.fail("the maximised window left its state by itself (now " + probeWindow.visibility
                           + ", the framed window " + frame.frameGeometry + ")")
        }
    }

    ScreenWorkArea {
        id: frame
        window: probeWindow
    }

    Timer {
        interval: 100
        repeat: true
        running: true
        onTriggered: probe.tick()
    }
}
