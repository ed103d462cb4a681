import QtQuick
import qml

// Covers a chart of the irradiance history: a click hands the chart to the
// page, which copies it to the clipboard.
MouseArea {
    property var page: null
    anchors.fill: parent
    onClicked: page.copyChart(parent)
}
