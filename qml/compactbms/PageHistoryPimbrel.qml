import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The History tab of the compact BMS family: the counters it keeps (with
// its charge cycles and the time since the last full charge), the lowest
// and highest voltages and temperatures, the last errors with their times
// as far as the device has recorded them, and the reset of that history
// after a warning.
Pane {
    id: root

    property string bindPrefix: ""
    property var items: null
    property bool alertActive: false

    readonly property var _h: items ? items.history : null
    // The sections are made when the tab first comes into view: a grid made
    // in a hidden side pane places its cells while they are all hidden and
    // does not notice them becoming visible with their pane.
    property bool _seen: visible
    onVisibleChanged: _seen = _seen || visible

    // The line that tells when an error happened, or nothing.
    function getErrorDate(errorNr) {
        var item = _h ? _h["lastError" + errorNr + "Time"] : null
        var text = item ? item.text : ""
        return text === "" ? "" : "\n" + text
    }
    // An error cell after the first is shown while the one before it is and
    // its own error is a recorded one: the chain stops at the first gap.
    function _recorded(item) {
        return item !== null && item.valid && item.value !== undefined && item.value !== null
               && Number(item.value) !== 0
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
        contentHeight: (columnLoader.item ? columnLoader.item.height : 0) + (root.alertActive ? 60 : 10)
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: ScrollBar {
            visible: flickable.contentHeight > flickable.height
            policy: VStyle.isDesktop && flickable.contentHeight > flickable.height ? ScrollBar.AlwaysOn
                                                                                  : ScrollBar.AsNeeded
            interactive: !VStyle.isDesktop || hovered || pressed
        }

        Loader {
            id: columnLoader
            width: flickable.width
            active: root._seen
            sourceComponent: sections
        }
    }

    Component {
        id: sections

        ColumnLayout {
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
                objectName: "chargeSection"
                description: qsTr("Charge")
                columns: 2
                Layout.fillWidth: true
                Cell { description: qsTr("Synchronisations"); item: root._h ? root._h.synchronisations : null }
                Cell {
                    objectName: "cyclesCell"
                    description: qsTr("Cycles")
                    item: root._h ? root._h.chargeCycles : null
                }
                Cell {
                    objectName: "lastFullChargeCell"
                    description: qsTr("Last full charge")
                    item: root._h ? root._h.timeSinceLastFullCharge : null
                }
            }
            LiveDataSectionGrid {
                description: qsTr("Battery voltage")
                columns: 2
                Layout.fillWidth: true
                Cell { description: qsTr("Min battery voltage"); item: root._h ? root._h.minBatteryVoltage : null }
                Cell { description: qsTr("Max battery voltage"); item: root._h ? root._h.maxBatteryVoltage : null }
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
                visible: root._h !== null && root._h.minBatteryTemp.isSynchronized
                Cell { description: qsTr("Min cell temperature"); item: root._h ? root._h.minBatteryTemp : null }
                Cell { description: qsTr("Max cell temperature"); item: root._h ? root._h.maxBatteryTemp : null }
            }
            LiveDataSectionGrid {
                objectName: "lastErrorsSection"
                description: qsTr("Last Errors")
                columns: 1
                Layout.fillWidth: true
                visible: root._h !== null && root._h.lastError1.valid
                Cell {
                    objectName: "lastError1Cell"
                    description: qsTr("Last error") + root.getErrorDate(1)
                    item: root._h ? root._h.lastError1 : null
                }
                Cell {
                    id: error2
                    readonly property bool shown: root._recorded(item)
                    objectName: "lastError2Cell"
                    description: qsTr("2nd last error") + root.getErrorDate(2)
                    item: root._h ? root._h.lastError2 : null
                    visible: shown
                }
                Cell {
                    id: error3
                    readonly property bool shown: error2.shown && root._recorded(item)
                    objectName: "lastError3Cell"
                    description: qsTr("3rd last error") + root.getErrorDate(3)
                    item: root._h ? root._h.lastError3 : null
                    visible: shown
                }
                Cell {
                    objectName: "lastError4Cell"
                    description: qsTr("4th last error") + root.getErrorDate(4)
                    item: root._h ? root._h.lastError4 : null
                    visible: error3.shown && root._recorded(item)
                }
            }

            HistoryResetRow {
                items: root.items
            }
        }
    }
}
