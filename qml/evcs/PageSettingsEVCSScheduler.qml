import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml
import "EVCSSchedule.js" as Schedule

// The charging station's schedules, each edited in place: every accepted
// change writes the whole list, a change that would overlap another
// schedule is refused. The station's report rebuilds the rows.
DeviceSettingsPage {
    id: root
    objectName: "pageSettingsEVCSScheduler"

    property string bindPrefix: ""
    readonly property bool _connected: typeof connected === "undefined" || connected === true
    readonly property var _scheduler: items && items.scheduler ? items.scheduler : null
    readonly property var actualScenes: _scheduler && _scheduler.schedulerScenes.valid
                                        && Array.isArray(_scheduler.schedulerScenes.value)
                                        ? _scheduler.schedulerScenes.value : []
    readonly property var actualState: _scheduler && _scheduler.schedulerState.valid
                                       && Array.isArray(_scheduler.schedulerState.value)
                                       ? _scheduler.schedulerState.value : [-1, -1]
    property var savedScenes: []
    readonly property int numberOfScener: actualScenes.length
    readonly property bool isMaxScenes: numberOfScener >= 30
    readonly property int minCurrent: items && items.general && items.general.minCurrent.valid
                                      ? Number(items.general.minCurrent.value) : 6
    readonly property int maxCurrent: items && items.general && items.general.maxCurrent.valid
                                      ? Number(items.general.maxCurrent.value) : 32
    readonly property var dayNames: [qsTr("Sunday"), qsTr("Monday"), qsTr("Tuesday"), qsTr("Wednesday"),
        qsTr("Thursday"), qsTr("Friday"), qsTr("Saturday")]

    title: qsTr("Scheduler")

    function _copy(list) {
        return list.map(function (scene) {
            return Array.isArray(scene) ? scene.slice() : scene
        })
    }
    function rebuild() {
        savedScenes = _copy(actualScenes)
    }
    onActualScenesChanged: rebuild()
    onActualStateChanged: rebuild()
    Component.onCompleted: rebuild()

    function getLabel(position) {
        var scene = savedScenes[position]
        if (!Array.isArray(scene))
            return ""
        if (Number(scene[6]) === 0)
            return qsTr("Disabled")
        if (Number(actualState[0]) === position)
            return qsTr("Active")
        if (Number(actualState[1]) === position)
            return qsTr("Stopped")
        return qsTr("Waiting")
    }
    function noOverlapCheck(newScene, existingScenes, excludeIndex) {
        return Schedule.noOverlapCheck(newScene, existingScenes, excludeIndex === undefined ? -1 : excludeIndex)
    }
    function getRepeatModel(mask) {
        return Schedule.getRepeatModel(mask)
    }
    function getRepeatLabel(mask) {
        return Schedule.getRepeatLabel(mask, dayNames, qsTr("Daily"), qsTr("Weekends"))
    }

    function writeScenes() {
        _scheduler.schedulerScenes.setValue(_copy(savedScenes))
    }

    // Applies `field` = `value` (or several fields) to schedule `p` when the
    // result may stand; `refusal` is the dialog of a refused change.
    function edit(p, changes, refusal) {
        var candidate = savedScenes[p].slice()
        for (var f in changes)
            candidate[f] = changes[f]
        if (refusal && !noOverlapCheck(candidate, savedScenes, p)) {
            refusal.open()
            return false
        }
        var copy = _copy(savedScenes)
        copy[p] = candidate
        savedScenes = copy
        writeScenes()
        return true
    }

    function deleteScene(p) {
        var copy = _copy(savedScenes)
        copy.splice(p, 1)
        savedScenes = copy
        writeScenes()
    }

    function appendScene(scene) {
        var copy = _copy(savedScenes)
        copy.push(scene.slice())
        savedScenes = copy
        writeScenes()
    }

    property Loader detailsLoader: Loader {
        objectName: "scheduleDetailsLoader"
        active: root._connected
        sourceComponent: PageSettingsEVCSScheduleDetails {
            bindPrefix: root.bindPrefix
            items: root.items
            scheduler: root
        }
    }
    // A saved or cancelled new schedule is discarded; the next one starts
    // afresh.
    function closeDetails() {
        if (stackView && stackView.currentItem === detailsLoader.item)
            stackView.safePop()
        detailsLoader.active = false
        detailsLoader.active = Qt.binding(function () {
            return root._connected
        })
    }

    CardSettingsNotification {
        objectName: "maxScenesCard"
        width: parent ? parent.width : 0
        iconName: "info"
        title: qsTr("Maximum number of schedules")
        description: qsTr("The maximum number of schedules that the EVCS is able to store is 30. Delete a schedule before adding a new one.")
        show: root.isMaxScenes
    }

    Repeater {
        objectName: "scheduleRepeater"
        model: root.savedScenes
        delegate: ItemsGroup {
            id: group
            required property var modelData
            required property int index
            readonly property var scene: modelData
            objectName: "schedule" + index
            width: parent ? parent.width : 0
            headerText: qsTr("Schedule ") + (index + 1) + ": " + root.getLabel(index)

            SettingItemText {
                objectName: "statusRow"
                name: qsTr("Status")
                text: root.getLabel(group.index)
                enabled: false
            }
            SettingItemSwitch {
                objectName: "enableRow"
                name: qsTr("Enable")
                item: ZUdiItem {
                    value: Number(group.scene[6]) === 0 ? 0 : 1
                }
                function writeWanted(val) {
                    if (!root.edit(group.index, { "6": val }, val === 1 ? cantEnableDialog : null))
                        showDeviceValue()
                    return false
                }
            }
            SettingItemTimePicker {
                objectName: "startRow"
                name: qsTr("Start time")
                maxtime: 1439
                item: ZUdiItem {
                    value: Schedule.timeText(group.scene[0], group.scene[1])
                }
                labelText: item.value
                itemHour: Number(group.scene[0])
                itemMinute: Number(group.scene[1])
                function setValueConversion(h, m) {
                    root.edit(group.index, { "0": h, "1": m }, cantModifyDialog)
                    return item.value
                }
            }
            SettingItemTimePicker {
                objectName: "endRow"
                name: qsTr("End Time")
                maxtime: 1439
                description: Number(group.scene[2]) * 60 + Number(group.scene[3])
                             < Number(group.scene[0]) * 60 + Number(group.scene[1]) ? qsTr("Of next day") : ""
                item: ZUdiItem {
                    value: Schedule.timeText(group.scene[2], group.scene[3])
                }
                labelText: item.value
                itemHour: Number(group.scene[2])
                itemMinute: Number(group.scene[3])
                function setValueConversion(h, m) {
                    root.edit(group.index, { "2": h, "3": m }, cantModifyDialog)
                    return item.value
                }
            }
            SettingItemSpinBox {
                objectName: "currentRow"
                name: qsTr("Current")
                from: root.minCurrent
                to: root.maxCurrent
                stepSize: 1
                unit: "A"
                item: ZUdiItem {
                    value: Number(group.scene[4])
                }
                function writeWanted(val) {
                    root.edit(group.index, { "4": Math.round(val) }, null)
                    return false
                }
            }
            EVCSScheduleRepeatRow {
                objectName: "repeatRow"
                mask: Number(group.scene[5])
                onRepeatChosen: (m) => {
                    if (m >= 0) {
                        root.edit(group.index, { "5": m }, cantModifyDialog)
                    } else {
                        daysDialog.position = group.index
                        daysDialog.selected = root.getRepeatModel(group.scene[5])
                        daysDialog.open()
                    }
                }
            }
            SettingItem {
                objectName: "deleteRow"
                name: qsTr("Delete schedule")
                acceptMouseEvents: false
                VButton {
                    objectName: "deleteButton"
                    text: qsTr("Delete")
                    Layout.minimumWidth: 100
                    onClicked: {
                        deleteDialog.position = group.index
                        deleteDialog.open()
                    }
                }
            }
        }
    }

    ItemsGroup {
        SubpageItem {
            objectName: "addScheduleRow"
            name: qsTr("Add a new schedule")
            enabled: !root.isMaxScenes
            subPage: root.detailsLoader.item !== null ? root.detailsLoader.item : undefined
        }
    }

    // A refused change wrote nothing; acknowledging it puts the rows back on
    // the working copy and writes nothing either.
    VMessageDialog {
        id: cantEnableDialog
        objectName: "cantEnableDialog"
        title: qsTr("Cannot enable this schedule!")
        textFormat: Text.RichText
        text: qsTr("This schedule conflicts with an existing schedule. <br><br>Please change the start/end times, disable or delete the conflicting schedule")
        standardButtons: Dialog.Ok
        onAccepted: root.savedScenes = root._copy(root.savedScenes)
    }
    VMessageDialog {
        id: cantModifyDialog
        objectName: "cantModifyDialog"
        title: qsTr("Cannot modify this schedule!")
        textFormat: Text.RichText
        text: qsTr("This schedule conflicts with an existing schedule. <br><br>Please change the start/end times, disable or delete the conflicting schedule")
        standardButtons: Dialog.Ok
        onAccepted: root.savedScenes = root._copy(root.savedScenes)
    }
    VMessageDialog {
        id: noDaysDialog
        objectName: "noDaysDialog"
        title: qsTr("Cannot modify this schedule!")
        text: qsTr("Please select at least one day of the week for this schedule")
        standardButtons: Dialog.Ok
        onAccepted: daysDialog.open()
    }
    VMessageDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        destructive: true
        property int position: -1
        title: qsTr("Delete Schedule")
        text: qsTr("Are you sure you wish to delete this schedule?")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: {
            if (position >= 0 && position < root.savedScenes.length)
                root.deleteScene(position)
        }
    }
    DialogDaysOfWeekSelection {
        id: daysDialog
        objectName: "daysDialog"
        property int position: -1
        title: "Select Days"
        model: root.dayNames
        onAccepted: {
            var mask = Schedule.maskOf(selected)
            if (mask === 0) {
                noDaysDialog.open()
                return
            }
            if (position >= 0 && position < root.savedScenes.length)
                root.edit(position, { "5": mask }, cantModifyDialog)
        }
    }
}
