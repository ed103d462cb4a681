import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Shown while the charging station applies new network settings. Escape
// closes it early; the page opens it again on the station's next report.
Popup {
    id: root

    anchors.centerIn: parent
    width: 250
    modal: true
    // It takes the keys, or Escape would reach the page behind it instead.
    focus: true
    closePolicy: Popup.CloseOnEscape

    RowLayout {
        width: parent.width
        spacing: 12
        VBusyIndicator {
            running: root.visible
        }
        VLabel {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            textFormat: Text.RichText
            text: qsTr("Applying network changes, please wait.")
        }
    }
}
