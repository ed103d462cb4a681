import QtQuick
import QtQuick.Controls
import qml

// A duration in minutes (seconds in the twin), shown as "2h 30m" and picked
// on tumblers; settings that can be off carry a switch in the dialog.
SettingItem {
    id: root

    property real maximumTime: 1440
    property real minimumTime: 0
    property alias dialogDescription: dialog.description
    property alias defaultValue: dialog.defaultValue
    property alias disabledValue: dialog.disabledValue
    property alias switchText: dialog.switchText
    property string disabledText: qsTr("Disabled")
    property bool secondsMode: false
    readonly property alias dialog: dialog

    function getValueConversion(val) {
        return val
    }

    function setValueConversion(val) {
        return val
    }

    function isEnabled() {
        return item !== null && getValueConversion(item.value) !== disabledValue
    }

    function _shownText() {
        // A duration the device does not have is neither set nor off.
        if (!item || !item.valid)
            return "--"
        if (!isEnabled())
            return disabledText
        var v = getValueConversion(item.value)
        return secondsMode ? Utils.secondsToString(v) : Utils.minutesToString(v)
    }

    // Each opening shows the row's value, set before the dialog opens: keys
    // typed at once then turn what is shown, and a preset coming after them
    // cannot undo them.
    onClicked: {
        dialog.isEnabled = isEnabled()
        dialog.setTime(getValueConversion(item.value))
        dialog.open()
    }

    VLabel {
        objectName: "valueLabel"
        text: root._shownText()
        color: root.secondsMode ? VStyle.normalTextColor
                                : root.enabled ? VStyle.normalTextColor : VStyle.disabledTextColor
    }

    TimerDialog {
        id: dialog
        objectName: "dialog"
        title: root.name
        secondsMode: root.secondsMode
        maximumTime: root.maximumTime
        minimumTime: root.minimumTime
        // The tumblers of a row without a value hold only what an earlier
        // opening left there.
        onAccepted: {
            if (root.item.valid)
                root.item.setValue(root.setValueConversion(time))
        }
    }
}
