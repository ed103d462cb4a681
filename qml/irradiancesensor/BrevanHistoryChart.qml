import QtQuick
import QtQuick.Layouts
import QtCharts
import qml

// One chart of the irradiance history, as tall as the chart area gives it
// and at least as wide as the area's content.
ChartView {
    property Item area: null
    Layout.fillWidth: true
    Layout.leftMargin: 8
    Layout.rightMargin: 8
    Layout.minimumWidth: area ? area.contentWidth - 16 : 0
    Layout.preferredHeight: area ? area.chartHeight : 320
    Layout.fillHeight: area ? area.zoomFit : true
    legend.visible: false
    legend.alignment: Qt.AlignBottom
    antialiasing: true
    margins.top: 12
    margins.left: 32
    margins.right: 8
    margins.bottom: 8
    // The date axis names its months in the language on screen; the values
    // keep their own notation, as the chart does not localize numbers.
    locale: Qt.locale(Translations.localeName)
}
