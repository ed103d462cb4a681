import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Pages with tabs, each opened in the wide window (its side pane loaded too)
// and deleted with the stack that holds it; the script engine then collects
// before the deletions the page left for later. The next page opened loads:
// what the gone page left behind is not torn down from inside the collector,
// where a dialog's handler broke the engine's heap and the next page crashed.
TestCase {
    id: testCase
    name: "PageTeardown"
    when: windowShown

    readonly property string service: "com.test.teardown"
    property var window: null
    // The window whose stack went, kept until the case ends.
    property var emptied: null

    Component {
        id: emptyPage
        VPage {}
    }

    function initTestCase() {
        Products.ProductsHelper = ProductsHelper
    }

    function cleanup() {
        for (const w of [window, emptied]) {
            if (w)
                w.destroy()
        }
        window = null
        emptied = null
        wait(0)
        TestTree.clear()
    }

    function makeWindow(firstPage) {
        const harness = Qt.createComponent("DeviceListHarness.qml")
        verify(harness.status === Component.Ready, harness.errorString())
        window = harness.createObject(null, { "firstPage": firstPage, "width": 1280, "height": 800 })
        verify(window)
        tryCompare(VStyle, "windowWidth", 1280)
        verify(VStyle.useLargeScreenLayout)
        return window
    }

    // A device page as the demo library opens it, from its demo file.
    function openDemo(data) {
        const url = "qrc:/settings_files/demos/" + data.demo
        const ids = SettingsManager.getProductIds(url)
        compare(ids.length, 1, url)
        const uid = SettingsManager.createFakeTarget(url, ids[0])
        verify(uid !== "", url)
        makeWindow(null)
        window.stackView.push(emptyPage, {}, StackView.Immediate)
        window.pushPage(window.pageArgument(Products.getDeviceDetails(ids[0]).page, { "bindPrefix": uid }))
        tryCompare(window.stackView, "depth", 2)
        tryCompare(window.stackView, "busy", false, 5000)
        const page = window.stackView.currentItem
        tryCompare(page, "itemsLoadAllowed", true, 5000)
        return page
    }

    // A device page over a device of the test tree that connects once the
    // page is up.
    function openDevice(data) {
        TestTree.clear()
        TestTree.addService(service)
        TestTree.produce(service + "/ProductId", data.pid)
        TestTree.produce(service + "/Mgmt/Connection", data.connection)
        TestTree.produce(service + "/Connect", 1)
        TestTree.produce(service + "/Connected", false)
        TestTree.produce(service + "/ConnectionProgress", 0)
        for (const path in data.values || {})
            TestTree.produce(service + path, data.values[path])
        makeWindow(null)
        window.stackView.push(emptyPage, {}, StackView.Immediate)
        window.stackView.push(data.url, { "bindPrefix": service })
        tryCompare(window.stackView, "depth", 2)
        const page = window.stackView.currentItem
        tryCompare(page, "completed", true)
        TestTree.produce(service + "/ConnectionProgress", 1)
        TestTree.produce(service + "/Connected", true)
        tryCompare(page, "itemsLoadAllowed", true, 5000)
        return page
    }

    function openList() {
        makeWindow(null)
        window.settings.setValue("pendingScan", false)
        window.stackView.push("qrc:/qml/devicelist/DeviceList.qml", {}, StackView.Immediate)
        tryCompare(window.stackView, "depth", 1)
        return window.stackView.currentItem
    }

    function open(data) {
        if (data.demo)
            return openDemo(data)
        if (data.url)
            return openDevice(data)
        return openList()
    }

    function test_collectionAfterPageGone_data() {
        return [
            { tag: "bus inverter", demo: "inverters_chargers/Felmar_2612_2612.vozo", type: "PageKxBus" },
            { tag: "tolvik", url: "qrc:/qml/energymeter/PageTolvik.qml", pid: 0xC02F, connection: "MQTT",
              type: "PageTolvik" },
            { tag: "energy meter", demo: "energymeter/Energy_Meter_A1B1_a1b1.vozo", type: "PageEnergyMeter" },
            { tag: "solar charger", demo: "solar_charger/Korvel_Charger_A053_a053.vozo", type: "PageSolarCharger" },
            { tag: "pimbrel", demo: "pimbrel/Rezur_OVA_NG_12_200_a3e9.vozo", type: "PagePimbrel" },
            { tag: "tavok rezur OVA", demo: "tavokrezurova/500_a3e5.vozo", type: "PageTavokRezurOVA" },
            { tag: "tavok rezur OVA digital", demo: "tavokrezurova/500_NG_a3e4.vozo",
              type: "PageTavokRezurOvaDigital" },
            { tag: "tavok ion BMS", url: "qrc:/qml/modularbms/PageTavokIonBMS.qml", pid: 0xA3F0,
              connection: "Bluetooth LE", type: "PageTavokIonBMS" },
            { tag: "battery monitor", demo: "zcm/Battery_monitor_A381_a381.vozo", type: "PageBatteryMonitor" },
            { tag: "gateway", url: "qrc:/qml/gateway/PageOrlinDevice.qml", pid: 0xC001, connection: "MQTT",
              values: { "/QpnId": "c0619ab2", "/CustomName": "Boat" }, type: "PageOrlinDevice" },
            { tag: "device list", type: "DeviceList" }
        ]
    }

    function test_collectionAfterPageGone(data) {
        const page = open(data)
        verify(String(page).startsWith(data.type), String(page))
        window.stackView.destroy()
        wait(0)
        gc()
        emptied = window
        const next = open(data)
        verify(String(next).startsWith(data.type), String(next))
        tryVerify(() => next.visible && next.width === 1280, 5000, "the next page shown")
    }
}
