import QtQuick
import QtQuick.Controls
import QtTest
import qml

// A device that already reports an alarm, an error or a blown fuse when its
// page opens: each family's page raises the alert in its drawer, though the
// value came before the page, its drawer and its item set existed and never
// changes again.
Item {
    id: top
    width: 400
    height: 800

    readonly property string service: "com.test.alertsbefore"
    property bool isDemoProduct: false

    Component { id: tavokNg; PageTavokRezurOvaDigital {} }
    Component { id: tavok; PageTavokRezurOVA {} }
    Component { id: rezurOva; PageRezurOva {} }
    Component { id: pimbrel; PagePimbrel {} }
    Component { id: solarCharger; PageSolarCharger {} }
    Component { id: smartCharger; PageSmartCharger {} }
    Component { id: buckBoost; PageBuckBoost {} }
    Component { id: energyMeter; PageEnergyMeter {} }

    TestCase {
        id: testCase
        name: "AlertsBeforePage"
        when: windowShown

        property var savedHelper: null

        function initTestCase() {
            VStyle.windowWidth = top.width
            savedHelper = Products.ProductsHelper
            Products.ProductsHelper = ProductsHelper
        }

        function cleanupTestCase() {
            Products.ProductsHelper = savedHelper
        }

        function init() {
            TestTree.addService(top.service)
        }

        function cleanup() {
            TestTree.clear()
        }

        function test_alertOfAnEarlierValue_data() {
            return [
                { "tag": "NG modular BMS, blown fuse", "page": tavokNg, "pid": 0xA3E4,
                  "values": { "/Distributor/A/Fuse/0/Status": 3 } },
                { "tag": "NG modular BMS, older fuse word", "page": tavokNg, "pid": 0xA3E4,
                  "values": { "/Distributor/FuseStatus": 0x2 } },
                { "tag": "NG modular BMS, lost distributor", "page": tavokNg, "pid": 0xA3E4,
                  "values": { "/Distributor/B/Status": 3 } },
                { "tag": "modular BMS, low cell voltage", "page": tavok, "pid": 0xA3E9,
                  "values": { "/Alarms/LowCellVoltage": 2 } },
                { "tag": "modular BMS, error", "page": tavok, "pid": 0xA3E9, "values": { "/Bms/Error": 9 } },
                { "tag": "rezur OVA, short circuit", "page": rezurOva, "pid": 0xA3E8,
                  "values": { "/Alarms/ShortCircuit": 2 } },
                { "tag": "pimbrel, low cell voltage", "page": pimbrel, "pid": 0xA1C1,
                  "values": { "/Alarms/LowCellVoltage": 2 } },
                { "tag": "solar charger, error", "page": solarCharger, "pid": 0xA053,
                  "values": { "/ErrorCode": 2 } },
                { "tag": "smart charger, error", "page": smartCharger, "pid": 0xA330,
                  "values": { "/ErrorCode": 2 } },
                { "tag": "buck-boost, error", "page": buckBoost, "pid": 0xA3C0, "values": { "/ErrorCode": 2 } },
                { "tag": "energy meter, error", "page": energyMeter, "pid": 0xA3D5,
                  "values": { "/ErrorCode": 116 } }
            ]
        }

        function test_alertOfAnEarlierValue(data) {
            TestTree.produce(Utils.path(top.service, "/ProductId"), data.pid)
            TestTree.produce(Utils.path(top.service, "/Connected"), 1)
            for (const path in data.values)
                TestTree.produce(Utils.path(top.service, path), data.values[path])
            const page = createTemporaryObject(data.page, top, { "bindPrefix": top.service, "width": top.width,
                                                                 "height": top.height })
            verify(page)
            tryVerify(() => page.items !== null)
            tryVerify(() => page.notifications.numOfAlarms > 0, 3000,
                      "no alert for " + JSON.stringify(data.values))
        }
    }
}
