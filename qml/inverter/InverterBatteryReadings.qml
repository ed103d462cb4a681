import QtQuick
import QtQuick.Layouts
import qml

// The readings under the battery of an energy-flow overview: voltage and
// current side by side, then the state of charge and the temperature. A
// hidden reading takes no cell, so a lone temperature spans the row.
GridLayout {
    id: root

    // The overview's live_data group; null until the page has its items.
    property var live: null

    readonly property bool _socShown: live !== null && live.soc.valid
    readonly property bool _tempShown: live !== null && live.batteryTemp.valid

    columns: 2
    columnSpacing: 8
    rowSpacing: 0

    VLabel {
        objectName: "batteryVoltageLabel"
        Layout.alignment: Qt.AlignLeft
        font.pixelSize: 15
        color: VStyle.titleTextColor
        text: root.live ? root.live.batteryVoltage.text : "--"
    }
    VLabel {
        objectName: "batteryCurrentLabel"
        Layout.alignment: Qt.AlignRight
        font.pixelSize: 15
        color: VStyle.titleTextColor
        text: root.live ? root.live.batteryCurrent.text : "--"
    }
    VLabel {
        objectName: "batterySocLabel"
        visible: root._socShown
        Layout.alignment: Qt.AlignHCenter
        font.pixelSize: 15
        color: VStyle.titleTextColor
        text: root.live ? root.live.soc.text : ""
    }
    VLabel {
        objectName: "batteryTempLabel"
        visible: root._tempShown
        Layout.alignment: Qt.AlignHCenter
        Layout.columnSpan: root._socShown ? 1 : 2
        font.pixelSize: 15
        color: VStyle.titleTextColor
        text: root.live ? root.live.batteryTemp.text : "--"
    }
}
