import QtQuick
import QtTest
import qml

// What the inverter/charger settings page cases share: the program's grid
// codes with a fixture of two more, each case's item set and page over a
// fresh item tree, and the device values several groups of cases open with.
TestCase {
    when: windowShown

    // The InverterSettingsWindow that the case is in.
    readonly property Item frame: parent
    property var items: null

    function initTestCase() {
        // As the program's window hands it over.
        Products.ProductsHelper = ProductsHelper
        GridCodesHelper.loadGridCodesData(String(Qt.resolvedUrl("grid-codes-fixture.json")).replace(/^file:\/\//, ""))
        compare(GridCodesHelper.getGridCodeProperty(40, "id"), "40")
    }

    function cleanupTestCase() {
        if (items)
            items.destroy()
    }

    function cleanup() {
        frame.isDemoProduct = false
        frame.connected = true
        frame.isBetaFirmware = false
    }

    function produce(values) {
        for (var key in values) {
            var parts = key.split(".")
            TestTree.produce(items[parts[0]][parts[1]].uid, values[key])
        }
    }

    // The items outlive the page that shows them, as on a device page.
    function openPage(component, itemsComponent, values, fetched, bindPrefix) {
        // The last case's set and page go before the tree is cleared:
        // under a live set each of its some 1,200 items would hear its
        // node go, and their deferred deletes would run inside this
        // case's first wait.
        if (items) {
            items.destroy()
            items = null
            wait(0)
        }
        TestTree.clear()
        TestTree.addService(frame.uid)
        // Known before the set is made, as a demo set reads it at once.
        TestTree.produce(frame.uid + "/ProductId", itemsComponent === frame.hsItems ? 0xA480 : 0xA440)
        items = itemsComponent.createObject(frame)
        items.allSettingsFetched = fetched === true
        produce(values)
        var page = createTemporaryObject(component, frame, {
                                             "bindPrefix": bindPrefix || frame.uid,
                                             "items": items
                                         })
        verify(page)
        return page
    }

    function row(page, name) {
        var found = findChild(page, name)
        verify(found, name)
        return found
    }

    readonly property var fullDevice: ({
                                           "live_data.nrOfAcInputs": 1,
                                           "live_data.nrOfTrackers": 2,
                                           "capabilities.hasAlarmRelay": 1,
                                           "capabilities.hasSyncInverterSupport": 1,
                                           "ess_settings.essMode": 1,
                                           "display_settings.displayTemperatureUnit": 0,
                                           "settings_conditional_ac_in.conditionalAcInEnable": 0
                                       })

    readonly property var code40Values: ({
                                             "capabilities.gridCodeCapabilities2": 0x300,
                                             "grid_settings.gridCode": 40,
                                             "grid_settings.gridCodePasswordValid": 1,
                                             "grid_settings.acInIpOverVoltage": 110,
                                             "grid_settings.acInIpStage2FreqHigh": 51.5,
                                             "grid_settings.enableLFSMO": 1,
                                             "grid_settings.acInPfOverFreqStart": 50.2,
                                             "grid_settings.acInPuResponseMethod": 1,
                                             "grid_settings.acInPu1VoltagePercentage": 96,
                                             "grid_settings.acInPu2VoltagePercentage": 98,
                                             "grid_settings.acInPu3VoltagePercentage": 105,
                                             "grid_settings.acInRpRegulationMethod": 2,
                                             "grid_settings.acInRpCosPhiMin": 0.5
                                         })

    function subpage(page, entryName) {
        var entry = row(page, entryName)
        verify(entry.subPage, entryName)
        return entry.subPage
    }

    function toggle(r) {
        r.switchControl.toggle()
        r.switchControl.toggled()
    }
}
