import QtQml

// The serial updater tries a failed programming attempt again from the start,
// and waits out a silent line: the bar goes back to an earlier step, or
// stands still. This watch follows the bar of a running update and says
// which of the two it sees, so the user knows the update has not hung.
QtObject {
    id: watch

    // Whether the running update is one whose retries are worth a note.
    property bool active: false
    property int progress: 0
    // How long the bar may stand still before the update counts as waiting.
    property int stallNoteAfterMs: 20000

    // The bar went back since it was last at its highest.
    property bool triedAgain: false
    // The bar stood still for stallNoteAfterMs.
    property bool stalled: false
    property int _peakProgress: 0

    // The texts keep the page's translation context, which they were
    // translated under.
    readonly property string note: !active ? ""
                                   : stalled ? qsTranslate("PageFirmwareUpdate", "Waiting for the device to answer; the update keeps trying.")
                                   : triedAgain ? qsTranslate("PageFirmwareUpdate", "The last try did not go through; the update is trying again.")
                                   : ""

    // A new update starts with nothing seen.
    function reset() {
        _peakProgress = 0
        triedAgain = false
        stalled = false
    }

    onProgressChanged: {
        if (!active)
            return
        stalled = false
        _stallTimer.restart()
        if (progress > _peakProgress) {
            _peakProgress = progress
            triedAgain = false
        } else if (progress < _peakProgress) {
            triedAgain = true
        }
    }

    onActiveChanged: {
        stalled = false
        if (active)
            _stallTimer.restart()
        else
            _stallTimer.stop()
    }

    property Timer _stallTimer: Timer {
        interval: watch.stallNoteAfterMs
        onTriggered: watch.stalled = watch.active
    }
}
