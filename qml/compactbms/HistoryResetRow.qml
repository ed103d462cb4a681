import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// "Reset history" of the BMS history tabs: a warning first, then 1 to the
// device's history-clear item. Absent on a demo device.
VButton {
    id: root

    property var items: null
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true

    objectName: "resetHistoryButton"
    Layout.fillWidth: true
    Layout.preferredHeight: 42
    Layout.minimumWidth: 42
    flat: true
    Material.elevation: 0
    background: Rectangle { color: "transparent" }
    visible: !_demo
    onClicked: clearHistoryDialog.open()
    contentItem: Item {
        implicitHeight: 42
        Row {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 8
            IconFont {
                name: "restore"
                size: 24
                color: "white"
                anchors.verticalCenter: parent.verticalCenter
            }
            VLabel {
                text: qsTr("Reset history")
                font.pixelSize: 12
                color: VStyle.titleTextColor
                wrapMode: Label.WordWrap
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    VMessageDialog {
        id: clearHistoryDialog
        objectName: "clearHistoryDialog"
        destructive: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        closePolicy: Popup.NoAutoClose
        title: qsTr("Reset history?")
        textFormat: Text.RichText
        text: qsTr("History data is important to diagnose possible battery problems. <br><b>Do not clear the history unless the battery bank is replaced.</b>")
        standardButtons: Dialog.Yes | Dialog.No
        onAccepted: {
            if (root.items)
                root.items.history.clearHistory.setValue(1)
        }
    }
}
