import QtQuick
import QtQuick.Controls
import qml

// The daily history per PV tracker: one column per day, today at the left,
// a bar split into the trackers' shares above a table of each day's values,
// under one energy scale that only rises. The scale labels and the legend
// that names the table's rows stand left of the graph, in the 71 pixels its
// opener leaves free. Bars and table scroll together.
Item {
    id: root

    property string bindPrefix: ""
    property var items: null
    property real maxYield: 0
    readonly property real valuesMargin: totalColum.height + trackerValuesColumn.height + 16
    readonly property var _trackers: items && items.live_data ? items.live_data.nrOfTrackers : null
    readonly property bool hasMultipleTrackers: _trackers ? _trackers.valid && Number(_trackers.value) > 1 : false
    property bool hasPvInverterData: false
    // The data-item objects name four trackers and hold 31 days.
    readonly property int trackerCount: hasMultipleTrackers ? Math.min(Number(_trackers.value), 4) : 0
    readonly property int dayCount: {
        var days = items ? items.history.historyAvailableDays : null
        return hasMultipleTrackers && days && days.valid ? Math.min(Math.max(Number(days.value), 0), 31) : 0
    }
    readonly property alias list: listView
    readonly property alias valuesList: valuesListView

    function _raise(value) {
        if (value > maxYield)
            maxYield = value
    }

    function _trackerName(i) {
        var item = items && items.live_data ? items.live_data["pvNameTr" + i] : null
        return item && item.valid ? String(item.value) : qsTr("Solar %1").arg(i)
    }

    component ScaleLabel: VLabel {
        x: -11 - width
        font.pixelSize: 12
        opacity: 0.7
        color: VStyle.titleTextColor
    }
    component GridLine: Rectangle {
        width: listView.width
        height: 1
        color: "#ffffff"
        opacity: 0.2
    }
    component LegendTitle: Row {
        x: 8
        height: 14
        spacing: 3
        property alias text: titleText.text
        Image {
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/theme/symbol_sun.svg"
            sourceSize.width: 12
            width: 12
            fillMode: Image.PreserveAspectFit
        }
        VLabel {
            id: titleText
            width: 150
            height: 14
            lineHeight: 14
            lineHeightMode: Text.FixedHeight
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 14
            opacity: 0.7
            color: VStyle.titleTextColor
        }
    }
    component RowCaption: VLabel {
        x: -51
        width: 40
        height: 16
        lineHeight: 16
        lineHeightMode: Text.FixedHeight
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pixelSize: 12
        opacity: 0.7
        color: VStyle.titleTextColor
    }
    component Separator: Rectangle {
        width: listView.width
        height: 1
        color: "#ffffff"
        opacity: 0.2
    }

    ListView {
        id: listView
        objectName: "listView"
        readonly property bool checkPvInverterDataFlag: checkPvInverterData()
        // Columns are made after the count changes: each one made asks
        // again, or a remainder present from the start would go unseen.
        property int columnsMade: 0

        function checkPvInverterData() {
            void columnsMade
            for (var i = 0; i < count; ++i) {
                var column = itemAtIndex(i)
                if (column && column.pvInverterYield > -1)
                    return true
            }
            return false
        }

        width: parent.width
        height: Math.max(0.4 * root.height, root.height - root.valuesMargin)
        orientation: ListView.Horizontal
        clip: true
        leftMargin: 0.5
        model: root.dayCount
        cacheBuffer: Math.ceil(72 * root.dayCount)
        onCheckPvInverterDataFlagChanged: root.hasPvInverterData = checkPvInverterDataFlag
        onContentXChanged: {
            if (!valuesListView.isScroller)
                valuesListView.contentX = contentX
        }
        delegate: DelegateSolarTrackerHistory {
            index: model.index
            bindPrefix: Utils.path(root.bindPrefix, "/History/Daily/", index)
            maxYield: root.maxYield
            items: root.items
            height: listView.height
            onYieldChanged: root._raise(yield)
            Component.onCompleted: {
                root._raise(yield)
                ++listView.columnsMade
            }
        }
    }

    Rectangle {
        width: 1
        height: listView.height
        color: "#ffffff"
        opacity: 0.2
    }
    GridLine {
        id: maxValueTopLine
        objectName: "maxValueTopLine"
        y: 50
    }
    GridLine {
        id: halfMaxValueLine
        objectName: "halfMaxValueLine"
        y: maxValueTopLine.y + (listView.height - 50) / 2
    }
    ScaleLabel {
        objectName: "scaleMax"
        y: maxValueTopLine.y - height / 2
        text: Utils.scaleEnergyUnitFromKwh(root.maxYield)
    }
    ScaleLabel {
        objectName: "scaleHalf"
        y: halfMaxValueLine.y - height / 2
        text: Utils.scaleEnergyUnitFromKwh(root.maxYield / 2)
    }
    Rectangle {
        id: graphBottomLine
        objectName: "graphBottomLine"
        y: listView.height
        width: listView.width
        height: 2
        color: "#ffffff"
    }

    Flickable {
        id: valuesListView
        objectName: "valuesListView"
        property bool isScroller: movingHorizontally || (hBar.pressed === true)

        y: listView.height
        width: parent.width
        height: root.height - listView.height
        clip: true
        contentWidth: listView.contentWidth
        contentHeight: valuesRow.height
        leftMargin: 0.5
        boundsBehavior: Flickable.StopAtBounds
        onContentXChanged: {
            if (isScroller)
                listView.contentX = contentX
        }
        ScrollBar.horizontal: ScrollBar {
            id: hBar
            visible: VStyle.isDesktop
            interactive: VStyle.isDesktop && (hovered || pressed)
            policy: ScrollBar.AlwaysOn
        }
        ScrollBar.vertical: ScrollBar {
            visible: VStyle.isDesktop
            interactive: VStyle.isDesktop && (hovered || pressed)
            policy: ScrollBar.AlwaysOn
        }

        Row {
            id: valuesRow
            objectName: "valuesRow"

            Repeater {
                model: root.dayCount
                delegate: DelegateSolarTrackerHistoryValues {
                    index: model.index
                    bindPrefix: Utils.path(root.bindPrefix, "/History/Daily/", index)
                    showPvInverterData: root.hasPvInverterData
                }
            }
        }
    }

    // The legend: behind everything, following the table's vertical scroll.
    Column {
        id: totalColum
        objectName: "totalColum"
        z: -1
        y: graphBottomLine.y + graphBottomLine.height + 5 - valuesListView.contentY

        LegendTitle { text: qsTr("Total") }
        RowCaption { height: 19; verticalAlignment: Text.AlignBottom; text: qsTr("Yield") }
        RowCaption { text: qsTr("P max") }
        RowCaption { text: qsTr("V max") }
        Item { width: 1; height: 5 }
        Separator {}
    }
    Column {
        id: trackerValuesColumn
        objectName: "trackerValuesColumn"
        z: -1
        y: totalColum.y + totalColum.height + 5
        spacing: 5

        Repeater {
            model: root.trackerCount
            delegate: Column {
                required property int index
                LegendTitle { objectName: "trackerTitle"; text: root._trackerName(index + 1) }
                RowCaption { height: 19; verticalAlignment: Text.AlignBottom; text: qsTr("Yield") }
                RowCaption { text: qsTr("P max") }
                RowCaption { text: qsTr("V max") }
                Item { width: 1; height: 6 }
                Separator {}
            }
        }
    }
    Column {
        id: pvInverterColumn
        objectName: "pvInverterColumn"
        z: -1
        y: trackerValuesColumn.y + trackerValuesColumn.height + 5
        visible: root.hasPvInverterData
        height: visible ? implicitHeight : 0

        LegendTitle { text: qsTr("Pv Inverter") }
        RowCaption { height: 19; verticalAlignment: Text.AlignBottom; text: qsTr("Yield") }
        Item { width: 1; height: 6 }
        Separator {}
    }
}
