import QtQuick
import QtTest
import qml

// The charge-state block of the inverter overviews over the test tree: title,
// stage dots and description per state, the equalize blink, and no prefix.
TestCase {
    id: testCase
    name: "SystemStateWidget"
    width: 400
    height: 300
    visible: true
    when: windowShown

    readonly property string service: "com.test.inverter"
    // The page's prefix, found by name by the widget.
    property string bindPrefix: service

    Component {
        id: widgetComponent
        SystemStateWidget { width: 360 }
    }

    function init() {
        TestTree.addService(service)
        bindPrefix = service
    }

    function cleanup() {
        TestTree.clear()
    }

    function child(item, name) {
        if (item.objectName === name)
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = child(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    function makeWidget(state) {
        var w = createTemporaryObject(widgetComponent, testCase)
        verify(w)
        if (state !== undefined)
            TestTree.produce(Utils.path(service, "/State"), state)
        return w
    }

    // Opacity of each element, or "hidden".
    function stages(w) {
        var names = ["bulkDot", "absorptionBar", "absorptionDot", "floatBar", "floatDot", "storageBar", "storageDot"]
        return names.map(function (n) {
            var e = child(w, n)
            return e.visible ? e.opacity : "hidden"
        })
    }

    function test_states_data() {
        return [
            { tag: "bulk", state: 3, title: "Bulk charge", row: true,
              stages: [1, 0.3, 0.3, 0.3, 0.3, "hidden", "hidden"], description: "Battery is charging with maximum current" },
            { tag: "float", state: 5, title: "Float", row: true,
              stages: [1, 1, 1, 1, 1, "hidden", "hidden"], description: "Keep battery at constant voltage" },
            { tag: "storage", state: 6, title: "Storage", row: true,
              stages: [1, 1, 1, 1, 1, 1, 1], description: "Keeps the battery at reduced" },
            { tag: "inverting", state: 9, title: "Inverting", row: false },
            { tag: "external control", state: 0xFC, title: "External control", row: false },
            { tag: "sustain is no stage here", state: 0x101, title: "Unknown", row: false },
            { tag: "no value", state: undefined, title: "Unknown", row: false },
        ]
    }

    function test_states(data) {
        var w = makeWidget(data.state)
        tryCompare(child(w, "stateTitle"), "text", data.title)
        compare(w.chargeActive, data.row)
        compare(child(w, "stageRow").visible, data.row)
        compare(child(w, "stageDescription").visible, data.row)
        if (data.row) {
            compare(stages(w), data.stages)
            verify(child(w, "stageDescription").text.indexOf(data.description) === 0)
        }
    }

    function test_equalizeBlinks() {
        var w = makeWidget(7)
        tryCompare(child(w, "stateTitle"), "text", "Equalize")
        compare(stages(w), [1, 1, 1, 1, 1, 1, 1])
        var row = child(w, "stageRow")
        tryVerify(function () { return row.opacity < 0.6 }, 3000)
        TestTree.produce(Utils.path(service, "/State"), 5)
        tryCompare(child(w, "stateTitle"), "text", "Float")
        compare(row.opacity, 1)
    }

    function test_noPrefixStaysUnbound() {
        bindPrefix = ""
        var w = makeWidget()
        compare(w.systemStateWidget.bind, "")
        compare(child(w, "stateTitle").text, "Unknown")
        compare(w.chargeActive, false)
    }

    // A derived widget feeds its own value.
    function test_valueSetByUser() {
        bindPrefix = ""
        var w = makeWidget()
        w.systemStateValue = 4
        compare(child(w, "stateTitle").text, "Absorption charge")
        compare(stages(w), [1, 1, 1, 0.3, 0.3, "hidden", "hidden"])
    }
}
