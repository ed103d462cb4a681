import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A month calendar on which one day or a range of days is picked. Cells
// hold their day's local noon, never its midnight, which a zone that sets its
// clock forward at midnight skips (Qt then gives the day before's 23:00);
// `fromDate` stops the paging, `toDate` also the days.
Item {
    id: root

    property date fromDate: new Date(2025, 0, 1)
    property date toDate: new Date()
    property bool enableDateRangeSelection: true
    readonly property date currentDate: Utils.getTodayDate()
    readonly property date invalidDate: Utils.getInvalidDate()
    property int year: currentDate.getFullYear()
    property int month: currentDate.getMonth()
    property date selectedDate: enableDateRangeSelection ? Utils.getInvalidDate() : new Date()
    property date startDate: Utils.getInvalidDate()
    property date endDate: Utils.getInvalidDate()
    readonly property int minYear: fromDate.getFullYear()
    readonly property int minMonth: fromDate.getMonth()
    readonly property int maxYear: toDate.getFullYear()
    readonly property int maxMonth: toDate.getMonth()
    readonly property alias dayGrid: dayGrid
    readonly property alias previousButton: previousButton
    readonly property alias nextButton: nextButton

    signal dateSelected(date selected)
    signal dateRangeSelected(date start, date end)

    function isInSelectedRange(newDate) {
        return Utils.isValidDate(newDate) && Utils.isValidDate(startDate) && Utils.isValidDate(endDate)
                && startDate.getTime() <= newDate.getTime() && newDate.getTime() <= endDate.getTime()
    }

    function restoreInitValue() {
        selectedDate = enableDateRangeSelection ? invalidDate : new Date()
        startDate = invalidDate
        endDate = invalidDate
    }

    function _noon(y, m, d) {
        return new Date(y, m, d, 12)
    }

    // The first instant of a cell's day: its midnight, or where the clock
    // skips midnight, the first minute the clock shows on that day.
    function _dayStart(date) {
        var start = new Date(date.getFullYear(), date.getMonth(), date.getDate())
        while (start.getDate() !== date.getDate())
            start = new Date(start.getTime() + (60 - start.getMinutes()) * 60000)
        return start
    }

    function generateDates() {
        var list = []
        var prevYear = month === 0 ? year - 1 : year
        var prevMonth = month === 0 ? 11 : month - 1
        var prevLength = _noon(prevYear, prevMonth + 1, 0).getDate()
        for (var i = dayGrid.startDay - 1; i >= 0; --i) {
            var d = prevLength - i
            list.push({ day: d, current: false, date: _noon(prevYear, prevMonth, d) })
        }
        for (var day = 1; day <= dayGrid.daysInMonth; ++day)
            list.push({ day: day, current: true, date: _noon(year, month, day) })
        var nextYear = month === 11 ? year + 1 : year
        var nextMonth = month === 11 ? 0 : month + 1
        var trailing = (7 - list.length % 7) % 7
        for (var n = 1; n <= trailing; ++n)
            list.push({ day: n, current: false, date: _noon(nextYear, nextMonth, n) })
        return list
    }

    function showPreviousMonth() {
        if (month === 0) {
            month = 11
            year -= 1
        } else {
            month -= 1
        }
    }

    function showNextMonth() {
        if (month === 11) {
            month = 0
            year += 1
        } else {
            month += 1
        }
    }

    function pick(cellDate) {
        if (!enableDateRangeSelection) {
            selectedDate = cellDate
            dateSelected(cellDate)
            return
        }
        if (!Utils.isValidDate(startDate) || (Utils.isValidDate(startDate) && Utils.isValidDate(endDate))) {
            startDate = cellDate
            endDate = invalidDate
        } else if (cellDate.getTime() >= startDate.getTime()) {
            endDate = cellDate
            dateRangeSelected(startDate, endDate)
        } else {
            startDate = cellDate
        }
    }

    function _cellEnabled(entry) {
        return entry.current && _dayStart(entry.date).getTime() < toDate.getTime()
    }

    function _isToday(entry) {
        return entry.current && Utils.isSameLocalDate(entry.date, currentDate)
    }

    function _chosen(entry) {
        return entry.current && (Utils.isSameLocalDate(entry.date, startDate)
                                 || Utils.isSameLocalDate(entry.date, endDate)
                                 || Utils.isSameLocalDate(entry.date, selectedDate))
    }

    // The chosen days are filled with the maker's blue in both themes (the
    // dark theme's primary colour is the dialog's own), the days between
    // them with a pale band; today is ringed, so that it stays told apart
    // from the range it may lie in.
    function _cellColor(entry) {
        if (!entry.current)
            return "transparent"
        if (_chosen(entry))
            return VStyle.tamseloColor
        if (isInSelectedRange(entry.date))
            return VStyle.adviceBackgroundColor
        return "transparent"
    }

    function _textColor(entry, enabled) {
        if (_chosen(entry))
            return VStyle.titleTextColor
        return enabled ? VStyle.normalTextColor : VStyle.disabledTextColor
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            spacing: 10

            VButton {
                id: previousButton
                objectName: "previousButton"
                text: "<"
                flat: true
                background: Rectangle {
                    color: "transparent"
                    radius: 2
                }
                contentItem: VLabel {
                    text: previousButton.text
                    horizontalAlignment: Text.AlignHCenter
                    color: previousButton.enabled ? VStyle.normalTextColor : VStyle.disabledTextColor
                }
                enabled: root.year * 12 + root.month > root.minYear * 12 + root.minMonth
                onClicked: root.showPreviousMonth()
            }

            Label {
                objectName: "monthLabel"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font.bold: true
                // In the language on screen; the name as it stands alone.
                text: Qt.locale(Translations.localeName).standaloneMonthName(root.month, Locale.LongFormat) + " "
                      + root.year
            }

            VButton {
                id: nextButton
                objectName: "nextButton"
                text: ">"
                flat: true
                background: Rectangle {
                    color: "transparent"
                    radius: 2
                }
                contentItem: VLabel {
                    text: nextButton.text
                    horizontalAlignment: Text.AlignHCenter
                    color: nextButton.enabled ? VStyle.normalTextColor : VStyle.disabledTextColor
                }
                enabled: root.year * 12 + root.month < root.maxYear * 12 + root.maxMonth
                onClicked: root.showNextMonth()
            }
        }

        Grid {
            id: weekdays
            Layout.fillWidth: true
            columns: 7
            clip: true

            Repeater {
                model: [qsTr("Sun"), qsTr("Mon"), qsTr("Tue"), qsTr("Wed"), qsTr("Thu"), qsTr("Fri"),
                    qsTr("Sat")]
                Label {
                    required property string modelData
                    width: weekdays.width / 7
                    horizontalAlignment: Text.AlignHCenter
                    font.bold: true
                    text: modelData
                }
            }
        }

        GridView {
            id: dayGrid

            readonly property date firstDayOfMonth: root._noon(root.year, root.month, 1)
            readonly property int startDay: firstDayOfMonth.getDay()
            readonly property int daysInMonth: root._noon(root.year, root.month + 1, 0).getDate()

            objectName: "dayGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            interactive: false
            cellWidth: width / 7
            cellHeight: 32
            model: root.generateDates()

            // The day that Tab stops at: today, or the last day that can be
            // picked, or the first; the arrows move it from day to day.
            property int cursor: -1

            function _defaultCursor() {
                let last = -1
                for (let i = 0; i < model.length; ++i) {
                    if (!root._cellEnabled(model[i]))
                        continue
                    if (Utils.isSameLocalDate(model[i].date, root.currentDate))
                        return i
                    last = i
                }
                return last
            }

            function moveCursor(by) {
                const to = cursor + by
                if (to < 0 || to >= model.length || !root._cellEnabled(model[to]))
                    return
                cursor = to
                const cell = itemAtIndex(to)
                if (cell)
                    cell.forceActiveFocus(Qt.TabFocusReason)
            }

            onModelChanged: cursor = _defaultCursor()

            // A day is a button: Space and Return pick it as a click does,
            // also in a dialog, whose Return presses the focused button.
            delegate: AbstractButton {
                id: dayCell
                required property var modelData
                required property int index
                readonly property bool cellEnabled: root._cellEnabled(modelData)
                readonly property bool bold: root.isInSelectedRange(modelData.date)
                                             || Utils.isSameLocalDate(modelData.date, root.selectedDate)
                width: dayGrid.cellWidth
                height: dayGrid.cellHeight
                enabled: cellEnabled
                focusPolicy: index === dayGrid.cursor ? Qt.StrongFocus : Qt.ClickFocus
                text: modelData.day

                onClicked: {
                    dayGrid.cursor = index
                    root.pick(modelData.date)
                }
                Keys.onLeftPressed: dayGrid.moveCursor(-1)
                Keys.onRightPressed: dayGrid.moveCursor(1)
                Keys.onUpPressed: dayGrid.moveCursor(-7)
                Keys.onDownPressed: dayGrid.moveCursor(7)

                background: Item {
                    Rectangle {
                        objectName: "cell"
                        anchors.centerIn: parent
                        width: 32
                        height: 24
                        color: root._cellColor(dayCell.modelData)
                        border.width: root._isToday(dayCell.modelData) ? 1 : 0
                        border.color: VStyle.linkColor

                        Text {
                            objectName: "dayNumber"
                            anchors.centerIn: parent
                            text: dayCell.modelData.day
                            font.pixelSize: dayCell.modelData.current ? 16 : 13
                            font.bold: dayCell.bold
                            color: root._textColor(dayCell.modelData, dayCell.cellEnabled)
                        }
                    }
                }
            }
        }
    }
}
