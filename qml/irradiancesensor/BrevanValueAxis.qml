import QtQuick
import QtCharts
import qml

// The value axis of the irradiance history's charts, in the monospaced face
// where it is installed, the system's otherwise.
ValueAxis {
    labelsFont.family: Qt.fontFamilies().indexOf("Roboto Mono") >= 0 ? "Roboto Mono"
                                                                      : "monospace"
    labelsFont.pixelSize: 10
    truncateLabels: false
}
