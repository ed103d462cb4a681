import QtQuick
import QtQuick.Controls
import qml

// A block of rows on a page: optional header, a band holding the rows between
// two divider lines, optional footer with links. `show` fades the whole block
// and collapses it.
Column {
    id: root

    default property alias content: _inner.data
    property alias headerText: _header.text
    property alias footerText: _footer.text
    property bool show: true
    readonly property bool hasVisibleContent: _inner.visibleChildren.length > 0

    width: parent ? parent.width : 0
    spacing: 0
    visible: opacity > 0
    opacity: show ? 1 : 0

    Behavior on opacity {
        NumberAnimation {}
    }

    // Room above the header only at the very top of the enclosing positioner.
    Item {
        width: 1
        height: 12
        visible: _header.visible && root.parent !== null && root.parent.children.length > 0
                 && root.parent.children[0] === root
    }

    VLabel {
        id: _header
        visible: text !== ""
        opacity: 0.5
        font.pixelSize: 14
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        color: VStyle.normalTextColor
        x: 16
        width: root.width - 32
    }

    Item {
        width: 1
        height: 12
        visible: root.hasVisibleContent
    }

    Rectangle {
        id: _band
        width: root.width
        height: _inner.height * root.opacity
        color: VStyle.backgroundPrimaryColor
        clip: true

        Column {
            id: _inner
            width: _band.width
        }

        Rectangle {
            width: root.width
            height: visible ? 1 : 0
            visible: root.hasVisibleContent
            color: VStyle.dividerLineColor
            anchors.top: _inner.top
        }

        Rectangle {
            width: root.width
            height: visible ? 1 : 0
            visible: root.hasVisibleContent
            color: VStyle.dividerLineColor
            anchors.bottom: _inner.bottom
        }
    }

    Item {
        width: 1
        height: 12
        visible: root.hasVisibleContent
    }

    VLabel {
        id: _footer
        visible: text !== ""
        opacity: 0.5
        font.pixelSize: 14
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        textFormat: Text.RichText
        x: 16
        width: root.width - 32
        onLinkActivated: function (link) {
            Utils.openLinkInBrowser(link)
        }
    }

    Item {
        width: 1
        height: 24
        visible: _footer.visible
    }
}
