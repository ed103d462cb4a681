import QtQuick
import qml

// The two stages of the grid code's interface protection. The 10-minute
// over-voltage row alone does not make the page worth an entry.
SettingsPage {
    id: root

    readonly property bool hasData: stage1Group.show || stage2Group.show

    // A member of the grid settings; null while the page has no items or
    // the series lacks the member.
    function _item(name) {
        return items !== null && items.grid_settings[name] !== undefined ? items.grid_settings[name] : null
    }

    title: qsTr("Interface protection")

    ItemsGroup {
        id: overVoltageGroup
        objectName: "overVoltageGroup"
        show: overVoltageRow.show

        GridCodeSettingItemSpinBox {
            id: overVoltageRow
            objectName: "overVoltageRow"
            name: qsTr("Over voltage U> (10 min. running mean)")
            description: qsTr("as % of Un")
            item: root._item("acInIpOverVoltage")
        }
    }

    ItemsGroup {
        id: stage1Group
        objectName: "stage1Group"
        headerText: qsTr("Stage 1")
        show: stage1VoltageLowRow.show || stage1VoltageLowDelayRow.show || stage1VoltageHighRow.show || stage1VoltageHighDelayRow.show || stage1FreqLowRow.show || stage1FreqLowDelayRow.show || stage1FreqHighRow.show || stage1FreqHighDelayRow.show

        GridCodeSettingItemSpinBox {
            id: stage1VoltageLowRow
            objectName: "stage1VoltageLowRow"
            name: qsTr("Low voltage U<")
            description: qsTr("as % of Un")
            item: root._item("acInIpStage1VoltageLow")
        }
        GridCodeSettingItemSpinBox {
            id: stage1VoltageLowDelayRow
            objectName: "stage1VoltageLowDelayRow"
            name: qsTr("Trip delay U<")
            item: root._item("acInIpStage1VoltageLowDelay")
        }
        GridCodeSettingItemSpinBox {
            id: stage1VoltageHighRow
            objectName: "stage1VoltageHighRow"
            name: qsTr("High voltage U>")
            description: qsTr("as % of Un")
            item: root._item("acInIpStage1VoltageHigh")
        }
        GridCodeSettingItemSpinBox {
            id: stage1VoltageHighDelayRow
            objectName: "stage1VoltageHighDelayRow"
            name: qsTr("Trip delay U>")
            item: root._item("acInIpStage1VoltageHighDelay")
        }
        GridCodeSettingItemSpinBox {
            id: stage1FreqLowRow
            objectName: "stage1FreqLowRow"
            name: qsTr("Low frequency f<")
            item: root._item("acInIpStage1FreqLow")
        }
        GridCodeSettingItemSpinBox {
            id: stage1FreqLowDelayRow
            objectName: "stage1FreqLowDelayRow"
            name: qsTr("Trip delay f<")
            item: root._item("acInIpStage1FreqLowDelay")
        }
        GridCodeSettingItemSpinBox {
            id: stage1FreqHighRow
            objectName: "stage1FreqHighRow"
            name: qsTr("High frequency f>")
            item: root._item("acInIpStage1FreqHigh")
        }
        GridCodeSettingItemSpinBox {
            id: stage1FreqHighDelayRow
            objectName: "stage1FreqHighDelayRow"
            name: qsTr("Trip delay f>")
            item: root._item("acInIpStage1FreqHighDelay")
        }
    }

    ItemsGroup {
        id: stage2Group
        objectName: "stage2Group"
        headerText: qsTr("Stage 2")
        show: stage2VoltageLowRow.show || stage2VoltageLowDelayRow.show || stage2VoltageHighRow.show || stage2VoltageHighDelayRow.show || stage2FreqLowRow.show || stage2FreqLowDelayRow.show || stage2FreqHighRow.show || stage2FreqHighDelayRow.show

        GridCodeSettingItemSpinBox {
            id: stage2VoltageLowRow
            objectName: "stage2VoltageLowRow"
            name: qsTr("Low voltage U<")
            description: qsTr("as % of Un")
            item: root._item("acInIpStage2VoltageLow")
        }
        GridCodeSettingItemSpinBox {
            id: stage2VoltageLowDelayRow
            objectName: "stage2VoltageLowDelayRow"
            name: qsTr("Trip delay U<")
            item: root._item("acInIpStage2VoltageLowDelay")
        }
        GridCodeSettingItemSpinBox {
            id: stage2VoltageHighRow
            objectName: "stage2VoltageHighRow"
            name: qsTr("High voltage U>")
            description: qsTr("as % of Un")
            item: root._item("acInIpStage2VoltageHigh")
        }
        GridCodeSettingItemSpinBox {
            id: stage2VoltageHighDelayRow
            objectName: "stage2VoltageHighDelayRow"
            name: qsTr("Trip delay U>")
            item: root._item("acInIpStage2VoltageHighDelay")
        }
        GridCodeSettingItemSpinBox {
            id: stage2FreqLowRow
            objectName: "stage2FreqLowRow"
            name: qsTr("Low frequency f<")
            item: root._item("acInIpStage2FreqLow")
        }
        GridCodeSettingItemSpinBox {
            id: stage2FreqLowDelayRow
            objectName: "stage2FreqLowDelayRow"
            name: qsTr("Trip delay f<")
            item: root._item("acInIpStage2FreqLowDelay")
        }
        GridCodeSettingItemSpinBox {
            id: stage2FreqHighRow
            objectName: "stage2FreqHighRow"
            name: qsTr("High frequency f>")
            item: root._item("acInIpStage2FreqHigh")
        }
        GridCodeSettingItemSpinBox {
            id: stage2FreqHighDelayRow
            objectName: "stage2FreqHighDelayRow"
            name: qsTr("Trip delay f>")
            item: root._item("acInIpStage2FreqHighDelay")
        }
    }
}
