// Loaded through TAMSELO_QML_PROBE by the program of run_link_folder_taken.sh,
// which cannot listen for links (another user holds @FOLDER@) and was started
// with @LINK@: the link reaches the pages (its quick connect is asked once
// they are up), and the window tells the user once why links cannot reach
// it. Ends with 0 once both are seen and the message is closed, with 1 and
// the reason otherwise, or when they do not come within 30 s.
import QtQml
import QtQuick

Item {
    id: probe

    property bool linkSeen: false
    property bool told: false
    property int opened: 0
    readonly property var dialog: probeWindow ? probeWindow.appEventsItem.genericDialog : null

    function fail(text) {
        console.warn("PROBE FAIL:", text)
        Qt.exit(1)
    }

    Connections {
        target: UrlHandler
        function onQuickConnectRequested(link) {
            console.warn("PROBE LINK", link)
            if (link !== "@LINK@")
                probe.fail("another link reached the pages: " + link)
            probe.linkSeen = true
        }
    }

    Connections {
        target: probe.dialog
        function onOpened() {
            ++probe.opened
            const text = probe.dialog.text
            console.warn("PROBE TOLD", probe.dialog.title, "|", text)
            if (text.indexOf("cannot reach this window") < 0 || text.indexOf("@FOLDER@") < 0
                    || text.indexOf("belongs to another user") < 0)
                probe.fail("the message does not say why links cannot reach the window")
            probe.told = true
        }
    }

    Timer {
        interval: 100
        repeat: true
        running: true
        property double started: Date.now()
        onTriggered: {
            const popup = probeWindow.onboardingPopupItem
            if (popup && popup.visible)
                popup.close()
            if (probe.opened > 1)
                return probe.fail("the message was shown " + probe.opened + " times")
            // Closed once read, so a second telling would open it again.
            if (probe.told && probe.dialog.visible)
                probe.dialog.close()
            if (probe.linkSeen && probe.told && probe.dialog && !probe.dialog.visible
                    && probeWindow.appEventsItem._waitingMessages.length === 0) {
                console.warn("PROBE DONE")
                Qt.exit(0)
            } else if (Date.now() - started > 30000) {
                probe.fail("within 30 s: link " + probe.linkSeen + ", told " + probe.told)
            }
        }
    }
}
