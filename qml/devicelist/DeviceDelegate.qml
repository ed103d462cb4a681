import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import qml

// The row of one device service in a list of devices: icon, name, second
// line, signal bars, the menu of PIN reset and forgetting, and below it the
// device's instant readout. A tap opens the device's page, or a dialog that
// says why it cannot be opened. Everything shown comes from items under
// `bindPrefix` and from the product record.
Rectangle {
    id: root

    property string bindPrefix: ""
    property bool isOrlinChild: false
    property bool isLocalMqttDevice: false
    property bool isKnownProduct: false
    property string filter: ""
    property bool show: (product.show || inBootloader.value === true || isKxbus)
                        && filterMatches && showWithChildDevices
    property real delegateHeight: show ? 72 : -1
    property int productId: -1

    // Android and debug-build paths; the platform's answers unless a placer
    // (or a test) says otherwise.
    property bool isAndroid: VStyle.isAndroid
    property bool isDebugBuild: PlatformHelper.isDebugBuild

    readonly property bool isKxbus: bindPrefix.indexOf(".kxbus.") !== -1
    readonly property bool validPid: isKxbus ? (productIdItem.valid && productIdItem.value !== 0xFFFF)
                                             : productIdItem.valid
    readonly property var product: DevicePages.details(validPid ? productId : -1)
    readonly property string pageUrl: DevicePages.pageUrl(product.page)
    readonly property string _connection: connection.value === undefined || connection.value === null
                                          ? "" : String(connection.value)
    readonly property bool isBluetooth: _connection.indexOf("Bluetooth") !== -1
    readonly property bool isModbusUdp: _connection.indexOf("ModbusUdp") !== -1
    readonly property bool isStrevin: String(product.page).indexOf("PageStrevin") !== -1
    readonly property bool kxbusFwSupported: !isKxbus || (validPid && fwVersion.value >= 0x200)
    readonly property bool isConnectableDevice: !connectable.valid || connectable.value === true
                                                || connectable.value === 1
    readonly property bool isRemoteDevice: isOrlinChild || isLocalMqttDevice
    readonly property bool showWithChildDevices: product.hideWithChildDevices === true
                                                 ? !checkHasChildDevices() : true
    readonly property bool filterMatches: checkTextFilter()
    readonly property bool showPinReset: (isBluetooth || !pukCode.isOffline)
                                         && !isRemoteDevice
                                         && parentDevice.valid
                                         && (product.hasPukCode === true || isDebugBuild)
                                         && connectable.valid && connectable.value === true
    readonly property bool showForgetOption: isKnownProduct && description2.valid
                                             && String(description2.value) !== ""
    property var kxbusItems: null

    property string snapshootProductId: ""
    property string snapshootCustomName: ""
    property string snapshootProductModel: ""

    readonly property string nameText: {
        var name = qsTr("ZI.Var device")
        if (validPid) {
            if (customName.valid && String(customName.value) !== "")
                name = String(customName.value)
            else if (product.family !== "")
                name = product.family
        }
        return name
    }
    readonly property string secondLineText: {
        if (isKxbus)
            return kxbusItems ? kxbusItems.getStatusText() : product.model
        if (isLocalMqttDevice && qpnId.valid) {
            var host = host_.valid && String(host_.value) !== "0.0.0.0" ? String(host_.value) + " | " : ""
            return host + "QPN ID: " + String(qpnId.value)
        }
        return product.model
    }

    property VMessageDialog _orlinChildDialog: null
    property VMessageDialog _busyDialog: null
    property VMessageDialog _unknownDeviceDialog: null
    property var resetPinCodeObj: null

    function checkTextFilter() {
        if (filter === "")
            return true
        var f = filter.toLowerCase()
        return nameText.toLowerCase().indexOf(f) !== -1 || secondLineText.toLowerCase().indexOf(f) !== -1
    }

    function checkHasChildDevices() {
        return childDevices.valid && childDevices.value !== undefined && childDevices.value !== null
                && childDevices.value.length > 0
    }

    function reloadBroadCastData() {
        readoutLoader.active = false
        readoutLoader.sourceComponent = null
        if (product.broadcastDataComponent === undefined || product.broadcastDataComponent === "")
            return
        var component = DevicePages.optionalComponent("BroadcastDataProduct.qml")
        if (!component)
            return
        readoutLoader.sourceComponent = component
        readoutLoader.active = true
    }

    function openPage() {
        if (!isConnectableDevice) {
            if (isOrlinChild) {
                if (!_orlinChildDialog)
                    _orlinChildDialog = orlinChildDialogComponent.createObject(root)
                _orlinChildDialog.open()
            } else {
                if (!_busyDialog)
                    _busyDialog = busyDialogComponent.createObject(root)
                _busyDialog.open()
            }
            return
        }
        if (isKxbus) {
            if (kxbusItems && kxbusItems.page !== "")
                pushPage(kxbusItems.page)
            else if (kxbusItems && typeof kxbusItems.explainNoPage === "function")
                kxbusItems.explainNoPage()
            return
        }
        if (isStrevin && isAndroid && !settings.stopShowingStrevinAndroidWarning) {
            var warning = strevinWarningComponent.createObject(root)
            warning.open()
            return
        }
        if (pageUrl !== "") {
            stackView.push(pageUrl, { bindPrefix: root.bindPrefix })
            return
        }
        var hex = ""
        if (productIdItem.valid) {
            hex = Number(productIdItem.value).toString(16).toUpperCase()
            while (hex.length < 4)
                hex = "0" + hex
        }
        snapshootProductId = hex
        snapshootCustomName = customName.valid && customName.value !== undefined && customName.value !== null
                ? String(customName.value) : ""
        snapshootProductModel = product.model !== undefined && product.model !== null ? String(product.model) : ""
        if (!_unknownDeviceDialog)
            _unknownDeviceDialog = unknownDeviceDialogComponent.createObject(root)
        _unknownDeviceDialog.open()
    }

    function forgetDevice() {
        var uniqueId = String(description2.value)
        if (uniqueId.indexOf("BLE ") === 0 || uniqueId.indexOf("QPN ") === 0)
            uniqueId = uniqueId.substring(4)
        ProductDB.forgetKnownProduct(uniqueId)
    }

    function resetPin() {
        if (!resetPinCodeObj) {
            var component = DevicePages.optionalComponent("DialogPINCodeReset.qml")
            if (!component)
                return
            resetPinCodeObj = component.createObject(root, { bindPrefix: root.bindPrefix })
        }
        resetPinCodeObj.open()
    }

    width: parent ? parent.width : 0
    // The row with its instant-readout block, for lists that size rows
    // themselves.
    readonly property real fullHeight: delegateHeight
                                       + (readoutLoader.item ? readoutLoader.height + 6 : 0)
    height: fullHeight
    visible: show
    color: VStyle.cardBackgroundColor
    enabled: !validPid || kxbusFwSupported

    onProductIdChanged: resetDataTimer.restart()
    onBindPrefixChanged: resetDataTimer.restart()
    onIsKxbusChanged: {
        if (isKxbus && !kxbusItems) {
            var component = DevicePages.optionalComponent("ZUdiItemsKxbusDelegate.qml")
            if (component)
                kxbusItems = component.createObject(root, { bindPrefix: Qt.binding(function() { return root.bindPrefix }) })
        }
    }
    Component.onCompleted: {
        if (isKxbus)
            isKxbusChanged()
    }

    Timer {
        id: resetDataTimer
        interval: 25
        onTriggered: root.reloadBroadCastData()
    }

    ZUdiItem {
        id: productIdItem
        bind: Utils.path(root.bindPrefix, "/ProductId")
        onValueChanged: {
            if (value !== undefined && value !== null && Number(value) !== root.productId)
                root.productId = Number(value)
        }
        Component.onCompleted: valueChanged()
    }
    ZUdiItem { id: inBootloader; bind: Utils.path(root.bindPrefix, "/inBootloader") }
    ZUdiItem { id: customName; bind: Utils.path(root.bindPrefix, "/CustomName") }
    ZUdiItem { id: childDevices; bind: Utils.path(root.bindPrefix, "/Interfaces/ChildDevices") }
    ZUdiItem { id: qpnId; bind: Utils.path(root.bindPrefix, "/QpnId") }
    ZUdiItem { id: host_; bind: Utils.path(root.bindPrefix, "/Host") }
    ZUdiItem { id: fwVersion; bind: Utils.path(root.bindPrefix, "/FirmwareVersion") }
    ZUdiItem { id: connectable; bind: Utils.path(root.bindPrefix, "/Connectable") }
    ZUdiItem { id: parentDevice; bind: Utils.path(root.bindPrefix, "/Interfaces/ParentDevice") }
    ZUdiItem { id: description2; bind: Utils.path(root.bindPrefix, "/Description2") }
    ZUdiItem { id: connection; bind: Utils.path(root.bindPrefix, "/Mgmt/Connection") }
    ZUdiItem {
        id: pukCode
        bind: Utils.path(root.bindPrefix, "/PukCode")
        obfuscateLogSetValue: true
    }

    VButton {
        id: tapArea
        objectName: "tapArea"
        anchors.fill: parent
        flat: true
        topInset: 0
        bottomInset: 0
        Material.background: "transparent"
        onClicked: root.openPage()
    }

    RowLayout {
        id: infoLine
        width: parent.width
        height: root.delegateHeight - 16
        spacing: 0

        Image {
            id: productIcon
            objectName: "productIcon"
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            Layout.leftMargin: 16
            Layout.topMargin: 16
            Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            source: root.product.icon
            sourceSize: Qt.size(48, 48)
            fillMode: Image.PreserveAspectFit
            visible: root.isConnectableDevice
        }
        Loader {
            // The grey icon of a device that refuses connections; made only
            // for such rows, as the effect is costly per row.
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            Layout.leftMargin: 16
            Layout.topMargin: 16
            Layout.alignment: Qt.AlignTop | Qt.AlignLeft
            active: !root.isConnectableDevice
            visible: active
            sourceComponent: Desaturate {
                source: productIcon
                desaturation: 1.0
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.topMargin: 12
            Layout.alignment: Qt.AlignTop
            spacing: 0

            VLabel {
                objectName: "nameLabel"
                Layout.fillWidth: true
                text: root.nameText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 16
                opacity: root.isConnectableDevice ? 1 : 0.26
            }
            VLabel {
                objectName: "secondLineLabel"
                Layout.fillWidth: true
                Layout.rightMargin: 32
                text: root.secondLineText
                textFormat: Text.PlainText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font.pixelSize: 14
                opacity: root.isConnectableDevice ? 0.54 : 0.26
            }
            Item {
                readonly property bool showProgress: root.isKxbus && root.kxbusItems !== null
                                                     && root.kxbusItems.kxbusSystemState
                                                        === root.kxbusItems.kxbusSystemStates.connecting
                Layout.fillWidth: true
                Layout.preferredHeight: showProgress ? 10 : 0
                // Made only while a bus connects: most rows are no bus.
                Loader {
                    anchors.bottom: parent.bottom
                    width: parent.width * 0.8
                    active: parent.showProgress
                    sourceComponent: ProgressBar {
                        objectName: "kxbusProgress"
                        from: 0
                        to: 100
                        indeterminate: true
                    }
                }
            }
        }

        Loader {
            Layout.preferredWidth: 25
            Layout.preferredHeight: 25
            Layout.topMargin: root.isDebugBuild ? 16 : 0
            Layout.rightMargin: menuLoader.active ? -6 : menuLoader.shownWidth + menuLoader.Layout.rightMargin - 6
            active: root.bindPrefix.indexOf("ble") !== -1
            sourceComponent: RssiIndicator { bindPrefix: root.bindPrefix }
        }

        // Made only for rows that offer a menu: most rows have none.
        Loader {
            id: menuLoader
            // What the button takes when shown (the touch target), kept free
            // when it is not so that the signal bars stay in place.
            readonly property real shownWidth: Material.touchTarget
            Layout.rightMargin: VStyle.isDesktop ? 4 : 0
            active: root.showPinReset || root.showForgetOption
            visible: active
            sourceComponent: ToolButton {
                id: menuButton
                objectName: "menuButton"
                // Made on first use: most rows never open it.
                property Menu rowMenu: null
                contentItem: IconFont {
                    name: "more_vert"
                    color: Material.color(Material.Grey)
                }
                onClicked: {
                    if (!rowMenu)
                        rowMenu = rowMenuComponent.createObject(menuButton)
                    rowMenu.open()
                }
            }
        }
    }

    Component {
        id: rowMenuComponent
        Menu {
            y: parent ? parent.height : 0
            MenuItem {
                text: qsTr("Reset PIN code")
                height: visible ? 48 : 0
                visible: root.showPinReset
                onTriggered: root.resetPin()
            }
            MenuItem {
                text: qsTr("Forget")
                height: visible ? 48 : 0
                visible: root.showForgetOption
                onTriggered: root.forgetDevice()
            }
        }
    }

    Loader {
        id: readoutLoader
        active: false
        asynchronous: true
        anchors.top: infoLine.bottom
        anchors.topMargin: 6
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        onLoaded: {
            item.bindPrefix = Qt.binding(function() { return root.bindPrefix })
            item.product = Qt.binding(function() { return root.product })
        }
    }

    Rectangle {
        width: parent.width
        height: 1
        anchors.bottom: parent.bottom
        color: VStyle.dividerLineColor
    }

    Component {
        id: orlinChildDialogComponent
        VMessageDialog {
            objectName: "orlinChildDialog"
            standardButtons: Dialog.Ok
            title: qsTr("Remote device configuration")
            text: qsTr("This device cannot be remotely configured.")
        }
    }

    Component {
        id: busyDialogComponent
        VMessageDialog {
            id: busyDialog
            objectName: "busyDialog"
            standardButtons: Dialog.Ok
            title: root.isModbusUdp ? qsTr("Busy") : qsTr("Cannot connect, Bluetooth is busy")
            text: root.isModbusUdp
                  ? qsTr("The connection is being established or a firmware update is in progress.<br><br>Wait a moment and try again.")
                  : qsTr("It appears that this product is already connected to another phone. Only a single simultaneous connection is possible.")
                    + (root.isAndroid ? qsTr("<br><br>If you are sure that there is no other phone connected, try to toggle Airplane mode on and off or reboot this phone. <a href='android_airplane_mode'>Watch this video to know how to toggle the Airplane mode.</a>") : "")
                    + "<br><br><a href='" + Utils.troubleshootingLink + "'>"
                    + qsTr("Visit the manual for more specific advice.") + "</a>"
            property var video: null
            function linkActivatedAction(link) {
                if (link === "android_airplane_mode") {
                    if (!video) {
                        var component = DevicePages.optionalComponent("PopupVideo.qml")
                        if (!component)
                            return
                        video = component.createObject(busyDialog)
                    }
                    video.source = "qrc:/theme/videos/android_airplane_mode.mp4"
                    video.open()
                    return
                }
                Utils.openLinkInBrowser(link)
            }
        }
    }

    Component {
        id: strevinWarningComponent
        VMessageDialog {
            id: strevinWarning
            objectName: "strevinWarning"
            standardButtons: Dialog.Ok
            title: qsTr("Warning")
            text: qsTr("Please note that the Bluetooth connection to the Strevin doesn't work on all Android phones yet. If you have problems, try a different Android phone, or an iPhone or iPad, since all iOS devices have been tested to work properly. <br><br>The Strevin Bluetooth connection gives access to diagnostic information, useful in case the Strevin does not connect to QPN. Note that the Bluetooth connection offers no settings configuration, and also no firmware updates. It is only used to diagnose a connection issue.")
            CheckBox {
                id: dontShowAgain
                text: qsTr("Do not show again")
            }
            onAccepted: {
                if (dontShowAgain.checked)
                    settings.stopShowingStrevinAndroidWarning = true
                pushPage([root.pageUrl, { bindPrefix: root.bindPrefix }])
                strevinWarning.destroy()
            }
        }
    }

    Component {
        id: unknownDeviceDialogComponent
        VMessageDialog {
            objectName: "unknownDeviceDialog"
            standardButtons: Dialog.Ok
            preferredWidth: 360
            bottomPadding: 0
            title: qsTr("Unknown device")
            text: qsTr("The product you are trying to connect to is not known by this version of TamseloConnect.<br><br>Check if you have the latest version of TC. If you already have it, contact your dealer for support, providing the next info and the serial number of your product, which can be found on a sticker attached to the product.")

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 16
                spacing: 8

                DoubleColumnTextRow {
                    title: qsTr("App version")
                    value: AppVersion
                }
                DoubleColumnTextRow {
                    objectName: "productIdRow"
                    title: qsTr("Product ID")
                    value: root.snapshootProductId
                    visible: value !== ""
                }
                DoubleColumnTextRow {
                    title: qsTr("Product model")
                    value: root.snapshootProductModel
                    visible: value !== ""
                }
                DoubleColumnTextRow {
                    objectName: "customNameRow"
                    title: qsTr("Custom name")
                    value: root.snapshootCustomName
                    visible: value !== ""
                }
                OpenLinkButton {
                    Layout.topMargin: 8
                    text: qsTr("Go to Tamselo Energy support page")
                    link: "https://" + Utils.shortLinkHost + "/support"
                }
                OpenLinkButton {
                    text: qsTr("Check TamseloConnect releases")
                    link: "https://" + Utils.shortLinkHost + "/live/tamseloconnect:beta"
                }
            }
        }
    }

    component DoubleColumnTextRow: RowLayout {
        property alias title: titleLabel.text
        property alias value: valueLabel.text
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 16
        VLabel {
            id: titleLabel
            Layout.preferredWidth: 110
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
        }
        VLabel {
            id: valueLabel
            objectName: "value"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            font.bold: true
            horizontalAlignment: Text.AlignRight
        }
    }

    component OpenLinkButton: VButton {
        property string link: ""
        Layout.fillWidth: true
        leftPadding: 12
        rightPadding: 12
        Material.background: VStyle.buttonBackgroundColor
        Material.foreground: VStyle.titleTextColor
        onClicked: Utils.openLinkInBrowser(link)
    }
}
