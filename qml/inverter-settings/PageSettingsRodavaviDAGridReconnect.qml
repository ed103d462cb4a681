import QtQuick
import qml

// The conditions of the grid code under which the unit connects again
// after a protection tripped.
SettingsPage {
    id: root

    readonly property bool hasData: reconnectGroup.show

    // A member of the grid settings; null while the page has no items or
    // the series lacks the member.
    function _item(name) {
        return items !== null && items.grid_settings[name] !== undefined ? items.grid_settings[name] : null
    }

    title: qsTr("Reconnect after trip")

    ItemsGroup {
        id: reconnectGroup
        objectName: "reconnectGroup"
        headerText: qsTr("Reconnect after trip")
        show: waitingTimeRow.show || powerRateRow.show || freqLowRow.show || freqHighRow.show || voltageLowRow.show || voltageHighRow.show || voltageLowDelayRow.show || voltageHighDelayRow.show

        GridCodeSettingItemSpinBox {
            id: waitingTimeRow
            objectName: "waitingTimeRow"
            name: qsTr("Waiting time")
            item: root._item("acInGridReconnectWaitingTime")
        }
        GridCodeSettingItemSpinBox {
            id: powerRateRow
            objectName: "powerRateRow"
            name: qsTr("Power rate 100% per")
            item: root._item("acInGridReconnectPowerRate")
        }
        GridCodeSettingItemSpinBox {
            id: freqLowRow
            objectName: "freqLowRow"
            name: qsTr("Low frequency")
            item: root._item("acInGridReconnectFreqLow")
        }
        GridCodeSettingItemSpinBox {
            id: freqHighRow
            objectName: "freqHighRow"
            name: qsTr("High frequency")
            item: root._item("acInGridReconnectFreqHigh")
        }
        GridCodeSettingItemSpinBox {
            id: voltageLowRow
            objectName: "voltageLowRow"
            name: qsTr("Low voltage")
            item: root._item("acInGridReconnectVoltageLow")
        }
        GridCodeSettingItemSpinBox {
            id: voltageHighRow
            objectName: "voltageHighRow"
            name: qsTr("High voltage")
            item: root._item("acInGridReconnectVoltageHigh")
        }
        GridCodeSettingItemSpinBox {
            id: voltageLowDelayRow
            objectName: "voltageLowDelayRow"
            name: qsTr("Trip delay U<")
            item: root._item("acInGridReconnectVoltageLowDelay")
        }
        GridCodeSettingItemSpinBox {
            id: voltageHighDelayRow
            objectName: "voltageHighDelayRow"
            name: qsTr("Trip delay U>>")
            item: root._item("acInGridReconnectVoltageHighDelay")
        }
    }
}
