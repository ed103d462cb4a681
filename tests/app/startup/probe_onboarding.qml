// Loaded by the real program through TAMSELO_QML_PROBE. First it steps
// through the general onboarding with real clicks on "next" and, on each
// page, once the drawer and the popup are open and the pointer stands still,
// checks what the pointer points at: the row that the page explains, shown
// in the open drawer, level with the pointer's tip, which pokes out between
// the drawer and the popup. Then it presses Escape as a user would (the
// first press may go to the open left panel, the next ones close the sets),
// five times, reports the stored flags and ends the program.
// run_onboarding.sh reads the report.
import QtQml
import QtQuick
import QtTest

Item {
    id: probe

    property int page: 0
    property int polls: 0
    property real lastLevel: NaN
    property int presses: 0

    // The window goes first as the program ends.
    readonly property var popup: probeWindow ? probeWindow.onboardingPopupItem : null
    readonly property var set: probeWindow ? probeWindow.onboardingLoaderItem.item : null
    readonly property var panel: probeWindow ? probeWindow.drawerPanelItem : null

    function find(from, name) {
        if (!from)
            return null
        if (from.objectName === name)
            return from
        const children = from.children || []
        for (let i = 0; i < children.length; ++i) {
            const found = find(children[i], name)
            if (found)
                return found
        }
        return null
    }

    // What is wrong with the pointer on the current page, or "" once it
    // points at the page's row.
    function pointerFault() {
        const drawer = panel.drawer
        const list = panel.listView
        const row = list.currentItem
        const pointer = set.rectangle
        // Shown in the large-screen layout only.
        if (!pointer.visible)
            return "no pointer at " + probeWindow.width + "x" + probeWindow.height
        if (set.swipeView.currentIndex !== page || list.currentIndex !== page || !row)
            return "page " + set.swipeView.currentIndex + " highlights row " + list.currentIndex
        if (drawer.position !== 1)
            return "drawer at " + drawer.position
        const rowTop = row.mapToItem(list, 0, 0).y
        if (!row.visible || rowTop < 0 || rowTop + row.height > list.height)
            return "row not in the list's view, top " + rowTop
        const rowRect = row.mapToItem(null, 0, 0, row.width, row.height)
        if (rowRect.x < 0)
            return "row off the window's left, x " + rowRect.x
        if (popup.x < rowRect.x + rowRect.width)
            return "popup at " + popup.x + " covers the row up to " + (rowRect.x + rowRect.width)
        const centre = pointer.mapToItem(null, pointer.width / 2, pointer.height / 2)
        const tip = centre.x - pointer.width * Math.SQRT2 / 2
        const rowLevel = rowRect.y + rowRect.height / 2
        if (Math.abs(centre.y - rowLevel) > 1)
            return "pointer at y " + centre.y + ", row \"" + row.rowTitle + "\" at " + rowLevel
        if (tip < rowRect.x + rowRect.width || tip > popup.x)
            return "pointer's tip at x " + tip + ", not between the row and the popup"
        if (centre.y !== lastLevel) {
            lastLevel = centre.y
            return "pointer moving"
        }
        return ""
    }

    TestEvent {
        id: events
    }

    Timer {
        id: pointerCheck
        interval: 50
        repeat: true
        running: true
        onTriggered: {
            if (!probe.panel)
                return
            // The second start shows no set: nothing to step through.
            if (probe.panel.onboardingSettings.onboardingGeneralSeen) {
                running = false
                escapes.running = true
                return
            }
            if (!probe.popup.opened || !probe.set || !probe.set.isGeneral)
                return
            const fault = probe.pointerFault()
            // A hundred looks: the pointer slides for 80 ms.
            if (fault !== "" && ++probe.polls < 100)
                return
            console.warn(fault === "" ? "PROBE pointer level: page " + probe.page + " row \""
                                        + probe.panel.listView.currentItem.rowTitle + "\""
                                      : "PROBE pointer off: page " + probe.page + ": " + fault)
            probe.polls = 0
            probe.lastLevel = NaN
            if (++probe.page >= probe.set.count) {
                running = false
                escapes.running = true
                return
            }
            const next = probe.find(probe.set, "onboardingNextButton")
            events.mouseClick(next, next.width / 2, next.height / 2, Qt.LeftButton, Qt.NoModifier, -1)
        }
    }

    Timer {
        id: escapes
        interval: 700
        repeat: true
        running: false
        onTriggered: {
            if (probe.presses < 5) {
                console.warn("PROBE onboarding:", probe.popup.visible && probe.set ? probe.set.setting
                                                                                  : "none")
                if (probe.popup.visible)
                    keyEmitter.simulateKey(Qt.Key_Escape)
                ++probe.presses
                return
            }
            const flags = probe.panel.onboardingSettings
            console.warn("PROBE seen:", "general", flags.onboardingGeneralSeen, "devices",
                         flags.onboardingDevicesSeen)
            Qt.exit(0)
        }
    }

}
