import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// What the irradiance sensor's History tab shows: today's values, the yield
// counters, the statistics over the chosen range and the actions on the long
// history, from the page that fetches it.
Flickable {
    id: view
    objectName: "historyFlickable"

    // The history page: its day records' statistics, and the dialogs and
    // the export that the actions start.
    property var page: null
    readonly property var _history: page ? page._history : null
    readonly property int tileColumns: page ? page.tileColumns : 1
    readonly property bool _debugBuild: page ? page._debugBuild : false
    readonly property bool validMaximums: page ? page.validMaximums : false
    readonly property bool busy: page ? page.busy : false
    readonly property bool demo: page ? page.demo : false
    readonly property string tempUnit: page ? page.tempUnit : ""
    readonly property int dayTsFrom: page ? page.dayTsFrom : -1
    readonly property int dayTsTo: page ? page.dayTsTo : -1

    function _maxText(key, unit, lower, scale) {
        return page ? page._maxText(page.historicMaximums[key], unit, lower, scale) : ""
    }
    function _onDate(key) {
        return validMaximums ? page.historicMaximums[key].date : ""
    }
    function _rangeText(ts) {
        return validMaximums ? page._rangeLabel(ts) : ""
    }

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        policy: VStyle.isDesktop && view.contentHeight > view.height ? ScrollBar.AlwaysOn
                                                                     : ScrollBar.AsNeeded
    }

    ColumnLayout {
        id: column
        objectName: "historyColumn"
        width: view.width
        spacing: 12

        // A heading stands only over rows that show.
        BrevanSectionHeader {
            text: qsTr("Today")
            visible: view._history !== null
        }
        GridLayout {
            objectName: "todayGrid"
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            columns: view.tileColumns
            columnSpacing: 8
            rowSpacing: 13
            visible: view._history !== null
            HistoryValue {
                name: qsTr("Max irradiance")
                item: view._history ? view._history.maxIrradianceToday : null
            }
            HistoryValue {
                name: qsTr("Max estimated power")
                item: view._history ? view._history.maxEstimatedPowerToday : null
                text: Utils.scaleValueToText(item && item.valid ? Number(item.value)
                                                                : undefined, "W", 10)
            }
            HistoryValue {
                visible: view._debugBuild
                name: qsTr("Min battery temperature")
                item: view._history ? view._history.minBatteryTemperature : null
            }
            HistoryValue {
                visible: view._debugBuild
                name: qsTr("Max battery temperature")
                item: view._history ? view._history.maxBatteryTemperature : null
            }
            HistoryValue {
                visible: view._debugBuild
                name: qsTr("Min battery voltage")
                item: view._history ? view._history.minBatteryVoltage : null
            }
            HistoryValue {
                visible: view._debugBuild
                name: qsTr("Max battery voltage")
                item: view._history ? view._history.maxBatteryVoltage : null
            }
        }

        BrevanSectionHeader {
            text: qsTr("Yield")
            visible: view._history !== null
        }
        GridLayout {
            objectName: "yieldGrid"
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            columns: view.tileColumns
            columnSpacing: 8
            rowSpacing: 13
            visible: view._history !== null
            Repeater {
                model: [{
                        "name": qsTr("Today"),
                        "key": "yieldToday"
                    }, {
                        "name": qsTr("User"),
                        "key": "yieldUser"
                    }, {
                        "name": qsTr("System"),
                        "key": "yieldSystem"
                    }]
                HistoryValue {
                    required property var modelData
                    name: modelData.name
                    item: view._history ? view._history[modelData.key] : null
                    text: Utils.scaleValueToText(item && item.valid ? Number(item.value) * 1000
                                                                    : undefined, "Wh", 10)
                }
            }
        }

        BrevanSectionHeader {
            text: qsTr("Historical maximums")
            visible: view.validMaximums || busyIndicator.active
        }
        VBusyIndicator {
            id: busyIndicator
            objectName: "historyBusy"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            running: view.busy
            visible: running || active
            Material.accent: "white"
        }
        VLabel {
            Layout.alignment: Qt.AlignHCenter
            visible: busyIndicator.visible
            text: qsTr("Loading data...")
            color: VStyle.titleTextColor
        }
        ColumnLayout {
            objectName: "historicalRows"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 16
            spacing: 16
            visible: view.validMaximums
            BrevanHistoricalValue {
                objectName: "rangeRow"
                name: qsTr("From")
                onDateName: qsTr("To")
                text: view._rangeText(view.dayTsFrom)
                onDate: view._rangeText(view.dayTsTo)
            }
            BrevanHistoricalValue {
                objectName: "maxIrradianceRow"
                name: qsTr("Max irradiance")
                text: view._maxText("maxIrradiance", "W/m2", 0.10)
                onDate: view._onDate("maxIrradiance")
            }
            BrevanHistoricalValue {
                objectName: "maxYieldRow"
                name: qsTr("Max Estimated Yield")
                text: view._maxText("maxEstimatedYield", "Wh", 10, 1000)
                onDate: view._onDate("maxEstimatedYield")
            }
            BrevanHistoricalValue {
                objectName: "maxPowerRow"
                name: qsTr("Max Estimated Power")
                text: view._maxText("maxEstimatedPower", "W", 1)
                onDate: view._onDate("maxEstimatedPower")
            }
            BrevanHistoricalValue {
                objectName: "minTemperatureRow"
                name: qsTr("Min Temperature")
                text: view._maxText("minTemperature", view.tempUnit, 0.01)
                onDate: view._onDate("minTemperature")
            }
            BrevanHistoricalValue {
                objectName: "maxTemperatureRow"
                name: qsTr("Max Temperature")
                text: view._maxText("maxTemperature", view.tempUnit, 0.01)
                onDate: view._onDate("maxTemperature")
            }
            BrevanHistoricalValue {
                visible: view._debugBuild
                name: qsTr("Min Batttery Voltage")
                text: view._maxText("minBatteryVoltage", "V", 0.01)
                onDate: view._onDate("minBatteryVoltage")
            }
            BrevanHistoricalValue {
                visible: view._debugBuild
                name: qsTr("Max Batttery Voltage")
                text: view._maxText("maxBatteryVoltage", "V", 0.01)
                onDate: view._onDate("maxBatteryVoltage")
            }
            BrevanSingleValue {
                objectName: "totalYieldRow"
                name: qsTr("Total yield in the period")
                text: view._maxText("totalYieldInPeriod", "Wh", 10, 1000)
            }
        }
        BrevanActionRow {
            objectName: "selectDatesButton"
            visible: view.validMaximums
            text: qsTr("Select dates")
            iconName: "date_range"
            onClicked: view.page.selectDatesDialog.open()
        }
        BrevanSectionHeader {
            text: qsTr("Graphics")
            visible: view.validMaximums
        }
        BrevanActionRow {
            objectName: "showGraphicsButton"
            visible: view.validMaximums
            text: qsTr("Show graphics")
            iconName: "timeline"
            onClicked: view.page.fullScreenGraph.open()
        }
        BrevanSectionHeader {
            text: qsTr("Export data")
            visible: view.validMaximums
        }
        BrevanActionRow {
            objectName: "exportButton"
            visible: view.validMaximums
            text: qsTr("Export to CSV")
            iconName: "save"
            onClicked: view.page.exporter.start()
        }
        BrevanSectionHeader {
            text: qsTr("Reset")
            visible: !view.demo
        }
        BrevanActionRow {
            objectName: "resetHistoryButton"
            visible: !view.demo
            text: qsTr("Reset history")
            iconName: "restore"
            onClicked: view.page.clearHistoryDialog.open()
        }
        Item {
            Layout.preferredHeight: 64
        }
    }
}
