import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The EV charging station's charging settings: position, autostart, tag
// control, phase modes, contactor, current limits, the control-pilot line
// calibration, power calibration, the energy price, the pages of the gateway
// link, Modbus TCP, display and date and time, and the reboot. Each setting
// is written on its own, when its dialog is accepted.
SettingsPage {
    id: root
    objectName: "pageSettingsEVCSGeneral"

    property string bindPrefix: ""
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property bool _connected: typeof connected === "undefined" || connected === true
    readonly property bool readyForLoadPages: _demo || (_connected && items !== null && items !== undefined
                                                        && items.allSettingsFetched === true)
    readonly property bool isAnV2Evcs: items !== null && items !== undefined && items.isAnV2Evcs === true
    readonly property var _general: _group("general")
    readonly property var _calibration: _group("calibration")
    readonly property var _others: _group("others")
    readonly property var _debug: _group("debug")
    readonly property var _display: _group("display")
    readonly property var controlChargingByTagArray: _general && _general.controlChargingByTag.valid
                                                     && Array.isArray(_general.controlChargingByTag.value)
                                                     && _general.controlChargingByTag.value.length > 0
                                                     ? _general.controlChargingByTag.value : [-1]
    readonly property int controlChargingByTag: Number(controlChargingByTagArray[0])
    readonly property int _productId: items && items.common && items.common.productId.valid
                                      ? Number(items.common.productId.value) : 0
    readonly property bool showNqDeviceSettings: _group("nqcommunication") !== null
    readonly property bool showModbusTcpSettings: _group("modbus") !== null && items.isNqCommModbusTcp === true
    // Models from 0xC026 up have no display.
    readonly property bool showDisplaySeetings: _productId < 0xC026 && _display !== null
                                                && _display.activelight.valid
    readonly property bool showDateTimeSettings: _others !== null
    readonly property int calibrationStatus: _calibration && _calibration.status.valid
                                             ? Number(_calibration.status.value) : -1
    property int step: -1
    // A station that never reports a result must not leave the dialog
    // calibrating for ever.
    property int calibrationTimeoutMs: 180000
    // Bound once the settings are read, then kept.
    property bool _currentRowsBound: false

    title: qsTr("General")

    onReadyForLoadPagesChanged: if (readyForLoadPages) _currentRowsBound = true
    Component.onCompleted: if (readyForLoadPages) _currentRowsBound = true

    function _group(name) {
        return items !== null && items !== undefined && items[name] !== undefined && items[name] !== null
                ? items[name] : null
    }

    function _valid(item) {
        return item !== null && item !== undefined && item.valid && item.value !== undefined && item.value !== null
    }

    function _limit(item, fallback) {
        return item && item.isSynchronized && _valid(item) ? Number(item.value) : fallback
    }

    // Only the first element is the user's; the rest of what the station
    // reported goes back unchanged.
    function applyControlChargingByTagSettings() {
        var entry = tagRow.selectedValueFromTheList
        var list = controlChargingByTagArray.slice()
        list[0] = entry !== undefined && Number(entry) !== 0 ? 1 : 0
        _general.controlChargingByTag.setValue(list)
    }

    onCalibrationStatusChanged: {
        if (calibrationStatus === 2)
            step = 3
        else if (calibrationStatus === 3)
            step = 5
        else if (calibrationStatus === 4)
            step = 4
    }

    function calibrationApply() {
        if (step === -1) {
            _calibration.command.setValue(1)
            step = 1
        } else if (step === 1) {
            _calibration.command.setValue(2)
            step = 2
        } else {
            step = -1
        }
    }

    // Leaving after the first command must not leave the station waiting
    // for the vehicle: it is told to abort.
    function calibrationHelp() {
        if (step === 2 || step === 1) {
            _calibration.command.setValue(4)
            if (step === 2) {
                step = 0
                return
            }
        }
        step = -1
        calibrationDialog.close()
    }

    ZUdiItem {
        id: noItem
    }

    Timer {
        objectName: "calibrationTimeout"
        interval: root.calibrationTimeoutMs
        running: root.step === 2 || root.step === 0
        onTriggered: root.step = 5
        onIntervalChanged: if (running) restart()
    }

    ItemsGroup {
        objectName: "chargingGroup"
        headerText: qsTr("Charging settings")

        SettingItemRadioButtonDialog {
            objectName: "positionRow"
            name: qsTr("EV Charger position")
            item: root._general ? root._general.chargerPosition : noItem
            visible: item.valid
            buttonMinWidth: 120
            values: ListModel {
                ListElement { text: QT_TR_NOOP("Inverter AC out"); value: 0 }
                ListElement { text: QT_TR_NOOP("Inverter AC in"); value: 1 }
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "autostartRow"
            name: qsTr("EV Charger autostart")
            item: root._general ? root._general.chargerAutostart : noItem
            visible: item.valid
            buttonMinWidth: 100
            values: disabledEnabled
        }
        SettingItemRadioButtonDialog {
            id: tagRow
            objectName: "tagRow"
            name: qsTr("Control charging by Tag")
            item: root._general ? root._general.controlChargingByTag : noItem
            visible: root.items !== null && root.items !== undefined && root.items.supportControlChargingByTag === true
            buttonMinWidth: 100
            values: disabledEnabled
            function getValueConversion(v) {
                return root.controlChargingByTag
            }
            function onAcceptedAction() {
                root.applyControlChargingByTagSettings()
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "manualPhaseRow"
            name: qsTr("Manual mode phase")
            item: root._general ? root._general.manualModePhase : noItem
            visible: root._debug !== null && root._valid(root._debug.multiphase) && Number(root._debug.multiphase.value) !== 0
                     && item.valid
            buttonMinWidth: 120
            values: ListModel {
                ListElement { text: QT_TR_NOOP("3 phase"); value: 0 }
                ListElement { text: QT_TR_NOOP("Single phase"); value: 1 }
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "autoPhaseRow"
            name: qsTr("Auto mode phase")
            item: root._general ? root._general.autoModePhase : noItem
            visible: root._debug !== null && root._valid(root._debug.multiphase) && Number(root._debug.multiphase.value) !== 0
                     && item.valid
            buttonMinWidth: 120
            values: ListModel {
                ListElement { text: QT_TR_NOOP("3 phase"); value: 0 }
                ListElement { text: QT_TR_NOOP("Single phase"); value: 1 }
                ListElement { text: QT_TR_NOOP("Single + 3 phase"); value: 2 }
            }
        }
        SettingItemRadioButtonDialog {
            objectName: "contactorRow"
            name: qsTr("Contactor active when charged")
            item: root._general ? root._general.contactorActive : noItem
            visible: item.valid
            buttonMinWidth: 100
            values: disabledEnabled
        }
        SettingItemSpinBox {
            objectName: "maxCurrentRow"
            name: qsTr("Maximum charging current")
            item: root._currentRowsBound && root._general ? root._general.maxCurrent : noItem
            visible: item.valid && item.bind !== ""
            from: root._limit(root._general ? root._general.maxCurrentMinLimit : null, 10)
            to: root._limit(root._general ? root._general.maxCurrentMaxLimit : null, 32)
            stepSize: 1
            decimals: 0
            unit: "A"
        }
        SettingItemSpinBox {
            objectName: "minCurrentRow"
            name: qsTr("Minimum charging current")
            item: root._currentRowsBound && root._general ? root._general.minCurrent : noItem
            visible: item.valid && item.bind !== ""
            from: root._limit(root._general ? root._general.minCurrentMinLimit : null, 6)
            to: root._limit(root._general ? root._general.minCurrentMaxLimit : null, 31)
            stepSize: 1
            decimals: 0
            unit: "A"
        }
        SettingItem {
            objectName: "calibrationRow"
            name: qsTr("CP Calibration")
            visible: root._calibration !== null && !(root._valid(root._calibration.cpAutoCalibrationState)
                                                     && Number(root._calibration.cpAutoCalibrationState.value) !== 0)
            acceptMouseEvents: false

            VButton {
                objectName: "calibrateButton"
                text: qsTr("Calibrate")
                Layout.minimumWidth: 100
                onClicked: {
                    root.step = -1
                    calibrationDialog.open()
                }
            }
        }
        SettingItemSpinBox {
            objectName: "powerCalibrationRow"
            name: qsTr("Power calibration")
            item: root._general ? root._general.powerCalibration : noItem
            visible: item.valid && !root.isAnV2Evcs
            from: 0.6
            to: 1.4
            realStepSize: 0.01
            stepSize: 1
            decimals: 2
        }
        SettingItemText {
            objectName: "actualPowerRow"
            name: qsTr("Actual power")
            item: root.items && root.items.live_data ? root.items.live_data.powerTotal : noItem
            visible: item.valid && !root.isAnV2Evcs
            enabled: false
            text: item.text
        }
    }

    ItemsGroup {
        objectName: "priceGroup"

        SettingItemSpinBox {
            objectName: "energyPriceRow"
            name: qsTr("Energy price per kWh")
            item: root._others ? root._others.energyPrice : noItem
            visible: item.valid
            from: 0
            to: 100
            realStepSize: 0.01
            stepSize: 1
            decimals: 2
            // Hundredths on the wire; the item's converter scales the write.
            function getValueConversion(v) {
                return Number(v) / 100
            }
        }
    }

    ItemsGroup {
        objectName: "subPagesGroup"

        SubpageItem {
            objectName: "nqDeviceRow"
            name: qsTr("NQ Device")
            visible: root.showNqDeviceSettings
            subPage: root.nqLoader.item !== null ? root.nqLoader.item : undefined
        }
        SubpageItem {
            objectName: "modbusRow"
            name: qsTr("Modbus TCP")
            visible: root.showModbusTcpSettings
            subPage: root.modbusLoader.item !== null ? root.modbusLoader.item : undefined
        }
        SubpageItem {
            objectName: "displayRow"
            name: qsTr("Display settings")
            visible: root.showDisplaySeetings
            subPage: root.displayLoader.item !== null ? root.displayLoader.item : undefined
        }
        SubpageItem {
            objectName: "dateTimeRow"
            name: qsTr("Date & Time")
            visible: root.showDateTimeSettings
            subPage: root.timeZoneLoader.item !== null ? root.timeZoneLoader.item : undefined
        }
    }

    ItemsGroup {
        objectName: "rebootGroup"
        headerText: qsTr("Reboot EVCS")

        SettingItem {
            objectName: "rebootRow"
            name: qsTr("System reboot")
            acceptMouseEvents: false

            VButton {
                objectName: "rebootButton"
                text: qsTr("Reboot")
                Layout.preferredHeight: 40
                Layout.minimumWidth: 100
                onClicked: rebootDialog.open()
            }
        }
    }

    // Sub-pages wait here, out of the scene, while the station is connected.
    property Loader nqLoader: Loader {
        active: root._connected && root.showNqDeviceSettings
        sourceComponent: PageSettingsEVCSnqDevice {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }
    property Loader modbusLoader: Loader {
        active: root._connected && root._group("modbus") !== null
        sourceComponent: PageSettingsEVCSmodbusTCP {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }
    property Loader displayLoader: Loader {
        active: root._connected && root._display !== null
        sourceComponent: PageSettingsEVCSDisplay {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }
    property Loader timeZoneLoader: Loader {
        active: root._connected && root.showDateTimeSettings
        sourceComponent: PageSettingsEVCSTimeZone {
            bindPrefix: root.bindPrefix
            items: root.items
        }
    }

    property ListModel disabledEnabled: ListModel {
        ListElement { text: QT_TR_NOOP("Disabled"); value: 0 }
        ListElement { text: QT_TR_NOOP("Enabled"); value: 1 }
    }

    VMessageDialog {
        id: calibrationDialog
        objectName: "calibrationDialog"
        title: qsTr("Calibration")
        textFormat: Text.RichText
        closePolicy: Popup.NoAutoClose
        text: {
            switch (root.step) {
            case 1:
                return qsTr("Connect the vehicle to EVCS and press \"Next\" or just press \"Next\" if the vehicle is already connected")
                        + qsTr("<br><br><b>Warning:</b> if the car is not properly connected the callibration will be wrong and you may experience issues with car detection and charging")
            case 2:
                return qsTr("Calibrating... <br>Wait untill calculations are finished")
            case 0:
                return qsTr("Aborting... <br>Trying to abort calibration process")
            case 3:
                return qsTr("Success! Calibration has been successfully completed.")
            case 4:
                return qsTr("Aborted! Calibration aborted by the user.")
            case 5:
                return qsTr("Error! Calibration failed.")
            default:
                return qsTr("Are you sure you want to recalibrate the CP line?")
            }
        }
        footer: DialogButtonBox {
            VButton {
                objectName: "calibrationApplyButton"
                text: root.step > 2 ? qsTr("Reset") : qsTr("Next")
                visible: root.step !== 2
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.ApplyRole
                onClicked: root.calibrationApply()
            }
            VButton {
                objectName: "calibrationHelpButton"
                text: root.step === 2 || root.step === 0 ? qsTr("Abort") : root.step > 2 ? qsTr("Close")
                                                                                       : qsTr("Cancel")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.HelpRole
                onClicked: root.calibrationHelp()
            }
        }
    }

    VMessageDialog {
        id: rebootDialog
        objectName: "rebootDialog"
        destructive: true
        title: qsTr("Reboot")
        text: qsTr("Are you sure you want to reboot the EVCS?")
        standardButtons: Dialog.Yes | Dialog.Cancel
        onAccepted: root.items.reboot.setValue(1)
    }
}
