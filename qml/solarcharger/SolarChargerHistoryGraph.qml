import QtQuick
import QtQuick.Controls
import qml

// The detailed daily history: one 72-pixel column per day the device holds,
// today at the left, under one energy scale that is the largest day yield
// seen since the graph was made (every column exists at once, so days
// scrolled out of view count too). The scale lines, section legends and row
// captions are drawn here, the captions left of the graph, in the 71 pixels
// its opener leaves free; the columns put their values on the same lines.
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

    component Caption: VLabel {
        x: -71
        width: 60
        height: 16
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pixelSize: 12
        opacity: 0.7
        color: VStyle.titleTextColor
    }
    component Line: Rectangle {
        width: dayList.width
        height: 1
        color: "#ffffff"
        opacity: 0.2
    }
    component Legend: Row {
        x: 8
        height: 14
        spacing: 3
        property alias icon: legendIcon.source
        property alias text: legendText.text
        Image {
            id: legendIcon
            anchors.verticalCenter: parent.verticalCenter
            sourceSize.width: 12
            width: 12
            fillMode: Image.PreserveAspectFit
        }
        VLabel {
            id: legendText
            anchors.verticalCenter: parent.verticalCenter
            font.pixelSize: 14
            opacity: 0.7
            color: VStyle.titleTextColor
        }
    }

    Caption {
        objectName: "scaleMax"
        y: root.barTop - height / 2
        text: Utils.scaleEnergyUnitFromKwh(root.maxYield)
    }
    Caption {
        objectName: "scaleHalf"
        y: root.barTop + 1 + root.barHeight / 2 - height / 2
        text: Utils.scaleEnergyUnitFromKwh(root.maxYield / 2)
    }
    Line {
        objectName: "topLine"
        y: root.barTop
    }
    Line {
        objectName: "middleLine"
        y: root.barTop + 1 + root.barHeight / 2
    }
    Rectangle {
        objectName: "baseLine"
        y: root.barTop + root.barHeight
        width: dayList.width
        height: 2
        color: "#ffffff"
    }
    Rectangle {
        width: 1
        height: parent.height
        color: "#ffffff"
        opacity: 0.2
    }

    Legend {
        objectName: "solarLegend"
        y: root.barTop + root.barHeight + 7
        icon: "qrc:/theme/symbol_sun.svg"
        text: qsTr("Solar panel")
    }
    Column {
        y: root.barTop + 26 + root.barHeight
        spacing: 1
        Caption { text: qsTr("Yield") }
        Caption { text: qsTr("P max") }
        Caption { text: qsTr("V max") }
    }

    Line {
        id: batteryLine
        objectName: "batteryLine"
        y: root.barTop + 83 + root.barHeight
    }
    Legend {
        y: batteryLine.y + 6
        icon: "qrc:/theme/symbol_bolt.svg"
        text: qsTr("Battery")
    }
    Column {
        y: root.barTop + 107 + root.barHeight
        spacing: 1
        Caption { x: -91; width: 80; text: qsTr("max") }
        Caption { x: -91; width: 80; text: qsTr("min") }
    }

    Line {
        id: consumptionLine
        objectName: "consumptionLine"
        y: batteryLine.y + 63
    }
    Caption {
        objectName: "consumptionCaption"
        visible: root.hasLoadCurrent
        y: (consumptionLine.y + errorsLine.y) / 2 - height / 2
        text: qsTr("Consump.")
    }
    Line {
        id: errorsLine
        objectName: "errorsLine"
        visible: root.hasLoadCurrent
        y: consumptionLine.y + 25
    }
    Caption {
        objectName: "errorsCaption"
        y: root.barTop + root.barHeight + (root.hasLoadCurrent ? 176 : 148)
        height: 18
        text: qsTr("Errors")
    }

    ListView {
        id: dayList
        objectName: "dayList"
        anchors.fill: parent
        leftMargin: 0.5
        orientation: ListView.Horizontal
        clip: true
        model: root.dayCount
        cacheBuffer: 72 * Math.max(root.dayCount, 1)
        ScrollBar.horizontal: ScrollBar {
            visible: VStyle.isDesktop
            interactive: VStyle.isDesktop && (hovered || pressed)
            policy: hoverArea.containsMouse ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }
        delegate: DelegateSolarChargerHistory {
            required property int index
            day: index
            height: dayList.height
            bindPrefix: Utils.path(root.bindPrefix, "/History/Daily/", index)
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
