import QtQuick
import qml

// The dynamic cutoff voltages of the preset on show in the preset editor: the
// low battery levels, kept apart, and the voltage for each discharge current.
Loader {
    // The preset editor: the preset on show, its feature flags and its change
    // mark.
    property Item editor: null

    width: parent ? parent.width : 0
    active: editor !== null
    sourceComponent: Component {
        ItemsGroupSection {
            ItemsGroup {
                headerText: qsTr("Dynamic cutoff")
                footerText: qsTr("Only voltage levels are stored in the preset. Dynamic cutoff functionality has to be manually enabled or disabled in the product battery settings page.")
                show: editor._hasDynamicCutOff
                visible: show
                enabled: show

                SettingItemSpinBox {
                    id: shutdownRow
                    name: qsTr("Low battery shut down")
                    item: editor.lowBatteryShutdownVoltageItem
                    realFrom: editor._deviceMin
                    realTo: editor._deviceMax
                    realStepSize: 0.01
                    decimals: 2
                    unit: "V"
                    function setValueConversion(v) {
                        editor._changed()
                        if (v >= editor.lowBatteryVoltageAlarmItem.value)
                            editor.lowBatteryVoltageAlarmItem.setValue(editor.adjustRangeHigher(v, restartRow.realTo, 0.1))
                        return v
                    }
                }
                SettingItemSpinBox {
                    id: restartRow
                    name: qsTr("Low battery restart & alarm")
                    item: editor.lowBatteryVoltageAlarmItem
                    realFrom: editor._deviceMin
                    realTo: editor._deviceMax
                    realStepSize: 0.01
                    decimals: 2
                    unit: "V"
                    function setValueConversion(v) {
                        editor._changed()
                        if (v <= editor.lowBatteryShutdownVoltageItem.value)
                            editor.lowBatteryShutdownVoltageItem.setValue(editor.adjustRangeLower(v, shutdownRow.realFrom, 0.1))
                        return v
                    }
                }
                SettingItemSpinBox {
                    name: qsTr("Charge detect")
                    item: editor.lowBatteryVoltageAlarmClearItem
                    realFrom: editor._deviceMin
                    realTo: editor._deviceMax
                    realStepSize: 0.01
                    decimals: 2
                    unit: "V"
                    function setValueConversion(v) { editor._changed(); return v }
                }
                Repeater {
                    model: [
                        { item: editor.dynCutoffF5Item, share: 0.005 },
                        { item: editor.dynCutoffF250Item, share: 0.25 },
                        { item: editor.dynCutoffF700Item, share: 0.7 },
                        { item: editor.dynCutoffF2000Item, share: 2 }
                    ]
                    SettingItemSpinBox {
                        required property var modelData
                        name: editor._hasDynamicCutOff
                              ? qsTr("Voltage for discharge current %1A")
                                .arg(Math.round((editor._capacity !== null && editor._capacity.valid ? editor._capacity.value : 0)
                                                * modelData.share))
                              : ""
                        item: modelData.item
                        realFrom: 0
                        realTo: 100
                        realStepSize: 0.01
                        decimals: 2
                        unit: "V"
                        function setValueConversion(v) { editor._changed(); return v }
                    }
                }
            }
        }
    }
}
