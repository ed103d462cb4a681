import QtQuick

// A page's dialog that is made the first time it opens. Pages declare the
// dialogs they may need up front; each one made is a tree of controls, and
// most are never shown, so the page's first frame should not wait for them.
// Callers use it as they would the dialog: open(), close(), and `item` once
// it exists.
Loader {
    active: false

    function open() {
        active = true
        item.open()
    }

    function close() {
        if (item)
            item.close()
    }
}
