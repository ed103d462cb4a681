import QtQuick
import qml
import "../js/Utils.js" as Utils

// One day of hourly values: main and second bars on the left axis, a line on
// the right axis, all painted on one canvas, with legends, a tooltip for the
// hour under the pointer and a loading overlay.
Item {
    id: root

    property CustomCharBarConfig mainBarConfig: CustomCharBarConfig {}
    property CustomCharBarConfig secondBarConfig: CustomCharBarConfig {}
    property CustomCharLineConfig lineConfig: CustomCharLineConfig {}
    property bool loading: false
    property color chartBackground: VStyle.chartBackgroundColor
    // The background follows the theme; without a repaint a switch to the
    // dark theme left the plot area light until the next load.
    onChartBackgroundChanged: chartCanvas.requestPaint()
    property var barValueModifier: function (v) { return v }
    property var secondBarValueModifier: function (v) { return v }
    property var lineValueModifier: function (v) { return v }
    property real barWidthPercentage: 0.9
    property real yAxisLeftMax: 100
    property real yAxisLeftMin: 0
    property real yAxisRightMax: 100
    property real yAxisRightMin: 0
    property int chartDrawAreaPadding: 50
    property int pressedBarIndex: -1
    property real pressedBarValue: 0
    property real pressedSecondBarValue: 0
    property int hoveredBarIndex: -1
    property real hoveredLineValue: 0
    property bool paintZero: false

    readonly property bool yAxisSymmetric: mainBarConfig.yAxisSymmetric
    readonly property real yAxisLeftMinStep: mainBarConfig.yAxisMinStep
    readonly property real yAxisRightMinStep: lineConfig.yAxisMinStep
    readonly property bool hideLineSeries: lineConfig.kxregId === 0
    readonly property int yAxisTickCount: 6
    readonly property bool hasSecondBar: barSecondDataModel.count > 0

    // Plain arrays beside the models: what the painting and the tests read.
    property var _main: []
    property var _second: []
    property var _line: []

    function isValidValue(value) {
        if (value === null || value === undefined)
            return false
        var n = Number(value)
        return !isNaN(n) && Math.abs(n) !== 9999
    }

    function _fill(model, data, modifier) {
        var values = []
        model.clear()
        for (var i = 0; i < 24; ++i) {
            var v = isValidValue(data[i]) ? modifier(Number(data[i])) : data[i]
            values.push(v)
            model.append({ "value": isValidValue(v) ? Number(v) : NaN, "index": i })
        }
        return values
    }

    function setBarData(data) {
        if (!data || data.length !== 24) {
            console.error("setBarData requires exactly 24 values")
            return
        }
        _main = _fill(barDataModel, data, barValueModifier)
        updateYAxisLeftRange()
        chartCanvas.requestPaint()
    }
    function setSecondBarData(data) {
        if (!data || data.length !== 24) {
            console.error("setSecondBarData requires exactly 24 values")
            return
        }
        _second = _fill(barSecondDataModel, data, secondBarValueModifier)
        updateYAxisLeftRange()
        chartCanvas.requestPaint()
    }
    function setLineData(data) {
        if (!data || data.length !== 24) {
            console.error("setLineData requires exactly 24 values")
            return
        }
        _line = _fill(lineDataModel, data, lineValueModifier)
        updateYAxisRightRange()
        chartCanvas.requestPaint()
    }

    function _extremes(lists) {
        var max = -Infinity
        var min = Infinity
        for (var l = 0; l < lists.length; ++l)
            for (var i = 0; i < lists[l].length; ++i)
                if (isValidValue(lists[l][i])) {
                    max = Math.max(max, Number(lists[l][i]))
                    min = Math.min(min, Number(lists[l][i]))
                }
        return { "max": max, "min": min }
    }

    // At least six steps high, both ends on whole steps.
    function _spanAndSnap(max, min, step) {
        if (max - min < yAxisTickCount * step)
            max = min + yAxisTickCount * step
        return { "max": Math.ceil(max / step) * step, "min": Math.floor(min / step) * step }
    }

    function updateYAxisLeftRange() {
        var e = _extremes(hasSecondBar ? [_main, _second] : [_main])
        var max = e.max
        var min = e.min
        if (yAxisSymmetric && max !== 0 && min !== 0) {
            max = Math.max(Math.abs(max), Math.abs(min))
            min = -max
            paintZero = true
        } else {
            paintZero = max === 0 && min === 0
        }
        var r = _spanAndSnap(max > 0 ? 1.2 * max : 0, min < 0 ? 1.2 * min : 0, yAxisLeftMinStep)
        yAxisLeftMax = r.max
        yAxisLeftMin = r.min
    }

    function updateYAxisRightRange() {
        if (lineConfig.unit === "%") {
            yAxisRightMax = 100
            yAxisRightMin = 0
            return
        }
        var e = _extremes([_line])
        var r = _spanAndSnap(e.max > 0 ? 1.2 * e.max : 0.6 * e.max, e.min < 0 ? 1.2 * e.min : 0.6 * e.min,
                             yAxisRightMinStep)
        yAxisRightMax = r.max
        yAxisRightMin = r.min
    }

    // The labels of one axis, bottom first, each dropped when it repeats the one before.
    function axisLabels(min, max, decimals) {
        var labels = []
        var last = null
        for (var k = 0; k < yAxisTickCount; ++k) {
            var value = min + k * (max - min) / (yAxisTickCount - 1)
            var text = Number(value).toFixed(Math.max(0, decimals))
            if (text !== last)
                labels.push({ "value": value, "text": text })
            last = text
        }
        return labels
    }

    // The labels of an axis stand in the 50-px margin beside the plot: a
    // day of large figures (a yield of 100 kWh and more in Wh) is written
    // smaller rather than cut at the chart's edge.
    function axisFont(ctx, labels, room) {
        var size = 12
        for (; size > 7; --size) {
            ctx.font = "bold " + size + "px sans-serif"
            var widest = 0
            for (var i = 0; i < labels.length; ++i)
                widest = Math.max(widest, ctx.measureText(labels[i].text).width)
            if (widest <= room)
                break
        }
        return "bold " + size + "px sans-serif"
    }

    function slotWidth() {
        return (width - 2 * chartDrawAreaPadding) / 24
    }

    function hourAt(x) {
        return Math.floor((x - chartDrawAreaPadding) / slotWidth())
    }

    function tooltipX(hour) {
        return Math.max(0, Math.min(width - 150, width * (hour + 0.5) / 24 - 75))
    }

    function yOf(v, min, max) {
        var d = height - 2 * chartDrawAreaPadding
        return height - chartDrawAreaPadding - d * (v - min) / (max - min)
    }

    function highlightBarAndPoint(event) {
        if (!event || event.x === undefined) {
            deselectBarAndPoint()
            return
        }
        var hour = hourAt(event.x)
        if (hour < 0 || hour > 23 || hour >= _main.length || !isValidValue(_main[hour])) {
            deselectBarAndPoint()
            return
        }
        pressedBarIndex = hour
        hoveredBarIndex = hour
        pressedBarValue = Number(_main[hour])
        if (hasSecondBar)
            pressedSecondBarValue = isValidValue(_second[hour]) ? Number(_second[hour]) : NaN
        hoveredLineValue = _line.length > hour ? (isValidValue(_line[hour]) ? Number(_line[hour]) : NaN) : 0
        chartCanvas.requestPaint()
    }

    function deselectBarAndPoint() {
        pressedBarIndex = -1
        hoveredBarIndex = -1
        pressedBarValue = 0
        hoveredLineValue = 0
        chartCanvas.requestPaint()
    }

    function valueText(value, decimals, unit) {
        return isValidValue(value) ? Utils.fixed(value, Math.max(0, decimals)) + " " + unit : "- " + unit
    }

    ListModel { id: barDataModel }
    ListModel { id: barSecondDataModel }
    ListModel { id: lineDataModel }

    Canvas {
        id: chartCanvas
        objectName: "chartCanvas"
        anchors.fill: parent
        opacity: root.loading ? 0.5 : 1
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()

        onPaint: {
            var ctx = getContext("2d")
            var W = width
            var H = height
            var P = root.chartDrawAreaPadding
            var C = W - 2 * P
            var D = H - 2 * P
            var s = C / 24
            var grey = "#808080"
            ctx.clearRect(0, 0, W, H)
            ctx.fillStyle = root.chartBackground
            ctx.fillRect(P, P, C, D)

            var y0 = root.yOf(0, root.yAxisLeftMin, root.yAxisLeftMax)
            ctx.strokeStyle = grey
            ctx.lineWidth = 2
            if (!isNaN(y0)) {
                ctx.beginPath(); ctx.moveTo(P, y0); ctx.lineTo(W - P, y0); ctx.stroke()
            }
            ctx.fillStyle = grey
            ctx.font = "bold 12px sans-serif"
            ctx.textAlign = "right"
            ctx.textBaseline = "middle"
            if (root.paintZero) {
                if (!isNaN(y0))
                    ctx.fillText("0", P - 10, y0)
                else if (root.yAxisSymmetric)
                    ctx.fillText("0", P - 10, H / 2)
                else
                    ctx.fillText(Number(0).toFixed(root.mainBarConfig.numDecimals), P - 10, H - P)
            }
            ctx.beginPath(); ctx.moveTo(P, H - P); ctx.lineTo(W - P, H - P); ctx.stroke()

            var hours = ["00:00", "03:00", "06:00", "09:00", "12:00", "15:00", "18:00", "21:00"]
            ctx.font = "12px sans-serif"
            for (var m = 0; m < 8; ++m) {
                var hx = P + m * C / 8
                ctx.beginPath(); ctx.moveTo(hx, H - P); ctx.lineTo(hx, H - P + 5); ctx.stroke()
                ctx.save()
                ctx.translate(hx, H - P + 10)
                ctx.rotate(-Math.PI / 6)
                ctx.textAlign = "center"
                ctx.textBaseline = "top"
                ctx.fillText(hours[m], 0, 0)
                ctx.restore()
            }

            ctx.textBaseline = "middle"
            ctx.textAlign = "right"
            var left = root.axisLabels(root.yAxisLeftMin, root.yAxisLeftMax, root.mainBarConfig.numDecimals)
            ctx.font = root.axisFont(ctx, left, P - 12)
            for (var a = 0; a < left.length; ++a) {
                var ly = root.yOf(left[a].value, root.yAxisLeftMin, root.yAxisLeftMax)
                if (!isNaN(ly) && isFinite(ly))
                    ctx.fillText(left[a].text, P - 10, ly)
            }
            if (!root.hideLineSeries) {
                ctx.textAlign = "left"
                var right = root.axisLabels(root.yAxisRightMin, root.yAxisRightMax, root.lineConfig.numDecimals)
                ctx.font = root.axisFont(ctx, right, P - 12)
                for (var b = 0; b < right.length; ++b) {
                    var ry = root.yOf(right[b].value, root.yAxisRightMin, root.yAxisRightMax)
                    if (!isNaN(ry) && isFinite(ry))
                        ctx.fillText(right[b].text, W - P + 10, ry)
                }
            }

            var w = s * root.barWidthPercentage / (root.hasSecondBar ? 2 : 1)
            var span = root.yAxisLeftMax - root.yAxisLeftMin
            function bar(x, v, config, highlighted) {
                var h = D * Math.abs(v) / span
                ctx.fillStyle = v < 0 ? (highlighted ? config.barNegativeHighlightColor : config.barNegativeColor)
                                      : (highlighted ? config.barHighlightColor : config.barColor)
                ctx.fillRect(x, v < 0 ? y0 : y0 - h, w, h)
            }
            for (var i = 0; i < root._main.length; ++i) {
                if (!root.isValidValue(root._main[i]))
                    continue
                var bx = P + i * s + (s - w) / 2
                var lit = i === root.pressedBarIndex
                bar(bx, Number(root._main[i]), root.mainBarConfig, lit)
                if (root.hasSecondBar)
                    bar(bx + w, root.isValidValue(root._second[i]) ? Number(root._second[i]) : 0, root.secondBarConfig, lit)
            }

            if (root.hideLineSeries)
                return
            var points = []
            for (var j = 0; j < root._line.length; ++j)
                if (root.isValidValue(root._line[j]))
                    points.push({ "x": P + j * s + C / 48, "y": root.yOf(Number(root._line[j]), root.yAxisRightMin, root.yAxisRightMax), "hour": j })
            ctx.strokeStyle = root.lineConfig.lineColor
            ctx.lineWidth = 1
            ctx.beginPath()
            for (var p = 0; p < points.length; ++p) {
                if (p === 0)
                    ctx.moveTo(points[p].x, points[p].y)
                else
                    ctx.lineTo(points[p].x, points[p].y)
            }
            ctx.stroke()
            ctx.fillStyle = root.lineConfig.lineHighlightColor
            for (var q = 0; q < points.length; ++q) {
                var big = points[q].hour === root.pressedBarIndex || points[q].hour === root.hoveredBarIndex
                ctx.beginPath()
                ctx.arc(points[q].x, points[q].y, big ? 3 : 2, 0, 2 * Math.PI)
                ctx.fill()
            }
        }

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onPressed: mouse => root.highlightBarAndPoint(mouse)
            onPositionChanged: mouse => root.highlightBarAndPoint(mouse)
            onReleased: root.deselectBarAndPoint()
            onExited: root.deselectBarAndPoint()
        }
    }

    WaveAnimation {
        visible: root.loading
        anchors.leftMargin: root.chartDrawAreaPadding
        anchors.rightMargin: root.chartDrawAreaPadding
    }

    Row {
        x: root.chartDrawAreaPadding / 2
        y: root.chartDrawAreaPadding / 3
        spacing: 5
        Text { text: root.mainBarConfig.unit; color: "#808080" }
        Rectangle { width: 10; height: 10; color: root.mainBarConfig.barColor; anchors.verticalCenter: parent.verticalCenter }
    }
    Row {
        visible: !root.hideLineSeries
        anchors.right: parent.right
        anchors.rightMargin: root.chartDrawAreaPadding / 2
        y: root.chartDrawAreaPadding / 3
        spacing: 5
        Text { text: root.lineConfig.unit; color: "#808080" }
        Rectangle { width: 10; height: 10; color: root.lineConfig.lineColor; anchors.verticalCenter: parent.verticalCenter }
    }

    Rectangle {
        id: tooltip
        objectName: "tooltip"
        visible: root.pressedBarIndex !== -1 || root.hoveredBarIndex !== -1
        x: root.tooltipX(Math.max(root.pressedBarIndex, root.hoveredBarIndex))
        y: 0.1 * root.height
        width: 150
        height: tooltipColumn.height
        color: "#58544c"
        radius: 3
        opacity: 0.8

        Column {
            id: tooltipColumn
            width: parent.width
            VLabel {
                x: 10
                topPadding: 10
                bottomPadding: 5
                color: VStyle.titleTextColor
                text: qsTr("%1:00 - %1:59").arg(Math.max(root.pressedBarIndex, root.hoveredBarIndex))
            }
            Repeater {
                model: [
                    { "shown": true, "config": root.mainBarConfig, "color": root.mainBarConfig.barColor, "value": root.pressedBarValue, "top": 10, "bottom": 5 },
                    { "shown": root.hasSecondBar, "config": root.secondBarConfig, "color": root.secondBarConfig.barColor, "value": root.pressedSecondBarValue, "top": 0, "bottom": 5 },
                    { "shown": !root.hideLineSeries, "config": root.lineConfig, "color": root.lineConfig.lineColor, "value": root.hoveredLineValue, "top": 0, "bottom": 10 }
                ]
                delegate: Item {
                    required property var modelData
                    visible: modelData.shown
                    width: tooltipColumn.width
                    height: visible ? rowContent.height + modelData.top + modelData.bottom : 0
                    Row {
                        id: rowContent
                        x: 10
                        y: modelData.top
                        width: parent.width - 20
                        spacing: 5
                        Rectangle { width: 10; height: 10; color: modelData.color; anchors.verticalCenter: parent.verticalCenter }
                        VLabel {
                            width: rowContent.width - 15 - valueLabel.width - 5
                            text: modelData.config.name
                            font.pixelSize: 13
                            font.bold: true
                            color: VStyle.titleTextColor
                            elide: Text.ElideRight
                        }
                        VLabel {
                            id: valueLabel
                            text: root.valueText(modelData.value, modelData.config.numDecimals, modelData.config.unit)
                            font.pixelSize: 13
                            font.bold: true
                            color: VStyle.titleTextColor
                            horizontalAlignment: Text.AlignRight
                        }
                    }
                }
            }
        }
    }
}
