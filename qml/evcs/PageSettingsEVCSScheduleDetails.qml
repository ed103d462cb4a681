import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml
import "EVCSSchedule.js" as Schedule

// One new schedule, composed here and appended to the scheduler page's list
// by "Save new schedule"; nothing is written before.
SettingsPage {
    id: root
    objectName: "pageSettingsEVCSScheduleDetails"

    property string bindPrefix: ""
    property var scheduler: null
    // A new schedule never asks for less than the station can charge with.
    readonly property int _initialCurrent: Math.max(10, scheduler ? scheduler.minCurrent : 10)
    property var thisscene: [0, 0, 0, 0, _initialCurrent, Schedule.Daily, 0]
    readonly property int startTimeSetting: Number(thisscene[0]) * 60 + Number(thisscene[1])
    readonly property int endTimeSetting: Number(thisscene[2]) * 60 + Number(thisscene[3])
    readonly property bool inputDataIsCorrect: startTimeSetting !== endTimeSetting
    // The days the dialog shows ticked.
    property var _days: []
    Component.onCompleted: _days = Schedule.getRepeatModel(thisscene[5])

    title: qsTr("Scheduled scene configuration")

    function _set(changes) {
        var scene = thisscene.slice()
        for (var f in changes)
            scene[f] = changes[f]
        thisscene = scene
    }

    function save() {
        if (!scheduler.noOverlapCheck(thisscene, scheduler.savedScenes, -1)) {
            cantSaveDialog.open()
            return
        }
        scheduler.appendScene(thisscene)
        scheduler.closeDetails()
    }

    ItemsGroup {
        SettingItemSwitch {
            objectName: "enabledRow"
            name: qsTr("Enabled")
            item: ZUdiItem {
                value: Number(root.thisscene[6]) === 0 ? 0 : 1
            }
            function writeWanted(val) {
                root._set({ "6": val })
                return false
            }
        }
        SettingItemTimePicker {
            objectName: "startRow"
            name: qsTr("Start time")
            maxtime: 1439
            item: ZUdiItem {
                value: Schedule.timeText(root.thisscene[0], root.thisscene[1])
            }
            labelText: item.value
            itemHour: Number(root.thisscene[0])
            itemMinute: Number(root.thisscene[1])
            function setValueConversion(h, m) {
                root._set({ "0": h, "1": m })
                return item.value
            }
        }
        SettingItemTimePicker {
            objectName: "endRow"
            name: qsTr("End time")
            maxtime: 1439
            description: root.startTimeSetting > root.endTimeSetting ? qsTr("Of next day") : ""
            item: ZUdiItem {
                value: Schedule.timeText(root.thisscene[2], root.thisscene[3])
            }
            labelText: item.value
            itemHour: Number(root.thisscene[2])
            itemMinute: Number(root.thisscene[3])
            function setValueConversion(h, m) {
                root._set({ "2": h, "3": m })
                return item.value
            }
        }
        SettingItemSpinBox {
            objectName: "currentRow"
            name: qsTr("Current")
            from: root.scheduler ? root.scheduler.minCurrent : 6
            to: root.scheduler ? root.scheduler.maxCurrent : 32
            stepSize: 1
            unit: "A"
            item: ZUdiItem {
                value: Number(root.thisscene[4])
            }
            function writeWanted(val) {
                root._set({ "4": Math.round(val) })
                return false
            }
        }
        EVCSScheduleRepeatRow {
            objectName: "repeatRow"
            mask: Number(root.thisscene[5])
            onRepeatChosen: (m) => {
                if (m >= 0) {
                    root._set({ "5": m })
                } else {
                    daysDialog.selected = root._days.slice()
                    daysDialog.open()
                }
            }
        }
        SettingItem {
            objectName: "buttonsRow"
            acceptMouseEvents: false
            VButton {
                objectName: "saveButton"
                text: qsTr("Save new schedule")
                enabled: root.inputDataIsCorrect
                onClicked: root.save()
            }
            VButton {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                Layout.minimumWidth: 100
                Layout.leftMargin: 8
                onClicked: root.scheduler.closeDetails()
            }
        }
    }

    VMessageDialog {
        id: cantSaveDialog
        objectName: "cantSaveDialog"
        title: qsTr("Cannot save this schedule!")
        textFormat: Text.RichText
        text: qsTr("This schedule conflicts with an existing schedule. <br><br>Disable it and add it. Then, you can change the start/end times, disable or delete the conflicting schedule")
        standardButtons: Dialog.Ok
    }
    VMessageDialog {
        id: noDaysDialog
        objectName: "noDaysDialog"
        title: qsTr("Cannot save this schedule!")
        text: qsTr("Please select at least one day of the week for this schedule")
        standardButtons: Dialog.Ok
        onAccepted: daysDialog.open()
    }
    DialogDaysOfWeekSelection {
        id: daysDialog
        objectName: "daysDialog"
        title: "Select Days"
        model: root.scheduler ? root.scheduler.dayNames : []
        onAccepted: {
            var mask = Schedule.maskOf(selected)
            if (mask === 0) {
                noDaysDialog.open()
                return
            }
            root._days = selected.slice()
            root._set({ "5": mask })
        }
    }
}
