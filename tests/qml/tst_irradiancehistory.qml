import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The irradiance sensor's History tab over a service of the item tree that
// plays the sensor: the fetch of its days in batches, replies that do not
// come, undated records, a lost connection, demo records, the statistics
// over a range, the export, the confirmed reset and the full-screen charts.
Item {
    id: testRoot
    width: 400
    height: 700

    // 2026-03-10 12:00:00 UTC.
    readonly property real nowMs: Date.UTC(2026, 2, 10, 12, 0, 0)
    readonly property int todayNoon: nowMs / 1000

    Component {
        id: itemsComponent
        ZUdiItemsBrevan {
            bindPrefix: "sensor.0"
            connected: false
        }
    }

    Component {
        id: pageComponent
        PageHistoryBrevan {
            width: testRoot.width
            height: testRoot.height
            fixedNowMs: testRoot.nowMs
            fsmTickIntervalMs: 1
            fsmStateTimeoutMs: 400
        }
    }

    TestCase {
        name: "IrradianceHistory"
        when: windowShown

        property var items: null
        property var page: null
        property int builds: 0

        function init() {
            TestTree.clear()
            TestTree.addService("sensor.0")
            items = createTemporaryObject(itemsComponent, testRoot)
            verify(items)
            builds = 0
        }

        function makePage(props) {
            var p = props || {}
            p.items = items
            page = createTemporaryObject(pageComponent, testRoot, p)
            verify(page)
            page.validMaximumsChanged.connect(function () {
                if (page.validMaximums)
                    builds += 1
            })
            return page
        }

        function produce(item, value) {
            TestTree.produce(item.uid, value, value === undefined ? 1 : 4)
        }

        function connectWithStatus(today, stored) {
            items.connected = true
            produce(items.long_history.statusNumberStoredDays, stored)
            produce(items.long_history.statusDayId, today)
        }

        // Day numbers written to the ask item since the last call.
        function takeAsked() {
            var asked = TestTree.writes().filter(function (w) {
                return w.uid.endsWith("/LongHistory/AskDay")
            }).map(function (w) {
                return Number(w.value)
            })
            TestTree.clearWrites()
            return asked
        }

        function waitForWrites(n) {
            tryVerify(function () {
                return TestTree.writes().length >= n
            }, 3000)
        }

        function range(from, to) {
            var out = []
            for (var d = from; d >= to; --d)
                out.push(d)
            return out
        }

        // A reply as the item service gives it: the day id changes last.
        function answer(day, date) {
            var lh = items.long_history
            produce(lh.typeReply, 1)
            produce(lh.maxIrradianceReply, 500 + day % 100)
            produce(lh.minVbatReply, 3.1)
            produce(lh.maxVbatReply, 3.3)
            produce(lh.minTempReply, 283.15)
            produce(lh.maxTempReply, 303.15)
            produce(lh.estimatedYieldReply, 1 + day % 10 / 10)
            produce(lh.estimatedMaxPowerReply, 200)
            produce(lh.dateReply, date === undefined ? testRoot.todayNoon - (500 - day) * 86400 : date)
            produce(lh.dayIdReply, day)
        }

        function answerAll(days, except) {
            for (var i = 0; i < days.length; ++i) {
                if (!except || except.indexOf(days[i]) < 0)
                    answer(days[i])
            }
        }

        function test_batchesNewestFirst() {
            makePage()
            tryCompare(page, "fsmState", "WaitingForConnect")
            connectWithStatus(500, 100)
            tryCompare(page, "fsmState", "GettingDayN")
            compare(takeAsked(), range(500, 441))
            answerAll(range(500, 441))
            waitForWrites(40)
            compare(takeAsked(), range(440, 401))
            compare(builds, 0)
            answerAll(range(440, 401))
            tryCompare(page, "fsmState", "Finished")
            compare(page.numberOfDaysRead, 100)
            compare(page.daysDataArray[0].dayId, 500)
            compare(page.daysDataArray[99].dayId, 401)
            compare(builds, 1)
            // Resting: a time-out and a change of today's record change nothing.
            produce(items.long_history.todayChanged, 1)
            wait(page.fsmStateTimeoutMs + 100)
            compare(page.fsmState, "Finished")
            compare(takeAsked(), [])
            compare(builds, 1)
        }

        // A reply that does not come: the batch ends by the time-out without
        // statistics, and the next one asks the missing day again before
        // going on below.
        function test_droppedReplyIsAskedAgain() {
            makePage()
            connectWithStatus(500, 100)
            tryCompare(page, "fsmState", "GettingDayN")
            takeAsked()
            answerAll(range(500, 441), [470])
            compare(page.numberOfDaysRead, 59)
            waitForWrites(41)
            compare(builds, 0)
            compare(takeAsked(), [470].concat(range(440, 401)))
            answerAll([470].concat(range(440, 401)))
            tryCompare(page, "fsmState", "Finished")
            compare(page.numberOfDaysRead, 100)
            compare(builds, 1)
        }

        // A day the sensor never answers: after a few batches that end by the
        // time-out the page builds from the 99 days it has.
        function test_retriesAreCapped() {
            makePage({
                         "maxFetchRetries": 2
                     })
            connectWithStatus(500, 100)
            tryCompare(page, "fsmState", "GettingDayN")
            takeAsked()
            answerAll(range(500, 441))
            waitForWrites(40)
            takeAsked()
            answerAll(range(440, 401), [420])
            tryVerify(function () {
                return builds === 1
            }, 5000)
            compare(page.fsmState, "Finished")
            compare(page.numberOfDaysRead, 99)
            verify(page.fetchGivenUp)
            compare(takeAsked(), [420])
            wait(page.fsmStateTimeoutMs + 100)
            compare(takeAsked(), [])
        }

        function test_refusedReplies() {
            makePage()
            connectWithStatus(10, 3)
            tryCompare(page, "fsmState", "GettingDayN")
            compare(takeAsked(), [10, 9, 8])
            answer(10)
            answer(4) // not asked
            answer(10) // answered already, after another day
            compare(page.numberOfDaysRead, 1)
            answer(9)
            answer(8)
            tryCompare(page, "fsmState", "Finished")
            compare(page.numberOfDaysRead, 3)
        }

        // A sensor whose status never comes is waited for; one that holds no
        // day is asked nothing and shows no statistics.
        function test_statusLateAndNoDays() {
            makePage()
            items.connected = true
            tryCompare(page, "fsmState", "GettingStatus")
            wait(page.fsmStateTimeoutMs + 100)
            compare(page.fsmState, "GettingStatus")
            produce(items.long_history.statusNumberStoredDays, 0)
            produce(items.long_history.statusDayId, 30)
            tryCompare(page, "fsmState", "Finished")
            compare(takeAsked(), [])
            compare(builds, 0)
            verify(!page.validMaximums)
            verify(!findChild(page, "exportButton").visible)
            verify(findChild(page, "resetHistoryButton").visible)
        }

        function test_undatedRecords() {
            makePage()
            connectWithStatus(200, 4)
            tryCompare(page, "fsmState", "GettingDayN")
            var t = testRoot.todayNoon - 5 * 86400
            answer(200, 0) // first record without a date: now
            answer(199, t)
            answer(197, 0)
            answer(198, undefined)
            compare(page.daysDataArray[0].dateTs, testRoot.todayNoon)
            compare(page.daysDataArray[2].dateTs, t - 2 * 86400)
            tryCompare(page, "fsmState", "Finished")
        }

        // The records go with the connection, and a device that is away is
        // waited for: the machine does not tick while it waits.
        function test_disconnectMidFetch() {
            makePage()
            connectWithStatus(500, 100)
            tryCompare(page, "fsmState", "GettingDayN")
            takeAsked()
            answerAll(range(500, 481))
            var minTs = page.minTsFetched
            items.connected = false
            tryCompare(page, "fsmState", "WaitingForConnect")
            compare(page.daysDataArray.length, 0)
            compare(page.numberOfDaysRead, 0)
            var ticks = 0
            page.fsmTick.connect(function () {
                ticks += 1
            })
            wait(page.fsmStateTimeoutMs + 100)
            verify(ticks <= 1, "ticks while away: " + ticks)
            compare(page.fsmState, "WaitingForConnect")
            items.connected = true
            tryCompare(page, "fsmState", "GettingDayN")
            compare(takeAsked(), range(500, 441))
            compare(page.minTsFetched, minTs)
        }

        function test_demoRecords() {
            makePage({
                         "demo": true
                     })
            tryCompare(page, "fsmState", "Finished")
            compare(page.daysDataArray.length, 12)
            for (var k = 0; k < 12; ++k) {
                var r = page.daysDataArray[k]
                compare(r.dayId, 12 - k)
                var offset = r.dateTs - (testRoot.todayNoon - k * 86400)
                verify(offset >= -1600 && offset < 2000, "offset " + offset)
                verify(r.maxIrradiance >= 850 && r.maxIrradiance <= 1149)
                // A day of a 750 Wp array, in kWh as the sensor reports it.
                verify(r.estimatedYield >= 0.85 && r.estimatedYield < 1.15, r.estimatedYield)
            }
            compare(TestTree.writes(), [])
            verify(page.validMaximums)
            // The best of those days, a thousand watt-hours or so.
            var best = findChild(page, "maxYieldRow").text
            var m = /^(\d+(?:\.\d+)?) ?(k?)Wh$/.exec(best)
            verify(m !== null, best)
            var wh = Number(m[1]) * (m[2] === "k" ? 1000 : 1)
            verify(wh >= 850 && wh < 1150, best)
            verify(!findChild(page, "resetHistoryButton").visible)
        }

        function fetchDays(n, dates) {
            makePage()
            connectWithStatus(500, n)
            tryCompare(page, "fsmState", "GettingDayN")
            takeAsked()
            for (var i = 0; i < n; ++i)
                answer(500 - i, dates ? dates[i] : undefined)
            tryCompare(page, "fsmState", "Finished")
        }

        function test_statisticsOverTheDefaultRange() {
            fetchDays(40)
            // Today and the 15 days before it.
            compare(page.selectedDaysDataArray.length, 16)
            compare(findChild(page, "rangeRow").text, "23 Feb")
            compare(findChild(page, "rangeRow").onDate, "Today")
            // Irradiance 500 + day % 100: the highest in range is day 499.
            compare(page.historicMaximums.maxIrradiance.value, 599)
            compare(page.historicMaximums.maxIrradiance.date, "9 Mar")
            // Equal yields (day % 10 == 9 at 499 and 489): the newer day.
            compare(page.historicMaximums.maxEstimatedYield.date, "9 Mar")
            fuzzyCompare(page.historicMaximums.minTemperature.value, 10, 1e-9)
            fuzzyCompare(page.historicMaximums.totalYieldInPeriod.value, 24, 1e-9)
            verify(findChild(page, "exportButton").visible)
        }

        function test_emptyRangeShowsDashes() {
            fetchDays(5)
            page.dayTsFrom = 0
            page.dayTsTo = 10
            page.buildHistory()
            compare(findChild(page, "maxIrradianceRow").text, "--")
            compare(findChild(page, "maxIrradianceRow").onDate, "")
        }

        // Days 500..491 dated at noon, the newest today (10 Mar).
        function test_rangeChoice_data() {
            var day = 86400
            var todayStart = testRoot.todayNoon - day / 2
            return [{
                    "tag": "three past days",
                    "past": 3,
                    "from": todayStart - 3 * day,
                    "to": testRoot.todayNoon
                }, {
                    "tag": "a start before the oldest day takes the oldest",
                    "past": 0,
                    "start": new Date(2026, 0, 1),
                    "end": new Date(2026, 2, 5),
                    "from": testRoot.todayNoon - 9 * day,
                    "to": todayStart - 5 * day + day - 1
                }, {
                    "tag": "a start after the newest day takes yesterday",
                    "past": 0,
                    "start": new Date(2026, 2, 20),
                    "end": new Date(2026, 2, 21),
                    "from": todayStart - day,
                    "to": testRoot.todayNoon
                }, {
                    "tag": "an end before the start is a day after it",
                    "past": 0,
                    "start": new Date(2026, 2, 5),
                    "end": new Date(2026, 2, 3),
                    "from": todayStart - 5 * day,
                    "to": todayStart - 5 * day + 86401
                }]
        }

        function test_rangeChoice(data) {
            fetchDays(10)
            page.applyDateChoice(data.past, data.start, data.end)
            compare(page.dayTsFrom, data.from)
            compare(page.dayTsTo, data.to)
            verify(page.validMaximums)
        }

        // Axis ranges of the full-screen charts from the drawn values.
        function test_chartRanges_data() {
            return [{
                    "tag": "equal yields start at 0",
                    "field": "estimatedYield",
                    "values": [5, 5, 5],
                    "axis": [0, 5]
                }, {
                    "tag": "zero yields get a tenth on top",
                    "field": "estimatedYield",
                    "values": [0, 0],
                    "axis": [0, 0.1]
                }, {
                    "tag": "irradiance never below 0",
                    "field": "maxIrradiance",
                    "values": [10, 210],
                    "axis": [0, 220]
                }, {
                    "tag": "temperatures below zero",
                    "field": "minTemp",
                    "values": [-20, -10],
                    "axis": [-20.5, -9.5],
                    "pair": "maxTemp"
                }]
        }

        function test_chartRanges(data) {
            makePage({
                         "demo": true
                     })
            var records = []
            for (var i = 0; i < data.values.length; ++i) {
                var r = {
                    "dayId": 10 - i,
                    "dateTs": testRoot.todayNoon - i * 86400
                }
                r[data.field] = data.values[i]
                if (data.pair)
                    r[data.pair] = NaN
                records.push(r)
            }
            var fs = page.fullScreenGraph
            fs.daysDataArray = records
            fs.dayTsFrom = testRoot.todayNoon - 30 * 86400
            fs.dayTsTo = testRoot.todayNoon + 86400
            fs.open()
            var chart = {
                "estimatedYield": 0,
                "maxIrradiance": 1,
                "minTemp": 3
            }[data.field]
            var axis = fs.valueAxes[chart]
            fuzzyCompare(axis.min, data.axis[0], 1e-9)
            fuzzyCompare(axis.max, data.axis[1], 1e-9)
            fs.close()
        }

        function test_csvColumnsAndMissingValues() {
            fetchDays(2)
            // A record without irradiance and without temperatures.
            page.daysDataArray[1].maxIrradiance = undefined
            page.daysDataArray[1].minTemp = NaN
            var lines = page.historyCsv().split("\n")
            compare(lines.length, 4)
            compare(lines[0].split(",").length, 8)
            compare(lines[0].split(",")[6], "Min Temperature (°C)")
            var second = lines[2].split(",")
            compare(second[0], "2")
            compare(second[3], "--")
            compare(second[6], "--")
            compare(second[7], "30.00")
            compare(lines[3], "")
        }

        function test_exportReportsAFailedWrite() {
            fetchDays(2)
            verify(!page.exporter.exportTo("file:///nonexistent-folder/x/SolarHistory.csv"))
            tryCompare(page.exporter.failureDialog, "opened", true)
            page.exporter.failureDialog.close()
        }

        function test_resetIsConfirmed() {
            fetchDays(1)
            TestTree.clearWrites()
            var button = findChild(page, "resetHistoryButton")
            verify(button.visible)
            button.clicked()
            tryCompare(page.clearHistoryDialog, "opened", true)
            compare(TestTree.writes(), [])
            page.clearHistoryDialog.accept()
            var writes = TestTree.writes()
            compare(writes.length, 1)
            verify(writes[0].uid.endsWith("/History/Clear"))
            compare(writes[0].value, 1)
        }

        function test_tileColumns_data() {
            return [{
                    "width": 170,
                    "columns": 1
                }, {
                    "width": 339,
                    "columns": 1
                }, {
                    "width": 340,
                    "columns": 2
                }, {
                    "width": 679,
                    "columns": 3
                }, {
                    "width": 1200,
                    "columns": 4
                }]
        }

        function test_tileColumns(data) {
            makePage()
            page.width = data.width
            compare(page.tileColumns, data.columns)
        }

        function test_fullScreenCharts() {
            fetchDays(30)
            var fs = page.fullScreenGraph
            fs.open()
            verify(fs.visible)
            verify(fs.validMaximums)
            compare(fs.numberOfDaysToShow, 16)
            var charts = fs.charts
            verify(charts[0].visible && charts[1].visible)
            verify(!charts[2].visible && !charts[3].visible && !charts[4].visible)
            var area = fs.graphicsComponent
            compare(area.contentWidth, area.width)
            // A click on a chart leaves it on the clipboard at four times its size.
            waitForRendering(fs)
            mouseClick(charts[0])
            tryVerify(function () {
                return fs.lastCopiedSize.width > 0
            })
            compare(fs.lastCopiedSize.width, Math.round(charts[0].width * 4))
            compare(fs.lastCopiedSize.height, Math.round(charts[0].height * 4))
            fs.applyDateChoice(30, null, null)
            compare(fs.numberOfDaysToShow, 30)
            area.zoomFit = false
            compare(area.contentWidth, 2400)
            compare(area.contentHeight, Math.max(area.height, 640))
            // A year of days stays inside what one texture can take.
            fs.numberOfDaysToShow = 365
            compare(area.chartWidth, fs.maxContentWidth)
            fs.close()
            compare(page.dayTsFrom, fs.dayTsFrom)
            compare(page.selectedDaysDataArray.length, 30)
        }
    }
}
