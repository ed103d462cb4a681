// Loaded by the real program through TAMSELO_QML_PROBE: ends the program
// once the device scanner has tried the port that run_quiet_start.sh names
// (which cannot be opened) and the firmware library has found itself in step
// with the program or has ended its seeding, so that the run shows every line
// of an idle start. run_quiet_start.sh counts what reached the terminal.
import QtQml

QtObject {
    property Timer poll: Timer {
        interval: 100
        repeat: true
        running: true
        onTriggered: {
            const log = LogHandler.getLog()
            const scanned = /Opening "[^"]*not-a-port" failed/.test(log)
            const library = log.indexOf("Local firmware is already synchronized.") >= 0
                    || log.indexOf("Local firmware sync ends") >= 0
            if (scanned && library) {
                stop()
                Qt.quit()
            }
        }
    }
}
