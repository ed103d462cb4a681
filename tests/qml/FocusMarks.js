.pragma library

// The window's one mark of the keyboard's focus, made at the window's
// first key press; null before.
function markOf(item) {
    let root = item
    while (root.parent)
        root = root.parent
    for (let i = 0; i < root.children.length; ++i) {
        if (root.children[i].objectName === "focusMark")
            return root.children[i]
    }
    return null
}

// Whether the mark is drawn on `item`, framing it where it stands (as far
// as its clipping views show it).
function frames(item) {
    const mark = markOf(item)
    if (!mark || !mark.visible || mark.target !== item || mark.width < 1 || mark.height < 1)
        return false
    const r = item.mapToItem(mark.parent, 0, 0, item.width, item.height)
    return mark.x >= r.x - 0.5 && mark.y >= r.y - 0.5 && mark.x + mark.width <= r.x + r.width + 0.5
            && mark.y + mark.height <= r.y + r.height + 0.5
}
