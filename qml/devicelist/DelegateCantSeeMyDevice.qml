import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// One possible cause on the troubleshooting page: its icon and title, and an
// explanation that a tap unfolds, with a button for causes the program can
// help with. Causes the page diagnosed itself start unfolded.
Item {
    id: row

    property int category: PageCantSeeMyDevice.TroubleshootType.None
    property string imageUrl: ""
    property string title: ""
    property bool condition: false
    property string details: ""
    property string action: ""
    property string buttonText: ""
    // Given to the action, as a command to copy.
    property string argument: ""

    readonly property bool hasButton: action !== ""
    property bool detailsVisible: visible && category === PageCantSeeMyDevice.TroubleshootType.Known

    function toggle() {
        detailsVisible = !detailsVisible
    }

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.leftMargin: 16
    anchors.rightMargin: 16
    visible: condition
    height: visible ? column.height + (detailsVisible ? 16 : 0) : 0

    Column {
        id: column
        width: parent.width

        RowLayout {
            id: rowLayout
            width: parent.width

            IconFont {
                id: iconContainer
                name: row.imageUrl
                size: 32
            }
            Rectangle {
                Layout.leftMargin: 2
                Layout.preferredWidth: 2
                Layout.preferredHeight: iconContainer.height * 0.8
                Layout.alignment: Qt.AlignVCenter
                color: VStyle.dividerLineColor
            }
            VButton {
                objectName: "titleButton"
                Layout.fillWidth: true
                Layout.leftMargin: 5
                flat: true
                topInset: 0
                bottomInset: 0
                Material.background: "transparent"
                contentItem: VLabel {
                    leftPadding: 4
                    text: row.title
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font.pixelSize: 16
                }
                onClicked: row.toggle()
            }
            ToolButton {
                objectName: "arrowButton"
                Layout.preferredWidth: 70
                Layout.preferredHeight: 70
                Layout.alignment: Qt.AlignRight
                Layout.rightMargin: -16
                contentItem: IconFont {
                    name: "arrow_drop_up"
                    rotation: row.detailsVisible ? 0 : 180
                    Behavior on rotation {
                        NumberAnimation { duration: 300; easing.type: Easing.OutCubic }
                    }
                }
                onClicked: row.toggle()
            }
        }

        Rectangle {
            id: detailsContainer
            objectName: "detailsContainer"
            width: parent.width
            anchors.horizontalCenter: parent.horizontalCenter
            radius: 5
            color: VStyle.backgroundContrastColor
            clip: true
            height: row.detailsVisible
                    ? detailsText.height + (row.hasButton ? actionButton.height + 18 : 0) : 0
            Behavior on height {
                NumberAnimation { duration: 300; easing.type: Easing.OutCubic }
            }

            VLabel {
                id: detailsText
                objectName: "detailsText"
                width: parent.width
                padding: 16
                text: row.details
                textFormat: Text.RichText
                font.pixelSize: 14
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                visible: row.detailsVisible
                onLinkActivated: (link) => Utils.openLinkInBrowser(link)
            }

            VButton {
                id: actionButton
                objectName: "actionButton"
                anchors.top: detailsText.bottom
                anchors.topMargin: 5
                anchors.horizontalCenter: parent.horizontalCenter
                // Folded, it is out of sight and out of the Tab order.
                visible: row.hasButton && row.detailsVisible
                text: row.buttonText
                Material.background: VStyle.primaryColor
                Material.foreground: VStyle.titleTextColor
                onClicked: pageCantSeeMyDevice.executeAction(row.action, row.argument)
            }
        }
    }
}
