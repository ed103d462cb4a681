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

    onClicked: {
        presetTimer.restart()
        dialog.open()
    }

    Timer {
        id: presetTimer
        interval: 16
        onTriggered: dialog.setTime(root.itemHour, root.itemMinute)
    }

    VLabel {
        id: valueLabel
        objectName: "valueLabel"
        text: root.item && root.item.valid ? Utils.pad(dialog.theHour, 2) + ":" + Utils.pad(dialog.theMinutes, 2)
                                           : root.disabledText
    }

    TimePickerDialog {
        id: dialog
        objectName: "dialog"
        title: root.name
        onAccepted: root.item.setValue(root.setValueConversion(theHour, theMinutes))
    }
}
