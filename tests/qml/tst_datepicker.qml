import QtQuick
import QtTest
import qml
import "CatalogueLanguages.js" as CatalogueLanguages

// The day picker of the stored-trends overview. Runs in zones on both sides
// of UTC: the day written out and the day handed on must be the listed day,
// and its names are those of the language on screen.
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

    // The page's way back, as the window has it.
    Shortcut {
        id: backShortcut
        sequences: ["Esc"]
        property int activations: 0
        onActivated: ++activations
    }

    function cleanup() {
        if (Translations.selectedLanguage !== "en")
            Translations.selectLanguage("en")
    }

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
        compare(findChild(p.picker, "dayLabel").text, "Sunday, March 29, 2026")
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
        verify(Qt.colorEqual(previous.color, VStyle.errorTextColor))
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
        compare(findChild(p.picker, "monthTitle").text, "January 2027")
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

    // Escape closes the open calendar and nothing else; the next one goes
    // back as ever.
    function test_escapeClosesTheCalendarOnly() {
        var p = makePicker()
        p.picker.availableDates = ["2026-03-28", "2026-03-29"]
        backShortcut.activations = 0
        mouseClick(findChild(p.picker, "dayLabel"))
        var calendar = findChild(p.picker, "calendar")
        tryCompare(calendar, "opened", true)
        keyClick(Qt.Key_Escape)
        tryCompare(calendar, "visible", false)
        compare(backShortcut.activations, 0)
        compare(p.picker.currentDayText, "2026-03-29")
        keyClick(Qt.Key_Escape)
        compare(backShortcut.activations, 1)
    }

    // The texts of the calendar's cells and week-day heads, in grid order.
    function cellTexts(container) {
        var out = []
        for (var i = 0; i < container.children.length; ++i)
            out.push(container.children[i].text)
        return out
    }

    // A language chosen while the picker shows: the day, the month and the
    // week follow it, and the week starts where that language starts it.
    function test_namesInTheChosenLanguage_data() {
        return [
            { tag: "de", language: "de", day: "Sonntag, 29. März 2026", month: "März 2026",
              firstDays: ["Mo", "Di"], firstCell: "2026-02-23" },
            { tag: "ru", language: "ru", day: "воскресенье, 29 марта 2026 г.", month: "март 2026",
              firstDays: ["пн", "вт"], firstCell: "2026-02-23" },
            { tag: "en", language: "en", day: "Sunday, March 29, 2026", month: "March 2026",
              firstDays: ["Sun", "Mon"], firstCell: "2026-02-22" },
        ]
    }

    function test_namesInTheChosenLanguage(data) {
        var p = makePicker()
        p.picker.availableDates = ["2026-03-28", "2026-03-29"]
        Translations.selectLanguage(data.language)
        compare(findChild(p.picker, "dayLabel").text, data.day)
        mouseClick(findChild(p.picker, "dayLabel"))
        var calendar = findChild(p.picker, "calendar")
        tryCompare(calendar, "opened", true)
        compare(findChild(p.picker, "monthTitle").text, data.month)
        var week = findChild(p.picker, "weekDays")
        compare(cellTexts(week.contentItem).slice(0, 2), data.firstDays)
        compare(cellTexts(findChild(p.picker, "monthGrid").contentItem)[0], data.firstCell)
        // The day handed on stays the listed day, whatever the language.
        compare(p.picker.currentDayText, "2026-03-29")
    }

    // Each day of a week in September, the longest month of many languages,
    // in a picker as narrow as the Trends overview on a phone: the day's text
    // shows whole, however long the language writes it.
    function test_longDatesWhole_data() {
        var rows = []
        var languages = CatalogueLanguages.codes
        for (var i = 0; i < languages.length; ++i)
            rows.push({ tag: languages[i], language: languages[i] })
        return rows
    }

    function test_longDatesWhole(data) {
        var picker = createTemporaryObject(pickerComponent, testCase, { "width": 340 })
        Translations.selectLanguage(data.language)
        picker.availableDates = ["2026-09-21", "2026-09-22", "2026-09-23", "2026-09-24", "2026-09-25",
                                 "2026-09-26", "2026-09-27"]
        var label = findChild(picker, "dayLabel")
        var cut = []
        for (var i = 0; i < picker.availableDates.length; ++i) {
            picker.select(i)
            if (label.truncated || label.contentWidth > label.width + 0.5 || label.contentHeight > label.height + 0.5)
                cut.push(label.text + " (" + label.contentWidth + " x " + label.contentHeight + ")")
        }
        compare(cut, [])
    }
}
