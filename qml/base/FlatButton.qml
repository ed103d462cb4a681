import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

VButton {
    id: root

    property string iconName: ""

    flat: true
    visible: false
    Material.foreground: VStyle.dialogButtonTextColor
    Material.background: VStyle.dialogButtonBackgroundColor

    contentItem: Row {
        IconFont {
            name: root.iconName
            size: 24
            anchors.verticalCenter: parent.verticalCenter
        }
        VLabel {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text.toUpperCase()
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.styleName: "Medium"
            color: root.enabled ? VStyle.dialogButtonTextColor : VStyle.disabledTextColor
        }
    }
}
