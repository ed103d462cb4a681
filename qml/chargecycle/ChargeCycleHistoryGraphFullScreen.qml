import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The charge cycles over the whole window: every cycle as a slim bar on a
// scale of its own that only grows, the number of stored cycles, and the
// charger's lifetime totals under the graph. The host keeps it hidden on the
// window's overlay and opens it.
Pane {
    id: root

    property string bindPrefix: ""
    property var items: null
    property real maxCharge: 0
    property bool showCloseButton: true
    property bool showTitle: true

    readonly property var cycles: items ? items.history.historyAvailableCycles : null
    readonly property int cycleCount: cycles && cycles.valid ? Math.max(Number(cycles.value), 0) + 1 : 0
    readonly property alias list: cycleList
    readonly property alias summaryGrid: summaryGrid

    signal opened
    signal closed

    function open() {
        visible = true
        opened()
    }

    function close() {
        visible = false
        closed()
    }

    function _raise(value) {
        if (value > maxCharge)
            maxCharge = value
    }

    visible: false
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    background: Rectangle {
        color: VStyle.secondaryColor
    }

    MouseArea {
        id: hoverArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        ToolButton {
            objectName: "exitButton"
            visible: root.showCloseButton
            Layout.bottomMargin: -30
            contentItem: IconFont {
                name: "fullscreen_exit"
                size: 32
                color: VStyle.titleTextColor
            }
            onClicked: root.close()
        }

        VLabel {
            objectName: "title"
            visible: root.showTitle
            Layout.leftMargin: 58
            Layout.fillWidth: true
            font.pixelSize: 20
            font.styleName: "Medium"
            lineHeight: 18
            lineHeightMode: Text.FixedHeight
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            color: VStyle.titleTextColor
            // Before the count is read the title says nothing of a number.
            text: root.cycles && root.cycles.valid ? qsTr("Last %1 cycles").arg(root.cycles.value) : ""
        }

        Item {
            Layout.leftMargin: 58
            Layout.topMargin: 26
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: cycleList
                objectName: "cycleList"
                anchors.fill: parent
                orientation: ListView.Horizontal
                spacing: 3
                cacheBuffer: 1000
                model: root.cycleCount
                readonly property real columnWidth: count > 0 ? Math.max(32, width / count - 3) : 32
                ScrollBar.horizontal: ScrollBar {
                    objectName: "scrollBar"
                    visible: cycleList.contentWidth > root.width - 58
                    interactive: hovered || pressed
                    policy: hoverArea.containsMouse ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }
                delegate: DelegateChargeCycleHistoryFullScreen {
                    required property int index
                    cycle: index
                    width: cycleList.columnWidth
                    height: cycleList.height
                    spacing: cycleList.spacing
                    items: root.items
                    maxCharge: root.maxCharge
                    onTotalChargeChanged: root._raise(totalCharge)
                    Component.onCompleted: root._raise(totalCharge)
                }

                component Scale: VLabel {
                    parent: cycleList.contentItem
                    x: -11 - width
                    font.pixelSize: 12
                    opacity: 0.7
                    color: VStyle.titleTextColor
                }
                Scale {
                    objectName: "scaleMax"
                    y: -height / 2
                    text: Utils.scaleChargeUnitFromAh(root.maxCharge)
                }
                Scale {
                    objectName: "scaleHalf"
                    y: (cycleList.height - 42) / 2 - height / 2
                    text: Utils.scaleChargeUnitFromAh(root.maxCharge / 2)
                }
            }
        }

        Item {
            Layout.leftMargin: 58
            Layout.rightMargin: 8
            Layout.topMargin: 4
            Layout.fillWidth: true
            Layout.preferredHeight: summaryView.contentHeight - 34
            Layout.maximumHeight: 100

            Flickable {
                id: summaryView
                anchors.fill: parent
                clip: true
                flickableDirection: Flickable.VerticalFlick
                contentHeight: summaryGrid.height + 24
                ScrollBar.vertical: ScrollBar {
                    interactive: VStyle.isDesktop
                    policy: VStyle.isDesktop ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                GridLayout {
                    id: summaryGrid
                    objectName: "summaryGrid"
                    width: summaryView.width - 16
                    rowSpacing: 4
                    columnSpacing: 12
                    columns: width > 680 ? 3 : width > 480 ? 2 : 1

                    component Total: IconValueRow {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 32
                        height: 32
                        decimals: 0
                        valueFont.pixelSize: 20
                        descriptionFont.pixelSize: 16
                        autoTextResize: false
                        source: "qrc:/theme/ic_panel_current.svg"
                    }
                    Total {
                        objectName: "operationTime"
                        description: qsTr("Operation time")
                        source: "qrc:/theme/ic_panel_voltage.svg"
                        bind: Utils.path(root.bindPrefix, "/History/Cumulative/User/OperationTime")
                        text: item && item.valid ? Utils.secondsToString(item.value) : "--"
                    }
                    Total {
                        objectName: "charged"
                        description: qsTr("Charged")
                        unit: "Ah"
                        bind: Utils.path(root.bindPrefix, "/History/Cumulative/User/ChargedAh")
                    }
                    Total {
                        description: qsTr("Cycles started")
                        bind: Utils.path(root.bindPrefix, "/History/Cumulative/User/CyclesStarted")
                    }
                    Total {
                        description: qsTr("Cycles completed")
                        bind: Utils.path(root.bindPrefix, "/History/Cumulative/User/CyclesCompleted")
                    }
                    Total {
                        description: qsTr("Number of powerups")
                        bind: Utils.path(root.bindPrefix, "/History/Cumulative/User/NrOfPowerups")
                    }
                    Total {
                        description: qsTr("Number of deep discharges")
                        bind: Utils.path(root.bindPrefix, "/History/Cumulative/User/NrOfDeepDischarges")
                    }
                }
            }
        }
    }
}
