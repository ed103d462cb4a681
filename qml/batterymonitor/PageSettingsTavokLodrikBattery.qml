import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.tamselo.kxlib 1.0
import qml

// The battery settings of the Tavok shunts with, on the legacy shunt, the
// guided calibration of its voltage input: measure, ask the user for the
// true voltage, compute and store a new gain in test mode, then restart the
// shunt and restore its state of charge. Each automatic step waits for the
// shunt's answer (the item's next synchronised or offline state) for at
// most `stepTimeout`. Once test mode is entered every way out, a failure
// or a missing answer, goes through the restart.
PageSettingsBatteryMonitorBattery {
    id: root

    enum TavokCalibrationState {
        Idle,
        WaitNotification,
        FetchingMeasGet,
        WaitUserInput,
        FetchingAdcCalOffset,
        EnablingTestMode,
        FetchingAdcGetRaw,
        SettingNewGain,
        WaitStored,
        FetchSoc,
        SentUpdateEnable,
        PauseAfterUpdateEnable,
        WriteSoc,
        Done,
        Error,
        Timeout
    }

    property int tavokCalibrationState: PageSettingsTavokLodrikBattery.Idle
    property real tavokCalibrationSocBackup: 0.0
    property bool tavokCalibrationError: false
    // A step ran out of time after test mode was entered: the restart still
    // runs, and the result is a time-out.
    property bool tavokCalibrationTimedOut: false
    property bool _socBackupValid: false

    property int stepTimeout: 40000
    property int storeDelay: 1000
    property int rebootPause: 5000

    readonly property var _test: items && items.tavokShuntKxcan !== undefined ? items.tavokShuntKxcan : null
    readonly property var _soc: items ? items.live_data.soc : null
    readonly property var _stateNames: ["Idle", "WaitNotification", "FetchingMeasGet", "WaitUserInput",
        "FetchingAdcCalOffset", "EnablingTestMode", "FetchingAdcGetRaw", "SettingNewGain", "WaitStored",
        "FetchSoc", "SentUpdateEnable", "PauseAfterUpdateEnable", "WriteSoc", "Done", "Error", "Timeout"]
    readonly property var _statusTexts: ["", "Showing notification", "Fetching data", "Waiting for user input",
        "Fetching data", "Enabling calibration mode", "Fetching data", "Adjusting calibration",
        "Storing calibration", "Fetching SOC", "Initiating reboot", "Waiting for reboot", "Restoring SOC",
        "Calibration done", "Error during calibration\nPlease try again", "Timeout occured\nPlease try again"]
    readonly property string statusText: _statusTexts[tavokCalibrationState] !== undefined
                                         ? _statusTexts[tavokCalibrationState] : ""
    readonly property bool _finished: tavokCalibrationState === PageSettingsTavokLodrikBattery.Done
                                      || tavokCalibrationState === PageSettingsTavokLodrikBattery.Error
                                      || tavokCalibrationState === PageSettingsTavokLodrikBattery.Timeout

    function setCalibrationState(state) {
        console.info("===========> tavokCalibrationState change: " + state + "="
                     + (_stateNames[state] !== undefined ? _stateNames[state] : "Unknown"))
        tavokCalibrationState = state
        var S = PageSettingsTavokLodrikBattery
        if (state === S.Idle || state === S.WaitNotification || state === S.WaitUserInput || _finished)
            stepTimer.stop()
        else
            stepTimer.restart()
    }

    function _answered(item) {
        return item.state === KxQuickItem.Synchronized || item.state === KxQuickItem.Offline
    }

    function _number(item) {
        return item && item.valid ? Number(item.value) : NaN
    }

    function start() {
        if (tavokCalibrationState !== PageSettingsTavokLodrikBattery.Idle)
            return
        setCalibrationState(PageSettingsTavokLodrikBattery.WaitNotification)
        notificationDialog.open()
    }

    function _notificationAccepted() {
        tavokCalibrationError = false
        tavokCalibrationTimedOut = false
        _socBackupValid = false
        setCalibrationState(PageSettingsTavokLodrikBattery.FetchingMeasGet)
        _test.measGet1.requestValue()
    }

    function _onMeasGet() {
        var v = _number(_test.measGet1)
        console.info("Tavok Shunt calibration: measured voltage " + v)
        if (v > 0 && v < 100) {
            // The value before the narrow range, or the old range clamps it.
            actualDialog.realFrom = 0
            actualDialog.realTo = 100
            actualDialog.realValue = v
            actualDialog.realFrom = 0.95 * v
            actualDialog.realTo = 1.05 * v
            setCalibrationState(PageSettingsTavokLodrikBattery.WaitUserInput)
            actualDialog.open()
        } else {
            tavokCalibrationError = true
            setCalibrationState(PageSettingsTavokLodrikBattery.Error)
        }
    }

    function _actualAccepted() {
        setCalibrationState(PageSettingsTavokLodrikBattery.FetchingAdcCalOffset)
        _test.adcCalOffset1.requestValue()
    }

    function _onOffset() {
        var v = _number(_test.adcCalOffset1)
        console.info("Tavok Shunt calibration: offset " + v)
        if (v > -50 && v < 50) {
            setCalibrationState(PageSettingsTavokLodrikBattery.EnablingTestMode)
            // The word the shunt wants before it lets its converter be
            // adjusted, defined once for the program and the simulated shunt.
            _test.testMode.setValue(DeviceGuardWords.tavokShuntTestMode)
        } else {
            tavokCalibrationError = true
            setCalibrationState(PageSettingsTavokLodrikBattery.Error)
        }
    }

    function _onTestMode() {
        console.info("Tavok Shunt calibration: test mode answered")
        setCalibrationState(PageSettingsTavokLodrikBattery.FetchingAdcGetRaw)
        _test.adcGetRaw1.requestValue()
    }

    function _onRaw() {
        var raw = _number(_test.adcGetRaw1)
        var gain = actualDialog.realValue / (raw - _number(_test.adcCalOffset1))
        console.info("Tavok Shunt calibration: calculated new gain to be " + gain)
        if (gain > 0.01 && gain < 0.03) {
            setCalibrationState(PageSettingsTavokLodrikBattery.SettingNewGain)
            _test.adcCalGain1.setValue(gain)
        } else {
            tavokCalibrationError = true
            _toRestart()
        }
    }

    // The shunt is in test mode: only a restart brings it out.
    function _toRestart() {
        setCalibrationState(PageSettingsTavokLodrikBattery.WaitStored)
        waitStored.restart()
    }

    function _onStored() {
        setCalibrationState(PageSettingsTavokLodrikBattery.FetchSoc)
        _soc.requestValue()
    }

    function _restartShunt() {
        setCalibrationState(PageSettingsTavokLodrikBattery.SentUpdateEnable)
        _test.updateEnable.setValue(0)
    }

    function _onSoc() {
        console.info("Tavok Shunt calibration: SOC " + _soc.value)
        _socBackupValid = _soc.valid
        tavokCalibrationSocBackup = _soc.valid ? Number(_soc.value) : 0
        _restartShunt()
    }

    function _onUpdateEnable() {
        setCalibrationState(PageSettingsTavokLodrikBattery.PauseAfterUpdateEnable)
        pauseAfterUpdateEnableTimer.restart()
    }

    function _onPauseElapsed() {
        if (!_socBackupValid) {
            _finish()
            return
        }
        setCalibrationState(PageSettingsTavokLodrikBattery.WriteSoc)
        _soc.setValue(tavokCalibrationSocBackup)
    }

    function _finish() {
        setCalibrationState(tavokCalibrationTimedOut ? PageSettingsTavokLodrikBattery.Timeout
                                                     : tavokCalibrationError ? PageSettingsTavokLodrikBattery.Error
                                                                             : PageSettingsTavokLodrikBattery.Done)
    }

    function _onStepTimeout() {
        var S = PageSettingsTavokLodrikBattery
        var state = tavokCalibrationState
        console.info("Tavok Shunt calibration: no answer in state " + _stateNames[state])
        if (state >= S.EnablingTestMode && state <= S.WaitStored) {
            // In test mode (or maybe in it): restart and restore as on an error.
            tavokCalibrationTimedOut = true
            _toRestart()
        } else if (state === S.FetchSoc) {
            tavokCalibrationTimedOut = true
            _socBackupValid = false
            _restartShunt()
        } else {
            setCalibrationState(S.Timeout)
        }
    }

    Timer {
        id: stepTimer
        interval: root.stepTimeout
        onTriggered: root._onStepTimeout()
    }
    Timer {
        id: waitStored
        interval: root.storeDelay
        onTriggered: {
            if (root.tavokCalibrationState === PageSettingsTavokLodrikBattery.WaitStored)
                root._onStored()
        }
    }
    Timer {
        id: pauseAfterUpdateEnableTimer
        interval: root.rebootPause
        onTriggered: {
            if (root.tavokCalibrationState === PageSettingsTavokLodrikBattery.PauseAfterUpdateEnable)
                root._onPauseElapsed()
        }
    }

    Connections {
        target: root._test ? root._test.measGet1 : null
        function onStateValueChanged() {
            if (root.tavokCalibrationState === PageSettingsTavokLodrikBattery.FetchingMeasGet
                    && root._answered(root._test.measGet1))
                root._onMeasGet()
        }
    }
    Connections {
        target: root._test ? root._test.adcCalOffset1 : null
        function onStateValueChanged() {
            if (root.tavokCalibrationState === PageSettingsTavokLodrikBattery.FetchingAdcCalOffset
                    && root._answered(root._test.adcCalOffset1))
                root._onOffset()
        }
    }
    Connections {
        target: root._test ? root._test.testMode : null
        function onStateValueChanged() {
            if (root.tavokCalibrationState === PageSettingsTavokLodrikBattery.EnablingTestMode
                    && root._answered(root._test.testMode))
                root._onTestMode()
        }
    }
    Connections {
        target: root._test ? root._test.adcGetRaw1 : null
        function onStateValueChanged() {
            if (root.tavokCalibrationState === PageSettingsTavokLodrikBattery.FetchingAdcGetRaw
                    && root._answered(root._test.adcGetRaw1))
                root._onRaw()
        }
    }
    Connections {
        target: root._test ? root._test.adcCalGain1 : null
        function onStateValueChanged() {
            if (root.tavokCalibrationState === PageSettingsTavokLodrikBattery.SettingNewGain
                    && root._answered(root._test.adcCalGain1))
                root._toRestart()
        }
    }
    Connections {
        target: root._test ? root._test.updateEnable : null
        function onStateValueChanged() {
            if (root.tavokCalibrationState === PageSettingsTavokLodrikBattery.SentUpdateEnable
                    && root._answered(root._test.updateEnable))
                root._onUpdateEnable()
        }
    }
    Connections {
        target: root._soc
        function onStateValueChanged() {
            if (!root._answered(root._soc))
                return
            if (root.tavokCalibrationState === PageSettingsTavokLodrikBattery.FetchSoc)
                root._onSoc()
            else if (root.tavokCalibrationState === PageSettingsTavokLodrikBattery.WriteSoc)
                root._finish()
        }
    }

    ItemsGroup {
        objectName: "calibrationGroup"
        show: root.items !== null && root.items.isTavokShuntLegacy === true

        SettingItem {
            objectName: "calibrationRow"
            name: qsTr("Battery voltage calibration")
            acceptMouseEvents: false

            VButton {
                objectName: "calibrationStartButton"
                Layout.preferredHeight: 40
                text: qsTr("Start")
                enabled: root.tavokCalibrationState === PageSettingsTavokLodrikBattery.Idle
                onClicked: root.start()
            }
        }
    }

    VMessageDialog {
        id: notificationDialog
        objectName: "calibrationNotification"
        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTr("Tavok Shunt KX.Can calibration")
        textFormat: Text.RichText
        text: qsTr("When performing this calibration, make sure that:<br><br>- The input voltage and current are as stable as possible.<br><br>- The CAN-bus profile is set to 'KX.Can & Tavok Ion BMS (250 kbit/s)'.<br><br>- TamseloConnect has a stable connection to the NQ device.")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root._notificationAccepted()
        onRejected: root.setCalibrationState(PageSettingsTavokLodrikBattery.Idle)
    }

    SpinBoxDialog {
        id: actualDialog
        objectName: "calibrationActualValue"
        // As wide as the other calibration dialogs, so the title fits.
        width: Math.min(320, 0.9 * VStyle.windowWidth)
        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTr("Tavok Shunt KX.Can calibration")
        description: qsTr("Actual voltage")
        unit: "V"
        decimals: 2
        realStepSize: 0.01
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root._actualAccepted()
        onRejected: root.setCalibrationState(PageSettingsTavokLodrikBattery.Idle)
    }

    VMessageDialog {
        id: statusDialog
        objectName: "calibrationStatus"
        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTr("Tavok Shunt KX.Can calibration")
        text: root.statusText.replace("\n", "<br>")
        visible: root.tavokCalibrationState !== PageSettingsTavokLodrikBattery.Idle
                 && root.tavokCalibrationState !== PageSettingsTavokLodrikBattery.WaitNotification
                 && root.tavokCalibrationState !== PageSettingsTavokLodrikBattery.WaitUserInput
        standardButtons: root._finished ? Dialog.Ok : Dialog.NoButton
        onAccepted: root.setCalibrationState(PageSettingsTavokLodrikBattery.Idle)
    }
}
