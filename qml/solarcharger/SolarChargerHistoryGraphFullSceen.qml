import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// The last 31 days at a glance: narrow columns fitted to the width under one
// scale that only rises, and the two yield totals. Only the days whose bars
// are drawn (those the device says it holds) size the scale. The
// History tab shows it over the whole window; the large device page shows
// it in place.
Pane {
    id: root

    property string bindPrefix: ""
    property real maxYield: 0
    property var items: null
    property bool showCloseButton: true
    property bool showTitle: true
    property string title: qsTr("Overall of last 30 days")
    readonly property alias list: dayList
    // The columns share the list's width at every width the window allows,
    // so the oldest days never lie out of sight.
    readonly property real columnWidth: Math.max(1, dayList.width / 31 - dayList.spacing)
    // A day number needs about 20 px: narrower columns number every second
    // (third, ...) day.
    readonly property int dayLabelStep: Math.max(1, Math.ceil(20 / (columnWidth + dayList.spacing)))
    // The least height at which the columns still show their yields and the
    // scale's labels keep apart (60 px of bars over the 50 the day numbers
    // take): a page that holds the pane with other things gives it at least
    // this much.
    readonly property real readableHeight: (titleRow.visible ? titleRow.implicitHeight + column.spacing : 0)
                                           + dayList.y + 110 + column.spacing + totals.implicitHeight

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
        if (value > maxYield)
            maxYield = value
    }

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    visible: false
    padding: 0
    Material.background: VStyle.secondaryColor

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 6

        RowLayout {
            id: titleRow
            visible: root.showCloseButton || root.showTitle
            spacing: 24
            Layout.fillWidth: true

            ToolButton {
                objectName: "closeButton"
                visible: root.showCloseButton
                contentItem: IconFont {
                    name: "fullscreen_exit"
                    size: 32
                    color: "white"
                }
                onClicked: root.close()
            }
            Label {
                visible: root.showTitle
                text: root.title
                font.pixelSize: 20
                font.styleName: "Medium"
                color: VStyle.titleTextColor
                Layout.fillWidth: true
            }
        }

        // Clips the columns that do not fit (the list scrolls to them) at the
        // pane's edge, not at the list's left edge, so that the scale labels
        // left of the first column stay in view; unclipped, the columns past
        // the edge would be drawn over whatever lies right of the pane.
        Item {
            objectName: "dayListClip"
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: dayList
                objectName: "dayList"
                orientation: ListView.Horizontal
                spacing: 3
                model: 31
                cacheBuffer: 1000
                x: 58
                y: 26
                width: parent.width - 58
                height: parent.height - 26
                ScrollBar.horizontal: ScrollBar {
                    visible: dayList.contentWidth > root.width - 58
                    policy: paneHover.containsMouse ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }
                delegate: DelegateSolarChargerHistoryFullScreen {
                    required property int index
                    day: index
                    width: root.columnWidth
                    dayLabelStep: root.dayLabelStep
                    height: dayList.height
                    listSpacing: dayList.spacing
                    listWidth: dayList.width
                    bindPrefix: Utils.path(root.bindPrefix, "/History/Daily/", index)
                    items: root.items
                    maxYield: root.maxYield
                    onShownYieldChanged: root._raise(shownYield)
                    Component.onCompleted: root._raise(shownYield)
                }

                Label {
                    objectName: "scaleMax"
                    x: -11 - width
                    y: -height / 2
                    font.pixelSize: 12
                    opacity: 0.7
                    color: VStyle.titleTextColor
                    text: Utils.scaleEnergyUnitFromKwh(root.maxYield)
                }
                Label {
                    objectName: "scaleHalf"
                    x: -11 - width
                    y: (dayList.height - 42) / 2 - height / 2
                    font.pixelSize: 12
                    opacity: 0.7
                    color: VStyle.titleTextColor
                    text: Utils.scaleEnergyUnitFromKwh(root.maxYield / 2)
                }
            }
        }

        SolarChargerYieldTotals {
            id: totals
            bindPrefix: root.bindPrefix
            Layout.fillWidth: true
            Layout.leftMargin: 58
        }
    }

    MouseArea {
        id: paneHover
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }
}
