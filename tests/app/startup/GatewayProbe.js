.pragma library
// What the probes of a gateway on the local network share: the visible
// items of a name below an item, the gateway's row in the device list and
// the child rows of its page. Copied beside the probe by its run script.

// The first visible item named `name` below `from`, depth first.
function find(from, name) {
    if (!from)
        return null
    const children = from.children || []
    for (let i = 0; i < children.length; ++i) {
        const child = children[i]
        if (!child.visible)
            continue
        if (child.objectName === name)
            return child
        const found = find(child, name)
        if (found)
            return found
    }
    return null
}

// Every visible item named `name` below `from`, none below another.
function findAll(from, name, into) {
    const children = from ? (from.children || []) : []
    for (let i = 0; i < children.length; ++i) {
        const child = children[i]
        if (!child.visible)
            continue
        if (child.objectName === name)
            into.push(child)
        else
            findAll(child, name, into)
    }
    return into
}

// Any object named `name` in `from`'s data, visible or not.
function findObject(from, name) {
    if (!from)
        return null
    if (from.objectName === name)
        return from
    const list = from.data !== undefined ? from.data : (from.children || [])
    for (let i = 0; i < list.length; ++i) {
        const found = findObject(list[i], name)
        if (found)
            return found
    }
    return null
}

// Scrolls the flickables around `item` as a user does, so that a click on
// its middle lands on it: the overview card grows below a small window once
// the gateway's console is known.
function reveal(item) {
    for (let outer = item.parent; outer; outer = outer.parent) {
        if (outer.contentY === undefined || outer.contentHeight === undefined
                || outer.contentItem === undefined)
            continue
        const at = item.mapToItem(outer, 0, 0).y
        if (at < 0)
            outer.contentY = Math.max(0, outer.contentY + at)
        else if (at + item.height > outer.height)
            outer.contentY = Math.min(Math.max(0, outer.contentHeight - outer.height),
                                      outer.contentY + at + item.height - outer.height)
    }
}

// The row of the gateway found on the local network, once it knows its
// product.
function gatewayRow(listPage) {
    const list = find(listPage, "localDevicesListView")
    if (!list)
        return null
    const rows = list.contentItem.children
    for (let i = 0; i < rows.length; ++i) {
        const prefix = String(rows[i].bindPrefix)
        if (prefix.indexOf(".orlin.mqtt_local") !== -1 && rows[i].visible
                && rows[i].validPid === true)
            return rows[i]
    }
    return null
}

// The child rows of a gateway page that show a name, top to bottom.
function childRows(page) {
    const rows = findAll(page, "childRow", []).filter(r => r.height > 0 && r.nameText !== "")
    rows.sort((a, b) => a.mapToItem(null, 0, 0).y - b.mapToItem(null, 0, 0).y)
    return rows
}
