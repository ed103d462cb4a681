import QtQuick
import QtQuick.Controls
import QtTest
import qml

// The charging station's scheduler over a device service of the test tree:
// the overlap test's cases (across midnight and the end of the week), what
// adding and deleting write, the state words, and refusals that write
// nothing.
Item {
    id: top
    width: 800
    height: 700

    TestCase {
        id: testCase
        name: "EvcsScheduler"
        when: windowShown

        readonly property string service: station.service
        readonly property var window: station.window

        EvcsTestStation {
            id: station
            testCase: testCase
        }

        function uid(path) {
            return service + path
        }

        function init() {
            TestTree.clear()
            TestTree.clearWrites()
        }

        function cleanup() {
            station.close()
        }

        function deviceWrites() {
            return station.writes()
        }

        function openScheduler(scenes, extra) {
            var values = { "/EVCS/Scheduler/Scenes": scenes, "/EVCS/Scheduler/State": [-1, -1] }
            for (var k in extra)
                values[k] = extra[k]
            return station.open("PageSettingsEVCSScheduler", values)
        }

        // [start h, start m, end h, end m, current, days, enabled]
        function test_noOverlapCheck_data() {
            return [
                { tag: "over midnight into the next day", a: [22, 0, 2, 0, 16, 62, 1], b: [1, 0, 3, 0, 16, 16, 1], ok: false },
                { tag: "week wrap, Saturday changed", a: [23, 0, 1, 0, 16, 1, 1], b: [0, 30, 2, 0, 16, 64, 1], ok: false },
                { tag: "week wrap, Sunday changed", a: [0, 30, 2, 0, 16, 64, 1], b: [23, 0, 1, 0, 16, 1, 1], ok: false },
                { tag: "back to back", a: [10, 0, 12, 0, 16, 127, 1], b: [8, 0, 10, 0, 16, 127, 1], ok: true },
                { tag: "weekdays and weekends", a: [8, 0, 10, 0, 16, 62, 1], b: [8, 0, 10, 0, 16, 65, 1], ok: true },
                { tag: "start equals end", a: [8, 0, 8, 0, 16, 127, 1], b: [20, 0, 21, 0, 16, 1, 1], ok: false, invalid: true },
                { tag: "off always accepted", a: [8, 0, 8, 0, 16, 127, 0], b: [7, 0, 9, 0, 16, 127, 1], ok: true },
                { tag: "other one off", a: [8, 0, 10, 0, 16, 127, 1], b: [8, 0, 10, 0, 16, 127, 0], ok: true },
                { tag: "same times", a: [8, 0, 10, 0, 16, 4, 1], b: [9, 0, 9, 30, 16, 4, 1], ok: false }
            ]
        }

        function test_noOverlapCheck(data) {
            var page = openScheduler([])
            compare(page.noOverlapCheck(data.a, [data.b], -1), data.ok)
            // The schedule being edited is not tested against itself.
            compare(page.noOverlapCheck(data.a, [data.b], 0), data.invalid !== true)
        }

        function test_repeatLabels_data() {
            return [{ tag: "daily", mask: 127, text: "Daily", days: [0, 1, 2, 3, 4, 5, 6] },
                    { tag: "weekdays", mask: 62, text: "Mon-Fri", days: [1, 2, 3, 4, 5] },
                    { tag: "weekends", mask: 65, text: "Weekends", days: [0, 6] },
                    { tag: "custom", mask: 84, text: "Sun;Tue;Thu", days: [0, 2, 4] },
                    { tag: "none", mask: 0, text: "", days: [] }]
        }

        function test_repeatLabels(data) {
            var page = openScheduler([])
            compare(page.getRepeatLabel(data.mask), data.text)
            compare(page.getRepeatModel(data.mask), data.days)
        }

        function openDetails(page) {
            findChild(page, "addScheduleRow").open()
            tryCompare(window.stackView, "depth", 3)
            return window.stackView.currentItem
        }

        function test_addAppendsAndDeleteRemoves() {
            var scenes = [[8, 0, 9, 0, 16, 127, 1], [10, 0, 11, 0, 16, 127, 0], [12, 0, 13, 0, 16, 127, 1],
                          [14, 0, 15, 0, 16, 127, 1]]
            var page = openScheduler(scenes, { "/EVCS/MinChargingCurrent": 12 })
            tryCompare(page, "numberOfScener", 4)
            compare(page.getLabel(0), "Waiting")
            compare(page.getLabel(1), "Disabled")
            TestTree.produce(uid("/EVCS/Scheduler/State"), [2, 3])
            compare(page.getLabel(2), "Active")
            compare(page.getLabel(3), "Stopped")

            var details = openDetails(page)
            compare(details, page.detailsLoader.item)
            // Not below what the station can charge with.
            compare(details.thisscene, [0, 0, 0, 0, 12, 127, 0])
            compare(findChild(details, "saveButton").enabled, false)
            details._set({ "0": 20, "1": 0, "2": 21, "3": 30 })
            findChild(details, "saveButton").clicked()
            var w = deviceWrites()
            compare(w.length, 1)
            compare(w[0][0], "/EVCS/Scheduler/Scenes")
            compare(w[0][1].length, 5)
            compare(w[0][1][4], [20, 0, 21, 30, 12, 127, 0])
            tryCompare(window.stackView, "depth", 2)
            verify(page.detailsLoader.item !== details)

            TestTree.produce(uid("/EVCS/Scheduler/Scenes"), scenes)
            TestTree.clearWrites()
            var group = findChild(page, "schedule1")
            findChild(group, "deleteButton").clicked()
            var dialog = findChild(page, "deleteDialog")
            tryCompare(dialog, "opened", true)
            dialog.reject()
            compare(deviceWrites(), [])
            findChild(findChild(page, "schedule1"), "deleteButton").clicked()
            tryCompare(dialog, "opened", true)
            dialog.accept()
            w = deviceWrites()
            compare(w.length, 1)
            compare(w[0][1], [scenes[0], scenes[2], scenes[3]])
        }

        // Return on a schedule's DELETE, and a second Return straight after:
        // the question opens on No, so the second one keeps the schedule.
        function test_deleteByTwoReturnsKeepsTheSchedule() {
            var scenes = [[8, 0, 9, 0, 16, 127, 1], [10, 0, 11, 0, 16, 127, 0]]
            var page = openScheduler(scenes)
            tryCompare(page, "numberOfScener", 2)
            TestTree.clearWrites()
            var button = findChild(findChild(page, "schedule1"), "deleteButton")
            button.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            var dialog = findChild(page, "deleteDialog")
            verify(dialog.visible, "Return pressed DELETE")
            keyClick(Qt.Key_Return)
            tryCompare(dialog, "visible", false)
            compare(deviceWrites(), [])
            compare(page.numberOfScener, 2)
        }

        // A new schedule's times as a user picks them: keys typed at once
        // after the click turn the tumblers, Return or OK takes them, the
        // row shows what will be saved after each opening, the next opening
        // starts there, and "Save new schedule" writes it.
        function test_newScheduleTimesFromTheTumblers() {
            var page = openScheduler([])
            var details = openDetails(page)
            var start = findChild(details, "startRow")
            var end = findChild(details, "endRow")
            var startLabel = findChild(start, "valueLabel")
            compare(startLabel.text, "00:00")
            // The keys go to the window in front, the station's, and its
            // rows take clicks once the page has slid in.
            window.requestActivate()
            tryVerify(function () { return window.active })
            tryCompare(window.stackView, "busy", false)
            mouseClick(start)
            for (var k of [Qt.Key_Down, Qt.Key_Down, Qt.Key_Tab, Qt.Key_Down])
                keyClick(k)
            keyClick(Qt.Key_Return)
            tryCompare(start.dialog, "visible", false)
            compare(startLabel.text, "02:01")

            // Once more from there, with the wheel turned down on the
            // minutes, as Down turns them.
            mouseClick(start)
            tryCompare(start.dialog, "opened", true)
            compare(start.dialog.theHour, 2)
            compare(start.dialog.theMinutes, 1)
            var minutes = start.dialog.tumblers.minuteTumbler
            mouseWheel(minutes, minutes.width / 2, minutes.height / 2, 0, -120)
            mouseClick(start.dialog.standardButton(Dialog.Ok))
            tryCompare(start.dialog, "visible", false)
            compare(startLabel.text, "02:02")

            // Up from midnight is the day's last hour.
            mouseClick(end)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Return)
            tryCompare(end.dialog, "visible", false)
            compare(findChild(end, "valueLabel").text, "23:00")

            mouseClick(findChild(details, "saveButton"))
            var w = deviceWrites()
            compare(w.length, 1)
            compare(w[0][0], "/EVCS/Scheduler/Scenes")
            compare(w[0][1], [[2, 2, 23, 0, 10, 127, 0]])
        }

        // A refused change, and acknowledging it, write nothing.
        function test_refusalWritesNothing() {
            var page = openScheduler([[8, 0, 10, 0, 16, 127, 1], [9, 0, 11, 0, 16, 127, 0]])
            tryCompare(page, "numberOfScener", 2)
            var enable = findChild(findChild(page, "schedule1"), "enableRow")
            enable.writeWanted(1)
            var dialog = findChild(page, "cantEnableDialog")
            tryCompare(dialog, "opened", true)
            dialog.accept()
            compare(deviceWrites(), [])
            tryCompare(findChild(findChild(page, "schedule1"), "switchControl"), "checked", false)

            // A new schedule that collides is refused; off it is saved.
            var details = openDetails(page)
            details._set({ "0": 9, "1": 30, "2": 12, "3": 0, "6": 1 })
            findChild(details, "saveButton").clicked()
            tryCompare(findChild(details, "cantSaveDialog"), "opened", true)
            findChild(details, "cantSaveDialog").accept()
            compare(deviceWrites(), [])
            details._set({ "6": 0 })
            findChild(details, "saveButton").clicked()
            compare(deviceWrites().length, 1)
        }

        function test_customDays() {
            var page = openScheduler([[8, 0, 10, 0, 16, 127, 1]])
            tryCompare(page, "numberOfScener", 1)
            var repeat = findChild(findChild(page, "schedule0"), "repeatRow")
            repeat.commitValue(3)
            var days = findChild(page, "daysDialog")
            tryCompare(days, "opened", true)
            compare(days.selected, [0, 1, 2, 3, 4, 5, 6])
            days.selected = []
            days.accept()
            tryCompare(findChild(page, "noDaysDialog"), "opened", true)
            compare(deviceWrites(), [])
            findChild(page, "noDaysDialog").accept()
            tryCompare(days, "opened", true)
            days.selected = [2, 4]
            days.accept()
            compare(deviceWrites(), [["/EVCS/Scheduler/Scenes", [[8, 0, 10, 0, 16, 20, 1]]]])
            repeat = findChild(findChild(page, "schedule0"), "repeatRow")
            compare(repeat.description, "Repeat on these days: Tue;Thu")
        }
    }
}
