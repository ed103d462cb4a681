import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A duration picked as hours and minutes (minutes and seconds in the
// seconds twin) between two limits, with an on/off switch for settings that
// can be turned off: `time` is first · 60 + second.
VDialog {
    id: root

    property alias description: descriptionLabel.text
    property alias maximumTime: tumblers.maximumTime
    property alias minimumTime: tumblers.minimumTime
    readonly property alias hoursModel: tumblers.hoursModel
    readonly property alias minutesModel: tumblers.minutesModel
    readonly property int time: tumblers.theHour * 60 + tumblers.theMinutes
    property real defaultValue: disabledValue
    property real disabledValue: -1
    property alias switchText: switchLabel.text
    property alias isEnabled: enableSwitch.checked
    property bool secondsMode: false
    readonly property alias tumblers: tumblers
    readonly property alias switchControl: enableSwitch

    function setTime(t) {
        var h = Math.floor(t / 60)
        tumblers.setTime(h, Math.round(t - 60 * h))
    }

    function getHoursModel() {
        return tumblers.getHoursModel()
    }

    function getMinutesModel() {
        return tumblers.getMinutesModel(tumblers.theHour)
    }

    width: secondsMode ? implicitWidth : Math.min(VStyle.windowWidth - 10, 300)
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

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            VLabel {
                id: switchLabel
                Layout.fillWidth: true
                elide: Text.ElideRight
            }

            Switch {
                id: enableSwitch
                objectName: "enableSwitch"
                Layout.fillWidth: true
                visible: root.defaultValue !== root.disabledValue
                onToggled: root.setTime(checked ? root.defaultValue : root.disabledValue)
            }
        }

        TimeTumblers {
            id: tumblers
            Layout.fillWidth: true
            Layout.preferredHeight: 200
            visible: enableSwitch.checked
            firstLabel: root.secondsMode ? qsTr("minutes") : qsTr("hours")
            secondLabel: root.secondsMode ? qsTr("seconds") : qsTr("minutes")
        }
    }
}
