import QtQuick
import QtTest
import qml

// The day picker of the stored-trends overview. Runs in zones on both sides
// of UTC: the day written out and the day handed on must be the listed day.
TestCase {
    id: testCase
    name: "DatePicker"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: pickerComponent
        DatePicker {
            width: 400
            height: 40
        }
    }
    Component { id: spyComponent; SignalSpy { signalName: "dateChanged" } }

    function makePicker() {
        var picker = createTemporaryObject(pickerComponent, testCase)
        var spy = createTemporaryObject(spyComponent, testCase, { target: picker })
        return { "picker": picker, "spy": spy }
    }

    function test_newListSelectsItsLastDay() {
        var p = makePicker()
        compare(p.picker.currentIndex, -1)
        compare(findChild(p.picker, "dayLabel").text, "No date selected")
        p.picker.availableDates = ["2026-03-01", "2026-03-28", "2026-03-29"]
        compare(p.spy.count, 1)
        compare(p.picker.currentIndex, 2)
        compare(p.picker.currentDayText, "2026-03-29")
        // The day written out is the listed day, in any zone.
        compare(Qt.formatDate(p.picker.currentDate, "yyyy-MM-dd"), "2026-03-29")
        compare(findChild(p.picker, "dayLabel").text,
                Qt.formatDate(new Date(2026, 2, 29), "dddd, MMMM d, yyyy"))
        p.picker.availableDates = ["2026-04-01", "2026-04-02"]
        compare(p.spy.count, 2)
        compare(p.picker.currentDayText, "2026-04-02")
        p.picker.availableDates = []
        compare(p.spy.count, 2)
    }

    function test_arrowsStepAndStopAtTheEnds() {
        var p = makePicker()
        p.picker.availableDates = ["2026-01-01", "2026-01-05", "2026-01-09"]
        var previous = findChild(p.picker, "previousDay")
        var next = findChild(p.picker, "nextDay")
        waitForRendering(p.picker)
        mouseClick(previous)
        wait(Qt.styleHints.mouseDoubleClickInterval + 50)
        mouseClick(previous)
        compare(p.picker.currentDayText, "2026-01-01")
        compare(p.spy.count, 3)
        wait(Qt.styleHints.mouseDoubleClickInterval + 50)
        mouseClick(previous)
        compare(p.spy.count, 3)
        verify(Qt.colorEqual(previous.color, "red"))
        tryVerify(function () { return Qt.colorEqual(previous.color, "#808080") })
        mouseClick(next)
        compare(p.picker.currentDayText, "2026-01-05")
        compare(Qt.formatDate(p.picker.currentDate, "yyyy-MM-dd"), "2026-01-05")
    }

    function test_calendarOffersOnlyListedDays() {
        var p = makePicker()
        p.picker.availableDates = ["2026-12-30", "2027-01-02"]
        mouseClick(findChild(p.picker, "dayLabel"))
        var calendar = findChild(p.picker, "calendar")
        tryCompare(calendar, "opened", true)
        compare(findChild(p.picker, "monthTitle").text, Qt.formatDate(new Date(2027, 0, 1), "MMMM yyyy"))
        var grid = findChild(p.picker, "monthGrid")
        // The grid starts in the week before: 30 December is in it and listed.
        var cell = null
        for (var i = 0; i < grid.contentItem.children.length; ++i) {
            var c = grid.contentItem.children[i]
            if (c.text === "2026-12-30")
                cell = c
        }
        verify(cell)
        verify(cell.available)
        mouseClick(cell)
        compare(p.picker.currentDayText, "2026-12-30")
        tryCompare(calendar, "opened", false)
    }
}
