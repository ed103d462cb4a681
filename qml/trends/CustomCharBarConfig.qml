import QtQuick

// One bar series of the day chart; the register and fetch flags are read by
// the chart's user when it loads the series.
QtObject {
    property string name: ""
    property string unit: ""
    property int kxregId: 0
    property bool partialValues: false
    property bool invertValues: false
    property int numDecimals: 2
    property color barColor: "#F7AB3E"
    property color barHighlightColor: "#FBD59E"
    property color barNegativeColor: "#3E8DF7"
    property color barNegativeHighlightColor: "#AECFF7"
    property real yAxisMinStep: 0.01
    property bool yAxisSymmetric: false
}
