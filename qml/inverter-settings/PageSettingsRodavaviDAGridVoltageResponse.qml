import QtQuick
import qml

// How the maximum power follows the grid voltage: a start and stop voltage,
// or a curve of four points whose voltages and powers stay in order (moving
// a point past its neighbour moves the neighbour first).
SettingsPage {
    id: root

    readonly property bool responseActive: _item("acInPuResponseMethod") !== null && _item("acInPuResponseMethod").valid
                                           && Number(_item("acInPuResponseMethod").value) > 0
    readonly property bool hasData: responseGroup.show || startStopGroup.show || v1Group.show || v2Group.show
                                    || v3Group.show || v4Group.show || filterTimeRow.show

    // A member of the grid settings; null while the page has no items or
    // the series lacks the member.
    function _item(name) {
        return items !== null && items.grid_settings[name] !== undefined ? items.grid_settings[name] : null
    }

    title: qsTr("Power response to voltage changes")

    ItemsGroup {
        id: responseGroup
        objectName: "responseGroup"
        show: responseMethodRow.show

        SettingItem {
            objectName: "curveAdviceRow"
            description: qsTr("When the AC input voltage varies, the maximum charge or invert power is reduced according to the following curve. Below V1 and above V4 the level is are kept at the level for V1 or V4 respectively. When the inverter power is reduced, the charge power will not be reduced and vice versa.")
            show: !startStopGroup.show
        }
        SettingItem {
            objectName: "startStopAdviceRow"
            description: qsTr("When the voltage rises above 'U Start' the maximum allowed power drops until it reaches zero at 'U Stop'.")
            show: startStopGroup.show
        }
        GridCodeSettingItemRadioButtonDialog {
            id: responseMethodRow
            objectName: "responseMethodRow"
            name: qsTr("P(U) response")
            item: root._item("acInPuResponseMethod")
        }
    }

    ItemsGroup {
        id: startStopGroup
        objectName: "startStopGroup"
        show: voltageStartRow.show || voltageStopRow.show

        GridCodeSettingItemSpinBox {
            id: voltageStartRow
            objectName: "voltageStartRow"
            name: qsTr("U Start")
            item: root._item("acInPuVoltageStart")
        }
        GridCodeSettingItemSpinBox {
            id: voltageStopRow
            objectName: "voltageStopRow"
            name: qsTr("U Stop")
            item: root._item("acInPuVoltageStop")
        }
    }

    ItemsGroup {
        id: v1Group
        objectName: "v1Group"
        headerText: qsTr("at V1")
        show: root.responseActive && v1VoltageRow.show

        GridCodeSettingItemSpinBox {
            id: v1VoltageRow
            objectName: "v1VoltageRow"
            name: qsTr("Voltage")
            description: qsTr("as % of Un")
            item: root._item("acInPu1VoltagePercentage")

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeHigher(val, v2VoltageRow, realStepSize)
                return val
            }
        }
        GridCodeSettingItemRadioButtonDialog {
            id: v1ActionRow
            objectName: "v1ActionRow"
            name: qsTr("Maximum")
            item: root._item("acInPu1Action")
        }
        GridCodeSettingItemSpinBox {
            id: v1PowerRow
            objectName: "v1PowerRow"
            name: qsTr("Power")
            item: root._item("acInPu1PowerPercentage")

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeHigher(val, v2PowerRow, realStepSize)
                return val
            }
        }
    }

    ItemsGroup {
        id: v2Group
        objectName: "v2Group"
        headerText: qsTr("at V2")
        show: root.responseActive && v2VoltageRow.show

        GridCodeSettingItemSpinBox {
            id: v2VoltageRow
            objectName: "v2VoltageRow"
            name: qsTr("Voltage")
            description: qsTr("as % of Un")
            item: root._item("acInPu2VoltagePercentage")

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeLower(val, v1VoltageRow, realStepSize)
                return val
            }
        }
        GridCodeSettingItemRadioButtonDialog {
            id: v2ActionRow
            objectName: "v2ActionRow"
            name: qsTr("Maximum")
            item: root._item("acInPu2Action")
        }
        GridCodeSettingItemSpinBox {
            id: v2PowerRow
            objectName: "v2PowerRow"
            name: qsTr("Power")
            item: root._item("acInPu2PowerPercentage")

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeLower(val, v1PowerRow, realStepSize)
                return val
            }
        }
    }

    ItemsGroup {
        id: v3Group
        objectName: "v3Group"
        headerText: qsTr("at V3")
        show: root.responseActive && v3VoltageRow.show

        GridCodeSettingItemSpinBox {
            id: v3VoltageRow
            objectName: "v3VoltageRow"
            name: qsTr("Voltage")
            description: qsTr("as % of Un")
            item: root._item("acInPu3VoltagePercentage")

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeLower(val, v2VoltageRow, realStepSize)
                return val
            }
        }
        GridCodeSettingItemRadioButtonDialog {
            id: v3ActionRow
            objectName: "v3ActionRow"
            name: qsTr("Maximum")
            item: root._item("acInPu3Action")
        }
        GridCodeSettingItemSpinBox {
            id: v3PowerRow
            objectName: "v3PowerRow"
            name: qsTr("Power")
            item: root._item("acInPu3PowerPercentage")

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeLower(val, v2PowerRow, realStepSize)
                return val
            }
        }
    }

    ItemsGroup {
        id: v4Group
        objectName: "v4Group"
        headerText: qsTr("at V4")
        show: root.responseActive && v4VoltageRow.show

        GridCodeSettingItemSpinBox {
            id: v4VoltageRow
            objectName: "v4VoltageRow"
            name: qsTr("Voltage")
            description: qsTr("as % of Un")
            item: root._item("acInPu4VoltagePercentage")

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeLower(val, v3VoltageRow, realStepSize)
                return val
            }
        }
        GridCodeSettingItemRadioButtonDialog {
            id: v4ActionRow
            objectName: "v4ActionRow"
            name: qsTr("Maximum")
            item: root._item("acInPu4Action")
        }
        GridCodeSettingItemSpinBox {
            id: v4PowerRow
            objectName: "v4PowerRow"
            name: qsTr("Power")
            item: root._item("acInPu4PowerPercentage")

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeLower(val, v3PowerRow, realStepSize)
                return val
            }
        }
    }

    ItemsGroup {
        objectName: "filterTimeGroup"
        show: filterTimeRow.show

        GridCodeSettingItemSpinBox {
            id: filterTimeRow
            objectName: "filterTimeRow"
            name: qsTr("Filter time P(U) setpoint (1T)")
            item: root._item("acInPuFilterTime")
            show: isValid && root.responseActive
        }
    }
}
