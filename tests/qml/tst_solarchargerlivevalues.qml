import QtQuick
import QtTest
import qml

// The solar charger's live values over the test tree: the derived currents,
// the charge-state text, the network total power rule, the tracker
// sections, the off-reason button and the relay selector, which writes the
// relay control only for a new choice.
Item {
    id: top
    width: 400
    height: 1600

TestCase {
    id: testCase
    name: "SolarChargerLiveValues"
    when: windowShown

    readonly property string service: "com.test.solarlive"

    Component {
        id: itemsComponent
        ZUdiItemsSolarCharger {}
    }

    Component {
        id: valuesComponent
        SolarChargerLiveValues {}
    }

    QtObject {
        id: networkButton
        property bool parallelOperation: false
    }

    QtObject {
        id: drawer
        property var ids: []
        function alarmCreated(a) { ids.push(a.id) }
    }

    function uid(path) {
        return Utils.path(service, path)
    }

    function make(values) {
        TestTree.addService(service)
        for (var path in values)
            TestTree.produce(uid(path), values[path])
        var items = createTemporaryObject(itemsComponent, testCase, { "bindPrefix": service })
        var view = createTemporaryObject(valuesComponent, top, {
                                             "items": items, "bindPrefix": service,
                                             "offReasonPanel": drawer, "networkButton": networkButton,
                                             "width": 400 })
        verify(view)
        return view
    }

    function find(view, name) {
        return findChild(view, name)
    }

    function init() {
        drawer.ids = []
        networkButton.parallelOperation = false
    }

    function cleanup() {
        TestTree.clear()
    }

    function test_pvCurrent_data() {
        return [
            { tag: "100 V, 250 W", values: { "/Pv/V": 100, "/Yield/Power": 250 }, text: "2.5A", shown: true },
            { tag: "no power", values: { "/Pv/V": 100, "/Yield/Power": 0 }, text: "0.0A", shown: true },
            { tag: "no voltage read", values: { "/Yield/Power": 250 }, text: "", shown: false },
        ]
    }

    function test_pvCurrent(data) {
        var view = make(data.values)
        var row = find(view, "pvCurrentRow")
        compare(row.visible, data.shown)
        if (data.shown)
            compare(row.text, data.text)
    }

    function test_chargeState_data() {
        return [
            { tag: "no state", values: {}, text: "--" },
            { tag: "4 with custom 3", values: { "/State": 4, "/CustomState": 3 }, text: "Automatic equalize" },
            { tag: "4 with custom 1", values: { "/State": 4, "/CustomState": 1 }, text: "Absorption" },
            { tag: "float", values: { "/State": 5 }, text: "Float" },
        ]
    }

    function test_chargeState(data) {
        var view = make(data.values)
        compare(find(view, "chargeStateRow").text, data.text)
    }

    function test_networkPower_data() {
        return [
            { tag: "direct serial", connection: "ZA.Vuravi", parallel: false, shown: false },
            { tag: "through a gateway", connection: "KX.Can", parallel: false, shown: true },
            { tag: "Bluetooth alone", connection: "Bluetooth", parallel: false, shown: false },
            { tag: "Bluetooth in sync", connection: "Bluetooth", parallel: true, shown: true },
        ]
    }

    function test_networkPower(data) {
        networkButton.parallelOperation = data.parallel
        var view = make({ "/Link/Yield/Power": 900, "/Mgmt/Connection": data.connection })
        compare(find(view, "networkPowerRow").visible, data.shown)
    }

    function test_trackers_data() {
        return [
            { tag: "one tracker", values: { "/NrOfTrackers": 1 }, titles: [] },
            { tag: "three, no names", values: { "/NrOfTrackers": 3 }, titles: ["Solar 1", "Solar 2", "Solar 3"] },
            { tag: "named, one disabled", values: { "/NrOfTrackers": 2, "/Pv/0/Name": "East", "/Pv/1/Enabled": false },
              titles: ["East"] },
        ]
    }

    function test_trackers(data) {
        var view = make(data.values)
        var titles = []
        for (var n = 1; n <= 4; ++n) {
            var section = find(view, "trackerSection" + n)
            if (section && section.visible)
                titles.push(section.description)
        }
        compare(titles, data.titles)
    }

    function test_offReasonButton_data() {
        return [
            { tag: "off, no reason", values: { "/State": 0, "/DeviceOffReason": 0 }, shown: false, ids: [] },
            { tag: "off, 0x401", values: { "/State": 0, "/DeviceOffReason": 0x401 }, shown: true, ids: ["r1", "r11"] },
            { tag: "off, unknown bit only", values: { "/State": 0, "/DeviceOffReason": 0x40 }, shown: true, ids: [] },
            { tag: "bulk", values: { "/State": 3, "/DeviceOffReason": 1 }, shown: false, ids: [] },
        ]
    }

    function test_offReasonButton(data) {
        var view = make(data.values)
        var button = find(view, "offReasonButton")
        compare(button.visible, data.shown)
        if (data.shown)
            button.clicked()
        compare(drawer.ids, data.ids)
    }

    // Mode 255 is manual control: the selector shows the relay's actual
    // state and writes the control only when the user picks another entry.
    function test_relaySelector_data() {
        return [
            { tag: "dismissed while state and control differ", state: 1, control: 0, pick: -1, control2: 0 },
            { tag: "Closed chosen", state: 0, control: 0, pick: 1, control2: 1 },
            { tag: "the shown entry chosen again", state: 0, control: 0, pick: 0, control2: 0 },
        ]
    }

    function test_relaySelector(data) {
        var view = make({ "/Capabilities/HasAlarmRelay1": 1, "/Settings/Relay/0/Charger/Mode": 255,
                          "/Relay/0/State": data.state, "/Settings/Relay/0/Charger/Control": data.control })
        verify(!find(view, "relayStateRow").visible)
        var selector = find(view, "relaySelector")
        verify(selector.visible)
        var combo = findChild(selector, "comboBox")
        compare(combo.currentIndex, data.state)
        combo.popup.open()
        tryVerify(() => combo.popup.opened, 5000)
        if (data.pick >= 0)
            combo.currentIndex = data.pick
        combo.popup.close()
        tryVerify(() => !combo.popup.visible, 5000)
        compare(view.items.relay_settings.relayControl.value, data.control2)
    }
}
}
