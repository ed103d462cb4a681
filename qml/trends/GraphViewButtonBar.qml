import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The buttons under the graph: zoom out and in through the chart's time
// windows, with the window shown, and live view on or paused.
RowLayout {
    id: buttonBar

    // Set by the graph view.
    property Item chart: null
    property color buttonColor: VStyle.buttonBackgroundColor
    property color buttonPressedColor: VStyle.buttonDisabledColor
    // The chart's time window, as a row of its zoom levels (-1 between them).
    readonly property alias selector: timeWindowSelector

    component BarButton: VButton {
        property string iconSource
        width: 60
        height: 40
        background: Rectangle {
            color: parent.enabled && !parent.pressed ? buttonBar.buttonColor : buttonBar.buttonPressedColor
            radius: 4
        }
        contentItem: Image {
            source: parent.iconSource
            fillMode: Image.PreserveAspectFit
        }
    }

    spacing: 0

    Column {
        Row {
            BarButton {
                objectName: "zoomOutButton"
                iconSource: "qrc:/theme/ic_zoom_out.svg"
                enabled: buttonBar.chart !== null && buttonBar.chart.zoomOutEnabled()
                onClicked: buttonBar.chart.zoomOut()
            }
            Item { width: 2; height: 1 }
            BarButton {
                objectName: "zoomInButton"
                iconSource: "qrc:/theme/ic_zoom_in.svg"
                enabled: buttonBar.chart !== null && buttonBar.chart.zoomInEnabled()
                onClicked: buttonBar.chart.zoomIn()
            }
        }
        Label {
            objectName: "timeWindowText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: buttonBar.chart !== null ? buttonBar.chart.getTimeWindowText() : ""
            font.pointSize: 10
        }
    }
    Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
    Item { Layout.fillWidth: true; Layout.minimumWidth: 40 }
    Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
    ComboBox {
        id: timeWindowSelector
        objectName: "timeWindowSelector"
        visible: false
        Layout.preferredWidth: 0
        textRole: "text"
        displayText: buttonBar.chart !== null ? buttonBar.chart.getTimeWindowText() : ""
        model: buttonBar.chart !== null ? buttonBar.chart.zoomLevels : null
        onCurrentIndexChanged: {
            if (currentIndex !== -1 && buttonBar.chart !== null)
                buttonBar.chart.zoom(buttonBar.chart.zoomLevels.get(currentIndex).zoomfactor)
        }
        Component.onCompleted: currentIndex = 2
    }
    Column {
        Row {
            BarButton {
                id: playButton
                objectName: "playButton"
                iconSource: "qrc:/theme/ic_play.svg"
                enabled: buttonBar.chart !== null && !buttonBar.chart.trackingLiveData
                onClicked: buttonBar.chart.startTracking()
            }
            Item { width: 2; height: 1 }
            BarButton {
                objectName: "pauseButton"
                iconSource: "qrc:/theme/ic_pause.svg"
                enabled: buttonBar.chart !== null && buttonBar.chart.trackingLiveData
                onClicked: buttonBar.chart.stopTracking()
            }
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Live view")
            font.pointSize: 10
        }
    }
}
