import QtQuick
import QtQuick.Controls
import qml

// The dialog in which the user picks the range of the irradiance history,
// over the days a history page has read; the page takes the choice.
VDatePickerDialog {
    // The page whose days are picked from: it has read `numberOfDaysRead`
    // days, tells the time by `nowMs()` and takes the choice in
    // `applyDateChoice()`.
    property var history: null

    anchors.centerIn: parent
    maxPastNDays: Math.max(1, history ? history.numberOfDaysRead : 0)
    defaultPastNDays: Math.max(1, history ? history.numberOfDaysRead : 0)
    toDate: new Date(history ? history.nowMs() : Date.now())
    onAccepted: {
        if (history)
            history.applyDateChoice(asPastNDays, startDate, endDate)
    }
}
