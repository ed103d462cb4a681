import QtQuick
import qml

// The keys of a dialog or a wizard slide that asks for an entry: while it is
// `active`, Return and the keypad's Enter ask to accept and Escape asks to
// cancel, and `entry` (or else `defaultItem`) takes the keyboard focus each
// time it becomes active, the entry with its text selected so that typing
// replaces it.
// Shortcuts rather than key handlers: a press counts wherever the focus is
// in it, also after a click beside the field left it nowhere, and a shortcut
// inside a modal dialog is the only one live while that dialog is on top, so
// a message shown over it gets the next Enter, not the dialog beneath. A
// button that holds the focus is the exception: Return presses it, as Space
// does, so Tab to Cancel and Return cancels.
Item {
    id: root

    property bool active: false
    property Item entry: null
    // What has the keys when there is no entry to take them (the dialog's
    // OK button): Return then presses it.
    property Item defaultItem: null
    property bool accepts: true
    property bool cancels: true

    signal acceptPressed()
    signal cancelPressed()

    function _usable(item) {
        return item !== null && item.visible && item.enabled
    }

    // Only on a desktop: elsewhere focus opens the on-screen keyboard over
    // what the user has not read yet. The selection is made here, at once,
    // and not later: a key typed in the same pass must stay typed.
    function focusEntry() {
        if (!VStyle.isDesktop)
            return
        if (_usable(entry)) {
            entry.forceActiveFocus()
            if (typeof entry.selectAll === "function")
                entry.selectAll()
        } else if (_usable(defaultItem)) {
            defaultItem.forceActiveFocus()
        }
    }

    // The button inside what these keys serve that holds the focus, if any.
    function _focusedButton() {
        const item = Window.activeFocusItem
        if (!item || typeof item.toggle !== "function" || item.checkable === undefined)
            return null
        for (let p = item; p; p = p.parent) {
            if (p === root.parent)
                return item
        }
        return null
    }

    // As a click does: a button box or a placer listens to `clicked`.
    function _press(button) {
        if (!button.enabled)
            return
        if (button.checkable) {
            button.toggle()
            button.toggled()
        }
        button.clicked()
    }

    onActiveChanged: {
        if (active)
            focusEntry()
    }
    onEntryChanged: {
        if (active)
            focusEntry()
    }

    Shortcut {
        objectName: "acceptKeys"
        sequences: ["Return", "Enter"]
        // Left to the field when the keys do not accept: it may take Return
        // itself.
        enabled: root.active && (root.accepts || root._focusedButton() !== null)
        autoRepeat: false
        onActivated: {
            const button = root._focusedButton()
            if (button)
                root._press(button)
            else if (root.accepts)
                root.acceptPressed()
        }
    }
    Shortcut {
        objectName: "cancelKey"
        sequence: "Escape"
        enabled: root.active && root.cancels
        autoRepeat: false
        onActivated: root.cancelPressed()
    }
}
