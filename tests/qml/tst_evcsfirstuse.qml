import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The charging station's first-use setup on its settings root, over a device
// service of the test tree: which step shows and how the steps are
// numbered, the wait once every step is closed, and a station reached
// through a gateway, which gets its menu instead.
Item {
    id: top
    width: 800
    height: 700

    TestCase {
        id: testCase
        name: "EvcsFirstUse"
        when: windowShown

        EvcsTestStation {
            id: station
            testCase: testCase
        }

        function init() {
            TestTree.clear()
            TestTree.clearWrites()
        }

        function cleanup() {
            station.close()
        }

        function openRoot(steps, flags) {
            var values = { "/Settings/FirstUseSetup/Pending": 1, "/EVCS/InternalFlags": flags,
                "/EVCS/TimeZoneRegion": "Europe / Central Europe Standard Time", "/EVCS/CountryCode": ["", 0] }
            for (var s = 1; s <= 5; ++s)
                values["/Settings/FirstUseSetup/Step" + s] = steps.indexOf(s) !== -1 ? 1 : 0
            var page = station.open("PageSettingsEVCS", values)
            return findChild(page, "firstUseSetup")
        }

        // Steps open, five-step flag, the group expected and its header.
        function test_stepShown_data() {
            return [
                { tag: "location first", steps: [4, 1], flags: 0x20, group: "locationGroup",
                    header: "Step 1: Location and time zone" },
                { tag: "off-peak", steps: [5, 1, 2, 3], flags: 0x20, group: "offPeakGroup",
                    header: "Step 2 of 5: Off peak charging" },
                { tag: "Wi-Fi of five", steps: [1, 2, 3], flags: 0x20, group: "wifiGroup",
                    header: "Step 3 of 5: Configure WiFi access" },
                { tag: "three steps", steps: [1, 2, 3], flags: 0, group: "wifiGroup",
                    header: "Step 1 of 3: Configure WiFi access" },
                { tag: "current of three", steps: [3], flags: 0, group: "maxCurrentGroup",
                    header: "Step 3 of 3: Set the maximum charging current" },
                { tag: "waiting", steps: [], flags: 0x20, group: "waitingGroup",
                    header: "Wait a few seconds while we apply your settings" }
            ]
        }

        function test_stepShown(data) {
            var setup = openRoot(data.steps, data.flags)
            verify(setup)
            tryCompare(setup, "showFirstUseSetup", true)
            var groups = ["locationGroup", "offPeakGroup", "wifiGroup", "credentialsGroup", "maxCurrentGroup",
                          "waitingGroup"]
            for (var i = 0; i < groups.length; ++i)
                compare(findChild(setup, groups[i]).show, groups[i] === data.group, groups[i])
            compare(findChild(setup, data.group).headerText, data.header)
            compare(findChild(station.window.stackView.currentItem, "menuGroup").show, false)
        }

        // After the location step the count follows the station: 4 without
        // the off-peak step.
        function test_numberingFollowsTheFirstStep() {
            var setup = openRoot([4, 1, 2, 3], 0x20)
            tryCompare(setup, "showRegionAndCountrySetup", true)
            station.produce("/Settings/FirstUseSetup/Step4", 0)
            tryCompare(setup, "showWiFiSetup", true)
            compare(findChild(setup, "wifiGroup").headerText, "Step 2 of 4: Configure WiFi access")
            station.produce("/Settings/FirstUseSetup/Step1", 0)
            station.produce("/Settings/FirstUseSetup/Step2", 0)
            compare(findChild(setup, "maxCurrentGroup").headerText, "Step 4 of 4: Set the maximum charging current")
            station.produce("/Settings/FirstUseSetup/Step3", 0)
            station.produce("/Settings/FirstUseSetup/Pending", 0)
            tryCompare(findChild(station.window.stackView.currentItem, "menuGroup"), "show", true)
        }

        // The frame says whether the station is a child of an NQ gateway.
        Component {
            id: gatewayChildRoot
            Item {
                property bool isOrlinChild: true
                property alias page: rootPage
                width: 700
                height: 700
                PageSettingsEVCS {
                    id: rootPage
                    anchors.fill: parent
                    bindPrefix: station.service
                    items: station.items
                }
            }
        }

        function test_gatewayChildGetsTheMenu() {
            openRoot([1], 0x20)
            var holder = createTemporaryObject(gatewayChildRoot, top)
            var setup = findChild(holder.page, "firstUseSetup")
            compare(setup.firstSetup, 1)
            compare(setup.showFirstUseSetup, false)
            compare(setup.showWiFiSetup, false)
            compare(findChild(holder.page, "menuGroup").show, true)
        }
    }
}
