import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The History tab of a charger: one column per charge cycle, the active
// cycle first, the lifetime totals, and the full-screen view, the export of
// the history as CSV and the clearing of the device's history.
Pane {
    id: root

    property string bindPrefix: ""
    property var items: null
    property string csvFile: "ChargeCycleHistory.csv"
    property string historyGraphStartVoltLabel: qsTr("V<sub>start</sub>")
    // Bound by the device page that holds the tab.
    property string productFamily: ""
    property bool settingsPageIsActive: false

    readonly property bool canReset: productFamily.indexOf("BRANVO-II") !== 0
    // The platform services; a test hands in its own.
    property var platformHelper: PlatformHelper
    readonly property bool _twoPanes: VStyle.useLargeScreenLayout

    function _setFullScreen(on) {
        if (platformHelper)
            platformHelper.setFullScreen(on)
    }

    padding: 0
    Material.background: VStyle.devicePaneColor

    ColumnLayout {
        id: graphColumn
        width: root._twoPanes ? root.width - 360 : root.width
        height: root.height
        spacing: 0

        Pane {
            padding: 0
            Layout.fillWidth: true
            Layout.preferredHeight: 42
            Material.background: VStyle.secondaryColor

            RowLayout {
                anchors.fill: parent
                spacing: 8

                ToolButton {
                    objectName: "fullScreenButton"
                    Layout.leftMargin: 8
                    contentItem: IconFont { name: "fullscreen"; size: 32; color: "white" }
                    onClicked: fullScreenGraph.open()
                }
                Item { Layout.fillWidth: true }
                ToolButton {
                    objectName: "exportButton"
                    Layout.rightMargin: root.canReset ? 0 : 8
                    contentItem: IconFont { name: exporter.iconName; color: "white" }
                    onClicked: exporter.start()
                }
                ToolButton {
                    objectName: "resetButton"
                    visible: root.canReset
                    Layout.rightMargin: 8
                    contentItem: IconFont { name: "restore"; color: "white" }
                    onClicked: clearHistoryDialog.open()
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: "white"
            opacity: 0.16
        }

        Pane {
            padding: 0
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            Material.background: VStyle.secondaryColor

            ChargeCycleHistoryGraph {
                id: historyGraph
                objectName: "historyGraph"
                anchors.fill: parent
                anchors.leftMargin: historyGraph.captionMargin
                bindPrefix: root.bindPrefix
                items: root.items
                startVoltLabel: root.historyGraphStartVoltLabel
            }
        }

        Loader {
            objectName: "bottomTotals"
            active: !root._twoPanes
            visible: active
            Layout.fillWidth: true
            Layout.preferredHeight: active ? 150 : 0
            sourceComponent: totalsComponent
        }
    }

    Pane {
        objectName: "rightPane"
        visible: root._twoPanes
        x: graphColumn.width
        width: root._twoPanes ? 360 : 0
        height: root.height
        padding: 0
        Material.background: VStyle.devicePaneColor
        Material.elevation: root.settingsPageIsActive ? 16 : 0

        Rectangle {
            width: 1
            height: parent.height
            color: "white"
            opacity: 0.2
        }

        Loader {
            objectName: "sideTotals"
            active: root._twoPanes
            x: 1
            width: parent.width - 1
            height: parent.height
            sourceComponent: totalsComponent
        }
    }

    Component {
        id: totalsComponent
        PageHistoryChargeCycleCumulative {
            bindPrefix: root.bindPrefix
            items: root.items
            interactive: !root._twoPanes
        }
    }

    ChargeCycleHistoryGraphFullScreen {
        id: fullScreenGraph
        objectName: "fullScreenGraph"
        parent: Overlay.overlay
        width: appWindow ? appWindow.width : (parent ? parent.width : 0)
        height: appWindow ? appWindow.height : (parent ? parent.height : 0)
        topPadding: VStyle.safeAreaTop
        bindPrefix: root.bindPrefix
        items: root.items
        onOpened: root._setFullScreen(true)
        onClosed: root._setFullScreen(false)
        onVisibleChanged: {
            if (!visible)
                root._setFullScreen(false)
        }
        Component.onDestruction: root._setFullScreen(false)
    }

    SolarChargerHistoryExport {
        id: exporter
        items: root.items
        fileName: root.csvFile
    }

    SolarChargerResetHistory {
        id: clearHistoryDialog
        items: root.items
    }
}
