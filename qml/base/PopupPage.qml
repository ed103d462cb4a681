import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// Help-text sheet that slides up from below its parent. One serves every
// help text of a page; the body is dropped whenever the sheet hides.
Pane {
    id: root

    property string title: ""
    property string text: ""
    property bool animate: true
    readonly property bool closed: y === height

    function open(newTitle, newText) {
        if (newTitle !== undefined)
            title = newTitle
        if (newText !== undefined)
            text = newText
        visible = true
        y = 0
    }

    // Bound, so the closed position follows a change of the window height.
    function close() {
        y = Qt.binding(() => root.height)
    }

    height: VStyle.windowHeight
    width: parent ? parent.width : 0
    y: height
    visible: false
    padding: 0
    Material.background: VStyle.backgroundPrimaryColor
    Material.elevation: 16

    Behavior on y {
        enabled: root.animate
        NumberAnimation { easing.type: Easing.OutCubic }
    }

    // Without animation the closed position is reached at once, and the
    // sheet hides at once.
    onYChanged: {
        if (visible && y === height)
            visible = false
    }
    onVisibleChanged: {
        if (!visible)
            text = ""
    }

    VPage {
        id: page
        anchors.fill: parent
        header: Item {}

        VToolBar {
            id: toolBar
            objectName: "popupToolBar"
            width: page.width
            title: root.title
            visible: root.y < root.height / 2

            ToolButton {
                objectName: "closeButton"
                hoverEnabled: true
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                contentItem: IconFont {
                    name: "close"
                    color: "white"
                }
                onClicked: root.close()
            }
        }

        Flickable {
            id: flickable
            objectName: "bodyFlickable"
            anchors.top: toolBar.bottom
            anchors.topMargin: 16
            anchors.bottom: parent.bottom
            width: page.width
            clip: true
            contentWidth: width
            contentHeight: bodyLabel.height + 16
            // Narrow on touch screens until the first resize, then the
            // desktop width.
            onWidthChanged: scrollBar.width = 10

            ScrollBar.vertical: ScrollBar {
                id: scrollBar
                objectName: "bodyScrollBar"
                visible: bodyLabel.height > flickable.height
                width: VStyle.isDesktop ? 10 : 4
                interactive: VStyle.isDesktop
                policy: ScrollBar.AlwaysOn
            }

            VLabel {
                id: bodyLabel
                objectName: "bodyLabel"
                width: flickable.width * 0.9
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.text
                textFormat: Text.RichText
                wrapMode: Text.WordWrap
                onLinkActivated: (link) => Utils.openLinkInBrowser(link)
            }
        }
    }
}
