import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// One entry of a device's in-range list in its Bluetooth network: the
// product, when it was last heard and how well. The card of the device
// itself (entry 0) lists instead what it takes from the other members and
// what it shares with them. Read-only: it writes no item and takes no input.
Pane {
    id: root

    // The device's item set; its network prefix ends in "/BleNetwork".
    property var items: null
    property int deviceIndex: typeof index !== "undefined" ? index : 0
    property bool showFirstDevice: true
    // Products with an input and an output battery: what they receive senses
    // the output battery.
    property bool appliesToOutputBattery: false

    readonly property string _prefix: items !== null && items !== undefined && items.bleNetworkPrefix
                                      ? items.bleNetworkPrefix : ""
    readonly property string _entry: Utils.path(_prefix, "/DevicesInRange/", deviceIndex)
    readonly property bool _self: deviceIndex === 0
    readonly property var _net: items !== null && items !== undefined && items.ble_networking
                                ? items.ble_networking : null

    readonly property alias address: addressItem
    readonly property alias prodId: prodIdItem
    readonly property alias timeAgo: timeAgoItem
    readonly property alias appVersion: appVersionItem
    readonly property alias rssiItem: rssiValueItem

    readonly property bool allItemsValid: address.valid
    // The details of the last product id the entry reported: they stay when
    // the id loses its value.
    property var product: Products.ProductsHelper ? Products.getDeviceDetails(0xFFFF)
                                                  : ({ family: "", model: "", icon: "" })
    readonly property var regProduct: address.valid ? _storedProduct(String(address.value)) : undefined

    // Received register -> sender's address text; broadcast register -> whether
    // it is still broadcast.
    property var featuresList: ({})
    property var transmittingList: ({})

    signal featuresChanged
    signal transmittingChanged

    // Registers shared over the network that the card names.
    readonly property int _voltage: 0xED8D
    readonly property int _temperature: 0xEDEC
    readonly property int _current: 0xED8C
    readonly property int _parallel: 0xEC3E
    readonly property int _alternatorSpeed: 0x1202
    readonly property int _alternatorTemperature: 0x1201
    readonly property int _alternatorVoltage: 0x1200

    // A stored serial holds the week (and maybe the year) that an address
    // leaves out: both become wildcards.
    function serialPattern(addressText) {
        return String(addressText).replace("yyww", "%").replace("ww", "%")
    }

    // Only an address of the documented form becomes a pattern: any other
    // text from the network could carry wildcards of its own.
    function isAddressText(addressText) {
        return /^HQ([0-9]{2}|yy)ww[0-9A-Za-z]{5}$/.test(String(addressText))
    }

    // Answers of the store by address: the lines are built again at every
    // change of the network's registers.
    property var _storedProducts: ({})

    function _storedProduct(addressText) {
        if (!ProductDB || !isAddressText(addressText))
            return undefined
        var key = String(addressText)
        if (!Object.prototype.hasOwnProperty.call(_storedProducts, key)) {
            var found = ProductDB.getProductMask(serialPattern(key))
            _storedProducts[key] = found && found.length > 0 ? found[0] : undefined
        }
        return _storedProducts[key]
    }

    function getProductFromDB(addressText) {
        if (addressText === undefined)
            return ""
        var stored = _storedProduct(addressText)
        return stored !== undefined ? stored.productName + " - " + stored.serial : String(addressText)
    }

    function _sender(kxreg) {
        var sender = featuresList[kxreg]
        return sender !== undefined && sender !== "" && sender !== "---" ? sender : undefined
    }

    function _has(value) {
        return value !== undefined && value !== null
    }

    // The lines are rich text; a sender's address and a stored name are not.
    function _senderText(addressText) {
        return Utils.escapeHtml(getProductFromDB(addressText))
    }

    function _line(text, icon) {
        return { description: text, icon: icon }
    }

    function getFeatures() {
        var out = root.appliesToOutputBattery
        var lines = []
        var voltage = _sender(_voltage)
        var temperature = _sender(_temperature)
        if (voltage !== undefined && voltage === temperature) {
            lines.push(_line((out ? qsTr("Using output battery voltage and temperature sense from:<br>%1")
                                  : qsTr("Using battery voltage and temperature sense from:<br>%1"))
                             .arg(_senderText(voltage)),
                             "qrc:/theme/ic_battery_voltage_temp_white.svg"))
        } else {
            if (voltage !== undefined)
                lines.push(_line((out ? qsTr("Using output battery voltage sense from:<br>%1")
                                      : qsTr("Using battery voltage sense from:<br>%1"))
                                 .arg(_senderText(voltage)),
                                 "qrc:/theme/ic_battery_voltage_white.svg"))
            if (temperature !== undefined)
                lines.push(_line(qsTr("Using external battery temperature sense from:<br>%1")
                                 .arg(_senderText(temperature)),
                                 "qrc:/theme/ic_thermometer_white.svg"))
        }
        var current = _sender(_current)
        if (current !== undefined)
            lines.push(_line((out ? qsTr("Using ouput battery current sense from:<br>%1")
                                  : qsTr("Using external battery current sense from:<br>%1"))
                             .arg(_senderText(current)),
                             "qrc:/theme/ic_battery_current_white.svg"))
        if (_sender(_parallel) !== undefined)
            lines.push(_line(qsTr("Synchronised charging"), "qrc:/theme/ic_parallel_operation.svg"))
        var named = [
            [_alternatorSpeed, QT_TR_NOOP("Using alternator speed from:<br>%1"), "qrc:/theme/ic_timeline_white.svg"],
            [_alternatorTemperature, QT_TR_NOOP("Using alternator temperature from:<br>%1"),
             "qrc:/theme/ic_thermometer_white.svg"],
            [_alternatorVoltage, QT_TR_NOOP("Using alternator voltage from:<br>%1"),
             "qrc:/theme/ic_charge_voltage.svg"]
        ]
        for (var i = 0; i < named.length; ++i) {
            var sender = _sender(named[i][0])
            if (sender !== undefined)
                lines.push(_line(qsTr(named[i][1]).arg(_senderText(sender)), named[i][2]))
        }
        return lines
    }

    function getTransmittedKxregs() {
        var sent = function (kxreg) { return transmittingList[kxreg] === true }
        var lines = []
        if (sent(_voltage) && sent(_temperature)) {
            lines.push(_line(qsTr("Transmitting battery voltage and temperature sense"),
                             "qrc:/theme/ic_battery_voltage_temp_white.svg"))
        } else {
            if (sent(_voltage))
                lines.push(_line(qsTr("Transmitting battery voltage sense"),
                                 "qrc:/theme/ic_battery_voltage_white.svg"))
            if (sent(_temperature))
                lines.push(_line(qsTr("Transmitting battery temperature sense"),
                                 "qrc:/theme/ic_thermometer_white.svg"))
        }
        if (sent(_current))
            lines.push(_line(qsTr("Transmitting battery current sense"),
                             "qrc:/theme/ic_battery_current_white.svg"))
        if (sent(_parallel))
            lines.push(_line(qsTr("Synchronised charging"), "qrc:/theme/ic_parallel_operation.svg"))
        if (sent(_alternatorSpeed))
            lines.push(_line(qsTr("Alternator speed"), "qrc:/theme/ic_timeline_white.svg"))
        if (sent(_alternatorTemperature))
            lines.push(_line(qsTr("Alternator temperature"), "qrc:/theme/ic_thermometer_white.svg"))
        if (sent(_alternatorVoltage))
            lines.push(_line(qsTr("Alternator voltage"), "qrc:/theme/ic_charge_voltage.svg"))
        return lines
    }

    function _record(kxreg, sender) {
        featuresList[kxreg] = sender
        featuresChanged()
    }

    onFeaturesChanged: featuresRepeater.model = getFeatures()
    // The product may be known only after the network's registers came: its
    // lines name the output battery then.
    onAppliesToOutputBatteryChanged: featuresRepeater.model = getFeatures()
    onTransmittingChanged: transmittedRepeater.model = getTransmittedKxregs()

    visible: allItemsValid && (showFirstDevice || deviceIndex > 0)
    padding: 0
    Material.elevation: 4
    Material.background: VStyle.backgroundPrimaryColor
    implicitHeight: 75 + lines.height
    implicitWidth: 300

    ZUdiItem {
        id: addressItem
        bind: Utils.path(root._entry, "/Address")
    }
    ZUdiItem {
        id: prodIdItem
        bind: Utils.path(root._entry, "/ProductId")
        onValueChanged: {
            if (value !== undefined && value !== null)
                root.product = Products.getDeviceDetails(value)
        }
    }
    ZUdiItem {
        id: timeAgoItem
        bind: Utils.path(root._entry, "/TimeAgo")
    }
    ZUdiItem {
        id: appVersionItem
        bind: Utils.path(root._entry, "/AppVersion")
    }
    ZUdiItem {
        id: rssiValueItem
        bind: Utils.path(root._entry, "/Rssi")
    }

    Instantiator {
        model: root._self && root._net !== null && root._net.nrOfReceivedKxregs.valid
               ? root._net.nrOfReceivedKxregs.value : 0
        delegate: QtObject {
            id: receivingSlot
            required property int index
            // An item may turn valid a moment before its value arrives.
            readonly property bool _both: kxreg.valid && sender.valid && root._has(kxreg.value)
                                          && root._has(sender.value)
            property ZUdiItem kxreg: ZUdiItem {
                bind: Utils.path(root._prefix, "/Receiving/", receivingSlot.index, "/Kxreg")
            }
            property ZUdiItem sender: ZUdiItem {
                bind: Utils.path(root._prefix, "/Receiving/", receivingSlot.index, "/SenderId")
                // The slot's own binding may not have seen the change yet.
                onValueChanged: {
                    if (receivingSlot.kxreg.valid && valid && root._has(receivingSlot.kxreg.value)
                            && root._has(value))
                        root._record(receivingSlot.kxreg.value, String(value))
                }
            }
            on_BothChanged: {
                if (_both)
                    root._record(kxreg.value, String(sender.value))
                else
                    root.featuresChanged()
            }
            // Values the tree already held when the slot was made.
            Component.onCompleted: {
                if (_both)
                    root._record(kxreg.value, String(sender.value))
            }
        }
    }

    Instantiator {
        model: root._self && root._net !== null && root._net.nrOfTransmittedKxregs.valid
               ? root._net.nrOfTransmittedKxregs.value : 0
        delegate: QtObject {
            id: transmittingSlot
            required property int index
            property var remembered: undefined
            property ZUdiItem kxreg: ZUdiItem {
                bind: Utils.path(root._prefix, "/Transmitting/", transmittingSlot.index, "/Kxreg")
                onValueChanged: transmittingSlot.take(value)
            }
            function take(value) {
                if (root._has(value)) {
                    remembered = value
                    root.transmittingList[value] = true
                } else if (remembered !== undefined) {
                    root.transmittingList[remembered] = false
                }
                root.transmittingChanged()
            }
            Component.onCompleted: {
                if (root._has(kxreg.value))
                    take(kxreg.value)
            }
            // The lines follow at the next change of any slot.
            Component.onDestruction: {
                if (remembered !== undefined)
                    root.transmittingList[remembered] = false
            }
        }
    }

    Rectangle {
        id: pictureSquare
        width: 75
        height: 75
        radius: 2
        color: VStyle.backgroundPrimaryColor
        Image {
            objectName: "productPicture"
            anchors.centerIn: parent
            height: 54
            sourceSize.height: 54
            fillMode: Image.PreserveAspectFit
            source: root.product && root.product.icon ? root.product.icon : ""
        }
    }

    Column {
        id: header
        anchors.left: pictureSquare.right
        anchors.right: parent.right
        anchors.rightMargin: 8
        y: 8
        VLabel {
            objectName: "nameLine"
            textFormat: Text.PlainText
            width: parent.width
            elide: Text.ElideRight
            font.pixelSize: 14
            text: root.regProduct !== undefined ? String(root.regProduct.productName)
                                                : String(root.product.family)
        }
        VLabel {
            objectName: "modelLine"
            width: parent.width
            elide: Text.ElideRight
            font.pixelSize: 12
            opacity: 0.54
            text: root.product.model + " - " + Utils.firmwareVersion(root.appVersion.value)
        }
        VLabel {
            objectName: "serialLine"
            textFormat: Text.PlainText
            width: parent.width
            elide: Text.ElideRight
            font.pixelSize: 12
            opacity: 0.54
            text: root.regProduct !== undefined ? String(root.regProduct.serial)
                                                : root.address.valid ? String(root.address.value) : ""
        }
    }

    Rectangle {
        id: timeTab
        objectName: "timeTab"
        visible: !root._self && marker.anchors.rightMargin > 8
        anchors.verticalCenter: marker.verticalCenter
        x: marker.x + marker.width - 5
        width: Math.max(0, root.width - 8 - x)
        height: 14
        radius: 2
        color: "#F29627"
        VLabel {
            anchors.centerIn: parent
            visible: root.timeAgo.valid && root.timeAgo.value > 5
            font.pixelSize: 12
            color: VStyle.titleTextColor
            text: root.timeAgo.valid ? root.timeAgo.value + "s" : ""
        }
    }

    // Heard just now, a while ago, or not at all; only for the other members.
    Rectangle {
        id: marker
        objectName: "statusMarker"
        readonly property bool heard: root.timeAgo.valid && root.timeAgo.value <= 5
        readonly property bool stale: root.timeAgo.valid && root.timeAgo.value > 5
        visible: !root._self
        anchors.right: parent.right
        anchors.rightMargin: stale ? 40 : 8
        y: 8
        width: 18
        height: 18
        radius: 9
        color: heard ? "#8BC34A" : "#F29627"
        Behavior on anchors.rightMargin {
            NumberAnimation {}
        }
        IconFont {
            objectName: "statusGlyph"
            anchors.centerIn: parent
            size: 14
            color: "white"
            name: marker.heard ? "done" : "bluetooth_disabled"
        }
        SequentialAnimation on opacity {
            loops: Animation.Infinite
            alwaysRunToEnd: true
            running: marker.visible && root.timeAgo.valid && root.timeAgo.value < 1
            NumberAnimation { to: 0.7; duration: 80 }
            NumberAnimation { to: 1; duration: 80 }
            NumberAnimation { to: 0.7; duration: 80 }
            NumberAnimation { to: 1; duration: 80 }
            PauseAnimation { duration: 680 }
        }
    }

    RssiStatusIcon {
        objectName: "signalBars"
        visible: !root._self && root.rssiItem.valid && root.rssiItem.value !== 127
        anchors.verticalCenter: timeTab.verticalCenter
        anchors.right: marker.left
        anchors.rightMargin: 8
        bindPrefix: root.rssiItem.bind
    }

    Column {
        id: lines
        objectName: "featureLines"
        anchors.left: pictureSquare.right
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.top: header.bottom
        anchors.topMargin: height > 0 ? 8 : 0
        Repeater {
            id: featuresRepeater
            delegate: lineDelegate
        }
        Repeater {
            id: transmittedRepeater
            delegate: lineDelegate
        }
    }

    Component {
        id: lineDelegate
        Row {
            required property var modelData
            spacing: 4
            Rectangle {
                width: 18
                height: 18
                radius: 2
                color: "#387DC5"
                Image {
                    anchors.centerIn: parent
                    height: 18
                    sourceSize.height: 18
                    fillMode: Image.PreserveAspectFit
                    source: modelData.icon
                }
            }
            VLabel {
                objectName: "featureLine"
                width: lines.width - 22
                font.pixelSize: 12
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                textFormat: Text.RichText
                text: modelData.description
            }
        }
    }
}
