import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The device's own Bluetooth radio on the identification card: switching it
// on, off for a while or off for good (only with a code drawn for the card),
// the GATT service and instant-readout switches and the instant-readout
// encryption data. A part of the card's column.
ColumnLayout {
    id: ble

    property string bindPrefix: ""
    property var product: ({})
    property bool isBluetooth: false
    property bool isStrevin: false
    property bool notTheLatestVersion: false
    // A switch state that was applied but not stored in the device.
    property bool wasToggled: false

    readonly property int bleModeStatus: bleMode.valid ? Number(bleMode.value) : 0
    readonly property real bleRecoveryTime: bleOffRecoveryTime.valid ? Number(bleOffRecoveryTime.value) : 0
    readonly property bool hidePramelBleMode: String(product.family).indexOf("Pramel") === 0 ? notTheLatestVersion : false
    // Drawn once per card: the same code for every opening.
    readonly property string code: String(1000 + Math.floor(Math.random() * 9000))
    spacing: 6

    component PathItem: ZUdiItem {
        property string path: ""
        bind: Utils.path(ble.bindPrefix, path)
    }
    PathItem { id: bleMode; path: "/BleMode" }
    PathItem { id: bleOffRecoveryTime; path: "/BleOffRecoveryTime" }
    PathItem { id: bleGattServiceMode; path: "/BleGattServiceMode" }
    PathItem { id: bleAdvertisementMode; path: "/BleAdvertisementMode" }
    PathItem { id: hasBleModeSupport; path: "/Capabilities/HasBleModeSupport" }
    PathItem { id: bleModeOffIsPermanent; path: "/Capabilities/BleModeOffIsPermanent" }
    PathItem { id: hasBleOffRecoveryTime; path: "/Capabilities/HasBleOffRecoveryTime" }
    PathItem { id: bleOffRecoveryTimeZeroIsPermanent; path: "/Capabilities/BleOffRecoveryTimeZeroIsPermanent" }
    PathItem { id: hasKxRegServiceMode; path: "/Capabilities/HasKxRegServiceMode" }
    PathItem { id: bleAdvertisementKey; path: "/BleExtraAdvertisementKey" }
    PathItem { id: bleMacAddress; path: "/BleMacAddress" }

    function _is(item, v) {
        return item.valid && Number(item.value) === v
    }

    function getBleOffIndex() {
        if (_is(bleMode, 1))
            return 0
        if (_is(bleMode, 0))
            return _is(bleOffRecoveryTime, 0) ? 2 : 1
        return -1
    }

    // A cancelled Bluetooth request leaves the device's state on show.
    function _bleRequestCancelled() {
        bleModeSwitch.checked = _is(bleMode, 1)
        if (_switchRequest)
            wasToggled = !wasToggled
        _switchRequest = false
        bleModeOptions.currentIndex = getBleOffIndex()
    }
    property bool _switchRequest: false

    function _disableBluetooth() {
        if (bleOffRecoveryTime.valid) {
            if (bleOffRecoveryTimeZeroIsPermanent.valid && Number(bleOffRecoveryTimeZeroIsPermanent.value) !== 0)
                bleOffRecoveryTime.setValue(bleModeOptions.currentIndex === 1 ? 30 : 0)
            else
                bleOffRecoveryTime.setValue(0)
        }
        bleMode.setValue(0)
        _switchRequest = false
    }

    function _confirmCode(text) {
        if (String(text).toLowerCase() === code) {
            if (bleOffRecoveryTime.valid)
                bleOffRecoveryTime.setValue(0)
            bleMode.setValue(0)
            _switchRequest = false
            return true
        }
        codeFeedbackTimer.restart()
        return false
    }

    onBleModeStatusChanged: bleModeOptions.currentIndex = getBleOffIndex()
    onBleRecoveryTimeChanged: bleModeOptions.currentIndex = getBleOffIndex()

    DelegateProductInfo {
        id: bleTitleRow
        objectName: "bleModeRow"
        name: qsTr("Bluetooth")
        visible: ble._is(hasBleModeSupport, 1) && ble._is(hasBleOffRecoveryTime, 1)
                 && ble._is(bleOffRecoveryTimeZeroIsPermanent, 1)
    }

    ComboBox {
        id: bleModeOptions
        objectName: "bleModeOptions"
        visible: bleTitleRow.visible
        model: ["Enabled", "Enabled for 30 seconds", "Disabled"]
        currentIndex: ble.getBleOffIndex()
        flat: true
        Material.foreground: VStyle.normalTextColor
        Layout.fillWidth: true
        Layout.preferredHeight: 56
        Layout.topMargin: -48
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        Layout.bottomMargin: powerUpNote.visible ? 0 : 24
        onActivated: (index) => {
                         currentIndex = index
                         if (index === 0) {
                             bleMode.setValue(1)
                             bleOffRecoveryTime.setValue(30)
                         } else if (index === 1) {
                             disableBluetoothDialog.open()
                         } else if (index === 2) {
                             if (ble._is(bleOffRecoveryTimeZeroIsPermanent, 1))
                                 killBluetoothDialog.open()
                             else
                                 disableBluetoothDialog.open()
                         }
                     }
    }

    VLabel {
        id: powerUpNote
        objectName: "powerUpNote"
        text: qsTr("Bluetooth will be temporarily enabled at power-up")
        font.pixelSize: 12
        opacity: 0.54
        Layout.topMargin: -8
        Layout.leftMargin: 24
        Layout.bottomMargin: 24
        visible: ble._is(hasBleModeSupport, 1) && ble._is(hasBleOffRecoveryTime, 1) && !ble._is(bleMode, 1)
                 && ble.bleRecoveryTime > 0 && ble.isBluetooth
    }

    DelegateProductInfo {
        objectName: "bleSwitchRow"
        name: qsTr("Bluetooth")
        description: bleModeSwitch.checked ? qsTr("Bluetooth enabled") : qsTr("Bluetooth disabled")
        visible: ble._is(hasBleModeSupport, 1) && (ble._is(hasBleOffRecoveryTime, 0) || !ble.isBluetooth)
                 && ble._is(bleModeOffIsPermanent, 0)

        Switch {
            id: bleModeSwitch
            objectName: "bleModeSwitch"
            checked: ble._is(bleMode, 1)
            onToggled: {
                ble.wasToggled = !ble.wasToggled
                if (checked) {
                    bleMode.setValue(1)
                } else if (ble.isBluetooth) {
                    ble._switchRequest = true
                    disableBluetoothDialog.open()
                } else {
                    bleMode.setValue(0)
                }
            }
        }
    }

    DelegateProductInfo {
        objectName: "bleStatusRow"
        name: qsTr("Bluetooth")
        description: ble._is(bleMode, 1) ? qsTr("Enabled")
                                          : ble._is(bleModeOffIsPermanent, 1)
                                            ? (ble.isStrevin ? qsTr("Disabled") : qsTr("Permanently Disabled"))
                                            : (bleOffRecoveryTime.valid && Number(bleOffRecoveryTime.value) !== 0
                                               ? qsTr("Enabled for 30 seconds") : qsTr("Disabled"))
        visible: ble._is(hasBleModeSupport, 1)
                 && (ble._is(bleModeOffIsPermanent, 1)
                     || (ble._is(hasBleOffRecoveryTime, 1) && ble._is(bleOffRecoveryTimeZeroIsPermanent, 0)
                         && ble.isBluetooth))
                 && !ble.hidePramelBleMode

        ButtonFlat {
            objectName: "bleDisableButton"
            text: qsTr("Disable")
            Material.foreground: "#F26927"
            visible: ble._is(bleMode, 1) || (bleOffRecoveryTime.valid && Number(bleOffRecoveryTime.value) !== 0)
            onClicked: {
                if (ble._is(bleModeOffIsPermanent, 1))
                    killBluetoothDialog.open()
                else
                    disableBluetoothDialog.open()
            }
        }
    }

    component OnDemandRow: Loader {
        Layout.fillWidth: true
        Layout.preferredHeight: active ? 56 : 0
    }

    component ModeSwitchRow: DelegateProductInfo {
        id: modeRow
        property ZUdiItem item
        readonly property bool on: item !== null && item.valid && Number(item.value) === 1
        description: on ? qsTr("Enabled") : qsTr("Disabled")
        Switch {
            checked: modeRow.on
            onToggled: modeRow.item.setValue(checked ? 1 : 0)
        }
    }

    OnDemandRow {
        objectName: "gattRow"
        active: ble.isBluetooth && ble._is(hasKxRegServiceMode, 1)
        sourceComponent: ModeSwitchRow {
            name: qsTr("Bluetooth GATT service (experimental)")
            item: bleGattServiceMode
        }
    }

    OnDemandRow {
        objectName: "readoutRow"
        active: ble.isBluetooth && bleAdvertisementMode.valid
        sourceComponent: ModeSwitchRow {
            name: qsTr("Instant readout via Bluetooth")
            item: bleAdvertisementMode
        }
    }

    OnDemandRow {
        objectName: "encryptionRow"
        active: ble.isBluetooth && ble._is(bleAdvertisementMode, 1)
        sourceComponent: DelegateProductInfo {
            name: qsTr("Instant readout details")
            description: qsTr("Encryption data")
            visible: bleMacAddress.valid && bleAdvertisementKey.valid

            ButtonFlat {
                objectName: "showEncryptionButton"
                text: qsTr("Show")
                onClicked: encryptionDialogLoader.show()
            }
        }
    }


    component AcknowledgedDialog: VMessageDialog {
        id: ackDialog
        property alias acknowledged: ackBox.checked
        function _syncOk() {
            enableOkButton(acknowledged)
        }

        standardButtons: Dialog.Ok | Dialog.Cancel
        onAcknowledgedChanged: _syncOk()
        onAboutToShow: _syncOk()
        onRejected: ble._bleRequestCancelled()

        CheckBox {
            id: ackBox
            objectName: "acknowledgeBox"
            Layout.leftMargin: 20
            Layout.fillWidth: true
            text: qsTr("I have read and understood the information above")
            font.pixelSize: VStyle.isDesktop ? 14 : 15
            opacity: enabled ? 0.87 : 0.3
        }
    }

    AcknowledgedDialog {
        id: disableBluetoothDialog
        objectName: "disableBluetoothDialog"
        title: qsTr("Disable Bluetooth")
        text: qsTr("Bluetooth connection will not be possible after this session is closed.\nBluetooth can be enabled again, ")
              + "<a href='https://" + Utils.shortLinkHost + "/TamseloConnect-enable-bluetooth'>"
              + qsTr("read the manual for more info") + "</a>."
        onAccepted: ble._disableBluetooth()
    }

    AcknowledgedDialog {
        id: killBluetoothDialog
        objectName: "killBluetoothDialog"
        title: qsTr("Disable Bluetooth")
        text: ble.isStrevin
              ? qsTr("<b>Warning: difficult to re-enable!</b><br>Once disabled, Bluetooth can only be re-enabled through the QPN Portal which requires a working cellular connection. And, without Bluetooth, it is impossible to troubleshoot the cellular connection. We recommend to only disable Bluetooth if you are sure that you don't want to use it ever again; and need to do so for security reasons.")
              : qsTr("<b>Warning: This will kill bluetooth!!</b> After this session bluetooth connection won't be possible anymore and there is no way to re-enable it.")
        onAccepted: killBluetoothCodeDialog.open()
    }

    DialogInputText {
        id: killBluetoothCodeDialog
        objectName: "killBluetoothCodeDialog"
        property alias code: ble.code
        preferedWidth: 250
        title: qsTr("Disable bluetooth")
        placeholderText: qsTr("Code")
        description: ble.isStrevin
                     ? (ble.product.lteM
                        ? qsTr("Please enter this code to confirm that you want to disable Bluetooth. You will need a working LTE-M connection to re-enable it through the QPN Portal<br> <b>%1</b>").arg(ble.code)
                        : qsTr("Please enter this code to confirm that you want to disable Bluetooth. You will need a working LTE connection to re-enable it through the QPN Portal<br> <b>%1</b>").arg(ble.code))
                     : qsTr("Please enter this code to confirm that you want to irreversibly disable Bluetooth.<br> <b>%1</b>").arg(ble.code)
        // Asked again with the entry kept, selected: the code typed next
        // replaces it.
        onAccepted: {
            if (!ble._confirmCode(text))
                askAgain()
        }
        onRejected: ble._bleRequestCancelled()

        VLabel {
            objectName: "codeFeedback"
            text: qsTr("The code you entered is incorrect.")
            color: VStyle.errorTextColor
            wrapMode: Text.WordWrap
            width: Math.max(180, implicitWidth)
            opacity: codeFeedbackTimer.running ? 1 : 0
        }
    }

    Timer {
        id: codeFeedbackTimer
        interval: 3000
    }

    Loader {
        id: encryptionDialogLoader
        objectName: "encryptionDialogLoader"
        // Holds a dialog only: it takes no room, not even the spacing.
        Layout.preferredHeight: 0
        Layout.topMargin: -ble.spacing
        active: false
        source: ProductsHelper.pageUrl("EncryptionDataDialog.qml")
        // Made once, opened at every press; its values follow the items.
        function show() {
            if (item)
                item.open()
            else
                active = true
        }
        onLoaded: {
            item.macAddress = Qt.binding(() => Utils.fromByteArrayToAddressString(bleMacAddress.value) || "")
            item.encryptionKey = Qt.binding(() => Utils.fromByteArrayToHexString(bleAdvertisementKey.value) || "")
            item.title = qsTr("Instant readout encryption data")
            item.warningMessage1 = qsTr("Only share this data with people you trust.")
            item.warningMessage2 = qsTr("Please note that the Instant Readout encryption key will change when the Bluetooth PIN code is changed/reset.")
            item.open()
        }
    }
}
