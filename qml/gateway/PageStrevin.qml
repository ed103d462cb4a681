import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The page of a cellular gateway reached directly: the link from the gateway
// over the cellular network to the portal, the network's values, the serial
// ports, the Bluetooth sensors and the digital inputs. The settings page and
// its SIM card page share the operator name found here.
DevicePage {
    id: root

    readonly property string jsonFile: strevinOperator.jsonFile
    readonly property string opName: strevinOperator.opName
    property string lastTransmissionText: qsTr("Never")
    // Arrival time and value of the latest valid portal report.
    property double portalCountStart: 0
    property var portalReported: undefined
    property double port1Count: 0
    property double port2Count: 0
    property double port1CountStart: 0
    property double port2CountStart: 0
    // Read by the tests: "now" in milliseconds.
    property var clock: function () {
        return Date.now()
    }
    readonly property var _live: items !== null ? items.live_data : null
    readonly property var _at: items !== null ? items.atcommands : null
    readonly property var _ext: items !== null ? items.external_devices : null
    readonly property bool lteM: product.lteM === true
    readonly property bool lteConnected: _at !== null && _at.cellularStatus.valid
                                         && Number(_at.cellularStatus.value) === 3
    // Worked out when a report arrives; it does not count on between them.
    property var widgetLastTransmission: undefined

    function getOperatorName(source, mcc, mnc) {
        strevinOperator.getOperatorName(source, mcc, mnc)
    }

    function _operatorChanged() {
        const at = items !== null ? items.atcommands : null
        if (at === null || !at.cellularOperator.valid)
            strevinOperator.resolve(undefined)
        else
            strevinOperator.resolve(at.cellularOperator.value)
    }

    function _lastTransmissionChanged() {
        const live = items !== null ? items.live_data : null
        if (live === null || !live.qpnLastTransmission.valid) {
            widgetLastTransmission = undefined
            return
        }
        const value = live.qpnLastTransmission.value
        if (!StrevinStatus.isReported(value)) {
            widgetLastTransmission = value
            return
        }
        portalReported = Number(value)
        portalCountStart = clock()
        widgetLastTransmission = portalReported
        portalTimer.start()
        _tickPortal()
    }

    function _tickPortal() {
        const count = StrevinStatus.counted(portalReported, portalCountStart, clock())
        lastTransmissionText = count < 10 ? qsTr("a few seconds ago") : Utils.secondsToString(count)
    }

    function _portChanged(port) {
        const ext = items !== null ? items.external_devices : null
        if (ext === null)
            return
        const item = port === 1 ? ext.kxDirect1 : ext.kxDirect2
        if (!item.valid || !StrevinStatus.isReported(item.value))
            return
        if (port === 1) {
            port1CountStart = clock()
            port1Timer.start()
        } else {
            port2CountStart = clock()
            port2Timer.start()
        }
        _tickPort(port)
    }

    function _tickPort(port) {
        const ext = items !== null ? items.external_devices : null
        if (ext === null)
            return
        if (port === 1)
            port1Count = StrevinStatus.counted(ext.kxDirect1.value, port1CountStart, clock())
        else
            port2Count = StrevinStatus.counted(ext.kxDirect2.value, port2CountStart, clock())
    }

    function portText(port) {
        const ext = items !== null ? items.external_devices : null
        if (ext === null)
            return qsTr("Not Connected")
        const item = port === 1 ? ext.kxDirect1 : ext.kxDirect2
        return StrevinStatus.portConnected(item.valid, item.value, port === 1 ? port1Count : port2Count)
                ? qsTr("Connected") : qsTr("Not Connected")
    }

    function sensorsText() {
        const _ext = items !== null ? items.external_devices : null
        if (_ext === null)
            return "--"
        const shown = _ext.lastSeen.valid ? _ext.lastSeen : _ext.enabled
        if (!shown.valid)
            return "--"
        if (!_ext.enabled.valid || _ext.enabled.value === undefined || _ext.enabled.value === null)
            return qsTr("Not configured")
        const counts = StrevinStatus.sensorCounts(_ext.enabled.value,
                                                  _ext.lastSeen.valid ? _ext.lastSeen.value : undefined)
        if (counts === null)
            return qsTr("Not configured")
        return counts.nearby + qsTr(" of ") + counts.enabled + qsTr(" Connected")
    }

    isStrevin: true
    itemsComponent: ZUdiItemsStrevin {
        bindPrefix: root.bindPrefix
        connected: root.connected
    }
    settingsPage: PageSettingsStrevin {
        bindPrefix: root.bindPrefix
        items: root.items
        operatorName: strevinOperator
        lteM: root.lteM
    }

    CellularOperatorName {
        id: strevinOperator
    }

    // Connected by hand: a binding on the frame's loaded items would be
    // evaluated before they exist.
    onItemsChanged: {
        if (items === null)
            return
        items.atcommands.cellularOperator.valueChanged.connect(_operatorChanged)
        items.atcommands.cellularOperator.validChanged.connect(_operatorChanged)
        items.live_data.qpnLastTransmission.valueChanged.connect(_lastTransmissionChanged)
        items.external_devices.kxDirect1.valueChanged.connect(() => _portChanged(1))
        items.external_devices.kxDirect2.valueChanged.connect(() => _portChanged(2))
        _operatorChanged()
        _lastTransmissionChanged()
        _portChanged(1)
        _portChanged(2)
    }

    Timer {
        id: portalTimer
        interval: 100
        repeat: true
        onTriggered: root._tickPortal()
    }
    Timer {
        id: port1Timer
        interval: 100
        repeat: true
        onTriggered: root._tickPort(1)
    }
    Timer {
        id: port2Timer
        interval: 100
        repeat: true
        onTriggered: root._tickPort(2)
    }

    SwipeView {
        id: swipe
        objectName: "strevinSwipe"
        anchors.fill: parent
        anchors.rightMargin: sidePane.width
        enabled: root.connected
        interactive: !VStyle.isDesktop && !flickable.moving && !VStyle.useLargeScreenLayout
        clip: true

        Pane {
            id: livePane
            padding: 0
            clip: true
            Material.background: VStyle.devicePaneColor

            ExpandableDeviceWidget {
                id: widget
                width: parent.width
                isContractable: true
                expandedTopMargin: 0
                maxHeight: VStyle.useLargeScreenLayout ? livePane.height : 300
                minHeight: 0
                expandedWidget: [
                    WidgetStrevin {
                        objectName: "strevinWidget"
                        width: widget.width
                        height: VStyle.useLargeScreenLayout ? 380 : 300
                        lteConnected: root.lteConnected
                        lteM: root.lteM
                        qpnLastTransmission: root.widgetLastTransmission === undefined ? 0xFFFFFFFF
                                                                                       : root.widgetLastTransmission
                    }
                ]
            }

            FlickableLiveData {
                id: flickable
                anchors.top: widget.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                contractableWidget: widget
                contentHeight: valuesLoader.height + 30

                Loader {
                    id: valuesLoader
                    objectName: "strevinValues"
                    width: flickable.width
                    active: root.itemsLoadAllowed
                    sourceComponent: liveColumn
                }
            }
        }
    }

    Pane {
        id: sidePane
        anchors.right: parent.right
        height: parent.height
        width: VStyle.useLargeScreenLayout ? 360 : 0
        visible: VStyle.useLargeScreenLayout
        padding: 0
        Material.background: VStyle.devicePaneColor

        Rectangle {
            width: 1
            height: parent.height
            color: "#ffffff"
            opacity: 0.2
            z: 1
        }
        TabBar {
            id: sideTabs
            width: parent.width
            Material.background: VStyle.toolbarColor
            Material.foreground: VStyle.titleTextColor
            Material.accent: VStyle.tamseloAccentColor
            DeviceTabButton {
                text: qsTr("Status")
                Material.accent: "white"
            }
        }
        SwipeView {
            anchors.top: sideTabs.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            interactive: !VStyle.isDesktop
            ScrollView {
                clip: true
                contentWidth: availableWidth
                Loader {
                    width: 360
                    active: root.itemsLoadAllowed && VStyle.useLargeScreenLayout
                    sourceComponent: liveColumn
                }
            }
        }
    }

    Component {
        id: liveColumn
        StrevinLiveData {
            page: root
        }
    }

    VMessageDialog {
        id: signalDialog
        objectName: "signalStrengthDialog"
        title: qsTr("Signal strength")
        standardButtons: Dialog.Ok
        text: qsTr("<table style=\"font-size:12px\"><tr><th>RSSI</th><th>Signal strength</th><th>Description</th></tr><tr><td colspan=\"3\"><hr/></td></tr><tr><td>&gt;= -65 dBm</td><td>Excellent</td><td>Strong signal with maximum data speeds</td></tr><tr><td colspan=\"3\"><hr/></td></tr><tr><td>-65 to -75 dBm</td><td>Good</td><td>Strong signal with good data speeds</td></tr><tr><td colspan=\"3\"><hr/></td></tr><tr><td>-75 to -85 dBm</td><td>Fair</td><td>Fair but useful, fast and reliable data speeds may be attained, but marginal data with drop-outs is possibley</td></tr><tr><td colspan=\"3\"><hr/></td></tr><tr><td>-85 to -95 dBm</td><td>Poor</td><td>Performance will drop drastically</td></tr><tr><td colspan=\"3\"><hr/></td></tr><tr><td>&lt;= -100 dBm</td><td>No signal</td><td>Disconnection</td></tr></table><br><br><a href=\"%1\">Check the manual for more information</a>")
              .arg(Utils.shortLink("TC_Strevin520_manual"))
    }

    function openSignalDialog() {
        signalDialog.open()
    }
}
