import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml
import "BrevanHistory.js" as BrevanHistory

// The irradiance sensor's History tab: today's values and the yield
// counters, and the sensor's long history, read day by day after every
// connection by the state machine below, summed up over a range the user
// picks, drawn full screen, exported and cleared.
//
// The machine asks for the stored days newest first, at most a batch at a
// time, and takes each reply when the sensor's day id changes (the other
// reply items already hold that day then). A batch whose replies do not all
// come re-asks only the numbers still missing, and after a few such batches
// the page builds its statistics from what it has read instead of asking for
// ever.
Pane {
    id: root
    objectName: "pageHistoryBrevan"

    property string bindPrefix: ""
    property var items: null
    property var temperatureConverter: TemperatureUnitConverter
    readonly property string tempUnit: TemperatureUnitConverter.getDisplayUnitString()
    // A demo device is one built from a settings file: the device page says so.
    property bool demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    // For tests: a fixed "now" in ms since the epoch; -1 reads the clock.
    property real fixedNowMs: -1
    property int fsmTickIntervalMs: 20
    property int fsmStateTimeoutMs: 15000
    readonly property int batchSize: 60
    // Batches in a row that may end by the time-out before the page gives up
    // on the days still missing.
    property int maxFetchRetries: 3

    // --- the fetch state machine

    readonly property string fsmName: "BrevanLongHistory"
    readonly property var fsmEvents: ({
                                          "None": 0,
                                          "Start": 1,
                                          "Connected": 10,
                                          "Disconnected": 11,
                                          "StatusValid": 20,
                                          "DayDataReady": 30,
                                          "TodayChanged": 99,
                                          "StateTimeOut": -10,
                                          "Error": -1
                                      })
    property string fsmState: "Init"
    property string fsmPrevState: "Init"
    property string fsmNextState: "Init"
    property int fsmEvent: 0
    signal fsmTick

    property int todayDayId: -1
    property int numberOfStoredDays: 0
    property int numberOfDaysRead: 0
    property var daysDataArray: []
    property var daysAskedArray: []
    property var daysAnsweredArray: []
    property int lastValidDateDayId: -1
    property int lastValidDateTs: -1
    property int minTsFetched: -1
    property int maxTsFetched: -1
    readonly property date minDateFetched: minTsFetched > 0 ? new Date(minTsFetched * 1000)
                                                            : Utils.getInvalidDate()
    readonly property date maxDateFetched: maxTsFetched > 0 ? new Date(maxTsFetched * 1000)
                                                            : Utils.getInvalidDate()
    property int fetchRetries: 0
    property bool fetchGivenUp: false

    readonly property var _lh: items ? items.long_history : null
    readonly property bool connected: items ? items.connected === true : false
    readonly property bool statusValid: _lh !== null && _lh.statusDayId.valid === true
    readonly property var todayChanged: _lh !== null && _lh.todayChanged.valid
                                        ? _lh.todayChanged.value : 0
    readonly property int dayIdReply: _lh !== null && _lh.dayIdReply.valid
                                      ? Number(_lh.dayIdReply.value) : -1

    // --- selection and statistics

    property int dayTsFrom: -1
    property int dayTsTo: -1
    property var selectedDaysDataArray: []
    readonly property int defaultPastNDays: Math.min(15, numberOfDaysRead - 1)
    property bool validMaximums: false
    property var historicMaximums: _emptyMaximums()
    readonly property bool busy: fsmState === "AskingForDayN" || fsmState === "GettingDayN"
    readonly property bool _debugBuild: PlatformHelper.isDebugBuild === true
    property alias fullScreenGraph: fullScreen
    property alias selectDatesDialog: datesDialog
    property alias clearHistoryDialog: clearDialog
    property alias exporter: csvExport

    function nowMs() {
        return fixedNowMs >= 0 ? fixedNowMs : Date.now()
    }

    // Events are handled at once; one that a tick itself sets off (a reply
    // taken while it writes) waits for that tick to end.
    property bool _inTick: false
    property var _queuedEvents: []

    function deliver(event) {
        if (_inTick) {
            _queuedEvents.push(event)
            return
        }
        fsmEvent = event
    }

    onFsmEventChanged: {
        if (fsmEvent !== fsmEvents.None)
            fsmTick()
    }
    onFsmTick: _runTick()
    onVisibleChanged: {
        if (!_inTick)
            fsmTick()
    }
    // Ticks start with the page's completion, once its inputs are all set.
    property bool _completed: false
    onConnectedChanged: deliver(connected ? fsmEvents.Connected : fsmEvents.Disconnected)
    onStatusValidChanged: deliver(statusValid ? fsmEvents.StatusValid : fsmEvents.Error)
    onTodayChangedChanged: deliver(fsmEvents.TodayChanged)
    onDayIdReplyChanged: {
        if (dayIdReply <= -1)
            return
        deliver(checkAndReadDayData() ? fsmEvents.DayDataReady : fsmEvents.Error)
    }

    function _runTick() {
        if (!_completed)
            return
        _inTick = true
        if (fsmNextState !== fsmState)
            fsmState = fsmNextState
        fsmNextState = fsmState
        _evaluate(fsmEvent)
        if (fsmState !== fsmPrevState)
            fsmStateTimeoutTimer.restart()
        if (fsmNextState !== fsmState)
            fsmTimer.start()
        fsmEvent = fsmEvents.None
        fsmPrevState = fsmState
        _inTick = false
        if (_queuedEvents.length > 0)
            deliver(_queuedEvents.shift())
    }

    function _evaluate(event) {
        var lost = event === fsmEvents.Disconnected || !connected
        var entered = fsmState !== fsmPrevState
        switch (fsmState) {
        case "Init":
            fsmTimer.stop()
            initVariables()
            if (demo) {
                buildDemoData()
                fsmNextState = "Finished"
            } else {
                fsmNextState = "WaitingForConnect"
            }
            return
        case "WaitingForConnect":
            // The records were dropped on the way here: a device that is away
            // is waited for, not polled.
            if (connected || event === fsmEvents.Connected)
                fsmNextState = "GettingStatus"
            return
        case "GettingStatus":
            if (statusValid || event === fsmEvents.StatusValid)
                fsmNextState = "AskingForDayN"
            if (lost)
                fsmNextState = "Init"
            if (fsmNextState !== fsmState)
                readStatusData()
            return
        case "AskingForDayN":
            fsmNextState = "GettingDayN"
            // Nothing left to ask: the batch would only wait for its time-out.
            if (entered && askForDays() === 0)
                fsmNextState = "Finished"
            if (lost)
                fsmNextState = "Init"
            return
        case "GettingDayN":
            if (event === fsmEvents.DayDataReady) {
                if (!checkForPendingReplies())
                    fetchRetries = 0
                if (!checkForPendingDays())
                    fsmNextState = "Finished"
                else if (!checkForPendingReplies())
                    fsmNextState = "AskingForDayN"
            } else if (event === fsmEvents.StateTimeOut) {
                fetchRetries += 1
                if (fetchRetries >= maxFetchRetries)
                    fetchGivenUp = true
                fsmNextState = "Finished"
            }
            if (lost)
                fsmNextState = "Init"
            return
        case "Finished":
            if (checkForPendingDays())
                fsmNextState = "GettingStatus"
            else if (entered)
                buildHistory()
            if (!demo && lost)
                fsmNextState = "Init"
            return
        default:
            fsmNextState = "Init"
        }
    }

    function initVariables() {
        todayDayId = -1
        numberOfStoredDays = 0
        numberOfDaysRead = 0
        daysDataArray = []
        daysAskedArray = []
        daysAnsweredArray = []
        lastValidDateDayId = -1
        lastValidDateTs = -1
        fetchRetries = 0
        fetchGivenUp = false
        _queuedEvents = []
        selectedDaysDataArray = []
        dayTsTo = -1
        dayTsFrom = -1
        validMaximums = false
    }

    function readStatusData() {
        todayDayId = _lh.statusDayId.valid ? Number(_lh.statusDayId.value) : -1
        numberOfStoredDays = _lh.statusNumberStoredDays.valid
                ? Number(_lh.statusNumberStoredDays.value) : 0
    }

    // The stored day numbers not read yet, newest first, at most `limit`.
    function missingDays(limit) {
        var out = []
        if (todayDayId < 0)
            return out
        var oldest = Math.max(0, todayDayId - numberOfStoredDays + 1)
        for (var d = todayDayId; d >= oldest && out.length < limit; --d) {
            if (daysAnsweredArray.indexOf(d) < 0)
                out.push(d)
        }
        return out
    }

    // Asks for the next batch; returns how many days it asked for.
    function askForDays() {
        var days = missingDays(batchSize)
        for (var i = 0; i < days.length; ++i) {
            daysAskedArray.push(days[i])
            _lh.askDay.setValue(days[i])
        }
        return days.length
    }

    function checkForPendingDays() {
        return !fetchGivenUp && missingDays(1).length > 0
    }

    function checkForPendingReplies() {
        return daysAskedArray.length > 0
    }

    function checkAndReadDayData() {
        var day = dayIdReply
        if (daysAskedArray.indexOf(day) < 0 || daysAnsweredArray.indexOf(day) >= 0)
            return false
        var rec = getDayData()
        daysDataArray.push(rec)
        daysAnsweredArray.push(day)
        daysAskedArray = daysAskedArray.filter(function (d) {
            return d !== day
        })
        _widenFetched(rec.dateTs)
        numberOfDaysRead = daysAnsweredArray.length
        return true
    }

    function _value(item) {
        return item.valid ? Number(item.value) : undefined
    }

    function getDayData() {
        var dating = {
            "dayId": lastValidDateDayId,
            "ts": lastValidDateTs
        }
        var rec = BrevanHistory.dayRecord({
                                              "dayId": dayIdReply,
                                              "maxIrradiance": _value(_lh.maxIrradianceReply),
                                              "minVbat": _value(_lh.minVbatReply),
                                              "maxVbat": _value(_lh.maxVbatReply),
                                              "minTemp": _value(_lh.minTempReply),
                                              "maxTemp": _value(_lh.maxTempReply),
                                              "estimatedYield": _value(_lh.estimatedYieldReply),
                                              "estimatedMaxPower": _value(_lh.estimatedMaxPowerReply),
                                              "dateTs": _value(_lh.dateReply)
                                          }, dating, nowMs())
        lastValidDateDayId = dating.dayId
        lastValidDateTs = dating.ts
        return rec
    }

    function _widenFetched(ts) {
        if (minTsFetched === -1 || ts < minTsFetched)
            minTsFetched = ts
        if (maxTsFetched === -1 || ts > maxTsFetched)
            maxTsFetched = ts
    }

    property real _createdMs: 0

    function buildDemoData() {
        var ts = Math.floor(_createdMs / 1000)
        for (var day = 12; day >= 1; --day) {
            var rec = getDemoDayData(day, ts)
            daysDataArray.push(rec)
            _widenFetched(rec.dateTs)
            ts -= 86400
        }
        numberOfStoredDays = 12
        numberOfDaysRead = 12
    }

    function getDemoDayData(day, ts) {
        return BrevanHistory.demoRecord(day, ts)
    }

    Timer {
        id: fsmTimer
        interval: root.fsmTickIntervalMs
        onTriggered: root.fsmTick()
    }

    Timer {
        id: fsmStateTimeoutTimer
        interval: root.fsmStateTimeoutMs
        onTriggered: {
            console.log(root.fsmName, "fsmStateTimeoutTimer::timeOut()", "on fsmState:",
                        root.fsmState)
            root.deliver(root.fsmEvents.StateTimeOut)
        }
    }

    Component.onCompleted: {
        _createdMs = nowMs()
        _completed = true
        fsmTick()
    }

    // --- statistics

    function _emptyMaximums() {
        var pair = function () {
            return {
                "value": 0,
                "date": ""
            }
        }
        return {
            "maxIrradiance": pair(),
            "minBatteryVoltage": pair(),
            "maxBatteryVoltage": pair(),
            "minTemperature": pair(),
            "maxTemperature": pair(),
            "maxEstimatedYield": pair(),
            "maxEstimatedPower": pair(),
            "totalYieldInPeriod": {
                "value": 0
            }
        }
    }

    function dayLabel(ts) {
        return BrevanHistory.dayLabel(ts, nowMs(), qsTr("Today"))
    }

    function getDaysDataInDateRange() {
        return daysDataArray.filter(function (r) {
            return r.dateTs >= dayTsFrom && r.dateTs <= dayTsTo
        })
    }

    function _toDisplay(celsius) {
        return temperatureConverter.toDisplayUnit(celsius)
    }

    function buildHistory() {
        validMaximums = false
        if (dayTsTo === -1 || dayTsFrom === -1) {
            dayTsFrom = BrevanHistory.dayStartTs(nowMs(), defaultPastNDays, false)
            dayTsTo = BrevanHistory.dayStartTs(nowMs(), 0, true)
        }
        selectedDaysDataArray = getDaysDataInDateRange()
        var irr = BrevanHistory.makeStats()
        var vbat = BrevanHistory.makeStats()
        var temp = BrevanHistory.makeStats()
        var yld = BrevanHistory.makeStats()
        var power = BrevanHistory.makeStats()
        for (var i = 0; i < selectedDaysDataArray.length; ++i) {
            var r = selectedDaysDataArray[i]
            var label = dayLabel(r.dateTs)
            irr.newValue(r.maxIrradiance, label)
            vbat.newValue(r.minVbat, label)
            vbat.newValue(r.maxVbat, label)
            if (BrevanHistory.isValidValue(r.minTemp))
                temp.newValue(_toDisplay(r.minTemp), label)
            if (BrevanHistory.isValidValue(r.maxTemp))
                temp.newValue(_toDisplay(r.maxTemp), label)
            yld.newValue(r.estimatedYield, label)
            power.newValue(r.estimatedMaxPower, label)
        }
        historicMaximums = {
            "maxIrradiance": {
                "value": irr.max,
                "date": irr.maxOnDate
            },
            "minBatteryVoltage": {
                "value": vbat.min,
                "date": vbat.minOnDate
            },
            "maxBatteryVoltage": {
                "value": vbat.max,
                "date": vbat.maxOnDate
            },
            "minTemperature": {
                "value": temp.min,
                "date": temp.minOnDate
            },
            "maxTemperature": {
                "value": temp.max,
                "date": temp.maxOnDate
            },
            "maxEstimatedYield": {
                "value": yld.max,
                "date": yld.maxOnDate
            },
            "maxEstimatedPower": {
                "value": power.max,
                "date": power.maxOnDate
            },
            "totalYieldInPeriod": {
                "value": yld.accum
            }
        }
        validMaximums = daysDataArray.length > 0
    }

    // The user's range, kept inside the days fetched.
    function applyDateChoice(asPastNDays, startDate, endDate) {
        var range = BrevanHistory.chosenRange(nowMs(), asPastNDays, startDate, endDate)
        dayTsFrom = range.from
        dayTsTo = range.to
        if (dayTsFrom < minTsFetched)
            dayTsFrom = minTsFetched
        if (dayTsFrom > maxTsFetched)
            dayTsFrom = BrevanHistory.dayStartTs(nowMs(), 1, false)
        if (dayTsTo < dayTsFrom)
            dayTsTo = dayTsFrom + 86401
        if (dayTsTo > maxTsFetched)
            dayTsTo = maxTsFetched
        buildHistory()
    }

    function _showsRepairs() {
        return !!ProfileManager.activeProfile
                && ProfileManager.activeProfile.showRepairsItems === true
    }

    function historyCsv() {
        return BrevanHistory.csvText(daysDataArray, tempUnit, _showsRepairs(), _toDisplay)
    }

    // True when the file was written; the exporter tells the user otherwise.
    function exportHistoryToCSV(file) {
        return FileHandler.writeFile(historyCsv(), String(file)) === true
    }

    function _rangeLabel(ts) {
        return ts < 0 ? "" : dayLabel(ts)
    }

    function _maxText(entry, unit, lower, scale) {
        if (!validMaximums)
            return ""
        var v = entry.value
        return Utils.scaleValueToText(BrevanHistory.isValidValue(v) ? v * (scale || 1) : undefined,
                                      unit, lower)
    }

    // --- the page

    padding: 0
    Material.background: VStyle.devicePaneColor

    // Tiles a row in the today and yield sections.
    readonly property int tileColumns: Math.max(1, Math.min(4, Math.floor(width / 170)))
    readonly property var _history: items ? items.history : null

    BrevanHistoryView {
        anchors.fill: parent
        page: root
    }

    BrevanDatesDialog {
        id: datesDialog
        objectName: "selectDatesDialog"
        parent: Overlay.overlay
        history: root
        fromDate: {
            var d = root.minDateFetched
            return new Date(d.getFullYear(), d.getMonth(), d.getDate())
        }
    }

    PageHistoryBrevanFullScreen {
        id: fullScreen
        objectName: "fullScreenGraph"
        parent: Overlay.overlay
        host: root
        daysDataArray: root.daysDataArray
        numberOfDaysRead: root.numberOfDaysRead
        minDateFetched: root.minDateFetched
        maxDateFetched: root.maxDateFetched
        dayTsFrom: root.dayTsFrom
        dayTsTo: root.dayTsTo
        onClosed: {
            root.selectedDaysDataArray = fullScreen.selectedDaysDataArray
            root.dayTsFrom = fullScreen.dayTsFrom
            root.dayTsTo = fullScreen.dayTsTo
            root.buildHistory()
        }
        onExportToCsvClicked: csvExport.start()
    }

    SolarChargerHistoryExport {
        id: csvExport
        items: root
    }

    VMessageDialog {
        id: clearDialog
        objectName: "clearHistoryDialog"
        destructive: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Reset history?")
        text: qsTr("History data is important to diagnose possible problems. <br><b>Are you sure the history should be cleared?</b>")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: {
            if (root._history && !root.demo)
                root._history.clearHistory.setValue(1)
        }
    }
}
