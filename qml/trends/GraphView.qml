import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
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

    // Empty where a page is shown on its own.
    readonly property var _manager: trendsManager
    readonly property bool _isDemo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property var _settings: appWindow ? appWindow.settings : null

    function _storedIndex(suffix, fallback) {
        return _settings ? Number(_settings.value(productFamily + suffix, fallback)) : fallback
    }

    function _usable(index) {
        return graphModel !== undefined && graphModel.length > index && graphModel[index].enabled === true
    }

    // The first entry from `from` on that the device has, other than
    // `except`; 0 ("None") when there is none.
    function _firstUsable(from, except) {
        for (var i = from; graphModel !== undefined && i < graphModel.length; ++i)
            if (i !== except && _usable(i))
                return i
        return 0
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
            // A graph the device does not have (a load current without a
            // load output) would only draw an empty axis.
            var left = leftIndexIsValid ? lastLeftGraphIndex : _firstUsable(1, -1)
            var right = rightIndexIsValid && lastRightGraphIndex !== left ? lastRightGraphIndex
                                                                          : _firstUsable(1, left)
            leftCombo.currentIndex = left
            rightCombo.currentIndex = right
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
    // A side without a point yet has the handler's empty range (its minimum
    // above its maximum): the axis then spans a few steps around 0, not the
    // width of that marker.
    function _setRange(axis, min, max, nd) {
        if (!(min <= max)) {
            min = 0
            max = 0
        }
        axis.min = roundDownMin(min, max, nd)
        axis.max = roundUpMax(min, max, nd)
    }
    function updateLeftRange() {
        if (!leftGraph)
            return
        _setRange(chartView.leftValueAxis, graphHandler.leftMin, graphHandler.leftMax, leftGraph.numDecimals)
    }
    function updateRightRange() {
        if (!rightGraph)
            return
        _setRange(chartView.rightValueAxis, graphHandler.rightMin, graphHandler.rightMax, rightGraph.numDecimals)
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
        graphHandler.initialize(chartView.timeAxis, chartView.leftValueAxis, chartView.rightValueAxis, graphModel.length,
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

        GraphChart {
            id: chartView
            objectName: "chartView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.maximumWidth: root.width
            leftGraph: root.leftGraph
            rightGraph: root.rightGraph
            leftIndex: leftCombo.currentIndex
            rightIndex: rightCombo.currentIndex
            leftColor: root.leftColor
            rightColor: root.rightColor
            manager: root._manager
            cursor: handleContainer
            fetching: root.fetchingTrends
            showOfflineNotice: root.trendsFetched && root.isOfflineTrends && !root.hideOfflineText
            onZoomRowRequested: (row) => buttonBar.selector.currentIndex = row
            onUncertainTimeClicked: noReliableTimestampDialog.open()
            onOfflineNoticeClicked: offlineTrendsDialog.open()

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

        GraphViewButtonBar {
            id: buttonBar
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 300
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.bottomMargin: 8
            chart: chartView
            buttonColor: root.buttonColor
            buttonPressedColor: root.buttonPressedColor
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

    VMessageDialog {
        id: noReliableTimestampDialog
        title: qsTr("Unprecise time information")
        text: qsTr("Due to the product has been restarted without TamseloConnect being connected in between, the time information stored in the product is not enough to accurately calculate the samples times.")
        standardButtons: Dialog.Ok
    }

    GraphViewOfflineDialog {
        id: offlineTrendsDialog
        objectName: "offlineTrendsDialog"
        manager: root.trendsFetched ? root._manager : null
        onHideRequested: (hide) => root.hideOfflineText = hide
    }

    GraphViewLegendDialog {
        id: legendDialog
        leftText: leftCombo.displayText
        rightText: rightCombo.displayText
        leftColor: root.leftColor
        rightColor: root.rightColor
    }
}
