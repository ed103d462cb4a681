import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml
import "StarterBatteryVoltages.js" as StarterVoltages

// The settings of a Quendo XS DC-DC converter: charger or power supply, on
// and off, the current limits, the power-supply voltage, the output battery
// an NQ gateway keeps for it, the starter battery voltage of the emergency
// charge, the input voltage lock-out and the networking page. While an
// emergency charge runs the device page turns the whole page off.
DeviceSettingsPage {
    id: root

    // Bound by the device page.
    property bool isDemoProduct: false
    property bool connected: true
    property bool isOrlinChild: false
    // Sub-pages handed over by the device page once it has them.
    property Component batterySettingsPage: null
    property Component engineDetectionPage: null
    property Component alternatorPage: null

    readonly property var _settingsManager: SettingsManager
    readonly property var _settings: items ? items.settings : null
    readonly property var _live: items ? items.live_data : null
    readonly property bool readyForLoadPages: isDemoProduct || (connected && items !== null && items.allSettingsFetched)
    readonly property bool chargerModeSelected: _valid(_settings ? _settings.deviceFunction : null)
                                                && Number(_settings.deviceFunction.value) === 0
    readonly property int batteryVoltageFactor: {
        var b = items ? items.battery_settings.batteryVoltageSetting : null
        if (!_valid(b))
            return 4
        var f = Math.floor(Number(b.value) / 12)
        return isFinite(f) ? f : 4
    }
    readonly property real minBatteryVoltage: readyForLoadPages && _valid(_live ? _live.minVoltage : null)
                                              ? Number(_live.minVoltage.value) : 12
    readonly property bool _emergency: _valid(_live ? _live.state : null)
                                       && (Number(_live.state.value) === 0xF3 || Number(_live.state.value) === 0xF2)
    property var voltageList: StarterVoltages.entries(null, null)

    function _valid(item) {
        return item !== null && item !== undefined && item.valid
    }

    function _limit(item, fallback) {
        return readyForLoadPages && _valid(item) ? Number(item.value) : fallback
    }

    // A list that cannot be built yet keeps what it held.
    function setVoltageRange() {
        if (!_settings || !_settings.inputVoltageRangeMin.valid || !_settings.inputVoltageRangeMax.valid)
            return
        voltageList = StarterVoltages.entries(_settings.inputVoltageRangeMin, _settings.inputVoltageRangeMax)
        voltageModel.clear()
        for (var i = 0; i < voltageList.length; ++i)
            voltageModel.append(voltageList[i])
    }

    // The gateway keeps the output battery per serial number in its own
    // settings service; the serial becomes part of that path, so only a
    // plain one is used.
    readonly property string outputBatteryPath: {
        if (!isOrlinChild || settingsService === "" || !items)
            return ""
        var serial = items.common.serialNumber
        if (!_valid(serial) || !/^[A-Za-z0-9]+$/.test(String(serial.value)))
            return ""
        return settingsService + "/Settings/Tamselo/Products/" + String(serial.value) + "/OutputBattery"
    }
    readonly property string settingsService: {
        if (!parentServices.valid || parentServices.value === undefined || parentServices.value === null)
            return ""
        var list = String(parentServices.value).split(",")
        for (var i = 0; i < list.length; ++i) {
            if (list[i].indexOf(".settings") !== -1)
                return list[i].trim()
        }
        return ""
    }

    ZUdiItem {
        id: parentDevice
        bind: Utils.path(root.bindPrefix, "/Interfaces/ParentDevice")
    }
    ZUdiItem {
        id: parentServices
        bind: parentDevice.valid ? Utils.path(String(parentDevice.value), "/Interfaces/ChildServices") : ""
    }
    ZUdiItem {
        id: outputBattery
        bind: root.outputBatteryPath
    }

    title: qsTr("Settings")
    enabled: settingsEnabled

    header: ToolBarSettingsRoot {
        title: root.title
        bindPrefix: root.bindPrefix
        stackView: root.stackView
        actions.hasResetFuntion: root.settingsEnabled
    }

    Component.onCompleted: setVoltageRange()
    Connections {
        target: root._settings ? root._settings.inputVoltageRangeMin : null
        function onValueChanged() { root.setVoltageRange() }
        function onValidChanged() { root.setVoltageRange() }
    }
    Connections {
        target: root._settings ? root._settings.inputVoltageRangeMax : null
        function onValueChanged() { root.setVoltageRange() }
        function onValidChanged() { root.setVoltageRange() }
    }

    ListModel {
        id: voltageModel
        Component.onCompleted: {
            for (var i = 0; i < root.voltageList.length; ++i)
                append(root.voltageList[i])
        }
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

    CardSettingsNotification {
        objectName: "emergencyCard"
        width: parent ? parent.width : 0
        iconName: "info"
        title: qsTr("Emergency charge")
        description: qsTr("The emergency charge is in progress. Once it has finished, the settings will be available again.")
        show: root._emergency
    }

    ItemsGroup {
        SettingItemComboBox {
            id: functionRow
            objectName: "functionRow"
            name: qsTr("Function")
            item: root._settings ? root._settings.deviceFunction : null
            comboBoxMinWidth: 150
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Charger"); value: 0 }
                ListElement { text: QT_TR_NOOP("Power supply"); value: 1 }
            }
            function commitValue(val) {
                functionHelper.setValue(val)
            }
            RemoteConnectionsHelper {
                id: functionHelper
                objectName: "functionHelper"
                item: functionRow.item
                reconnectTimeOut: 6000
            }
        }
        SmartChargerOnOffRow {
            modeItem: root._settings ? root._settings.mode : null
            chargerModeSelected: root.chargerModeSelected
        }
    }

    ItemsGroup {
        headerText: qsTr("Current limits")

        SettingItemSpinBox {
            objectName: "inputCurrentRow"
            name: qsTr("Input current")
            item: root.readyForLoadPages && root._settings ? root._settings.inputCurrentLimit : null
            realFrom: 0
            realTo: root._limit(root._settings ? root._settings.inputCurrentMaxLimit : null, 100)
            realStepSize: 0.1
            decimals: 1
            unit: "A"
        }
        SettingItemSpinBox {
            objectName: "outputCurrentRow"
            name: qsTr("Output current")
            item: root.readyForLoadPages && root._settings ? root._settings.outputCurrentLimit : null
            realFrom: 0
            realTo: root._limit(root._settings ? root._settings.outputCurrentMaxLimit : null, 100)
            realStepSize: 0.1
            decimals: 1
            unit: "A"
        }
    }

    ItemsGroup {
        show: !root.chargerModeSelected

        SettingItemSpinBox {
            objectName: "psuVoltageRow"
            name: qsTr("Output voltage")
            item: root.readyForLoadPages && root.items ? root.items.psu_settings.psuModeVoltage : null
            realFrom: root._limit(root.items ? root.items.psu_settings.psuModeVoltageMin : null, 0)
            realTo: root._limit(root.items ? root.items.psu_settings.psuModeVoltageMax : null, 999)
            realStepSize: 0.01
            decimals: 2
            unit: "V"
        }
    }

    ItemsGroup {
        show: root.chargerModeSelected

        SubpageItem {
            objectName: "batterySettingsRow"
            name: qsTr("Battery settings")
            description: root._valid(root._settings ? root._settings.mode : null) && Number(root._settings.mode.value) === 0x04
                         ? qsTr("<b>Charger disabled!</b>") : ""
            visible: root.batterySettingsPage !== null
            notifications: root.items ? root.items.getPreviewSettings("battery_settings") : 0
            subPage: root.batterySettingsPage
        }
        SettingItemRadioButtonDialog {
            id: outputBatteryRow
            objectName: "outputBatteryRow"
            name: qsTr("Output battery")
            item: outputBattery
            visible: outputBattery.valid
            dialogDescription: qsTr("This setting only affects the NQ device.")
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Main battery"); value: 0; description: QT_TR_NOOP("Alternator charging the main battery.") }
                ListElement { text: QT_TR_NOOP("Other battery"); value: 1; description: QT_TR_NOOP("Charging another battery from the main battery.") }
            }
            function onAcceptedAction() {
                if (currentIndex < 0)
                    return
                var chosen = values.get(currentIndex).value
                if (item && item.value !== chosen)
                    outputBatteryHelper.setValue(chosen)
            }
            RemoteConnectionsHelper {
                id: outputBatteryHelper
                objectName: "outputBatteryHelper"
                item: outputBatteryRow.item
            }
        }
    }

    ItemsGroup {
        objectName: "emergencyGroup"
        headerText: qsTr("Emergency charge")
        show: root.voltageList.length > 1 && root._valid(root.items ? root.items.emergency_charge.emergencyChargeControl : null)

        SettingItemRadioButtonDialog {
            objectName: "starterVoltageRow"
            name: qsTr("Starter battery voltage")
            description: qsTr("Input battery. Used in emergency charging.")
            dialogDescription: qsTr("This is used to determine the correct voltage for emergency charging. The starter battery is connected to the input of the charger.")
            item: root.items ? root.items.emergency_charge.batteryVoltage : null
            enabled: root._valid(root._settings ? root._settings.inputVoltageRangeMin : null)
                     && root._valid(root._settings ? root._settings.inputVoltageRangeMax : null)
            values: voltageModel
        }
    }

    ItemsGroup {
        show: root.chargerModeSelected

        SubpageItem {
            objectName: "engineDetectionRow"
            name: qsTr("Engine shutdown detection")
            visible: root.engineDetectionPage !== null && root.readyForLoadPages
            notifications: root.items ? root.items.getPreviewSettings("engine_settings") : 0
            subPage: root.engineDetectionPage
        }
    }

    ItemsGroup {
        show: root.chargerModeSelected && root.items !== null
              && (root.items.alternator_settings.alternatorSenseMinCurrent.valid || root.items.live_data.alternatorTemp.valid)

        SubpageItem {
            objectName: "alternatorRow"
            name: qsTr("Alternator settings")
            visible: root.alternatorPage !== null && root.readyForLoadPages
            notifications: root.items ? root.items.getPreviewSettings("alternator_settings") : 0
            subPage: root.alternatorPage
        }
    }

    ItemsGroup {
        SettingItemAlarmRangeSlider {
            objectName: "lockoutRow"
            name: qsTr("Input voltage lock-out")
            setItem: root._settings ? root._settings.alarmLowVoltage : null
            clearItem: root._settings ? root._settings.alarmLowVoltageClear : null
            setIsHigher: false
            switchText: qsTr("Input voltage lock-out")
            setText: qsTr("Lock-out value")
            clearText: qsTr("Restart value")
            dialogDescription: qsTr("When the input voltage falls below lock-out value the output will be deactivated until the input voltage rises above restart value.")
            realFrom: root._valid(root._settings ? root._settings.inputVoltageRangeMin : null)
                      ? Number(root._settings.inputVoltageRangeMin.value) : 0
            realTo: root._valid(root._settings ? root._settings.inputVoltageRangeMax : null)
                    ? Number(root._settings.inputVoltageRangeMax.value) : 99
            realStepSize: 0.1
            decimals: 1
            unit: "V"
            disabledValue: realFrom
            setDefaultValue: root.minBatteryVoltage * root.batteryVoltageFactor
            clearDefaultValue: root.minBatteryVoltage * root.batteryVoltageFactor
        }
    }

    ItemsGroup {
        SubpageItem {
            objectName: "networkingRow"
            name: qsTr("DA.Raruz networking")
            visible: root.items !== null && root.items.allSettingsFetched && root.items.bleNetworkCapable
            subPage: Component {
                PageSettingsBleNetworking {
                    bindPrefix: root.bindPrefix
                    items: root.items
                }
            }
        }
    }
}
