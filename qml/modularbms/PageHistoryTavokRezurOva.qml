import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The History tab of the modular BMS: the counters it keeps, the lowest and
// highest voltages and temperatures, the last four errors with their times,
// and the reset of that history after a warning.
Pane {
    id: root

    property string bindPrefix: ""
    property var items: null
    property bool alertActive: false

    readonly property var _h: items ? items.history : null

    // The line that tells when an error happened, or nothing.
    function getErrorDate(errorNr) {
        var text = items ? items.lastErrorTimeText(errorNr) : ""
        return text === "" ? "" : "\n" + text
    }

    function _notZero(item) {
        return !(item && item.value === 0)
    }

    padding: 0
    Material.background: VStyle.devicePaneColor
    Material.elevation: 0

    component Cell: IconValueGridItem {}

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
            spacing: 16

            LiveDataSectionGrid {
                description: qsTr("Discharge")
                columns: 2
                Layout.fillWidth: true
                Cell { description: qsTr("Deepest discharge"); item: root._h ? root._h.deepestDischarge : null }
                Cell { description: qsTr("Cumulative Ah drawn"); item: root._h ? root._h.cumulativeAhDrawn : null }
            }
            LiveDataSectionGrid {
                description: qsTr("Energy")
                columns: 2
                Layout.fillWidth: true
                Cell { description: qsTr("Discharged energy"); item: root._h ? root._h.dischargedEnergy : null }
                Cell { description: qsTr("Charged energy"); item: root._h ? root._h.chargedEnergy : null }
            }
            LiveDataSectionGrid {
                description: qsTr("Charge")
                columns: 2
                Layout.fillWidth: true
                Cell { description: qsTr("Synchronisations"); item: root._h ? root._h.synchronisations : null }
            }
            LiveDataSectionGrid {
                description: qsTr("Battery voltage")
                columns: 2
                Layout.fillWidth: true
                Cell { description: qsTr("Minimum battery voltage"); item: root._h ? root._h.minBatteryVoltage : null }
                Cell { description: qsTr("Maximum battery voltage"); item: root._h ? root._h.maxBatteryVoltage : null }
            }
            LiveDataSectionGrid {
                objectName: "cellVoltageSection"
                description: qsTr("Cell voltage")
                columns: 2
                Layout.fillWidth: true
                visible: root._h !== null && root._h.minCellVoltage.isSynchronized
                Cell { description: qsTr("Min cell voltage"); item: root._h ? root._h.minCellVoltage : null }
                Cell { description: qsTr("Max cell voltage"); item: root._h ? root._h.maxCellVoltage : null }
            }
            LiveDataSectionGrid {
                objectName: "temperatureSection"
                description: qsTr("Temperature")
                columns: 2
                Layout.fillWidth: true
                visible: root._h !== null && root._h.minTemp.isSynchronized
                Cell { description: qsTr("Min cell temperature"); item: root._h ? root._h.minTemp : null }
                Cell { description: qsTr("Max cell temperature"); item: root._h ? root._h.maxTemp : null }
            }
            LiveDataSectionGrid {
                description: qsTr("Last Errors")
                columns: 1
                Layout.fillWidth: true
                Cell {
                    objectName: "lastError1Cell"
                    description: qsTr("Last error") + root.getErrorDate(1)
                    item: root._h ? root._h.lastError1 : null
                }
                Cell {
                    objectName: "lastError2Cell"
                    description: qsTr("2nd last error") + root.getErrorDate(2)
                    item: root._h ? root._h.lastError2 : null
                    visible: root._notZero(item)
                }
                Cell {
                    objectName: "lastError3Cell"
                    description: qsTr("3rd last error") + root.getErrorDate(3)
                    item: root._h ? root._h.lastError3 : null
                    visible: root._notZero(item)
                }
                Cell {
                    objectName: "lastError4Cell"
                    description: qsTr("4th last error") + root.getErrorDate(4)
                    item: root._h ? root._h.lastError4 : null
                    visible: root._notZero(item)
                }
            }

            HistoryResetRow {
                items: root.items
            }
        }
    }
}
