import QtQuick
import QtQuick.Controls
import qml

// The scrolling live-data column of a product page in the single-pane
// layout. While the user's finger or mouse drags the list it hands the list
// position to the headline widget above it, which collapses and expands
// with it and snaps when the drag ends; momentum after the release moves
// only the list.
Flickable {
    id: portraitFlickable

    readonly property bool showScrollBar: contentHeight > height
    property Item contractableWidget: null

    // The page's loader of the column, by its conventional id.
    readonly property var _loader: typeof valuesLoader !== "undefined" ? valuesLoader : null

    width: parent ? parent.width : 0
    anchors.top: parent ? parent.top : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    contentHeight: _loader && _loader.item ? _loader.item.height + 30 : 0
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.DragAndOvershootBounds
    enabled: !VStyle.useLargeScreenLayout
    visible: !VStyle.useLargeScreenLayout
    clip: true

    onContentYChanged: {
        if (!contractableWidget || !dragging || !visible)
            return
        contractableWidget.dragging(contentY)
    }
    onDraggingChanged: {
        if (dragging || !contractableWidget)
            return
        contractableWidget.dragEnded()
    }

    ScrollBar.vertical: ScrollBar {
        objectName: "liveDataScrollBar"
        visible: portraitFlickable.showScrollBar
        interactive: VStyle.isDesktop && (hovered || pressed)
        policy: VStyle.isDesktop && portraitFlickable.showScrollBar ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    }
}
