import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The network button of a device page and its dialog over a device service
// of the test tree: what the device shares, the message that says which
// way, and the synchronised-charging flag that pages read through the
// button, also while the dialog is closed.
Item {
    id: top
    width: 480
    height: 700

    readonly property string service: "com.test.networking"

    // What the device page gives the button by name.
    property QtObject items: QtObject {
        property bool isNetworking: true
        property string bleNetworkPrefix: top.service + "/BleNetwork"
        readonly property QtObject ble_networking: QtObject {
            readonly property ZUdiItem nrOfReceivedKxregs: ZUdiItem {
                bind: Utils.path(top.service, "/BleNetwork/Receiving/NrOfReceivedKxregs")
            }
            readonly property ZUdiItem nrOfTransmittedKxregs: ZUdiItem {
                bind: Utils.path(top.service, "/BleNetwork/Transmitting/NrOfTransmittedKxregs")
            }
        }
    }

    Component {
        id: buttonComponent
        Item {
            width: 300
            height: 200
            property alias button: button
            ButtonDaRaruzNetworking { id: button }
        }
    }

    Component {
        id: paneComponent
        Rectangle {
            width: 300
            height: 120
            color: VStyle.tamseloColor
            ButtonDaRaruzNetworking {}
        }
    }

    TestCase {
        name: "DaRaruzNetworking"
        when: windowShown

        readonly property string transmitting: "This product is configured for DA.Raruz networking and is transmitting the following data to the network."
        readonly property string receiving: "This product is configured for DA.Raruz networking and is receiving the following data from the network."
        readonly property string waiting: "This product is configured for DA.Raruz networking and is waiting for data."

        function initTestCase() {
            VStyle.windowWidth = top.width
            VStyle.windowHeight = top.height
        }

        function init() {
            TestTree.clear()
            TestTree.addService(top.service)
            top.items.isNetworking = true
        }

        function cleanupTestCase() {
            TestTree.clear()
        }

        function produce(values) {
            for (const path in values)
                TestTree.produce(Utils.path(top.service, "/BleNetwork" + path), values[path])
        }

        function network(received, transmitted) {
            const values = {}
            values["/Receiving/NrOfReceivedKxregs"] = received.length
            values["/Transmitting/NrOfTransmittedKxregs"] = transmitted.length
            received.forEach((r, n) => {
                values["/Receiving/" + n + "/Kxreg"] = r[0]
                values["/Receiving/" + n + "/SenderId"] = r[1]
            })
            transmitted.forEach((t, n) => { values["/Transmitting/" + n + "/Kxreg"] = t })
            produce(values)
        }

        function shownRows(dialog, column) {
            const col = findChild(dialog.contentItem, column)
            const out = []
            for (let i = 0; i < col.children.length; ++i) {
                const row = col.children[i]
                if (row.objectName.endsWith("Row") && row.visible)
                    out.push(row.text)
            }
            return out
        }

        function test_outsideANetwork() {
            top.items.isNetworking = false
            const host = createTemporaryObject(buttonComponent, top)
            verify(!host.button.enabled)
            verify(!findChild(host.button, "networkIcon").visible)
            top.items.isNetworking = true
            verify(host.button.enabled)
            verify(findChild(host.button, "networkIcon").visible)
        }

        function test_whatIsShared_data() {
            return [
                { tag: "transmits and receives", received: [[0xED8D, "HQ1"], [0xEDEC, "HQ2"]], transmitted: [0xED8C],
                  text: "transmitting", receivedRows: ["Battery voltage", "Battery temperature"], transmittedRows: ["Battery current"],
                  parallel: false },
                { tag: "only synchronised charging", received: [[0xEC3E, "HQ3"]], transmitted: [],
                  text: "waiting", receivedRows: [], transmittedRows: [], parallel: true },
                { tag: "receives from nobody", received: [[0xED8D, "---"], [0xEC3E, "---"]], transmitted: [],
                  text: "waiting", receivedRows: [], transmittedRows: [], parallel: false },
                { tag: "receives", received: [[0xED8D, "---"], [0xEDEC, "HQ2"]], transmitted: [],
                  text: "receiving", receivedRows: ["Battery temperature"], transmittedRows: [], parallel: false },
                { tag: "output battery of a converter", received: [[0xED8D, "HQ1"]], transmitted: [0xED8D], output: true,
                  text: "transmitting", receivedRows: ["Output battery voltage"], transmittedRows: ["Battery voltage"],
                  parallel: false },
                { tag: "register without a name", received: [[0x1234, "HQ1"]], transmitted: [],
                  text: "receiving", receivedRows: [""], transmittedRows: [], parallel: false }
            ]
        }

        function test_whatIsShared(data) {
            network(data.received, data.transmitted)
            const host = createTemporaryObject(buttonComponent, top)
            host.button.appliesToOutputBattery = data.output === true
            tryCompare(host.button, "parallelOperation", data.parallel)
            mouseClick(host.button)
            const dialog = host.button.dialog
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "DA.Raruz networking")
            tryCompare(dialog, "text", this[data.text])
            compare(shownRows(dialog, "receivedColumn"), data.receivedRows)
            compare(shownRows(dialog, "transmittedColumn"), data.transmittedRows)
            compare(findChild(dialog.contentItem, "syncChargingNote").visible, data.parallel)
            if (ShotsDir !== "" && data.tag === "transmits and receives") {
                for (const theme of [1, 2]) {
                    VStyle.themeMode = theme
                    wait(400)
                    grabImage(top).save(ShotsDir + "/dararuz-network-info-" + (theme === 2 ? "dark" : "light") + ".png")
                }
                VStyle.themeMode = 0
            }
            dialog.close()
            tryCompare(dialog, "visible", false)
        }

        // The icon in the corner of a main pane of either theme's colour.
        function test_pictures() {
            if (ShotsDir === "")
                skip("no pictures asked for")
            network([[0xED8D, "HQ1"]], [])
            for (const theme of [1, 2]) {
                VStyle.themeMode = theme
                const host = createTemporaryObject(paneComponent, top)
                wait(300)
                grabImage(host).save(ShotsDir + "/dararuz-network-button-" + (theme === 2 ? "dark" : "light") + ".png")
            }
            VStyle.themeMode = 0
        }

        // The flag follows the sender with the dialog closed, and keeps its
        // last value once the entry has gone.
        function test_parallelOperationFollowsTheDevice() {
            network([[0xEC3E, "HQ3"]], [])
            const host = createTemporaryObject(buttonComponent, top)
            tryCompare(host.button, "parallelOperation", true)
            produce({ "/Receiving/0/SenderId": "---" })
            tryCompare(host.button, "parallelOperation", false)
            produce({ "/Receiving/0/SenderId": "HQ4" })
            tryCompare(host.button, "parallelOperation", true)
            produce({ "/Receiving/NrOfReceivedKxregs": 0 })
            wait(50)
            verify(host.button.parallelOperation, "kept after the entry went")
        }
    }
}
