// Loaded by the real program through TAMSELO_QML_PROBE: scans the serial
// line the test named and waits for the device's update offer, which can
// only come from the .xup file in the program's folder. Ends the program
// with 0 when the offer is there, 1 when it has not come in 40 s.
import QtQml
import QtQml.Models
import com.tamselo.kxlib 1.0

QtObject {
    id: probe

    property var offers: Instantiator {
        model: localDevices
        delegate: QtObject {
            property KxQuickItem available: KxQuickItem { bind: model.path + "/Update/Available" }
            property KxQuickItem toVersion: KxQuickItem { bind: model.path + "/Update/ToVersion" }
        }
    }

    property var poll: Timer {
        interval: 100
        repeat: true
        running: true
        onTriggered: {
            for (let i = 0; i < probe.offers.count; ++i) {
                const offer = probe.offers.objectAt(i)
                // A number whose bit 0 is the offer, bit 1 its being mandatory.
                if (offer && (Number(offer.available.value) & 1)) {
                    console.info("PROBE DONE offer of version", offer.toVersion.value)
                    Qt.exit(0)
                    return
                }
            }
        }
    }

    property var giveUp: Timer {
        interval: 40000
        running: true
        onTriggered: {
            const values = []
            for (let i = 0; i < probe.offers.count; ++i) {
                const offer = probe.offers.objectAt(i)
                values.push(offer ? offer.available.bind + "=" + offer.available.value : "none")
            }
            console.error("PROBE FAIL: no update offer;", probe.offers.count, "devices:", values)
            Qt.exit(1)
        }
    }

    Component.onCompleted: DeviceDiscovery.start(false, true, false)
}
