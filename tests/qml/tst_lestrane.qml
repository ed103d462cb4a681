import QtQuick
import QtTest
import qml

// The box's script library: texts, derived valid types and functions,
// input labels, limit curves, channel numbers and option lists; then its
// data items over a device service of the test tree: presence from the
// masks or the items, names, limit items and the grouping of the channels.
TestCase {
    id: testCase
    name: "Lestrane"

    readonly property string service: "dev.box"

    Component {
        id: itemsComponent
        ZUdiItemsLestrane {
            connected: true
        }
    }

    function out(n, path) {
        return service + "/SwitchableOutput/" + (n < 10 ? "0" + n : n) + path
    }

    function boxItems(values) {
        TestTree.clear()
        TestTree.addService(service)
        for (var path in values)
            TestTree.produce(service + path, values[path])
        return createTemporaryObject(itemsComponent, testCase, { "bindPrefix": service })
    }

    // Each group as "title:name,name|name" (outputs | inputs).
    function shownGroups(items) {
        return items.groups.map(function (g) {
            return g.title + ":" + g.outputs.map(function (o) { return o.displayName }).join(",") + "|"
                    + g.inputs.map(function (i) { return i.displayName }).join(",")
        })
    }

    function cleanup() {
        TestTree.clear()
    }

    function test_directMasks() {
        var items = boxItems({ "/Hw/OutputSwitchable": 0x3, "/Hw/OutputDimmable": 0x2 })
        tryVerify(function () { return items.groups.length === 1 })
        compare(shownGroups(items), [":output 00,output 01|"])
        compare(items.outputs.count, 24)
        var o1 = items.outputs.objectAt(1)
        verify(o1.hwDimmable && o1.controllable)
        verify(!items.outputs.objectAt(2).present)
        TestTree.produce(out(1, "/Settings/SwitchMode"), 2)
        TestTree.produce(out(1, "/Settings/DimMode"), 2)
        compare(o1.validTypes, 0x187)
        compare(o1.validFunctions, 4)
        verify(o1.limitMinIsRaw)
        TestTree.produce(out(1, "/Settings/OutputLimitMinRaw"), 8192)
        compare(o1.limitMinItem.value, 8192)
    }

    function test_gatewayItems() {
        var items = boxItems({})
        var o = items.outputs.objectAt(5)
        verify(!o.present)
        TestTree.produce(out(5, "/Name"), "")
        TestTree.produce(out(5, "/Settings/FuseDetection"), 1)
        tryVerify(function () { return o.present })
        verify(!o.controllable, "a name alone is monitor-only")
        compare(o.displayName, "output 05")
        TestTree.produce(out(5, "/State"), 0)
        verify(o.controllable)
        TestTree.produce(out(5, "/Settings/OutputLimitMin"), 20)
        verify(!o.limitMinIsRaw)
        compare(o.limitMinItem.value, 20)
        TestTree.produce(out(5, "/Settings/ValidTypes"), 0x800)
        compare(o.validTypes, 0x800)
    }

    function test_grouping() {
        var items = boxItems({
            "/SwitchableOutput/00/Name": "pump", "/SwitchableOutput/00/State": 0,
            "/SwitchableOutput/01/Name": "deck", "/SwitchableOutput/01/State": 0,
            "/SwitchableOutput/01/Settings/Group": "Lights",
            "/SwitchableOutput/02/Name": "cabin light", "/SwitchableOutput/02/State": 0,
            "/SwitchableOutput/02/Settings/Group": "cabin",
            "/SwitchableOutput/03/Name": "Berth", "/SwitchableOutput/03/State": 0,
            "/SwitchableOutput/03/Settings/Group": "Cabin",
            "/GenericInput/00/Name": "Zone", "/GenericInput/00/Value": 0
        })
        tryVerify(function () { return items.groups.length === 3 })
        compare(shownGroups(items), ["Cabin:Berth,cabin light|", ":pump|Zone", "Lights:deck|"],
                "inputs sort the ungrouped group before Lights")
        TestTree.produce(service + "/GenericInput/00/Settings/CustomName", "Alarm")
        tryVerify(function () { return shownGroups(items)[2] === ":pump|Alarm" })
        compare(shownGroups(items), ["Cabin:Berth,cabin light|", "Lights:deck|", ":pump|Alarm"])
    }

    function test_unbound() {
        var items = createTemporaryObject(itemsComponent, testCase)
        wait(0)
        compare(items.groups.length, 0)
        compare(items.outputs.objectAt(0).state.bind, "")
    }

    ListModel { id: options }

    function test_calls_data() {
        return [
            { tag: "type text", fn: "outputTypeText", args: [7], result: "Slider" },
            { tag: "type out of range", fn: "outputTypeText", args: [14], result: "--" },
            { tag: "type undefined", fn: "outputTypeText", args: [undefined], result: "--" },
            { tag: "type as text", fn: "outputTypeText", args: ["1"], result: "--" },
            { tag: "function -1", fn: "outputFunctionText", args: [-1], result: "--" },
            { tag: "input type", fn: "inputTypeText", args: [1], result: "Value" },
            { tag: "dimming", fn: "isDimmingType", args: [3], result: true },
            { tag: "not dimming", fn: "isDimmingType", args: [11], result: false },
            { tag: "colour", fn: "isColorType", args: [13], result: true },
            { tag: "output uid", fn: "isOutputUid", args: ["dev/SwitchableOutput/03"], result: true },
            { tag: "input uid", fn: "isOutputUid", args: ["dev/GenericInput/03"], result: false },
            { tag: "no switchable mask", fn: "outputValidTypes", args: [undefined, 0x1, 0, 2, 1], result: 0 },
            { tag: "all", fn: "outputValidTypes", args: [0x1, 0x1, 0, 2, 1], result: 0x187 },
            { tag: "permanent on", fn: "outputValidTypes", args: [0x1, 0x1, 0, 1, 1], result: 0x180 },
            { tag: "dim disabled", fn: "outputValidTypes", args: [0x1, 0x1, 0, 2, 0], result: 0x3 },
            { tag: "permanent off", fn: "outputValidTypes", args: [0x1, 0x1, 0, 0, 2], result: 0 },
            { tag: "modes unknown", fn: "outputValidTypes", args: [0x0, 0x4, 2, undefined, undefined], result: 0x180 },
            { tag: "high channel", fn: "outputValidTypes", args: [0x800000, 0, 23, 2, 0], result: 0x3 },
            { tag: "no functions", fn: "outputValidFunctions", args: [0], result: 0 },
            { tag: "manual", fn: "outputValidFunctions", args: [0x3], result: 4 },
            { tag: "raw full optical", fn: "rawToOutputLimit", args: [65535, 2], result: 100 },
            { tag: "raw full linear", fn: "rawToOutputLimit", args: [65535, 1], result: 100 },
            { tag: "raw undefined", fn: "rawToOutputLimit", args: [undefined, 1], result: undefined },
            { tag: "50 linear", fn: "outputLimitToRaw", args: [50, undefined], result: 32768 },
            { tag: "50 optical", fn: "outputLimitToRaw", args: [50, 2], result: 8192 },
            { tag: "10 linear", fn: "outputLimitToRaw", args: [10, 1], result: 6554 },
            { tag: "10 optical", fn: "outputLimitToRaw", args: [10, 2], result: 66 },
            { tag: "100 optical", fn: "outputLimitToRaw", args: [100, 2], result: 65535 },
            { tag: "high", fn: "inputLabelText", args: [1, 1], result: "High" },
            { tag: "number kept", fn: "inputLabelText", args: [2, 1], result: 2 },
            { tag: "holding", fn: "inputLabelText", args: [2, 2], result: "Holding" },
            { tag: "no mode", fn: "inputLabelText", args: [0], result: "Released" },
            { tag: "keyword", fn: "inputLabelText", args: ["/open"], result: "Open" },
            { tag: "free text", fn: "inputLabelText", args: ["Door"], result: "Door" },
            { tag: "no label", fn: "inputLabelText", args: [undefined, 1], result: "--" },
            { tag: "channel", fn: "channelIndex", args: ["dev/SwitchableOutput/07"], result: 7 },
            { tag: "channel undefined", fn: "channelIndex", args: [undefined], result: -1 },
            { tag: "no digits", fn: "channelIndex", args: ["dev/SwitchableOutput/"], result: -1 },
            { tag: "bits", fn: "bitCount", args: [0x187], result: 5 },
            { tag: "sign bit", fn: "bitCount", args: [-1], result: 32 }
        ]
    }

    function test_calls(data) {
        compare(Lestrane[data.fn].apply(null, data.args), data.result)
    }

    function test_rawCurves() {
        fuzzyCompare(Lestrane.rawToOutputLimit(32768, 1), 50.0008, 0.0001)
        fuzzyCompare(Lestrane.rawToOutputLimit(32768, 2), 79.370, 0.001)
    }

    function test_fillOptions() {
        compare(Lestrane.fillOptionsFromMask(options, 0x183, Lestrane.OutputType_Max, Lestrane.outputTypeText), 4)
        var got = []
        for (var i = 0; i < options.count; ++i)
            got.push([options.get(i).text, options.get(i).value])
        compare(got, [["Momentary", 0], ["Toggle", 1], ["Slider", 7], ["Numeric input", 8]])
        compare(Lestrane.fillOptionsFromMask(options, 0, Lestrane.OutputType_Max, Lestrane.outputTypeText), 0)
        compare(options.count, 0)
        compare(Lestrane.fillOptionsFromMask(options, 0x4000, Lestrane.OutputType_Max, Lestrane.outputTypeText), 0,
                "bits above the highest index are ignored")
    }
}
