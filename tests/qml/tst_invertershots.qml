import QtQuick
import QtQuick.Controls
import QtTest
import qml

// Pictures of the QF and HS device pages (overview, status, history and the
// two reason drawers) at 700 and 1280 wide, in both themes, for a person to
// look at; only when TC_SHOTS_DIR names a folder. Demo units, so the pages
// show their content without a connection.
Item {
    id: top
    width: 1280
    height: 800

    TestCase {
        id: testCase
        name: "InverterShots"
        when: windowShown

        readonly property string qf: "com.test.shots.qf.faketarget_1"
        readonly property string hs: "com.test.shots.hs.faketarget_2"

        property var window: null

        Component {
            id: emptyPage
            Item {}
        }

        // The page goes onto a window's stack by URL, as the device list
        // opens it, so the frame runs its whole start.
        function openPage(file, service, width) {
            var component = Qt.createComponent("DeviceListHarness.qml")
            verify(component.status === Component.Ready, component.errorString())
            window = component.createObject(null, { "firstPage": null, "width": width, "height": 800 })
            verify(window)
            VStyle.windowWidth = width
            window.stackView.push(emptyPage, {}, StackView.Immediate)
            window.stackView.push("qrc:/qml/inverterpages/" + file, { "bindPrefix": service })
            tryCompare(window.stackView, "depth", 2)
            var page = window.stackView.currentItem
            tryCompare(page, "completed", true)
            return page
        }

        function produceAll(service, values) {
            for (var path in values)
                TestTree.produce(Utils.path(service, path), values[path])
        }

        function common(service, pid) {
            produceAll(service, {
                "/ProductId": pid, "/Connected": 1, "/CustomName": pid === 0xA441 ? "Cabin QF" : "Workshop HS",
                "/State": 3, "/NrOfTrackers": 2, "/Pv/0/Enabled": 1, "/Pv/1/Enabled": 1, "/Pv/0/Name": "Roof east",
                "/Pv/0/P": 610, "/Pv/1/P": 395, "/Pv/0/V": 182.4, "/Pv/1/V": 171.9, "/Pv/0/I": 3.3, "/Pv/1/I": 2.3,
                "/Yield/Power": 1005, "/Pv/V": 180.2, "/Soc": 76, "/Dc/0/Current": 12.3, "/Dc/0/Temperature": 24,
                "/Ac/NumberOfAcInputs": 1, "/Ac/ActiveIn/ActiveInput": 0, "/Ac/In/1/L1/P": 420, "/Ac/In/1/L1/V": 231,
                "/Ac/In/1/L1/I": 1.9, "/Ac/In/1/L1/F": 50, "/Ac/Out/L1/P": 850, "/Ac/Out/L1/V": 230,
                "/Ac/Out/L1/I": 3.7, "/Ac/Out/L1/F": 50, "/Settings/System/AcPhase": 0, "/DeviceOffReason": 0x0400,
                "/Ac/In/1/DisconnectionReason": 0x3, "/Capabilities/HasAlarmRelay1": 1, "/Settings/Relay/0/Mode": 2,
                "/Relay/0/State": 0, "/History/Overall/DaysAvailable": 3
            })
        }

        function shot(name, theme) {
            wait(400)
            var done = false
            var ok = false
            window.stackView.grabToImage(function (result) {
                ok = result.saveToFile(ShotsDir + "/inverter-" + name + "-" + theme + ".png")
                done = true
            })
            tryVerify(function () { return done })
            verify(ok)
        }

        function cleanup() {
            // The window goes before its items, so no page reacts to their loss.
            if (window) {
                window.destroy()
                wait(50)
            }
            window = null
            TestTree.clear()
            VStyle.themeMode = 0
            VStyle.windowWidth = 0
        }

        function test_shots_data() {
            var rows = []
            var themes = [{ name: "light", mode: 1 }, { name: "dark", mode: 2 }]
            for (var t = 0; t < themes.length; ++t) {
                rows.push({ tag: "qf 700 " + themes[t].name, hs: false, width: 700, theme: themes[t] })
                rows.push({ tag: "qf 1280 " + themes[t].name, hs: false, width: 1280, theme: themes[t] })
                rows.push({ tag: "hs 700 " + themes[t].name, hs: true, width: 700, theme: themes[t] })
                rows.push({ tag: "hs 1280 " + themes[t].name, hs: true, width: 1280, theme: themes[t] })
                rows.push({ tag: "qf pv inverter 700 " + themes[t].name, hs: false, pvInverter: true, width: 700,
                            theme: themes[t] })
                rows.push({ tag: "hs pv inverter 700 " + themes[t].name, hs: true, pvInverter: true, width: 700,
                            theme: themes[t] })
            }
            return rows
        }

        function test_shots(data) {
            if (!ShotsDir)
                skip("TC_SHOTS_DIR is not set")
            VStyle.themeMode = data.theme.mode
            var service = data.hs ? hs : qf
            TestTree.addService(service)
            common(service, data.hs ? 0xA480 : 0xA441)
            if (data.hs)
                produceAll(service, { "/Dc/0/HighVoltage": 52.4, "/Ac/Out/L2/P": 300, "/Ac/In/1/L2/P": 120 })
            else
                produceAll(service, { "/Dc/0/Voltage": 52.41, "/Settings/Pv/EnableSolarCharger": 0 })
            if (data.pvInverter)
                produceAll(service, { "/Ac/PvInverterAvailable": 1, "/Ac/ActiveIn/ActiveInput": 240 })
            var page = openPage(data.hs ? "PageDorvaHS.qml" : "PageRodavaviDA.qml", service, data.width)
            tryCompare(page, "connected", true)
            tryVerify(function () { return page.items !== null && page.nrOfTrackersReady === 1 })
            var name = (data.hs ? "hs-" : "qf-") + (data.pvInverter ? "pvinverter-" : "") + data.width
            shot(name + "-overview", data.theme.name)
            // A second picture a moment later shows the dots moved along.
            shot(name + "-overview-later", data.theme.name)
            // The flow clock held at a few of its steps, so that two builds'
            // pictures can be compared pixel by pixel.
            var clock = findChild(page, "flowClock")
            clock.running = false
            var steps = [0, 7, 15, 22]
            for (var k = 0; k < steps.length; ++k) {
                clock.phase = steps[k] / 30
                shot(name + "-overview-step" + steps[k], data.theme.name)
            }
            if (data.pvInverter)
                return
            var tabs = findChild(page, "tabBar")
            if (data.width < 720) {
                tabs.currentIndex = 1
                tryVerify(function () { return findChild(page, "valuesLoader").item !== null })
                shot(name + "-status", data.theme.name)
                tabs.currentIndex = 2
                wait(300)
                shot(name + "-history", data.theme.name)
                tabs.currentIndex = 0
            }
            page.deviceOffReasonsHandler.showOffReasonPopupAlarm(page.offReasonPanel)
            tryCompare(page.offReasonPanel, "opened", true)
            shot(name + "-offreasons", data.theme.name)
            page.offReasonPanel.close()
            tryCompare(page.offReasonPanel, "closed", true)
            page.gridDisconnectNotifications.showPopupAlarm(page.gridDisconnectionReasonPanel, 0x80000003)
            tryCompare(page.gridDisconnectionReasonPanel, "opened", true)
            shot(name + "-gridreasons", data.theme.name)
        }
    }
}
