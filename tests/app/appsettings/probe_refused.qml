// Loaded by the real program through TAMSELO_QML_PROBE over a preferences
// file it may not write: chooses German on the settings page as
// probe_choose.qml does, prints what the window then tells and ends the
// program.
import QtQml
import QtQuick
import qml

QtObject {
    id: probe

    function find(item, name) {
        if (!item)
            return null
        if (item.objectName === name)
            return item
        const kids = item.children
        for (let i = 0; kids && i < kids.length; ++i) {
            const hit = find(kids[i], name)
            if (hit)
                return hit
        }
        return null
    }

    property var start: Timer {
        interval: 500
        running: true
        onTriggered: {
            const page = probeWindow.pushPage(ProductsHelper.pageUrl("PageSettingsTamseloConnect.qml"))
            const row = probe.find(page, "languageRow")
            for (let i = 0; i < row.values.count; ++i) {
                if (row.values.get(i).value === "de")
                    row.currentIndex = i
            }
            row.onAcceptedAction()
            told.running = true
        }
    }

    // The window's message, once it is open.
    property var told: Timer {
        interval: 100
        repeat: true
        property int left: 100
        onTriggered: {
            const dialog = probeWindow.appEventsItem.genericDialog
            if (dialog && dialog.visible) {
                console.warn("PROBE told: " + dialog.title + " | " + dialog.text)
                Qt.exit(0)
            } else if (--left === 0) {
                console.warn("PROBE told nothing")
                Qt.exit(1)
            }
        }
    }
}
