import QtQuick
import QtQuick.Controls
import qml

// The general settings of either series (`hsSeries`): operating mode, output
// frequency, the kind of source on each AC input, generator load changes,
// energy-meter support and the AC input current limits.
SettingsPage {
    id: root

    property bool hsSeries: false
    readonly property bool hasCharger: hsSeries || (items !== null
                                                    && (_number(items.capabilities.hasMPPTBoostConverter) === 1
                                                        || items.capabilities.isInverterCharger.value === true))
    readonly property bool _inverterCharger: items !== null && items.capabilities.isInverterCharger.value === true
    readonly property bool _twoInputs: items !== null && _number(items.live_data.nrOfAcInputs) === 2
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    // Limits taken from the device; those without a fallback keep their
    // last value.
    readonly property real _meterMax: hsSeries ? meterMax.value : (meterMax.known ? meterMax.value : 9999)
    readonly property real _input1Min: input1Min.value
    readonly property real _input1Max: localMax.known ? localMax.value : input1Max.value
    readonly property real _input2Min: hsSeries || input2Min.known ? input2Min.value : 0
    readonly property real _input2Max: hsSeries || input2Max.known ? input2Max.value : 9999

    function _member(group, name) {
        return items !== null && items[group][name] !== undefined ? items[group][name] : null
    }
    function _number(item) {
        return item !== null && item !== undefined && item.valid ? Number(item.value) : NaN
    }
    title: qsTr("General")

    LastValue {
        id: meterMax
        item: root._member("live_data", "acInpuCurrentLimiEnergyMeterMax")
    }
    LastValue {
        id: input1Min
        item: root._member("live_data", "acInput1CurrentLimitMin")
    }
    LastValue {
        id: input1Max
        item: root._member("live_data", "acInput1CurrentLimitMax")
    }
    LastValue {
        id: localMax
        item: root._member("live_data", "acInpuCurrentLocalMax")
    }
    LastValue {
        id: input2Min
        item: root._member("live_data", "acInput2CurrentLimitMin")
    }
    LastValue {
        id: input2Max
        item: root._member("live_data", "acInput2CurrentLimitMax")
    }

    ItemsGroup {
        SettingItemRadioButtonDialog {
            objectName: "modeRow"
            name: qsTr("Mode")
            item: root._member("settings", "mode")
            dialogDescription: qsTr("Sets the operation mode of the device.")
            buttonMinWidth: 100
            values: root.hasCharger ? chargerModes : inverterModes
            // An inverter without charger reports "on" as 3.
            function getValueConversion(val) {
                return !root.hasCharger && Number(val) === 3 ? 2 : Number(val)
            }
            buttonText: {
                var shown = getValueConversion(item !== null && item.valid ? item.value : undefined)
                for (var i = 0; i < values.count; ++i) {
                    if (values.get(i).value === shown)
                        return values.get(i).text
                }
                return ""
            }
        }
    }

    ListModel {
        id: chargerModes
        ListElement {
            text: QT_TR_NOOP("On")
            value: 3
            description: QT_TR_NOOP("The device is turned ON but requires the physical ON/OFF switch to be set to ON. This is the default mode of operation.")
        }
        ListElement {
            text: QT_TR_NOOP("Off")
            value: 4
            description: QT_TR_NOOP("The device is turned OFF, despite the state of the physical ON/OFF switch.")
        }
        ListElement {
            text: QT_TR_NOOP("Inverter only")
            value: 2
            description: QT_TR_NOOP("The AC output 1 is energized only by the inverter. The AC input is disconnected by opening the AC input relay. The solar charger is still active.")
        }
        ListElement {
            text: QT_TR_NOOP("Charger only")
            value: 1
            description: QT_TR_NOOP("The inverter is turned off. Charging is still active from AC input and solar. Beware, AC outputs could still be energized directly from the AC input.")
        }
        ListElement {
            text: QT_TR_NOOP("Pass through")
            value: 251
            description: QT_TR_NOOP("The AC output is taken directly from the AC input. The inverter and charger are turned off.")
            hideElement: function () {
                return root.items === null || root._number(root.items.capabilities.hasPassthroughSupport) !== 1
            }
        }
    }
    ListModel {
        id: inverterModes
        ListElement {
            text: QT_TR_NOOP("On")
            value: 2
        }
        ListElement {
            text: QT_TR_NOOP("Off")
            value: 4
        }
    }

    ItemsGroup {
        show: root.hsSeries || root._inverterCharger

        SettingItemRadioButtonDialog {
            objectName: "outputFrequencyRow"
            name: qsTr("Output frequency")
            item: root._member("inverter_settings", "acOutFrequency")
            values: ListModel {
                ListElement {
                    text: "50Hz"
                    value: 1
                }
                ListElement {
                    text: "60Hz"
                    value: 0
                }
            }
        }
    }

    ItemsGroup {
        objectName: "acInputsGroup"
        show: root._inverterCharger

        SettingItemRadioButtonDialog {
            objectName: "acIn1TypeRow"
            name: !root.hsSeries && root._twoInputs ? qsTr("AC input 1 type") : qsTr("AC input type")
            item: root._member("general_settings", "acIn1Type")
            buttonMinWidth: 100
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Not available")
                    value: 0
                    hideElement: function () {
                        return root.hsSeries
                    }
                }
                ListElement {
                    text: QT_TR_NOOP("Grid")
                    value: 1
                }
                ListElement {
                    text: QT_TR_NOOP("Generator")
                    value: 2
                }
                ListElement {
                    text: QT_TR_NOOP("Shore power")
                    value: 3
                    hideElement: function () {
                        return root.hsSeries
                    }
                }
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "acIn2TypeRow"
            name: qsTr("AC input 2 type")
            item: root._member("general_settings", "acIn2Type")
            buttonMinWidth: 100
            show: root._twoInputs
            values: ListModel {
                ListElement {
                    text: QT_TR_NOOP("Not available")
                    value: 0
                }
                ListElement {
                    text: QT_TR_NOOP("Grid")
                    value: 1
                }
                ListElement {
                    text: QT_TR_NOOP("Generator")
                    value: 2
                }
                ListElement {
                    text: QT_TR_NOOP("Shore power")
                    value: 3
                }
            }
        }
        // Bits 2-3 of the control word: 0x04 on, 0x08 off.
        SettingItemSwitch {
            objectName: "generatorLoadRow"
            name: qsTr("Moderate generator load changes")
            description: qsTr("This improves upon the \"Dynamic current limiter\" functionality provided by the DorvaPlus or Felmar.")
            item: root._member("general_settings", "acIn1ControlBehaviour")
            checkedValue: 0x04
            uncheckedValue: 0x08
            show: item !== null && item.valid && (Number(item.value) & 12) !== 0
            function getValueConversion(val) {
                var bits = Number(val) & 12
                return bits === 12 || bits === 0 ? 0x08 : bits
            }
            // A real device takes the bare field; the other fields stay.
            function setValueConversion(val) {
                if (!root._demo)
                    return val
                var word = Number(item.value)
                return word - (word & 12) + val
            }
        }
    }

    ItemsGroup {
        show: root._inverterCharger || (root.items !== null && root.items.general_settings.energyMeterEnable.valid)

        SettingItemSwitch {
            objectName: "energyMeterRow"
            name: qsTr("Energy meter support")
            item: root._member("general_settings", "energyMeterEnable")
            show: item !== null && item.valid
        }
        SettingItemSpinBox {
            objectName: "meterLimitRow"
            name: qsTr("AC current limit at energy meter")
            item: root._member("general_settings", "energyMeterLimitInternal")
            show: root.hsSeries ? item !== null && item.valid
                                : root._number(root._member("general_settings", "energyMeterEnable")) === 1
            realFrom: 0
            realTo: root._meterMax
            realStepSize: 0.1
            decimals: 1
            unit: "A"
            dialogDescription: qsTr("Use this setting to specify the maximum current at AC energy meter.")
        }
        SettingItemSpinBox {
            objectName: "input1LimitRow"
            name: qsTr("Current limit at AC input")
            item: root._member("general_settings", "acInput1CurrentLimitInternal")
            realFrom: root._input1Min
            realTo: root._input1Max
            realStepSize: 0.1
            decimals: 1
            unit: "A"
            dialogDescription: root._limitDescription
        }
        SettingItemSwitch {
            objectName: "remote1Row"
            name: qsTr("Current limit overruled by remote")
            item: root._member("general_settings", "remoteOverrulesAc1")
        }
        SettingItemSpinBox {
            objectName: "input2LimitRow"
            name: qsTr("AC2 input current limit")
            item: root._member("general_settings", "acInput2CurrentLimitInternal")
            show: root._twoInputs
            realFrom: root._input2Min
            realTo: root._input2Max
            realStepSize: 0.1
            decimals: 1
            unit: "A"
            dialogDescription: root._limitDescription
        }
        SettingItemSwitch {
            objectName: "remote2Row"
            name: qsTr("Current limit overruled by remote")
            item: root._member("general_settings", "remoteOverrulesAc2")
            show: root._twoInputs
        }
    }

    readonly property string _limitDescription: qsTr("Use this setting to specify the maximum input AC current. If <b>Overruled by remote</b> is checked, the actual limit will be determined by the value set on a remote panel or a Orlin device.")

    // The value of an item while it has one, else the last it had; `known`
    // once it had one.
    component LastValue: QtObject {
        id: last

        property var item: null
        property real value: 0
        property bool known: false

        function _take() {
            if (item !== null && item.valid) {
                value = Number(item.value)
                known = true
            } else {
                known = false
            }
        }

        onItemChanged: _take()
        Component.onCompleted: _take()

        property Connections _changes: Connections {
            target: last.item
            function onValueChanged() {
                last._take()
            }
            function onValidChanged() {
                last._take()
            }
        }
    }
}
