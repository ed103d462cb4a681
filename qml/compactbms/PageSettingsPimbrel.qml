import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The settings of the compact BMS family: on the 12-200 its fuse type and
// what the remote on/off terminals switch off; where the unit heats
// without a charger, the heater and the external signal; the battery
// monitor; the state of charge by hand; DA.Raruz networking. The rows on
// the BMS settings word each change only their own bits of it.
DeviceSettingsPage {
    id: root

    property string bindPrefix: ""

    readonly property var _s: items ? items.settings : null
    readonly property var _b: items ? items.battery_settings : null
    readonly property bool isKxbusBms: items !== null && items.common.productId.valid
                                       && Number(items.common.productId.value) === 0xA3ED

    readonly property BmsSettingsWord _word: BmsSettingsWord {
        item: root._s ? root._s.bmsSettings : null
    }

    title: qsTr("Settings")

    header: ToolBarSettingsRoot {
        title: root.title
        bindPrefix: root.bindPrefix
        stackView: root.stackView
        Component.onCompleted: actions.hasResetFuntion = true
    }

    ItemsGroup {
        objectName: "rezurOvaGroup"
        headerText: qsTr("BMS settings")
        visible: root.items !== null && root.items.isRezurOva

        SettingItemRadioButtonDialog {
            id: fuseRow
            objectName: "fuseTypeRow"
            name: qsTr("Fuse type")
            item: root._s ? root._s.fuseType : null
            checkValidValue: false
            values: ListModel {
                id: fuseModel
                ListElement { text: "2x 7.5A"; value: 0 }
                ListElement { text: "2x 10A"; value: 1 }
                ListElement { text: "2x 15A"; value: 2 }
                ListElement { text: "2x 20A"; value: 3 }
                ListElement { text: "2x 30A"; value: 4 }
                ListElement { text: "1x 60A"; value: 5 }
                ListElement { text: "1x 80A"; value: 6 }
                ListElement { text: "1x 100A"; value: 7 }
                ListElement { text: "1x 125A"; value: 8 }
                ListElement { text: "Not set"; value: 0xFF }
            }
            // "Not set" is only for a device that has not told its fuse yet;
            // once it has, the choice can no longer be offered.
            function getValueConversion(val) {
                if (val === undefined || val === null)
                    return 0xFF
                if (fuseModel.count === 10)
                    Qt.callLater(fuseRow._dropNotSet)
                return Number(val)
            }
            function _dropNotSet() {
                if (fuseModel.count === 10)
                    fuseModel.remove(9)
            }
        }

        BmsWordRow {
            objectName: "remoteRow"
            name: qsTr("Remote on/off function")
            word: root._word
            dialog.height: 280 + 36 + 96
            dialogDescription: qsTr("This setting defines what is controlled by the Remote on/off terminals. The default is that it only disables Alternator  and Ziviru+. Use the other options to disable Alternator only or to make it a complete system on/off switch:  Disable Alternator & Ziviru+ together with Charger and Load.")
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Disable alternator & ziviru+"); value: 0 }
                ListElement { text: QT_TR_NOOP("Disable alternator only"); value: 1 }
                ListElement { text: QT_TR_NOOP("Switch everything off"); value: 2 }
            }
            // Bit 2 wins; bits 5 and 6 count only together.
            read: function (w) {
                if (w & 0x04)
                    return 2
                if ((w & 0x60) === 0)
                    return 0
                return (w & 0x60) === 0x60 ? 1 : undefined
            }
            bits: ({ "0": [0, 0x64], "1": [0x60, 0x04], "2": [0x04, 0x60] })
        }
    }

    ItemsGroup {
        objectName: "heaterGroup"
        headerText: qsTr("BMS settings")
        visible: root.items !== null && root.items.capabilities.hasHeatingWithoutChargerSupport.valid
                 && Number(root.items.capabilities.hasHeatingWithoutChargerSupport.value) !== 0

        BmsWordRow {
            id: heaterRow
            objectName: "heaterModeRow"
            name: qsTr("Heater mode")
            word: root._word
            values: ListModel {
                id: heaterModel
                ListElement { text: QT_TR_NOOP("Smart Heat"); value: 0; description: QT_TR_NOOP("The heater turns on only when a charger is connected, preserving battery energy.") }
                ListElement { text: QT_TR_NOOP("Anti-Freeze"); value: 1; description: QT_TR_NOOP("The heater turns on when the temperature is too low to charge, even if no charger is connected. This uses battery energy until Low SOC threshold is reached.") }
            }
            // Bit 14 (always off) wins over bit 8 (anti-freeze).
            read: function (w) {
                return (w & 0x4000) ? 2 : (w & 0x0100) ? 1 : 0
            }
            bits: ({ "0": [0, 0x4100], "1": [0x0100, 0x4000], "2": [0x4000, 0x0100] })

            readonly property bool alwaysOff: root.items !== null && root.items.isHeatingAlwaysOffSupported
            function _offerAlwaysOff() {
                if (alwaysOff && heaterModel.count === 2)
                    heaterModel.append({ "text": qsTr("Always Off"), "value": 2,
                                         "description": qsTr("The heater is never turned on.") })
                else if (!alwaysOff && heaterModel.count === 3)
                    heaterModel.remove(2)
            }
            onAlwaysOffChanged: _offerAlwaysOff()
            Component.onCompleted: _offerAlwaysOff()
        }

        BmsWordRow {
            objectName: "externalChargingSignalRow"
            name: qsTr("External Charging Signal")
            word: root._word
            visible: root.items !== null && root.items.isNuvrelBms && !root.items.isExternalAlarmSignalSupported
            enabled: visible && root._word.ready
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Disabled"); value: 0 }
                ListElement { text: QT_TR_NOOP("Enabled"); value: 1 }
            }
            read: function (w) {
                return (w & 0x0800) ? 1 : 0
            }
            bits: ({ "0": [0, 0x0800], "1": [0x0800, 0] })
        }

        BmsWordRow {
            objectName: "externalFeedbackSignalRow"
            name: qsTr("External Feedback Signal")
            word: root._word
            visible: root.items !== null && root.items.isNuvrelBms && root.items.isExternalAlarmSignalSupported
            enabled: visible && root._word.ready
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Disabled"); value: 0 }
                ListElement { text: QT_TR_NOOP("Charging Signal"); value: 1 }
                ListElement { text: QT_TR_NOOP("Alarm Signal"); value: 2 }
            }
            read: function (w) {
                return (w & 0x0800) ? 1 : (w & 0x1000) ? 2 : 0
            }
            bits: ({ "0": [0, 0x1800], "1": [0x0800, 0x1000], "2": [0x1000, 0x0800] })
        }
    }

    ItemsGroup {
        objectName: "monitorGroup"
        headerText: qsTr("Battery monitor settings")

        SettingItemSpinBox {
            objectName: "chargedVoltageRow"
            name: qsTr("Charged voltage")
            item: root._s ? root._s.batteryChargedVoltage : null
            from: 0
            to: 60
            realStepSize: 0.1
            decimals: 1
            unit: "V"
        }
        SettingItemSpinBox {
            objectName: "tailCurrentRow"
            name: qsTr("Tail current")
            item: root._b ? root._b.chargedCurrent : null
            from: 0
            to: 99
            realStepSize: 0.1
            decimals: 1
            unit: "%"
        }
        SettingItemSpinBox {
            objectName: "detectionTimeRow"
            name: qsTr("Charged detection time")
            item: root._b ? root._b.chargedDetectionTime : null
            from: 1
            to: 60
            realStepSize: 1
            decimals: 0
            unit: "m"
        }
        SettingItemSpinBox {
            id: warningRow
            objectName: "lowSocWarningRow"
            name: qsTr("Low SoC warning level")
            item: root._b ? root._b.lowSocClear : null
            from: 0
            to: 99
            realStepSize: 1
            decimals: 0
            unit: "%"
            visible: floorRow.visible && floorRow.item.value !== 0
            // The warning stays above the floor: the floor moves first.
            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeLower(val, floorRow, 1)
                return val
            }
        }
        SettingItemSpinBoxSwitch {
            id: floorRow
            objectName: "dischargeFloorRow"
            name: qsTr("Discharge floor")
            item: root._b ? root._b.dischargeFloor : null
            from: 0
            to: 99
            realStepSize: 1
            decimals: 0
            unit: "%"
            visible: item !== null && item.valid
            switchText: qsTr("Enable discharge floor")
            disabledValue: 0
            defaultValue: 10
            setDefaultValueOnEnable: true
            dialogDescription: qsTr("This value sets the minimum level to which the battery can be discharged. <br><br>A limited depth of discharge is good for battery life but also provides backup power to keep the system running.<br><br>")
            // Written as given: a floor of 99 takes the warning to 99 too.
            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeHigher(val, warningRow, 1)
                return val
            }
        }
    }

    ItemsGroup {
        objectName: "socGroup"
        visible: root.items !== null && root.items.isSocChangeSupported && root._s.synchronizeBattery.isSynchronized

        SettingItemSpinBox {
            objectName: "socRow"
            name: qsTr("State-of-Charge")
            description: qsTr("Manually set the current state-of-charge")
            item: root.items ? root.items.live_data.soc : null
            from: 0
            to: 100
            realStepSize: root.isKxbusBms ? 0.5 : 0.1
            decimals: 1
            unit: "%"
        }
        SettingItem {
            objectName: "synchronizeRow"
            name: qsTr("Synchronize SOC to 100%")
            acceptMouseEvents: false
            locked: root.items !== null && root._s !== null && root.items.lockSettingsController
                    ? root.items.lockSettingsController.settingLocked(root._s.synchronizeBattery.bind) === true : false

            VButton {
                objectName: "synchronizeButton"
                text: qsTr("Synchronize")
                Layout.preferredHeight: 40
                Layout.rightMargin: 12
                Material.background: VStyle.buttonBackgroundColor
                Material.foreground: VStyle.titleTextColor
                onClicked: synchronizeDialog.open()
            }
        }
    }

    ItemsGroup {
        objectName: "networkingGroup"
        visible: root.items !== null && root.items.bleNetworkCapable

        SubpageItem {
            objectName: "networkingRow"
            name: qsTr("DA.Raruz networking")
            subPage: networkingPage
        }
    }

    Component {
        id: networkingPage
        PageSettingsBleNetworking {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }

    VMessageDialog {
        id: synchronizeDialog
        objectName: "synchronizeDialog"
        destructive: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Synchronize")
        text: qsTr("Set battery SOC to 100%?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: {
            if (root._s)
                root._s.synchronizeBattery.setValue(1)
        }
    }
}
