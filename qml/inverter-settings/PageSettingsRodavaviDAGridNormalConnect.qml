import QtQuick
import qml

// The conditions of the grid code under which the unit first connects to
// the grid; rows the grid code does not define stay hidden.
SettingsPage {
    id: root

    readonly property bool hasData: normalConnectGroup.show

    // A member of the grid settings; null while the page has no items or
    // the series lacks the member.
    function _item(name) {
        return items !== null && items.grid_settings[name] !== undefined ? items.grid_settings[name] : null
    }

    title: qsTr("Normal connect")

    ItemsGroup {
        id: normalConnectGroup
        objectName: "normalConnectGroup"
        headerText: qsTr("Normal connect")
        show: waitingTimeRow.show || powerRateRow.show || freqLowRow.show || freqHighRow.show || voltageLowRow.show || voltageHighRow.show

        GridCodeSettingItemSpinBox {
            id: waitingTimeRow
            objectName: "waitingTimeRow"
            name: qsTr("Waiting time")
            item: root._item("acInGridNormalConnectWaitingTime")
        }
        GridCodeSettingItemSpinBox {
            id: powerRateRow
            objectName: "powerRateRow"
            name: qsTr("Power rate 100% per")
            item: root._item("acInGridNormalConnectPowerRate")
        }
        GridCodeSettingItemSpinBox {
            id: freqLowRow
            objectName: "freqLowRow"
            name: qsTr("Low frequency")
            item: root._item("acInGridNormalConnectFreqLow")
        }
        GridCodeSettingItemSpinBox {
            id: freqHighRow
            objectName: "freqHighRow"
            name: qsTr("High frequency")
            item: root._item("acInGridNormalConnectFreqHigh")
        }
        GridCodeSettingItemSpinBox {
            id: voltageLowRow
            objectName: "voltageLowRow"
            name: qsTr("Low voltage")
            item: root._item("acInGridNormalConnectVoltageLow")
        }
        GridCodeSettingItemSpinBox {
            id: voltageHighRow
            objectName: "voltageHighRow"
            name: qsTr("High voltage")
            item: root._item("acInGridNormalConnectVoltageHigh")
        }
    }
}
