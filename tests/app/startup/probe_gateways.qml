// Loaded by the real program through TAMSELO_QML_PROBE: starts the device
// scanner without any search and waits for the two gateway interfaces, the
// local network's on interface 0 and the portal's on interface 1, to appear
// as devices named by their interface names and ids. Ends the program with 0
// when both are there, 1 when they have not come in 20 s.
import QtQml
import com.tamselo.kxlib 1.0

QtObject {
    id: probe

    property KxQuickItem local: KxQuickItem {
        bind: "com.duraraverodiz.swinterface.mqtt_local_0/Connected"
    }
    property KxQuickItem portal: KxQuickItem {
        bind: "com.duraraverodiz.swinterface.mqtt_qpn_1/Connected"
    }
    readonly property var interfaces: [local, portal]

    property var poll: Timer {
        interval: 100
        repeat: true
        running: true
        onTriggered: {
            if (probe.interfaces.every(item => item.value !== undefined)) {
                console.info("PROBE DONE gateway interfaces present")
                Qt.exit(0)
            }
        }
    }

    property var giveUp: Timer {
        interval: 20000
        running: true
        onTriggered: {
            for (const item of probe.interfaces)
                if (item.value === undefined)
                    console.error("PROBE FAIL: no gateway interface device", item.uid)
            Qt.exit(1)
        }
    }

    Component.onCompleted: DeviceDiscovery.start(false, false, false)
}
