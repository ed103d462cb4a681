import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The History tab of the ion BMS: its counters in bands whose grids take
// as many columns as the width holds (one per 170, at most four), its last
// four errors with number and time, and the reset of that history.
Pane {
    id: root

    property string bindPrefix: ""
    property var items: null
    property bool alertActive: false

    readonly property var _h: items ? items.history : null
    readonly property int columns: Math.max(1, Math.min(4, Math.floor(width / 170)))

    padding: 0
    Material.background: VStyle.devicePaneColor
    Material.elevation: 0

    component Band: Rectangle {
        property alias title: bandLabel.text
        Layout.fillWidth: true
        Layout.preferredHeight: 32
        color: "#19ffffff"
        VLabel {
            id: bandLabel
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
        columns: root.columns
    }
    component ErrorValue: HistoryValue {
        property var timeItem: null
        property string label: ""
        readonly property bool _none: timeItem !== null && timeItem.value === 0
        name: _none ? label : label + "<br>" + (timeItem ? timeItem.text : "")
        text: _none || !item ? "--" : item.value + " - " + item.text
    }

    Flickable {
        id: flickable
        objectName: "historyFlickable"
        anchors.fill: parent
        clip: true
        contentHeight: column.height + (root.alertActive ? 60 : 10)
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: ScrollBar {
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

            Band { title: qsTr("Discharge") }
            ValueGrid {
                objectName: "dischargeGrid"
                HistoryValue { name: qsTr("Deepest discharge"); item: root._h ? root._h.deepestDischarge : null }
                HistoryValue { name: qsTr("Cumulative Ah drawn"); item: root._h ? root._h.cumulativeAhDrawn : null }
            }
            Band { title: qsTr("Energy") }
            ValueGrid {
                objectName: "energyGrid"
                columns: 2
                HistoryValue { name: qsTr("Discharged energy"); item: root._h ? root._h.dischargedEnergy : null }
                HistoryValue { name: qsTr("Charged energy"); item: root._h ? root._h.chargedEnergy : null }
            }
            Band { title: qsTr("Charge") }
            ValueGrid {
                HistoryValue { name: qsTr("Synchronisations"); item: root._h ? root._h.synchronisations : null }
            }
            Band { title: qsTr("Battery voltage") }
            ValueGrid {
                HistoryValue { name: qsTr("Minimum battery voltage"); item: root._h ? root._h.minBatteryVoltage : null }
                HistoryValue { name: qsTr("Maximum battery voltage"); item: root._h ? root._h.maxBatteryVoltage : null }
            }
            Band { title: qsTr("Battery temperature") }
            ValueGrid {
                HistoryValue { name: qsTr("Minimum battery temperature"); item: root._h ? root._h.minBatteryTemp : null }
                HistoryValue { name: qsTr("Maximum battery temperature"); item: root._h ? root._h.maxBatteryTemp : null }
            }
            Band { title: qsTr("Cell voltage") }
            ValueGrid {
                HistoryValue { name: qsTr("Lowest cell voltage"); item: root._h ? root._h.minCellVoltage : null }
                HistoryValue { name: qsTr("Highest cell voltage"); item: root._h ? root._h.maxCellVoltage : null }
            }
            Band { title: qsTr("Last Errors") }
            ValueGrid {
                columns: 1
                Layout.rightMargin: 0
                ErrorValue {
                    objectName: "lastError1Value"
                    label: qsTr("Last error")
                    item: root._h ? root._h.lastError1 : null
                    timeItem: root._h ? root._h.lastError1Time : null
                }
                ErrorValue {
                    objectName: "lastError2Value"
                    label: qsTr("2nd last error")
                    item: root._h ? root._h.lastError2 : null
                    timeItem: root._h ? root._h.lastError2Time : null
                }
                ErrorValue {
                    objectName: "lastError3Value"
                    label: qsTr("3rd last error")
                    item: root._h ? root._h.lastError3 : null
                    timeItem: root._h ? root._h.lastError3Time : null
                }
                ErrorValue {
                    objectName: "lastError4Value"
                    label: qsTr("4th last error")
                    item: root._h ? root._h.lastError4 : null
                    timeItem: root._h ? root._h.lastError4Time : null
                }
            }

            HistoryResetRow {
                items: root.items
            }
        }
    }
}
