import QtQuick

// The line series of the day chart; kxregId 0 hides the line.
QtObject {
    property string name: ""
    property string unit: ""
    property int kxregId: 0
    property bool partialValues: false
    property bool invertValues: false
    property int numDecimals: 2
    property color lineColor: "#FA717F"
    property color lineHighlightColor: "#FF6347"
    property real yAxisMinStep: 0.01
}
