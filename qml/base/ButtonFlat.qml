import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

VButton {
    id: root

    text: qsTr("Edit")
    flat: true
    Material.background: "transparent"

    contentItem: VLabel {
        text: root.text.toUpperCase()
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.styleName: "Medium"
        color: root.Material.foreground
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        // The label is its text plus 8 on either side.
        leftPadding: 8
        rightPadding: 8
    }
}
