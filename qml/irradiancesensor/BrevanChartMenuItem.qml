import QtQuick
import QtQuick.Controls
import qml

// A menu entry that shows or hides one chart of the irradiance history,
// named after the chart's title.
MenuItem {
    property var chartView: null
    checkable: true
    Component.onCompleted: {
        text = chartView ? chartView.title : ""
        if (chartView)
            chartView.visible = checked
    }
    // The click is taken here: the menu stays open for the next switch.
    MouseArea {
        anchors.fill: parent
        onClicked: {
            parent.checked = !parent.checked
            if (parent.chartView)
                parent.chartView.visible = parent.checked
        }
    }
}
