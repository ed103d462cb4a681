import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import com.tamselo.kxlib 1.0
import qml

// The developers' page of a lithium battery: identity, the battery's raw
// values with one row per cell, and one card per balancer behind it. A
// debug build reaches it from the product-info page.
VPage {
    id: root

    property var items: null
    // The balancers behind the battery, from the item that lists its child
    // services; the cell rows are one more than they.
    readonly property var childDevices: {
        var v = childDevicesItem.valid && childDevicesItem.value !== undefined && childDevicesItem.value !== null
                ? String(childDevicesItem.value) : ""
        return v === "" ? [] : v.split(",")
    }

    function hexText(item) {
        return item.valid && item.value !== undefined && item.value !== null
                ? (Number(item.value) >>> 0).toString(16) : ""
    }

    title: qsTr("Product info")

    ZUdiItem { id: childDevicesItem; bind: Utils.path(root.bindPrefix, "/Interfaces/ChildDevices") }
    ZUdiItem { id: uptimeItem; bind: Utils.path(root.bindPrefix, "/Uptime") }
    ZUdiItem { id: bmsFlagsItem; bind: Utils.path(root.bindPrefix, "/Bms/Flags") }
    ZUdiItem { id: errorsItem; bind: Utils.path(root.bindPrefix, "/Errors/PramelErrors") }
    SystemState { id: chargerState; bind: Utils.path(root.bindPrefix, "/State") }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: cards.height + 32
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: VStyle.isDesktop && flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: cards
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 16

            DebugCard {
                DebugIdentityRows {
                    objectName: "identityRows"
                    Layout.fillWidth: true
                    bindPrefix: root.bindPrefix
                }
            }

            DebugCard {
                objectName: "batteryCard"
                SettingItemText {
                    Layout.fillWidth: true
                    description: "Uptime"
                    item: uptimeItem
                    text: uptimeItem.valid ? Utils.formatDuration(uptimeItem.value) : "--"
                }
                DebugNumberRow { prefix: root.bindPrefix; description: "Voltage"; path: "/Dc/0/Voltage"; unit: "V" }
                DebugNumberRow { prefix: root.bindPrefix; description: "Temperature"; path: "/Dc/0/Temperature"; unit: "°C" }
                Repeater {
                    objectName: "cellRows"
                    model: root.childDevices.length + 1
                    delegate: DebugNumberRow {
                        required property int index
                        prefix: root.bindPrefix
                        objectName: "cellRow" + index
                        description: "Voltage " + (index + 1)
                        path: "/Dc/0/" + index + "/Voltage"
                        unit: "V"
                    }
                }
                SettingItemText {
                    objectName: "bmsStatusRow"
                    Layout.fillWidth: true
                    description: "BMS status"
                    item: bmsFlagsItem
                    text: root.hexText(bmsFlagsItem)
                }
                SettingItemText {
                    objectName: "errorFlagsRow"
                    Layout.fillWidth: true
                    description: "Pramel error flags"
                    item: errorsItem
                    text: root.hexText(errorsItem)
                }
                SettingItemText {
                    Layout.fillWidth: true
                    description: "Charger state"
                    item: chargerState.item
                    text: chargerState.text
                }
            }

            Repeater {
                objectName: "childCards"
                model: root.childDevices
                delegate: DebugCard {
                    id: childCard
                    required property string modelData
                    objectName: "childCard"
                    readonly property string service: modelData

                    ChargerError { id: chargerError }
                    SystemState { id: childState; bind: Utils.path(childCard.service, "/State") }
                    ZUdiItem { id: instance; bind: Utils.path(childCard.service, "/N2kDeviceInstance") }
                    ZUdiItem { id: firmware; bind: Utils.path(childCard.service, "/FirmwareVersion") }
                    ZUdiItem { id: errorCode; bind: Utils.path(childCard.service, "/ErrorCode") }

                    SettingItemText { Layout.fillWidth: true; description: "Service"; text: childCard.service }
                    SettingItemText {
                        Layout.fillWidth: true
                        description: "NMEA device instance"
                        item: instance
                    }
                    SettingItemText {
                        Layout.fillWidth: true
                        description: "Product firmware"
                        item: firmware
                        text: firmware.valid ? Utils.firmwareVersion(firmware.value) : ""
                    }
                    SettingItemText {
                        Layout.fillWidth: true
                        description: "Charger state"
                        item: childState.item
                        text: childState.text
                    }
                    SettingItemText {
                        objectName: "chargerErrorRow"
                        Layout.fillWidth: true
                        description: "ChargerError"
                        item: errorCode
                        text: errorCode.valid ? chargerError.description(Number(errorCode.value)) : ""
                    }
                    DebugNumberRow { prefix: childCard.service; description: "Temperature"; path: "/Dc/0/Temperature"; unit: "°C" }
                    DebugNumberRow { prefix: childCard.service; description: "Voltage 1"; path: "/Dc/0/Voltage"; unit: "V" }
                    DebugNumberRow { prefix: childCard.service; description: "Voltage 2"; path: "/Dc/1/Voltage"; unit: "V" }
                    DebugNumberRow { prefix: childCard.service; description: "Current 1"; path: "/Dc/0/Current"; unit: "A" }
                    DebugNumberRow { prefix: childCard.service; description: "Current 2"; path: "/Dc/1/Current"; unit: "A" }
                }
            }
        }
    }

    component DebugCard: Pane {
        default property alias rows: cardColumn.data
        Layout.fillWidth: true
        Material.background: VStyle.backgroundPrimaryColor
        Material.elevation: 2
        padding: 0
        ColumnLayout {
            id: cardColumn
            width: parent.width
            spacing: 0
        }
    }

    // A raw number of the device or of a child, editable like any setting.
    component DebugNumberRow: SettingItemSpinBox {
        property string prefix: ""
        property string path: ""
        Layout.fillWidth: true
        item: ZUdiItem { bind: Utils.path(prefix, path) }
        decimals: 2
    }
}
