import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// A coloured box with an icon and a wrapping message; links are handed to
// the user of the box, which decides what they open.
Rectangle {
    id: root

    property alias text: _label.text
    property alias icon: _icon
    property alias textColor: _label.color

    signal linkActivated(string link)

    color: Material.color(Material.Blue, Material.Shade100)
    border.width: 1
    border.color: _label.color
    height: _label.height + 16
    Layout.preferredHeight: _layout.height + 8
    opacity: VStyle.isDark() ? 0.9 : 1

    RowLayout {
        id: _layout
        width: root.width

        IconFont {
            id: _icon
            name: "warning"
            size: 28
            color: _label.color
            Layout.leftMargin: 16
            Layout.topMargin: 8
            Layout.alignment: Qt.AlignTop
        }

        VLabel {
            id: _label
            color: Qt.darker(root.color, 2)
            textFormat: Text.RichText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            onLinkActivated: function (link) {
                root.linkActivated(link)
            }
        }
    }
}
