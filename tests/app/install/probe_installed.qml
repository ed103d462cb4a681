// Loaded by the installed program through TAMSELO_QML_PROBE, after the
// installed tamseloconnect-set-installer-password stored "Kvt": the settings
// pages' password check takes that password in any letter case and refuses
// others; then the start-up probe checks what the pages are promised and ends
// the program.
import QtQml

QtObject {
    Component.onCompleted: {
        const failures = []
        if (!InstallerPassword.configured)
            failures.push("no installer password configured")
        for (const entry of ["Kvt", "kvt", "KVT"]) {
            if (InstallerPassword.check(entry) !== true)
                failures.push("'" + entry + "' refused")
        }
        for (const entry of ["kvu", "kv", "kvt ", ""]) {
            if (InstallerPassword.check(entry) !== false)
                failures.push("'" + entry + "' accepted")
        }
        if (failures.length > 0) {
            for (const failure of failures)
                console.error("PROBE FAIL:", failure)
            Qt.exit(1)
            return
        }
        const probe = Qt.createComponent(Qt.resolvedUrl("../startup/probe_context.qml"))
        if (probe.status !== Component.Ready) {
            console.error("PROBE FAIL:", probe.errorString())
            Qt.exit(1)
            return
        }
        probe.createObject(this)
    }
}
