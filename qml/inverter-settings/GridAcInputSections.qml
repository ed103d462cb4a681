import QtQuick
import qml

// The AC input sections of the grid page: PE to neutral monitor, loss of
// mains detection, the grid code's limits and the transfer switch (in its
// two forms, with and without grid-code capabilities). Every row reads the
// device's items throughout: made only once the page has them.
Loader {
    id: sections

    // The grid page, whose items, flags and two-bit field helpers the rows use.
    property Item gp: null
    readonly property var items: gp !== null ? gp.items : null
    readonly property var grid: items !== null ? items.grid_settings : null
    // The same two parameters stand on a subpage when the grid code has one
    // for them.
    readonly property bool overFrequencyHere: gp !== null && !gp.overFrequencyOnSubpages

    width: parent ? parent.width : 0
    active: items !== null
    sourceComponent: Component {
        Column {
            width: parent ? parent.width : 0

            // --- PE to neutral monitor ------------------------------------------

            ItemsGroup {
                objectName: "peMonitorSection"
                show: peMonitorRow.show

                SettingItemSwitch {
                    id: peMonitorRow

                    readonly property var device: sections.grid.monitorPeNeutralVoltage

                    function _follow() {
                        if (!peWarning.visible)
                            peCopy.value = device.valid ? device.value : undefined
                    }

                    objectName: "peMonitorRow"
                    name: qsTr("Monitor PE to Neutral voltage")
                    item: ZUdiItem {
                        id: peCopy
                    }
                    show: peCopy.value !== undefined && sections.items.capabilities.isInverterCharger.value === true
                    itemState: device.state
                    writtenItem: device
                    // The copy follows the device; switching off waits for the warning.
                    onToggled: {
                        if (checked) {
                            device.setValue(1)
                        } else {
                            peWarning.open()
                        }
                    }

                    Component.onCompleted: _follow()

                    Connections {
                        target: peMonitorRow.device
                        function onValueChanged() {
                            peMonitorRow._follow()
                        }
                        function onValidChanged() {
                            peMonitorRow._follow()
                        }
                    }
                }
            }

            VMessageDialog {
                id: peWarning

                objectName: "peWarning"
                destructive: true
                text: qsTr("Disabling the PE to Neutral voltage monitor can result in dangerous voltages on housings of electrical appliances when the Dorva QF is connected to the grid.<br><br>Disabling the PE to Neutral voltage monitor can be useful in installations where the grounding in the installation is not optimal. E.g. due to long cables or poor grounding conditions.")
                onAccepted: {
                    if (peMonitorRow.device.valid)
                        peMonitorRow.device.setValue(0)
                }
                onRejected: peCopy.value = peMonitorRow.device.valid ? peMonitorRow.device.value : undefined
            }

            // --- Loss of mains detection ----------------------------------------

            ItemsGroup {
                objectName: "lomSection"
                headerText: qsTr("Loss of mains detection")
                show: sections.gp.fwHasGridCodeCapabilities && (lomAcIn1Row.show || lomAcIn2Row.show)

                LomRow {
                    id: lomAcIn1Row
                    warning: lomWarning
                    objectName: "lomAcIn1Row"
                    name: qsTr("AC Input 1")
                    item: sections.grid.acIn1LomDetection
                }
                LomRow {
                    id: lomAcIn2Row
                    warning: lomWarning
                    objectName: "lomAcIn2Row"
                    name: qsTr("AC Input 2")
                    item: sections.grid.acIn2LomDetection
                }
            }

            VMessageDialog {
                id: lomWarning
                destructive: true

                property var row: null

                objectName: "lomWarning"
                preferredWidth: 420
                text: sections.gp.lossOfMainDisabledWarningText
                onAccepted: {
                    if (row !== null)
                        row.item.setValue(0)
                    row = null
                }
                onRejected: row = null
            }

            // --- Limits of the grid code ----------------------------------------

            ItemsGroup {
                objectName: "limitsSection"
                show: overVoltageRow.show || aux1Row.show || aux2Row.show || overFreqStartRow.show || overFreqDroopRow.show
                      || maxCurrentRow.show || apparentPowerRow.show || psMaxRow.show || pcMaxRow.show

                GridCodeSettingItemSpinBox {
                    id: overVoltageRow
                    objectName: "overVoltageRow"
                    name: qsTr("Over voltage U>")
                    description: qsTr("(10 min. running mean)")
                    item: sections.grid.acInOverVoltage10Min
                }
                AuxRow {
                    id: aux1Row
                    objectName: "aux1Row"
                    name: qsTr("Use Aux1 as disable FeedIn signal")
                    item: sections.grid.acIn1AuxIn1AsDisableFeedIn
                    polarity: sections.gp.isPolarityOnAuxInput0
                }
                AuxRow {
                    id: aux2Row
                    objectName: "aux2Row"
                    name: qsTr("Use Aux2 as limit charger signal")
                    item: sections.grid.acIn1AuxIn2AsLimitChargerSignal !== undefined ? sections.grid.acIn1AuxIn2AsLimitChargerSignal
                                                                                  : null
                    polarity: sections.gp.isPolarityOnAuxInput1
                }
                GridCodeSettingItemSpinBox {
                    id: overFreqStartRow
                    objectName: "overFreqStartRow"
                    name: qsTr("Start freq f>")
                    description: qsTr("Over frequency power response")
                    item: sections.grid.acInPfOverFreqStart
                    show: isValid && sections.overFrequencyHere
                }
                GridCodeSettingItemSpinBox {
                    id: overFreqDroopRow
                    objectName: "overFreqDroopRow"
                    name: qsTr("Droop f>")
                    description: qsTr("Over frequency power response")
                    item: sections.grid.acInPfOverFreqDroop
                    show: isValid && sections.overFrequencyHere
                }
                GridCodeSettingItemSpinBox {
                    id: maxCurrentRow
                    objectName: "maxCurrentRow"
                    name: qsTr("Max AC current")
                    description: qsTr("as % of INom")
                    item: sections.grid.acInMaxCurrentPercentage
                }
                GridCodeSettingItemSpinBox {
                    id: apparentPowerRow
                    objectName: "apparentPowerRow"
                    name: qsTr("Limit generated apparent power to")
                    description: qsTr("as % of rated power")
                    item: sections.grid.acInLimitGeneratedApparentPower
                }
                GridCodeSettingItemSpinBox {
                    id: psMaxRow
                    objectName: "psMaxRow"
                    name: qsTr("PSMax")
                    item: sections.grid.acInPsMax
                }
                GridCodeSettingItemSpinBox {
                    id: pcMaxRow
                    objectName: "pcMaxRow"
                    name: qsTr("PCMax")
                    item: sections.grid.acInPcMax
                }
            }

            // --- Transfer switch, firmware without grid-code capabilities --------

            ItemsGroup {
                objectName: "transferSwitchSection"
                headerText: qsTr("Transfer switch for AC Input 1")
                show: !sections.gp.fwHasGridCodeCapabilities

                PlainVoltageRow {
                    id: plainLowOffRow
                    objectName: "plainLowOffRow"
                    name: qsTr("AC low voltage disconnect")
                    dialogDescription: qsTr("AC input will be deactivated when voltage drops below this level.")
                    item: sections.grid.acLowSwitchInputOff
                    function setValueConversion(val) {
                        sections.gp.adjustRangeHigher(val, plainLowOnRow, 1)
                        return val
                    }
                }
                PlainVoltageRow {
                    id: plainLowOnRow
                    objectName: "plainLowOnRow"
                    name: qsTr("AC low voltage connect")
                    dialogDescription: qsTr("Voltage at which the AC input will be activated after a disconnection by the low AC voltage.")
                    item: sections.grid.acLowSwitchInputOn
                    function setValueConversion(val) {
                        sections.gp.adjustRangeLower(val, plainLowOffRow, 1)
                        return val
                    }
                }
                PlainVoltageRow {
                    id: plainHighOnRow
                    objectName: "plainHighOnRow"
                    name: qsTr("AC high voltage connect")
                    dialogDescription: qsTr("Voltage at which the AC input will be activated after a disconnection by the high AC voltage.")
                    item: sections.grid.acHighSwitchInputOn
                    function setValueConversion(val) {
                        sections.gp.adjustRangeHigher(val, plainHighOffRow, 1)
                        return val
                    }
                }
                PlainVoltageRow {
                    id: plainHighOffRow
                    objectName: "plainHighOffRow"
                    name: qsTr("AC high voltage disconnect")
                    dialogDescription: qsTr("AC input will be deactivated when voltage rises above this level.")
                    item: sections.grid.acHighSwitchInputOff
                    function setValueConversion(val) {
                        sections.gp.adjustRangeLower(val, plainHighOnRow, 1)
                        return val
                    }
                }
                UpsRow {
                    objectName: "plainUpsRow"
                    // Older firmware takes the bare field; the other fields of the
                    // word then stay as they are.
                    function setValueConversion(val) {
                        return sections.gp._demo ? sections.gp.setTwoBits(val, 0, item) : val
                    }
                }
            }

            // --- Transfer switch, firmware with grid-code capabilities -----------

            ItemsGroup {
                objectName: "gridTransferSwitchSection"
                headerText: qsTr("Transfer switch for AC Input 1")
                show: sections.gp.fwHasGridCodeCapabilities && (lowOffRow.show || lowOnRow.show || highOnRow.show
                                                            || highOffRow.show || upsRow.show)

                GridCodeSettingItemSpinBox {
                    id: lowOffRow
                    objectName: "lowOffRow"
                    name: qsTr("AC Low voltage disconnect")
                    item: sections.grid.acLowSwitchInputOff
                    enabled: true
                    function setValueConversion(val) {
                        Utils.adjustSettingRangeToBeHigher(val, lowOnRow, realStepSize)
                        return val
                    }
                }
                GridCodeSettingItemSpinBox {
                    id: lowOnRow
                    objectName: "lowOnRow"
                    name: qsTr("AC Low voltage connect")
                    item: sections.grid.acLowSwitchInputOn
                    enabled: true
                    function setValueConversion(val) {
                        Utils.adjustSettingRangeToBeLower(val, lowOffRow, realStepSize)
                        return val
                    }
                }
                GridCodeSettingItemSpinBox {
                    id: highOnRow
                    objectName: "highOnRow"
                    name: qsTr("AC high voltage connect")
                    item: sections.grid.acHighSwitchInputOn
                    enabled: true
                    function setValueConversion(val) {
                        Utils.adjustSettingRangeToBeHigher(val, highOffRow, realStepSize)
                        return val
                    }
                }
                GridCodeSettingItemSpinBox {
                    id: highOffRow
                    objectName: "highOffRow"
                    name: qsTr("AC high voltage disconnect")
                    item: sections.grid.acHighSwitchInputOff
                    enabled: true
                    function setValueConversion(val) {
                        Utils.adjustSettingRangeToBeLower(val, highOnRow, realStepSize)
                        return val
                    }
                }
                UpsRow {
                    id: upsRow
                    objectName: "upsRow"
                    function setValueConversion(val) {
                        return sections.gp.setTwoBits(val, 0, item)
                    }
                }
            }
        }
    }

    // Turning detection off asks first.
    component LomRow: GridCodeSettingItemRadioButtonDialog {
        id: lomRow

        property var warning: null

        function onAcceptedAction() {
            if (currentIndex < 0)
                return
            var chosen = values.get(currentIndex).value
            if (chosen === 0) {
                warning.row = lomRow
                warning.open()
            } else {
                item.setValue(chosen)
            }
        }
    }

    // Firmware without aux polarity settings knows only "unused" and
    // "active", whatever the grid code lists.
    component AuxRow: GridCodeSettingItemRadioButtonDialog {
        property bool polarity: false
        function extraActionsOnLoadKxRegDataFromJson() {
            dialogDescription = link.property("remark")
            if (polarity)
                return
            values.clear()
            if (haveValidData) {
                values.append({
                                  "value": 0,
                                  "text": "Unused",
                                  "description": ""
                              })
                values.append({
                                  "value": 1,
                                  "text": "Aux input active",
                                  "description": ""
                              })
            }
        }
    }

    // The input's voltage limits as the device tells them, else the
    // setting's own; a row that has neither says it cannot be set.
    component PlainVoltageRow: SettingItemSpinBox {
        realStepSize: 1
        unit: "V"
        decimals: 0
        realFrom: toldLimit(sections.items.live_data.acInputMinVoltageSetpoint, item ? item.defaultMin : undefined)
        realTo: toldLimit(sections.items.live_data.acInputMaxVoltageSetpoint, item ? item.defaultMax : undefined)
    }

    // Bits 0-1 of the control word: 1 on, 2 off, 0 not available.
    component UpsRow: SettingItemSwitch {
        name: qsTr("UPS function")
        item: sections.items.general_settings.acIn1ControlBehaviour
        uncheckedValue: 2
        show: item !== null && item.valid && sections.gp.decodeTwoBits(item.value, 0) !== 0
        function getValueConversion(val) {
            return sections.gp.decodeTwoBits(val, 0)
        }
    }
}
