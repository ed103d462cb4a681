import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// A text button on a card or in a row: drawn in the flat buttons' colours,
// which stand out on the card's background in either theme.
VButton {
    id: root

    text: qsTr("Edit")
    flat: true
    Material.foreground: VStyle.dialogButtonTextColor
    Material.background: VStyle.dialogButtonBackgroundColor

    contentItem: VLabel {
        text: root.text.toUpperCase()
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.styleName: "Medium"
        color: root.enabled ? root.Material.foreground : VStyle.disabledTextColor
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        // The label is its text plus 8 on either side.
        leftPadding: 8
        rightPadding: 8
    }
}
