import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A page whose content is one column that scrolls when it is taller than the
// page. Desktops show a permanent scroll bar while it is needed and narrow the
// column by its width; touch platforms scroll by dragging. The extra 60 of
// scrollable height lets the last lines clear a button laid over the bottom;
// a page that lays a taller one there names its height in overlaidBottom.
VPage {
    id: root

    default property alias content: column.data
    property alias columnSpacing: column.spacing
    property bool vcenterAlign: false
    // Height of what is laid over the bottom of the page (a button and its
    // margins): the column never ends under it, neither centred nor scrolled.
    property real overlaidBottom: 0
    readonly property bool _scrolls: column.height > contentItem.height - overlaidBottom
    // Not before the page is laid out: a bar shown for that moment fades out
    // over 2.7 s of animation, drawing frames on a page still unseen.
    readonly property bool scrollBarShown: VStyle.isDesktop && contentItem.height > 0
                                           && column.height + 30 > contentItem.height
    // Margin right of the column, also for anything laid over the page.
    readonly property real rightMargin: 16 + (scrollBarShown ? scrollBar.width : 0)

    Flickable {
        id: flickable
        objectName: "flickable"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: root._scrolls ? column.height + Math.max(60, root.overlaidBottom + 16) : column.height
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            id: scrollBar
            visible: root.scrollBarShown
            interactive: root.scrollBarShown
            policy: root.scrollBarShown ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: column
            objectName: "column"
            x: 16
            y: root.vcenterAlign && !root._scrolls ? (flickable.height - root.overlaidBottom - height) / 2 : 16
            width: flickable.width - 16 - root.rightMargin
            spacing: 16
        }
    }
}
