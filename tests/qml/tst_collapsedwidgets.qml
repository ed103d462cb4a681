import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Every device page whose headline widget collapses in the narrow layout,
// over the test tree: the widget collapsed to its bar, a click on every point
// of the bar writes nothing and opens nothing. What the widget shows while
// open lies under the bar or is clipped away with the widget. (The lithium,
// quendo, inverter and bus dongle pages keep their widget open.)
Item {
    id: top
    width: 400
    height: 800

    readonly property string service: "com.test.collapsed"
    property bool isDemoProduct: false

    // The values that make each page's controls show: modes, switches,
    // states, the BMS words and the fuse type.
    readonly property var values: ({
        "/Mode": 4, "/State": 3, "/Dc/0/Voltage": 12.8, "/Dc/0/Current": 1.5, "/Soc": 80,
        "/Settings/FuseType": 1, "/Settings/Bms": 0x04, "/Bms/Flags": 0, "/Load/State": 1,
        "/Settings/ChargeEnabled": 1, "/Settings/Mode": 1, "/DeviceOffReason": 0,
        "/EmergencyCharge/Control": 0, "/Ble/AdvertisementMode": 1
    })

    Component { id: rezurOva; PageRezurOva {} }
    Component { id: zezurOroDa; PageZezurOroDA {} }
    Component { id: pimbrel; PagePimbrel {} }
    Component { id: tavokRezurOva; TavokRezurOvaDevicePage {} }
    Component { id: tavokIon; PageTavokIonBMS {} }
    Component { id: batteryMonitor; BatteryMonitorDevicePage {} }
    Component { id: solarCharger; PageSolarCharger {} }
    Component { id: smartCharger; PageSmartCharger {} }
    Component { id: buckBoost; PageBuckBoost {} }
    Component { id: morrin; PageMorrinCharger {} }
    Component { id: energyMeter; PageEnergyMeter {} }
    Component { id: tolvik; PageTolvik {} }
    Component { id: brevan; PageBrevan {} }
    Component { id: strevin; PageStrevin {} }

    TestCase {
        id: testCase
        name: "CollapsedWidgets"
        when: windowShown

        property var savedHelper: null

        function initTestCase() {
            VStyle.windowWidth = top.width
            verify(!VStyle.useLargeScreenLayout)
            savedHelper = Products.ProductsHelper
            Products.ProductsHelper = ProductsHelper
        }

        function cleanupTestCase() {
            Products.ProductsHelper = savedHelper
        }

        function init() {
            TestTree.addService(top.service)
            TestTree.clearWrites()
        }

        function cleanup() {
            TestTree.clear()
        }

        // The collapsible widget: the pane that holds the bar.
        function widgetOf(from) {
            let item = findChild(from, "collapsedBar")
            while (item && item.isContractable === undefined)
                item = item.parent
            return item
        }

        // What the overlay shows: the popups that are open.
        function openPopups() {
            const overlay = top.Overlay.overlay
            return Array.prototype.filter.call(overlay.children, c => c.visible).map(c => String(c))
        }

        function test_barTakesNoClick_data() {
            return [
                { "tag": "rezur OVA", "page": rezurOva, "pid": 0xA3E8 },
                { "tag": "zezur ORO DA", "page": zezurOroDa, "pid": 0xA3E0 },
                { "tag": "pimbrel", "page": pimbrel, "pid": 0xA1C1 },
                { "tag": "tavok rezur OVA", "page": tavokRezurOva, "pid": 0xA3E4 },
                { "tag": "tavok ion BMS", "page": tavokIon, "pid": 0xA3F0 },
                { "tag": "battery monitor", "page": batteryMonitor, "pid": 0xA381 },
                { "tag": "solar charger", "page": solarCharger, "pid": 0xA053 },
                { "tag": "smart charger", "page": smartCharger, "pid": 0xA330 },
                { "tag": "buck-boost", "page": buckBoost, "pid": 0xA3C0 },
                { "tag": "morrin charger", "page": morrin, "pid": 0xA340 },
                { "tag": "energy meter", "page": energyMeter, "pid": 0xA3D5 },
                { "tag": "tolvik", "page": tolvik, "pid": 0xA3D6 },
                { "tag": "brevan", "page": brevan, "pid": 0xC030 },
                { "tag": "strevin gateway", "page": strevin, "pid": 0xC021 }
            ]
        }

        function test_barTakesNoClick(data) {
            TestTree.produce(Utils.path(top.service, "/ProductId"), data.pid)
            TestTree.produce(Utils.path(top.service, "/Connected"), 1)
            for (const path in top.values)
                TestTree.produce(Utils.path(top.service, path), top.values[path])
            const page = createTemporaryObject(data.page, top, { "bindPrefix": top.service, "width": top.width,
                                                                 "height": top.height })
            verify(page)
            tryVerify(() => page.items !== null)
            page.items.allSettingsFetched = true
            page.itemsLoadAllowed = true
            const widget = widgetOf(page)
            verify(widget, "no collapsible widget")
            tryVerify(() => widget.isContractable)
            widget.dragging(10000)
            compare(widget.y, widget.minY)
            waitForRendering(page)
            TestTree.clearWrites()
            // The bar, in the widget's own coordinates: its last minHeight.
            const top_ = widget.maxHeight - widget.minHeight
            for (let y = top_ + 1; y < widget.maxHeight; y += 4) {
                for (let x = 1; x < widget.width; x += 6) {
                    mouseClick(widget, x, y)
                    compare(openPopups(), [], "a click at " + x + "," + y + " opened a popup")
                }
            }
            compare(TestTree.writes(), [])
        }
    }
}
