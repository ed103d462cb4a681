import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// Frame of the settings-lock input pages: a scrolling column that opens with
// an information pane (icon, heading, body and an optional link line). The
// pages put their own rows below it.
ScrollColumnPage {
    id: root

    property string infoHeading: ""
    property string infoBody: ""
    // Label of the link line; empty hides the line.
    property string infoLinkText: ""

    signal infoLinkActivated()
    signal infoIconClicked()

    Pane {
        objectName: "infoPane"
        Layout.fillWidth: true
        Material.elevation: 2
        Material.background: VStyle.backgroundPrimaryColor
        padding: 0
        rightPadding: 16

        RowLayout {
            width: parent.width
            spacing: 8

            IconFont {
                objectName: "infoIcon"
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                Layout.leftMargin: 16
                Layout.topMargin: 16
                name: "info"
                size: 48
                color: Material.color(Material.Blue)
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.infoIconClicked()
                }
            }

            // A Column, not a layout: its height is the sum of the labels'
            // wrapped heights at the width it is given, so a body that wraps
            // onto another line pushes the link line down instead of under it.
            Column {
                Layout.fillWidth: true
                topPadding: 24
                bottomPadding: 24
                spacing: 8

                VLabel {
                    objectName: "infoHeading"
                    width: parent.width
                    font.bold: true
                    wrapMode: Text.WordWrap
                    text: root.infoHeading
                }
                VLabel {
                    objectName: "infoBody"
                    width: parent.width
                    wrapMode: Text.WordWrap
                    text: root.infoBody
                }
                VLabel {
                    objectName: "infoLink"
                    width: parent.width
                    visible: root.infoLinkText !== ""
                    wrapMode: Text.WordWrap
                    textFormat: Text.RichText
                    text: VStyle.styleTextWithLinkColor("<a href=\" \">" + root.infoLinkText + " \u2192</a>")
                    onLinkActivated: root.infoLinkActivated()
                }
            }
        }
    }
}
