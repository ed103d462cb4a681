import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import com.tamselo.kxlib 1.0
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
    // Whether the product and the row allow a PIN reset at all; only then
    // does the row watch the values that decide it.
    readonly property bool _pinResetPossible: !isRemoteDevice
                                              && (product.hasPukCode === true || isDebugBuild)
    readonly property bool showPinReset: _pinResetPossible
                                         && (isBluetooth || !pukCode.isOffline)
                                         && parentDevice.valid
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
    // A device whose firmware is being written (from its update page or a
    // batch): its readout holds the values from before the update.
    readonly property int updateProgress: updateProgressItem.valid ? Number(updateProgressItem.value) : 0
    readonly property bool updating: updateProgress > 0 && updateProgress < 100
    readonly property string secondLineText: {
        if (updating)
            return qsTr("Updating firmware... %1%").arg(updateProgress)
        if (isKxbus)
            return kxbusItems ? kxbusItems.getStatusText() : product.model
        if (isLocalMqttDevice && qpnId.valid) {
            var host = host_.valid && String(host_.value) !== "0.0.0.0" ? String(host_.value) + " | " : ""
            return host + "QPN ID: " + String(qpnId.value)
        }
        return product.model
    }

    // Made on first use from their own files, which a row does not read
    // before then.
    property QtObject _orlinChildDialog: null
    property QtObject _busyDialog: null
    property QtObject _unknownDeviceDialog: null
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
                    _orlinChildDialog = _makeDialog("DialogRemoteDevice.qml")
                _orlinChildDialog.open()
            } else {
                if (!_busyDialog)
                    _busyDialog = _makeDialog("DialogDeviceBusy.qml")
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
            _makeDialog("DialogStrevinAndroid.qml").open()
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
            _unknownDeviceDialog = _makeDialog("DialogUnknownDevice.qml")
        _unknownDeviceDialog.open()
    }

    function _makeDialog(fileName) {
        var component = Qt.createComponent(Qt.resolvedUrl(fileName))
        return component.createObject(root, { row: root })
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
                                       + (readoutLoader.item && readoutLoader.visible ? readoutLoader.height + 6 : 0)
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

    // The row only reads these values: the bare value type, without the
    // display conversion and texts a page's data item adds. Those that only
    // some rows use (a product hidden with child devices, a local MQTT
    // device, a bus, a known product's forget option, a PIN reset) are bound
    // only on such rows: each binding is a look-up in the item tree.
    KxQuickItem {
        id: productIdItem
        bind: Utils.path(root.bindPrefix, "/ProductId")
        onValueChanged: {
            if (value !== undefined && value !== null && Number(value) !== root.productId)
                root.productId = Number(value)
        }
        Component.onCompleted: valueChanged()
    }
    KxQuickItem { id: inBootloader; bind: Utils.path(root.bindPrefix, "/inBootloader") }
    KxQuickItem { id: customName; bind: Utils.path(root.bindPrefix, "/CustomName") }
    KxQuickItem {
        id: childDevices
        bind: root.product.hideWithChildDevices === true
              ? Utils.path(root.bindPrefix, "/Interfaces/ChildDevices") : ""
    }
    KxQuickItem { id: qpnId; bind: root.isLocalMqttDevice ? Utils.path(root.bindPrefix, "/QpnId") : "" }
    KxQuickItem { id: host_; bind: root.isLocalMqttDevice ? Utils.path(root.bindPrefix, "/Host") : "" }
    KxQuickItem { id: fwVersion; bind: root.isKxbus ? Utils.path(root.bindPrefix, "/FirmwareVersion") : "" }
    KxQuickItem { id: connectable; bind: Utils.path(root.bindPrefix, "/Connectable") }
    KxQuickItem {
        id: parentDevice
        bind: root._pinResetPossible ? Utils.path(root.bindPrefix, "/Interfaces/ParentDevice") : ""
    }
    KxQuickItem {
        id: description2
        bind: root.isKnownProduct ? Utils.path(root.bindPrefix, "/Description2") : ""
    }
    KxQuickItem { id: connection; bind: Utils.path(root.bindPrefix, "/Mgmt/Connection") }
    KxQuickItem { id: updateProgressItem; bind: Utils.path(root.bindPrefix, "/Update/Progress") }
    KxQuickItem { id: pukCode; bind: root._pinResetPossible ? Utils.path(root.bindPrefix, "/PukCode") : "" }

    // The row's tap target. Of the style's flat button it shows only the
    // ripple, on hover, focus or press: made then, as most rows of a long list
    // are never touched.
    AbstractButton {
        id: tapArea
        objectName: "tapArea"
        anchors.fill: parent
        onClicked: root.openPage()
        background: Loader {
            active: tapArea.down || tapArea.visualFocus || tapArea.hovered
            source: "DeviceRowRipple.qml"
            onLoaded: item.button = tapArea
        }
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
            source: "DeviceRowGreyIcon.qml"
            onLoaded: item.source = productIcon
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.topMargin: 12
            Layout.alignment: Qt.AlignTop
            spacing: 0

            // Plain text items in the label's font and colour: a styled
            // label adds a style object with its own bindings to every row.
            Text {
                objectName: "nameLabel"
                Layout.fillWidth: true
                color: VStyle.normalTextColor
                font.family: VStyle.labelFontFamily
                text: root.nameText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 16
                opacity: root.isConnectableDevice ? 1 : 0.26
            }
            Text {
                objectName: "secondLineLabel"
                Layout.fillWidth: true
                color: VStyle.normalTextColor
                font.family: VStyle.labelFontFamily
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
                    source: "DeviceRowBusProgress.qml"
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
            source: "DeviceRowMenuButton.qml"
            onLoaded: item.row = root
        }
    }

    Loader {
        id: readoutLoader
        active: false
        visible: !root.updating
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
}
