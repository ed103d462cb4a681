import QtQuick
import QtQuick.Layouts
import qml

// The bar area of one day of a solar charger's history: the day's bar split
// into the minutes in bulk, absorption and float, a shade while the pointer
// is over it, and on a click a pop-up that enlarges the bar in place and
// writes each stage's duration and share on it. The day column sizes and
// places the area; the bar stands on its bottom edge.
Item {
    id: root

    property real maxHeight: 0
    property int timeInBulk: 0
    property int timeInAbsorption: 0
    property int timeInFloat: 0
    // The pop-up shows live values but only opens for a day the device has
    // reported.
    property bool yieldValid: false
    readonly property int totalTime: timeInBulk + timeInAbsorption + timeInFloat
    readonly property alias stack: stack
    readonly property bool hovered: tapArea.containsMouse
    readonly property var popup: _popup
    property var _popup: null

    // The room a drawn stage takes: its share of the bar less the gaps that
    // the other drawn stages need, never thinner than can be seen. A stage
    // without minutes takes no room and needs no gap.
    function segmentHeight(minutes) {
        if (minutes <= 0 || totalTime <= 0)
            return 0
        var gaps = (timeInBulk > 0) + (timeInAbsorption > 0) + (timeInFloat > 0) - 1
        return Math.max((maxHeight - gaps) * minutes / totalTime, 2)
    }

    // All three stages always show in the pop-up, however short. A day with
    // a yield but no stage minutes has no shares to give: each stage then
    // counts as none rather than dividing by zero.
    function share(minutes) {
        return totalTime > 0 ? minutes / totalTime : 0
    }

    function openPopup() {
        if (!yieldValid)
            return
        if (!_popup)
            _popup = popupComponent.createObject(root)
        _popup.open()
    }

    Column {
        id: stack
        objectName: "stack"
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 1

        Repeater {
            // Top down: float on absorption on bulk.
            model: [{ "minutes": root.timeInFloat, "color": "#81a5c8" },
                    { "minutes": root.timeInAbsorption, "color": "#c0d2e3" },
                    { "minutes": root.timeInBulk, "color": "#ffffff" }]
            delegate: Rectangle {
                required property var modelData
                objectName: "segment"
                width: stack.width
                height: root.segmentHeight(modelData.minutes)
                visible: modelData.minutes > 0
                color: VStyle.darkSafeAccent(modelData.color)
            }
        }
    }

    // A day with a yield but no stage minutes (today, before the device has
    // counted any) still shows its yield, undivided, rather than an empty
    // place under a scale it has set.
    Rectangle {
        id: undivided
        objectName: "undivided"
        anchors.bottom: parent.bottom
        width: parent.width
        height: root.totalTime > 0 ? 0 : root.maxHeight
        visible: root.totalTime <= 0
        color: VStyle.darkSafeAccent("#ffffff")
    }

    Rectangle {
        objectName: "hoverShade"
        anchors.bottom: parent.bottom
        width: parent.width
        height: root.totalTime > 0 ? stack.height : undivided.height
        visible: root.hovered
        color: "#15000000"
    }

    MouseArea {
        id: tapArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.openPopup()
    }

    Component {
        id: popupComponent

        HistoryBarPopup {
            id: popup

            readonly property real barHeight: Math.max(root.maxHeight, 66)

            height: barHeight + 24

            contentItem: Item {
                Column {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    spacing: 1

                    Repeater {
                        model: [{ "name": qsTr("Float"), "minutes": root.timeInFloat, "color": "#81a5c8" },
                                { "name": qsTr("Abs"), "minutes": root.timeInAbsorption, "color": "#c0d2e3" },
                                { "name": qsTr("Bulk"), "minutes": root.timeInBulk, "color": "#ffffff" }]
                        delegate: Rectangle {
                            required property var modelData
                            objectName: "popupRect"
                            width: parent.width
                            height: Math.max(popup.barHeight * root.share(modelData.minutes), 22)
                            color: VStyle.darkSafeAccent(modelData.color)

                            RowLayout {
                                x: 7
                                width: parent.width - 14
                                height: 22
                                spacing: 0

                                VLabel {
                                    objectName: "stageName"
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                    font.pixelSize: 12
                                    color: VStyle.darkSafeAccent("#2e6392")
                                    text: modelData.name
                                }
                                VLabel {
                                    objectName: "stageDuration"
                                    Layout.minimumWidth: implicitWidth
                                    horizontalAlignment: Text.AlignRight
                                    font.pixelSize: 12
                                    color: VStyle.darkSafeAccent("#2e6392")
                                    text: Utils.minutesToString(modelData.minutes)
                                }
                                VLabel {
                                    objectName: "stageShare"
                                    Layout.minimumWidth: Math.max(30, implicitWidth)
                                    horizontalAlignment: Text.AlignRight
                                    font.pixelSize: 12
                                    color: VStyle.darkSafeAccent("#2e6392")
                                    text: Math.floor(root.share(modelData.minutes) * 100 + 0.5) + "%"
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
