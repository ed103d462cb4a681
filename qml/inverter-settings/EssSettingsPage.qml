import QtQuick
import QtQuick.Controls
import qml

// The ESS settings of either series (`hsSeries`): the mode, where the energy
// meter measures, the minimum SOC, the grid setpoint and the limits of each
// series. Changing the mode to or from "PV Inverter only" rebuilds the
// device's services on a gateway, so that change asks first there.
SettingsPage {
    id: root

    property bool hsSeries: false
    readonly property bool energyMeterEnabled: items !== null && items.general_settings.energyMeterEnable.valid
                                               && Boolean(Number(items.general_settings.energyMeterEnable.value))
    readonly property var _ess: items !== null ? items.ess_settings : null
    readonly property int essMode: _ess !== null && _ess.essMode.valid ? Number(_ess.essMode.value) : -1
    readonly property bool _beta: typeof isBetaFirmware !== "undefined" && isBetaFirmware === true
    readonly property int _gridCode: items !== null && items.grid_settings.gridCode.valid
                                     ? Number(items.grid_settings.gridCode.value) : -1

    function _member(group, name) {
        return items !== null && items[group][name] !== undefined ? items[group][name] : null
    }

    title: qsTr("ESS")

    ItemsGroup {
        SettingItemRadioButtonDialog {
            id: modeRow

            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                var newValue = values.get(currentIndex).value
                var current = item.valid ? Number(item.value) : undefined
                if (current !== newValue && (current === 4 || newValue === 4))
                    reconnection.setValue(newValue)
                else
                    item.setValue(newValue)
            }

            objectName: "essModeRow"
            name: qsTr("ESS mode")
            item: root._member("ess_settings", "essMode")
            buttonMinWidth: 150
            // The QF series does not know mode 5: its button stays empty.
            // A mode without a text (none read yet) reads "--", as any row
            // without a value.
            buttonText: {
                var shown = root.essMode
                if (shown === 5 && !root.hsSeries)
                    return ""
                for (var i = 0; i < values.count; ++i) {
                    if (values.get(i).value === shown)
                        return values.get(i).text
                }
                return "--"
            }
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Optimized with battery life")
                    value: 0
                    description: QT_TR_NOOP("At times when there is excess PV power, the PV energy is stored in the battery. That stored energy is then used later, to power the loads at times when there is a shortage of PV power.")
                }
                ListElement {
                    text: QT_TR_NOOP("Optimized without battery life")
                    value: 1
                    description: QT_TR_NOOP("At times when there is excess PV power, the PV energy is stored in the battery. That stored energy is then used later, to power the loads at times when there is a shortage of PV power.")
                }
                ListElement {
                    text: QT_TR_NOOP("Keep batteries charged")
                    value: 2
                    description: QT_TR_NOOP("Failures of the utility grid are the only periods at which the battery will be discharged. Once the grid is restored, the batteries will be recharged with power from the grid, and of course also solar, when available.")
                }
                ListElement {
                    text: QT_TR_NOOP("External control")
                    value: 3
                    description: QT_TR_NOOP("The ESS control algorithms are disabled. Use this when self-implementing a control loop.")
                }
                ListElement {
                    text: QT_TR_NOOP("PV Inverter only (without batteries)")
                    value: 4
                    description: QT_TR_NOOP("Use this option if there are no batteries connected, the unit only feeds PV energy to the grid, do not connect loads to AC outputs.")
                    hideElement: function () {
                        return root.hsSeries || root.items === null || root.items.supportFeedIn !== true
                    }
                }
                ListElement {
                    text: QT_TR_NOOP("Optimize for feed in")
                    value: 5
                    description: QT_TR_NOOP("Use this option to primarily feed PV energy to the grid, only store energy in the battery to prevent exceeding the AC input current and voltage limitations.")
                    hideElement: function () {
                        return true
                    }
                }
            }

            RemoteConnectionsHelper {
                id: reconnection
                objectName: "essReconnection"
                item: modeRow.item
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "positionRow"
            name: qsTr("Position")
            item: root._member("general_settings", "position")
            buttonMinWidth: 150
            show: item !== null && item.valid && root.essMode === 4
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("AC Input 1")
                    value: 0
                }
                ListElement {
                    text: QT_TR_NOOP("AC Input 2")
                    value: 2
                    hideElement: function () {
                        var inputs = root._member("live_data", "nrOfAcInputs")
                        return inputs !== null && inputs.valid && Number(inputs.value) < 2
                    }
                }
                ListElement {
                    text: QT_TR_NOOP("AC Output")
                    value: 1
                }
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "phaseRow"
            name: qsTr("Phase selection")
            item: root._member("system_settings", "systemAcPhase")
            buttonMinWidth: 80
            show: !root.hsSeries && item !== null && item.valid && root.essMode === 4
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
    }

    ItemsGroup {
        SettingItemSpinBox {
            objectName: "minimumSocRow"
            name: qsTr("Minimum discharge SOC")
            item: root._member("ess_settings", "minimumSocLimit")
            show: root.essMode !== 4
            realFrom: 0
            realTo: 100
            realStepSize: 1
            decimals: 0
            unit: "%"
        }
        SettingItemSpinBox {
            objectName: "gridSetpointRow"
            name: qsTr("Grid setpoint")
            item: root._member("ess_settings", "acPowerUserSetpoint")
            show: root.essMode !== 4 && (root.hsSeries || root._gridCode !== 0)
            realFrom: -65535
            realTo: 65535
            realStepSize: 1
            decimals: 0
            unit: "W"
            dialogDescription: qsTr("A negative power value feeds power to the grid.")
        }
        SettingItemRadioButtonDialog {
            objectName: "selfConsumptionRow"
            name: qsTr("Self-consumption from battery")
            item: root._member("ess_settings", "selfConsumptionFromBattery")
            buttonMinWidth: 80
            dialogDescription: qsTr("This setting allows ESS only to use battery power for essential loads attached to the ac output.")
            show: !root.hsSeries && root.energyMeterEnabled && item !== null && item.valid
            values: ListModel {
                ListElement {
                    text: "All system loads"
                    value: 0
                }
                ListElement {
                    text: "Only critical loads"
                    value: 1
                }
            }
        }
        SettingItemSpinBox {
            objectName: "constantFeedInRow"
            name: qsTr("Constant feed-in")
            item: root._member("ess_settings", "constantDischargePower")
            show: root.hsSeries && root._beta && root.items !== null
                  && root.items.capabilities.isInverterCharger.value !== true
            enabled: root._gridCode !== 0
            realFrom: 0
            realTo: 65535
            realStepSize: 1
            decimals: 0
            unit: "W"
        }
        SettingItemSpinBox {
            objectName: "highVoltageLimitRow"
            name: qsTr("AC In high voltage limit")
            item: root._member("ess_settings", "acInHighVoltageLimit")
            show: root.hsSeries && root._beta && root.essMode === 5
            enabled: show
            realFrom: 0
            realTo: 65535
            realStepSize: 1
            decimals: 0
            unit: "V"
        }
    }
}
