import QtQuick
import QtCharts
import QtTest
import com.duraraverodiz.graphs

// The handler inside a real chart view, as the graph view declares it: it
// finds the view's chart through the view's scene and draws on it.
TestCase {
    id: testCase
    name: "GraphHandlerInChartView"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: viewComponent
        ChartView {
            id: view
            width: 400
            height: 300
            property alias handler: handler
            property alias xAxis: xAxis
            property alias leftAxis: leftAxis
            property alias rightAxis: rightAxis
            DateTimeAxis { id: xAxis }
            ValueAxis { id: leftAxis }
            ValueAxis { id: rightAxis }
            GraphHandler {
                id: handler
                leftColor: "red"
                rightColor: "blue"
            }
            Component.onCompleted: handler.initialize(xAxis, leftAxis, rightAxis, 3, 1, 2)
        }
    }

    function test_drawsOnTheViewsChart() {
        var view = createTemporaryObject(viewComponent, testCase)
        verify(view)
        compare(view.handler.leftGraphIndex, 1)
        compare(view.handler.rightGraphIndex, 2)
        // One live line per side, drawn on the view's own chart.
        compare(view.count, 2)
        view.handler.appendHistorySeries(1, [30, 20, 10], [3.0, -1.0, 8.0], true)
        view.handler.appendGaps(1, [12, 25], [15, 28], true)
        view.handler.displayGraphs(1, 2)
        // Live and stored lines, two bands.
        compare(view.count, 5)
        compare(view.handler.leftMin, -1.0)
        compare(view.handler.leftMax, 8.0)
        compare(view.handler.getLeftValueAt(15000), 3.5)
        view.handler.rightGraphIndex = 1
        compare(view.handler.leftGraphIndex, 0)
        compare(view.handler.rightGraphIndex, 1)
        compare(view.count, 4)
        // The axes stay usable by the view: the script engine does not own them.
        gc()
        view.leftAxis.min = 0
        compare(view.leftAxis.min, 0)
    }
}
