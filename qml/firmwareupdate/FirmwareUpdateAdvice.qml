import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// What the user should know before and during an update: the page's
// warning, how calls and interruptions affect it and, for the battery update
// that changes cell balancing, what to do on systems with several batteries.
ScrollView {
    id: adviceArea
    objectName: "adviceArea"

    // The height of the column around it: the advice takes at most about a
    // third and scrolls beyond.
    property real columnHeight: 0
    property bool showAdvice: true
    property bool resultShown: false
    property string warningMessage: ""
    property bool isMqttUpdate: false
    // The battery update that changes cell balancing: its advice stays once
    // shown, whatever the page shows next.
    property bool pramelBalancingUpdate: false
    property bool _pramelAdviceShown: false

    onPramelBalancingUpdateChanged: {
        if (pramelBalancingUpdate)
            _pramelAdviceShown = true
    }
    Component.onCompleted: {
        if (pramelBalancingUpdate)
            _pramelAdviceShown = true
    }

    Layout.preferredHeight: Math.min(adviceColumn.implicitHeight, 0.35 * columnHeight)
    Layout.fillHeight: adviceColumn.implicitHeight > 0.4 * columnHeight
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    ScrollBar.vertical.interactive: false
    contentWidth: availableWidth

    ColumnLayout {
        id: adviceColumn
        width: adviceArea.availableWidth
        spacing: 8

        InfoBox {
            objectName: "warningBox"
            Layout.fillWidth: true
            visible: adviceArea.showAdvice
            color: Material.color(Material.Red, Material.Shade100)
            icon.name: "warning"
            textColor: Material.color(Material.Red, Material.Shade700)
            text: adviceArea.warningMessage
        }
        InfoBox {
            objectName: "adviceBox"
            Layout.fillWidth: true
            visible: adviceArea.showAdvice
            color: Material.color(Material.Blue, Material.Shade100)
            icon.name: "info_outline"
            textColor: Material.color(Material.Blue, Material.Shade700)
            text: (Qt.platform.os === "ios"
                   ? qsTr("An incoming phone call will interrupt the update, preferably don’t take the call.<br>")
                   : Qt.platform.os === "android"
                     ? qsTr("Incoming phone calls will not interrupt the firmware update but it is recommended to not answer calls during the update process.<br>")
                     : "")
                  + qsTr("In case the update is interrupted it's always possible to finish it later: no need to worry.")
                  + (adviceArea.isMqttUpdate ? "" : " " + qsTr("Internet is not needed for this update."))
        }
        InfoBox {
            objectName: "pramelBox"
            Layout.fillWidth: true
            visible: adviceArea._pramelAdviceShown
            opacity: adviceArea.resultShown ? 0 : 1
            color: Material.color(Material.Blue, Material.Shade100)
            icon.name: "info_outline"
            textColor: Material.color(Material.Blue, Material.Shade700)
            text: qsTr("This is an important update to improve internal cell balancing performance and efficiency.<br>On systems with multiple batteries, make sure to update all batteries within 30 days.")
        }
    }
}
