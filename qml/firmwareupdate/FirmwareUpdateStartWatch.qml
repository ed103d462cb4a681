import QtQml

// A started update that shows neither progress nor a result for a while has
// failed without saying so: at its start (the device never took it) or at
// its end (the device restarted and never told how it went). The watch runs
// from the start, and again from the end of a run without a result.
QtObject {
    id: watch

    property int timeoutMs: 90000
    // The update is still waiting for a sign (started, not running, and
    // without a result).
    property bool waiting: false

    signal expired()

    function restart() {
        _timer.restart()
    }

    function stop() {
        _timer.stop()
    }

    property Timer _timer: Timer {
        objectName: "startWatch"
        interval: watch.timeoutMs
        onTriggered: {
            if (!watch.waiting)
                return
            console.warn("Firmware update: no progress and no result within", interval, "ms")
            watch.expired()
        }
    }
}
