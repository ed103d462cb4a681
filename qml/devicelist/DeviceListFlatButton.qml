import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// The flat text button of the device lists: a footer link or an action
// under a notice.
VButton {
    property alias label: buttonLabel.text
    height: 48
    flat: true
    Material.elevation: 0
    Material.background: VStyle.backgroundPrimaryColor
    Material.foreground: VStyle.backgroundProfileContrastColor
    font.styleName: "Medium"
    contentItem: VLabel {
        id: buttonLabel
        color: VStyle.auxTextColor
        font.styleName: "Medium"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
