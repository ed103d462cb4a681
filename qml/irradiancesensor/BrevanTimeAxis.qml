import QtQuick
import QtCharts
import qml

// The date axis of the irradiance history's charts, newest day first.
DateTimeAxis {
    format: "d MMM"
    labelsAngle: -15
    labelsFont.pixelSize: 8
    truncateLabels: true
    reverse: true
}
