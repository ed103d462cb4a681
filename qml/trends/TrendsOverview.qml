import QtQuick
import QtQuick.Layouts
import qml
import "TrendsCsv.js" as TrendsCsv

// The stored trend history one day at a time: a day picker over the days
// with values, the day's figures and a 24-hour chart of hourly averages.
Rectangle {
    id: root

    property alias chart: chart
    property alias summary: summary
    property alias mainBarConfig: chart.mainBarConfig
    property alias secondBarConfig: chart.secondBarConfig
    property alias lineConfig: chart.lineConfig
    property var customLoadDataCallback
    property var updateSummaryCallback
    // (config, day) -> the values of a series that the chart draws computed
    // rather than as stored, one per hour of trendsManager.getDayHourStarts;
    // undefined for the stored averages.
    property var csvSeriesCallback
    property var dates: []
    property date selectedDate: new Date()
    // The selected day as the manager is asked for it; a text, so that no
    // time zone comes between the day shown and the day asked.
    property string selectedDay: ""
    property int defaultKxreg: 0
    property ListModel summaryDataModel: ListModel {}
    property var actionsBar
    // Set by the page when the device never confirmed a clear: the chart
    // stops looking as if data were on the way.
    property bool loadingGivenUp: false
    readonly property var _manager: trendsManager
    readonly property bool trendsFetched: _manager !== null && _manager.trendsFetched
    readonly property bool fetchingTrends: _manager !== null && _manager.fetchingTrends

    function isValid(value) {
        return value !== undefined && value !== null && !isNaN(value)
    }

    function loadTrends() {
        dates = _manager.getDaysWithValues(defaultKxreg)
    }

    function hourlyAverages(config, partial) {
        return _manager.getHourlyAverages(config.kxregId, selectedDay, partial)
    }

    function _seriesValues(config) {
        var values = hourlyAverages(config, config.partialValues)
        return config.invertValues ? values.map(function (v) { return -v }) : values
    }

    function setBarData(config) {
        if (config.kxregId !== 0)
            chart.setBarData(_seriesValues(config))
    }
    function setSecondBarData(config) {
        if (config.kxregId !== 0)
            chart.setSecondBarData(_seriesValues(config))
    }
    function setLineData(config) {
        if (config.kxregId !== 0)
            chart.setLineData(_seriesValues(config))
    }

    function updateSummaryModel() {
        if (updateSummaryCallback)
            updateSummaryCallback(root)
    }

    function loadData() {
        if (customLoadDataCallback) {
            customLoadDataCallback(root)
        } else {
            setBarData(mainBarConfig)
            setSecondBarData(secondBarConfig)
            setLineData(lineConfig)
        }
        updateSummaryModel()
    }

    function claimActionsBar() {
        if (visible && actionsBar)
            actionsBar.parent = actionsBarContainer
    }

    function getCsvData() {
        var repair = !!ProfileManager.activeProfile
                && ProfileManager.activeProfile.showRepairsItems === true
        var configs = [mainBarConfig, secondBarConfig, lineConfig].filter(function (c) { return c.kxregId !== 0 })
        var lines = [TrendsCsv.header(repair, configs.map(function (c) { return c.name + " (" + c.unit + ")" }))]
        for (var d = 0; d < dates.length; ++d) {
            // One row per hour the clock went through: 23 on the day it
            // skips one, 25 on the day it goes through one twice.
            var starts = _manager.getDayHourStarts(dates[d])
            var series = configs.map(function (c) {
                var computed = csvSeriesCallback ? csvSeriesCallback(c, dates[d]) : undefined
                // As the day's chart and totals count them.
                return computed !== undefined ? computed
                                              : _manager.getDayHourAverages(c.kxregId, dates[d], c.partialValues)
            })
            for (var h = 0; h < starts.length; ++h) {
                var cells = TrendsCsv.timeCells(repair, starts[h])
                for (var s = 0; s < configs.length; ++s)
                    cells.push(TrendsCsv.number(series[s][h], configs[s].numDecimals))
                lines.push(cells.join(","))
            }
        }
        return lines.join("\n") + "\n"
    }

    onTrendsFetchedChanged: if (trendsFetched) loadTrends()

    Component.onCompleted: {
        if (trendsFetched)
            loadTrends()
        claimActionsBar()
    }

    anchors.fill: parent
    color: VStyle.backgroundPrimaryColor

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 10
        spacing: 0

        DatePicker {
            id: datePicker
            objectName: "datePicker"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.maximumWidth: root.width
            availableDates: root.dates
            onDateChanged: {
                root.selectedDate = currentDate
                root.selectedDay = currentDayText
                root.loadData()
            }
        }

        TrendsSummary {
            id: summary
            objectName: "summary"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: implicitHeight
            columns: 3
            dataModel: root.summaryDataModel
            opacity: root.trendsFetched ? 1 : 0.5
            visible: root.summaryDataModel.count > 0
        }

        CustomChart {
            id: chart
            objectName: "dayChart"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.maximumWidth: root.width
            Layout.alignment: Qt.AlignHCenter
            loading: !root.loadingGivenUp && (!root.trendsFetched || root.fetchingTrends)
        }

        Item {
            id: actionsBarContainer
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.bottomMargin: 8
            onVisibleChanged: root.claimActionsBar()
        }
    }
}
