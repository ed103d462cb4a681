import QtQuick
import QtTest
import qml

TestCase {
    id: testCase
    name: "Rssi"
    width: 200
    height: 200
    visible: true
    when: windowShown

    readonly property string blue: "#387dc5"
    readonly property string grey: "#d9d9d9"

    Component { id: indicatorComponent; RssiIndicator { width: 25; height: 25 } }
    Component { id: iconComponent; RssiStatusIcon { width: 40 } }
    Component { id: itemComponent; ZUdiItem {} }

    function cleanup() {
        TestTree.clear()
    }

    function bars(indicator) {
        // Column > Row > bars (the Repeater itself is not an item of the row).
        var row = indicator.children[0].children[0]
        var out = []
        for (var i = 0; i < row.children.length; ++i) {
            if (row.children[i].radius !== undefined)
                out.push(row.children[i])
        }
        return out
    }

    function colours(indicator) {
        return bars(indicator).map(function(b) { return String(b.color) })
    }

    function test_indicatorLevels_data() {
        return [
            { tag: "0", value: 0, level: 5 },
            { tag: "-72", value: -72, level: 5 },
            { tag: "-73", value: -73, level: 4 },
            { tag: "-87", value: -87, level: 4 },
            { tag: "-88", value: -88, level: 3 },
            { tag: "-91", value: -91, level: 3 },
            { tag: "-92", value: -92, level: 2 },
            { tag: "-95", value: -95, level: 2 },
            { tag: "-96", value: -96, level: 1 },
            { tag: "-105", value: -105, level: 1 },
            { tag: "-106", value: -106, level: 0 }
        ]
    }

    function test_indicatorLevels(data) {
        var indicator = createTemporaryObject(indicatorComponent, testCase)
        compare(indicator.getScaledStrength(data.value), data.level)
    }

    function test_statusIconLevels_data() {
        return [
            { tag: "-106", value: -106, level: 0 },
            { tag: "-105", value: -105, level: 0 },
            { tag: "-96", value: -96, level: 0 },
            { tag: "-95", value: -95, level: 1 },
            { tag: "-92", value: -92, level: 1 },
            { tag: "-91", value: -91, level: 2 },
            { tag: "-88", value: -88, level: 2 },
            { tag: "-87", value: -87, level: 3 },
            { tag: "-73", value: -73, level: 3 },
            { tag: "-72", value: -72, level: 4 },
            { tag: "0", value: 0, level: 4 },
            { tag: "placeholder 1", value: 1, level: 0 },
            { tag: "5", value: 5, level: 0 }
        ]
    }

    function test_statusIconLevels(data) {
        var icon = createTemporaryObject(iconComponent, testCase)
        compare(icon.getScaledStrength(data.value), data.level)
    }

    function test_barsFollowValue_data() {
        return [
            { tag: "-80", value: -80, colours: [1, 1, 1, 1, 0] },
            { tag: "-72", value: -72, colours: [1, 1, 1, 1, 1] },
            { tag: "-105", value: -105, colours: [1, 0, 0, 0, 0] },
            { tag: "-106", value: -106, colours: [0, 0, 0, 0, 0] }
        ]
    }

    function test_barsFollowValue(data) {
        TestTree.addService("dev.ble")
        TestTree.produce("dev.ble/BleRssi", data.value)
        var indicator = createTemporaryObject(indicatorComponent, testCase,
                                              { bindPrefix: "dev.ble", refreshRate: 20 })
        tryCompare(indicator, "strength", indicator.getScaledStrength(data.value))
        verify(!indicator.searching)
        compare(colours(indicator), data.colours.map(function(c) { return c ? blue : grey }))
        var heights = bars(indicator).map(function(b) { return b.height })
        compare(heights, [3, 6, 9, 12, 15])
    }

    // A value that stops moving counts as lost; the next change ends the
    // wave at the following tick.
    function test_staleValueWaves() {
        TestTree.addService("dev.ble")
        TestTree.produce("dev.ble/BleRssi", -80)
        var indicator = createTemporaryObject(indicatorComponent, testCase,
                                              { bindPrefix: "dev.ble", refreshRate: 20 })
        tryCompare(indicator, "strength", 4)
        indicator.lastChange = Date.now() - 10001
        tryCompare(indicator, "searching", true)
        compare(colours(indicator), [grey, grey, grey, grey, grey])
        // The first bar runs its wave: it leaves its full height.
        tryVerify(function() { return bars(indicator)[0].height < 3 }, 1500)

        TestTree.produce("dev.ble/BleRssi", -70)
        tryCompare(indicator, "searching", false)
        tryCompare(indicator, "strength", 5)
        compare(bars(indicator).map(function(b) { return b.height }), [3, 6, 9, 12, 15])
        compare(colours(indicator), [blue, blue, blue, blue, blue])
    }

    // A placer's own item replaces the one the prefix binds: its value sets
    // the bars, and its changes keep the wave away.
    function test_placedItemIsSampled() {
        TestTree.addService("dev.ble")
        TestTree.produce("dev.ble/BleRssi", -100)
        TestTree.addService("dev.other")
        TestTree.produce("dev.other/Rssi", -90)
        var placed = createTemporaryObject(itemComponent, testCase, { bind: "dev.other/Rssi" })
        var indicator = createTemporaryObject(indicatorComponent, testCase,
                                              { bindPrefix: "dev.ble", refreshRate: 20,
                                                rssiItem: placed })
        compare(indicator.rssiItem, placed)
        tryCompare(indicator, "strength", 3)

        TestTree.produce("dev.other/Rssi", -70)
        tryCompare(indicator, "strength", 5)
        tryCompare(indicator, "searching", false)
        compare(colours(indicator), [blue, blue, blue, blue, blue])
    }

    function test_noSampling_data() {
        return [
            { tag: "refresh rate 0", prefix: "dev.ble", rate: 0, shown: true },
            { tag: "empty prefix", prefix: "", rate: 20, shown: true },
            { tag: "hidden", prefix: "", rate: 20, shown: false }
        ]
    }

    function test_noSampling(data) {
        TestTree.addService("dev.ble")
        TestTree.produce("dev.ble/BleRssi", -80)
        var indicator = createTemporaryObject(indicatorComponent, testCase,
                                              { bindPrefix: data.prefix, refreshRate: data.rate,
                                                visible: data.shown, strength: 2 })
        // Long enough for ticks and for the first bar's wave to start.
        wait(400)
        compare(indicator.strength, 2)
        if (!data.shown)
            compare(bars(indicator).map(function(b) { return b.height }), [3, 6, 9, 12, 15])
    }

    function test_emptyPrefixWavesFromStart() {
        var indicator = createTemporaryObject(indicatorComponent, testCase)
        verify(indicator.searching)
        tryVerify(function() { return bars(indicator)[0].height < 3 }, 1500)
    }

    function test_debugText() {
        TestTree.addService("dev.ble")
        TestTree.produce("dev.ble/BleRssi", -80)
        var indicator = createTemporaryObject(indicatorComponent, testCase,
                                              { bindPrefix: "dev.ble", refreshRate: 20 })
        tryCompare(indicator, "strength", 4)
        var label = indicator.children[0].children[1]
        if (PlatformHelper.isDebugBuild) {
            tryCompare(indicator, "rssi", -80)
            compare(label.text, "-80dBm")
            verify(label.visible)
        } else {
            compare(indicator.rssi, 0)
            verify(!label.visible)
        }
    }

    function test_statusIconVisibility() {
        TestTree.addService("dev.net")
        var icon = createTemporaryObject(iconComponent, testCase, { bindPrefix: "dev.net/Rssi" })
        verify(!icon.visible)
        TestTree.produce("dev.net/Rssi", 127)
        tryCompare(icon, "rssi", 127)
        verify(!icon.visible)
        TestTree.produce("dev.net/Rssi", -80)
        tryCompare(icon, "visible", true)
        compare(icon.rssi, -80)
        compare(icon.height, 12)
    }

    function test_statusIconBars() {
        var icon = createTemporaryObject(iconComponent, testCase, { rssi: -90, visible: true })
        var row = icon.children[1].children[0]
        var opacities = []
        var heights = []
        for (var i = 0; i < row.children.length; ++i) {
            if (row.children[i].color !== undefined) {
                opacities.push(row.children[i].opacity)
                heights.push(row.children[i].height)
            }
        }
        compare(opacities, [0.54, 0.54, 0.2, 0.2])
        // Quarter steps of the bars' height; debug builds add the dBm text
        // beside them, which changes that height.
        var h = row.height
        verify(h > 0)
        compare(heights, [h / 4, h / 2, 3 * h / 4, h])
        if (!PlatformHelper.isDebugBuild)
            compare(h, 12)
        verify(icon.children[0].visible === PlatformHelper.isDebugBuild)
    }
}
