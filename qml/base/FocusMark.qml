import QtQuick
import qml

// The one mark of the keyboard's focus, one per window over all else in it
// (the application's keyboard filter makes it and says when the keys are in
// use). It frames the item that holds the keys, or the nearest item above
// it that Tab stops at, as far as that item is shown inside the views that
// clip it. A ring of four edges and no fill: a hover or a press keeps the
// style's own plate, the mark is the focus alone, and what lies within the
// ring stays free for the pointer and for the Tab chain's judgement of what
// is covered.
Item {
    id: root

    property bool keysInUse: false
    // Taken when the keys move, not bound: a move made while the mark
    // follows the last one (a page that hands the keys on as it shows)
    // would otherwise read as a binding loop.
    property Item target: null
    readonly property int thickness: 2

    objectName: "focusMark"
    visible: keysInUse && target !== null && width > 0 && height > 0
    enabled: false

    function _marked(item) {
        for (let it = item; it; it = it.parent) {
            if (it.activeFocusOnTab === true)
                return it
        }
        return null
    }

    // Where the target stands in the window, cut to what its clipping
    // views show of it. A mapping is no binding: it is taken again with
    // every frame while the mark shows, which costs nothing once still.
    function place() {
        const item = target
        if (!item || !parent || !keysInUse)
            return
        let r = item.mapToItem(parent, 0, 0, item.width, item.height)
        for (let p = item.parent; p; p = p.parent) {
            if (!p.clip)
                continue
            const c = p.mapToItem(parent, 0, 0, p.width, p.height)
            const left = Math.max(r.x, c.x)
            const top = Math.max(r.y, c.y)
            const right = Math.min(r.x + r.width, c.x + c.width)
            const bottom = Math.min(r.y + r.height, c.y + c.height)
            r = Qt.rect(left, top, Math.max(0, right - left), Math.max(0, bottom - top))
        }
        x = r.x
        y = r.y
        width = r.width
        height = r.height
    }

    onTargetChanged: place()
    onKeysInUseChanged: {
        target = _marked(Window.activeFocusItem)
        place()
    }

    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            root.target = root._marked(root.Window.activeFocusItem)
        }
    }

    Connections {
        target: root.keysInUse && root.target ? root.Window.window : null
        function onAfterAnimating() {
            root.place()
        }
    }

    // The accent ring, and inside it a line of the page's colour that
    // keeps it seen on a control of the accent's own colour: edges only,
    // nothing drawn across the item.
    Repeater {
        model: {
            const w = root.width
            const h = root.height
            const t = root.thickness
            const accent = VStyle.tamseloAccentColor
            const page = VStyle.backgroundPrimaryColor
            return [
                { x: 0, y: 0, w: w, h: t, c: accent },
                { x: 0, y: h - t, w: w, h: t, c: accent },
                { x: 0, y: 0, w: t, h: h, c: accent },
                { x: w - t, y: 0, w: t, h: h, c: accent },
                { x: t, y: t, w: w - 2 * t, h: 1, c: page },
                { x: t, y: h - t - 1, w: w - 2 * t, h: 1, c: page },
                { x: t, y: t, w: 1, h: h - 2 * t, c: page },
                { x: w - t - 1, y: t, w: 1, h: h - 2 * t, c: page }
            ]
        }
        Rectangle {
            required property var modelData
            x: modelData.x
            y: modelData.y
            width: Math.max(0, modelData.w)
            height: Math.max(0, modelData.h)
            color: modelData.c
        }
    }
}
