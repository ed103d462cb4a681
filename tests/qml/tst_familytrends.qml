import QtQuick
import QtTest
import com.tamselo.kxlib 1.0
import qml

// The family Trends pages over plain item objects and the real trends
// manager: the series each lists, the day overview's figures and export.
TestCase {
    id: testCase
    name: "FamilyTrends"
    width: 600
    height: 600
    visible: true
    when: windowShown

    readonly property string service: "com.test.familytrends"

    Component { id: shotHost; Rectangle { width: 400; height: 600; color: VStyle.backgroundPrimaryColor } }
    Component { id: solarPage; PageGraphsSolarCharger {} }
    Component { id: monitorPage; PageGraphsBatteryMonitor {} }
    Component { id: brevanPage; PageGraphsBrevan {} }
    Component { id: ionPage; PageGraphsTavokIonBms {} }
    Component { id: rezurPage; PageGraphsTavokRezurOva {} }
    Component { id: qfPage; PageGraphsRodavaviDa {} }
    Component { id: hsPage; PageGraphsDorvaHS {} }
    Component { id: buckBoostPage; PageGraphsBuckBoost {} }
    Component { id: alternatorPage; PageGraphsRavindel {} }
    Component { id: batterySensorPage; PageGraphsQuiltar {} }

    function item(value, unit, decimals) {
        return { "value": value, "valid": value !== undefined, "unit": unit || "",
                 "decimals": decimals === undefined ? -1 : decimals,
                 "state": value !== undefined ? KxQuickItem.Synchronized : KxQuickItem.Offline }
    }

    function baseItems(live, misc, extra) {
        var items = { "bindPrefix": service, "allSettingsFetched": true, "isMqttConnection": false,
                      "fetchTrends": false, "live_data": live, "misc_settings": misc || {},
                      "common": { "hasTrendsSupport": item(1) } }
        for (var key in extra || {})
            items[key] = extra[key]
        return items
    }

    function solarItems(trackers, hasLoad) {
        var live = { "nrOfTrackers": item(trackers), "pvVoltage": item(40, "V"), "pvPower": item(100, "W"),
                     "pvCurrent": item(2.5, "A"), "loadOutputCurrent": item(1.5, "A"),
                     "batteryTemp": item(25, "°C"), "batteryVoltage": item(12.5, "V"),
                     "batteryCurrent": item(8, "A"), "pvNameTr1": item("East") }
        for (var t = 1; t <= 4; ++t) {
            live["pvVoltageTr" + t] = item(t === 2 ? undefined : 30, "V")
            live["pvPowerTr" + t] = item(60, "W")
            live["pvCurrentTr" + t] = item(2, "A")
        }
        return baseItems(live, null, { "capabilities": { "hasLoadCurrent": item(hasLoad ? 1 : 0) } })
    }

    // monitorMode: undefined for an unread item; below 0 for a source.
    function monitorItems(monitorMode, auxMode) {
        var live = { "soc": item(80, "%", 0), "batteryVoltage": item(12.5, "V"), "batteryCurrent": item(-4, "A"),
                     "batteryPower": item(-50, "W"), "consumedAmphours": item(-10, "Ah"),
                     "starterBatteryVoltage": item(12.7, "V", 2), "midVoltageDeviation": item(0.5, "%", 1),
                     "batteryTemp": item(20, "°C", 0) }
        var valid = monitorMode !== undefined
        var misc = { "miscAuxiliaryInputMode": item(auxMode),
                     "isBatteryMonitor": !valid || monitorMode === 0, "isSource": valid && monitorMode < 0 }
        return baseItems(live, misc)
    }

    // hs: the HS set, which has no overall solar voltage or current and one
    // AC input power for the whole input.
    function inverterItems(trackers, hs, acIn) {
        var live = { "nrOfTrackers": item(trackers), "pvPower": item(90, "W"), "batteryVoltage": item(26, "V"),
                     "batteryCurrent": item(5, "A"), "batteryTemp": item(undefined, "°C"),
                     "acOutPower": item(800, "W"), "acOutVoltage": item(230, "V"),
                     "acIn1L1Voltage": item(acIn ? 231 : undefined, "V"),
                     "acIn1L1Power": item(acIn ? 400 : undefined, "W") }
        if (hs)
            live["acIn1Power"] = item(acIn ? 410 : undefined, "W")
        else {
            live["pvVoltage"] = item(45, "V")
            live["pvCurrent"] = item(2, "A")
        }
        for (var t = 1; t <= 4; ++t) {
            live["pvVoltageTr" + t] = item(30, "V")
            live["pvPowerTr" + t] = item(60, "W")
            live["pvCurrentTr" + t] = item(2, "A")
        }
        return baseItems(live)
    }

    function converterItems() {
        return baseItems({ "inputVoltage": item(13.1, "V"), "inputCurrent": item(10, "A"),
                           "inputPower": item(131, "W"), "outputVoltage": item(24.2, "V"),
                           "outputCurrent": item(-5, "A"), "outputPower": item(-121, "W"),
                           "batteryTemp": item(undefined, "°C") })
    }

    function sensorItems() {
        return baseItems({ "alternatorSpeed": item(3000, "RPM"), "alternatorTemp": item(60, "°C"),
                           "alternatorVoltage": item(14.2, "V"), "batteryTemp": item(20, "°C"),
                           "batteryVoltage": item(12.8, "V") })
    }

    function bmsItems() {
        return baseItems({ "batteryVoltage": item(52, "V"), "batteryCurrent": item(3, "A"),
                           "batteryPower": item(156, "W"), "consumedAmphours": item(0, "Ah"),
                           "soc": item(90, "%") })
    }

    function brevanItems() {
        return baseItems({ "irradiance": item(800, "W/m2"), "panelPower": item(250, "W", 0),
                           "panelTemperature": item(30, "°C") })
    }

    function cleanup() {
        trendsManager.clearData()
        if (Translations.selectedLanguage !== "en")
            Translations.selectLanguage("en")
    }

    function openPage(component, items) {
        return createTemporaryObject(component, testCase, { "items": items })
    }

    function model(page) {
        return page.graphsOverview.graphModel.slice(1)
    }

    // What each page lists, in order, with its stored registers and enabled state.
    function test_series_data() {
        var none = -1
        var single = ["Load Current", "Solar Voltage", "Solar Power", "Battery Temperature",
                      "Battery Voltage", "Battery Current", "Solar Current"]
        var two = ["Load Current", "East Voltage", "Solar 2 Voltage", "Battery Temperature", "East Power",
                   "Solar 2 Power", "Battery Voltage", "Battery Current", "East Current", "Solar 2 Current"]
        var four = ["Load Current", "East Voltage", "Solar 2 Voltage", "Solar 3 Voltage", "Solar 4 Voltage",
                    "Battery Temperature", "East Power", "Solar 2 Power", "Solar 3 Power", "Solar 4 Power",
                    "Battery Voltage", "Battery Current", "East Current", "Solar 2 Current", "Solar 3 Current",
                    "Solar 4 Current"]
        var monitorLabels = function (aux) {
            var labels = ["State of Charge", "Voltage", "Current", "Power", "Consumed Amp Hours"]
            if (aux !== "")
                labels.splice(1, 0, aux)
            return labels
        }
        var bms = ["Voltage", "Current", "Power", "Consumed Amp Hours", "State of Charge"]
        return [
            { tag: "solar, one tracker", page: solarPage, items: solarItems(1, true), family: "SolarChargers",
              labels: single, regs: [0xEC89, 0xEDBB, 0xEC8A, 0xEC88, 0xED8D, 0xED8F, none],
              disabled: [] },
            { tag: "solar, unread tracker count", page: solarPage, items: solarItems(undefined, false),
              family: "SolarChargers", labels: single, disabled: ["Load Current"] },
            { tag: "solar, two trackers", page: solarPage, items: solarItems(2, true), family: "SolarChargers",
              labels: two, disabled: [] },
            { tag: "solar, four trackers", page: solarPage, items: solarItems(4, true), family: "SolarChargers",
              labels: four, disabled: [] },
            { tag: "monitor, starter battery", page: monitorPage, items: monitorItems(0, 0),
              family: "BatteryMonitors", labels: monitorLabels("Starter battery"),
              regs: [0xEC87, 0xEC86, 0xED8D, 0xED8C, none, none], disabled: [] },
            { tag: "monitor, mid-point", page: monitorPage, items: monitorItems(0, 1),
              family: "BatteryMonitors", labels: monitorLabels("Mid-point voltage deviation"), disabled: [] },
            { tag: "monitor, temperature", page: monitorPage, items: monitorItems(undefined, 2),
              family: "BatteryMonitors", labels: monitorLabels("Temperature"), disabled: [] },
            { tag: "monitor, aux records nothing", page: monitorPage, items: monitorItems(0, 3),
              family: "BatteryMonitors", labels: monitorLabels(""), disabled: [] },
            { tag: "monitor, unread aux mode", page: monitorPage, items: monitorItems(0, undefined),
              family: "BatteryMonitors", labels: monitorLabels("Aux Input"), disabled: ["Aux Input"] },
            { tag: "monitor, as a source", page: monitorPage, items: monitorItems(-1, 0),
              family: "BatteryMonitors", labels: monitorLabels("Starter battery"),
              disabled: ["State of Charge", "Consumed Amp Hours"] },
            { tag: "irradiance sensor", page: brevanPage, items: brevanItems(), family: "Brevan",
              labels: ["Irradiance", "Estimated power", "Temperature"], regs: [0x10C0, 0xEDBC, 0xECA1],
              disabled: [] },
            { tag: "QF, one tracker, AC input", page: qfPage, items: inverterItems(1, false, true),
              family: "RodavaviDa",
              labels: ["Solar Voltage", "Solar Current", "Solar Power", "Battery Voltage", "Battery Current",
                       "Battery Temperature", "AC In Voltage", "AC In Power", "AC Out Power", "AC Out Voltage"],
              regs: [none, none, none, none, none, none, none, none, none, none],
              disabled: ["Battery Temperature"] },
            { tag: "QF, three trackers, no AC input", page: qfPage, items: inverterItems(3, false, false),
              family: "RodavaviDa",
              labels: ["Solar 1 Voltage", "Solar 2 Voltage", "Solar 3 Voltage", "Solar 1 Current",
                       "Solar 2 Current", "Solar 3 Current", "Solar 1 Power", "Solar 2 Power", "Solar 3 Power",
                       "Battery Voltage", "Battery Current", "Battery Temperature", "AC Out Power",
                       "AC Out Voltage"],
              disabled: ["Battery Temperature"] },
            { tag: "HS, one tracker", page: hsPage, items: inverterItems(1, true, true), family: "DorvaHS",
              labels: ["Solar Voltage", "Solar Current", "Solar Power", "Battery Voltage", "Battery Current",
                       "Battery Temperature", "AC In Power", "AC Out Power"],
              disabled: ["Battery Temperature"] },
            { tag: "HS, no AC input", page: hsPage, items: inverterItems(2, true, false), family: "DorvaHS",
              labels: ["Solar 1 Voltage", "Solar 2 Voltage", "Solar 1 Current", "Solar 2 Current",
                       "Solar 1 Power", "Solar 2 Power", "Battery Voltage", "Battery Current",
                       "Battery Temperature", "AC Out Power"],
              disabled: ["Battery Temperature"] },
            { tag: "DC-DC converter", page: buckBoostPage, items: converterItems(), family: "QuendoXS",
              labels: ["Input Voltage", "Input Current", "Input Power", "Output Voltage", "Output Current",
                       "Output Power", "Battery Temperature"],
              regs: [none, none, none, none, none, none, none], disabled: ["Battery Temperature"] },
            { tag: "alternator sensor", page: alternatorPage, items: sensorItems(), family: "Ravindel",
              labels: ["Speed", "Temperature", "Voltage"], regs: [0x1202, 0x1201, 0x1200], disabled: [] },
            { tag: "battery sensor", page: batterySensorPage, items: sensorItems(), family: "Quiltar",
              labels: ["Temperature", "Voltage"], regs: [0xEC88, 0xED8D], disabled: [] },
            { tag: "ion BMS", page: ionPage, items: bmsItems(), family: "TavokIonBms", labels: bms,
              regs: [none, none, none, none, none], disabled: [] },
            { tag: "rezur OVA shares the ion BMS key", page: rezurPage, items: bmsItems(), family: "TavokIonBms",
              labels: bms, disabled: [] }
        ]
    }
    function test_series(data) {
        var page = openPage(data.page, data.items)
        compare(page.productFamily, data.family)
        var entries = model(page)
        compare(entries.map(function (e) { return e.label }), data.labels)
        if (data.regs)
            compare(entries.map(function (e) { return e.kxregId }), data.regs)
        compare(entries.filter(function (e) { return !e.enabled }).map(function (e) { return e.label }),
                data.disabled)
    }

    function entry(page, label) {
        return model(page).filter(function (e) { return e.label === label })[0]
    }

    // Computed values: a tracker without voltage reads 0, a temperature is
    // drawn in the display unit but recorded as the device gives it.
    function test_solarComputedValues() {
        var page = openPage(solarPage, solarItems(2, true))
        compare(entry(page, "East Current").value, 2)
        compare(entry(page, "Solar 2 Current").value, 0)
        var temperature = entry(page, "Battery Temperature")
        compare(temperature.rawValue, 25)
        compare(temperature.unit, TemperatureUnitConverter.getDisplayUnitStringWithoutDegreeSymbol())
        compare(page.solar1CustomName, "East")
        compare(page.solar2CustomName, "Solar 2")
    }

    // The HS family has no overall solar voltage: a single-tracker device
    // shows its tracker's, and the overall current follows from it.
    function test_inverterComputedValues() {
        var qf = openPage(qfPage, inverterItems(1, false, true))
        compare(entry(qf, "Solar Voltage").value, 45)
        compare(entry(qf, "Solar Current").value, 2)
        var hs = openPage(hsPage, inverterItems(1, true, true))
        compare(entry(hs, "Solar Voltage").value, 30)
        compare(entry(hs, "Solar Current").value, 3)
        compare(entry(hs, "Solar Current").unit, "A")
        compare(entry(hs, "AC In Power").value, 410)
    }

    // The converter's input takes the output's sign; the battery sensor reads
    // the battery's items, the alternator sensor its own.
    function test_sensorAndConverterValues() {
        var converter = openPage(buckBoostPage, converterItems())
        compare(entry(converter, "Input Current").value, -10)
        compare(entry(converter, "Input Power").value, -131)
        compare(entry(converter, "Output Current").value, -5)
        converter.inChargerMode = true
        verify(!entry(converter, "Battery Temperature").enabled)
        var battery = openPage(batterySensorPage, sensorItems())
        compare(entry(battery, "Voltage").value, 12.8)
        compare(entry(battery, "Temperature").rawValue, 20)
        compare(entry(battery, "Temperature").numDecimals, 0)
        var alternator = openPage(alternatorPage, sensorItems())
        compare(entry(alternator, "Voltage").value, 14.2)
        compare(entry(alternator, "Temperature").rawValue, 60)
    }

    function at(hour) {
        return new Date(2026, 0, 1, hour, 0, 0).getTime() / 1000
    }

    function showDay(page) {
        var overview = page.trendsOverview
        tryCompare(overview, "dates", ["2026-01-01"])
        overview.selectedDay = "2026-01-01"
        overview.loadData()
        return overview
    }

    function summary(overview) {
        var rows = []
        for (var i = 0; i < overview.summaryDataModel.count; ++i) {
            var row = overview.summaryDataModel.get(i)
            rows.push(row.title + " " + overview.summary.figureText(row.value) + " " + row.unit)
        }
        return rows
    }

    // A source draws its current negated, live and in the day's bars; the
    // figures keep the register's own sign; a mode change redraws at once.
    function test_monitorAsSource() {
        var page = openPage(monitorPage, monitorItems(-1, 0))
        var current = entry(page, "Current")
        compare(current.rawValue, -4)
        compare(current.value, 4)
        compare(entry(page, "Power").value, 50)
        verify(page.graphsOverview.invertCurrent)
        trendsManager.fromJson({ "kxreg_map": ["0xED8D", "0xED8C", "0xEC87"], "version": 1,
                                 "data": [{ "ts": at(10), "v": [12.5, 2, 60] },
                                          { "ts": at(14), "v": [12.4, -3, 55] }] }, service)
        var overview = showDay(page)
        compare(overview._seriesValues(overview.mainBarConfig)[10], -2)
        compare(summary(overview), ["From battery -3 Ah", "To battery 2 Ah"])
        compare(overview.lineConfig.kxregId, 0)
        verify(!overview.mainBarConfig.yAxisSymmetric)

        page.items = monitorItems(0, 0)
        compare(summary(overview), ["From battery -3 Ah", "To battery 2 Ah", "SOC min/max 55.0/60.0 %"])
        compare(overview._seriesValues(overview.mainBarConfig)[10], 2)
        verify(overview.mainBarConfig.yAxisSymmetric)
    }

    function test_socRange_data() {
        return [
            { tag: "full", values: [55, 100], text: "55.0/100" },
            { tag: "no samples", values: [null, null], text: "-" }
        ]
    }
    function test_socRange(data) {
        var page = openPage(monitorPage, monitorItems(0, 0))
        trendsManager.fromJson({ "kxreg_map": ["0xED8D", "0xEC87"], "version": 1,
                                 "data": [{ "ts": at(10), "v": [12.5, data.values[0]] },
                                          { "ts": at(14), "v": [12.4, data.values[1]] }] }, service)
        var rows = summary(showDay(page))
        compare(rows[2], "SOC min/max " + data.text + " %")
    }

    // The load is current times voltage, an hour missing either counts 0;
    // the export carries what the chart draws.
    function test_solarLoad_data() {
        return [
            { tag: "with load output", hasLoad: true, rows: ["Yield 150 Wh", "Load 25 Wh"] },
            { tag: "without load output", hasLoad: false, rows: ["Yield 150 Wh"] }
        ]
    }
    function test_solarLoad(data) {
        var page = openPage(solarPage, solarItems(1, data.hasLoad))
        trendsManager.fromJson({ "kxreg_map": ["0xED8D", "0xEC8A", "0xEC89"], "version": 1,
                                 "data": [{ "ts": at(10), "v": [12.5, 100, 2] },
                                          { "ts": at(11), "v": [null, 50, 3] }] }, service)
        var overview = showDay(page)
        compare(summary(overview), data.rows)
        var lines = overview.getCsvData().split("\n")
        compare(lines[0], "Local date,Solar (Wh),Load (Wh),Battery (V)")
        compare(lines[11], "2026-01-01 10:00:00,100,25,12.50")
        compare(lines[12], "2026-01-01 11:00:00,50,0,--")
    }

    // Production across the day's edge: the day picker's yield and the
    // export's hours of that day count the last sample's share of the
    // next day's first by one rule.
    function test_solarYieldAsExported() {
        var page = openPage(solarPage, solarItems(1, false))
        var late = new Date(2026, 0, 1, 23, 30, 0).getTime() / 1000
        var early = new Date(2026, 0, 2, 0, 15, 0).getTime() / 1000
        trendsManager.fromJson({ "kxreg_map": ["0xED8D", "0xEC8A", "0xEC89"], "version": 1,
                                 "data": [{ "ts": late, "v": [12.5, 90, 0] },
                                          { "ts": early, "v": [12.5, 300, 0] }] }, service)
        var overview = page.trendsOverview
        tryCompare(overview, "dates", ["2026-01-01", "2026-01-02"])
        overview.selectedDay = "2026-01-01"
        overview.loadData()
        compare(summary(overview), ["Yield 290 Wh"])
        var exported = overview.getCsvData().split("\n").filter(function (l) { return l.startsWith("2026-01-01") })
        compare(exported.length, 24)
        var total = exported.reduce(function (t, l) {
            var v = Number(l.split(",")[1])
            return t + (isNaN(v) ? 0 : v)
        }, 0)
        compare(total, 290)
    }

    // In German the load is the consumers' (Last), not charging (Laden),
    // in the day's summary and in the export's header.
    function test_solarLoadInGerman() {
        Translations.selectLanguage("de")
        var page = openPage(solarPage, solarItems(1, true))
        trendsManager.fromJson({ "kxreg_map": ["0xED8D", "0xEC8A", "0xEC89"], "version": 1,
                                 "data": [{ "ts": at(10), "v": [12.5, 100, 2] }] }, service)
        var overview = showDay(page)
        compare(summary(overview)[1], "Last 25 Wh")
        compare(overview.getCsvData().split("\n")[0].split(",")[2], "Last (Wh)")
    }

    // The sensors' day: voltage with 2 decimals, temperature with 1, each pair
    // from its own register; the battery sensor's bars are its voltage.
    function test_sensorSummary_data() {
        return [
            { tag: "alternator", page: alternatorPage, map: ["0x1200", "0x1201", "0x1202"],
              v: [[14.1, 55, 2800], [14.35, 71.25, 3100]], bars: 0x1202 },
            { tag: "battery", page: batterySensorPage, map: ["0xED8D", "0xEC88"],
              v: [[14.1, 55], [14.35, 71.25]], bars: 0xED8D }
        ]
    }
    function test_sensorSummary(data) {
        var page = openPage(data.page, sensorItems())
        trendsManager.fromJson({ "kxreg_map": data.map, "version": 1,
                                 "data": [{ "ts": at(10), "v": data.v[0] },
                                          { "ts": at(14), "v": data.v[1] }] }, service)
        var overview = showDay(page)
        compare(overview.mainBarConfig.kxregId, data.bars)
        var unit = TemperatureUnitConverter.getDisplayUnitString()
        compare(summary(overview), ["Batt. min/max 14.10/14.35 V", "Temp. min/max 55.0/71.3 " + unit])
    }
    // Pictures of each family's Trends tab at 400 pixels wide, the day
    // overview and the graph view over a stored day, in both themes; only
    // when TC_SHOTS_DIR names a folder.
    function test_shots_data() {
        return [
            { tag: "solarcharger", page: solarPage, items: function () { return solarItems(3, true) },
              map: ["0xEC8A", "0xEC89", "0xED8D", "0xEDBB", "0xEC88"],
              base: [30000, 3, 13.2, 60, 25], amp: [90000, 4, 1.2, 30, 10] },
            { tag: "batterymonitor", page: monitorPage, items: function () { return monitorItems(0, 0) },
              map: ["0xED8C", "0xED8D", "0xEC87", "0xEC86"],
              base: [-20, 12.6, 60, 12.7], amp: [45, 0.8, 30, 0.3] },
            { tag: "brevan", page: brevanPage, items: brevanItems,
              map: ["0x10C0", "0xEDBC", "0xECA1"], base: [0, 0, 12], amp: [950, 320, 25] },
            { tag: "alternator", page: alternatorPage, items: sensorItems,
              map: ["0x1202", "0x1201", "0x1200"], base: [800, 40, 13.8], amp: [2600, 35, 0.6] },
            { tag: "batterysensor", page: batterySensorPage, items: sensorItems,
              map: ["0xED8D", "0xEC88"], base: [12.4, 15], amp: [1.4, 12] },
            { tag: "buckboost", page: buckBoostPage, items: converterItems, map: [] },
            { tag: "ionbms", page: ionPage, items: bmsItems, map: [] },
            { tag: "qf", page: qfPage, items: function () { return inverterItems(2, false, true) }, map: [] }
        ]
    }
    function test_shots(data) {
        if (TestShotsDir === "")
            skip("TC_SHOTS_DIR is not set")
        var host = createTemporaryObject(shotHost, testCase)
        // Live sampling runs once the device's trends are being read.
        var items = data.items()
        items.fetchTrends = true
        var page = data.page.createObject(host, { "items": items })
        if (data.map.length > 0) {
            var rows = []
            for (var m = 0; m < 24 * 6; ++m) {
                var h = m / 6
                var v = []
                for (var r = 0; r < data.map.length; ++r)
                    v.push(data.base[r] + data.amp[r] * Math.max(0, Math.sin(Math.PI * (h - 5) / 14)))
                rows.push({ "ts": at(0) + m * 600, "v": v })
            }
            trendsManager.fromJson({ "kxreg_map": data.map, "version": 1, "data": rows }, service)
            showDay(page)
        }
        var views = data.map.length > 0 ? ["overview", "graphview"] : ["graphview"]
        for (var k = 0; k < views.length; ++k) {
            if (views[k] === "graphview") {
                if (!page.showAdvancedView)
                    findChild(page, "sharedActionsBar").toggleView()
                // The stored day is drawn once the first live tick is; a
                // page without stored trends shows a minute of live values.
                var view = page.graphsOverview
                var chart = findChild(page, "chartView")
                if (data.map.length > 0) {
                    tryVerify(function () { return view.trendsFetched })
                    chart.stopTracking()
                    chart.setZoomFactor(1440)
                    chart.setTimePosition(at(24) * 1000 - 0.1 * chart.timeWindowMilliseconds)
                } else {
                    tryVerify(function () { return view.graphInitialized })
                    wait(3000)
                }
            }
            for (var theme = 1; theme <= 2; ++theme) {
                VStyle.themeMode = theme
                wait(300)
                var done = false
                var ok = false
                host.grabToImage(function (result) {
                    ok = result.saveToFile(TestShotsDir + "/familytrends-" + data.tag + "-" + views[k] + "-"
                                           + (theme === 1 ? "light" : "dark") + ".png")
                    done = true
                })
                tryVerify(function () { return done })
                verify(ok)
            }
        }
        VStyle.themeMode = 1
        page.destroy()
    }
}
