import QtQuick
import QtQuick.Layouts
import qml

// One title-and-value row of the information cards, with room at the right
// for a button or a switch. It shows what its card binds; it reads nothing.
Item {
    id: root

    default property alias content: slot.data
    property string name: ""
    property string description: ""
    property bool editable: true
    readonly property int descriptionLabelHeight: valueLabel.height

    Layout.fillWidth: true
    Layout.preferredHeight: 56

    RowLayout {
        // Never less than a pixel: a layout handed no room leaves its items
        // at their old sizes, and the value label, wrapped for a width it no
        // longer has, then changes height on every pass while a page that is
        // still being sized fills the card.
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.leftMargin: 24
        width: Math.max(1, root.width - anchors.leftMargin - 8)

        ColumnLayout {
            spacing: 0
            Layout.fillWidth: true

            VLabel {
                text: root.name
                opacity: 0.54
                font.pixelSize: 14
                lineHeightMode: Text.FixedHeight
                lineHeight: 20
                Layout.fillWidth: true
                onLinkActivated: link => Utils.openLinkInBrowser(link)
            }
            VLabel {
                id: valueLabel

                text: root.description
                font.pixelSize: 16
                wrapMode: Text.WordWrap
                opacity: root.editable ? 1 : 0.57
                Layout.fillWidth: true
                onLinkActivated: link => Utils.openLinkInBrowser(link)
            }
        }

        Item {
            id: slot

            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            Layout.alignment: Qt.AlignTop
        }
    }
}
