import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The settings of the modular BMS: battery bank, BMS options packed in one
// word, relay, charge cycle, battery-monitor levels, the state of charge and
// a fuse page per distributor on its bus. The NG variant sets its capacity
// and parallel strings itself.
DeviceSettingsPage {
    id: root

    property string bindPrefix: ""
    property bool isNG: false

    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property bool _connected: typeof connected === "undefined" || connected === true
    readonly property bool readyForLoadPages: _demo || (_connected && items !== null && items.allSettingsFetched)
    readonly property var _settingsManager: SettingsManager

    readonly property var _s: items ? items.settings : null
    readonly property var _caps: items ? items.capabilities : null
    readonly property var _bms: _s ? _s.bmsSettings : null
    // A bit row may only write once the device has confirmed the word: its
    // other bits are written back as they are.
    readonly property bool bmsWordReady: _bms !== null && _bms.valid && _bms.isSynchronized
    // The word last written by a bit row and not yet reported back, so that a
    // second row composes from it and does not undo the first.
    property var _pendingBmsWord: undefined
    property bool distributorsSeen: false

    function _present(item) {
        return item !== null && item !== undefined && item.valid && Number(item.value) !== 0
    }
    function _exactlyOne(item) {
        return item !== null && item !== undefined && item.valid && Number(item.value) === 1
    }
    function bmsBit(mask) {
        return _bms && _bms.valid ? ((Number(_bms.value) & mask) !== 0 ? 1 : 0) : undefined
    }
    // The whole word with only `mask` set or cleared.
    function composeBmsWord(mask, on) {
        var base = _pendingBmsWord !== undefined ? _pendingBmsWord : Number(_bms.value)
        var word = on ? (base | mask) : (base & ~mask)
        _pendingBmsWord = word
        return word
    }
    function _absorptionMinutes(hours) {
        if (hours === undefined || hours === null)
            return hours
        return 60 * Math.round(Number(hours) * 100) / 100
    }

    Connections {
        target: root._bms
        function onValueChanged() {
            root._pendingBmsWord = undefined
        }
    }

    title: qsTr("Settings")

    header: ToolBarSettingsRoot {
        title: root.title
        bindPrefix: root.bindPrefix
        stackView: root.stackView
    }

    CardSettingsNotification {
        objectName: "settingsFileCard"
        width: parent ? parent.width : 0
        title: qsTr("Settings file imported")
        description: qsTr("All differences are marked up in orange, check the changes and apply or discard them.")
        standardButtons: Dialog.Apply | Dialog.Discard
        show: root._settingsManager !== null && root._settingsManager.settingsLoaded === true
        onAccepted: root._settingsManager.commitSettings()
        onCanceled: root._settingsManager.discardSettings()
    }

    ItemsGroup {
        objectName: "systemGroup"
        headerText: qsTr("System settings")

        SettingItemRadioButtonDialog {
            objectName: "batteryVoltageRow"
            name: qsTr("Battery bank voltage")
            item: root._s ? (root._s.batteryVoltage.valid ? root._s.batteryVoltage : root._s.batteryVoltageSetting) : null
            values: ListModel {
                id: voltageModel
                ListElement { text: "12V"; value: 12 }
                ListElement { text: "24V"; value: 24 }
                ListElement {
                    text: "36V"
                    value: 36
                    hideElement: function () {
                        return !root._exactlyOne(root._caps ? root._caps.has36VoltSystem : null)
                    }
                }
                ListElement { text: "48V"; value: 48 }
            }
            // A reported 36 V shows on the button; the dialog offers it only
            // with the capability.
        }
        SettingItemSpinBox {
            objectName: "capacityRow"
            name: qsTr("Battery bank capacity")
            item: root._s ? root._s.batteryCapacity : null
            from: 1
            to: 9999
            realStepSize: 1
            decimals: 0
            unit: "Ah"
            enabled: !root.isNG
        }
        SettingItemSpinBox {
            objectName: "parallelRow"
            name: qsTr("Number of batteries in parallel")
            item: root._s ? root._s.parallelBatteries : null
            from: 1
            to: 20
            realStepSize: 1
            decimals: 0
            visible: !root.isNG
            dialogDescription: qsTr("This is the number of parallel battery strings. <br>The BMS algorithm will use this value to optimize the charging voltage.")
        }
    }

    ItemsGroup {
        objectName: "bmsGroup"
        headerText: qsTr("BMS settings")

        BmsBitRow {
            objectName: "directionRow"
            name: qsTr("Current measurement direction")
            mask: 0x80
            visible: root._present(root._caps ? root._caps.hasReversedCurrentSupport : null)
            capable: visible
            dialogDescription: qsTr("Select which side of the BMS the batteries are connected to.<br>This configuration will be used to perform the proper calculations based on the direction of the current flow.<br><br><b>Important:</b> A wiring swap is required for reversed current measurement.<br>")
                               + "<a href='" + Utils.shortLink("tavok-rezur-ova-reversed-current") + "'>"
                               + qsTr(" Check the manual for more details.") + "</a>"
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Normal"); value: 0; description: QT_TR_NOOP("The batteries are connected on the left side of the BMS.") }
                ListElement { text: QT_TR_NOOP("Reversed"); value: 1; description: QT_TR_NOOP("The batteries are connected on the right side of the BMS.") }
            }
        }
        BmsBitRow {
            objectName: "preAlarmRow"
            name: qsTr("Pre-alarm")
            mask: 0x1
            capable: root._present(root._caps ? root._caps.hasPreAlarm : null)
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Disabled"); value: 0 }
                ListElement { text: QT_TR_NOOP("Enabled"); value: 1 }
            }
        }
    }

    ItemsGroup {
        objectName: "relayGroup"
        headerText: qsTr("Relay settings")

        SettingItemRadioButtonDialog {
            objectName: "relayModeRow"
            name: qsTr("Relay mode")
            item: root._s ? root._s.bmsRelayMode : null
            values: ListModel {
                id: relayModel
                ListElement { text: QT_TR_NOOP("Alarm relay"); value: 0; description: QT_TR_NOOP("Relay is driven by the alarm status.") }
                ListElement { text: QT_TR_NOOP("Alternator ATC"); value: 1; description: QT_TR_NOOP("The relay activates only when the contactor is closed. Before opening, Alternator ATC opens first, followed by the contactor 2 seconds later, ensuring the alternator regulator shuts off before battery disconnection..") }
                ListElement {
                    text: QT_TR_NOOP("Indicator light")
                    value: 2
                    description: ""
                    hideElement: function () {
                        return !root._exactlyOne(root._caps ? root._caps.hasReversedCurrentSupport : null)
                    }
                }
            }
            Component.onCompleted: {
                relayModel.setProperty(2, "description",
                                       qsTr("Connect a light to the relay terminals to indicate the BMS status through different patterns. ")
                                       + "<a href='" + Utils.shortLink("tavok-rezur-ova-bms-settings") + "'>"
                                       + qsTr("Check the manual for more details.") + "</a>")
            }
        }
        BmsBitRow {
            objectName: "alarmRelayModeRow"
            name: qsTr("Alarm relay mode")
            mask: 0x2
            visible: root._s !== null && root._s.bmsRelayMode.valid && Number(root._s.bmsRelayMode.value) === 0
            capable: visible
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Intermittent"); value: 0 }
                ListElement { text: QT_TR_NOOP("Continuous"); value: 1 }
            }
        }
    }

    ItemsGroup {
        objectName: "kbsrGroup"
        headerText: qsTr("KBSR settings")

        BmsBitRow {
            objectName: "dischargeLimitRow"
            name: qsTr("Discharge Current Limit at pre-alarm")
            mask: 0x8
            values: ListModel {
                ListElement { text: QT_TR_NOOP("No"); value: 0 }
                ListElement { text: QT_TR_NOOP("Yes"); value: 1 }
            }
        }
        SettingItemTimer {
            objectName: "absorptionTimeRow"
            name: qsTr("Absorption time")
            item: root._s ? root._s.repAbsDuration : null
            maximumTime: 1440
            // The device keeps hours; the row works in minutes.
            function getValueConversion(val) {
                return root._absorptionMinutes(val)
            }
            function setValueConversion(val) {
                return Number(val) / 60
            }
        }
        SettingItemSpinBox {
            objectName: "repeatIntervalRow"
            name: qsTr("Repeated absorption interval")
            item: root._s ? root._s.repAbsInterval : null
            from: 1
            to: 45
            realStepSize: 1
            decimals: 0
            unit: qsTr(" days")
            valueText: {
                if (!item || !item.valid)
                    return "--"
                var v = Number(item.value)
                if (v === 1)
                    return qsTr("Every day")
                return qsTr("Every %1%2").arg(Number.isInteger(v) ? v.toFixed(0) : v.toFixed(1)).arg(unit)
            }
        }
        SettingItemSpinBox {
            objectName: "socThresholdRow"
            name: qsTr("SoC threshold")
            item: root._s ? root._s.socThreshold : null
            from: 0
            to: 100
            realStepSize: 1
            decimals: 0
            unit: "%"
            dialogDescription: qsTr("A new charge cycle will be initiated as soon as the battery state of charge drops below this threshold")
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
            item: root._s ? root._s.batteryChargedCurrent : null
            from: 0
            to: 99
            realStepSize: 0.1
            decimals: 1
            unit: "%"
        }
        SettingItemSpinBox {
            objectName: "detectionTimeRow"
            name: qsTr("Charged detection time")
            item: root._s ? root._s.batteryChargedDectectionTime : null
            from: 0
            to: 60
            realStepSize: 1
            decimals: 0
            unit: "m"
        }
        SettingItemSpinBox {
            id: warningRow
            objectName: "lowSocWarningRow"
            name: qsTr("Low SoC warning level")
            item: root._s ? root._s.lowSocClear : null
            from: 0
            to: 99
            realStepSize: 1
            decimals: 0
            unit: "%"
            visible: floorRow.visible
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
            item: root._s ? root._s.dischargeFloor : null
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
            dialogDescription: qsTr("This value sets the minimum level to which the battery can be discharged. <br><br>A limited depth of discharge is good for battery life but also provides backup power to keep the system running.<br><br>The loads will be disabled when the discharge floor is reached but the contactor remains closed, AUX remains ON and the ATC contact remains closed. ")
            // Written as given: a floor of 99 takes the warning to 99 too.
            function setValueConversion(val) {
                Utils.adjustSettingRangeToBeHigher(val, warningRow, 1)
                return val
            }
        }
    }

    ItemsGroup {
        objectName: "socGroup"
        visible: root._s !== null && root._s.synchronizeBattery.isSynchronized

        SettingItemSpinBox {
            objectName: "socRow"
            name: qsTr("State-of-Charge")
            description: qsTr("Manually set the current state-of-charge")
            item: root.items ? root.items.live_data.soc : null
            from: 0
            to: 100
            realStepSize: 0.1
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
        id: distributorGroup
        objectName: "distributorGroup"
        headerText: qsTr("Tavok Distributors settings")
        // Shown from the first distributor that reports in, for good.
        visible: root.distributorsSeen

        Repeater {
            model: ["A", "B", "C", "D", "E", "F", "G", "H"]
            delegate: SubpageItem {
                required property string modelData
                readonly property var _status: root.items
                                               ? root.items.distributor_settings_and_live_data["distributor" + modelData + "Status"]
                                               : null
                readonly property bool connectedDistributor: _status !== null && Number(_status.value) > 0
                objectName: "distributorRow" + modelData
                name: qsTr("Distributor %1").arg(modelData)
                visible: connectedDistributor
                notifications: root.items ? root.items.getPreviewSettings("distributor_settings_and_live_data") : 0
                subPage: [distributorPage, { "distributorName": modelData }]
                onConnectedDistributorChanged: root.distributorsSeen = root.distributorsSeen || connectedDistributor
                Component.onCompleted: root.distributorsSeen = root.distributorsSeen || connectedDistributor
            }
        }
    }

    // Empty until the settings are fetched, then that distributor's fuses.
    Component {
        id: distributorPage
        Loader {
            id: distributorLoader
            property string distributorName: ""
            active: root.readyForLoadPages
            sourceComponent: PageSettingsDistributor {
                bindPrefix: root.bindPrefix
                items: root.items
                distributor: distributorLoader.distributorName
            }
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

    // One option of the BMS word: shows its bit and writes the whole word
    // with only that bit changed.
    component BmsBitRow: SettingItemRadioButtonDialog {
        property int mask: 0
        property bool capable: true
        item: root._bms
        enabled: capable && root.bmsWordReady
        function getValueConversion(val) {
            return val === undefined || val === null ? val : ((Number(val) & mask) !== 0 ? 1 : 0)
        }
        function setValueConversion(val) {
            return root.composeBmsWord(mask, val === 1)
        }
    }
}
