import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import com.tamselo.kxlib 1.0
import qml

// The Trends tab of a device page: the day overview of the stored trends and
// the graph view, one action bar shared by both, the export of the view
// shown and the clearing of the trends stored in the device.
Pane {
    id: root

    property bool connected: false
    property var items
    property string productFamily: ""
    readonly property bool hasStoredTrends: items && items.common && items.common.hasTrendsSupport
                                            ? items.common.hasTrendsSupport.value === 1 : false
    readonly property bool storedTrendsFailed: _manager !== null && _manager.storedTrendsFailed
    // Follows the rule until the user toggles once.
    property bool showAdvancedView: !hasStoredTrends || storedTrendsFailed
    property alias trendsOverview: trendsOverview
    property alias graphsOverview: trendsGraphView
    property alias saveDialog: saveDialog
    // How long a clear may wait for the device's confirmation.
    property int clearConfirmationMs: 15000

    readonly property var _manager: trendsManager

    // A live item of the device by name, for the family pages' series.
    function liveItem(name) {
        return items && items.live_data ? items.live_data[name] : undefined
    }
    function liveValue(name) {
        var item = liveItem(name)
        return item ? item.value : undefined
    }
    function liveUnit(name) {
        var item = liveItem(name)
        return item ? item.unit : ""
    }

    function exportToCsv() {
        if (VStyle.isDesktop) {
            saveDialog.open()
            return
        }
        var path = FileHandler.getTempLocation() + "/SolarHistory.csv"
        if (saveCsvFile(path))
            PlatformHelper.shareFile(path.replace("file://", ""))
    }

    // A failed write is told to the user; nothing else would show it.
    function saveCsvFile(filePath) {
        var text = trendsOverview.visible ? trendsOverview.getCsvData()
                                          : trendsGraphView.visible ? trendsGraphView.getCsvData() : ""
        var written = FileHandler.writeFile(text, filePath)
        if (!written)
            exportFailedDialog.open()
        return written
    }

    function clearStoredTrends() {
        trendsOverview.loadingGivenUp = false
        _manager.clearStoredTrends()
        trendsGraphView.resetGraphs()
        clearWatch.restart()
    }

    topPadding: 0
    leftPadding: 0
    rightPadding: 0
    bottomPadding: VStyle.safeAreaBottomCustom
    anchors.fill: parent
    background: Rectangle { color: VStyle.backgroundPrimaryColor }

    TrendsActionBar {
        id: sharedActionsBar
        objectName: "sharedActionsBar"
        advancePageVisible: root.showAdvancedView
        hasStoredTrends: root.hasStoredTrends
        storedTrendsFailed: root.storedTrendsFailed
        onToggleView: root.showAdvancedView = !root.showAdvancedView
        onShowLegendsInfo: trendsGraphView.openLegendDialog()
        onExportToCsv: root.exportToCsv()
        onClearStoredTrends: clearDialog.open()
    }

    TrendsOverview {
        id: trendsOverview
        objectName: "trendsOverview"
        visible: root.hasStoredTrends && !root.showAdvancedView
        actionsBar: sharedActionsBar
    }

    GraphView {
        id: trendsGraphView
        objectName: "trendsGraphView"
        productFamily: root.productFamily
        items: root.items
        actionsBar: sharedActionsBar
        storedTrendsAllowed: true
        enabled: root.showAdvancedView
        visible: root.showAdvancedView
    }

    // The device's answer to the clear command: a write it never confirms
    // would otherwise leave the overview loading for good.
    KxQuickItem {
        id: clearItem
        uid: root.items && root.items.bindPrefix ? root.items.bindPrefix + "/Trends/ClearData" : ""
        onStateChanged: if (state !== KxQuickItem.Storing) clearWatch.stop()
    }

    Timer {
        id: clearWatch
        interval: root.clearConfirmationMs
        onTriggered: {
            if (clearItem.state !== KxQuickItem.Synchronized) {
                trendsOverview.loadingGivenUp = true
                clearFailedDialog.open()
            }
        }
    }

    VMessageDialog {
        id: clearDialog
        objectName: "clearDialog"
        destructive: true
        title: qsTr("Clear data")
        text: qsTr("Pressing OK will delete all stored trend data from this device, do you wish to continue?")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: root.clearStoredTrends()
    }

    VMessageDialog {
        id: clearFailedDialog
        objectName: "clearFailedDialog"
        title: qsTr("Clear data")
        text: qsTr("The device did not confirm clearing its stored trend data.")
        standardButtons: Dialog.Ok
    }

    VMessageDialog {
        id: exportFailedDialog
        objectName: "exportFailedDialog"
        title: qsTr("Export to CSV")
        text: qsTr("The file could not be written.")
        standardButtons: Dialog.Ok
    }

    FileChooser {
        id: saveDialog
        objectName: "trendsSaveDialog"
        kind: "trendsCsv"
        title: qsTr("Export to CSV")
        fileMode: FileDialog.SaveFile
        nameFilters: [qsTr("Comma-Separated Values (*.csv)")]
        onChosen: (fileUrl, path) => root.saveCsvFile(String(fileUrl))
    }
}
