import QtQuick
import QtQuick.Controls
import qml

// The detailed daily history: one 72-pixel column per day the device holds,
// today at the left, under one energy scale that is the largest day yield
// seen since the graph was made (every column exists at once, so days
// scrolled out of view count too). The scale and row labels stand left of
// the graph, in the 71 pixels its opener leaves free.
Item {
    id: root

    property string bindPrefix: ""
    property real maxYield: 0
    property var items: null
    property bool hasLoadCurrent: items !== null && items.capabilities.hasLoadCurrent.value === 1

    readonly property int dayCount: {
        var days = items ? items.history.historyAvailableDays : null
        return days && days.valid ? Math.min(Math.max(Number(days.value), 0), 31) : 0
    }
    readonly property alias list: dayList
    readonly property real barTop: 50
    readonly property real barHeight: Math.max(0.2 * height, height - 255)

    function _raise(value) {
        if (value > maxYield)
            maxYield = value
    }

    Label {
        objectName: "scaleMax"
        x: -71
        width: 60
        y: root.barTop - height / 2
        horizontalAlignment: Text.AlignRight
        font.pixelSize: 12
        opacity: 0.7
        color: VStyle.titleTextColor
        text: Utils.scaleEnergyUnitFromKwh(root.maxYield)
    }
    Label {
        objectName: "scaleHalf"
        x: -71
        width: 60
        y: root.barTop + root.barHeight / 2 - height / 2
        horizontalAlignment: Text.AlignRight
        font.pixelSize: 12
        opacity: 0.7
        color: VStyle.titleTextColor
        text: Utils.scaleEnergyUnitFromKwh(root.maxYield / 2)
    }
    Column {
        x: -71
        y: 76 + root.barHeight
        spacing: 1
        Repeater {
            model: [qsTr("Yield"), qsTr("P max"), qsTr("V max"), "", qsTr("max"), qsTr("min"), "",
                    root.hasLoadCurrent ? qsTr("Consump.") : ""]
            delegate: Label {
                required property string modelData
                width: 60
                height: 16
                horizontalAlignment: Text.AlignRight
                font.pixelSize: 12
                opacity: 0.7
                color: VStyle.titleTextColor
                text: modelData
            }
        }
    }
    Rectangle {
        width: 1
        height: parent.height
        color: "#ffffff"
        opacity: 0.2
    }
    Rectangle {
        y: root.barTop + root.barHeight
        width: parent.width
        height: 2
        color: "#ffffff"
        opacity: 0.3
    }

    ListView {
        id: dayList
        objectName: "dayList"
        anchors.fill: parent
        orientation: ListView.Horizontal
        clip: true
        model: root.dayCount
        cacheBuffer: 72 * Math.max(root.dayCount, 1)
        ScrollBar.horizontal: ScrollBar {
            visible: VStyle.isDesktop
            policy: hoverArea.containsMouse ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }
        delegate: SolarChargerDayColumn {
            required property int index
            day: index
            width: 72
            height: dayList.height
            items: root.items
            maxYield: root.maxYield
            hasLoadCurrent: root.hasLoadCurrent
            onYieldChanged: root._raise(yield)
            Component.onCompleted: root._raise(yield)
        }
    }

    MouseArea {
        id: hoverArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }
}
