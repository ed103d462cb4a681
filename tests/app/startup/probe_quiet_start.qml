// Loaded by the real program through TAMSELO_QML_PROBE: ends the program
// once the device scanner has tried the port that run_quiet_start.sh names
// (which cannot be opened) and, when the start seeds the firmware library,
// the seeding has ended, so that the run shows every line of
// an idle start. run_quiet_start.sh counts what reached the terminal.
import QtQml

QtObject {
    property Timer poll: Timer {
        interval: 100
        repeat: true
        running: true
        onTriggered: {
            const log = LogHandler.getLog()
            const scanned = /Opening "[^"]*not-a-port" failed/.test(log)
            const seeding = log.indexOf("Synchronizing local firmware.") >= 0
            const seeded = log.indexOf("Local firmware sync ends") >= 0
            if (scanned && (!seeding || seeded)) {
                stop()
                Qt.quit()
            }
        }
    }
}
