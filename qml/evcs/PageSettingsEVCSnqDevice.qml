import QtQuick
import qml

// The energy-management settings the EV charging station applies together
// with an NQ gateway, and the row that leads to the link itself.
SettingsPage {
    id: root
    objectName: "pageSettingsEVCSnqDevice"

    property string bindPrefix: ""
    readonly property var _nq: items && items.nqcommunication ? items.nqcommunication : null
    readonly property var _position: items && items.general ? items.general.chargerPosition : null
    readonly property int _positionValue: _position && _position.valid && _position.value !== undefined
                                          && _position.value !== null ? Number(_position.value) : -1
    readonly property EVCSNqSettingsCopy settingsCopy: EVCSNqSettingsCopy {
        item: root._nq ? root._nq.nqsettings : null
    }

    function setNqSettings(index, value) {
        settingsCopy.setNqSettings(index, value)
    }

    title: qsTr("NQ Device")

    ZUdiItem {
        id: noItem
    }

    ItemsGroup {
        headerText: qsTr("Communication")

        SubpageItem {
            objectName: "selectedNqRow"
            name: qsTr("Selected NQ")
            value: Number(root.settingsCopy.nqEnabled) === 0
                   ? qsTr("None")
                   : root.settingsCopy.nqip + "\n" + root.settingsCopy.nqid
            subPage: root.commPage
        }
    }

    ItemsGroup {
        headerText: qsTr("Settings")

        SettingItemSpinBox {
            objectName: "socStartRow"
            name: qsTr("Start charging at backup battery SOC")
            item: root._nq ? root._nq.socStart : noItem
            from: 1
            to: 100
            stepSize: 1
            decimals: 0
            unit: "%"
        }
        SettingItemSpinBox {
            objectName: "minSocRow"
            name: qsTr("Stop charging at backup battery SOC, if off grid")
            item: root._nq ? root._nq.minSoc : noItem
            from: 1
            to: 100
            stepSize: 1
            decimals: 0
            unit: "%"
        }
        SettingItemSwitch {
            objectName: "allowBattGridRow"
            name: qsTr("Allow Battery/Grid power for auto mode")
            item: root._nq ? root._nq.allowBattGrid : noItem
        }
        SettingItemSwitch {
            objectName: "lowExcessRow"
            name: qsTr("Allow low excess solar power for auto mode")
            item: root._nq ? root._nq.allowLowExcessSolarPower : noItem
            visible: item.valid
        }
        SettingItemSpinBox {
            objectName: "battGridTimeoutRow"
            name: qsTr("Battery/grid power timeout")
            item: root._nq ? root._nq.battgridTimeout : noItem
            from: 5
            to: 65535
            stepSize: 1
            decimals: 0
            unit: qsTr("minutes")
        }
        SettingItemSwitch {
            objectName: "overloadRow"
            name: qsTr("Overload Protection")
            item: root._nq ? root._nq.overloadprotection : noItem
        }
        SettingItemSpinBox {
            objectName: "maxInverterPowerRow"
            name: qsTr("Max inverter power")
            item: root._nq ? root._nq.maxInverterPower : noItem
            visible: item.valid
            from: 1
            to: 65535
            stepSize: 1
            decimals: 0
            unit: "kW"
        }
        SettingItemText {
            objectName: "inputLimitRow"
            name: qsTr("Input current limit")
            item: root._nq ? root._nq.inputCurrentLimit : noItem
            visible: root._positionValue === 0
            enabled: false
            text: item.valid && item.value !== undefined && item.value !== null
                  ? (Number(item.value) / 10).toFixed(1) + "A" : ""
        }
        SettingItemSpinBox {
            objectName: "inputLimitSettRow"
            name: qsTr("Input current limit")
            item: root._nq ? root._nq.inputCurrentLimitSett : noItem
            visible: item.valid && root._positionValue === 1
            from: 0
            to: 100
            realStepSize: 0.1
            stepSize: 1
            decimals: 1
            unit: ""
            // Tenths on the wire; the item's converter scales the write.
            function getValueConversion(v) {
                return Number(v) / 10
            }
        }
        SettingItemSwitch {
            objectName: "batteryEmulationRow"
            name: qsTr("Backup battery emulation")
            item: root._nq ? root._nq.batteryEmulation : noItem
            visible: item.valid
        }
    }

    // Built with this page and kept between visits, out of the scene until
    // its row pushes it.
    property Item commPage: PageSettingsEVCSnqDeviceComm {
        bindPrefix: root.bindPrefix
        items: root.items
    }
}
