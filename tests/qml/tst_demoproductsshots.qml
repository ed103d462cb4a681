import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Pictures of the demo library for a person to look at, light and dark; only
// when TC_SHOTS_DIR names a folder: the families, a search's results under
// their family headings, and the page of one demo product of several
// families.
TestCase {
    id: testCase
    name: "DemoProductsShots"
    when: windowShown
    width: 480
    height: 760
    visible: true

    readonly property Item host: parent

    Component {
        id: emptyPage
        Item {}
    }

    Component {
        id: pageComponent
        PageDemoProducts {
            width: testCase.width
            height: testCase.height
        }
    }

    function initTestCase() {
        Products.ProductsHelper = ProductsHelper
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }

    function cleanup() {
        TestTree.clear()
        VStyle.themeMode = 1
    }

    function save(name, theme) {
        wait(500)
        var target = host.Window.window ? host.Window.window.contentItem : host
        var done = false
        var ok = false
        target.grabToImage(function (result) {
            ok = result.saveToFile(TestShotsDir + "/demo-" + name + "-" + (theme === 1 ? "light" : "dark") + ".png")
            done = true
        })
        tryVerify(function () { return done })
        verify(ok)
    }

    function test_library_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_library(data) {
        // A skip in initTestCase does not stop the data rows.
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        var page = createTemporaryObject(pageComponent, host)
        tryVerify(function () { return page.indexReady }, 10000)
        save("1-families", data.theme)
        findChild(page, "searchToggle").clicked()
        findChild(page, "searchPane").text = "charger"
        tryVerify(function () { return findChild(page, "searchResultsModel").count > 0 }, 2000)
        save("2-searched", data.theme)
    }

    function test_products_data() {
        var files = [
            // Tall enough for its Input and Relay sections under the dial.
            ["battery-monitor", "zcm/Battery_monitor_A381_a381.vozo", 1000],
            ["energy-meter", "energymeter/Energy_Meter_A1B1_a1b1.vozo"],
            ["strevin", "strevin/Strevin_520_c021.vozo"],
            ["pimbrel", "pimbrel/Rezur_OVA_NG_12_200_a3e9.vozo"],
            ["rezur-ova", "rezurova/Rezur_OVA_12_200_a3e8.vozo"],
            ["zezur-oro-da", "zezuroroda/Zezur_ORO_DA_A3E0_a3e0.vozo"],
            ["nuvrel-ng", "nuvrelng/Nuvrel_NG_A1D0_a1d0.vozo"],
            ["zivar-bms", "kxbusbms/ZE_Vez_IDE_VU_a3ed.vozo"],
            ["quendo-smart", "quendosmart/Quendo_Smart_A3C0_a3c0.vozo"],
            ["quiltar", "quiltar/Quiltar_A3A4_a3a4.vozo"],
            ["pramel", "pramel/24V_A0EE_a0ee.vozo"],
            ["tressan", "tressan_charger/IP65_12_10_a339.vozo"],
            ["inverter-qf", "inverter_qf/Rodavavi_DA_A401_a401.vozo"],
            ["ombrin", "ombrin/12_8V_20Ah_a185.vozo"],
            ["brevan", "brevan/750_c050.vozo"],
            ["smart-guldren", "grt/12V_24V_100A_a3b1.vozo"],
            ["inverter", "alvest_inverter/Inverter_A234_a234.vozo"]
        ]
        var rows = []
        for (var i = 0; i < files.length; ++i) {
            var height = files[i][2] || 760
            rows.push({ tag: files[i][0] + " light", name: files[i][0], file: files[i][1], theme: 1, height: height })
            rows.push({ tag: files[i][0] + " dark", name: files[i][0], file: files[i][1], theme: 2, height: height })
        }
        return rows
    }

    function test_products(data) {
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        var file = "qrc:/settings_files/demos/" + data.file
        var ids = SettingsManager.getProductIds(file)
        compare(ids.length, 1, file)
        var uid = SettingsManager.createFakeTarget(file, ids[0])
        verify(uid !== "", file)
        var harness = Qt.createComponent("DeviceListHarness.qml")
        var window = createTemporaryObject(harness, null, { "firstPage": null, "width": 480, "height": data.height })
        window.stackView.push(emptyPage, {}, StackView.Immediate)
        window.pushPage(window.pageArgument(Products.getDeviceDetails(ids[0]).page, { "bindPrefix": uid }))
        tryCompare(window.stackView, "depth", 2)
        tryCompare(window.stackView.currentItem, "itemsLoadAllowed", true, 5000)
        // The connect pane's fade.
        wait(1000)
        waitForRendering(window.contentItem)
        var path = TestShotsDir + "/demo-product-" + data.name + "-" + (data.theme === 1 ? "light" : "dark") + ".png"
        grabImage(window.contentItem).save(path)
    }

    // A demo's Trends tab on its recorded history, at the size of a desktop
    // window.
    function test_trends_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    function test_trends(data) {
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        var file = "qrc:/settings_files/demos/zcm/Battery_monitor_0200_0200.vozo"
        var uid = SettingsManager.createFakeTarget(file, 0x0200)
        var harness = Qt.createComponent("DeviceListHarness.qml")
        var window = createTemporaryObject(harness, null, { "firstPage": null, "width": 1280, "height": 800 })
        window.stackView.push(emptyPage, {}, StackView.Immediate)
        window.pushPage(window.pageArgument(Products.getDeviceDetails(0x0200).page, { "bindPrefix": uid }))
        tryCompare(window.stackView, "depth", 2)
        var page = window.stackView.currentItem
        tryCompare(page, "itemsLoadAllowed", true, 5000)
        var tab = null
        tryVerify(function () { tab = findText(page, "Trends"); return tab !== null }, 5000)
        mouseClick(tab)
        tryCompare(trendsManager, "trendsFetched", true, 5000)
        wait(1500)
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestShotsDir + "/demo-trends-zcm-" + (data.theme === 1 ? "light" : "dark") + ".png")
        trendsManager.clearData()
    }

    function findText(item, text) {
        if (!item || !item.visible)
            return null
        if (item.text === text && item.width > 0)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = findText(item.children[i], text)
            if (found)
                return found
        }
        return null
    }

    // The settings of demo products: they hold values, as a unit's do.
    function test_settings_data() {
        var files = [
            ["ng-bms", "tavokrezurova/1000_NG_a3e7.vozo"],
            ["solar-charger", "solar_charger/Gavrin_A040_a040.vozo", "Battery"],
            ["charger", "tressan_charger/IP65_12_10_a339.vozo"],
            ["battery-monitor", "zcm/Battery_monitor_0200_0200.vozo", "Battery"],
            ["pramel", "pramel/24V_A0EE_a0ee.vozo"],
            ["smart-guldren", "grt/12V_24V_100A_a3b1.vozo"],
            ["inverter", "alvest_inverter/Inverter_A234_a234.vozo"],
            ["inverter-qf", "inverter_qf/Rodavavi_DA_A401_a401.vozo"]
        ]
        var rows = []
        for (var i = 0; i < files.length; ++i) {
            rows.push({ tag: files[i][0] + " light", name: files[i][0], file: files[i][1], theme: 1,
                        open: files[i][2] })
            rows.push({ tag: files[i][0] + " dark", name: files[i][0], file: files[i][1], theme: 2,
                        open: files[i][2] })
        }
        return rows
    }

    function test_settings(data) {
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        VStyle.themeMode = data.theme
        var file = "qrc:/settings_files/demos/" + data.file
        var pid = SettingsManager.getProductIds(file)[0]
        var uid = SettingsManager.createFakeTarget(file, pid)
        var harness = Qt.createComponent("DeviceListHarness.qml")
        var window = createTemporaryObject(harness, null, { "firstPage": null, "width": 1280, "height": 800 })
        window.stackView.push(emptyPage, {}, StackView.Immediate)
        window.pushPage(window.pageArgument(Products.getDeviceDetails(pid).page, { "bindPrefix": uid }))
        tryCompare(window.stackView, "depth", 2)
        var page = window.stackView.currentItem
        tryCompare(page, "itemsLoadAllowed", true, 5000)
        var button = findChild(page, "settingsButton")
        tryVerify(function () { return button.enabled })
        mouseClick(button)
        var panel = findChild(page, "sidePanel")
        tryVerify(function () { return panel.state === "expanded" && !panel.busy }, 5000)
        if (data.open) {
            var entry = null
            tryVerify(function () { entry = findText(panel.currentItem, data.open); return entry !== null }, 5000)
            mouseClick(entry)
            tryVerify(function () { return panel.depth === 2 && !panel.busy }, 5000)
        }
        wait(1000)
        waitForRendering(window.contentItem)
        grabImage(window.contentItem).save(TestShotsDir + "/demo-settings-" + data.name + "-" + (data.theme === 1 ? "light" : "dark") + ".png")
    }
}
