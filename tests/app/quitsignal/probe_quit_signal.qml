// Loaded by the real program through TAMSELO_QML_PROBE (run_quit_signal.sh):
// once the serial device's row shows it connected and the bus interface's
// row its units' product, the theme is set to Dark on the settings page
// with the row's button, the dialog's option and its OK, and "PROBE
// CHANGED" says so; the script then sends the signal. "PROBE DONE" comes
// when the program starts to quit. Ends the program with 1 and what was seen
// when a step does not come in time.
import QtQml
import QtQuick
import QtQuick.Controls
import QtTest
import com.tamselo.kxlib 1.0
import qml

Item {
    id: probe

    readonly property var stack: probeWindow ? probeWindow.stackView : null
    property string serialPrefix: ""
    property var page: null
    property var row: null
    property bool changed: false
    property bool finished: false

    function log(text) {
        console.warn("PROBE", text)
    }

    function fail(text) {
        finished = true
        log("FAIL: " + text)
        Qt.exit(1)
    }

    function click(item) {
        events.mouseClick(item, item.width / 2, item.height / 2, Qt.LeftButton, Qt.NoModifier, -1)
    }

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

    function rows() {
        const list = find(stack ? stack.get(0) : null, "localDevicesListView")
        return list ? list.contentItem.children : []
    }

    function serialRow() {
        const all = rows()
        for (let i = 0; i < all.length; ++i) {
            if (String(all[i].bindPrefix).indexOf("com.duraraverodiz.battery.") === 0 && all[i].visible)
                return all[i]
        }
        return null
    }

    function busRowReady() {
        const all = rows()
        for (let i = 0; i < all.length; ++i) {
            const r = all[i]
            if (String(r.bindPrefix).indexOf(".kxbus.") !== -1 && r.visible && r.kxbusItems && r.validPid)
                return true
        }
        return false
    }

    function seen() {
        return "serial " + (serialPrefix === "" ? "none" : serialPrefix + " connected " + connected.value)
                + ", bus ready " + busRowReady() + ", depth " + (stack ? stack.depth : -1)
                + ", dark " + VStyle.isDark()
    }

    KxQuickItem {
        id: connected
        bind: probe.serialPrefix === "" ? "" : probe.serialPrefix + "/Connected"
    }

    Connections {
        target: Qt.application
        function onAboutToQuit() {
            probe.log("DONE: quitting, " + probe.seen())
        }
    }

    TestEvent {
        id: events
    }

    Timer {
        interval: 100
        repeat: true
        running: !probe.changed && !probe.finished
        onTriggered: {
            const popup = probeWindow.onboardingPopupItem
            if (popup && popup.visible) {
                popup.close()
                return
            }
            if (probe.stack.busy || (probeWindow.isOverlayActive && !probe.row))
                return
            if (!probe.page) {
                if (probe.serialPrefix === "") {
                    const r = probe.serialRow()
                    if (r)
                        probe.serialPrefix = String(r.bindPrefix)
                    return
                }
                if (connected.value !== true || !probe.busRowReady())
                    return
                probe.log("devices up: " + probe.seen())
                probe.page = probeWindow.pushPage(ProductsHelper.pageUrl("PageSettingsTamseloConnect.qml"))
                if (!probe.page)
                    probe.fail("no settings page")
                return
            }
            if (!probe.row) {
                const r = probe.find(probe.page, "themeRow")
                const button = r ? probe.find(r, "valueButton") : null
                if (!button || !button.visible || probe.stack.currentItem !== probe.page)
                    return
                probe.row = r
                probe.click(button)
                return
            }
            const dialog = probe.row.dialog
            if (dialog.opened) {
                const radio = probe.find(dialog.contentItem, "radioButton2")
                if (!radio || !radio.visible || radio.width <= 0)
                    return
                if (!radio.checked) {
                    probe.click(radio)
                    return
                }
                probe.click(dialog.standardButton(Dialog.Ok))
                return
            }
            if (!dialog.visible && VStyle.isDark()) {
                probe.changed = true
                probe.log("CHANGED: " + probe.seen())
            }
        }
    }

    Timer {
        interval: 60000
        running: true
        onTriggered: probe.fail((probe.changed ? "no signal" : "the theme was not changed")
                                + " within 60 s: " + probe.seen())
    }
}
