import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml
import "SmartChargerCurrents.js" as Currents

// The charge current of a smart AC charger: the choice between its low and
// high current, or the number itself with quick picks where the model
// takes any current in its range.
Loader {
    // The battery page: its items and the state the rows share.
    property Item page: null

    width: parent ? parent.width : 0
    active: page !== null
    sourceComponent: Component {
        ItemsGroupSection {
            ItemsGroup {
                objectName: "currentChoiceGroup"
                headerText: qsTr("Maximum charge current")
                show: page._caps !== null && page._caps.hasFullCurrentRange.value === 0

                ButtonGroup { id: currentGroup }

                // What the page selects from the device's mode writes nothing; only
                // the user's own choice does.
                SettingItemRadioButton {
                    objectName: "lowCurrentRow"
                    readonly property int mode: page._number(item)
                    name: Currents.currentText(page._live ? page._live.lowCurrent : null)
                    valueText: Currents.capacityHint("<", page._live ? page._live.lowCurrent : null)
                    item: page._battery ? page._battery.lowCurrentMode : null
                    group: currentGroup
                    checkedValue: 1
                    checked: mode === 1 || mode === 2
                }
                SettingItemRadioButton {
                    objectName: "highCurrentRow"
                    name: Currents.currentText(page._live ? page._live.highCurrent : null)
                    valueText: Currents.capacityHint(">", page._live ? page._live.lowCurrent : null)
                    item: page._battery ? page._battery.lowCurrentMode : null
                    group: currentGroup
                    checkedValue: 0
                    checked: item !== null && item.valid && Number(item.value) === 0
                }
            }

            ItemsGroup {
                SettingItemSpinBox {
                    id: chargeCurrentRow
                    objectName: "chargeCurrentRow"
                    name: qsTr("Maximum charge current")
                    item: page._battery ? page._battery.chargeCurrentLimit : null
                    visible: page._caps !== null && page._caps.hasFullCurrentRange.value === 1
                    realFrom: page._valid(page._live ? page._live.minCurrent : null) ? Number(page._live.minCurrent.value) : 0
                    realTo: isFinite(page._maxCurrent) ? page._maxCurrent : 1000
                    realStepSize: 0.1
                    decimals: 1
                    unit: "A"

                    // Quick picks above the number: the one equal to the number is
                    // marked, and choosing one puts its current in the field.
                    customContent: ListView {
                        objectName: "currentPicks"
                        width: parent ? parent.width : 0
                        height: 150
                        interactive: false
                        model: [
                            { "text": qsTr("Minimum current (%1A)"), "item": page._live ? page._live.minCurrent : null },
                            { "text": qsTr("Low current (%1A)"), "item": page._live ? page._live.lowCurrent : null },
                            { "text": qsTr("Maximum current (%1A)"), "item": page._live ? page._live.highCurrent : null }
                        ]
                        delegate: ItemDelegate {
                            required property var modelData
                            required property int index
                            readonly property real current: page._number(modelData.item)
                            objectName: "currentPick" + index
                            width: ListView.view ? ListView.view.width : 0
                            height: 50
                            text: modelData.text.arg(current.toFixed(1))
                            highlighted: Math.abs(Number(chargeCurrentRow.tempRealValue) - current) < 1e-9
                            onClicked: chargeCurrentRow.tempRealValue = current
                        }
                    }
                }
            }
        }
    }
}
