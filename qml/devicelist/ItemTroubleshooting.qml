import QtQuick
import qml

// One reason on the gateway troubleshooting page: an icon beside a title and
// a description that may carry line breaks and links.
Row {
    id: root

    property alias title: titleLabel.text
    property alias description: descriptionLabel.text
    property alias icon: iconFont.name

    width: parent ? parent.width : 0
    spacing: 14

    IconFont {
        id: iconFont
        name: "usb"
        size: 42
    }

    Column {
        width: root.width - 72

        VLabel {
            id: titleLabel
            objectName: "titleLabel"
            width: parent.width
            font.pixelSize: 16
            font.styleName: "Medium"
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }
        VLabel {
            id: descriptionLabel
            width: parent.width
            font.pixelSize: 14
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            onLinkActivated: (link) => Utils.openLinkInBrowser(link)
        }
    }
}
