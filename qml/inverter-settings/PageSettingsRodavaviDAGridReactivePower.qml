import QtQuick
import qml

// The reactive power the unit supplies, by regulation method: a fixed cos
// phi (0), a cos phi curve over the power (1), a fixed Q (2) or a Q curve
// over the voltage (3). The curve points and the lock-in and lock-out levels
// stay in order.
SettingsPage {
    id: root

    // The regulation method; -1 while the device has not given it.
    readonly property int method: _item("acInRpRegulationMethod") !== null && _item("acInRpRegulationMethod").valid
                                  ? Number(_item("acInRpRegulationMethod").value) : -1
    readonly property string negativeRemark: qsTr("A negative value indicates under-excited")
    readonly property bool hasData: methodGroup.show || lockGroup.show || limitationsGroup.show

    // A member of the grid settings; null while the page has no items or
    // the series lacks the member.
    function _item(name) {
        return items !== null && items.grid_settings[name] !== undefined ? items.grid_settings[name] : null
    }

    title: qsTr("Reactive power")

    ItemsGroup {
        id: methodGroup
        objectName: "methodGroup"
        show: methodRow.show || filterTimeRow.show || cosPhiRow.show || qRow.show

        GridCodeSettingItemRadioButtonDialog {
            id: methodRow
            objectName: "methodRow"
            name: qsTr("Reactive power regulation")
            item: root._item("acInRpRegulationMethod")
        }
        GridCodeSettingItemSpinBox {
            id: filterTimeRow
            objectName: "filterTimeRow"
            name: qsTr("Filter time reactive power (1T)")
            item: root._item("acInRpFilterTime")
        }
        GridCodeSettingItemSpinBoxRange {
            id: cosPhiRow
            objectName: "cosPhiRow"
            name: qsTr("Cos phi")
            item: root._item("acInRpCosPhi")
            show: isValid && root.method === 0
            function extraActionsOnLoadKxRegDataFromJson() {
                remark = root.negativeRemark
            }
            remark: root.negativeRemark
        }
        GridCodeSettingItemSpinBox {
            id: qRow
            objectName: "qRow"
            name: qsTr("Q")
            description: qsTr("as % of Sr")
            item: root._item("acInRpQ")
            show: isValid && root.method === 2
            function extraActionsOnLoadKxRegDataFromJson() {
                remark = root.negativeRemark
            }
            remark: root.negativeRemark
        }
    }

    ItemsGroup {
        objectName: "cosPhi1Group"
        headerText: qsTr("Cos phi[1]")
        show: p1CosPhiRow.show

        GridCodeSettingItemSpinBoxRange {
            id: p1CosPhiRow
            objectName: "p1CosPhiRow"
            name: qsTr("Cos phi")
            item: root._item("acInRp1CosPhi")
            show: isValid && root.method === 1
            function extraActionsOnLoadKxRegDataFromJson() {
                remark = root.negativeRemark
            }
            remark: root.negativeRemark
        }
        GridCodeSettingItemSpinBox {
            id: p1AtRow
            objectName: "p1AtRow"
            name: qsTr("at")
            description: qsTr("as % of Pemax")
            item: root._item("acInRp1PeMaxPercentage")
            show: isValid && root.method === 1

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeHigher(val, p2AtRow, realStepSize)
                return val
            }
        }
    }

    ItemsGroup {
        objectName: "cosPhi2Group"
        headerText: qsTr("Cos phi[2]")
        show: p2CosPhiRow.show

        GridCodeSettingItemSpinBoxRange {
            id: p2CosPhiRow
            objectName: "p2CosPhiRow"
            name: qsTr("Cos phi")
            item: root._item("acInRp2CosPhi")
            show: isValid && root.method === 1
            function extraActionsOnLoadKxRegDataFromJson() {
                remark = root.negativeRemark
            }
            remark: root.negativeRemark
        }
        GridCodeSettingItemSpinBox {
            id: p2AtRow
            objectName: "p2AtRow"
            name: qsTr("at")
            description: qsTr("as % of Pemax")
            item: root._item("acInRp2PeMaxPercentage")
            show: isValid && root.method === 1

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeLower(val, p1AtRow, realStepSize)
                return val
            }
        }
    }

    ItemsGroup {
        objectName: "cosPhi3Group"
        headerText: qsTr("Cos phi[3]")
        show: p3CosPhiRow.show

        GridCodeSettingItemSpinBoxRange {
            id: p3CosPhiRow
            objectName: "p3CosPhiRow"
            name: qsTr("Cos phi")
            item: root._item("acInRp3CosPhi")
            show: isValid && root.method === 1
            function extraActionsOnLoadKxRegDataFromJson() {
                remark = root.negativeRemark
            }
            remark: root.negativeRemark
        }
        GridCodeSettingItemSpinBox {
            id: p3AtRow
            objectName: "p3AtRow"
            name: qsTr("at")
            description: qsTr("as % of Pemax")
            item: root._item("acInRp3PeMaxPercentage")
            show: isValid && root.method === 1

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeLower(val, p2AtRow, realStepSize)
                return val
            }
        }
    }

    ItemsGroup {
        objectName: "cosPhi4Group"
        headerText: qsTr("Cos phi[4]")
        show: p4CosPhiRow.show

        GridCodeSettingItemSpinBoxRange {
            id: p4CosPhiRow
            objectName: "p4CosPhiRow"
            name: qsTr("Cos phi")
            item: root._item("acInRp4CosPhi")
            show: isValid && root.method === 1
            function extraActionsOnLoadKxRegDataFromJson() {
                remark = root.negativeRemark
            }
            remark: root.negativeRemark
        }
        GridCodeSettingItemSpinBox {
            id: p4AtRow
            objectName: "p4AtRow"
            name: qsTr("at")
            description: qsTr("as % of Pemax")
            item: root._item("acInRp4PeMaxPercentage")
            show: isValid && root.method === 1

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeLower(val, p3AtRow, realStepSize)
                return val
            }
        }
    }

    ItemsGroup {
        objectName: "q1Group"
        headerText: qsTr("Q[1]")
        show: q1QRow.show

        GridCodeSettingItemSpinBox {
            id: q1QRow
            objectName: "q1QRow"
            name: qsTr("Q")
            description: qsTr("as % of Sr")
            item: root._item("acInRp1Q")
            show: isValid && root.method === 3
            function extraActionsOnLoadKxRegDataFromJson() {
                remark = root.negativeRemark
            }
            remark: root.negativeRemark
        }
        GridCodeSettingItemSpinBox {
            id: q1VoltageRow
            objectName: "q1VoltageRow"
            item: root._item("acInRp1VoltagePercentage")
            show: isValid && root.method === 3

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeHigher(val, q2VoltageRow, realStepSize)
                return val
            }
        }
    }

    ItemsGroup {
        objectName: "q2Group"
        headerText: qsTr("Q[2]")
        show: q2QRow.show

        GridCodeSettingItemSpinBox {
            id: q2QRow
            objectName: "q2QRow"
            name: qsTr("Q")
            description: qsTr("as % of Sr")
            item: root._item("acInRp2Q")
            show: isValid && root.method === 3
            function extraActionsOnLoadKxRegDataFromJson() {
                remark = root.negativeRemark
            }
            remark: root.negativeRemark
        }
        GridCodeSettingItemSpinBox {
            id: q2VoltageRow
            objectName: "q2VoltageRow"
            item: root._item("acInRp2VoltagePercentage")
            show: isValid && root.method === 3

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeLower(val, q1VoltageRow, realStepSize)
                return val
            }
        }
    }

    ItemsGroup {
        objectName: "q3Group"
        headerText: qsTr("Q[3]")
        show: q3QRow.show

        GridCodeSettingItemSpinBox {
            id: q3QRow
            objectName: "q3QRow"
            name: qsTr("Q")
            description: qsTr("as % of Sr")
            item: root._item("acInRp3Q")
            show: isValid && root.method === 3
            function extraActionsOnLoadKxRegDataFromJson() {
                remark = root.negativeRemark
            }
            remark: root.negativeRemark
        }
        GridCodeSettingItemSpinBox {
            id: q3VoltageRow
            objectName: "q3VoltageRow"
            item: root._item("acInRp3VoltagePercentage")
            show: isValid && root.method === 3

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeLower(val, q2VoltageRow, realStepSize)
                return val
            }
        }
    }

    ItemsGroup {
        objectName: "q4Group"
        headerText: qsTr("Q[4]")
        show: q4QRow.show

        GridCodeSettingItemSpinBox {
            id: q4QRow
            objectName: "q4QRow"
            name: qsTr("Q")
            description: qsTr("as % of Sr")
            item: root._item("acInRp4Q")
            show: isValid && root.method === 3
            function extraActionsOnLoadKxRegDataFromJson() {
                remark = root.negativeRemark
            }
            remark: root.negativeRemark
        }
        GridCodeSettingItemSpinBox {
            id: q4VoltageRow
            objectName: "q4VoltageRow"
            item: root._item("acInRp4VoltagePercentage")
            show: isValid && root.method === 3

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeLower(val, q3VoltageRow, realStepSize)
                return val
            }
        }
    }

    ItemsGroup {
        id: lockGroup
        objectName: "lockGroup"
        headerText: qsTr("Lock In/Out")
        show: lockEnableRow.show

        GridCodeSettingItemSwitch {
            id: lockEnableRow
            objectName: "lockEnableRow"
            name: qsTr("Enable")
            item: root._item("acInRpLockInOutOption")
            show: isValid && (root.method === 0 || root.method === 1)
        }
        GridCodeSettingItemSpinBox {
            id: voltageLockInRow
            objectName: "voltageLockInRow"
            name: qsTr("Voltage lock-in")
            description: qsTr("as % of Un")
            item: root._item("acInRpVoltageLockInPercentage")
            show: isValid && (root.method === 0 || root.method === 1) && lockEnableRow.item !== null && lockEnableRow.item.valid && Number(lockEnableRow.item.value) !== 0

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeLower(val, voltageLockOutRow, realStepSize)
                return val
            }
        }
        GridCodeSettingItemSpinBox {
            id: voltageLockOutRow
            objectName: "voltageLockOutRow"
            name: qsTr("Voltage lock-out")
            description: qsTr("as % of Un")
            item: root._item("acInRpVoltageLockOutPercentage")
            show: isValid && (root.method === 0 || root.method === 1) && lockEnableRow.item !== null && lockEnableRow.item.valid && Number(lockEnableRow.item.value) !== 0

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeHigher(val, voltageLockInRow, realStepSize)
                return val
            }
        }
    }

    ItemsGroup {
        id: limitationsGroup
        objectName: "limitationsGroup"
        headerText: qsTr("Limitations")
        show: cosPhiMinRow.show || powerLockInRow.show || powerLockOutRow.show

        GridCodeSettingItemSpinBox {
            id: cosPhiMinRow
            objectName: "cosPhiMinRow"
            name: qsTr("min. Cos Phi")
            item: root._item("acInRpCosPhiMin")
            show: isValid && (root.method === 2 || root.method === 3)
            // Not negative: from 0 to the defined range, not the defined limits.
            function extraActionsOnLoadKxRegDataFromJson() {
                realFrom = 0.0
                realTo = link.property("range")
            }
        }
        GridCodeSettingItemSpinBox {
            id: powerLockInRow
            objectName: "powerLockInRow"
            name: qsTr("Power lock-in")
            item: root._item("acInRpPowerLockInPercentage")
            show: isValid && (root.method === 2 || root.method === 3)

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeLower(val, powerLockOutRow, realStepSize)
                return val
            }
        }
        GridCodeSettingItemSpinBox {
            id: powerLockOutRow
            objectName: "powerLockOutRow"
            name: qsTr("Power lock-out")
            item: root._item("acInRpPowerLockOutPercentage")
            show: isValid && (root.method === 2 || root.method === 3)

            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeHigher(val, powerLockInRow, realStepSize)
                return val
            }
        }
    }
}
