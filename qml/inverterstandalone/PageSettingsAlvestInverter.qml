import QtQuick
import QtQuick.Controls
import qml
import "../js/Products.js" as Products
import "StandaloneInverter.js" as Rules

// The settings of a standalone inverter: mode and relay, output voltage and
// frequency, the low-battery levels with the dynamic cut-off, and the ECO
// mode. The inverter applies a change at once and forgets it at power-off
// unless it is stored: the page shows the unstored state of the item set,
// stores with the save command and warns before it is left unstored. The
// inverters with a solar charger show the same rows as their inverter
// sub-page (`solarFamily`), with their charging rows elsewhere.
DeviceSettingsPage {
    id: root

    // Bound by the device page.
    property bool isDemoProduct: false
    property bool connected: true
    // The inverter sub-page of the inverters with a built-in solar charger.
    property bool solarFamily: false

    readonly property var _settingsManager: SettingsManager
    readonly property bool _ready: items !== null && items.live_data !== undefined
    readonly property var _s: !_ready ? null : solarFamily ? items.inverter_settings : items.settings
    readonly property var _live: _ready ? items.live_data : null
    readonly property var _battery: _ready ? items.battery_settings : null
    readonly property var _cutoff: _ready ? items.dyncutoff_settings : null
    readonly property bool settingsChanged: _ready && items.unstoredSettings === true
    readonly property bool hasApparentPower: _ready && items.capabilities.hasAcOutApparentPower !== undefined
                                             && items.capabilities.hasAcOutApparentPower.value === 1
    readonly property bool dynCutoffOn: _cutoff !== null && _cutoff.dynCutoffVoltageEnabled.value === 1
    readonly property real maxPower: _ready && _valid(items.common.productId)
                                     ? Products.getAlvestInverterMaxPower(Number(items.common.productId.value))
                                     : Products.getAlvestInverterMaxPower()
    readonly property real _acVolts: _s !== null && _valid(_s.acVoltageSetting) ? Number(_s.acVoltageSetting.value) : NaN
    readonly property alias storeDialog: storeSettings

    warnBeforePop: settingsChanged
                   ? qsTr("The changes have not been stored and will be lost when switching off the inverter. Do you want to continue?")
                   : ""

    function _valid(item) {
        return item !== null && item !== undefined && item.valid && item.value !== undefined && item.value !== null
    }

    function _limit(item, fallback) {
        return _valid(item) && isFinite(Number(item.value)) ? Number(item.value) : fallback
    }

    function _mark(always) {
        if (items)
            items.markChanged(always)
    }

    function adjustRangeHigher(value, higherRow, margin) {
        Rules.adjustRangeHigher(value, higherRow, margin)
    }

    function adjustRangeLower(value, lowerRow, margin) {
        Rules.adjustRangeLower(value, lowerRow, margin)
    }

    title: qsTr("Settings")

    // The inverter sub-page keeps the settings page's own header.
    Component.onCompleted: {
        if (!solarFamily)
            header = rootHeaderComponent.createObject(root)
    }

    Component {
        id: rootHeaderComponent
        ToolBarSettingsRoot {
            title: root.title
            bindPrefix: root.bindPrefix
            stackView: root.stackView
            actions.hasResetFuntion: true
        }
    }

    CardSettingsNotification {
        objectName: "settingsFileCard"
        width: parent ? parent.width : 0
        title: qsTr("Settings file imported")
        description: qsTr("All differences are marked up in orange, check the changes and apply or discard them.")
        standardButtons: Dialog.Apply | Dialog.Discard
        show: !root.solarFamily && root._settingsManager !== null && root._settingsManager.settingsLoaded === true
        onAccepted: {
            root._settingsManager.commitSettings()
            root._mark(true)
        }
        onCanceled: root._settingsManager.discardSettings()
    }

    StoreSettingsCards {
        id: storeSettings
        width: parent ? parent.width : 0
        items: root.items
    }

    ItemsGroup {
        SettingItemRadioButtonDialog {
            objectName: "modeRow"
            name: qsTr("Mode")
            item: root._ready ? root.items.settings.mode : null
            values: root.solarFamily ? solarModes : modes
            function getValueConversion(val) {
                return Rules.shownMode(val)
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "relayModeRow"
            name: qsTr("Relay mode")
            buttonMinWidth: 150
            item: root._ready ? root.items.relay_settings.relayMode : null
            visible: !root.solarFamily && root._ready && root.items.capabilities.hasAlarmRelay.value === 1
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Inverter"); value: 4 }
                ListElement { text: QT_TR_NOOP("Alarm"); value: 0 }
                ListElement { text: QT_TR_NOOP("Low battery"); value: 5 }
                ListElement { text: QT_TR_NOOP("Fan"); value: 6 }
                ListElement { text: QT_TR_NOOP("Off"); value: 3 }
            }
            function setValueConversion(val) {
                root._mark(false)
                return val
            }
        }
    }

    ListModel {
        id: modes
        ListElement { text: "On"; value: 0x02 }
        ListElement { text: "Off"; value: 0x04 }
        ListElement { text: "ECO"; value: 0x05 }
    }
    ListModel {
        id: solarModes
        ListElement { text: "On"; value: 0x02 }
        ListElement { text: "Off"; value: 0x04 }
        ListElement { text: QT_TR_NOOP("Charger only"); value: 0x01 }
        ListElement { text: "ECO"; value: 0x05 }
    }

    ItemsGroup {
        SettingItemSpinBox {
            objectName: "outputVoltageRow"
            name: qsTr("Output voltage")
            item: root._s ? root._s.acVoltageSetting : null
            enabled: root._ready && !root.items.japanMode
            description: root._ready && root.items.japanMode && root._valid(item)
                         ? qsTr("At 50Hz AC out is fixed to %2V").replace("%2", Number(item.value).toFixed(0)) : ""
            realFrom: root._limit(root._live ? root._live.acOutMinVoltageSetpoint : null, 100)
            realTo: root._limit(root._live ? root._live.acOutMaxVoltageSetpoint : null, 260)
            realStepSize: 1
            decimals: 0
            unit: "V"
            function setValueConversion(val) {
                root._mark(false)
                return val
            }
        }
        SettingItemRadioButtonDialog {
            id: frequencyRow
            objectName: "frequencyRow"
            name: qsTr("Output frequency")
            item: root._s ? root._s.frequency : null
            description: itemChangedValue && root.settingsChanged
                         ? qsTr("Press <b>\"Store settings\"</b> button to make this change take effect") : ""
            values: ListModel {
                ListElement { text: "50Hz"; value: 1 }
                ListElement { text: "60Hz"; value: 0 }
            }
            // Taken by the store, not written now.
            function onAcceptedAction() {
                if (currentIndex < 0 || !root.items)
                    return
                root.items.chooseFrequency(values.get(currentIndex).value)
                itemChangedValue = true
            }
        }
    }

    ItemsGroup {
        show: !root.solarFamily

        LowBatteryRows {
            width: parent ? parent.width : 0
            page: root
        }
    }

    ItemsGroup {
        SettingItemSpinBox {
            id: wakeUpRow
            objectName: "wakeUpPowerRow"
            name: qsTr("Wake up power")
            item: root._s ? root._s.ecoModeWakeupPower : null
            visible: root.solarFamily || root.hasApparentPower
            dialogDescription: qsTr("When in ECO mode, above this level the inverter turns on")
            realFrom: 0
            realTo: root.maxPower
            realStepSize: 10
            decimals: 0
            unit: "VA"
            function setValueConversion(val) {
                root._mark(true)
                root.adjustRangeLower(val, shutDownRow, 10)
                return val
            }
        }
        SettingItemSpinBox {
            id: shutDownRow
            objectName: "shutDownPowerRow"
            name: qsTr("Shut down power")
            item: root._s ? root._s.ecoModeShutDownPower : null
            visible: root.solarFamily || root.hasApparentPower
            dialogDescription: qsTr("When in ECO mode, below this level the inverter turns off and \"load search\" mode starts")
            realFrom: 0
            realTo: root.maxPower
            realStepSize: 10
            decimals: 0
            unit: "VA"
            function setValueConversion(val) {
                root._mark(true)
                root.adjustRangeHigher(val, wakeUpRow, 10)
                return val
            }
        }
        SettingItemSpinBox {
            objectName: "wakeUpMinimumRow"
            name: qsTr("Wake-up minimum power")
            item: root._s ? root._s.ecoModeWakeupMin : null
            visible: !root.solarFamily && !root.hasApparentPower
            // Watts come from amperes through the output voltage: without
            // one there is nothing to convert by.
            enabled: isFinite(root._acVolts) && root._acVolts > 0
            realFrom: 15
            realTo: root.maxPower
            realStepSize: 10
            decimals: 0
            unit: "W"
            function getValueConversion(val) {
                return Rules.wakeupWatts(Number(val), root._acVolts)
            }
            function writeWanted(val) {
                return Rules.wakeupAmperes(val, root._acVolts, root.maxPower) !== undefined
            }
            function setValueConversion(val) {
                root._mark(true)
                return Rules.wakeupAmperes(val, root._acVolts, root.maxPower)
            }
        }
        SettingItemSpinBox {
            objectName: "searchIntervalRow"
            name: qsTr("ECO mode search interval")
            item: root._s ? root._s.ecoModeSearchInterval : null
            visible: root._valid(item) && !searchSecondsRow.visible
            realFrom: 0
            realTo: 64
            realStepSize: 1
            decimals: 0
            unit: "s"
            function setValueConversion(val) {
                root._mark(false)
                return val
            }
        }
        SettingItemSpinBox {
            id: searchSecondsRow
            objectName: "searchIntervalSecondsRow"
            name: qsTr("ECO mode search interval")
            item: root._s ? root._s.ecoModeSearchIntervalSeconds : null
            visible: root._valid(item)
            realFrom: 2
            realTo: 3600
            realStepSize: 1
            decimals: 0
            unit: "s"
            function setValueConversion(val) {
                root._mark(false)
                return val
            }
        }
        SettingItemSpinBox {
            objectName: "searchTimeRow"
            name: qsTr("ECO mode search time")
            item: root._s ? root._s.ecoModeSearchTime : null
            description: qsTr("On interval, time that the inverter will stay active searching a load")
            dialogDescription: description
            realFrom: 0.08
            realTo: 5
            realStepSize: 0.02
            decimals: 2
            unit: "s"
            function getValueConversion(val) {
                return Rules.searchSeconds(Number(val))
            }
            function setValueConversion(val) {
                root._mark(false)
                return Rules.searchPeriods(val)
            }
        }
    }
}
