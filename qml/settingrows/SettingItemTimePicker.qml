import QtQuick
import QtQuick.Controls
import qml

// A time of day, or a time-zone offset with `isTz`, picked in a tumbler
// dialog. The page says how the pair is stored through setValueConversion.
SettingItem {
    id: root

    property alias labelText: valueLabel.text
    property alias dialogDescription: dialog.description
    property alias maxtime: dialog.maximumTime
    property alias mintime: dialog.minimumTime
    property alias isTz: dialog.isTimeZone
    property int itemHour: 0
    property int itemMinute: 0
    property string disabledText: qsTr("--")
    readonly property alias dialog: dialog

    function setValueConversion(hours, minutes) {
        return [hours, minutes]
    }

    // An offset as devices write it: a sign, two hour digits, ":" and two
    // minute digits. Anything else is not taken as a preset: it would open
    // the dialog on an hour the device never said.
    function presetFromOffset(text) {
        var m = /^([+-]?)(\d{2}):(\d{2})$/.exec(String(text === undefined || text === null ? "" : text))
        if (!m)
            return false
        var hour = parseInt(m[2], 10)
        var minute = parseInt(m[3], 10)
        if (minute > 59 || hour * 60 + minute > 1440)
            return false
        itemHour = m[1] === "-" ? -hour : hour
        itemMinute = minute
        return true
    }

    function offsetText(hours, minutes) {
        var sign = hours > 0 ? "+" : hours < 0 ? "-" : ""
        return sign + Utils.pad(Math.abs(hours), 2) + ":" + Utils.pad(minutes, 2)
    }

    // Each opening shows the row's time, set before the dialog opens: keys
    // typed at once then turn what is shown, and a preset coming after them
    // cannot undo them.
    onClicked: {
        dialog.setTime(itemHour, itemMinute)
        dialog.open()
    }

    // The time the row holds, which OK without a turn writes again; not the
    // tumblers', which show a choice not made until OK.
    VLabel {
        id: valueLabel
        objectName: "valueLabel"
        text: root.item && root.item.valid ? Utils.pad(root.itemHour, 2) + ":" + Utils.pad(root.itemMinute, 2)
                                           : root.disabledText
    }

    TimePickerDialog {
        id: dialog
        objectName: "dialog"
        title: root.name
        onAccepted: {
            var v = root.setValueConversion(theHour, theMinutes)
            // A page that keeps the time itself hands back the value its own
            // item already shows: writing it again would put a fixed value in
            // place of the item's binding, and the row would no longer follow
            // what is saved.
            if (root.item.uid === "" && root.item.value === v)
                return
            root.item.setValue(v)
        }
    }
}
