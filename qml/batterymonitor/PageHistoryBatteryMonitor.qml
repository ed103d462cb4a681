import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The History tab of battery monitors and shunts: the counters the device
// keeps, in sections that follow what the device measures (a battery, or
// the source or load of a DC energy meter), and the reset of that history
// where the device allows it.
Pane {
    id: root

    property string bindPrefix: ""
    // The device page's item set; without one the page shows no values.
    property var items: null

    // From the hosting device page; a page without them shows a battery
    // monitor's history without the reset.
    readonly property bool _batteryMonitor: typeof isBatteryMonitor === "undefined" || isBatteryMonitor === true
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true
    readonly property var _h: items ? items.history : null
    // One column per full 170 of width, at most four.
    readonly property int _columns: Math.max(1, Math.min(4, Math.floor(width / 170)))

    function _valid(item) {
        return item !== null && item !== undefined && item.valid
    }

    padding: 0
    Material.background: VStyle.devicePaneColor

    component SectionHeader: Rectangle {
        property alias title: headerLabel.text
        Layout.fillWidth: true
        Layout.preferredHeight: 32
        color: "#19ffffff"
        Label {
            id: headerLabel
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 12
            color: VStyle.titleTextColor
            opacity: 0.7
        }
    }

    component ValueGrid: GridLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        columnSpacing: 8
        rowSpacing: 13
    }

    component Value: HistoryValue {
        Layout.preferredWidth: 160
    }

    Flickable {
        id: flickable
        objectName: "historyFlickable"
        anchors.fill: parent
        contentHeight: column.height
        clip: true
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: ScrollBar {
            objectName: "historyScrollBar"
            visible: flickable.contentHeight > flickable.height
            policy: VStyle.isDesktop && flickable.contentHeight > flickable.height ? ScrollBar.AlwaysOn
                                                                                  : ScrollBar.AsNeeded
            interactive: !VStyle.isDesktop || hovered || pressed
        }

        ColumnLayout {
            id: column
            objectName: "historyColumn"
            width: flickable.width
            spacing: 12

            SectionHeader {
                objectName: "dischargeHeader"
                title: qsTr("Discharge")
                visible: root._batteryMonitor
            }
            ValueGrid {
                columns: root._columns
                visible: root._batteryMonitor
                Value { name: qsTr("Deepest discharge"); item: root._h ? root._h.deepestDischarge : null }
                Value { name: qsTr("Last discharge"); item: root._h ? root._h.lastDischarge : null }
                Value { name: qsTr("Average discharge"); item: root._h ? root._h.averageDischarge : null }
                Value { name: qsTr("Cumulative Ah drawn"); item: root._h ? root._h.cumulativeAhDrawn : null }
            }

            SectionHeader {
                objectName: "energyHeader"
                title: qsTr("Energy")
                visible: root._h !== null && (root._h.dischargedEnergy.valid || root._h.chargedEnergy.valid)
            }
            ValueGrid {
                columns: 2
                Value {
                    objectName: "dischargedEnergyValue"
                    name: root._batteryMonitor ? qsTr("Discharged energy") : qsTr("Produced energy")
                    item: root._h ? root._h.dischargedEnergy : null
                    visible: root._valid(item)
                }
                Value {
                    objectName: "chargedEnergyValue"
                    name: root._batteryMonitor ? qsTr("Charged energy") : qsTr("Consumed energy")
                    item: root._h ? root._h.chargedEnergy : null
                    visible: root._valid(item)
                }
            }

            SectionHeader {
                objectName: "chargeHeader"
                title: qsTr("Charge")
                visible: root._batteryMonitor
            }
            ValueGrid {
                columns: root._columns
                visible: root._batteryMonitor
                Value { name: qsTr("Total charge cycles"); item: root._h ? root._h.totalChargeCycles : null }
                Value {
                    objectName: "timeSinceFullChargeValue"
                    name: qsTr("Time since last full charge")
                    item: root._h ? root._h.timeSinceLastFullCharge : null
                    text: Utils.secondsToString(root._valid(item) ? item.value : undefined)
                }
                Value { name: qsTr("Synchronisations"); item: root._h ? root._h.synchronisations : null }
                Value { name: qsTr("Number of full discharges"); item: root._h ? root._h.numberOfFullDischarges : null }
            }

            SectionHeader {
                objectName: "voltageHeader"
                title: root._batteryMonitor ? qsTr("Battery voltage") : qsTr("Voltage")
            }
            ValueGrid {
                columns: root._columns
                Value {
                    name: root._batteryMonitor ? qsTr("Min battery voltage") : qsTr("Min voltage")
                    item: root._h ? root._h.minBatteryVoltage : null
                }
                Value {
                    name: root._batteryMonitor ? qsTr("Max battery voltage") : qsTr("Max voltage")
                    item: root._h ? root._h.maxBatteryVoltage : null
                }
                Value {
                    objectName: "minStarterValue"
                    name: root._batteryMonitor ? qsTr("Min starter voltage") : qsTr("Min aux voltage")
                    item: root._h ? root._h.minStarterVoltage : null
                    visible: root._valid(item)
                }
                Value {
                    objectName: "maxStarterValue"
                    name: root._batteryMonitor ? qsTr("Max starter voltage") : qsTr("Max aux voltage")
                    item: root._h ? root._h.maxStarterVoltage : null
                    visible: root._valid(item)
                }
            }

            SectionHeader {
                title: qsTr("Voltage alarms")
            }
            ValueGrid {
                columns: 2
                Value { name: qsTr("Low voltage alarms"); item: root._h ? root._h.lowVoltageAlarms : null }
                Value { name: qsTr("High voltage alarms"); item: root._h ? root._h.highVoltageAlarms : null }
            }

            Button {
                id: resetButton
                objectName: "resetHistoryButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 42
                Layout.minimumWidth: 42
                flat: true
                Material.elevation: 0
                visible: root.items !== null && root.items.capabilities.allowHistoryClear.value === true
                         && !root._demo
                onClicked: clearHistoryDialog.open()
                contentItem: Item {
                    implicitHeight: 42
                    Row {
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, parent.width)
                        spacing: 8
                        IconFont {
                            name: "restore"
                            size: 24
                            color: "white"
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Label {
                            text: qsTr("Reset history")
                            font.pixelSize: 12
                            color: VStyle.titleTextColor
                            wrapMode: Label.WordWrap
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                }
            }
        }
    }

    VMessageDialog {
        id: clearHistoryDialog
        objectName: "clearHistoryDialog"
        destructive: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: qsTr("Reset history?")
        textFormat: Text.RichText
        text: root._batteryMonitor
              ? qsTr("History data is important to diagnose possible battery problems. <br><b>Do not clear the history unless the battery bank is replaced.</b>")
              : qsTr("History data is important to diagnose possible problems. <br><b>Are you sure the history should be cleared?</b>")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: {
            if (root.items)
                root.items.history.clearHistory.setValue(1)
        }
    }
}
