.pragma library

// What keeps `item`, which a placer added to `dialog`, from being seen: ""
// when it lies inside the dialog's content, above its buttons and within its
// sides, else what is wrong.
function fault(dialog, item) {
    if (!item.visible)
        return "hidden"
    var overlay = dialog.parent
    var at = item.mapToItem(overlay, 0, 0)
    var content = dialog.contentItem.mapToItem(overlay, 0, 0)
    var contentBottom = content.y + dialog.contentItem.height
    if (at.y < content.y || at.y + item.height > contentBottom + 0.5)
        return "outside the content: " + at.y + "-" + (at.y + item.height) + " of " + content.y + "-" + contentBottom
    if (dialog.footer && dialog.footer.visible) {
        var buttons = dialog.footer.mapToItem(overlay, 0, 0)
        if (at.y + item.height > buttons.y + 0.5)
            return "under the buttons at " + buttons.y + ": " + at.y + "-" + (at.y + item.height)
    }
    if (at.x < dialog.x || at.x + item.width > dialog.x + dialog.width + 0.5)
        return "beyond the sides: " + at.x + "-" + (at.x + item.width) + " of " + dialog.x + "-" + (dialog.x + dialog.width)
    return ""
}
