import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtCharts
import com.duraraverodiz.graphs
import qml
import "../js/Utils.js" as Utils
import "TrendsCsv.js" as TrendsCsv

// Two of a device's values over time: live once a second, and the stored
// history the trends manager fetched, one on each value axis.
Rectangle {
    id: root

    property var items
    property bool storedTrendsAllowed: false
    readonly property bool trendsFetched: _manager !== null && _manager.trendsFetched && graphInitialized
    property bool graphInitialized: false
    property bool calculateCurrent: false
    property var voltagePowerIndexes: [0, 0]
    property bool calculatePower: false
    property var voltageAndCurrentKxregs: [-1, -1]
    property var voltageAndPowerKxregs: [-1, -1]
    property var voltageCurrentIndexes: [0, 0]
    property bool invertCurrent: false
    property string productFamily: ""
    property var actionsBar
    property bool hideOfflineText: false
    readonly property bool isOfflineTrends: items ? (items.isMqttConnection === true || _isDemo) : false
    property GraphItem noneItem: GraphItem {
        readonly property bool isNone: true
        label: qsTr("None")
        unit: ""
        numDecimals: 0
    }
    property list<GraphItem> inputGraphs
    property var graphModel
    readonly property var leftGraph: graphModel ? graphModel[leftCombo.currentIndex] : undefined
    readonly property var rightGraph: graphModel ? graphModel[rightCombo.currentIndex] : undefined
    property int lastLeftGraphIndex: _storedIndex("/leftGraphIndex", 1)
    property int lastRightGraphIndex: _storedIndex("/rightGraphIndex", 2)
    readonly property bool leftIndexIsValid: _usable(lastLeftGraphIndex)
    readonly property bool rightIndexIsValid: _usable(lastRightGraphIndex)
    property color leftColor: "#387dc5"
    property color rightColor: "#f26927"
    property color buttonColor: VStyle.buttonBackgroundColor
    property color buttonPressedColor: VStyle.buttonDisabledColor
    property int samplingIntervalMilliseconds: 1000
    readonly property bool gotSettings: items ? items.allSettingsFetched === true : false
    readonly property bool fetchingTrends: _manager !== null && _manager.fetchingTrends

    // The context property is missing where a page is shown on its own.
    readonly property var _manager: typeof trendsManager !== "undefined" ? trendsManager : null
    readonly property bool _isDemo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property var _settings: typeof settings !== "undefined" ? settings : null

    function _storedIndex(suffix, fallback) {
        return _settings ? Number(_settings.value(productFamily + suffix, fallback)) : fallback
    }

    function _usable(index) {
        return graphModel !== undefined && graphModel.length > index && graphModel[index].enabled === true
    }

    function resetGraphs() {
        graphHandler.resetSeries(leftCombo.currentIndex, rightCombo.currentIndex)
        chartView.startTracking()
    }

    function claimActionsBar() {
        if (visible && actionsBar)
            actionsBar.parent = actionsBarContainer
    }

    function loadGraphsModels() {
        var model = [noneItem]
        for (var i = 0; i < inputGraphs.length; ++i)
            if (inputGraphs[i].label !== "")
                model.push(inputGraphs[i])
        graphModel = model
        leftCombo.model = model
        rightCombo.model = model
        if (gotSettings || _isDemo) {
            leftCombo.currentIndex = leftIndexIsValid ? lastLeftGraphIndex : 1
            rightCombo.currentIndex = rightIndexIsValid ? lastRightGraphIndex : 2
        }
    }

    onGotSettingsChanged: {
        if (!gotSettings || !graphModel)
            return
        leftCombo.currentIndex = leftIndexIsValid ? lastLeftGraphIndex : 0
        rightCombo.currentIndex = rightIndexIsValid ? lastRightGraphIndex : 0
    }

    // Rounded as the value labels show it: the nearest decimal, a tie away from zero.
    function roundedValue(value, decimals) {
        return Number(Utils.fixed(value, Math.max(0, decimals)))
    }

    function sampleLiveValues() {
        if (!graphModel)
            return
        for (var i = 1; i < graphModel.length; ++i) {
            var entry = graphModel[i]
            var value = entry.value
            if (value === undefined || value === null || isNaN(value))
                continue
            graphHandler.appendValue(i, roundedValue(value, entry.numDecimals))
            if (trendsFetched)
                _manager.addSample(entry.kxregId, chartView.liveTime / 1000, Number(entry.rawValue))
        }
        chartView.updateLiveTime()
        if (!graphInitialized)
            graphInitialized = true
    }

    // Axis arithmetic: four intervals around the data's mean, ends on the
    // entry's decimals, at least two units of the last decimal per interval.
    function roundtoDecimals(val, decimals, rounding) {
        var m = Math.pow(10, -Math.max(0, decimals))
        return (rounding || Math.round)(val / m) * m
    }
    function getTickInterval(min, max, nd) {
        var ticks = chartView.yAxisTickCount
        var smallest = 2 * Math.pow(10, -nd)
        return Math.max(smallest, roundtoDecimals(Math.abs(min - max) * 1.2 / (ticks - 1), nd, Math.ceil))
    }
    function roundDownMin(min, max, nd) {
        var height = getTickInterval(min, max, nd) * (chartView.yAxisTickCount - 1)
        return roundtoDecimals((min + max) * 0.5 - height * 0.5, nd, Math.floor)
    }
    function roundUpMax(min, max, nd) {
        return roundDownMin(min, max, nd) + getTickInterval(min, max, nd) * (chartView.yAxisTickCount - 1)
    }
    function updateLeftRange() {
        if (!leftGraph)
            return
        leftAxis.min = roundDownMin(graphHandler.leftMin, graphHandler.leftMax, leftGraph.numDecimals)
        leftAxis.max = roundUpMax(graphHandler.leftMin, graphHandler.leftMax, leftGraph.numDecimals)
    }
    function updateRightRange() {
        if (!rightGraph)
            return
        rightAxis.min = roundDownMin(graphHandler.rightMin, graphHandler.rightMax, rightGraph.numDecimals)
        rightAxis.max = roundUpMax(graphHandler.rightMin, graphHandler.rightMax, rightGraph.numDecimals)
    }
    onLeftGraphChanged: updateLeftRange()
    onRightGraphChanged: updateRightRange()

    // Stored history -----------------------------------------------------

    function shouldInvertValues(kxregId) {
        if (invertCurrent && voltageAndCurrentKxregs[1] !== -1 && kxregId === voltageAndCurrentKxregs[1]) {
            console.log("GraphView current values inverted because is Zcm and source")
            return true
        }
        return false
    }

    function intersectTsValues(tsA, aInValues, tsB, bInValues) {
        var out = { "timestamps": [], "aValues": [], "bValues": [] }
        var a = 0
        var b = 0
        while (a < tsA.length && b < tsB.length) {
            var ta = tsA[a]
            var tb = tsB[b]
            if (ta === tb) {
                out.timestamps.push(ta)
                out.aValues.push(aInValues[a])
                out.bValues.push(bInValues[b])
            }
            if (ta >= tb)
                while (a < tsA.length && tsA[a] === ta) ++a
            if (tb >= ta)
                while (b < tsB.length && tsB[b] === tb) ++b
        }
        return out
    }

    function calculateTrendFromKxRegs(kxregA, kxregB, calcFunction) {
        var seriesA = _manager.getTrendDataAsSeries(kxregA)
        var seriesB = _manager.getTrendDataAsSeries(kxregB)
        var result = { "timestamps": [], "series": [] }
        if (seriesA.length !== seriesB.length) {
            console.log("Error calculating trend from kxregs: different number of series built from gaps",
                        seriesA.length, seriesB.length)
            return result
        }
        for (var i = 0; i < seriesA.length; ++i) {
            var pairs = intersectTsValues(seriesA[i].timestamps, seriesA[i].values,
                                          seriesB[i].timestamps, seriesB[i].values)
            var values = []
            for (var k = 0; k < pairs.timestamps.length; ++k)
                values.push(calcFunction(pairs.aValues[k], pairs.bValues[k]))
            result.timestamps.push(pairs.timestamps)
            result.series.push(values)
        }
        return result
    }

    function powerOf(voltage, current) {
        return Math.ceil(voltage * current)
    }
    function currentOf(voltage, power) {
        return voltage === 0 || isNaN(voltage) ? 0 : power / voltage
    }

    function hex4(id) {
        var text = (id & 0xFFFF).toString(16).toUpperCase()
        while (text.length < 4)
            text = "0" + text
        return "0x" + text
    }

    function loadTrends() {
        for (var z = 0; z < graphModel.length; ++z) {
            var entry = graphModel[z]
            var gapRegister = entry.kxregId
            var list = []
            var calculated = null
            if (calculatePower && entry.isPower) {
                calculated = calculateTrendFromKxRegs(voltageAndCurrentKxregs[0], voltageAndCurrentKxregs[1], powerOf)
                gapRegister = voltageAndCurrentKxregs[0]
            } else if (calculateCurrent && entry.isCurrent) {
                calculated = calculateTrendFromKxRegs(voltageAndPowerKxregs[0], voltageAndPowerKxregs[1], currentOf)
                gapRegister = voltageAndPowerKxregs[1]
            } else if (entry.kxregId !== -1) {
                list = _manager.getTrendDataAsSeries(entry.kxregId)
                if (shouldInvertValues(entry.kxregId)) {
                    for (var s = 0; s < list.length; ++s)
                        list[s].values = list[s].values.map(function (v) { return -v })
                }
                if (list.length === 0)
                    console.log("GraphView no data for KxReg", hex4(entry.kxregId))
            }
            if (calculated !== null) {
                for (var c = 0; c < calculated.series.length; ++c)
                    list.push({ "timestamps": calculated.timestamps[c], "values": calculated.series[c] })
            }
            if (list.length === 0)
                graphHandler.appendHistorySeries(z, [], [], true)
            for (var i = 0; i < list.length; ++i)
                graphHandler.appendHistorySeries(z, list[i].timestamps, list[i].values, true)
            var gaps = gapRegister === -1 ? [] : _manager.getGaps(gapRegister)
            var starts = []
            var ends = []
            for (var g = 0; g < gaps.length; ++g) {
                starts.push(gaps[g].start)
                ends.push(gaps[g].end)
            }
            graphHandler.appendGaps(z, starts, ends, true)
        }
        graphHandler.displayGraphs(leftCombo.currentIndex, rightCombo.currentIndex)
    }

    onTrendsFetchedChanged: {
        if (!trendsFetched)
            return
        resetGraphs()
        loadTrends()
    }

    // Export -------------------------------------------------------------

    // The union of the exported registers' timestamps, ascending: each list
    // comes sorted from the manager, so they are merged rather than sorted.
    function getAllTimestamps() {
        var all = []
        for (var i = 0; i < inputGraphs.length; ++i) {
            if (inputGraphs[i].kxregId === -1)
                continue
            var list = _manager.getTimestamps(inputGraphs[i].kxregId)
            var merged = []
            var a = 0
            var b = 0
            while (a < all.length || b < list.length) {
                var next = b >= list.length || (a < all.length && all[a] <= Number(list[b])) ? all[a++] : Number(list[b++])
                if (merged.length === 0 || merged[merged.length - 1] !== next)
                    merged.push(next)
            }
            all = merged
        }
        return all
    }

    // A register's stored samples read in one call and walked forward with
    // the export's ascending timestamps: asking the manager cell by cell
    // took seconds for a year of samples.
    function _sampleCursor(kxregId) {
        var times = _manager.getTimestamps(kxregId)
        var values = _manager.getValues(kxregId)
        var t = []
        var v = []
        for (var i = 0; i < times.length && i < values.length; ++i) {
            t.push(Number(times[i]))
            v.push(values[i])
        }
        var pos = 0
        return function (ts) {
            while (pos < t.length && t[pos] < ts)
                ++pos
            return pos < t.length && t[pos] === ts ? v[pos] : NaN
        }
    }

    function getCsvData() {
        var repair = root._showsRepairs()
        var exported = []
        for (var i = 0; i < inputGraphs.length; ++i) {
            var entry = inputGraphs[i]
            if ((calculatePower && entry.isPower) || (calculateCurrent && entry.isCurrent) || entry.kxregId > 0)
                exported.push(entry)
        }
        var columns = exported.map(function (e) { return e.label + (e.unit !== "" ? "(" + e.unit + ")" : "") })
        var lines = [TrendsCsv.header(repair, columns)]
        var timestamps = _manager ? getAllTimestamps() : []
        var cursors = {}
        var at = function (kxregId, ts) {
            if (cursors[kxregId] === undefined)
                cursors[kxregId] = _sampleCursor(kxregId)
            return cursors[kxregId](ts)
        }
        var inverted = exported.map(function (e) { return e.kxregId > 0 && shouldInvertValues(e.kxregId) })
        for (var t = 0; t < timestamps.length; ++t) {
            var ts = timestamps[t]
            var cells = TrendsCsv.timeCells(repair, ts)
            for (var e = 0; e < exported.length; ++e) {
                var item = exported[e]
                var value
                if (calculatePower && item.isPower)
                    value = powerOf(at(voltageAndCurrentKxregs[0], ts), at(voltageAndCurrentKxregs[1], ts))
                else if (calculateCurrent && item.isCurrent)
                    value = currentOf(at(voltageAndPowerKxregs[0], ts), at(voltageAndPowerKxregs[1], ts))
                else {
                    value = at(item.kxregId, ts)
                    if (inverted[e])
                        value = -value
                }
                cells.push(TrendsCsv.number(value, item.numDecimals))
            }
            lines.push(cells.join(","))
        }
        return lines.join("\n") + "\n"
    }

    function _showsRepairs() {
        return !!ProfileManager.activeProfile
                && ProfileManager.activeProfile.showRepairsItems === true
    }

    function openLegendDialog() {
        legendDialog.open()
    }

    anchors.fill: parent
    color: VStyle.backgroundPrimaryColor

    // The handler is made with the size of the graph model, so the model comes first.
    Component.onCompleted: {
        claimActionsBar()
        loadGraphsModels()
        graphHandler.initialize(xAxis, leftAxis, rightAxis, graphModel.length,
                                leftCombo.currentIndex, rightCombo.currentIndex)
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0

        Item {
            id: selectorRow
            readonly property int maxComboWidth: Math.floor(width / 2) - 2
            Layout.fillWidth: true
            Layout.maximumWidth: root.width
            Layout.preferredHeight: 40
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.topMargin: 10

            GraphComboBox {
                id: leftCombo
                objectName: "leftCombo"
                anchors.left: parent.left
                anchors.top: parent.top
                color: root.leftColor
                width: Math.min(selectorRow.maxComboWidth, modelWidth + leftPadding + rightPadding)
                onActivated: if (root._settings) root._settings.setValue(root.productFamily + "/leftGraphIndex", currentIndex)
            }
            GraphComboBox {
                id: rightCombo
                objectName: "rightCombo"
                anchors.right: parent.right
                anchors.top: parent.top
                color: root.rightColor
                width: Math.min(selectorRow.maxComboWidth, modelWidth + leftPadding + rightPadding)
                onActivated: if (root._settings) root._settings.setValue(root.productFamily + "/rightGraphIndex", currentIndex)
            }
        }

        ChartView {
            id: chartView
            objectName: "chartView"

            property color gridColor: VStyle.backgroundContrastColor
            property string leftLabelFormat: root.leftGraph ? "%3." + root.leftGraph.numDecimals + "f " + root.leftGraph.unit : "%3.0f"
            property string rightLabelFormat: root.rightGraph ? "%3." + root.rightGraph.numDecimals + "f " + root.rightGraph.unit : "%3.0f"
            property int yAxisTickCount: 5

            property double zoomFactor: 4320.0
            property double maxZoomFactor: 259200.0
            property double minZoomFactor: 0.25
            readonly property double timeWindowMilliseconds: 60 * 1000 * zoomFactor
            readonly property int timeWindowMinutes: Math.floor(zoomFactor)
            property bool trackingLiveData: true
            property double liveTime: new Date().getTime()
            property double timePosition: -1.0
            readonly property double currentMaxTime: trackingLiveData ? liveTime : timePosition

            function updateLiveTime() {
                liveTime = new Date().getTime()
            }
            // The chart gives each value axis a fifth of its width at most and
            // elides longer labels ("1045.0 W/..." at 400 pixels): a label
            // that would not fit at 10 points is written smaller instead.
            function labelPointSize(graph, min, max) {
                if (!graph || graph.isNone)
                    return 10
                var widest = ""
                for (var v of [min, max]) {
                    var text = Number(v).toFixed(Math.max(0, graph.numDecimals)) + " " + graph.unit
                    if (text.length > widest.length)
                        widest = text
                }
                var room = 0.16 * width - 8
                var wide = labelMetrics.advanceWidth(widest)
                return wide <= room || wide <= 0 ? 10 : Math.max(7, Math.floor(10 * room / wide))
            }

            FontMetrics {
                id: labelMetrics
                font.pointSize: 10
            }

            function setZoomFactor(factor) {
                zoomFactor = Math.max(minZoomFactor, Math.min(factor, maxZoomFactor))
            }
            function setTimePosition(time) {
                timePosition = time
            }
            function stopTracking() {
                if (!trackingLiveData)
                    return
                timePosition = liveTime
                trackingLiveData = false
            }
            function startTracking() {
                trackingLiveData = true
            }
            function pixelsToMillisecondsScale(pixel) {
                return pixel / plotArea.width * timeWindowMilliseconds
            }
            function pixelsToMilliseconds(pixel) {
                return pixelsToMillisecondsScale(pixel) + xAxis.minInMilliseconds
            }
            function valueToPixels(value, axis) {
                if (isNaN(value))
                    return value
                return (1 - (value - axis.min) / (axis.max - axis.min)) * plotArea.height
            }
            function leftValueToPixels(value) {
                return valueToPixels(value, leftAxis)
            }
            function rightValueToPixels(value) {
                return valueToPixels(value, rightAxis)
            }
            function zoomIntoPoint(factor, xValue) {
                stopTracking()
                var previous = zoomFactor
                setZoomFactor(factor)
                setTimePosition(xValue + (timePosition - xValue) * (zoomFactor / previous))
            }
            // Never back past the oldest stored sample, never more than one window ahead.
            function move(ms) {
                stopTracking()
                var lower = root._manager ? root._manager.getOldestTimestamp() * 1000 : 0
                var upper = new Date().getTime() + timeWindowMilliseconds
                var next = timePosition + ms
                if (lower < next && next < upper)
                    setTimePosition(next)
            }
            function zoom(factor) {
                if (handleContainer.indicatorVisible) {
                    zoomIntoPoint(factor, handleContainer.indicatorPositionMilliseconds)
                    return
                }
                setTimePosition(liveTime)
                zoomIntoPoint(factor, timePosition)
                startTracking()
            }
            function zoomInEnabled() {
                return zoomFactor > minZoomFactor
            }
            function zoomOutEnabled() {
                return zoomFactor < maxZoomFactor
            }
            // The level nearest the factor, the smaller one on a tie.
            function nearestZoomRow() {
                var best = 0
                for (var i = 1; i < zoomLevels.count; ++i)
                    if (Math.abs(zoomLevels.get(i).zoomfactor - zoomFactor) < Math.abs(zoomLevels.get(best).zoomfactor - zoomFactor))
                        best = i
                return best
            }
            function zoomOut() {
                var row = nearestZoomRow()
                timeWindowSelector.currentIndex = zoomFactor < zoomLevels.get(row).zoomfactor ? row : row + 1
            }
            function zoomIn() {
                var row = nearestZoomRow()
                timeWindowSelector.currentIndex = zoomFactor > zoomLevels.get(row).zoomfactor ? row : row - 1
            }
            function getTimeWindowText() {
                var secs = Math.round(timeWindowMilliseconds / 1000)
                var mins = Math.floor(secs / 60)
                var hrs = Math.floor(mins / 60)
                var days = Math.floor(hrs / 24)
                if (secs >= 86400)
                    return days + (days === 1 ? qsTr(" day ") : qsTr(" days "))
                if (secs >= 3600) {
                    var restMinutes = mins - 60 * hrs
                    return hrs + (hrs === 1 ? qsTr(" hour ") : qsTr(" hours "))
                            + (restMinutes !== 0 ? restMinutes + qsTr(" minutes") : "")
                }
                if (secs >= 60) {
                    var restSeconds = secs - 60 * mins
                    return mins + (mins === 1 ? qsTr(" minute ") : qsTr(" minutes "))
                            + (restSeconds !== 0 ? restSeconds + qsTr(" seconds") : "")
                }
                return secs + qsTr(" seconds")
            }
            function showZero(min, max) {
                if (min >= 0 || max <= 0)
                    return false
                var step = (max - min) / 4
                return !(min + step === 0 || min + step * 2 === 0 || min + step * 3 === 0)
            }

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.maximumWidth: root.width
            margins.top: 0
            margins.bottom: 0
            margins.left: 0
            margins.right: 0
            antialiasing: true
            legend.visible: false
            backgroundColor: VStyle.backgroundPrimaryColor
            backgroundRoundness: 0

            DateTimeAxis {
                id: xAxis
                readonly property double minInMilliseconds: chartView.currentMaxTime - 0.9 * chartView.timeWindowMilliseconds
                readonly property double maxInMilliseconds: chartView.currentMaxTime + 0.1 * chartView.timeWindowMilliseconds
                min: new Date(minInMilliseconds)
                max: new Date(maxInMilliseconds)
                tickCount: 3
                format: chartView.timeWindowMinutes >= 5 ? "hh:mm" : "hh:mm:ss"
                gridLineColor: chartView.gridColor
                color: chartView.gridColor
                labelsVisible: true
                labelsFont.pointSize: 10
                labelsColor: "darkGray"
                shadesVisible: false
            }
            ValueAxis {
                id: leftAxis
                tickCount: chartView.yAxisTickCount
                gridVisible: true
                shadesVisible: false
                gridLineColor: chartView.gridColor
                color: chartView.gridColor
                labelsFont.pointSize: chartView.labelPointSize(root.leftGraph, min, max)
                labelsColor: root.leftColor
                labelFormat: chartView.leftLabelFormat
            }
            ValueAxis {
                id: rightAxis
                tickCount: chartView.yAxisTickCount
                gridVisible: true
                shadesVisible: false
                gridLineColor: chartView.gridColor
                color: chartView.gridColor
                labelsFont.pointSize: chartView.labelPointSize(root.rightGraph, min, max)
                labelsColor: root.rightColor
                labelFormat: chartView.rightLabelFormat
            }

            GraphHandler {
                id: graphHandler
                objectName: "graphHandler"
                dataBufferLength: 72000
                leftGraphIndex: leftCombo.currentIndex
                rightGraphIndex: rightCombo.currentIndex
                leftColor: root.leftColor
                rightColor: root.rightColor
                onLeftGraphIndexChanged: leftCombo.currentIndex = leftGraphIndex
                onRightGraphIndexChanged: rightCombo.currentIndex = rightGraphIndex
                onLeftMinChanged: root.updateLeftRange()
                onLeftMaxChanged: root.updateLeftRange()
                onRightMinChanged: root.updateRightRange()
                onRightMaxChanged: root.updateRightRange()
            }

            Repeater {
                model: [
                    { "axis": leftAxis, "graph": root.leftGraph, "left": true },
                    { "axis": rightAxis, "graph": root.rightGraph, "left": false }
                ]
                delegate: Item {
                    id: zeroLine
                    required property var modelData
                    readonly property var graph: modelData.graph
                    objectName: modelData.left ? "leftZero" : "rightZero"
                    x: chartView.plotArea.x
                    y: chartView.plotArea.y + chartView.valueToPixels(0, modelData.axis) - 1
                    width: chartView.plotArea.width
                    height: 2
                    visible: graph !== undefined && graph !== null && graph.isNone !== true
                             && chartView.showZero(modelData.axis.min, modelData.axis.max)
                    Rectangle {
                        anchors.fill: parent
                        color: Qt.darker(chartView.gridColor, 1.1)
                        opacity: 0.5
                    }
                    // Beside the plot, opaque over the axis labels.
                    Label {
                        text: zeroLine.graph ? Utils.fixed(0, zeroLine.graph.numDecimals) + " " + zeroLine.graph.unit : ""
                        font.pointSize: 10
                        color: Qt.darker(chartView.gridColor, 1.5)
                        background: Rectangle { color: VStyle.backgroundPrimaryColor }
                        x: zeroLine.modelData.left ? -width - 5 : zeroLine.width + 4
                        y: -(1 + height / 4)
                    }
                }
            }

            Rectangle {
                id: fetchingMessage
                visible: root.fetchingTrends
                anchors.horizontalCenter: parent.horizontalCenter
                y: chartView.plotArea.y
                width: fetchingRow.width * 1.1
                height: fetchingLabel.height * 2
                radius: 3
                color: "transparent"
                border.width: 0
                Row {
                    id: fetchingRow
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    VBusyIndicator {
                        running: fetchingMessage.visible
                        height: fetchingLabel.height * 0.7
                        width: height
                        padding: 0
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        id: fetchingLabel
                        text: qsTr("Fetching data...")
                        font.pointSize: 14
                        font.bold: true
                        color: "darkgray"
                    }
                }
            }

            PinchArea {
                id: pinchArea
                property double startZoomFactor: 0
                x: chartView.plotArea.x
                y: chartView.plotArea.y
                width: chartView.plotArea.width
                height: chartView.plotArea.height
                onPinchStarted: {
                    startZoomFactor = chartView.zoomFactor
                    timeWindowSelector.currentIndex = -1
                }
                onPinchUpdated: pinch => chartView.zoomIntoPoint(startZoomFactor / pinch.scale,
                                                                 chartView.pixelsToMilliseconds(pinch.center.x))
                MouseArea {
                    id: panArea
                    objectName: "panArea"
                    property double prevX: 0
                    anchors.fill: parent
                    preventStealing: true
                    onPressed: mouse => prevX = mouse.x
                    onPositionChanged: mouse => {
                        chartView.move(chartView.pixelsToMillisecondsScale(prevX - mouse.x))
                        prevX = mouse.x
                    }
                    onWheel: wheel => {
                        var z = chartView.zoomFactor
                        timeWindowSelector.currentIndex = -1
                        if (wheel.angleDelta.y < 0)
                            chartView.zoomIntoPoint(z + z * 0.1, chartView.pixelsToMilliseconds(wheel.x))
                        else if (wheel.angleDelta.y > 0)
                            chartView.zoomIntoPoint(z - z * 0.1, chartView.pixelsToMilliseconds(wheel.x))
                    }
                }
            }

            Item {
                id: timeLegend
                x: chartView.plotArea.x
                y: chartView.plotArea.y
                width: chartView.plotArea.width
                height: 40
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 4
                    anchors.rightMargin: 4
                    Repeater {
                        model: [
                            { "combo": leftCombo, "graph": root.leftGraph, "color": root.leftColor },
                            { "combo": rightCombo, "graph": root.rightGraph, "color": root.rightColor }
                        ]
                        delegate: VButton {
                            required property var modelData
                            required property int index
                            objectName: index === 0 ? "leftUncertainMarker" : "rightUncertainMarker"
                            Layout.preferredWidth: 30
                            Layout.preferredHeight: 40
                            Layout.topMargin: -2
                            Layout.alignment: index === 0 ? Qt.AlignLeft : Qt.AlignRight
                            Material.background: "white"
                            Material.foreground: VStyle.titleTextColor
                            Material.elevation: 1
                            visible: handleContainer.indicatorVisible && modelData.combo.currentIndex > 0 && root._manager !== null
                                     && root._manager.isaUncertainTimestamp(handleContainer.indicatorPositionSeconds, modelData.graph.kxregId)
                            contentItem: Item {
                                IconFont {
                                    anchors.centerIn: parent
                                    name: "alarm_off"
                                    color: modelData.color
                                }
                            }
                            onClicked: noReliableTimestampDialog.open()
                        }
                    }
                }
            }

            // Stored history that came from a backup file, not from the
            // device now: said over the chart until the user hides it.
            Rectangle {
                id: offlineTrendsRectangle
                objectName: "offlineTrendsRectangle"
                visible: root.trendsFetched && root.isOfflineTrends && !root.hideOfflineText
                x: chartView.plotArea.x + 24
                y: chartView.plotArea.y + chartView.plotArea.height - height
                z: 10
                width: chartView.plotArea.width - 48
                height: 30
                color: VStyle.backgroundPrimaryColor
                border.width: 1
                border.color: "darkGray"

                Row {
                    anchors.centerIn: parent
                    IconFont {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "info"
                        size: 18
                        color: "darkGray"
                    }
                    VLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        leftPadding: 8
                        text: qsTr("Offline data")
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: offlineTrendsDialog.open()
                }
            }

            Timer {
                id: dataTimer
                interval: root.samplingIntervalMilliseconds
                repeat: true
                triggeredOnStart: true
                running: {
                    if (!root.items)
                        return false
                    var support = root.items.common ? root.items.common.hasTrendsSupport : null
                    return root.items.fetchTrends === true || !support || support.value === 0 || !support.valid
                }
                onTriggered: root.sampleLiveValues()
            }
        }

        GraphCursor {
            id: handleContainer
            Layout.fillWidth: true
            Layout.preferredHeight: 0
            z: 1
            chartView: chartView
            graphHandler: graphHandler
            leftGraph: root.leftGraph
            rightGraph: root.rightGraph
            leftColor: root.leftColor
            rightColor: root.rightColor
            lineColor: root.buttonColor
        }

        RowLayout {
            id: buttonBar
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 300
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.bottomMargin: 8
            spacing: 0

            Column {
                Row {
                    VButton {
                        objectName: "zoomOutButton"
                        width: 60; height: 40
                        enabled: chartView.zoomOutEnabled()
                        background: Rectangle { color: parent.enabled && !parent.pressed ? root.buttonColor : root.buttonPressedColor; radius: 4 }
                        contentItem: Image { source: "qrc:/theme/ic_zoom_out.svg"; fillMode: Image.PreserveAspectFit }
                        onClicked: chartView.zoomOut()
                    }
                    Item { width: 2; height: 1 }
                    VButton {
                        objectName: "zoomInButton"
                        width: 60; height: 40
                        enabled: chartView.zoomInEnabled()
                        background: Rectangle { color: parent.enabled && !parent.pressed ? root.buttonColor : root.buttonPressedColor; radius: 4 }
                        contentItem: Image { source: "qrc:/theme/ic_zoom_in.svg"; fillMode: Image.PreserveAspectFit }
                        onClicked: chartView.zoomIn()
                    }
                }
                Label {
                    objectName: "timeWindowText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: chartView.getTimeWindowText()
                    font.pointSize: 10
                }
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 40 }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
            ComboBox {
                id: timeWindowSelector
                objectName: "timeWindowSelector"
                visible: false
                Layout.preferredWidth: 0
                textRole: "text"
                displayText: chartView.getTimeWindowText()
                model: ListModel {
                    id: zoomLevels
                    ListElement { zoomfactor: 0.25; text: "15s" }
                    ListElement { zoomfactor: 0.5; text: "30s" }
                    ListElement { zoomfactor: 1; text: "1m" }
                    ListElement { zoomfactor: 5; text: "5m" }
                    ListElement { zoomfactor: 10; text: "10m" }
                    ListElement { zoomfactor: 15; text: "15m" }
                    ListElement { zoomfactor: 30; text: "30m" }
                    ListElement { zoomfactor: 60; text: "1h" }
                    ListElement { zoomfactor: 90; text: "1h30m" }
                    ListElement { zoomfactor: 120; text: "2h" }
                    ListElement { zoomfactor: 300; text: "5h" }
                    ListElement { zoomfactor: 720; text: "12h" }
                    ListElement { zoomfactor: 1440; text: "1d" }
                    ListElement { zoomfactor: 2880; text: "2d" }
                    ListElement { zoomfactor: 4320; text: "3d" }
                    ListElement { zoomfactor: 10080; text: "7d" }
                    ListElement { zoomfactor: 20160; text: "14d" }
                    ListElement { zoomfactor: 43200; text: "30d" }
                    ListElement { zoomfactor: 86400; text: "60d" }
                    ListElement { zoomfactor: 129600; text: "90d" }
                    ListElement { zoomfactor: 259200; text: "180d" }
                }
                onCurrentIndexChanged: if (currentIndex !== -1) chartView.zoom(zoomLevels.get(currentIndex).zoomfactor)
                Component.onCompleted: currentIndex = 2
            }
            Column {
                Row {
                    VButton {
                        id: playButton
                        objectName: "playButton"
                        width: 60; height: 40
                        enabled: !chartView.trackingLiveData
                        background: Rectangle { color: parent.enabled && !parent.pressed ? root.buttonColor : root.buttonPressedColor; radius: 4 }
                        contentItem: Image { source: "qrc:/theme/ic_play.svg"; fillMode: Image.PreserveAspectFit }
                        onClicked: chartView.startTracking()
                    }
                    Item { width: 2; height: 1 }
                    VButton {
                        objectName: "pauseButton"
                        width: 60; height: 40
                        enabled: chartView.trackingLiveData
                        background: Rectangle { color: parent.enabled && !parent.pressed ? root.buttonColor : root.buttonPressedColor; radius: 4 }
                        contentItem: Image { source: "qrc:/theme/ic_pause.svg"; fillMode: Image.PreserveAspectFit }
                        onClicked: chartView.stopTracking()
                    }
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Live view")
                    font.pointSize: 10
                }
            }
        }

        Item {
            id: actionsBarContainer
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.preferredHeight: 30
            Layout.bottomMargin: 8
            onVisibleChanged: root.claimActionsBar()
        }
    }

    VMessageDialog {
        id: noReliableTimestampDialog
        title: qsTr("Unprecise time information")
        text: qsTr("Due to the product has been restarted without TamseloConnect being connected in between, the time information stored in the product is not enough to accurately calculate the samples times.")
        standardButtons: Dialog.Ok
    }

    VMessageDialog {
        id: offlineTrendsDialog
        objectName: "offlineTrendsDialog"

        readonly property double oldestTs: root.trendsFetched ? root._manager.getOldestTimestamp() : 0
        readonly property double latestTs: root.trendsFetched ? root._manager.getLatestTimestamp() : 0
        // Formatted only while shown: at shutdown the manager's range changes
        // after the engine has let go of its "Qt" object.
        readonly property string oldestSampleDate: visible ? _dateText(oldestTs) : ""
        readonly property string latestSampleDate: visible ? _dateText(latestTs) : ""

        function _dateText(seconds) {
            return new Date(seconds * 1000).toLocaleString(Qt.locale(), "yyyy/MMM/dd hh:mm:ss")
        }

        title: qsTr("Offline data")
        textFormat: Text.RichText
        text: qsTr("Trend data include historical data restored from a backup file stored on this device.<br><br>Restored data range:<ul style=\"margin:4px; margin-left: -18px;\"><li>%1</li><li>%2</li></ul><br>Only live data from the current connection will continue to update. Previously restored data remain unchanged.")
              .arg(oldestSampleDate).arg(latestSampleDate)
        standardButtons: Dialog.Ok | Dialog.Cancel
        // OK hides the notice only with the box ticked.
        onAccepted: root.hideOfflineText = hideOfflineTextCheckBox.checked

        footer: Column {
            spacing: 0
            CheckBox {
                id: hideOfflineTextCheckBox
                objectName: "hideOfflineTextCheckBox"
                width: parent.width
                leftPadding: 12
                rightPadding: 12
                text: qsTr("Hide message on graphs")
                contentItem: VLabel {
                    text: hideOfflineTextCheckBox.text
                    opacity: hideOfflineTextCheckBox.enabled ? 0.87 : 0.3
                    font.pixelSize: VStyle.isDesktop ? 14 : 15
                    verticalAlignment: Text.AlignVCenter
                    leftPadding: hideOfflineTextCheckBox.indicator.width + hideOfflineTextCheckBox.spacing
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                }
            }
            DialogButtonBox {
                id: hideOfflineTextDialogButtons
                objectName: "hideOfflineTextDialogButtons"
                width: parent.width
                standardButtons: offlineTrendsDialog.standardButtons
                onAccepted: hideOfflineTextCheckBox.checked ? offlineTrendsDialog.accept() : offlineTrendsDialog.reject()
                onRejected: offlineTrendsDialog.reject()
            }
        }
    }

    VDialog {
        id: legendDialog
        title: qsTr("Legend")
        width: 295
        standardButtons: Dialog.Ok
        Column {
            width: parent.width
            spacing: 6
            Repeater {
                model: [
                    { "color": root.leftColor, "stored": false, "text": qsTr("Live data") + " - " + leftCombo.displayText },
                    { "color": root.rightColor, "stored": false, "text": qsTr("Live data") + " - " + rightCombo.displayText },
                    { "color": root.leftColor, "stored": true, "text": qsTr("Stored data") + " - " + leftCombo.displayText },
                    { "color": root.rightColor, "stored": true, "text": qsTr("Stored data") + " - " + rightCombo.displayText }
                ]
                delegate: Row {
                    required property var modelData
                    spacing: 8
                    Item {
                        width: 16
                        height: 16
                        Rectangle { anchors.centerIn: parent; width: 16; height: 1; color: modelData.color }
                        Rectangle { anchors.centerIn: parent; width: 3; height: 3; radius: 1.5; color: modelData.color; visible: modelData.stored }
                    }
                    VLabel { text: modelData.text; width: legendDialog.availableWidth - 24; wrapMode: Text.WordWrap }
                }
            }
            Row {
                spacing: 8
                Rectangle {
                    width: 16
                    height: 16
                    color: "white"
                    border.color: "black"
                    border.width: 1
                    Rectangle { anchors.centerIn: parent; width: 8; height: 14; color: "gray"; opacity: 0.5 }
                }
                VLabel {
                    text: qsTr("Time reference not available, date and time are not valid")
                    width: legendDialog.availableWidth - 24
                    wrapMode: Text.WordWrap
                }
            }
        }
    }
}
