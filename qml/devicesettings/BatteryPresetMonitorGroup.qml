import QtQuick
import qml

// The battery monitor values of the preset on show in the preset editor.
Loader {
    // The preset editor: the preset on show, its feature flags and its change
    // mark.
    property Item editor: null

    width: parent ? parent.width : 0
    active: editor !== null
    sourceComponent: Component {
        ItemsGroupSection {
            ItemsGroup {
                headerText: qsTr("Battery monitor")
                show: editor._hasPeukertExponent || editor._hasChargeEfficiency || editor._hasDischargeFloor || editor._hasSocBulkFinished
                visible: show

                SettingItemSpinBox {
                    name: qsTr("Peukert exponent")
                    item: editor.batteryPeukertExponentItem
                    show: editor._hasPeukertExponent
                    realFrom: 1
                    realTo: 1.5
                    realStepSize: 0.01
                    decimals: 2
                    function setValueConversion(v) { editor._changed(); return v }
                }
                SettingItemSpinBox {
                    name: qsTr("Charge efficiency factor")
                    item: editor.batteryChargeEfficiencyItem
                    show: editor._hasChargeEfficiency
                    realFrom: 0
                    realTo: 100
                    unit: "%"
                    function setValueConversion(v) { editor._changed(); return v }
                }
                SettingItemSpinBox {
                    name: qsTr("Discharge floor")
                    item: editor.dischargeFloorItem
                    show: editor._hasDischargeFloor
                    realFrom: 0
                    realTo: 99
                    unit: "%"
                    function setValueConversion(v) { editor._changed(); return v }
                }
                SettingItemSpinBox {
                    name: qsTr("State of charge when bulk finished")
                    item: editor.socWhenBulkFinishedItem
                    show: editor._hasSocBulkFinished
                    realFrom: 0
                    realTo: 100
                    unit: "%"
                    function setValueConversion(v) { editor._changed(); return v }
                }
            }
        }
    }
}
