import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Pictures of the Quendo XS page (status as charger and as power supply, the
// Graph, History and Trends tabs, the off-reason drawer and the emergency
// charge dialog) at 700 and 1280 wide, in both themes, for a person to look
// at; only when TC_SHOTS_DIR names a folder. A demo unit, so the page shows
// its content without a connection.
Item {
    id: top
    width: 1280
    height: 800

    TestCase {
        id: testCase
        name: "BuckBoostShots"
        when: windowShown

        readonly property string service: "com.test.shots.qxs.faketarget_1"
        property var window: null

        Component {
            id: emptyPage
            Item {}
        }

        function openPage(width) {
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { "firstPage": null, "width": width, "height": 800 })
            verify(window)
            VStyle.windowWidth = width
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/dcdc/PageBuckBoost.qml", { "bindPrefix": service })
            tryCompare(window.stackView, "depth", 2)
            var page = window.stackView.currentItem
            tryCompare(page, "completed", true)
            return page
        }

        function produceAll(values) {
            for (var path in values)
                TestTree.produce(Utils.path(service, path), values[path])
        }

        // A dialog lives in the window's overlay: its own popup item is taken.
        function shot(name, theme, item) {
            wait(400)
            var done = false
            var ok = false
            var source = item === undefined ? window.stackView : item
            source.grabToImage(function (result) {
                ok = result.saveToFile(ShotsDir + "/buckboost-" + name + "-" + theme + ".png")
                done = true
            })
            tryVerify(function () { return done })
            verify(ok)
        }

        function cleanup() {
            if (window) {
                window.destroy()
                wait(50)
            }
            window = null
            TestTree.clear()
            VStyle.themeMode = 0
            VStyle.windowWidth = 0
        }

        Component {
            id: itemsComponent
            ZUdiItemsBuckBoost { bindPrefix: testCase.service }
        }
        Component {
            id: settingsComponent
            PageSettingsBuckBoost { isDemoProduct: true }
        }
        Component {
            id: engineComponent
            PageSettingsBuckBoostEngineDetection {}
        }
        Component {
            id: alternatorComponent
            PageSettingsBuckBoostAlternator {}
        }

        // The settings pages on a 400-wide stack, as the side panel holds them.
        function test_settingsShots_data() {
            return [{ tag: "light", mode: 1 }, { tag: "dark", mode: 2 }]
        }

        function test_settingsShots(data) {
            if (!ShotsDir)
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.mode
            TestTree.addService(service)
            produceAll({
                "/ProductId": 0xA3F0, "/Settings/Function": 0, "/Mode": 1, "/State": 3,
                "/Settings/InputCurrentLimit": 30, "/Settings/InputCurrentLimit/Maximum": 50,
                "/Settings/ChargeCurrentLimit": 50, "/Charger/MaxCurrent": 50, "/Pv/InputVoltageRangeMin": 8,
                "/Pv/InputVoltageRangeMax": 35, "/EmergencyCharge/Control": 2, "/EmergencyCharge/BatteryVoltage": 12,
                "/Settings/Alarms/LowVoltage": 11.5, "/Settings/Alarms/LowVoltageClear": 12.5,
                "/Settings/Engine/ShutdownDetectClear": 14, "/Settings/Engine/ShutdownDelayedDetectClear": 13.3,
                "/Settings/Engine/ShutdownDetectClearDelay": 120, "/Settings/Engine/ShutdownDetectSet": 13.1,
                "/Settings/AlternatorSenseMinCurrent": 10, "/Settings/AlternatorSpeedMin": 500,
                "/Settings/AlternatorSpeedMax": 3000, "/Settings/AlternatorTempMax": 90,
                "/Settings/AlternatorTempOff": 110, "/Alternator/Temperature": 60
            })
            var component = Qt.createComponent("DeviceListHarness.qml")
            window = component.createObject(null, { "firstPage": null, "width": 400, "height": 800 })
            VStyle.windowWidth = 400
            var items = itemsComponent.createObject(window)
            var pages = [["settings", settingsComponent], ["engine", engineComponent], ["alternator", alternatorComponent]]
            for (var i = 0; i < pages.length; ++i) {
                window.stackView.push(pages[i][1], { "bindPrefix": service, "items": items }, StackView.Immediate)
                shot("settings-" + pages[i][0], data.tag)
            }
        }

        function test_shots_data() {
            var rows = []
            var themes = [{ name: "light", mode: 1 }, { name: "dark", mode: 2 }]
            for (var t = 0; t < themes.length; ++t) {
                rows.push({ tag: "charger 700 " + themes[t].name, width: 700, fn: 0, theme: themes[t] })
                rows.push({ tag: "charger 1280 " + themes[t].name, width: 1280, fn: 0, theme: themes[t] })
                rows.push({ tag: "psu 700 " + themes[t].name, width: 700, fn: 1, theme: themes[t] })
                rows.push({ tag: "psu 1280 " + themes[t].name, width: 1280, fn: 1, theme: themes[t] })
            }
            return rows
        }

        function test_shots(data) {
            if (!ShotsDir)
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.theme.mode
            TestTree.addService(service)
            produceAll({
                "/ProductId": 0xA3F0, "/Connected": 1, "/CustomName": "Van aux battery",
                "/Settings/Function": data.fn, "/State": data.fn === 0 ? 4 : 11, "/DeviceOffReason": 0x0240,
                "/Dc/0/Voltage": 14.21, "/Dc/0/Current": 18.4, "/Dc/0/Power": 261, "/Dc/In/V": 13.6,
                "/Dc/In/I": 20.9, "/Dc/In/P": 284, "/Dc/0/Temperature": 21, "/Alternator/Voltage": 13.8,
                "/Alternator/Temperature": 62, "/Speed": 1450, "/Capabilities/HasBatteryTest": 1,
                "/Settings/BatteryType": 0xFF, "/Settings/AutoEqualize": 0, "/EmergencyCharge/Control": 2,
                "/EmergencyCharge/InputSetpoint": 14.2, "/Settings/InputCurrentLimit": 30,
                "/Settings/ChargeCurrentLimit": 50, "/Charger/MaxCurrent": 50, "/Pv/InputVoltageRangeMin": 8,
                "/Pv/InputVoltageRangeMax": 35, "/History/Cycle/CyclesAvailable": 2, "/Mode": 1
            })
            var page = openPage(data.width)
            tryCompare(page, "connected", true)
            tryVerify(function () { return page.items !== null })
            var name = (data.fn === 0 ? "charger-" : "psu-") + data.width
            shot(name + "-status", data.theme.name)
            var tabs = findChild(page, "tabBar")
            for (var i = 1; i < tabs.count; ++i) {
                var label = tabs.itemAt(i).text.toLowerCase()
                tabs.currentIndex = i
                wait(300)
                shot(name + "-" + label, data.theme.name)
            }
            tabs.currentIndex = 0
            wait(200)
            page.showOffReasonPopupAlarm(page.offReasonPanel)
            tryCompare(page.offReasonPanel, "opened", true)
            shot(name + "-offreasons", data.theme.name)
            page.offReasonPanel.close()
            tryCompare(page.offReasonPanel, "closed", true)
            if (data.fn === 0) {
                var dialog = findChild(page, "emergencyChargeButton").dialog
                dialog.open()
                tryCompare(dialog, "opened", true)
                dialog.adviseIsAccepted = true
                shot(name + "-emergency", data.theme.name, dialog.background.parent)
                dialog.close()
                tryCompare(dialog, "opened", false)
            }
        }
    }
}
