import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// What the smart-meter reader is connected to: how many of its enabled
// Bluetooth devices it heard lately, what powers it, and its P1 ports.
Pane {
    id: root

    property string bindPrefix: ""
    property var items: null
    // A device heard within this many seconds counts as connected.
    readonly property int connectedWithin: 180
    // The device's value for a port it never read.
    readonly property double never: 4294967295

    function _valid(item) {
        return item !== null && item !== undefined && item.valid && item.value !== undefined
    }

    function externalDevicesSummary(enabledItem, lastSeenItem) {
        if (!_valid(enabledItem) || !enabledItem.value)
            return qsTr("Not configured")
        var enabledMap = enabledItem.value
        var seen = _valid(lastSeenItem) && lastSeenItem.value ? lastSeenItem.value : ({})
        var enabled = 0
        var connected = 0
        for (var key in enabledMap) {
            if (enabledMap[key] !== true)
                continue
            ++enabled
            var age = seen[key]
            if (typeof age === "number" && Math.round(age) < connectedWithin)
                ++connected
        }
        if (enabled === 0)
            return qsTr("Not configured")
        return connected + qsTr(" of ") + enabled + qsTr(" Connected")
    }

    function powerSourceText(usbC, p1In) {
        if (_valid(usbC) && usbC.value == 1)
            return qsTr("USB-C")
        if (_valid(p1In) && p1In.value == 1)
            return qsTr("P1 In")
        return "--"
    }

    // A port never read shows "Never", as the portal's last transmission
    // does, rather than an age of 49710 days.
    function inputAgeText(item) {
        if (!_valid(item))
            return "--"
        var s = Number(item.value)
        if (s === never)
            return qsTr("Never")
        if (s < 5)
            return qsTr("a few seconds ago")
        return Utils.secondsToString(s)
    }

    function outputText(item) {
        if (!_valid(item))
            return "--"
        return item.value == 1 ? "Requested" : "Not requested"
    }

    readonly property var _ext: items ? items.external_devices : null
    readonly property var _p1: items ? items.p1 : null

    padding: 16
    Material.background: VStyle.devicePaneColor

    ColumnLayout {
        width: parent.width
        spacing: 16

        LiveDataSection {
            objectName: "externalDevicesSection"
            Layout.fillWidth: true
            description: qsTr("External devices")
            visible: root._ext !== null && (root._ext.lastSeen.valid || root._ext.enabled.valid)

            IconValueRow {
                objectName: "externalDevicesRow"
                Layout.fillWidth: true
                description: qsTr("Status")
                source: "qrc:/theme/ic_kxnet_white.svg"
                item: root._ext ? (root._ext.lastSeen.valid ? root._ext.lastSeen : root._ext.enabled) : null
                text: item && item.valid ? root.externalDevicesSummary(root._ext.enabled, root._ext.lastSeen) : "--"
            }
        }
        LiveDataSection {
            Layout.fillWidth: true
            description: qsTr("Power Input")

            IconValueRow {
                objectName: "poweredByRow"
                Layout.fillWidth: true
                description: qsTr("Powered by")
                source: "qrc:/theme/ic_dc_power_meter.svg"
                text: root._p1 ? root.powerSourceText(root._p1.usbCPower, root._p1.p1InPower) : "--"
            }
        }
        LiveDataSection {
            Layout.fillWidth: true
            description: qsTr("P1")

            IconValueRow {
                objectName: "inputLastSeenRow"
                Layout.fillWidth: true
                description: qsTr("Input Last Seen")
                source: "qrc:/theme/ic_clock.svg"
                text: root._p1 ? root.inputAgeText(root._p1.p1InLastSeen) : "--"
            }
            IconValueRow {
                objectName: "outputRow"
                Layout.fillWidth: true
                description: qsTr("Output")
                source: "qrc:/theme/ic_output.svg"
                text: root._p1 ? root.outputText(root._p1.p1OutRequested) : "--"
            }
        }
    }
}
