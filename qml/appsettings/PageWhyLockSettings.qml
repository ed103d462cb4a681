import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import qml

// A page that explains one subject in rich text, with an optional check mark,
// picture and bottom button. The settings lock pushes it for its explanations
// and for the password it has just set, which the body offers to share.
ScrollColumnPage {
    id: root

    property string text: ""
    property string textButton: ""
    // What an "action:share" link in the body hands to the platform.
    property string shareText: ""
    property url imageSource
    property bool showIcon: false
    // The stack the header's button pops; an opener that pushes the page from
    // outside the stack's scope names it, otherwise the page's own stack.
    property var stackView: StackView.view

    signal pageAccepted()

    closablePage: true
    overlaidBottom: acceptButton.visible ? acceptButton.height + 2 * rightMargin : 0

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

    Rectangle {
        id: iconCircle
        objectName: "checkIcon"
        readonly property int diameter: Math.min(Math.round(body.width * 0.2), 10 * body.fontInfo.pixelSize)
        visible: root.showIcon
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: diameter
        implicitHeight: diameter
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
        Layout.fillWidth: true
        Layout.preferredHeight: Math.round(width * 9 / 16)
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        source: root.imageSource
    }

    Label {
        id: body
        objectName: "body"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        textFormat: Text.RichText
        color: VStyle.normalTextColor
        font: Qt.font({pointSize: 14})
        text: VStyle.styleTextWithLinkColor(root.text)
        ToolTip.text: qsTr("PIN copied to clipboard")
        onLinkActivated: (link) => root._linkActivated(link)
    }

    Timer {
        id: tooltipTimer
        interval: 2000
        onTriggered: body.ToolTip.visible = false
    }

    VButton {
        id: acceptButton
        objectName: "acceptButton"
        // Over the page, not in the scrolling column.
        parent: root.contentItem
        visible: root.textButton !== ""
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: root.rightMargin
        text: root.textButton
        Material.background: VStyle.primaryColor
        Material.foreground: "white"
        onClicked: root.pageAccepted()
    }
}
