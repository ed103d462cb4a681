import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The alternator and battery sensors over the test tree: their item sets'
// texts, bindings and gates, their device pages in both layouts and build
// kinds, and their settings panels.
Item {
    id: top
    width: 700
    height: 800

    readonly property string service: "com.test.sensor"

    Component { id: ravindelItems; ZUdiItemsRavindel {} }
    Component { id: quiltarItems; ZUdiItemsQuiltar {} }
    Component { id: ravindelPage; PageRavindel { anchors.fill: parent } }
    Component { id: quiltarPage; PageQuiltar { anchors.fill: parent } }
    Component { id: ravindelSettings; PageSettingsRavindel { width: 400; height: 600 } }
    Component { id: quiltarSettings; PageSettingsQuiltar { width: 400; height: 600 } }

    // The side panel's stack as far as the settings page uses it: the page
    // stands in it, and its close button asks it to pop.
    StackView {
        id: fakeStack
        property int pops: 0
        function safePop() { pops++ }
        width: 400
        height: 600
    }

    TestCase {
        name: "SensorPages"
        when: windowShown

        property var _page: null

        function uid(path) {
            return Utils.path(top.service, path)
        }

        function init() {
            TestTree.clear()
            TestTree.addService(top.service)
            fakeStack.pops = 0
        }

        function cleanup() {
            fakeStack.clear(StackView.Immediate)
            if (_page) {
                _page.destroy()
                _page = null
                wait(0)
            }
            TemperatureUnitConverter.settings.temperatureUnit = 0
            VStyle.themeMode = 0
        }

        function cleanupTestCase() {
            VStyle.windowWidth = 0
        }

        function makeItems(component, prefix) {
            var items = createTemporaryObject(component, top, { "bindPrefix": prefix, "connected": true })
            verify(items)
            return items
        }

        function test_texts_data() {
            return [
                { tag: "speed", comp: ravindelItems, path: "/Speed", value: 1450, member: "alternatorSpeed", text: "1450RPM" },
                { tag: "alternator voltage", comp: ravindelItems, path: "/Alternator/Voltage", value: 14.123, member: "alternatorVoltage", text: "14.12V" },
                { tag: "alternator 25 C in F", comp: ravindelItems, path: "/Alternator/Temperature", value: 25, member: "alternatorTemp", text: "77°F", fahrenheit: true },
                { tag: "battery voltage", comp: quiltarItems, path: "/Dc/0/Voltage", value: 12.85, member: "batteryVoltage", text: "12.85V" },
                { tag: "battery 25 C", comp: quiltarItems, path: "/Dc/0/Temperature", value: 25, member: "batteryTemp", text: "25°C" },
                { tag: "battery 25 C in F", comp: quiltarItems, path: "/Dc/0/Temperature", value: 25, member: "batteryTemp", text: "77°F", fahrenheit: true },
                { tag: "uptime days", comp: quiltarItems, path: "/Uptime", value: 90061, member: "uptime", text: "1d 1h" },
                { tag: "uptime hours", comp: ravindelItems, path: "/Uptime", value: 3720, member: "uptime", text: "1h 2m" },
                { tag: "uptime minutes", comp: ravindelItems, path: "/Uptime", value: 125, member: "uptime", text: "2m 5s" },
                { tag: "uptime seconds", comp: ravindelItems, path: "/Uptime", value: 42, member: "uptime", text: "42s" },
            ]
        }

        function test_texts(data) {
            var items = makeItems(data.comp, top.service)
            TestTree.produce(uid(data.path), data.value)
            if (data.fahrenheit)
                TemperatureUnitConverter.setTemperatureUnit(1)
            tryCompare(items.live_data[data.member], "text", data.text)
        }

        // Without a prefix nothing binds, and the uptime still reads "--".
        function test_emptyPrefixBindsNothing() {
            var items = makeItems(ravindelItems, "")
            compare(items.live_data.uptime.text, "--")
            compare(items.live_data.alternatorSpeed.bind, "")
            compare(items.trends.trend0TimeRef7.bind, "")
        }

        // Each sensor binds only its own paths; trend 0 has eight sub-trends,
        // the others seven.
        function test_bindings() {
            var alt = makeItems(ravindelItems, top.service)
            var bat = makeItems(quiltarItems, top.service + "2")
            verify(alt.live_data.dcVoltage === undefined && alt.live_data.batteryVoltage === undefined)
            verify(bat.live_data.alternatorSpeed === undefined)
            compare(alt.trends.trend0TimeRef7.bind, uid("/Trends/0/TimeRefs7"))
            compare(alt.trends.trend0NumSamples7.bind, uid("/Trends/0/NumSamplesSubTrend7"))
            compare(alt.trends.trend1TimeRef6.bind, uid("/Trends/1/TimeRefs6"))
            verify(alt.trends.trend1TimeRef7 === undefined)
            verify(bat.trends.trend7TimeRef7 === undefined)
            tryVerify(function () { return TestTree.isWatched(uid("/Trends/0/TimeRefs7")) })
            verify(!TestTree.isWatched(uid("/Trends/1/TimeRefs7")))
            verify(!TestTree.isWatched(uid("/Dc/0/Voltage")))
        }

        // Live data waits for the uptime too; an offline uptime counts as in.
        function test_liveDataReadyWaitsForUptime() {
            var items = makeItems(ravindelItems, top.service)
            TestTree.produce(uid("/Alternator/Voltage"), 14.1)
            TestTree.produce(uid("/Alternator/Temperature"), 30)
            TestTree.produce(uid("/Speed"), 900)
            wait(50)
            verify(!items.liveDataReady)
            TestTree.produce(uid("/Uptime"), undefined, 1)
            tryVerify(function () { return items.liveDataReady })
        }

        // Networking capability opens the settings gates for good; the lock
        // exempts no path.
        function test_capabilityOpensSettingsGate() {
            var items = makeItems(quiltarItems, top.service)
            verify(!items.allSettingsFetched)
            items.bleNetworkCapable = true
            verify(items.allSettingsFetched)
            items.bleNetworkCapable = false
            verify(items.allSettingsFetched)
            if (items.lockSettingsController)
                compare(items.lockSettingsController.lockExceptions.length, 0)
        }

        function makePage(component, values, width) {
            top.width = width === undefined ? 700 : width
            VStyle.windowWidth = top.width
            TestTree.produce(uid("/Connected"), true)
            for (var path in values)
                TestTree.produce(uid(path), values[path])
            var page = component.createObject(top, { "bindPrefix": top.service })
            verify(page)
            _page = page
            tryVerify(function () { return page.items !== null }, 5000)
            page.itemsLoadAllowed = true
            return page
        }

        function _rows(page) {
            var column = findChild(findChild(page, "valuesLoader"), "liveDataValues")
            var out = []
            for (var name of ["voltageRow", "temperatureRow", "uptimeRow"]) {
                var r = findChild(column, name)
                if (r.visible)
                    out.push(r.description + "=" + r.text)
            }
            return out
        }

        function test_pageRows_data() {
            return [
                { tag: "alternator, release", comp: ravindelPage, debug: false, headline: "1450RPM",
                    rows: ["Voltage=14.12V", "Temperature=25°C"], picture: "ic_alternator.svg", description: "Alternator status" },
                { tag: "alternator, debug", comp: ravindelPage, debug: true, headline: "1450RPM",
                    rows: ["Voltage=14.12V", "Temperature=25°C", "Uptime=1h 2m"], picture: "ic_alternator.svg", description: "Alternator status" },
                { tag: "battery, release", comp: quiltarPage, debug: false, headline: "12.85V",
                    rows: ["Temperature=25°C"], picture: "ic_pramel_full.svg", description: "Battery status" },
            ]
        }

        function test_pageRows(data) {
            var page = makePage(data.comp, { "/Alternator/Voltage": 14.12, "/Alternator/Temperature": 25,
                                    "/Speed": 1450, "/Dc/0/Voltage": 12.85, "/Dc/0/Temperature": 25,
                                    "/Uptime": 3720 })
            page.showDebugRows = data.debug
            tryCompare(findChild(page, "headline"), "text", data.headline)
            tryVerify(function () { return findChild(page, "liveDataValues") !== null })
            compare(_rows(page), data.rows)
            var widget = findChild(page, "mainWidgetPane")
            compare(widget.description, data.description)
            verify(String(page.statusPicture).endsWith(data.picture))
            compare(widget.height, 300)
            // The headline shows whole inside the narrow layout's widget.
            var headline = findChild(page, "headline")
            verify(headline.mapToItem(widget, 0, headline.height).y <= widget.height)
        }

        // Large layout: no title-bar tabs, the values and trends in the side
        // pane; back to narrow always opens on Status.
        function test_layouts() {
            var page = makePage(ravindelPage, { "/Speed": 1450 })
            var tabs = findChild(page, "tabBar")
            var swipe = findChild(page, "swipeView")
            verify(tabs.visible)
            compare(tabs.height, 48)
            tabs.currentIndex = 1
            compare(swipe.currentIndex, 1)
            tryVerify(function () { return findChild(page, "graphLoader").item !== null }, 5000)
            top.width = 800
            VStyle.windowWidth = 800
            verify(!tabs.visible)
            compare(tabs.height, 0)
            compare(tabs.y, -48)
            compare(swipe.currentIndex, 0)
            compare(findChild(page, "landscapePane").width, 360)
            verify(!findChild(page, "graphLoader").active)
            tryVerify(function () { return findChild(page, "rightPanelLoader").item !== null })
            verify(findChild(page, "sideGraphLoader").active)
            top.width = 700
            VStyle.windowWidth = 700
            verify(tabs.visible)
            compare(tabs.currentIndex, 0)
            verify(!findChild(page, "rightPanelLoader").active)
        }

        // Disconnected: the tab bar is off and shows only Trends.
        function test_disconnected() {
            var page = makePage(quiltarPage, {})
            var tabs = findChild(page, "tabBar")
            verify(tabs.enabled)
            TestTree.produce(uid("/Connected"), false)
            tryVerify(function () { return !page.connected })
            verify(!tabs.enabled)
            verify(!findChild(page, "statusTab").visible)
            verify(findChild(page, "trendsTab").visible)
            verify(!findChild(page, "swipeView").enabled)
        }

        function makeSettings(component, capable) {
            var items = makeItems(ravindelItems, top.service)
            items.bleNetworkCapable = capable
            var page = createTemporaryObject(component, top, { "bindPrefix": top.service, "items": items })
            verify(page)
            fakeStack.push(page, {}, StackView.Immediate)
            return page
        }

        function test_settingsPanel_data() {
            return [
                { tag: "alternator, capable", comp: ravindelSettings, capable: true, color: "#ffffff" },
                { tag: "battery, not capable", comp: quiltarSettings, capable: false, color: "#fafafa" },
            ]
        }

        // In the dark theme the title colour is not white, which tells the
        // twins apart.
        function test_settingsPanel(data) {
            VStyle.themeMode = 2
            var page = makeSettings(data.comp, data.capable)
            var row = findChild(page, "networkingRow")
            compare(row.visible, data.capable)
            compare(row.subPage === "", !data.capable)
            verify(!findChild(page, "settingsFileCard").show)
            verify(Qt.colorEqual(page.header.closeIconColor, data.color), String(page.header.closeIconColor))
            var close = findChild(page.header, "settingsCloseButton")
            compare(close.contentItem.name, "close")
            mouseClick(close)
            compare(fakeStack.pops, 1)
        }
    }
}
