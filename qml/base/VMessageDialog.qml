import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Message or question in rich text with clickable links. Placers that put
// outside text into `text` pass it through escapeHtml() first.
VDialog {
    id: root

    property string text: ""
    property alias textFormat: messageLabel.textFormat
    default property alias content: messageColumn.data
    property bool isOpened: false
    readonly property real contentContainerWidth: messageColumn.width
    property real preferredWidth: 320

    signal linkActivated(string link)

    function linkActivatedAction(link) {
        Utils.openLinkInBrowser(link)
    }

    standardButtons: Dialog.Ok | Dialog.Cancel
    // A message is answered with Enter as with its OK button.
    acceptsOnEnter: true
    // Opens at the preferred width and narrows only once open, so the
    // opening transition does not jump.
    width: isOpened ? Math.min(preferredWidth, 0.9 * VStyle.windowWidth) : preferredWidth

    onOpened: isOpened = true
    onClosed: isOpened = false
    onLinkActivated: (link) => linkActivatedAction(link)

    ColumnLayout {
        id: messageColumn
        width: root.availableWidth

        ScrollView {
            id: messageScroll
            objectName: "messageScroll"
            Layout.fillWidth: true
            Layout.maximumHeight: VStyle.windowHeight - 300
            contentWidth: messageColumn.width
            contentHeight: messageLabel.height
            clip: true

            VLabel {
                id: messageLabel
                objectName: "messageLabel"
                width: messageColumn.width
                wrapMode: Label.WrapAtWordBoundaryOrAnywhere
                font.pixelSize: VStyle.isDesktop ? 15 : 16
                textFormat: Text.RichText
                text: VStyle.styleTextWithLinkColor(root.text)
                onLinkActivated: (link) => root.linkActivated(link)
            }
        }
    }
}
