import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// How a QF unit works with the others on its bus: alone, parallel or three
// phase, its phase and system instance, whether the units keep their
// settings in step (and whose settings win), islanding prevention and the
// options of multi-phase systems. Risky choices ask first and write only
// once confirmed.
SettingsPage {
    id: root

    readonly property var _system: items !== null ? items.system_settings : null
    readonly property bool _qfSmart: {
        if (typeof isDorvaQfSmart !== "undefined")
            return isDorvaQfSmart === true
        var id = items !== null && items.common.productId.valid ? Number(items.common.productId.value) : 0
        return id >= 0xA441 && id <= 0xA445
    }
    // Shared with the HS family, whose set has no such capability.
    readonly property var _switchPhases: items !== null ? items.capabilities?.hasSwitchPhasesAsGroupSupport ?? null
                                                        : null
    readonly property bool hasSwitchPhasesAsGroupSupport: _switchPhases !== null && _switchPhases.valid
                                                          && Number(_switchPhases.value) === 1
    readonly property bool isThreePhaseSystem: _system !== null && _system.systemConfiguration.valid
                                               && (Number(_system.systemConfiguration.value) === 0x30
                                                   || Number(_system.systemConfiguration.value) === 0x3C)
    readonly property int maxTotalNumberOfInverters: _qfSmart && isThreePhaseSystem ? 3 : 12
    readonly property int maxInvertersPerPhaseToStart: _qfSmart && isThreePhaseSystem ? 1 : 12

    // The steps of a chosen configuration: the sync question, the
    // single-phase warning, or the write at once.
    function changeConfiguration(v) {
        var syncDue = v !== 0 && items.supportSystemSharedSettings === true && items.systemSharedSettingsVersion > 0
        var warningDue = v === 0x10 && items.capabilities.isInverterCharger.value === true
        if (syncDue) {
            configurationDialog.systemConfigurationValue = v
            configurationDialog.open()
            if (warningDue) {
                singlePhaseDialog.valueToSet = undefined
                singlePhaseDialog.open()
            }
        } else if (warningDue) {
            singlePhaseDialog.valueToSet = v
            singlePhaseDialog.open()
        } else {
            _writeWithoutSync(v)
        }
    }

    // A member that this family's item set lacks reads as no item.
    function _member(name) {
        var item = _system !== null ? _system[name] : undefined
        return item === undefined ? null : item
    }

    function _writeWithoutSync(v) {
        items.unsetTimeSettingsChanged()
        syncRow.setCustomValue(false)
        _system.systemConfiguration.setValue(v)
    }

    title: qsTr("System")

    ItemsGroup {
        SettingItemRadioButtonDialog {
            id: sysConfig

            function onAcceptedAction() {
                // Nothing chosen (the unit holds a value the list lacks):
                // nothing to write.
                if (selectedValueFromTheList !== undefined)
                    root.changeConfiguration(selectedValueFromTheList)
            }
            function setCustomValue(value) {
                item.setValue(value)
            }

            objectName: "sysConfig"
            name: qsTr("System configuration")
            item: root._system !== null ? root._system.systemConfiguration : null
            buttonMinWidth: 150
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Standalone")
                    value: 0
                    description: ""
                }
                ListElement {
                    text: QT_TR_NOOP("Single phase")
                    value: 0x10
                    description: QT_TR_NOOP("Only Inverter parallel mode is supported")
                }
                ListElement {
                    text: QT_TR_NOOP("Three phase")
                    value: 0x30
                    description: QT_TR_NOOP("Clockwise rotation: L1, L2, L3")
                }
                ListElement {
                    text: QT_TR_NOOP("Three phase")
                    value: 0x3C
                    description: QT_TR_NOOP("Counterclockwise rotation: L1, L3, L2")
                }
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "phaseRow"
            name: qsTr("Phase selection")
            item: root._system !== null ? root._system.systemAcPhase : null
            buttonMinWidth: 80
            values: ListModel {
                ListElement {
                    text: "L1"
                    value: 0
                }
                ListElement {
                    text: "L2"
                    value: 1
                }
                ListElement {
                    text: "L3"
                    value: 2
                }
            }
        }
        SettingItemSpinBox {
            objectName: "instanceRow"
            name: qsTr("System instance")
            item: root._system !== null ? root._system.n2kSystemInstance : null
            realFrom: 0
            realTo: 15
            realStepSize: 1
            decimals: 0
            dialogDescription: qsTr("Units with the same system instance work together and can operate in parallel or 3-phase. Use this mechanism to have multiple installations on the same CAN bus that are not connected together on the AC side.")
        }
        SettingItemSwitch {
            id: syncRow

            // Shows the new state at once, before the unit confirms it; the
            // unit's next value takes over again.
            function setCustomValue(on) {
                switchControl.checked = on
                item.setValue(on ? 1 : 0)
            }
            function writeWanted(val) {
                if (val === 1) {
                    syncDialog.open()
                    return false
                }
                setCustomValue(false)
                return false
            }

            objectName: "enableSettingsSyncSettingSwitch"

            Connections {
                target: syncRow.item
                function onValueChanged() {
                    syncRow.showDeviceValue()
                }
            }

            name: qsTr("System settings sync")
            item: root._member("enableSharedSettingsSync")
            show: item !== null && item.valid && root.items.isStandalone === false
                  && root.items.supportSystemSharedSettings === true
        }
    }

    ItemsGroup {
        SettingItemSwitch {
            id: preventCanIslanding

            function getValueConversion(val) {
                return Number(val) !== 0 ? 1 : 0
            }
            function setValueConversion(val) {
                return val === 1 ? 2 : 0
            }

            objectName: "preventCanIslanding"
            name: qsTr("Prevent CAN network islanding")
            item: root._system !== null ? root._system.numberOfInverters : null
        }
        SettingItemSpinBox {
            objectName: "numOfInverters"
            name: qsTr("Total number of inverters")
            description: qsTr("Total number of inverters in the system.")
            item: root._system !== null ? root._system.numberOfInverters : null
            enabled: preventCanIslanding.checked
            valueText: preventCanIslanding.checked ? "%1%2" : invalidText
            realFrom: 1
            realTo: root.maxTotalNumberOfInverters
            realStepSize: 1
            decimals: 0
            dialogDescription: qsTr("Total number of inverters in the system.<br><br>Example: in a 3-phase Dorva QF system with 3 units in total this value must to set to 3.")
        }
        SettingItemSpinBox {
            objectName: "minInvertersRow"
            name: qsTr("Inverters per phase to start")
            description: qsTr("Required number of inverters per phase to start.")
            item: root._system !== null ? root._system.minInvertersPerPhase : null
            realFrom: root.isThreePhaseSystem ? 0 : 1
            realTo: root.maxInvertersPerPhaseToStart
            realStepSize: 1
            decimals: 0
            dialogDescription: qsTr("The minimum number of inverters that must be active on each phase for the system to start.<br><br>Example: in a 3-phase Dorva QF system with 3 units in total this value must to set to 1.<br><br>To disable this requirement, set this value to 1.")
        }
        // Turning it on writes only after the warning is confirmed.
        SettingItemSwitch {
            id: missingPhaseSwitch

            function writeWanted(val) {
                if (val !== 1)
                    return true
                missingPhaseDialog.open()
                return false
            }

            objectName: "missingPhaseSwitch"
            name: qsTr("Continue with missing phase")
            item: root._system !== null ? root._system.continueWithMissingPhase : null
            show: item !== null && item.valid && root.items.isMultiPhase === true
        }
        // Turning it off writes only after the warning is confirmed.
        SettingItemSwitch {
            id: switchPhasesAsGroupSwitch

            function writeWanted(val) {
                if (val !== 0)
                    return true
                switchPhasesAsGroupDialog.open()
                return false
            }

            objectName: "switchPhasesAsGroupSwitch"
            name: qsTr("Switch phases as group")
            item: root._member("switchPhasesAsGroup")
            show: item !== null && item.valid && root.items.isMultiPhase === true
                  && root.hasSwitchPhasesAsGroupSupport
        }
    }

    VMessageDialog {
        id: missingPhaseDialog

        objectName: "missingPhaseDialog"
        destructive: true
        title: qsTr("Missing phase")
        closePolicy: Popup.NoAutoClose
        text: qsTr("Setting this value to Yes on a 2 or 3-phase system will make the system to continue working even if not all phases are powered, this might damage connected loads.")
        onAccepted: missingPhaseSwitch.item.setValue(1)
        onRejected: missingPhaseSwitch.showDeviceValue()
    }

    VMessageDialog {
        id: switchPhasesAsGroupDialog

        objectName: "switchPhasesAsGroupDialog"
        title: qsTr("Switch phases as group")
        closePolicy: Popup.NoAutoClose
        text: qsTr("By disabling this setting on a 3-phase system, the system can work with only one or two phases from the grid.")
        onAccepted: switchPhasesAsGroupSwitch.item.setValue(0)
        onRejected: switchPhasesAsGroupSwitch.showDeviceValue()
    }

    VMessageDialog {
        id: singlePhaseDialog

        property var valueToSet: undefined

        objectName: "singlePhaseDialog"
        title: qsTr("Single phase system")
        closePolicy: Popup.NoAutoClose
        text: qsTr("Only Inverter parallel mode is supported.<br><br>The AC inputs must remain disconnected in this mode.")
        onAccepted: {
            var v = valueToSet
            valueToSet = undefined
            if (v !== undefined)
                root._writeWithoutSync(v)
        }
        onRejected: {
            valueToSet = undefined
            if (configurationDialog.visible)
                configurationDialog.reject()
        }
    }

    SyncDialog {
        id: configurationDialog

        property int systemConfigurationValue: 0

        objectName: "systemConfigurationChangedDialog"
        title: qsTr("System settings")
        text: qsTr("You're setting your unit to work in a a parallel or multi-phase system.<br><br>Do you want to enable the settings synchronization between units in the system?<br><br>If yes, select which settings set will be used on the system.")
        withSwitch: true
        onAccepted: {
            root._system.systemConfiguration.setValue(systemConfigurationValue)
            if (enableSync) {
                stamp()
                syncRow.setCustomValue(true)
            } else {
                root.items.unsetTimeSettingsChanged()
                syncRow.setCustomValue(false)
            }
        }
    }

    SyncDialog {
        id: syncDialog

        objectName: "enableSettingsSyncChangedDialog"
        title: qsTr("System settings sync")
        text: qsTr("This unit is working in a a parallel or multi-phase system.<br><br>By enabling the 'System Settings Sync' some settings will be synchronized across all units in the system.<br><br>Select which settings set will be used on the system.")
        onAccepted: {
            stamp()
            syncRow.setCustomValue(true)
        }
        onRejected: syncRow.setCustomValue(false)
    }

    // Asks whose settings the system takes: this unit's (stamped now) or
    // the system's (stamp unset). With `withSwitch`, sync itself can be
    // declined.
    component SyncDialog: VDialog {
        id: dialog

        property alias text: textLabel.text
        property bool withSwitch: false
        readonly property bool enableSync: !withSwitch || syncSwitch.checked
        readonly property bool okEnabled: useThisBox.checked || takeSystemBox.checked || !enableSync

        function stamp() {
            if (useThisBox.checked)
                root.items.setTimeSettingsChanged()
            else if (takeSystemBox.checked)
                root.items.unsetTimeSettingsChanged()
        }

        modal: true
        closePolicy: Popup.NoAutoClose
        standardButtons: Dialog.Ok | Dialog.Cancel
        width: VStyle.useLargeScreenLayout ? Math.min(VStyle.windowWidth - 40, 360) : 320
        height: Math.min(implicitHeight, 0.85 * VStyle.windowHeight)
        onAboutToShow: {
            syncSwitch.checked = true
            useThisBox.checked = false
            takeSystemBox.checked = false
            enableOkButton(okEnabled)
        }
        onOkEnabledChanged: {
            enableOkButton(okEnabled)
        }

        ColumnLayout {
            width: dialog.availableWidth
            spacing: 8

            VLabel {
                id: textLabel
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                textFormat: Text.RichText
            }
            RowLayout {
                visible: dialog.withSwitch
                Layout.fillWidth: true

                VLabel {
                    text: qsTr("Enable sync")
                    Layout.fillWidth: true
                }
                Switch {
                    id: syncSwitch
                    objectName: "enableSyncSwitch"
                    checked: true
                }
            }
            CheckBox {
                id: useThisBox
                objectName: "useThisDeviceBox"
                visible: dialog.enableSync
                text: qsTr("Use the settings of this device on the system")
                onToggled: {
                    if (checked)
                        takeSystemBox.checked = false
                }
            }
            CheckBox {
                id: takeSystemBox
                objectName: "takeFromSystemBox"
                visible: dialog.enableSync
                text: qsTr("Take the settings from the system for this unit")
                onToggled: {
                    if (checked)
                        useThisBox.checked = false
                }
            }
            VLabel {
                visible: dialog.enableSync
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: qsTr("Changing a setting afterwards on any unit will propagate to the other units automatically.")
            }
        }
    }
}
