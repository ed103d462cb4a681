import QtQuick
import QtQuick.Layouts
import qml

// The bar area of one charge cycle: the charge of each phase stacked from
// bulk at the bottom to storage at the top, a shade while the pointer is over
// it, and on a click a pop-up that enlarges the stack in place with each
// phase's time and charge. The column sizes and places the area.
Item {
    id: root

    property real maxHeight: 0
    // Per phase, bulk first: seconds and ampere-hours, 0 for a missing value.
    property var times: [0, 0, 0, 0, 0]
    property var charges: [0, 0, 0, 0, 0]
    property real totalCharge: 0
    // The pop-up only opens for a cycle whose record carries a start time.
    property bool historyValid: false
    // Colours of the stack; the pop-up keeps the plain ones.
    property var colorFilter: function (c) {
        return c
    }
    property color popupTextColor: "#2e6392"
    property string popupTitle: ""
    readonly property alias stack: stack
    readonly property bool hovered: tapArea.containsMouse
    readonly property var popup: _popup
    property var _popup: null

    readonly property var phaseColors: ["#ffffff", "#c0d2e3", "#95b2cf", "#81a5c8", "#7293b3"]
    readonly property var phaseNames: [qsTr("Bulk"), qsTr("Abs"), qsTr("Rec"), qsTr("Float"), qsTr("Storage")]

    function shown(i) {
        return times[i] > 0 || charges[i] > 0
    }

    // A phase with time takes its share of the bar less one pixel per other
    // shown block, never thinner than can be seen; a phase without time draws
    // nothing, and its -1 cancels its spacing so its neighbours stay 1 px apart.
    function blockHeight(i) {
        if (!(times[i] > 0))
            return -1
        var others = 0
        for (var j = 0; j < 5; ++j)
            others += j !== i && shown(j) ? 1 : 0
        var share = totalCharge > 0 ? charges[i] / totalCharge : 0
        return Math.max((maxHeight - others) * share, 2)
    }

    function share(i) {
        return totalCharge > 0 ? charges[i] / totalCharge : 0
    }

    function openPopup() {
        if (!historyValid)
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
            // Top down: storage on float on recondition on absorption on bulk.
            model: [4, 3, 2, 1, 0]
            delegate: Rectangle {
                required property int modelData
                objectName: "block" + modelData
                width: stack.width
                height: root.blockHeight(modelData)
                visible: root.shown(modelData)
                color: root.colorFilter(root.phaseColors[modelData])
            }
        }
    }

    // The toolkit's colour effects need a newer Qt: a translucent black
    // overlay gives the same shade.
    Rectangle {
        objectName: "hoverShade"
        anchors.bottom: parent.bottom
        width: parent.width
        height: stack.height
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

            width: 180
            height: barHeight + 24

            contentItem: Item {
                Column {
                    id: popupStack
                    anchors.bottom: parent.bottom
                    width: parent.width
                    spacing: 1

                    Rectangle {
                        objectName: "popupTitle"
                        visible: root.popupTitle !== ""
                        width: parent.width
                        height: 28
                        color: "#89a5c8"
                        VLabel {
                            x: 7
                            width: parent.width - 14
                            anchors.verticalCenter: parent.verticalCenter
                            elide: Text.ElideRight
                            font.pixelSize: 12
                            color: root.popupTextColor
                            text: root.popupTitle
                        }
                    }

                    Repeater {
                        model: [4, 3, 2, 1, 0]
                        delegate: Rectangle {
                            required property int modelData
                            objectName: "popupBlock" + modelData
                            width: popupStack.width
                            height: Math.max(popup.barHeight * root.share(modelData), 22)
                            color: root.phaseColors[modelData]

                            RowLayout {
                                x: 7
                                width: parent.width - 14
                                height: 22
                                // Time and charge are both right-aligned: a gap keeps them apart.
                                spacing: 4

                                VLabel {
                                    objectName: "phaseName"
                                    Layout.fillWidth: true
                                    elide: Text.ElideRight
                                    font.pixelSize: 12
                                    color: root.popupTextColor
                                    text: root.phaseNames[modelData]
                                }
                                VLabel {
                                    objectName: "phaseTime"
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: implicitWidth
                                    horizontalAlignment: Text.AlignRight
                                    font.pixelSize: 12
                                    color: root.popupTextColor
                                    text: Utils.secondsToString(root.times[modelData])
                                }
                                VLabel {
                                    objectName: "phaseCharge"
                                    Layout.minimumWidth: Math.max(30, implicitWidth)
                                    horizontalAlignment: Text.AlignRight
                                    font.pixelSize: 12
                                    color: root.popupTextColor
                                    text: Number(root.charges[modelData]).toFixed(1) + "Ah"
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
