import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The bus inverter/charger's device page in the list harness over the test
// tree: three phases with the overview and every detail section, the
// firmware check, the state row, the off-mode connection and pictures.
Item {
    id: top
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "KxbusPage"
        when: windowShown

        property var window: null
        readonly property string service: "com.duraraverodiz.inverter.kxbus.jd3_page"

        Component { id: emptyPage; VPage {} }

        function uid(path) {
            return service + path
        }
        function produce(values) {
            for (var path in values)
                TestTree.produce(uid(path), values[path])
        }

        function init() {
            TestTree.clear()
            TestTree.addService(service)
            produce({ "/ProductId": 0x2612, "/Mgmt/Connection": "ZI.Var", "/Connect": 1, "/Connected": false,
                      "/ConnectionProgress": 0 })
        }
        function cleanup() {
            if (window) {
                window.destroy()
                window = null
                wait(0)
            }
            TestTree.clear()
        }

        function openPage(width, connect, height, prefix) {
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { firstPage: null, width: width || 480, height: height || 600 })
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/kxbus/PageKxBus.qml", { bindPrefix: prefix || service })
            tryCompare(window.stackView, "depth", 2)
            var page = window.stackView.currentItem
            tryCompare(page, "completed", true)
            if (connect !== false) {
                produce({ "/ConnectionProgress": 1, "/Connected": true })
                tryCompare(page, "itemsLoadAllowed", true)
            }
            verify(page.items)
            return page
        }

        function threePhases() {
            var v = { "/FirmwareVersion": 0x505, "/State": 9, "/Mode": 3, "/ModeIsAdjustable": 1,
                      "/Ac/NumberOfAcInputs": 2, "/Ac/NumberOfPhases": 3, "/Ac/ActiveIn/ActiveInput": 0,
                      "/Dc/0/Voltage": 52.8, "/Dc/0/Current": 12.5, "/Soc": 81, "/Dc/0/Temperature": 24,
                      "/Ac/ActiveIn/CurrentLimit": 16, "/Ac/ActiveIn/CurrentLimitIsAdjustable": 1,
                      "/Dc/0/PreferRenewableEnergy": 1, "/Ac/State/SplitPhaseL2Passthru": 1,
                      "/Devices/0/ExtendStatus/SwitchoverInfo/Connecting": 1,
                      "/Devices/0/ExtendStatus/SwitchoverInfo/Delay": 30,
                      "/Devices/1/ExtendStatus/SwitchoverInfo/Connecting": 0,
                      "/Devices/1/ExtendStatus/SwitchoverInfo/ErrorFlags": 0x4A,
                      "/Ac/ActiveIn/L2/V": 229 }
            for (var l = 1; l <= 3; ++l) {
                v["/Ac/ActiveIn/L" + l + "/P"] = 1000 + l
                v["/Ac/Out/L" + l + "/P"] = 900 + l
                v["/Ac/Out/L" + l + "/V"] = 230
                v["/Ac/ActiveIn/L" + l + "/F"] = 50
            }
            return v
        }

        function test_threePhaseSections() {
            produce(threePhases())
            var page = openPage(480)
            var column = null
            tryVerify(function () { column = findChild(page, "detailColumn"); return column !== null })
            for (var l = 1; l <= 3; ++l) {
                verify(findChild(column, "acInput" + l).visible, "input " + l)
                verify(findChild(column, "acOutput" + l).visible, "output " + l)
            }
            verify(findChild(column, "switchingSection").visible)
            verify(findChild(column, "switching1").visible)
            verify(!findChild(column, "switching2").visible)
            verify(findChild(column, "reasonSection").visible)
            compare(findChild(column, "reason2").text, "High AC frequency\n Low AC voltage, Phase lock lost")
            compare(findChild(column, "stateRow").text, "Inverting")
            verify(page.compatibleFwVersion)
        }

        // The detail column as the user sees it: in the side pane at the
        // window's right edge, its own visibility and its ancestors' alike.
        function shownDetails(page) {
            var pane = findChild(page, "sidePane")
            var column = null
            tryVerify(function () { column = findChild(pane, "detailColumn"); return column !== null },
                      3000, "side pane column")
            tryVerify(function () { return column.visible && column.height > 0 }, 3000, "details shown")
            var at = column.mapToItem(window.contentItem, 0, 0)
            compare(Math.round(at.x), window.width - 360)
            compare(column.width, 360)
            verify(!findChild(page, "tabBar").visible)
            return column
        }

        // Any window wider than 720 has the side pane, the default size
        // included; its values are the page's.
        function test_detailsInWideWindow_data() {
            return [{ tag: "800x600", width: 800, height: 600 }, { tag: "1280x800", width: 1280, height: 800 }]
        }
        function test_detailsInWideWindow(data) {
            produce(threePhases())
            var page = openPage(data.width, true, data.height)
            var column = shownDetails(page)
            compare(findChild(column, "stateRow").text, "Inverting")
            verify(findChild(column, "acOutput3").visible)
            verify(findChild(column, "batterySection").visible)
            // Taller than the window: the pane scrolls.
            var flick = findChild(page, "sideFlickable")
            verify(flick.contentHeight > flick.height, flick.contentHeight + " in " + flick.height)
        }

        // A demo of the library, made from its file by the settings manager
        // as the library makes it: it opens as a wired unit with its values,
        // and its settings are the unit's.
        function test_demoProductOpensItsOwnPage() {
            var file = "qrc:/settings_files/demos/inverters_chargers/Felmar_2612_2612.vozo"
            var uid = SettingsManager.createFakeTarget(file, 0x2612)
            verify(uid.indexOf(".faketarget") !== -1, uid)
            var page = openPage(800, false, 600, uid)
            tryCompare(page, "connected", true)
            var column = shownDetails(page)
            compare(findChild(column, "stateRow").text, "Bulk")
            verify(findChild(column, "acInput1").visible)
            verify(findChild(column, "acOutput1").visible)
            tryVerify(function () { return findChild(page, "pageSettingsKxBus") !== null }, 3000, "unit settings")
            verify(findChild(page, "pageSettingsSmartDorva") === null)
        }

        function within(item, ancestor) {
            for (var p = item; p; p = p.parent) {
                if (p === ancestor)
                    return true
            }
            return false
        }

        // With the configuration wizard over the page, past its first slide:
        // the page's back arrow lies under the wizard, Tab never leaves the
        // wizard, and the page is left (by the window's back, or the window
        // closed) only through the wizard's question.
        function test_leavingThePageAsksTheWizard() {
            var page = openPage(480)
            verify(page.startKxbusSystemConfig())
            var wizard = page._wizards[page._wizards.length - 1]
            verify(wizard && wizard.visible)
            tryCompare(wizard, "currentIndex", 1)
            mouseClick(findChild(page, "deviceBackButton"))
            compare(window.stackView.depth, 2)
            verify(wizard.visible)
            for (var i = 0; i < 8; ++i) {
                keyClick(Qt.Key_Tab)
                verify(within(window.activeFocusItem, wizard), "Tab " + i + " reaches " + window.activeFocusItem)
            }
            compare(page.closeCost, wizard.closeConfirmationDialog.text)
            verify(page.closeCost !== "")
            window.back()
            var question = wizard.closeConfirmationDialog
            tryCompare(question, "opened", true)
            compare(question.title, "Exit setup?")
            compare(window.stackView.depth, 2)
            mouseClick(question.standardButton(Dialog.Ok))
            tryCompare(window.stackView, "depth", 1)
            verify(!wizard.visible)
        }

        function test_onePhase() {
            var v = threePhases()
            v["/Ac/NumberOfPhases"] = 1
            produce(v)
            var page = openPage(480)
            var column = null
            tryVerify(function () { column = findChild(page, "detailColumn"); return column !== null })
            verify(findChild(column, "acInput1").visible)
            verify(!findChild(column, "acInput2").visible && !findChild(column, "acOutput3").visible)
        }

        function test_firmwareCheck_data() {
            return [
                { tag: "0x414", fw: 0x414, dialog: true },
                { tag: "0x415", fw: 0x415, dialog: false }
            ]
        }
        function test_firmwareCheck(data) {
            var page = openPage(480)
            verify(page.compatibleFwVersion)
            produce({ "/FirmwareVersion": data.fw })
            compare(page.compatibleFwVersion, !data.dialog)
            compare(page.incompatibleFwVersionDialog.visible, data.dialog)
            page.incompatibleFwVersionDialog.close()
        }

        function test_offModeConnects() {
            produce({ "/Mode": 4 })
            var page = openPage(480, false)
            verify(!page.itemsLoadAllowed)
            tryCompare(page, "itemsLoadAllowed", true, 3000)
            verify(page.connected)
        }

        // Pictures for a person to look at, only when TC_SHOTS_DIR names a
        // folder: both tabs, the wide layouts and the demo, light and dark.
        function test_shots_data() {
            return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
        }
        function test_shots(data) {
            if (TestShotsDir === "")
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.theme
            produce(threePhases())
            var page = openPage(480)
            var name = data.theme === 1 ? "light" : "dark"
            wait(700)
            grabImage(window.contentItem).save(TestShotsDir + "/kxbus-page-overview-" + name + ".png")
            findChild(page, "tabBar").currentIndex = 1
            wait(700)
            grabImage(window.contentItem).save(TestShotsDir + "/kxbus-page-detailed-" + name + ".png")
            var sizes = [[800, 600], [1280, 800]]
            for (var i = 0; i < sizes.length; ++i) {
                window.width = sizes[i][0]
                window.height = sizes[i][1]
                wait(700)
                grabImage(window.contentItem).save(TestShotsDir + "/kxbus-page-" + sizes[i][0] + "x" + sizes[i][1]
                                                   + "-" + name + ".png")
            }
            // The demo of the library, as it opens.
            window.destroy()
            window = null
            var uid = SettingsManager.createFakeTarget(
                        "qrc:/settings_files/demos/inverters_chargers/Felmar_2612_2612.vozo", 0x2612)
            openPage(800, false, 600, uid)
            wait(700)
            grabImage(window.contentItem).save(TestShotsDir + "/kxbus-page-demo-800x600-" + name + ".png")
            VStyle.themeMode = 1
        }
    }
}
