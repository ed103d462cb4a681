import QtQuick
import QtQuick.Controls
import qml

// A list of a dialog or a page whose rows take the keys. Every row is made
// at once, in its order, as the list of choices makes its options: Tab
// reaches each of them and goes round them in the order shown, however far
// the list has scrolled, and each row it reaches is scrolled into sight. A
// lazy view makes only the rows near what it shows, so Tab would stop at the
// last row made. The few calls that placers make of a view are here too.
Flickable {
    id: root

    property alias model: rows.model
    property alias delegate: rows.delegate
    property alias spacing: rowColumn.spacing
    readonly property alias count: rows.count
    property int currentIndex: -1

    function itemAtIndex(index: int): Item {
        return rows.itemAt(index)
    }

    function forceLayout() {
        rowColumn.forceLayout()
    }

    function positionViewAtIndex(index) {
        const row = rows.itemAt(index)
        if (row)
            keepInSight(row)
    }

    function positionViewAtEnd() {
        contentY = Math.max(0, contentHeight - height)
    }

    function keepInSight(row) {
        // Where the row stands once the rows made or resized in this pass
        // are laid out.
        rowColumn.forceLayout()
        const y = row.mapToItem(contentItem, 0, 0).y
        if (y < contentY)
            contentY = y
        else if (y + row.height > contentY + height)
            contentY = Math.min(y, y + row.height - height)
    }

    // The keys to the row `by` rows from `from` that is shown and enabled
    // (or to its `keys` item, the control in it that takes them), in sight;
    // its index, or -1 where there is none.
    function stepFocus(from, by) {
        for (let i = from + by; i >= 0 && i < rows.count; i += by) {
            const row = rows.itemAt(i)
            if (!row || !row.visible || !row.enabled)
                continue
            const keys = row.keys !== undefined && row.keys !== null ? row.keys : row
            keys.forceActiveFocus(Qt.TabFocusReason)
            keepInSight(row)
            return i
        }
        return -1
    }

    // The list may take its height after a Tab typed at once has reached a
    // row (a dialog sizes itself once its content has settled): it stays
    // in sight.
    function _keepFocusedInSight() {
        for (let item = Window.activeFocusItem; item; item = item.parent) {
            if (item.parent === rowColumn) {
                keepInSight(item)
                return
            }
        }
    }

    clip: true
    contentWidth: width
    contentHeight: rowColumn.height
    boundsBehavior: Flickable.StopAtBounds
    onHeightChanged: _keepFocusedInSight()
    onContentHeightChanged: _keepFocusedInSight()

    Column {
        id: rowColumn
        width: root.width

        Repeater {
            id: rows
        }
    }
}
