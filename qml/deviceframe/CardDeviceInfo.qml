import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import qml

// The card that identifies one device and offers what belongs to its
// identity: picture, product, serial number, portal id, bus instance, PIN,
// custom name, firmware, the PV short-relay reset, the device's own
// Bluetooth radio and the battery controller's restart. It reads the device
// page's `items`, `isDemoProduct`, `isOrlinChild`, `stackView` and
// `appWindow` by name; each may be absent.
Pane {
    id: root

    property string bindPrefix: typeof service !== "undefined" ? service : ""
    default property alias content: column.data
    property ZUdiItem productId: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/ProductId")
    }
    property var product: DevicePages.details(productId.valid ? productId.value : undefined)
    property string productName: DevicePages.productName(product)
    property bool showCustomName: true
    property bool showFirmwareVersion: true
    property bool showFirmawareUpdateOption: _isSet(product.firmwareFileExtension)
    property bool notTheLatestVersion: showUpdateButtonForEvcs
                                       || (updateTo.valid && Number(updateTo.value) !== 0xFFFFFF
                                           && updateTo.value !== firmwareVersion.value)
    property string deviceIcon: product.icon || ""
    property alias remoteImageUrl: installationImage.source
    property alias remoteImageStatus: installationImage.status
    readonly property ZUdiItem customName: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/CustomName")
    }
    readonly property ZUdiItem firmwareVersion: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/FirmwareVersion")
    }

    // Bluetooth switch state that was applied but not stored in the device.
    property bool bleWasToggled: false
    property int bleModeStatus: bleMode.valid ? Number(bleMode.value) : 0
    property real bleRecoveryTime: bleOffRecoveryTime.valid ? Number(bleOffRecoveryTime.value) : 0
    property bool hidePramelBleMode: String(product.family).indexOf("Pramel") === 0 ? notTheLatestVersion : false
    // Drawn once per card: the same code for every opening.
    readonly property string code: String(1000 + Math.floor(Math.random() * 9000))

    readonly property bool isBluetooth: connection.valid && String(connection.value).indexOf("Bluetooth") !== -1
    readonly property bool isKxBus: connection.value === "ZI.Var"
    readonly property bool isKxBusBMS: isKxBus && bindPrefix.indexOf("/Devices/Bms") !== -1
    readonly property bool isStrevin: String(product.page).indexOf("PageStrevin") !== -1
    readonly property bool isOrlinDevice: bindPrefix.indexOf(".orlin.") !== -1
    readonly property bool noUpdateNeeded: updateAvailable.value !== true
    readonly property var _items: typeof items !== "undefined" && items ? items : null
    readonly property bool isAnEvcs: _items !== null && _items.isAnEvcs === true
    readonly property bool evcsOnlineUpdateAvailable: _items !== null && _items.isOnlineUpdateAvailable === true
    readonly property bool showUpdateButtonForEvcs: isAnEvcs && evcsOnlineUpdateAvailable
    readonly property string evcsNewVersion: _items !== null && _items.checkVersion ? String(_items.checkVersion) : ""
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property bool _orlinChild: typeof isOrlinChild !== "undefined" && isOrlinChild === true
    readonly property var _stack: typeof stackView !== "undefined" ? stackView : null
    readonly property var _window: typeof appWindow !== "undefined" ? appWindow : null
    readonly property var _pvShort: _items !== null && _items.live_data && _items.live_data.resetPVShortRelay
                                    ? _items.live_data.resetPVShortRelay : null

    // --- Items ------------------------------------------------------------------
    component PathItem: ZUdiItem {
        property string path: ""
        bind: Utils.path(root.bindPrefix, path)
    }
    PathItem { id: kxbusSystemProductsIds; bind: root.isKxBus && !root.isKxBusBMS ? Utils.path(root.bindPrefix, "/Devices/ProductIds") : "" }
    PathItem { id: serialNumber; path: "/Serial" }
    PathItem { id: qpnId; path: "/QpnId" }
    PathItem { id: updateTo; path: "/Update/ToVersion" }
    PathItem { id: updateAvailable; path: "/Update/Available" }
    PathItem { id: bootloaderVersion; path: "/BootloaderVersion" }
    PathItem { id: connection; path: "/Mgmt/Connection" }
    PathItem { id: deviceInstance; path: "/N2kDeviceInstance" }
    PathItem { id: pinCode; path: "/PinCode" }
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

    // --- Helpers ----------------------------------------------------------------
    function _isSet(v) {
        return v !== undefined && v !== null && v !== ""
    }

    function _is(item, v) {
        return item.valid && Number(item.value) === v
    }

    // Device-reported text goes into rows that render markup.
    function _plain(text) {
        return String(text === undefined || text === null ? "" : text).replace(/&/g, "&amp;")
            .replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }

    function hexProductId(v) {
        var s = Number(v).toString(16).toUpperCase()
        while (s.length < 4)
            s = "0" + s
        return s
    }

    function utf8Length(text) {
        var bytes = 0
        for (var i = 0; i < text.length; ++i) {
            var c = text.charCodeAt(i)
            if (c < 0x80)
                bytes += 1
            else if (c < 0x800)
                bytes += 2
            else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.length) {
                bytes += 4
                ++i
            } else
                bytes += 3
        }
        return bytes
    }

    // Cuts whole characters from the end until the UTF-8 form fits; a pair
    // of UTF-16 units is one character and goes as one, as does the lone
    // first half that a length limit may leave behind.
    function cutToBytes(text, maxBytes) {
        var t = String(text)
        var dropLast = function (s) {
            var last = s.charCodeAt(s.length - 1)
            var cut = last >= 0xDC00 && last <= 0xDFFF && s.length > 1 ? 2 : 1
            return s.substring(0, s.length - cut)
        }
        if (t.length > 0) {
            var end = t.charCodeAt(t.length - 1)
            if (end >= 0xD800 && end <= 0xDBFF)
                t = t.substring(0, t.length - 1)
        }
        while (t.length > 0 && utf8Length(t) > maxBytes)
            t = dropLast(t)
        return t
    }

    function allowKxCanInstanceChange() {
        var id = Number(productId.value)
        return ((id >= 0xA102 && id <= 0xA117) || id >= 0xA131) && connection.value !== "KX.Can"
    }

    function _nameEditable() {
        var id = Number(productId.value)
        if ([0x0141, 0x0108, 0xA101, 0x0104, 0x0105, 0x0106, 0x0107].indexOf(id) !== -1)
            return false
        if ([0xA001, 0xA002, 0xA005, 0xA006, 0xA000, 0xA003, 0xA004, 0xA007, 0xA008].indexOf(id) !== -1)
            return (Number(firmwareVersion.value) & 0x3FFF) >= 0x0111
        return customName.valid
    }

    function getKxbusProductIds() {
        if (_items !== null && _items.isMqttConnection === true)
            return productId.value
        return Utils.kxbusProductIds(kxbusSystemProductsIds.valid ? kxbusSystemProductsIds.value : "")
    }

    // The id comes from the device: it is encoded before it goes into the
    // address, so it cannot add parameters or paths of its own.
    function openQpnSite() {
        if (_demo || !qpnId.valid || typeof MqttController === "undefined")
            return
        var url = MqttController.qpnWebUrl("/login?installationIdentifier="
                                           + encodeURIComponent(String(qpnId.value)), false)
        Utils.openLinkInBrowser(String(url) + "&device=strevin")
    }

    function _hasPage(fileName) {
        return typeof ProductsHelper !== "undefined" && ProductsHelper.pageUrl(fileName) !== ""
    }

    function _page(fileName, properties) {
        return Utils.pageOrPlaceholder(typeof ProductsHelper !== "undefined" ? ProductsHelper : null,
                                       _window, fileName, properties)
    }

    function openFirmwareLibrary() {
        var page = _page("PageListFirmwareFiles.qml", {
                             "productIdFilter": isKxBus ? getKxbusProductIds() : productId.value,
                             "showBuiltInAndUserFirmware": isKxBus || notTheLatestVersion,
                             "bindPrefix": bindPrefix
                         })
        if (!_stack || !page)
            return
        _stack.safePush(page)
        page = _stack.currentItem
        if (page && page.fileSelected)
            page.fileSelected.connect(function (file, pid) {
                if (page.multiPidUpdate === true && isKxBus) {
                    var files = firmwareFilesComponent.createObject(root, {
                                                                        "bind": bindPrefix + "/Update/FirmwareFiles"
                                                                    })
                    files.setValue(page.selectedFirmwareFiles.join(","))
                    files.destroy()
                }
                _pushUpdatePage({ "bindPrefix": bindPrefix, "manualFirmwareFile": file })
            })
    }

    Component {
        id: firmwareFilesComponent
        ZUdiItem {}
    }

    function _pushUpdatePage(properties) {
        var page = _page(String(product.firmwareUpdatePage), properties)
        if (_window && page)
            _window.pushPage(page)
    }

    function _startUpdate() {
        if (_items !== null && _items.showUnreachableHttpServiceDialog === true) {
            if (typeof unreachableHttpServiceDialog !== "undefined")
                unreachableHttpServiceDialog.open()
            return
        }
        // Without the update page there is nothing to choose a file for:
        // the placeholder says so at once.
        if (showUpdateButtonForEvcs || !_hasPage(String(product.firmwareUpdatePage))) {
            _pushUpdatePage({ "bindPrefix": bindPrefix })
            return
        }
        if (!VStyle.isDesktop || isKxBus || notTheLatestVersion) {
            openFirmwareLibrary()
            return
        }
        // Made for each opening with the product's filter as it is then: a
        // dialog made before the product was known keeps its first filter.
        updateFileDialog.active = false
        updateFileDialog.active = true
        updateFileDialog.item.open()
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
            bleWasToggled = !bleWasToggled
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

    width: parent ? parent.width : 0
    implicitHeight: column.implicitHeight
    padding: 0
    Material.background: VStyle.cardBackgroundColor
    Material.elevation: 2

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 6

        CardSettingsNotification {
            id: warningStoreSettings
            objectName: "warningStoreSettings"
            Layout.fillWidth: true
            visible: root.bleWasToggled && String(root.product.family).indexOf("Smart Alvest Invert") === 0
            title: qsTr("Settings changed")
            iconName: "info"
            description: qsTr("Changes to Bluetooth On/Off mode will be applied but not stored in the inverter and will be lost when it is powered off.<br> Press the <b>Store settings</b> button to make the changes permanent. ")
            buttons: ButtonFlat {
                text: qsTr("Save")
                onClicked: storeSettings.open()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 160
            color: VStyle.cardImgBgColor

            Image {
                objectName: "deviceImage"
                anchors.centerIn: parent
                width: parent.width * 0.9
                height: parent.height * 0.9
                sourceSize: Qt.size(width, height)
                fillMode: Image.PreserveAspectFit
                source: root.deviceIcon
                visible: !installationImage.visible
            }
            Image {
                id: installationImage
                anchors.centerIn: parent
                width: parent.width * 0.9
                height: parent.height * 0.9
                sourceSize: Qt.size(width, height)
                fillMode: Image.PreserveAspectFit
                visible: false
                onStatusChanged: visible = status === Image.Ready
            }
        }

        DelegateProductInfo {
            id: productInfo
            objectName: "productRow"
            Layout.topMargin: 12
            editable: false
            name: root._items !== null && root._items.isQpnGateway === true ? qsTr("Name") : qsTr("Product")
            description: root._plain(root.productName)
        }

        VLabel {
            objectName: "productIdLabel"
            text: root.hexProductId(root.productId.value)
            visible: root.productId.valid && !(root._items !== null && root._items.isQpnGateway === true)
            font.pixelSize: 14
            opacity: 0.57
            Layout.leftMargin: 24
            Layout.bottomMargin: 12
            Layout.topMargin: productInfo.descriptionLabelHeight > 20 ? 0 : -24
        }

        DelegateProductInfo {
            objectName: "serialRow"
            name: qsTr("Serial number")
            description: root._plain(serialNumber.text)
            editable: false
            visible: serialNumber.valid

            ToolButton {
                objectName: "copySerialButton"
                contentItem: IconFont {
                    name: "content_copy"
                    size: 24
                }
                onClicked: {
                    if (typeof PlatformHelper !== "undefined")
                        PlatformHelper.copyText(String(serialNumber.value))
                    copiedTip.show(qsTr("Serial number copied to the clipboard"), 1200)
                }
                ToolTip {
                    id: copiedTip
                }
            }
        }

        DelegateProductInfo {
            objectName: "qpnRow"
            name: qsTr("QPN ID")
            description: root._plain(qpnId.text)
            editable: false
            visible: qpnId.valid

            ButtonFlat {
                text: qsTr("open QPN")
                visible: root.isStrevin
                onClicked: root.openQpnSite()
            }
        }

        DelegateProductInfo {
            objectName: "instanceRow"
            name: qsTr("KX.Can device instance")
            description: deviceInstance.text
            editable: root.allowKxCanInstanceChange()
            visible: deviceInstance.valid && root.noUpdateNeeded

            ButtonFlat {
                text: qsTr("Change")
                visible: root.allowKxCanInstanceChange()
                onClicked: {
                    instanceDialog.value = deviceInstance.valid ? Number(deviceInstance.value) : 0
                    instanceDialog.open()
                }
            }
        }

        DelegateProductInfo {
            objectName: "pinRow"
            name: root.isOrlinDevice ? qsTr("Bluetooth pin code") : qsTr("Pin code")
            description: "******"
            visible: pinCode.valid && (root._items === null || !root._items.parentPinCodeService
                                       || root._items.parentPinCodeService === root.bindPrefix)
                     && !root._orlinChild

            ButtonFlat {
                text: qsTr("Change")
                visible: pinCode.valid
                onClicked: {
                    if (pinDialogLoader.item)
                        pinDialogLoader.item.open()
                    else
                        pinDialogLoader.active = true
                }
            }
        }

        DelegateProductInfo {
            objectName: "customNameRow"
            name: qsTr("Custom name")
            description: root._plain(root.customName.valid ? root.customName.text : "")
            visible: root.showCustomName && root.customName.valid

            ButtonFlat {
                objectName: "editNameButton"
                text: qsTr("Edit")
                visible: root._nameEditable()
                onClicked: nameDialog.open()
            }
        }

        DelegateProductInfo {
            objectName: "firmwareRow"
            name: "Firmware"
            description: root.firmwareVersion.valid
                         ? Utils.firmwareVersion(root.firmwareVersion.value, root.product.fwVersionFormat) : "--"
            visible: root.showFirmwareVersion && !root._demo

            ButtonFlat {
                objectName: "updateButton"
                text: root.notTheLatestVersion ? qsTr("Update") : qsTr("Manual update")
                Material.foreground: root.notTheLatestVersion ? Material.Blue : VStyle.normalTextColor
                opacity: root.notTheLatestVersion ? 1 : 0.54
                visible: !root._demo && root.showFirmawareUpdateOption && root._isSet(root.product.firmwareFileExtension)
                         && !(root.isBluetooth && root.product.fwVersionFormat === "kxbus")
                         && (!root.isAnEvcs || root.showUpdateButtonForEvcs)
                enabled: !root.isBluetooth || (root._items !== null
                                               && (root._items.bleIsEnabled === undefined || root._items.bleIsEnabled === true))
                onClicked: root._startUpdate()
            }
        }

        VLabel {
            objectName: "firmwareStatus"
            visible: root.showFirmwareVersion && root.showFirmawareUpdateOption && !root._demo
            font.pixelSize: 12
            opacity: 0.54
            Layout.topMargin: -16
            Layout.leftMargin: 22
            Layout.bottomMargin: 10
            text: root.notTheLatestVersion
                  ? qsTr("%1 available to update").arg(root.showUpdateButtonForEvcs
                                                       ? root.evcsNewVersion
                                                       : Utils.firmwareVersion(updateTo.value, root.product.fwVersionFormat))
                  : (root._isSet(root.product.firmwareFileExtension) ? qsTr("This is the latest version!") : "")
        }

        DelegateProductInfo {
            readonly property string _text: bootloaderVersion.valid ? Utils.firmwareVersion(bootloaderVersion.value) : ""
            objectName: "bootloaderRow"
            name: "Bootloader"
            description: _text
            editable: false
            visible: bootloaderVersion.valid && _text !== ""
        }

        DelegateProductInfo {
            objectName: "protectionsRow"
            name: qsTr("Protections")
            description: qsTr("PV short relay")
            visible: root._pvShort !== null && root._pvShort.valid && (Number(root._pvShort.value) & 0x01) !== 0

            ButtonFlat {
                objectName: "pvResetButton"
                text: "RESET"
                enabled: root._pvShort !== null && Number(root._pvShort.value) !== 0x07
                onClicked: pvResetComponent.createObject(root).open()
            }
        }

        // --- Bluetooth ---------------------------------------------------------
        DelegateProductInfo {
            id: bleTitleRow
            objectName: "bleModeRow"
            name: qsTr("Bluetooth")
            visible: root._is(hasBleModeSupport, 1) && root._is(hasBleOffRecoveryTime, 1)
                     && root._is(bleOffRecoveryTimeZeroIsPermanent, 1)
        }

        ComboBox {
            id: bleModeOptions
            objectName: "bleModeOptions"
            visible: bleTitleRow.visible
            model: ["Enabled", "Enabled for 30 seconds", "Disabled"]
            currentIndex: root.getBleOffIndex()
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
                                 if (root._is(bleOffRecoveryTimeZeroIsPermanent, 1))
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
            visible: root._is(hasBleModeSupport, 1) && root._is(hasBleOffRecoveryTime, 1) && !root._is(bleMode, 1)
                     && root.bleRecoveryTime > 0 && root.isBluetooth
        }

        DelegateProductInfo {
            objectName: "bleSwitchRow"
            name: qsTr("Bluetooth")
            description: bleModeSwitch.checked ? qsTr("Bluetooth enabled") : qsTr("Bluetooth disabled")
            visible: root._is(hasBleModeSupport, 1) && (root._is(hasBleOffRecoveryTime, 0) || !root.isBluetooth)
                     && root._is(bleModeOffIsPermanent, 0)

            Switch {
                id: bleModeSwitch
                objectName: "bleModeSwitch"
                checked: root._is(bleMode, 1)
                onToggled: {
                    root.bleWasToggled = !root.bleWasToggled
                    if (checked) {
                        bleMode.setValue(1)
                    } else if (root.isBluetooth) {
                        root._switchRequest = true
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
            description: root._is(bleMode, 1) ? qsTr("Enabled")
                                              : root._is(bleModeOffIsPermanent, 1)
                                                ? (root.isStrevin ? qsTr("Disabled") : qsTr("Permanently Disabled"))
                                                : (bleOffRecoveryTime.valid && Number(bleOffRecoveryTime.value) !== 0
                                                   ? qsTr("Enabled for 30 seconds") : qsTr("Disabled"))
            visible: root._is(hasBleModeSupport, 1)
                     && (root._is(bleModeOffIsPermanent, 1)
                         || (root._is(hasBleOffRecoveryTime, 1) && root._is(bleOffRecoveryTimeZeroIsPermanent, 0)
                             && root.isBluetooth))
                     && !root.hidePramelBleMode

            ButtonFlat {
                objectName: "bleDisableButton"
                text: qsTr("Disable")
                Material.foreground: "#F26927"
                visible: root._is(bleMode, 1) || (bleOffRecoveryTime.valid && Number(bleOffRecoveryTime.value) !== 0)
                onClicked: {
                    if (root._is(bleModeOffIsPermanent, 1))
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
            active: root.isBluetooth && root._is(hasKxRegServiceMode, 1)
            sourceComponent: ModeSwitchRow {
                name: qsTr("Bluetooth GATT service (experimental)")
                item: bleGattServiceMode
            }
        }

        OnDemandRow {
            objectName: "readoutRow"
            active: root.isBluetooth && bleAdvertisementMode.valid
            sourceComponent: ModeSwitchRow {
                name: qsTr("Instant readout via Bluetooth")
                item: bleAdvertisementMode
            }
        }

        OnDemandRow {
            objectName: "encryptionRow"
            active: root.isBluetooth && root._is(bleAdvertisementMode, 1)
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

        OnDemandRow {
            objectName: "controllerRow"
            active: String(root.product.family).indexOf("Pramel") === 0 && root.firmwareVersion.valid
                    && Number(root.firmwareVersion.value) >= 0x0122FF
            sourceComponent: DelegateProductInfo {
                name: qsTr("Controller")
                description: qsTr("Running")

                ButtonFlat {
                    text: qsTr("Restart")
                    onClicked: {
                        if (root._items !== null && root._items.commands)
                            root._items.commands.saveCommand.setValue(10)
                    }
                }
            }
        }
    }

    // --- Dialogs ------------------------------------------------------------------
    component AcknowledgedDialog: VMessageDialog {
        id: ackDialog
        property alias acknowledged: ackBox.checked
        function _syncOk() {
            var ok = standardButton(Dialog.Ok)
            if (ok)
                ok.enabled = acknowledged
        }

        standardButtons: Dialog.Ok | Dialog.Cancel
        onAcknowledgedChanged: _syncOk()
        onOpened: _syncOk()
        onRejected: root._bleRequestCancelled()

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
        onAccepted: root._disableBluetooth()
    }

    AcknowledgedDialog {
        id: killBluetoothDialog
        objectName: "killBluetoothDialog"
        title: qsTr("Disable Bluetooth")
        text: root.isStrevin
              ? qsTr("<b>Warning: difficult to re-enable!</b><br>Once disabled, Bluetooth can only be re-enabled through the QPN Portal which requires a working cellular connection. And, without Bluetooth, it is impossible to troubleshoot the cellular connection. We recommend to only disable Bluetooth if you are sure that you don't want to use it ever again; and need to do so for security reasons.")
              : qsTr("<b>Warning: This will kill bluetooth!!</b> After this session bluetooth connection won't be possible anymore and there is no way to re-enable it.")
        onAccepted: killBluetoothCodeDialog.open()
    }

    DialogInputText {
        id: killBluetoothCodeDialog
        objectName: "killBluetoothCodeDialog"
        property alias code: root.code
        preferedWidth: 250
        title: qsTr("Disable bluetooth")
        placeholderText: qsTr("Code")
        description: root.isStrevin
                     ? (root.product.lteM
                        ? qsTr("Please enter this code to confirm that you want to disable Bluetooth. You will need a working LTE-M connection to re-enable it through the QPN Portal<br> <b>%1</b>").arg(root.code)
                        : qsTr("Please enter this code to confirm that you want to disable Bluetooth. You will need a working LTE connection to re-enable it through the QPN Portal<br> <b>%1</b>").arg(root.code))
                     : qsTr("Please enter this code to confirm that you want to irreversibly disable Bluetooth.<br> <b>%1</b>").arg(root.code)
        // Asked again with the entry left in place; only once the closing
        // has ended can the dialog open again.
        property bool _askAgain: false
        onAccepted: _askAgain = !root._confirmCode(text)
        onClosed: {
            if (_askAgain) {
                _askAgain = false
                open()
            }
        }
        onRejected: root._bleRequestCancelled()

        VLabel {
            objectName: "codeFeedback"
            text: qsTr("The code you entered is incorrect.")
            color: "red"
            wrapMode: Text.WordWrap
            width: Math.max(180, implicitWidth)
            opacity: codeFeedbackTimer.running ? 1 : 0
        }
    }

    Timer {
        id: codeFeedbackTimer
        interval: 3000
    }

    VMessageDialog {
        id: storeSettings
        objectName: "storeSettings"
        title: qsTr("Store settings")
        text: qsTr("While storing settings the inverter will be switched off for a few seconds.")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: {
            if (root._items !== null && root._items.commands)
                root._items.commands.saveCommand.setValue(1)
            root.bleWasToggled = false
        }
    }

    DialogInputText {
        id: nameDialog
        objectName: "customNameDialog"
        readonly property int maxBytes: 20
        preferedWidth: 280
        title: qsTr("Custom name")
        onOpened: text = root.customName.valid ? String(root.customName.value) : ""
        onTextChanged: {
            var fitted = root.cutToBytes(text, maxBytes)
            if (fitted !== text)
                text = fitted
            textItem.maximumLength = maxBytes - (root.utf8Length(text) - text.length)
        }
        onAccepted: root.customName.setValue(text)
    }

    Loader {
        id: updateFileDialog
        // Holds a dialog only: no room in the card's layout.
        visible: false
        active: false
        sourceComponent: FileDialog {
            objectName: "updateFileDialog"
            title: "Please select the update file"
            nameFilters: [qsTr("Firmware file") + " (" + String(root.product.firmwareFileExtension) + ")"]
            onAccepted: root._pushUpdatePage({ "bindPrefix": root.bindPrefix, "manualFirmwareFile": selectedFile })
        }
    }

    SpinBoxDialog {
        id: instanceDialog
        objectName: "instanceDialog"
        title: qsTr("Device instance")
        description: qsTr("KX.Can device instance.")
        realFrom: 0
        realTo: 255
        realStepSize: 1
        decimals: 0
        unit: ""
        onAccepted: deviceInstance.setValue(value)
    }

    // Parts of other areas of the program, made when first asked for; a
    // PIN is never written to the event log in clear.
    Loader {
        id: pinDialogLoader
        active: false
        source: typeof ProductsHelper !== "undefined" ? ProductsHelper.pageUrl("DialogPINCode.qml") : ""
        onLoaded: {
            item.bindPrefix = Qt.binding(function () {
                return root.bindPrefix
            })
            if (item.item)
                item.item.obfuscateLogSetValue = true
            item.open()
        }
    }

    Loader {
        id: encryptionDialogLoader
        objectName: "encryptionDialogLoader"
        active: false
        source: typeof ProductsHelper !== "undefined" ? ProductsHelper.pageUrl("EncryptionDataDialog.qml") : ""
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

    Component {
        id: pvResetComponent

        VMessageDialog {
            id: pvDialog
            objectName: "pvResetDialog"
            readonly property int bits: root._pvShort !== null && root._pvShort.valid ? Number(root._pvShort.value) : 0
            readonly property bool inRange: root._pvShort !== null && (bits & 0x04) === 0
            readonly property bool stillActive: root._pvShort !== null && (bits & 0x08) !== 0
            readonly property bool canReset: inRange && !stillActive

            function _updateOk() {
                var ok = standardButton(Dialog.Ok)
                if (ok) {
                    ok.text = "RESET"
                    ok.enabled = pvBox.checked && canReset
                }
            }

            title: qsTr("Reset PV short protection")
            standardButtons: canReset ? Dialog.Ok | Dialog.Cancel : Dialog.Cancel
            text: [qsTr("This Solar Charger is equipped with a protection that prevents an internal fault to result in a battery over voltage. Once activated, the PV Input terminals are shorted together internally by a latching relay. ")
                + qsTr("See ") + "<a href='https://" + Utils.shortLinkHost + "/TamseloConnect-pv-short-reset'>"
                + qsTr("documentation") + "</a>" + qsTr(" for more information."),
                stillActive ? qsTr("<b>WARNING: Solar Charger must be power cycled before performing the reset.</b>")
                            : inRange ? qsTr("<b>WARNING: Disconnect the PV array before doing the reset.</b>")
                                      : qsTr("<b>WARNING: Battery voltage is out of range. Voltage at the charger's battery terminals must be within 10V and 15V.</b>"),
                stillActive ? qsTr("To power cycle and reset the protection, disconnect the Solar Charger from the PV array and battery, then power it again through its battery terminals with a 12V battery or power supply.")
                            : inRange ? qsTr("Resetting the relay with PV connected can damage the relay contacts.")
                                      : qsTr("Connect the MPPT to a 12V battery or power supply and make sure the battery voltage reported by the charger is within the specified range.")].join("<br><br>")
            onStandardButtonsChanged: _updateOk()
            onOpened: _updateOk()
            onAccepted: {
                if (inRange)
                    root._pvShort.setValue(0x07)
            }
            onClosed: {
                pvBox.checked = false
                destroy()
            }

            CheckBox {
                id: pvBox
                objectName: "pvAcknowledgeBox"
                text: qsTr("I have disconnected the PV array")
                visible: pvDialog.canReset
                enabled: pvDialog.canReset
                font.pixelSize: VStyle.isDesktop ? 14 : 15
                opacity: enabled ? 0.87 : 0.3
                Layout.leftMargin: 20
                onCheckedChanged: pvDialog._updateOk()
                onVisibleChanged: pvDialog._updateOk()
            }
        }
    }
}
