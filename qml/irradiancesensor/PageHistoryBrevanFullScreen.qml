import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtCharts
import qml
import "BrevanHistory.js" as BrevanHistory

// The irradiance sensor's long history as up to five charts in one column,
// over the host's records: the estimated yield as bars, the other values as
// lines with a dot a day. The menu picks the range, the charts shown and
// whether they fit the window or take 80 px a day; a click on a chart copies
// it, four times its size, to the clipboard.
Pane {
    id: root

    property string title: qsTr("Long history data")
    property bool showTitle: true
    property bool showCloseButton: true
    property var temperatureConverter: TemperatureUnitConverter
    readonly property string tempUnit: TemperatureUnitConverter.getDisplayUnitString()
    property int numberOfDaysRead: 0
    property var daysDataArray: []
    property date minDateFetched: Utils.getInvalidDate()
    property date maxDateFetched: Utils.getTodayDate()
    property int dayTsFrom: -1
    property int dayTsTo: -1
    property var selectedDaysDataArray: []
    property int numberOfDaysToShow: 0
    property bool validMaximums: false
    // The page that holds this one: its default number of past days and
    // its clock.
    property var host: null
    // Widest content the actual-size layout draws: a chart is one texture,
    // and a year at 80 px a day would be 29,000 px.
    property int maxContentWidth: 8192
    // The clipboard image is four times the chart, unless that would pass
    // this width.
    property int maxImageWidth: 16384

    readonly property alias zoomFit: graphics.zoomFit
    readonly property alias graphicsComponent: graphics
    readonly property alias menu: menu
    readonly property var charts: [chartEstimatedYield, chartMaxIrradiance, chartEstimatedMaxPower,
        chartTemperature, chartBatteryVoltage]
    readonly property var valueAxes: [yieldValueAxis, irradianceAxis, powerAxis, tempAxis, vbatAxis]
    // The last image handed to the clipboard, for tests.
    property size lastCopiedSize: Qt.size(0, 0)

    signal opened
    signal closed
    signal exportToCsvClicked

    function nowMs() {
        return host && typeof host.nowMs === "function" ? host.nowMs() : Date.now()
    }

    function open() {
        visible = true
        opened()
    }

    function close() {
        visible = false
        closed()
    }

    onOpened: buildGraphics()

    function clearCharts() {
        irradianceLine.clear()
        irradianceDots.clear()
        powerLine.clear()
        powerDots.clear()
        minTempLine.clear()
        minTempDots.clear()
        maxTempLine.clear()
        maxTempDots.clear()
        minVbatLine.clear()
        minVbatDots.clear()
        maxVbatLine.clear()
        maxVbatDots.clear()
        yieldBars.clear()
        yieldAxis.categories = []
    }

    function getDaysDataInDateRange() {
        return daysDataArray.filter(function (r) {
            return r.dateTs > dayTsFrom && r.dateTs < dayTsTo
        })
    }

    function _range() {
        return {
            "min": undefined,
            "max": undefined,
            "add": function (v) {
                if (this.min === undefined || v < this.min)
                    this.min = v
                if (this.max === undefined || v > this.max)
                    this.max = v
            }
        }
    }

    // Bottom and top of a chart's axis; `floor` keeps it at 0 or above.
    function _bounds(r, fromZero, floor) {
        if (r.min === undefined)
            return [0, 1]
        var span = r.max - r.min
        var bottom = fromZero ? 0 : r.min - 0.05 * span
        if (floor)
            bottom = Math.max(0, bottom)
        var top = r.max + 0.05 * span
        if (bottom === top)
            top += 0.10
        return [bottom, top]
    }

    function buildGraphics() {
        validMaximums = false
        clearCharts()
        if (dayTsFrom === -1 || dayTsTo === -1) {
            var n = host ? host.defaultPastNDays : 15
            dayTsFrom = BrevanHistory.dayStartTs(nowMs(), n, false)
            dayTsTo = BrevanHistory.dayStartTs(nowMs(), 0, true)
        }
        selectedDaysDataArray = getDaysDataInDateRange()
        numberOfDaysToShow = selectedDaysDataArray.length
        var seen = {}
        var labels = []
        var yields = []
        var ranges = {
            "irr": _range(),
            "power": _range(),
            "temp": _range(),
            "vbat": _range(),
            "yield": _range(),
            "time": _range()
        }
        var today = new Date(nowMs())
        var valid = BrevanHistory.isValidValue
        var add = function (line, dots, range, ms, v) {
            if (!valid(v))
                return
            line.append(ms, v)
            dots.append(ms, v)
            range.add(v)
        }
        for (var i = 0; i < selectedDaysDataArray.length; ++i) {
            var r = selectedDaysDataArray[i]
            if (seen[r.dateTs])
                continue
            seen[r.dateTs] = true
            var date = new Date(r.dateTs * 1000)
            var label = Utils.isSameDate(date, today) ? qsTr("Today")
                                                      : Utils.formatDate(date, "d MMM", true)
            var ms = r.dateTs * 1000
            add(irradianceLine, irradianceDots, ranges.irr, ms, r.maxIrradiance)
            add(minVbatLine, minVbatDots, ranges.vbat, ms, r.minVbat)
            add(maxVbatLine, maxVbatDots, ranges.vbat, ms, r.maxVbat)
            add(minTempLine, minTempDots, ranges.temp, ms,
                valid(r.minTemp) ? temperatureConverter.toDisplayUnit(r.minTemp) : NaN)
            add(maxTempLine, maxTempDots, ranges.temp, ms,
                valid(r.maxTemp) ? temperatureConverter.toDisplayUnit(r.maxTemp) : NaN)
            add(powerLine, powerDots, ranges.power, ms, r.estimatedMaxPower)
            if (valid(r.estimatedYield)) {
                labels.push(label)
                yields.push(r.estimatedYield)
                ranges.yield.add(r.estimatedYield)
            }
            ranges.time.add(ms)
        }
        var b = _bounds(ranges.irr, false, true)
        irradianceAxis.min = b[0]
        irradianceAxis.max = b[1]
        b = _bounds(ranges.power, false, true)
        powerAxis.min = b[0]
        powerAxis.max = b[1]
        b = _bounds(ranges.vbat, false, true)
        vbatAxis.min = b[0]
        vbatAxis.max = b[1]
        b = _bounds(ranges.temp, false, false)
        tempAxis.min = b[0]
        tempAxis.max = b[1]
        b = _bounds(ranges.yield, true, true)
        yieldValueAxis.min = b[0]
        yieldValueAxis.max = b[1]
        var halfDay = 12 * 3600 * 1000
        var first = ranges.time.min !== undefined ? ranges.time.min : nowMs()
        var last = ranges.time.max !== undefined ? ranges.time.max : nowMs()
        var kept = Object.keys(seen).length
        var axes = [irradianceTime, powerTime, tempTime, vbatTime]
        for (var a = 0; a < axes.length; ++a) {
            axes[a].min = new Date(first - halfDay)
            axes[a].max = new Date(last + halfDay)
            axes[a].tickCount = kept + 1
        }
        yieldAxis.categories = labels
        if (labels.length > 0) {
            yieldAxis.min = labels[0]
            yieldAxis.max = labels[labels.length - 1]
            yieldBars.append("", yields)
        }
        validMaximums = true
    }

    // The date dialog's choice, kept inside the records.
    function applyDateChoice(asPastNDays, startDate, endDate) {
        var range = BrevanHistory.chosenRange(nowMs(), asPastNDays, startDate, endDate)
        dayTsFrom = range.from
        dayTsTo = range.to
        var minTs = Math.floor(minDateFetched.getTime() / 1000)
        var maxTs = Math.floor(maxDateFetched.getTime() / 1000)
        if (dayTsFrom < minTs)
            dayTsFrom = minTs - 1
        if (dayTsFrom > maxTs)
            dayTsFrom = BrevanHistory.dayStartTs(nowMs(), 1, false)
        if (dayTsTo < dayTsFrom)
            dayTsTo = dayTsFrom + 86401
        if (dayTsTo > maxTs)
            dayTsTo = BrevanHistory.dayStartTs(nowMs(), 0, true)
        buildGraphics()
    }

    // Renders a chart at four times its size (less for a very wide one)
    // and hands the image to the clipboard.
    function copyChart(chart) {
        var scale = Math.min(4, maxImageWidth / Math.max(1, chart.width))
        var w = Math.round(chart.width * scale)
        var h = Math.round(chart.height * scale)
        chart.grabToImage(function (result) {
            root.lastCopiedSize = Qt.size(w, h)
            PlatformHelper.copyImage(result.image)
        }, Qt.size(w, h))
    }

    visible: false
    anchors.fill: parent
    padding: 0
    topPadding: VStyle.statusBarHeight
    Material.background: VStyle.secondaryColor

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            ToolButton {
                objectName: "backButton"
                visible: root.showCloseButton
                contentItem: IconFont {
                    name: "arrow_back"
                    color: VStyle.titleTextColor
                    size: 32
                }
                onClicked: root.close()
            }
            VLabel {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                visible: root.showTitle
                text: root.title
                font.pixelSize: 20
                font.styleName: "Medium"
                lineHeight: 18
                lineHeightMode: Text.FixedHeight
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                color: VStyle.titleTextColor
            }
            ToolButton {
                id: menuButton
                objectName: "menuButton"
                visible: root.showCloseButton
                contentItem: IconFont {
                    name: "menu"
                    color: "white"
                    size: 32
                }
                onClicked: menu.open()

                VMenu {
                    id: menu
                    objectName: "chartsMenu"
                    y: menuButton.height
                    font.pointSize: 14

                    MenuItem {
                        objectName: "selectDatesItem"
                        text: qsTr("Select dates")
                        icon.source: "qrc:/theme/ic_date_range_white.svg"
                        onTriggered: datesLoader.openDialog()
                    }
                    MenuSeparator {}
                    MenuItem {
                        objectName: "zoomFitItem"
                        text: qsTr("Zoom to fit")
                        icon.source: "qrc:/theme/ic_zoom_in_map_black.svg"
                        onTriggered: graphics.zoomFit = true
                    }
                    MenuItem {
                        objectName: "actualSizeItem"
                        text: qsTr("Actual size")
                        icon.source: "qrc:/theme/ic_zoom_out_map_black.svg"
                        onTriggered: graphics.zoomFit = false
                    }
                    MenuSeparator {}
                    BrevanChartMenuItem {
                        chartView: chartEstimatedYield
                        checked: true
                    }
                    BrevanChartMenuItem {
                        chartView: chartMaxIrradiance
                        checked: true
                    }
                    BrevanChartMenuItem {
                        chartView: chartEstimatedMaxPower
                        checked: false
                    }
                    BrevanChartMenuItem {
                        chartView: chartTemperature
                        checked: false
                    }
                    BrevanChartMenuItem {
                        chartView: chartBatteryVoltage
                        checked: false
                    }
                    MenuSeparator {}
                    MenuItem {
                        objectName: "exportItem"
                        text: qsTr("Export to CSV")
                        icon.source: "qrc:/theme/ic_save_white.svg"
                        onTriggered: root.exportToCsvClicked()
                    }
                }
            }
        }

        Flickable {
            id: graphics
            objectName: "graphicsComponent"

            property int dataWidth: 80
            property int chartHeight: 320
            readonly property real chartWidth: Math.min(root.maxContentWidth,
                                                        Math.max(width, dataWidth
                                                                 * root.numberOfDaysToShow))
            readonly property color minColor: "#202a89"
            readonly property color maxColor: "#23a9e3"
            readonly property color normalColor: "#23a9e3"
            property bool zoomFit: true
            readonly property int shownCharts: root.charts.filter(function (c) {
                return c.visible
            }).length

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            visible: root.validMaximums
            contentWidth: zoomFit ? width : chartWidth
            contentHeight: zoomFit ? height : Math.max(height, chartHeight * shownCharts)
            interactive: !zoomFit
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.horizontal: ScrollBar {
                visible: !graphics.zoomFit
                policy: ScrollBar.AlwaysOn
                interactive: VStyle.isDesktop
            }
            ScrollBar.vertical: ScrollBar {
                visible: !graphics.zoomFit
                policy: ScrollBar.AlwaysOn
                interactive: VStyle.isDesktop
            }

            ColumnLayout {
                width: graphics.contentWidth
                height: graphics.contentHeight
                spacing: 0

                BrevanHistoryChart {
                    area: graphics
                    id: chartEstimatedYield
                    objectName: "chartEstimatedYield"
                    title: qsTr("Estimated Yield [kWh]")
                    BarSeries {
                        id: yieldBars
                        barWidth: 0.95
                        axisX: BarCategoryAxis {
                            id: yieldAxis
                            labelsAngle: -15
                            labelsFont.pixelSize: 8
                            truncateLabels: false
                            gridVisible: false
                        }
                        axisY: BrevanValueAxis {
                            id: yieldValueAxis
                            labelFormat: "%6.2f"
                        }
                    }
                    BrevanChartCopyArea {
                        page: root
                    }
                }
                BrevanHistoryChart {
                    area: graphics
                    id: chartMaxIrradiance
                    objectName: "chartMaxIrradiance"
                    title: qsTr("Max Irradiance [W/m2]")
                    SplineSeries {
                        id: irradianceLine
                        color: graphics.normalColor
                        width: 2
                        axisX: BrevanTimeAxis {
                            id: irradianceTime
                        }
                        axisY: BrevanValueAxis {
                            id: irradianceAxis
                            labelFormat: "%6.1f"
                        }
                    }
                    ScatterSeries {
                        id: irradianceDots
                        color: graphics.normalColor
                        markerSize: 9
                        axisX: irradianceTime
                        axisY: irradianceAxis
                    }
                    BrevanChartCopyArea {
                        page: root
                    }
                }
                BrevanHistoryChart {
                    area: graphics
                    id: chartEstimatedMaxPower
                    objectName: "chartEstimatedMaxPower"
                    title: qsTr("Estimated Max Power [W]")
                    SplineSeries {
                        id: powerLine
                        color: graphics.normalColor
                        width: 2
                        axisX: BrevanTimeAxis {
                            id: powerTime
                        }
                        axisY: BrevanValueAxis {
                            id: powerAxis
                            labelFormat: "%6.2f"
                        }
                    }
                    ScatterSeries {
                        id: powerDots
                        color: graphics.normalColor
                        markerSize: 9
                        axisX: powerTime
                        axisY: powerAxis
                    }
                    BrevanChartCopyArea {
                        page: root
                    }
                }
                BrevanHistoryChart {
                    area: graphics
                    id: chartTemperature
                    objectName: "chartTemperature"
                    title: qsTr("Temperature [%1]").arg(root.tempUnit)
                    SplineSeries {
                        id: minTempLine
                        color: graphics.minColor
                        axisX: BrevanTimeAxis {
                            id: tempTime
                        }
                        axisY: BrevanValueAxis {
                            id: tempAxis
                            labelFormat: "%6.2f"
                        }
                    }
                    ScatterSeries {
                        id: minTempDots
                        color: graphics.minColor
                        markerSize: 9
                        axisX: tempTime
                        axisY: tempAxis
                    }
                    SplineSeries {
                        id: maxTempLine
                        color: graphics.maxColor
                        axisX: tempTime
                        axisY: tempAxis
                    }
                    ScatterSeries {
                        id: maxTempDots
                        color: graphics.maxColor
                        markerSize: 9
                        axisX: tempTime
                        axisY: tempAxis
                    }
                    BrevanChartCopyArea {
                        page: root
                    }
                }
                BrevanHistoryChart {
                    area: graphics
                    id: chartBatteryVoltage
                    objectName: "chartBatteryVoltage"
                    title: qsTr("Battery Voltage [V]")
                    SplineSeries {
                        id: minVbatLine
                        color: graphics.minColor
                        axisX: BrevanTimeAxis {
                            id: vbatTime
                        }
                        axisY: BrevanValueAxis {
                            id: vbatAxis
                            labelFormat: "%6.2f"
                        }
                    }
                    ScatterSeries {
                        id: minVbatDots
                        color: graphics.minColor
                        markerSize: 9
                        axisX: vbatTime
                        axisY: vbatAxis
                    }
                    SplineSeries {
                        id: maxVbatLine
                        color: graphics.maxColor
                        axisX: vbatTime
                        axisY: vbatAxis
                    }
                    ScatterSeries {
                        id: maxVbatDots
                        color: graphics.maxColor
                        markerSize: 9
                        axisX: vbatTime
                        axisY: vbatAxis
                    }
                    BrevanChartCopyArea {
                        page: root
                    }
                }
            }
        }
    }

    // Made on first use and kept for the life of the page.
    Loader {
        id: datesLoader
        active: false
        function openDialog() {
            active = true
            item.open()
        }
        sourceComponent: BrevanDatesDialog {
            objectName: "fullScreenDatesDialog"
            parent: root
            history: root
            fromDate: new Date(root.minDateFetched.getTime() - 86400000)
        }
    }
}
