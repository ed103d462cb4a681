import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// A page that explains one subject in rich text, with an optional check mark,
// picture and bottom button. The settings lock pushes it for its explanations
// and for the password it has just set, which the body offers to share.
VPage {
    id: root

    property string text: ""
    property string textButton: ""
    // What an "action:share" link in the body hands to the platform.
    property string shareText: ""
    property url imageSource
    property bool vcenterAlign: false
    property bool showIcon: false
    // The stack the header's button pops; an opener that pushes the page from
    // outside the stack's scope names it, otherwise the page's own stack.
    property var stackView: StackView.view

    signal pageAccepted()

    closablePage: true

    readonly property bool _scrollBarShown: VStyle.isDesktop
                                            && column.height + 30 > root.contentItem.height
    readonly property real _rightMargin: 16 + (_scrollBarShown ? scrollBar.width : 0)

    function _linkActivated(link) {
        if (link === "action:share") {
            PlatformHelper.shareText(root.shareText)
            // Phones show their own share sheet; elsewhere the text went to the
            // clipboard without a sign, so say so for a while.
            if (!VStyle.isAndroid && !VStyle.isIos) {
                body.ToolTip.visible = true
                tooltipTimer.restart()
            }
            return
        }
        Utils.openLinkInBrowser(link)
    }

    Flickable {
        id: flickable
        objectName: "flickable"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.height > root.contentItem.height ? column.height + 60 : column.height
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            id: scrollBar
            visible: root._scrollBarShown
            interactive: root._scrollBarShown
            policy: root._scrollBarShown ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        Column {
            id: column
            objectName: "column"
            x: 16
            y: root.vcenterAlign ? (flickable.height - height) / 2 : 16
            width: flickable.width - 16 - root._rightMargin
            spacing: 16

            Rectangle {
                id: iconCircle
                objectName: "checkIcon"
                readonly property int diameter: Math.min(Math.round(column.width * 0.2),
                                                         10 * body.fontInfo.pixelSize)
                visible: root.showIcon
                anchors.horizontalCenter: parent.horizontalCenter
                width: diameter
                height: diameter
                radius: diameter / 2
                color: VStyle.primaryColor

                IconFont {
                    anchors.centerIn: parent
                    name: "check"
                    size: Math.round(iconCircle.diameter * 0.8)
                    color: VStyle.titleTextColor
                    weigth: Font.Bold
                }
            }

            Image {
                id: picture
                objectName: "picture"
                visible: status === Image.Ready
                width: column.width
                height: visible ? Math.round(column.width * 9 / 16) : 0
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                source: root.imageSource
            }

            Label {
                id: body
                objectName: "body"
                width: column.width
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                textFormat: Text.RichText
                color: VStyle.normalTextColor
                font: Qt.font({pointSize: 14})
                text: VStyle.styleTextWithLinkColor(root.text)
                ToolTip.text: qsTr("PIN copied to clipboard")
                onLinkActivated: (link) => root._linkActivated(link)
            }
        }
    }

    Timer {
        id: tooltipTimer
        interval: 2000
        onTriggered: body.ToolTip.visible = false
    }

    VButton {
        id: acceptButton
        objectName: "acceptButton"
        visible: root.textButton !== ""
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: root._rightMargin
        text: root.textButton
        Material.background: VStyle.primaryColor
        Material.foreground: "white"
        onClicked: root.pageAccepted()
    }
}
