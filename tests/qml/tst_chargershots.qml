import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Pictures of the Branvo and Branvo L device pages, the Branvo L settings
// and the chargers' debug page over the test tree, in both themes, saved
// when TC_SHOTS_DIR names a folder (run under xvfb-run, and with
// TC_QML_DEBUG_BUILD=1 for the debug-only parts).
TestCase {
    id: testCase
    name: "ChargerShots"
    width: 480
    height: 900
    when: windowShown

    readonly property Item host: parent
    readonly property string service: "com.test.chargershots"

    Component {
        id: branvoLComponent
        PageBranvoLCharger { width: testCase.width; height: testCase.height }
    }
    Component {
        id: branvoComponent
        PageBranvoCharger { width: testCase.width; height: testCase.height }
    }
    Component {
        id: branvoLSettingsComponent
        PageSettingsBranvoLCharger { width: testCase.width; height: testCase.height }
    }
    Component {
        id: debugComponent
        PageDebugSmartCharger { width: testCase.width; height: testCase.height }
    }
    Component {
        id: smartItemsComponent
        ZUdiItemsSmartCharger {}
    }
    Component {
        id: branvoLItemsComponent
        ZUdiItemsBranvoLCharger {}
    }

    function uid(path) {
        return Utils.path(service, path)
    }

    function produce(values) {
        for (var path in values)
            TestTree.produce(uid(path), values[path])
    }

    function initTestCase() {
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        Products.ProductsHelper = ProductsHelper
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    function init() {
        TestTree.addService(service)
        produce({ "/Connected": true })
    }

    function cleanup() {
        TestTree.clear()
    }

    function cleanupTestCase() {
        VStyle.themeMode = 0
    }

    function save(name, theme) {
        wait(700)
        const target = host.Window.window ? host.Window.window.contentItem : host
        let done = false
        let ok = false
        target.grabToImage(function (result) {
            ok = result.saveToFile(TestShotsDir + "/" + name + "-" + (theme === 1 ? "light" : "dark") + ".png")
            done = true
        })
        tryVerify(function () { return done })
        verify(ok)
    }

    function page(component, values) {
        produce(values)
        var p = createTemporaryObject(component, host, { "bindPrefix": service })
        tryVerify(function () { return p.items !== null }, 5000)
        p.itemsLoadAllowed = true
        // The tree answers at once; the frame's fetching overlay need not wait.
        p.items.liveDataReady = true
        p.items.allSettingsFetched = true
        return p
    }

    function test_shots_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_shots(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        var branvoLValues = {
            "/ProductId": 0xA37D, "/Dc/0/Voltage": 13.55, "/Dc/0/Current": 18.3,
            "/Ostmer/Chopper/DutyCyle/Raw": 42.5, "/Ostmer/Chopper/DutyCyle/Filtered": 41.9,
            "/Ostmer/Chopper/DutyCyle/Estimated": 42.0, "/Ostmer/Chopper/Frequency": 19998.7,
            "/Ostmer/Chopper/Periods": 255, "/Ostmer/Chopper/PeriodsSkipped": 2, "/ErrorCode": 0,
            "/Ostmer/Chopper/Edges": 512, "/Ostmer/Chopper/PeriodsSkippedAccumulated": 1234,
            "/Settings/PowerSupplyModeVoltage": 13.8, "/Settings/ChargeCurrentLimit": 20
        }
        var branvoL = page(branvoLComponent, branvoLValues)
        save("branvo-l", data.theme)
        branvoL.destroy()

        var items = createTemporaryObject(branvoLItemsComponent, host, { "bindPrefix": service })
        createTemporaryObject(branvoLSettingsComponent, host,
                              { "bindPrefix": service, "items": items, "isDemoProduct": true })
        save("branvo-l-settings", data.theme)
        TestTree.clear()
        init()

        var branvo = page(branvoComponent, { "/ProductId": 0xA341, "/State": 4, "/Dc/0/Voltage": 14.3,
                              "/Dc/0/Current": 12.1, "/NrOfOutputs": 1 })
        save("branvo", data.theme)
        branvo.destroy()
        TestTree.clear()
        init()

        produce({ "/ProductId": 0xA37D, "/ProductName": "\u0000", "/Serial": "HQ2250A37DA",
                    "/FirmwareVersion": 0x0109, "/Uptime": 93784, "/NrOfOutputs": 1, "/CustomName": "<i>bench</i>",
                    "/Settings/BatteryType": 2, "/Lmw/LowCurrentMode/Mode": 0, "/Capabilities/HasLowCurrentMode": 1,
                    "/Capabilities/HasNightMode": 1, "/CustomState": 0x11, "/Dc/0/Voltage": 13.55,
                    "/Dc/0/Current": 18.3, "/State": 4, "/ErrorCode": 0, "/Link/NetworkStatus/Standalone": 1,
                    "/ResetDetection": 0 })
        var smartItems = createTemporaryObject(smartItemsComponent, host, { "bindPrefix": service })
        createTemporaryObject(debugComponent, host, { "bindPrefix": service, "items": smartItems })
        save("debug", data.theme)
    }
}
