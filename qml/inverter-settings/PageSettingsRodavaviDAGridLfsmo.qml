import QtQuick
import qml

// The limited frequency-sensitive mode for over-frequency. Worth an entry
// only when the grid code lets it be switched; the HS series has no switch.
SettingsPage {
    id: root

    readonly property bool hasData: lfsmoGroup.show

    // A member of the grid settings; null while the page has no items or
    // the series lacks the member.
    function _item(name) {
        return items !== null && items.grid_settings[name] !== undefined ? items.grid_settings[name] : null
    }

    title: qsTr("LFSM-O Mode")

    ItemsGroup {
        id: lfsmoGroup
        objectName: "lfsmoGroup"
        headerText: qsTr("LFSM-O Mode")
        show: enableRow.show

        GridCodeSettingItemSwitch {
            id: enableRow
            objectName: "enableRow"
            name: qsTr("Enable")
            item: root._item("enableLFSMO")
        }
    }

    ItemsGroup {
        id: overFrequencyGroup
        objectName: "overFrequencyGroup"
        headerText: qsTr("Over frequency power response")
        show: startRow.show && droopRow.show

        GridCodeSettingItemSpinBox {
            id: startRow
            objectName: "startRow"
            name: qsTr("Start freq f>")
            item: root._item("acInPfOverFreqStart")
        }
        GridCodeSettingItemSpinBox {
            id: droopRow
            objectName: "droopRow"
            name: qsTr("Droop f>")
            item: root._item("acInPfOverFreqDroop")
        }
    }
}
