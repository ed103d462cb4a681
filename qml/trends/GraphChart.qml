import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtCharts
import qml
import "../js/Utils.js" as Utils

// The chart of the graph view: a time axis and a value axis on each side,
// the time window shown and how it zooms and pans, the zero lines, and the
// notices over the plot (fetching, stored data from a backup, a time that
// is not reliable).
ChartView {
    id: chartView

    // Set by the graph view: the two values shown (and their place in its
    // list, 0 for none), their colours, the trends manager, the cursor over
    // the plot, and what to say over it.
    property var leftGraph: undefined
    property var rightGraph: undefined
    property int leftIndex: 0
    property int rightIndex: 0
    property color leftColor: "black"
    property color rightColor: "black"
    property var manager: null
    property Item cursor: null
    property bool fetching: false
    property bool showOfflineNotice: false

    readonly property alias timeAxis: xAxis
    readonly property alias leftValueAxis: leftAxis
    readonly property alias rightValueAxis: rightAxis
    // The time windows offered, as zoom factors (minutes per window).
    property ListModel zoomLevels: ListModel {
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

    // A row of `zoomLevels` to show, -1 when the user zooms freely; the
    // time-window selector follows it and zooms there.
    signal zoomRowRequested(int row)
    signal uncertainTimeClicked()
    signal offlineNoticeClicked()

    property color gridColor: VStyle.backgroundContrastColor
    property string leftLabelFormat: chartView.leftGraph ? "%3." + chartView.leftGraph.numDecimals + "f " + chartView.leftGraph.unit : "%3.0f"
    property string rightLabelFormat: chartView.rightGraph ? "%3." + chartView.rightGraph.numDecimals + "f " + chartView.rightGraph.unit : "%3.0f"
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
        var lower = chartView.manager ? chartView.manager.getOldestTimestamp() * 1000 : 0
        var upper = new Date().getTime() + timeWindowMilliseconds
        var next = timePosition + ms
        if (lower < next && next < upper)
            setTimePosition(next)
    }
    function zoom(factor) {
        if (cursor !== null && cursor.indicatorVisible) {
            zoomIntoPoint(factor, cursor.indicatorPositionMilliseconds)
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
        zoomRowRequested(zoomFactor < zoomLevels.get(row).zoomfactor ? row : row + 1)
    }
    function zoomIn() {
        var row = nearestZoomRow()
        zoomRowRequested(zoomFactor > zoomLevels.get(row).zoomfactor ? row : row - 1)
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

    margins.top: 0
    margins.bottom: 0
    margins.left: 0
    margins.right: 0
    antialiasing: true
    legend.visible: false
    // All but opaque, over the graph view's own colour: the chart's
    // background stops a few pixels short of its edges, and over a fully
    // opaque one the chart never clears its picture, so glyphs of wider
    // labels drawn into that band ("1" of a long value, the end of a unit)
    // stayed beside the axes after the labels changed. Short of opaque it
    // starts afresh each time, and the labels still sit on the background
    // (on a transparent one their edges came out dark).
    readonly property color _background: VStyle.backgroundPrimaryColor
    backgroundColor: Qt.rgba(_background.r, _background.g, _background.b, 254 / 255)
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
        labelsFont.pointSize: chartView.labelPointSize(chartView.leftGraph, min, max)
        labelsColor: chartView.leftColor
        labelFormat: chartView.leftLabelFormat
    }
    ValueAxis {
        id: rightAxis
        tickCount: chartView.yAxisTickCount
        gridVisible: true
        shadesVisible: false
        gridLineColor: chartView.gridColor
        color: chartView.gridColor
        labelsFont.pointSize: chartView.labelPointSize(chartView.rightGraph, min, max)
        labelsColor: chartView.rightColor
        labelFormat: chartView.rightLabelFormat
    }


    Repeater {
        model: [
            { "axis": leftAxis, "graph": chartView.leftGraph, "left": true },
            { "axis": rightAxis, "graph": chartView.rightGraph, "left": false }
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
        visible: chartView.fetching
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
            chartView.zoomRowRequested(-1)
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
                chartView.zoomRowRequested(-1)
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
                    { "selected": chartView.leftIndex > 0, "graph": chartView.leftGraph, "color": chartView.leftColor },
                    { "selected": chartView.rightIndex > 0, "graph": chartView.rightGraph, "color": chartView.rightColor }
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
                    visible: chartView.cursor !== null && chartView.cursor.indicatorVisible && modelData.selected
                             && chartView.manager !== null
                             && chartView.manager.isaUncertainTimestamp(chartView.cursor.indicatorPositionSeconds,
                                                                        modelData.graph.kxregId)
                    contentItem: Item {
                        IconFont {
                            anchors.centerIn: parent
                            name: "alarm_off"
                            color: modelData.color
                        }
                    }
                    onClicked: chartView.uncertainTimeClicked()
                }
            }
        }
    }

    // Stored history that came from a backup file, not from the
    // device now: said over the chart until the user hides it.
    Rectangle {
        id: offlineTrendsRectangle
        objectName: "offlineTrendsRectangle"
        visible: chartView.showOfflineNotice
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
            onClicked: chartView.offlineNoticeClicked()
        }
    }

}
