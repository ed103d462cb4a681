import QtQuick
import qml

// How the output power follows the grid frequency: a group is offered only
// when the grid code defines all five of its parameters.
SettingsPage {
    id: root

    readonly property bool hasData: overFrequencyGroup.show || underFrequencyGroup.show

    // A member of the grid settings; null while the page has no items or
    // the series lacks the member.
    function _item(name) {
        return items !== null && items.grid_settings[name] !== undefined ? items.grid_settings[name] : null
    }

    title: qsTr("Power response to frequency deviation")

    ItemsGroup {
        id: overFrequencyGroup
        objectName: "overFrequencyGroup"
        headerText: qsTr("Over frequency")
        show: overStartRow.show && overStartDelayRow.show && overStopRow.show && overStopDelayRow.show && overDroopRow.show

        GridCodeSettingItemSpinBox {
            id: overStartRow
            objectName: "overStartRow"
            name: qsTr("Start freq f>")
            item: root._item("acInPfOverFreqStart")
        }
        GridCodeSettingItemSpinBox {
            id: overStartDelayRow
            objectName: "overStartDelayRow"
            name: qsTr("Start delay f>")
            item: root._item("acInPfOverFreqStartDelay")
        }
        GridCodeSettingItemSpinBox {
            id: overStopRow
            objectName: "overStopRow"
            name: qsTr("Stop frequency f>")
            item: root._item("acInPfOverFreqStop")
        }
        GridCodeSettingItemSpinBox {
            id: overStopDelayRow
            objectName: "overStopDelayRow"
            name: qsTr("Stop delay f>")
            item: root._item("acInPfOverFreqStopDelay")
        }
        GridCodeSettingItemSpinBox {
            id: overDroopRow
            objectName: "overDroopRow"
            name: qsTr("Droop f>")
            item: root._item("acInPfOverFreqDroop")
        }
    }

    ItemsGroup {
        id: underFrequencyGroup
        objectName: "underFrequencyGroup"
        headerText: qsTr("Under frequency")
        show: underStartRow.show && underStartDelayRow.show && underStopRow.show && underStopDelayRow.show && underDroopRow.show

        GridCodeSettingItemSpinBox {
            id: underStartRow
            objectName: "underStartRow"
            name: qsTr("Start freq f<")
            item: root._item("acInPfUnderFreqStart")
        }
        GridCodeSettingItemSpinBox {
            id: underStartDelayRow
            objectName: "underStartDelayRow"
            name: qsTr("Start delay f<")
            item: root._item("acInPfUnderFreqStartDelay")
        }
        GridCodeSettingItemSpinBox {
            id: underStopRow
            objectName: "underStopRow"
            name: qsTr("Stop frequency f<")
            item: root._item("acInPfUnderFreqStop")
        }
        GridCodeSettingItemSpinBox {
            id: underStopDelayRow
            objectName: "underStopDelayRow"
            name: qsTr("Stop delay f<")
            item: root._item("acInPfUnderFreqStopDelay")
        }
        GridCodeSettingItemSpinBox {
            id: underDroopRow
            objectName: "underDroopRow"
            name: qsTr("Droop f<")
            item: root._item("acInPfUnderFreqDroop")
        }
    }
}
