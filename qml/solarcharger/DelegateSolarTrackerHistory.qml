import QtQuick
import QtQuick.Layouts
import qml

// One day of the per-tracker history: the day's name and a bar of the day's
// yield against the graph's scale, split into the trackers' shares with
// what they do not account for on top. A click opens the same stack with
// names and values. The graph raises its scale from `yield` and looks for a
// remainder in `pvInverterYield`.
Rectangle {
    id: root

    property int index: 0
    property var items: null
    property real maxYield: 0
    property string bindPrefix: ""

    readonly property color tr0Color: "#E3F2FD"
    readonly property color tr1Color: "#C0D2E3"
    readonly property color tr2Color: "#81A5C8"
    readonly property color tr3Color: "#7394BE"
    readonly property color pvInverterColor: "#6583B3"
    readonly property color darkTextColor: "#2B6298"
    readonly property color lightTextColor: VStyle.descriptionTextColor

    readonly property real yield: yields.yield
    readonly property real yieldTr0: yields.yieldTr0
    readonly property real yieldTr1: yields.yieldTr1
    readonly property real yieldTr2: yields.yieldTr2
    readonly property real yieldTr3: yields.yieldTr3
    readonly property real trTotalYield: yields.trTotalYield
    readonly property real pvInverterYield: yields.pvInverterYield
    readonly property real maxHeight: yield > 0 && maxYield > 0 ? (height - 50) * yield / maxYield : 0
    readonly property alias barArea: barArea
    readonly property var popup: _popup
    property var _popup: null

    // Top down, as stacked: the remainder over tracker 4 down to tracker 1.
    readonly property var segments: [
        { "yield": pvInverterYield, "color": pvInverterColor, "textColor": lightTextColor,
          "name": qsTr("Pv Inverter"), "value": Utils.scaleEnergyUnitFromKwh(pvInverterYield) },
        { "yield": yieldTr3, "color": tr3Color, "textColor": lightTextColor, "name": _name(3, qsTr("Solar 4")),
          "value": yields.text("YieldTr3") },
        { "yield": yieldTr2, "color": tr2Color, "textColor": lightTextColor, "name": _name(2, qsTr("Solar 3")),
          "value": yields.text("YieldTr2") },
        { "yield": yieldTr1, "color": tr1Color, "textColor": darkTextColor, "name": _name(1, qsTr("Solar 2")),
          "value": yields.text("YieldTr1") },
        { "yield": yieldTr0, "color": tr0Color, "textColor": darkTextColor, "name": _name(0, qsTr("Solar 1")),
          "value": yields.text("YieldTr0") }
    ]

    function _name(t, fallback) {
        var live = items ? items.live_data : null
        var item = live ? live["pvNameTr" + (t + 1)] : null
        return item && item.valid ? String(item.value) : fallback
    }

    function openPopup() {
        if (!_popup)
            _popup = popupComponent.createObject(clickArea)
        _popup.open()
    }

    width: 72
    height: parent ? parent.height : 0
    color: index % 2 === 0 ? "#12000000" : "transparent"

    SolarTrackerDayYields {
        id: yields
        items: root.items
        day: root.index
    }

    HistoryDayLabel {
        day: root.index
    }

    Item {
        id: barArea
        objectName: "barArea"
        x: 8
        width: parent.width - 16
        height: root.maxHeight
        anchors.bottom: parent.bottom
        clip: true
        visible: root.yield > 0

        Column {
            id: stack
            width: parent.width
            spacing: 1

            Repeater {
                model: root.segments
                delegate: Rectangle {
                    required property var modelData
                    objectName: "segment"
                    width: stack.width
                    height: Math.max(modelData.yield * root.maxHeight / root.yield - 1, 0)
                    visible: modelData.yield > -1
                    color: modelData.color
                }
            }
        }

        Rectangle {
            objectName: "hoverShade"
            anchors.fill: stack
            visible: clickArea.containsMouse
            color: "#15000000"
        }
    }

    MouseArea {
        id: clickArea
        anchors.fill: barArea
        hoverEnabled: true
        visible: barArea.visible
        onClicked: root.openPopup()
    }

    Component {
        id: popupComponent

        HistoryBarPopup {
            id: popup

            readonly property int barsCount: root.segments.filter(function (s) { return s.yield > -1 }).length
            readonly property real minHeight: barsCount * 22
            readonly property real refHeight: Math.max(root.maxHeight, minHeight)
            // Bottom up, tracker 1 first; a hidden segment is 0 high.
            readonly property var heights: root.segments.slice().reverse().map(function (s) {
                return s.yield > -1 ? Math.max(refHeight * s.yield / root.yield, 22) : 0
            })
            readonly property real barsHeight: heights.reduce(function (a, b) { return a + b }, 0)
            // Each shown segment stands 1 pixel above whatever lies under it,
            // but tracker 1 sits on the content's bottom edge.
            readonly property var bottoms: {
                var y = content.height
                var result = []
                for (var i = 0; i < heights.length; ++i) {
                    if (i > 0 && root.segments[heights.length - 1 - i].yield > -1)
                        y -= 1
                    result.push(y)
                    y -= heights[i]
                }
                return result
            }

            height: Math.max(barsHeight, minHeight) + 34

            contentItem: Item {
                id: content

                Repeater {
                    model: root.segments.slice().reverse()
                    delegate: Rectangle {
                        required property int index
                        required property var modelData
                        objectName: "popupSegment"
                        visible: modelData.yield > -1
                        width: content.width
                        height: popup.heights[index]
                        y: popup.bottoms[index] - height
                        color: modelData.color

                        RowLayout {
                            x: 7
                            width: parent.width - 14
                            height: 22
                            spacing: 4

                            VLabel {
                                objectName: "segmentName"
                                Layout.fillWidth: true
                                elide: Text.ElideRight
                                font.pixelSize: 12
                                color: modelData.textColor
                                text: modelData.name
                            }
                            VLabel {
                                objectName: "segmentValue"
                                Layout.minimumWidth: implicitWidth
                                horizontalAlignment: Text.AlignRight
                                font.pixelSize: 12
                                color: modelData.textColor
                                text: modelData.value
                            }
                        }
                    }
                }
            }
        }
    }
}
