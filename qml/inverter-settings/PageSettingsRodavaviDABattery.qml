import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The battery of a QF inverter/charger: nominal voltage, capacity, current
// limits, presets, chemistry, BMS control, shared sense, shutdown on low SOC,
// the low-battery voltages and the sustain voltage. Pairs of levels stay
// apart: setting one past the other moves the other first. Expert rows show
// only after the caution is accepted, afresh on every visit.
SettingsPage {
    id: root

    readonly property var _battery: items !== null ? items.battery_settings : null
    readonly property var _voltage: _battery !== null ? _battery.batteryVoltageSetting : null
    readonly property int batteryVoltageFactor: _voltage !== null && _voltage.valid
                                                ? Math.trunc(Number(_voltage.value) / 12) : 1
    readonly property real minBatteryVoltage: items !== null && items.live_data.minChargeVoltage.valid
                                              ? Number(items.live_data.minChargeVoltage.value)
                                              : _voltage !== null && _voltage.valid ? 9 * batteryVoltageFactor : 0
    readonly property real maxBatteryVoltage: items !== null && items.live_data.maxChargeVoltage.valid
                                              ? Number(items.live_data.maxChargeVoltage.value)
                                              : _voltage !== null && _voltage.valid ? 17.39 * batteryVoltageFactor
                                                                                    : 1000
    readonly property int userDefinedType: 255
    // A battery type without a value, or 255, is user defined; any other is
    // a preset of the device, whose charge values the device fixes.
    readonly property bool userDefined: _battery === null || !_battery.batteryType.valid
                                        || Number(_battery.batteryType.value) === userDefinedType
    // On a live device and a demo alike: a user-defined battery must leave
    // the charge rows open.
    readonly property bool usingDefaultSettings: !userDefined
    property bool expertModeEnabled: false
    readonly property bool _qfSmart: {
        if (typeof isDorvaQfSmart !== "undefined")
            return isDorvaQfSmart === true
        var id = items !== null && items.common.productId.valid ? Number(items.common.productId.value) : 0
        return id >= 0xA441 && id <= 0xA445
    }
    readonly property bool _lithium: _battery !== null && _battery.battteryChemistry.valid
                                     && Number(_battery.battteryChemistry.value) === 2
    readonly property bool _dynamicCutoff: items !== null && items.dyncutoff_settings.dynCutoffVoltageEnabled.valid
                                           && Number(items.dyncutoff_settings.dynCutoffVoltageEnabled.value) === 1
    readonly property bool _dynamicCutoffOff: items !== null && items.dyncutoff_settings.dynCutoffVoltageEnabled.valid
                                              && Number(items.dyncutoff_settings.dynCutoffVoltageEnabled.value) === 0
    readonly property real _chargerMax: _battery !== null && _battery.chargerMaxCurrent.valid
                                        ? Number(_battery.chargerMaxCurrent.value) : -1
    readonly property var _settingsManager: SettingsManager
    readonly property bool _storageMode: items !== null && _value(items.capabilities.hasStorageMode, 0) === 1
    readonly property bool _adaptive: _battery !== null && _value(_battery.adaptiveMode, 0) === 1
    // Equalisation is possible unless its voltage is 0 (no value counts as
    // possible).
    readonly property bool _eqPossible: _battery === null || !_battery.equalizationVoltage.valid
                                        || Number(_battery.equalizationVoltage.value) !== 0
    readonly property real _tempScaler: TemperatureUnitConverter.getDisplayUnitScaler()
    readonly property string _tempUnit: TemperatureUnitConverter.getDisplayUnitString()
    readonly property int eqState: 0x07
    readonly property int startEqCommand: 0x01
    readonly property int stopEqCommand: 0x02

    // The rows' choice lists stand here, in the page's translation context,
    // where the rows showing them translate their QT_TR_NOOP() texts.
    readonly property ListModel presetChoices: ListModel {
        ListElement {
            name: QT_TR_NOOP("Normal")
            value: 1
        }
        ListElement {
            name: QT_TR_NOOP("High")
            value: 2
        }
        ListElement {
            name: QT_TR_NOOP("LiFePO4 2-wire BMS")
            value: 3
        }
    }
    readonly property ListModel chemistryChoices: ListModel {
        ListElement {
            text: QT_TR_NOOP("OPzS/OPzV")
            value: 0
        }
        ListElement {
            text: QT_TR_NOOP("Gel/AGM")
            value: 1
        }
        ListElement {
            text: QT_TR_NOOP("Lithium (LiFePo4)")
            value: 2
        }
    }
    readonly property ListModel remoteModeChoices: ListModel {
        ListElement {
            text: QT_TR_NOOP("Remote on/off")
            value: 0
        }
        ListElement {
            text: QT_TR_NOOP("2-wire BMS")
            value: 1
        }
    }
    readonly property ListModel absorptionChoices: ListModel {
        ListElement {
            text: QT_TR_NOOP("Adaptive absorption")
            value: 1
            description: QT_TR_NOOP("When only shallow discharges occur, the absorption time is kept short in order to prevent overcharging of the battery. After a deep discharge the absorption time is automatically increased to make sure that the battery is completely recharged.")
        }
        ListElement {
            text: QT_TR_NOOP("Fixed absorption")
            value: 0
            description: ""
        }
    }
    readonly property ListModel eqStopModeChoices: ListModel {
        ListElement {
            text: QT_TR_NOOP("Automatic, on voltage")
            value: 1
        }
        ListElement {
            text: QT_TR_NOOP("Fixed time")
            value: 0
        }
    }

    // The float description names the highest PV voltage that float voltage
    // allows.
    function pvDescription(floatVoltage) {
        return qsTr("The maximum open circuit voltage of the PV array must be less than 8 times the minimum battery voltage when at float.<br><br>The unit will shut down and trigger an alarm if your PV input voltage exceeds this.<br><br>The maximum PV input voltage is <b>%1V</b> for this float voltage").arg(Math.round(Math.min(8 * Number(floatVoltage), 450)))
    }

    readonly property string _dischargeDescription: qsTr("Be aware that this limit only applies when the grid is used. In inverter mode this limit is ignored, so you will have to pay attention to the loads that are connected to AC output 1.")

    function _value(item, fallback) {
        return item !== null && item !== undefined && item.valid ? Number(item.value) : fallback
    }

    function adjustRangeHigher(val, higher, d) {
        if (higher.item.valid && val >= Number(higher.item.value))
            higher.item.setValue(Math.min(val + d, higher.realTo))
    }

    function adjustRangeLower(val, lower, d) {
        if (lower.item.valid && val <= Number(lower.item.value))
            lower.item.setValue(Math.max(val - d, lower.realFrom))
    }

    title: qsTr("Battery")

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

    // Every row reads the device's items: each part is made only once the
    // page has them.
    Column {
        objectName: "batteryContent"
        width: parent ? parent.width : 0

        RodavaviDABatteryBasics {
            page: root
        }
        RodavaviDABatteryLowVoltage {
            page: root
        }
        RodavaviDABatteryCharge {
            page: root
        }
        RodavaviDABatteryMonitor {
            page: root
        }
    }
}
