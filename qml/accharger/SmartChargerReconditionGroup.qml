import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Recondition on the battery page of a smart AC charger, shown in expert
// mode only: current share, stop mode, duration and the manual start.
Loader {
    // The battery page: its items and the state the rows share.
    property Item page: null

    width: parent ? parent.width : 0
    active: page !== null
    sourceComponent: Component {
        ItemsGroupSection {
            ItemsGroup {
                headerText: qsTr("Recondition")
                show: page.expertModeEnabled

                SettingItemSpinBox {
                    objectName: "reconditionPercentageRow"
                    name: qsTr("Recondition current percentage")
                    item: page._battery ? page._battery.equalisationCurrentPercentage : null
                    visible: page._caps !== null && page._caps.hasReconditionPercentage.value === 1
                    enabled: page.customEditable
                    realFrom: 0
                    realTo: 50
                    realStepSize: 1
                    decimals: 0
                    unit: "%"
                    dialogDescription: qsTr("The charger will try to raise the battery voltage towards the recondition voltage while the current is below this threshold.<br><br>Note that this setting is a percentage of the charge current.")
                }
                SettingItemRadioButtonDialog {
                    objectName: "reconditionStopRow"
                    name: qsTr("Recondition stop mode")
                    item: page._battery ? page._battery.equalisationAutoStop : null
                    enabled: page.customEditable
                    buttonMinWidth: 190
                    values: page.reconditionStopChoices
                }
                SettingItemTimerHours {
                    objectName: "reconditionDurationRow"
                    enabled: page.customEditable
                    name: page._number(page._battery ? page._battery.equalisationAutoStop : null) === 1
                          ? qsTr("Maximum recondition duration") : qsTr("Recondition duration")
                    item: page._battery ? page._battery.equalisationDuration : null
                }
                SettingItem {
                    id: manualReconditionRow
                    objectName: "manualReconditionRow"

                    readonly property bool reconditioning: page._valid(page._live ? page._live.state : null)
                                                           && Number(page._live.state.value) === page.reconditionState

                    name: qsTr("Manual recondition")
                    item: page.items ? page.items.commands.linkCommand : null
                    visible: page._caps !== null && page._caps.hasManualEqualization.value === 1
                    enabled: page._number(page._battery ? page._battery.equalizationVoltage : null) !== 0
                    acceptMouseEvents: false
                    locked: page.items !== null && page.items.lockSettingsController
                            ? page.items.lockSettingsController.settingLocked(page.items.commands.linkCommand.bind) === true
                            : false

                    VButton {
                        objectName: "manualReconditionButton"
                        Layout.preferredHeight: 40
                        text: manualReconditionRow.reconditioning ? qsTr("Stop") : qsTr("Start now")
                        onClicked: reconditionDialog.open()
                    }
                }
            }

            VMessageDialog {
                id: reconditionDialog
                objectName: "reconditionDialog"
                modal: true
                closePolicy: Popup.NoAutoClose
                title: qsTr("Manual recondition")
                text: manualReconditionRow.reconditioning
                      ? qsTr("Stop recondition?")
                      : qsTr("<b>Start recondition?</b><br>The duration of the recondition cycle is limited to a maximum of 1 hour.")
                standardButtons: Dialog.Ok | Dialog.Cancel
                onAccepted: page.items.commands.linkCommand.setValue(manualReconditionRow.reconditioning
                                                                     ? page.stopReconditionCommand
                                                                     : page.startReconditionCommand)
            }
        }
    }
}
