import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import qml

// The card that identifies one device and offers what belongs to its
// identity: picture, product, serial number, portal id, bus instance, PIN,
// custom name, firmware, the PV short-relay reset, the device's own
// Bluetooth radio (CardDeviceInfoBluetooth) and the battery controller's
// restart. It reads the device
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
    // Found in its boot loader, with no application to run (an update broken
    // off): the application version reads as none, or the device says so.
    readonly property bool hasNoFirmware: (firmwareVersion.valid && Number(firmwareVersion.value) === 0xFFFFFF)
                                          || inBootloader.value === true
    // An update is what such a device needs, whatever the library offers.
    readonly property bool offerUpdate: notTheLatestVersion || hasNoFirmware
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
    property alias bleWasToggled: bluetooth.wasToggled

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
    readonly property var _stack: stackView
    readonly property var _window: appWindow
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
    PathItem { id: inBootloader; path: "/inBootloader" }
    PathItem { id: connection; path: "/Mgmt/Connection" }
    PathItem { id: deviceInstance; path: "/N2kDeviceInstance" }
    PathItem { id: pinCode; path: "/PinCode" }

    // --- Helpers ----------------------------------------------------------------
    function _isSet(v) {
        return v !== undefined && v !== null && v !== ""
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
        if (_demo || !qpnId.valid)
            return
        var url = MqttController.qpnWebUrl("/login?installationIdentifier="
                                           + encodeURIComponent(String(qpnId.value)), false)
        Utils.openLinkInBrowser(String(url) + "&device=strevin")
    }

    function _hasPage(fileName) {
        return ProductsHelper.pageUrl(fileName) !== ""
    }

    function _page(fileName, properties) {
        return Utils.pageOrPlaceholder(ProductsHelper,
                                       _window, fileName, properties)
    }

    function openFirmwareLibrary() {
        var page = _page("PageListFirmwareFiles.qml", {
                             "productIdFilter": isKxBus ? getKxbusProductIds() : productId.value,
                             "showBuiltInAndUserFirmware": isKxBus || offerUpdate,
                             "productHasNoFirmware": hasNoFirmware,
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
        if (!VStyle.isDesktop || isKxBus || offerUpdate) {
            openFirmwareLibrary()
            return
        }
        updateFileDialog.open()
    }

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
            description: root.hasNoFirmware ? qsTr("None")
                                            : root.firmwareVersion.valid
                                              ? Utils.firmwareVersion(root.firmwareVersion.value, root.product.fwVersionFormat)
                                              : "--"
            visible: root.showFirmwareVersion && !root._demo

            ButtonFlat {
                objectName: "updateButton"
                text: root.offerUpdate ? qsTr("Update") : qsTr("Manual update")
                Material.foreground: root.offerUpdate ? Material.Blue : VStyle.normalTextColor
                opacity: root.offerUpdate ? 1 : 0.54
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
                  : root.hasNoFirmware
                    ? qsTr("This product has no firmware. Update it to use it again.")
                    : root.product.updateAlwaysDue === true
                      ? qsTr("The update this product needs is not included in this program.")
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

        CardDeviceInfoBluetooth {
            id: bluetooth
            Layout.fillWidth: true
            bindPrefix: root.bindPrefix
            product: root.product
            isBluetooth: root.isBluetooth
            isStrevin: root.isStrevin
            notTheLatestVersion: root.notTheLatestVersion
        }

        Loader {
            objectName: "controllerRow"
            Layout.fillWidth: true
            Layout.preferredHeight: active ? 56 : 0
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

    VMessageDialog {
        id: storeSettings
        objectName: "storeSettings"
        destructive: true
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
        onAboutToShow: text = root.customName.valid ? String(root.customName.value) : ""
        onTextChanged: {
            var fitted = root.cutToBytes(text, maxBytes)
            if (fitted !== text)
                text = fitted
            textItem.maximumLength = maxBytes - (root.utf8Length(text) - text.length)
        }
        onAccepted: root.customName.setValue(text)
    }

    FileChooser {
        id: updateFileDialog
        objectName: "updateFileDialog"
        // Holds a dialog only: no room in the card's layout.
        visible: false
        kind: "firmware"
        title: qsTr("Please select the update file")
        nameFilters: [qsTr("Firmware file") + " (" + String(root.product.firmwareFileExtension) + ")"]
        onChosen: (fileUrl, path) => root._pushUpdatePage({ "bindPrefix": root.bindPrefix, "manualFirmwareFile": fileUrl })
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
        source: ProductsHelper.pageUrl("DialogPINCode.qml")
        onLoaded: {
            item.bindPrefix = Qt.binding(function () {
                return root.bindPrefix
            })
            if (item.item)
                item.item.obfuscateLogSetValue = true
            item.open()
        }
    }

    Component {
        id: pvResetComponent

        CardDeviceInfoPvResetDialog {
            relay: root._pvShort
        }
    }
}
