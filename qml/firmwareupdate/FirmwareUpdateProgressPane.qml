import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// The progress of a running update: the percentage, the unit being written
// when there are several, the gateway's own configuration step and the bar,
// which runs without a figure while there is none to show.
ColumnLayout {
    id: pane

    property int progress: 0
    property int unit: 0
    property int unitCount: 0
    property bool showProgressText: false
    // The gateway's configuration step or error.
    property bool showConfigText: false
    property string configText: ""
    property bool showProgressBar: false
    // Why the bar went back or stands still, while it does.
    property string note: ""
    property real barValue: 0
    property bool indeterminate: false

    spacing: 8
    visible: showProgressText || showConfigText || showProgressBar

    VLabel {
        objectName: "progressText"
        Layout.alignment: Qt.AlignHCenter
        font.pixelSize: 16
        visible: pane.showProgressText
        text: qsTr("%1%").arg(pane.progress)
    }
    VLabel {
        objectName: "unitText"
        Layout.alignment: Qt.AlignHCenter
        font.pixelSize: 14
        visible: pane.showProgressText && pane.unit > 0 && pane.unitCount > 1
        text: qsTr("Updating unit %1 of %2").arg(pane.unit).arg(pane.unitCount)
    }
    VLabel {
        objectName: "retryNote"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 14
        visible: pane.showProgressText && pane.note !== ""
        text: pane.note
    }
    VLabel {
        objectName: "configText"
        Layout.alignment: Qt.AlignHCenter
        font.pixelSize: 16
        visible: pane.showConfigText
        text: pane.configText
    }
    ProgressBar {
        objectName: "progressBar"
        Layout.fillWidth: true
        from: 0
        to: 100
        visible: pane.showProgressBar
        value: pane.barValue
        indeterminate: pane.indeterminate
    }
}
