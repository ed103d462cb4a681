import QtQuick
import QtTest
import qml

// The day chart: its axis arithmetic, its labels, the hour under the pointer,
// the tooltip's place and the bars as painted.
TestCase {
    id: testCase
    name: "CustomChart"
    width: 580
    height: 400
    visible: true
    when: windowShown

    Component {
        id: chartComponent
        CustomChart {
            width: 580
            height: 400
        }
    }

    function day(values) {
        var out = []
        for (var i = 0; i < 24; ++i)
            out.push(i < values.length ? values[i] : NaN)
        return out
    }

    function test_leftAxis_data() {
        return [
            { tag: "positive", values: [120, 340, 0, 55], step: 1, nd: 0, symmetric: false,
              min: 0, max: 408, labels: ["0", "82", "163", "245", "326", "408"], zero: false },
            { tag: "symmetric", values: [-3.5, 2.0], step: 0.01, nd: 2, symmetric: true,
              min: -4.2, max: 4.2, labels: ["-4.20", "-2.52", "-0.84", "0.84", "2.52", "4.20"], zero: true },
            { tag: "symmetric all positive", values: [0.5, 2.0], step: 0.01, nd: 2, symmetric: true,
              min: -2.4, max: 2.4, labels: undefined, zero: true },
            { tag: "symmetric from zero", values: [0, 2.0], step: 0.01, nd: 2, symmetric: true,
              min: 0, max: 2.4, labels: undefined, zero: false },
            { tag: "narrow symmetric", values: [-0.01, 0.01], step: 0.01, nd: 2, symmetric: true,
              min: -0.02, max: 0.05, labels: undefined, zero: true },
            { tag: "all zero", values: [0, 0], step: 0.01, nd: 2, symmetric: false,
              min: 0, max: 0.06, labels: undefined, zero: true },
            { tag: "repeated labels", values: [0.02, 0.03], step: 0.01, nd: 1, symmetric: false,
              min: 0, max: 0.06, labels: ["0.0", "0.1"], zero: false },
            { tag: "both sides", values: [-3.5, 5.0], step: 0.01, nd: 2, symmetric: false,
              min: -4.2, max: 6.0, labels: ["-4.20", "-2.16", "-0.12", "1.92", "3.96", "6.00"], zero: false },
            { tag: "missing values", values: [9999, -9999, null], step: 1, nd: 0, symmetric: false,
              min: 0, max: 6, labels: undefined, zero: false }
        ]
    }
    function test_leftAxis(data) {
        var chart = createTemporaryObject(chartComponent, testCase)
        chart.mainBarConfig.yAxisMinStep = data.step
        chart.mainBarConfig.numDecimals = data.nd
        chart.mainBarConfig.yAxisSymmetric = data.symmetric
        chart.setBarData(day(data.values))
        fuzzyCompare(chart.yAxisLeftMin, data.min, 1e-9)
        fuzzyCompare(chart.yAxisLeftMax, data.max, 1e-9)
        compare(chart.paintZero, data.zero)
        if (data.labels !== undefined)
            compare(chart.axisLabels(chart.yAxisLeftMin, chart.yAxisLeftMax, data.nd).map(function (l) { return l.text }),
                    data.labels)
    }

    function test_rightAxis_data() {
        return [
            { tag: "percent", unit: "%", values: [40, 80], nd: 1, min: 0, max: 100,
              labels: ["0.0", "20.0", "40.0", "60.0", "80.0", "100.0"] },
            { tag: "voltage", unit: "V", values: [12.1, 13.8], nd: 2, min: 7.26, max: 16.56,
              labels: ["7.26", "9.12", "10.98", "12.84", "14.70", "16.56"] }
        ]
    }
    function test_rightAxis(data) {
        var chart = createTemporaryObject(chartComponent, testCase)
        chart.lineConfig.unit = data.unit
        chart.lineConfig.numDecimals = data.nd
        chart.setLineData(day(data.values))
        fuzzyCompare(chart.yAxisRightMin, data.min, 1e-9)
        fuzzyCompare(chart.yAxisRightMax, data.max, 1e-9)
        compare(chart.axisLabels(chart.yAxisRightMin, chart.yAxisRightMax, data.nd).map(function (l) { return l.text }),
                data.labels)
    }

    function test_refusesAShortDay() {
        var chart = createTemporaryObject(chartComponent, testCase)
        chart.setBarData(day([5]))
        chart.setBarData([1, 2, 3])
        compare(chart.yAxisLeftMax, 6)
    }

    // 580 pixels: slots of 20, bars of 9 with a second series.
    function test_pointerAndTooltip() {
        var chart = createTemporaryObject(chartComponent, testCase)
        chart.setBarData(day([1, 2, -9999, 4]))
        chart.setSecondBarData(day([5, 9999, 1, 1]))
        compare(chart.hourAt(72), 1)
        chart.highlightBarAndPoint({ "x": 72, "y": 200 })
        compare(chart.pressedBarIndex, 1)
        compare(chart.pressedBarValue, 2)
        compare(chart.valueText(chart.pressedSecondBarValue, 2, "Ah"), "- Ah")
        // Hours without a main value are not highlighted.
        chart.highlightBarAndPoint({ "x": 95, "y": 200 })
        compare(chart.pressedBarIndex, -1)
        chart.highlightBarAndPoint({ "x": 300, "y": 200 })
        compare(chart.pressedBarIndex, -1)
        compare(chart.tooltipX(0), 0)
        compare(chart.tooltipX(7), 106.25)
        compare(chart.tooltipX(23), 430)
    }

    // The bar of 340 on an axis to 408 takes 340/408 of the 300-pixel plot.
    function test_barHeights() {
        var chart = createTemporaryObject(chartComponent, testCase)
        chart.chartBackground = "white"
        chart.mainBarConfig.yAxisMinStep = 1
        chart.setBarData(day([120, 340]))
        waitForRendering(chart)
        var image = grabImage(chart)
        // Hour 1's slot centre, from the plot's bottom up.
        var x = 50 + 20 + 10
        var height = 0
        for (var y = 349; y > 50; --y) {
            if (Qt.colorEqual(image.pixel(x, y), "#F7AB3E"))
                ++height
        }
        verify(Math.abs(height - 300 * 340 / 408) <= 2, "bar height " + height)
    }

    // A theme change repaints the plot area at once, with no new data.
    function test_backgroundFollowsTheme() {
        var chart = createTemporaryObject(chartComponent, testCase)
        chart.chartBackground = "white"
        chart.setBarData(day([]))
        waitForRendering(chart)
        var px = grabImage(chart).pixel(290, 250)
        verify(Qt.colorEqual(px, "white"), String(px))
        chart.chartBackground = "#434341"
        tryVerify(function () { return Qt.colorEqual(grabImage(chart).pixel(290, 250), "#434341") }, 2000)
    }
    // Labels of six and seven digits on either side stay inside the chart:
    // the outer two columns of pixels hold nothing of them.
    function test_largeLabelsFitTheMargin_data() {
        return [
            { tag: "six digits", bars: [119259, 35407], line: [208.44, 25.85] },
            { tag: "seven digits", bars: [1197535, 2000000], line: [150.25, 2400.5] }
        ]
    }
    function test_largeLabelsFitTheMargin(data) {
        var chart = createTemporaryObject(chartComponent, testCase)
        chart.mainBarConfig.yAxisMinStep = 1
        chart.mainBarConfig.numDecimals = 0
        chart.lineConfig.kxregId = 0xED8D
        chart.lineConfig.numDecimals = 2
        chart.setBarData(day(data.bars))
        chart.setLineData(day(data.line))
        waitForRendering(chart)
        var image = grabImage(chart)
        var labels = chart.axisLabels(chart.yAxisLeftMin, chart.yAxisLeftMax, 0)
        verify(labels[labels.length - 1].text.length >= 6)
        var inked = 0
        for (var y = 40; y < 360; ++y) {
            for (var x of [0, 1, 578, 579]) {
                if (image.pixel(x, y).a > 0 && !Qt.colorEqual(image.pixel(x, y), image.pixel(x, 5)))
                    ++inked
            }
        }
        compare(inked, 0)
    }
}
