import QtQml
import com.tamselo.kxlib 1.0
import qml
import "StandaloneInverter.js" as Rules

// What every standalone inverter's item set holds besides its own groups:
// the alarm items and their table, the relay mode, the lock exceptions, the
// off-reason text, and the unstored-settings state with the store command.
// The inverter applies a setting at once but forgets it at power-off unless
// it is stored; that state lives here, not in a page, so it outlasts the
// settings panel and every page of the device shares it.
ProductZUdiItems {
    id: root

    // Set by the family: the items the store writes.
    property var frequencyItem: null
    property var saveCommandItem: null

    // Some setting was applied and not stored since.
    property bool unstoredSettings: false
    // A frequency the user chose waits for the store (the inverter only
    // switches frequency while storing); never cleared once set.
    property bool freqChanged: false
    property var freqValue: undefined
    // A store is on its way; a failed or unanswered one says why here and
    // keeps unstoredSettings.
    readonly property bool storing: _storing
    property string storeError: ""
    signal storeFinished(bool ok)

    property bool _storing: false
    property bool _sawStoring: false
    property int storeTimeoutMs: 10000

    readonly property AlarmsAndErrorsAlvestInverter alarmsAndErrors: AlarmsAndErrorsAlvestInverter {}

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    readonly property ZUdiItemGroup alarms: ZUdiItemGroup {
        readonly property ZUdiItem lowVoltageAlarm: ZUdiItem {
            bind: root._p("/Alarms/LowVoltage")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem highVoltageAlarm: ZUdiItem {
            bind: root._p("/Alarms/HighVoltage")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem highTemperatureAlarm: ZUdiItem {
            bind: root._p("/Alarms/HighTemperature")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem lowTemperatureAlarm: ZUdiItem {
            bind: root._p("/Alarms/LowTemperature")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem overloadAlarm: ZUdiItem {
            bind: root._p("/Alarms/Overload")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem dcrippleAlarm: ZUdiItem {
            bind: root._p("/Alarms/Ripple")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem lowAcOutVoltageAlarm: ZUdiItem {
            bind: root._p("/Alarms/LowVoltageAcOut")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem highAcOutVoltageAlarm: ZUdiItem {
            bind: root._p("/Alarms/HighVoltageAcOut")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
    }

    readonly property ZUdiItemGroup relay_settings: ZUdiItemGroup {
        readonly property ZUdiItem relayMode: ZUdiItem { bind: root._p("/Settings/Relay/0/Mode"); isUserSetting: true }
    }

    // Whole item paths below the device that the settings lock leaves free.
    readonly property var lockExceptions: ["/BleAdvertisementMode", "/BleMode", "/CustomName", "/PinCode",
        "/PinCodeStatus", "/Trends/ClearData", "/Mode", "/Settings/EcoModeMin", "/Settings/EcoModeShutDownPower",
        "/Settings/EcoModeWakeUpPower", "/Settings/EcoModeRetryTime", "/Settings/EcoModeRetryTimeSeconds",
        "/Settings/EcoModeSearchTime", "/Settings/Alarms/LowVoltage"]

    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = lockExceptions
    }

    function getDeviceOffReasonText(reason) {
        return Rules.offReasonText(reason)
    }

    // A row's accepted change; `always` marks a demo device too.
    function markChanged(always) {
        if (always === true || !_isDemo)
            unstoredSettings = true
    }

    // The frequency choice waits for the store, and nothing is written
    // before it; a demo device, which has nothing to store, takes it at once.
    function chooseFrequency(value) {
        if (!frequencyItem || (value !== 0 && value !== 1))
            return
        unstoredSettings = !_isDemo
        freqChanged = true
        freqValue = value
        if (_isDemo)
            frequencyItem.setValue(value)
    }

    // The chosen frequency first, then the save command. The changes count
    // as stored only once the device has confirmed the save command.
    function storeSettings() {
        if (!saveCommandItem || _storing)
            return
        if (freqChanged && frequencyItem && freqValue !== undefined && freqValue !== null)
            frequencyItem.setValue(freqValue)
        storeError = ""
        _sawStoring = false
        _storing = true
        _storeTimer.restart()
        saveCommandItem.setValue(1)
    }

    function _finishStore(ok, why) {
        if (!_storing)
            return
        _storing = false
        _storeTimer.stop()
        if (ok)
            unstoredSettings = false
        storeError = ok ? "" : why
        storeFinished(ok)
    }

    readonly property string _refusedText: qsTr("The inverter did not store the settings. The changes are applied but will be lost when it is powered off.")

    property Timer _storeTimer: Timer {
        interval: root.storeTimeoutMs
        onTriggered: root._finishStore(false, root._refusedText)
    }

    property Connections _storeWatch: Connections {
        target: root.saveCommandItem
        enabled: root._storing

        function onStateChanged() {
            var state = root.saveCommandItem.state
            if (state === KxQuickItem.Storing) {
                root._sawStoring = true
            } else if (root._sawStoring) {
                root._finishStore(state === KxQuickItem.Synchronized && !root.saveCommandItem.writeFailed,
                                  root._refusedText)
            }
        }

        function onWriteFailedChanged() {
            if (root.saveCommandItem.writeFailed)
                root._finishStore(false, root._refusedText)
        }
    }
}
