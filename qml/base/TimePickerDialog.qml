import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A time of day, or a signed hour-and-minute offset, picked on an hour and
// a minute tumbler between two limits given in minutes.
VDialog {
    id: root

    property alias description: descriptionLabel.text
    property alias maximumTime: tumblers.maximumTime
    property alias minimumTime: tumblers.minimumTime
    property alias isTimeZone: tumblers.isTimeZone
    readonly property alias hoursModel: tumblers.hoursModel
    readonly property alias minutesModel: tumblers.minutesModel
    readonly property alias theHour: tumblers.theHour
    readonly property alias theMinutes: tumblers.theMinutes
    readonly property alias tumblers: tumblers

    function setTime(h, m) {
        tumblers.setTime(h, m)
    }

    function getIndex(model, val) {
        return tumblers.getIndex(model, val)
    }

    function getHoursModel() {
        return tumblers.getHoursModel()
    }

    function getMinutesModel() {
        return tumblers.getMinutesModel(theHour)
    }

    // As wide as the timer dialog: by their labels alone the two tumblers
    // would each be a digit wide, too narrow to read or turn.
    width: Math.min(VStyle.windowWidth - 10, 300)
    standardButtons: Dialog.Ok | Dialog.Cancel
    // The keys go to the first tumbler from the moment the dialog opens, so
    // that Up and Down turn it at once and Tab reaches the second; there is
    // no line of text here, so Escape does not cancel.
    entry: tumblers.hourTumbler
    cancelsOnEscape: false

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: root.columnSpacing

        VLabel {
            id: descriptionLabel
            Layout.fillWidth: true
            elide: Text.ElideRight
            wrapMode: Text.WordWrap
            visible: text !== ""
        }

        TimeTumblers {
            id: tumblers
            Layout.fillWidth: true
            Layout.preferredHeight: 200
        }
    }
}
