import QtQuick
import QtQuick.Controls
import QtCharts
import com.duraraverodiz.graphs
import qml
import "../js/Utils.js" as Utils

// The cursor under a trends chart: a handle dragged along the time axis that
// draws a line through the plot with the time at its top and the value of
// each shown graph where the line crosses it. A tap shows or hides it.
Item {
    id: cursor

    property ChartView chartView: null
    property GraphHandler graphHandler: null
    property var leftGraph: undefined
    property var rightGraph: undefined
    property color leftColor: "black"
    property color rightColor: "black"
    property color lineColor: "black"

    readonly property alias indicatorVisible: handle.indicatorVisible
    readonly property alias indicatorPositionMilliseconds: handle.indicatorPositionMilliseconds
    readonly property alias indicatorPositionSeconds: handle.indicatorPositionSeconds

    readonly property rect _plot: chartView !== null ? chartView.plotArea : Qt.rect(0, 0, 0, 0)
    readonly property real _chartX: chartView !== null ? chartView.x : 0
    readonly property real _chartY: chartView !== null ? chartView.y : 0

    Item {
        id: handleTrack
        x: cursor._chartX + cursor._plot.x
        y: cursor._chartY + cursor._plot.y + cursor._plot.height - cursor.y
        width: cursor._plot.width
        Rectangle {
            id: handle
            objectName: "handle"
            property bool indicatorVisible: false
            property int draggerMargin: 20
            readonly property double indicatorPositionMilliseconds: indicatorVisible && cursor.chartView !== null
                                                                ? cursor.chartView.pixelsToMilliseconds(x + width * 0.5) : 0
            readonly property int indicatorPositionSeconds: Math.trunc(indicatorPositionMilliseconds / 1000)
            width: 40
            height: 20
            y: draggerMargin
            x: handleTrack.width * 0.5 - 20
            color: "transparent"
            Rectangle { width: 40; height: 15; color: cursor.lineColor }
            Rectangle { width: 40; height: 10; y: 10; radius: 4; color: cursor.lineColor }
            Image {
                anchors.fill: parent
                source: "qrc:/theme/ic_dragger.svg"
                fillMode: Image.PreserveAspectFit
            }
            Rectangle {
                id: indicatorLine
                function getIndicatorYPosition(value, left) {
                    if (isNaN(value) || cursor.chartView === null)
                        return 0
                    return left ? cursor.chartView.leftValueToPixels(value) : cursor.chartView.rightValueToPixels(value)
                }
                visible: handle.indicatorVisible
                width: 1
                height: cursor._plot.height + handle.draggerMargin
                x: handle.width / 2
                y: -height
                color: cursor.lineColor
                Rectangle {
                    id: topBlob
                    readonly property date value: new Date(handle.indicatorPositionMilliseconds)
                    width: 6; height: 6; radius: 3
                    x: -2.5; y: -3
                    color: VStyle.backgroundPrimaryColor
                    border.width: 1
                    border.color: "darkgray"
                    Label {
                        objectName: "indicatorDate"
                        // The month's short name in the language on screen.
                        text: topBlob.value.toLocaleString(Qt.locale(Translations.localeName),
                                                           "yyyy/MMM/dd hh:mm:ss")
                        font.pointSize: 12
                        color: "darkgray"
                        x: -width / 4
                        y: -height
                    }
                }
                Repeater {
                    model: [
                        { "left": true, "color": cursor.leftColor },
                        { "left": false, "color": cursor.rightColor }
                    ]
                    delegate: Rectangle {
                        id: blob
                        required property var modelData
                        readonly property var graph: modelData.left ? cursor.leftGraph : cursor.rightGraph
                        readonly property double value: handle.indicatorVisible && cursor.graphHandler !== null
                            ? (modelData.left ? cursor.graphHandler.getLeftValueAt(handle.indicatorPositionMilliseconds)
                                              : cursor.graphHandler.getRightValueAt(handle.indicatorPositionMilliseconds))
                            : NaN
                        objectName: modelData.left ? "leftBlob" : "rightBlob"
                        width: 6; height: 6; radius: 3
                        x: -2.5
                        y: indicatorLine.getIndicatorYPosition(value, modelData.left) - 2.5
                        visible: !isNaN(value)
                        color: VStyle.backgroundPrimaryColor
                        border.width: 1
                        border.color: modelData.color
                        Label {
                            text: blob.graph ? Utils.fixed(blob.value, blob.graph.numDecimals) + " " + blob.graph.unit : ""
                            font.pointSize: 12
                            color: blob.modelData.color
                            background: Rectangle { color: VStyle.backgroundPrimaryColor }
                            x: blob.width
                            y: 6
                        }
                    }
                }
            }
        }
        MouseArea {
            id: handleDrag
            property double startClickTime: 0
            function elapsed() {
                return new Date().getTime() - startClickTime
            }
            width: handle.width + 20
            height: handle.height + 20
            x: handle.x - 10
            y: handle.y - 10
            preventStealing: true
            drag.target: handle
            drag.axis: Drag.XAxis
            drag.threshold: 0
            drag.minimumX: -0.5 * handle.width
            drag.maximumX: handleTrack.width - 0.51 * handle.width - (cursor.chartView !== null && cursor.chartView.trackingLiveData ? 0.1 * handleTrack.width : 0)
            onPressed: startClickTime = new Date().getTime()
            onPositionChanged: if (elapsed() >= 200) handle.indicatorVisible = true
            onReleased: if (elapsed() < 200) handle.indicatorVisible = !handle.indicatorVisible
        }
    }
}
