// Loaded by the real program through TAMSELO_QML_PROBE: opens the simulated
// device's page, its Trends tab, waits for the stored trends in the day
// overview, switches to the graph view and waits there for the stored
// history, a gap band where the device rebooted and the live line growing.
// It then writes the graph view's export and, beside it, the trends
// manager's own series of every exported register, for check_graph_csv.py.
// With @SHOTS@ set it saves the overview, the graph view and the gap zoomed
// in. Ends with 0 after the last step, with 1 and the missing step after
// 90 s. run_trends_app.sh starts the simulator and the program.
import QtQml
import QtQuick
import qml
import QtCharts
import QtTest

Item {
    id: probe

    readonly property string work: "@WORK@"
    readonly property string shots: "@SHOTS@"
    readonly property string shotTag: "@TAG@"
    property int step: 0
    property bool grabbing: false
    property var page: null
    property var graphs: null
    property var chart: null
    property var handler: null
    property double gapEnd: 0
    property double newestStored: 0
    property int waits: 0
    readonly property var stack: probeWindow ? probeWindow.stackView : null
    readonly property var steps: ["the device in the list", "the device page connected",
        "the overview with its stored days", "the graph view with its history and gap bands",
        "the live line growing", "the export written", "two days shown", "the gap zoomed in"]

    function log(text) {
        console.warn("PROBE", text)
    }

    function fail(text) {
        log("FAIL: " + text)
        Qt.exit(1)
    }

    function click(item) {
        events.mouseClick(item, item.width / 2, item.height / 2, Qt.LeftButton, Qt.NoModifier, -1)
    }

    // The first visible item below `from` that passes `test`.
    function find(from, test) {
        const children = from ? (from.children || []) : []
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child.visible)
                continue
            if (test(child))
                return child
            const found = find(child, test)
            if (found)
                return found
        }
        return null
    }

    // Any object of that name below `from`, visible or not.
    function findObject(from, name) {
        if (!from)
            return null
        if (from.objectName === name)
            return from
        const list = from.data !== undefined ? from.data : (from.children || [])
        for (let i = 0; i < list.length; ++i) {
            const found = findObject(list[i], name)
            if (found)
                return found
        }
        return null
    }

    function deviceRow() {
        const list = find(stack.currentItem, it => it.objectName === "localDevicesListView")
        if (!list)
            return null
        const rows = list.contentItem.children
        for (let i = 0; i < rows.length; ++i) {
            if (String(rows[i].bindPrefix).indexOf("com.duraraverodiz.") === 0 && rows[i].visible
                    && rows[i].validPid === true)
                return rows[i]
        }
        return null
    }

    function seriesOfType(type) {
        const out = []
        for (let i = 0; i < chart.count; ++i) {
            if (chart.series(i).type === type)
                out.push(chart.series(i))
        }
        return out
    }

    function shot(name) {
        if (shots === "")
            return
        grabbing = true
        shotDelay.name = name
        shotDelay.start()
    }

    // Colour animations and the chart's own repaint settle first.
    property var shotDelay: Timer {
        property string name
        interval: 800
        onTriggered: {
            probe.page.grabToImage(function (result) {
                result.saveToFile(probe.shots + "/trends-app-" + name + "-" + probe.shotTag + ".png")
                probe.grabbing = false
            })
        }
    }

    function write(name, text) {
        if (!FileHandler.writeFile(text, "file://" + work + "/" + name))
            fail("cannot write " + name)
    }

    // What the export holds, with everything the check needs to compute it
    // again from the manager's own series.
    function exportFiles() {
        write("graph.csv", graphs.getCsvData())
        const columns = []
        const registers = {}
        const want = reg => { if (reg > 0) registers[reg] = true }
        for (let i = 0; i < graphs.inputGraphs.length; ++i) {
            const e = graphs.inputGraphs[i]
            const power = graphs.calculatePower && e.isPower
            const current = graphs.calculateCurrent && e.isCurrent
            if (!power && !current && !(e.kxregId > 0))
                continue
            columns.push({ "label": e.label, "unit": e.unit, "decimals": e.numDecimals,
                           "kxreg": e.kxregId, "power": power, "current": current })
            want(e.kxregId)
        }
        want(graphs.voltageAndCurrentKxregs[0])
        want(graphs.voltageAndCurrentKxregs[1])
        want(graphs.voltageAndPowerKxregs[0])
        want(graphs.voltageAndPowerKxregs[1])
        const series = {}
        for (const reg in registers)
            series[reg] = trendsManager.getTrendDataAsSeries(Number(reg))
        write("graph.json", JSON.stringify({
            "columns": columns,
            "invertCurrent": graphs.invertCurrent,
            "voltageAndCurrent": graphs.voltageAndCurrentKxregs,
            "voltageAndPower": graphs.voltageAndPowerKxregs,
            "series": series
        }))
    }

    function tick() {
        if (grabbing)
            return
        const popup = probeWindow.onboardingPopupItem
        if (popup && popup.visible) {
            popup.close()
            return
        }
        switch (step) {
        case 0: {
            const r = deviceRow()
            // The onboarding's closing (its drawer, its popup's exit) still
            // covers the list for a while on a slow machine and takes the click.
            if (!r || probeWindow.isOverlayActive)
                return
            click(find(r, it => it.objectName === "tapArea") || r)
            break
        }
        case 1: {
            if (stack.depth !== 2 || stack.busy || !stack.currentItem.connected
                    || !stack.currentItem.items || !stack.currentItem.items.allSettingsFetched)
                return
            page = stack.currentItem
            const tab = find(page, it => it.text === "Trends" && it.checkable !== undefined)
            if (tab && !tab.checked) {
                click(tab)
                return
            }
            graphs = findObject(page, "trendsGraphView")
            if (!graphs)
                return
            break
        }
        case 2: {
            const overview = findObject(page, "trendsOverview")
            const day = findObject(page, "dayChart")
            if (!trendsManager.trendsFetched || !overview.visible || !day || day.loading
                    || overview.dates.length === 0)
                return
            shot("overview")
            break
        }
        case 3: {
            if (!graphs.visible) {
                findObject(page, "sharedActionsBar").toggleView()
                return
            }
            chart = findObject(graphs, "chartView")
            handler = findObject(graphs, "graphHandler")
            if (!graphs.trendsFetched || !chart || !handler)
                return
            // The series lists are made once; a series whose name went empty
            // after that would stand in them as a bare unit.
            for (let i = 1; i < graphs.graphModel.length; ++i) {
                if (graphs.graphModel[i].label === "")
                    return fail("series " + i + " is listed without a name")
            }
            // The left series is one with a stored trend, chosen as a user
            // does: a source's current, where the view turns the sign.
            if (!(graphs.leftGraph.kxregId > 0)) {
                const model = graphs.graphModel
                const wanted = graphs.invertCurrent ? graphs.voltageAndCurrentKxregs[1] : -1
                let pick = -1
                for (let i = 0; i < model.length; ++i) {
                    if (model[i].kxregId > 0 && model[i].enabled && (pick === -1 || model[i].kxregId === wanted))
                        pick = i
                }
                if (pick === -1)
                    return fail("no series with a stored trend to show")
                const combo = findObject(graphs, "leftCombo")
                combo.currentIndex = pick
                combo.activated(pick)
                return
            }
            // A band for each gap the manager knows of the two series shown.
            let gaps = 0
            for (const graph of [graphs.leftGraph, graphs.rightGraph]) {
                if (graph && graph.kxregId > 0)
                    gaps += trendsManager.getGaps(graph.kxregId).length
            }
            const bands = seriesOfType(ChartView.SeriesTypeArea).length
            if (gaps === 0 || bands !== gaps) {
                if (++waits % 25 === 0)
                    log("waiting: " + bands + " bands for " + gaps + " gaps")
                return
            }
            // The stored history is drawn: the oldest sample's value is on
            // the line, as the manager holds it.
            const reg = graphs.leftGraph.kxregId
            const oldest = trendsManager.getTrendDataAsSeries(reg)
            const part = oldest[oldest.length - 1]
            const ts = part.timestamps[part.timestamps.length - 1]
            const drawn = handler.getLeftValueAt(ts * 1000)
            const held = trendsManager.getValueAtTimestamp(reg, ts) * (graphs.shouldInvertValues(reg) ? -1 : 1)
            if (!(Math.abs(drawn - held) <= 0.5 * Math.pow(10, -graphs.leftGraph.numDecimals) + 1e-6))
                return fail("at " + ts + " the line shows " + drawn + ", the manager holds " + held)
            gapEnd = trendsManager.getGaps(reg)[0].end
            // Live samples join the manager's trends from now on.
            newestStored = trendsManager.getLatestTimestamp()
            log(bands + " bands; oldest sample " + ts + " drawn at " + drawn)
            break
        }
        case 4: {
            // The live line: a value a second after the newest stored sample.
            const t = Date.now() - 1500
            if (t < newestStored * 1000 + 1000)
                return
            if (isNaN(handler.getLeftValueAt(t))) {
                if (++waits % 25 === 0)
                    log("waiting for a live " + graphs.leftGraph.label + " at " + t + ", newest stored " + newestStored)
                return
            }
            shot("graph")
            break
        }
        case 5:
            exportFiles()
            break
        case 6:
            // Two days back from now: the stored history and its gap.
            chart.setZoomFactor(2880)
            shot("history")
            break
        case 7: {
            // Ten minutes around the gap, where the band's edges show.
            chart.stopTracking()
            chart.setZoomFactor(10)
            chart.setTimePosition(gapEnd * 1000 + 0.45 * chart.timeWindowMilliseconds)
            shot("gap")
            log("DONE")
            doneDelay.start()
            break
        }
        default:
            return
        }
        log("step done: " + steps[step])
        ++step
        giveUp.restart()
    }

    property var doneDelay: Timer {
        interval: 100
        repeat: true
        onTriggered: {
            if (!probe.grabbing)
                Qt.exit(0)
        }
    }

    TestEvent {
        id: events
    }

    Timer {
        interval: 200
        repeat: true
        running: true
        onTriggered: probe.tick()
    }

    Timer {
        id: giveUp
        interval: 90000
        running: true
        onTriggered: probe.fail("no " + probe.steps[probe.step] + " within 90 s")
    }

    Component.onCompleted: VStyle.themeMode = Number("@THEME@")
}
