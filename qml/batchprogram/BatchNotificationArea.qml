import QtQuick
import QtQuick.Controls
import com.tamselo.tamselo_connect 1.0
import qml

// The cards above a batch's devices: the firmware they must share first,
// then the settings file to apply, or the error that stopped the batch. The
// page starts what the buttons ask for and opens its dialogs.
Item {
    id: area

    // The batch's devices, whose state the cards show.
    property BatchDevicesList deviceModel: null
    property bool restoring: false
    property string settingsFileName: ""
    // What went wrong, as the error dialog tells it.
    property string errorText: ""

    signal manualFirmwareRequested
    signal openSettingsRequested
    // A task for every device, with what the dialogs say when it ends.
    signal taskRequested(int task, string successText, string errorText)

    readonly property bool _updateAvailable: deviceModel !== null && deviceModel.updateAvailable
    readonly property bool _updatingFirmware: deviceModel !== null && deviceModel.updatingFirmware
    readonly property bool _hasErrors: deviceModel !== null && deviceModel.hasErrors
    readonly property bool _busy: deviceModel !== null && deviceModel.busy
    readonly property bool _hasActiveJobs: deviceModel !== null && deviceModel.hasActiveJobs
    readonly property bool _settingsFileLoaded: deviceModel !== null && deviceModel.settingsFileLoaded

    visible: deviceModel !== null && deviceModel.count > 0
    // The error card covers the others: they stand back while it shows.
    height: visible ? (errorCard.visible ? errorCard.height : firmwareCard.visible ? firmwareCard.height
                                                                                 : settingsCard.height) : 0

    CardSettingsNotification {
        id: firmwareCard
        objectName: "firmwareCard"
        width: parent.width
        visible: (area._updateAvailable || area._updatingFirmware) && !area._hasErrors && !errorCard.visible
        iconName: "memory"
        title: qsTr("Firmware update required")
        description: area._updatingFirmware ? qsTr("Updating firmware...")
                                             : qsTr("All products must be on the same firmware version to continue.")
        buttons: [
            FlatButton {
                text: "MANUAL FW"
                visible: PlatformHelper.isDebugBuild && !area._updatingFirmware
                onClicked: area.manualFirmwareRequested()
            },
            FlatButton {
                objectName: "updateButton"
                text: qsTr("UPDATE")
                visible: !area._updatingFirmware
                onClicked: area.taskRequested(BatchProgram.Task.UpdateFirmware,
                                              qsTr("All products have been updated to latest firmware version."),
                                              qsTr("An error occured while updating firmware. Return to the main devices list page and connect to the product for more details."))
            }
        ]
    }
    CardSettingsNotification {
        id: settingsCard
        objectName: "settingsCard"
        width: parent.width
        visible: !area._updateAvailable && !area._updatingFirmware && !errorCard.visible
        iconName: "settings"
        title: area.restoring ? qsTr("Applying settings") : qsTr("Select settings file")
        description: {
            const what = area.restoring ? qsTr("Sending settings to all products...")
                                        : qsTr("Select the settings file that will be applied to all selected products.")
            // The name comes from the user's disk: shown as text.
            return area._settingsFileLoaded && area.settingsFileName !== ""
                    ? what + "<br>" + qsTr("File: %1").arg(Utils.escapeHtml(area.settingsFileName)) : what
        }
        buttons: [
            FlatButton {
                text: "MANUAL FW"
                visible: PlatformHelper.isDebugBuild && !area._busy
                onClicked: area.manualFirmwareRequested()
            },
            FlatButton {
                objectName: "openButton"
                text: qsTr("OPEN")
                visible: !area._busy
                enabled: !area._busy
                onClicked: area.openSettingsRequested()
            },
            FlatButton {
                objectName: "applyButton"
                text: qsTr("APPLY")
                visible: !area._busy
                enabled: area._settingsFileLoaded && !area._hasActiveJobs
                onClicked: area.taskRequested(BatchProgram.Task.RestoreSettings,
                                              qsTr("Settings have been applied to all products."),
                                              qsTr("An error occured while applying the settings. Return to the main devices list page and connect to the product for more details."))
            }
        ]
    }
    CardSettingsNotification {
        id: errorCard
        objectName: "errorCard"
        width: parent.width
        z: 1
        visible: !area._hasActiveJobs && area._hasErrors
        iconName: "error"
        title: qsTr("Error")
        description: area.errorText
    }
}
