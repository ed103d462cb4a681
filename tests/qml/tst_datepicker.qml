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
    Component {
        id: calendarComponent
        VDatePicker {
            width: 320
            height: 320
        }
    }
    Component { id: rangeSpyComponent; SignalSpy { signalName: "dateRangeSelected" } }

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

    // A day whose midnight the clock skips (in Santiago the clock goes from
    // 23:59:59 on 7 September 2024 to 01:00 on the 8th) is named, stepped to
    // and picked as itself, beside the days around it, in every zone.
    function test_dayWithoutMidnight() {
        var p = makePicker()
        p.picker.availableDates = ["2024-09-07", "2024-09-08", "2024-09-09"]
        var label = findChild(p.picker, "dayLabel")
        compare(label.text, "Monday, September 9, 2024")
        waitForRendering(p.picker)
        mouseClick(findChild(p.picker, "previousDay"))
        compare(p.picker.currentDayText, "2024-09-08")
        compare(label.text, "Sunday, September 8, 2024")
        compare(Qt.formatDate(p.picker.currentDate, "yyyy-MM-dd"), "2024-09-08")

        mouseClick(label)
        var calendar = findChild(p.picker, "calendar")
        tryCompare(calendar, "opened", true)
        compare(findChild(p.picker, "monthTitle").text, "September 2024")
        var cells = findChild(p.picker, "monthGrid").contentItem.children
        var texts = []
        var seventh = null
        for (var i = 0; i < cells.length; ++i) {
            texts.push(cells[i].text)
            if (cells[i].model.month === 8 && cells[i].model.day === 7)
                seventh = cells[i]
        }
        // One cell a day: none named for the day before it.
        compare(texts.filter(function (t, k) { return texts.indexOf(t) !== k }), [])
        compare(texts.indexOf("2024-09-08") - texts.indexOf("2024-09-07"), 1)
        verify(seventh && seventh.available)
        mouseClick(seventh)
        tryCompare(calendar, "opened", false)
        compare(p.picker.currentDayText, "2024-09-07")
        compare(label.text, "Saturday, September 7, 2024")
    }

    // The calendar of the date-range dialog, on the same month: the 8th is
    // a cell of its own on its weekday, and a range picked from it starts
    // on it.
    function test_calendarDayWithoutMidnight() {
        var calendar = createTemporaryObject(calendarComponent, testCase, {
                                                 year: 2024, month: 8, fromDate: new Date(2024, 0, 1, 12),
                                                 toDate: new Date(2024, 8, 30, 12) })
        var spy = createTemporaryObject(rangeSpyComponent, testCase, { target: calendar })
        var cells = calendar.generateDates()
        compare(cells.length, 35)
        // 1 September 2024 is a Sunday, the grid's first column.
        compare(cells[0].day, 1)
        for (var c of cells)
            compare(c.date.getDate(), c.day)
        var grid = calendar.dayGrid
        waitForRendering(calendar)
        var eighth = findChild(grid.itemAtIndex(7), "cell")
        var ninth = findChild(grid.itemAtIndex(8), "cell")
        verify(grid.itemAtIndex(7).cellEnabled)
        mouseClick(eighth)
        mouseClick(ninth)
        compare(spy.count, 1)
        compare(Qt.formatDate(spy.signalArguments[0][0], "yyyy-MM-dd"), "2024-09-08")
        compare(Qt.formatDate(spy.signalArguments[0][1], "yyyy-MM-dd"), "2024-09-09")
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
    Rectangle { id: swatch }

    // The relative luminance of a colour as the eye weighs it.
    function luminance(c) {
        var lin = function (v) { return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4) }
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b)
    }
    function contrast(a, b) {
        var la = luminance(a)
        var lb = luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }

    function test_dayStatesLegible_data() {
        return [{ tag: "light", theme: 1 }, { tag: "dark", theme: 2 }]
    }

    // Each kind of day reads against what it is drawn on, in either theme:
    // a chosen day, a day of the range, a plain day, today, a day outside
    // the month and a day not yet come. A chosen day stands out of the
    // dialog too.
    function test_dayStatesLegible(data) {
        VStyle.themeMode = data.theme
        try {
            var today = new Date()
            // A month with days after today's: the range lies in the month
            // before, the days not yet come in this one.
            var calendar = createTemporaryObject(calendarComponent, testCase, {
                                                     year: today.getFullYear(), month: today.getMonth() })
            var grid = calendar.dayGrid
            var cellOf = function (accept) {
                for (var i = 0; i < grid.count; ++i) {
                    var entry = grid.model[i]
                    if (accept(entry, grid.itemAtIndex(i)))
                        return grid.itemAtIndex(i)
                }
                return null
            }
            waitForRendering(calendar)
            swatch.color = VStyle.backgroundPrimaryColor
            var page = swatch.color
            var check = function (what, cell, least) {
                verify(cell, what)
                var plate = findChild(cell, "cell").color
                var ground = plate.a > 0 ? plate : page
                var ratio = contrast(findChild(cell, "dayNumber").color, ground)
                verify(ratio >= least, what + " reads at " + ratio.toFixed(2) + ":1")
            }
            check("today", cellOf(function (e) { return calendar._isToday(e) }), 4.5)
            check("a day outside the month", cellOf(function (e) { return !e.current }), 2)
            var future = cellOf(function (e, c) { return e.current && !c.cellEnabled })
            if (future)
                check("a day not yet come", future, 2)

            calendar.showPreviousMonth()
            waitForRendering(calendar)
            mouseClick(findChild(grid.itemAtIndex(8), "cell"))
            mouseClick(findChild(grid.itemAtIndex(12), "cell"))
            verify(Utils.isValidDate(calendar.endDate))
            var chosen = grid.itemAtIndex(8)
            // Chosen days are bold, in the title bar's white on its blue.
            check("a chosen day", chosen, 3)
            check("the range's last day", grid.itemAtIndex(12), 3)
            check("a day of the range", grid.itemAtIndex(10), 4.5)
            check("a plain day", grid.itemAtIndex(15), 4.5)
            verify(contrast(findChild(chosen, "cell").color, page) >= 2,
                   "a chosen day stands out of the dialog")
        } finally {
            VStyle.themeMode = 0
        }
    }
}
