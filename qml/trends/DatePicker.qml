import QtQuick
import QtQuick.Controls
import qml

// The day selector of the stored-trends overview: arrows that step through
// the days that have values, the chosen day written out, and a calendar in
// which only those days can be picked. Days are local calendar days: a day
// text becomes its local noon, never its midnight, which a zone that sets its
// clock forward at midnight skips (Qt then gives the day before's 23:00), so
// the day shown is the day the text names in every time zone.
Item {
    id: root

    property var availableDates: []
    property int currentIndex: -1
    property date currentDate: new Date()
    // The selected day as "yyyy-MM-dd", what the trends manager is asked for.
    readonly property string currentDayText: currentIndex >= 0 && currentIndex < availableDates.length
                                             ? availableDates[currentIndex] : ""
    // Day and month names, and the week's first day, in the language on
    // screen.
    readonly property var dateLocale: Qt.locale(Translations.localeName)

    signal dateChanged(date newDate)

    function dateOf(text) {
        var parts = String(text).split("-")
        return new Date(Number(parts[0]), Number(parts[1]) - 1, Number(parts[2]), 12)
    }

    // From the numbers: no clock comes between a cell's day and its text.
    function dayText(year, monthIndex, day) {
        return Utils.pad(year, 4) + "-" + Utils.pad(monthIndex + 1, 2) + "-" + Utils.pad(day, 2)
    }

    function select(index) {
        currentIndex = index
        currentDate = dateOf(availableDates[index])
        dateChanged(currentDate)
    }

    function initializeCurrentIndex() {
        currentIndex = availableDates.indexOf(currentDate.toISOString())
        if (currentIndex === -1 && availableDates.length > 0)
            select(availableDates.length - 1)
    }

    function flash(label) {
        label.color = VStyle.errorTextColor
        flashTimer.label = label
        flashTimer.restart()
    }

    onAvailableDatesChanged: initializeCurrentIndex()

    Timer {
        id: flashTimer
        property var label
        interval: 200
        onTriggered: label.color = "#808080"
    }

    Rectangle {
        anchors.fill: parent
        color: VStyle.backgroundPrimaryColor

        Row {
            anchors.fill: parent

            Rectangle {
                width: parent.width * 0.15
                height: parent.height
                color: "transparent"
                border.width: 2
                border.color: VStyle.backgroundPrimaryColor
                opacity: previousArea.pressed && root.currentIndex > 0 ? 0.53 : 1
                Text {
                    id: previousText
                    objectName: "previousDay"
                    anchors.centerIn: parent
                    text: "<"
                    font.pixelSize: 24
                    font.bold: true
                    color: "#808080"
                }
                MouseArea {
                    id: previousArea
                    anchors.fill: parent
                    onClicked: root.currentIndex > 0 ? root.select(root.currentIndex - 1) : root.flash(previousText)
                }
            }

            Text {
                id: dayLabel
                objectName: "dayLabel"
                width: parent.width * 0.7
                height: parent.height
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                // A long date ("quarta-feira, 30 de setembro de 2026") on a
                // narrow page takes a smaller size or a second line, whole.
                wrapMode: Text.WordWrap
                fontSizeMode: Text.Fit
                minimumPixelSize: 10
                font.pixelSize: 16
                font.bold: true
                text: root.currentIndex >= 0 ? root.currentDate.toLocaleDateString(root.dateLocale, Locale.LongFormat)
                                             : qsTr("No date selected")
                color: root.currentIndex >= 0 ? "#808080" : "#f2f1ed"
                opacity: dayArea.pressed ? 0.53 : 1
                MouseArea {
                    id: dayArea
                    anchors.fill: parent
                    onClicked: calendar.open()
                }
            }

            Rectangle {
                width: parent.width * 0.15
                height: parent.height
                color: "transparent"
                border.width: 2
                border.color: VStyle.backgroundPrimaryColor
                opacity: nextArea.pressed && root.currentIndex < root.availableDates.length - 1 ? 0.53 : 1
                Text {
                    id: nextText
                    objectName: "nextDay"
                    anchors.centerIn: parent
                    text: ">"
                    font.pixelSize: 24
                    font.bold: true
                    color: "#808080"
                }
                MouseArea {
                    id: nextArea
                    anchors.fill: parent
                    onClicked: root.currentIndex < root.availableDates.length - 1
                               ? root.select(root.currentIndex + 1) : root.flash(nextText)
                }
            }
        }
    }

    Popup {
        id: calendar
        objectName: "calendar"
        property int shownMonth: root.currentDate.getMonth()
        property int shownYear: root.currentDate.getFullYear()

        modal: true
        // Escape closes a popup only while it has the focus; taken there, it
        // goes no further (the page stays).
        focus: true
        width: root.width * 0.8
        height: root.height * 7
        x: (root.width - width) / 2
        y: {
            var centred = (root.height - height) / 2
            var top = root.mapToItem(null, 0, 0).y + centred
            return top < 100 ? centred + 100 - top : centred
        }
        onAboutToShow: {
            shownMonth = root.currentDate.getMonth()
            shownYear = root.currentDate.getFullYear()
        }
        background: Rectangle { color: VStyle.backgroundPrimaryColor; radius: 5 }

        Column {
            id: calendarColumn
            anchors.fill: parent
            spacing: 10
            padding: 10

            Item {
                width: calendarColumn.width - 2 * calendarColumn.padding
                height: 40
                Rectangle {
                    width: parent.width * 0.2
                    height: parent.height * 0.9
                    anchors.verticalCenter: parent.verticalCenter
                    color: VStyle.primaryProfileColor
                    border.width: 1
                    border.color: "grey"
                    radius: 4
                    Text { anchors.centerIn: parent; text: "<"; color: "white"; font.pixelSize: 24; font.bold: true }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            if (calendar.shownMonth === 0) {
                                calendar.shownMonth = 11
                                calendar.shownYear -= 1
                            } else {
                                calendar.shownMonth -= 1
                            }
                        }
                    }
                }
                Text {
                    objectName: "monthTitle"
                    anchors.centerIn: parent
                    width: parent.width * 0.6 - 2 * calendarColumn.padding
                    horizontalAlignment: Text.AlignHCenter
                    // The month's name as it stands alone ("Dezember", "декабрь").
                    text: root.dateLocale.standaloneMonthName(calendar.shownMonth, Locale.LongFormat) + " "
                          + calendar.shownYear
                    font.pixelSize: 16
                    font.bold: true
                    color: "grey"
                }
                Rectangle {
                    width: parent.width * 0.2
                    height: parent.height * 0.9
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    color: VStyle.primaryProfileColor
                    radius: 4
                    Text { anchors.centerIn: parent; text: ">"; color: "white"; font.pixelSize: 24; font.bold: true }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            if (calendar.shownMonth === 11) {
                                calendar.shownMonth = 0
                                calendar.shownYear += 1
                            } else {
                                calendar.shownMonth += 1
                            }
                        }
                    }
                }
            }

            DayOfWeekRow {
                objectName: "weekDays"
                width: calendarColumn.width * 0.95
                height: 30
                anchors.horizontalCenter: parent.horizontalCenter
                locale: grid.locale
                delegate: Text {
                    required property string shortName
                    text: shortName
                    color: "#808080"
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }

            MonthGrid {
                id: grid
                objectName: "monthGrid"
                width: calendarColumn.width * 0.95
                height: calendarColumn.height * 0.6
                anchors.horizontalCenter: parent.horizontalCenter
                month: calendar.shownMonth
                year: calendar.shownYear
                locale: root.dateLocale
                delegate: Rectangle {
                    id: cell
                    required property var model
                    readonly property string text: root.dayText(model.year, model.month, model.day)
                    readonly property int index: root.availableDates.indexOf(text)
                    readonly property bool available: index !== -1
                    readonly property bool selected: available && index === root.currentIndex
                    readonly property bool lit: selected || (available && hover.containsMouse)
                    width: grid.width / 7
                    height: grid.height / 6
                    border.width: 1
                    border.color: "grey"
                    color: lit ? VStyle.primaryProfileColor : VStyle.backgroundPrimaryColor
                    Text {
                        anchors.centerIn: parent
                        text: cell.model.day
                        font.pixelSize: 14
                        font.bold: true
                        color: cell.lit ? "white" : VStyle.descriptionTextColor
                        opacity: cell.available ? 1 : 0.5
                    }
                    MouseArea {
                        id: hover
                        anchors.fill: parent
                        enabled: cell.available
                        hoverEnabled: cell.available
                        onClicked: {
                            root.select(cell.index)
                            calendar.close()
                        }
                    }
                }
            }
        }
    }
}
