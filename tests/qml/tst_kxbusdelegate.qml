import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The connection state of a bus service in the device list: its six states
// from the service's items and the 30 s window, the status line, the page a
// click opens, and the row that shows it.
Item {
    id: top
    width: 400
    height: 200

    readonly property string uid: "com.duraraverodiz.inverter.kxbus.jd3_test"

    Component {
        id: stateComponent
        ZUdiItemsKxbusDelegate {}
    }
    Component {
        id: rowComponent
        DeviceDelegate { width: 400 }
    }

    TestCase {
        name: "KxbusDelegate"
        when: windowShown

        // The catalogue as the window hands it its table; the script library
        // is shared by the test files, so it gets its old state back.
        property var savedHelper: null

        function initTestCase() {
            savedHelper = Products.ProductsHelper
            Products.ProductsHelper = ProductsHelper
        }
        function cleanupTestCase() {
            Products.ProductsHelper = savedHelper
        }

        function init() {
            TestTree.addService(top.uid)
            TestTree.setState(top.uid, 4)
        }
        function cleanup() {
            TestTree.clear()
        }

        function produce(values) {
            for (var path in values) {
                if (values[path] !== undefined)
                    TestTree.produce(top.uid + path, values[path])
            }
        }

        function make() {
            var obj = createTemporaryObject(stateComponent, top, { bindPrefix: top.uid })
            verify(obj)
            return obj
        }

        // states: 0 connectable, 1 connecting, 2 notDetected, 3 unrecognised,
        // 4 newSystem, 5 incompatibleFw
        function test_states_data() {
            return [
                { tag: "nothing yet", values: {}, timedOut: false, state: 1 },
                { tag: "nothing after the window", values: {}, timedOut: true, state: 2 },
                { tag: "interface silent within the window", values: { "/JdxNotResponding": 1 },
                  timedOut: false, state: 2 },
                { tag: "interface answering", values: { "/JdxNotResponding": 0 }, timedOut: false, state: 1 },
                { tag: "product, no version yet", values: { "/ProductId": 0x2612 }, timedOut: false, state: 0 },
                { tag: "new system", values: { "/ProductId": 0x2612, "/KxbusError": 3, "/ShortIds": 1 },
                  timedOut: false, state: 4 },
                { tag: "error 3 short id 2", values: { "/ProductId": 0x2612, "/KxbusError": 3, "/ShortIds": 2 },
                  timedOut: false, state: 3 },
                { tag: "error 17 within the window", values: { "/KxbusError": 17 }, timedOut: false, state: 1 },
                { tag: "error 17 after the window", values: { "/KxbusError": 17 }, timedOut: true, state: 3 },
                { tag: "error 4 with product", values: { "/ProductId": 0x2612, "/KxbusError": 4 },
                  timedOut: false, state: 3 },
                { tag: "other error", values: { "/ProductId": 0x2612, "/KxbusError": 5, "/FirmwareVersion": 0x505 },
                  timedOut: false, state: 0 },
                { tag: "firmware 0x1FF", values: { "/ProductId": 0x2612, "/FirmwareVersion": 0x1FF },
                  timedOut: false, state: 5 },
                { tag: "firmware 0x200", values: { "/ProductId": 0x2612, "/FirmwareVersion": 0x200 },
                  timedOut: true, state: 0 }
            ]
        }

        function test_states(data) {
            produce(data.values)
            var obj = make()
            if (data.timedOut)
                obj.connectionTimer.stop()
            compare(obj.kxbusSystemState, data.state)
        }

        function test_invalidErrorCountsAsNone() {
            produce({ "/ProductId": 0x2612, "/KxbusError": 3, "/ShortIds": 1 })
            TestTree.produce(top.uid + "/KxbusError", undefined, 1)
            var obj = make()
            compare(obj.kxbusSystemState, obj.kxbusSystemStates.connectable)
        }

        function test_statusTexts() {
            var obj = make()
            compare(obj.getStatusText(), "Retrieving data")
            compare(obj.page, "")
            produce({ "/JdxNotResponding": 1 })
            compare(obj.getStatusText(), "Can't connect, click for details")
            produce({ "/KxbusError": 4 })
            compare(obj.getStatusText(),
                    "The Parallel or multi-phase system is not recognised, click for more details.")
            produce({ "/KxbusError": 0, "/ProductId": 0x2612, "/FirmwareVersion": 0x1FF })
            verify(obj.getStatusText().indexOf("200") !== -1, obj.getStatusText())
            produce({ "/FirmwareVersion": 0x505 })
            compare(obj.getStatusText(), obj.product.model)
            verify(obj.product.model !== "")
        }

        function test_connectOpensNewWindow() {
            produce({ "/Connect": 0 })
            var obj = make()
            obj.connectionTimer.stop()
            compare(obj.kxbusSystemState, obj.kxbusSystemStates.notDetected)
            produce({ "/Connect": 1 })
            compare(obj.kxbusSystemState, obj.kxbusSystemStates.connecting)
            // A product id that goes away again falls back by the same rules.
            produce({ "/ProductId": 0x2612 })
            compare(obj.kxbusSystemState, obj.kxbusSystemStates.connectable)
            TestTree.produce(top.uid + "/ProductId", undefined, 1)
            compare(obj.kxbusSystemState, obj.kxbusSystemStates.connecting)
        }

        // The troubleshooting pages of the states a unit cannot be used in.
        function test_troubleshootingPages_data() {
            return [
                { tag: "not detected", values: {}, page: "PageKxbusTroubleshooting.qml" },
                { tag: "firmware too old", values: { "/ProductId": 0x2612, "/FirmwareVersion": 0x1FF },
                  page: "PageKxbusTroubleshooting.qml" },
                { tag: "not recognised", values: { "/ProductId": 0x2612, "/KxbusError": 17 },
                  page: "PageKxbusSystemTroubleshooting.qml" }
            ]
        }
        function test_troubleshootingPages(data) {
            produce(data.values)
            var obj = make()
            obj.connectionTimer.stop()
            compare(String(obj.page[0]), "qrc:/qml/kxbus/" + data.page)
            compare(obj.page[1].bindPrefix, top.uid)
        }

        function test_rowShowsState() {
            var row = createTemporaryObject(rowComponent, top, { bindPrefix: top.uid })
            verify(row)
            tryVerify(function() { return row.kxbusItems !== null })
            var label = findChild(row, "secondLineLabel")
            compare(label.text, "Retrieving data")
            var bar = findChild(row, "kxbusProgress")
            verify(bar && bar.visible)
            produce({ "/JdxNotResponding": 1 })
            compare(label.text, "Can't connect, click for details")
            verify(!bar.visible)
            // The row follows another bus service when the list reuses it.
            TestTree.addService(top.uid + "2")
            TestTree.setState(top.uid + "2", 4)
            row.bindPrefix = top.uid + "2"
            compare(label.text, "Retrieving data")
        }
    }
}
