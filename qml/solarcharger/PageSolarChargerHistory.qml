import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The History tab of a device with a solar charger: the detailed graph or
// the per-tracker graph, the last 30 days over the whole window, the export
// of the daily history, the reset of the device's history and the totals.
Pane {
    id: root

    property string bindPrefix: ""
    property var items: null
    property alias hasLoadCurrent: overallGraph.hasLoadCurrent

    readonly property bool hasTrackers: items !== null && items.live_data !== undefined
                                        && items.live_data.nrOfTrackers !== undefined
                                        && items.live_data.nrOfTrackers.valid
                                        && Number(items.live_data.nrOfTrackers.value) > 1
    property bool showTrackers: false
    readonly property var _platform: PlatformHelper

    function _setFullScreen(on) {
        if (_platform)
            _platform.setFullScreen(on)
    }

    padding: 0
    Material.background: VStyle.devicePaneColor

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Pane {
            padding: 0
            Layout.fillWidth: true
            Layout.preferredHeight: 42
            Layout.minimumWidth: 42
            Material.background: VStyle.secondaryColor

            RowLayout {
                anchors.fill: parent
                spacing: 0

                ToolButton {
                    objectName: "fullScreenButton"
                    Layout.leftMargin: 8
                    contentItem: IconFont { name: "fullscreen"; size: 32; color: "white" }
                    onClicked: fullScreenGraph.open()
                }
                Item { Layout.fillWidth: true }
                SolarChargerGraphLabel {
                    objectName: "overallButton"
                    text: qsTr("Overall")
                    visible: root.hasTrackers
                    chosen: !root.showTrackers
                    onClicked: root.showTrackers = false
                }
                Item { width: 8; visible: root.hasTrackers }
                SolarChargerGraphLabel {
                    objectName: "trackerButton"
                    text: qsTr("Trackers")
                    visible: root.hasTrackers
                    chosen: root.showTrackers
                    onClicked: root.showTrackers = true
                }
                ToolButton {
                    objectName: "exportButton"
                    Layout.rightMargin: 8
                    contentItem: IconFont { name: exporter.iconName; color: "white" }
                    onClicked: exporter.start()
                }
                ToolButton {
                    objectName: "resetButton"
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

            SolarChargerHistoryGraph {
                id: overallGraph
                objectName: "overallGraph"
                anchors.fill: parent
                anchors.leftMargin: 71
                bindPrefix: root.bindPrefix
                items: root.items
                visible: !root.showTrackers
            }
            MpptTrackerHistoryGraph {
                id: trackerGraph
                objectName: "trackerGraph"
                anchors.fill: parent
                anchors.leftMargin: 71
                bindPrefix: root.bindPrefix
                items: root.items
                visible: root.showTrackers
            }
        }

        LiveDataSection {
            id: summarySection
            objectName: "summarySection"
            spacing: -24
            Layout.fillWidth: true

            SolarChargerYieldTotals {
                bindPrefix: root.bindPrefix
                width: parent ? parent.width : 0
                columns: 1
            }
        }
    }

    SolarChargerHistoryGraphFullSceen {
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
    }

    SolarChargerResetHistory {
        id: clearHistoryDialog
        items: root.items
    }
}
