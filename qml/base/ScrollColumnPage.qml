import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A page whose content is one column that scrolls when it is taller than the
// page. Desktops show a permanent scroll bar while it is needed and narrow the
// column by its width; touch platforms scroll by dragging. The extra 60 of
// scrollable height lets the last lines clear a button laid over the bottom.
VPage {
    id: root

    default property alias content: column.data
    property alias columnSpacing: column.spacing
    property bool vcenterAlign: false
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
        contentHeight: column.height > root.contentItem.height ? column.height + 60 : column.height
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
            y: root.vcenterAlign ? (flickable.height - height) / 2 : 16
            width: flickable.width - 16 - root.rightMargin
            spacing: 16
        }
    }
}
