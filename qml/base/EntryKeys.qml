import QtQuick
import qml

// The keys of a dialog or a wizard slide: while it is `active`,
// Return and the keypad's Enter ask to accept and Escape asks to cancel, and
// `entry` (or else `defaultItem`) takes the keyboard focus each time it
// becomes active, the entry with its text selected so that typing replaces
// it, and drawn as keyboard focus is, so a user sees what Return answers.
// Shortcuts rather than key handlers: a press counts wherever the focus is
// in it, also after a click beside the field left it nowhere, and a shortcut
// inside a modal dialog is the only one live while that dialog is on top, so
// a message shown over it gets the next Enter, not the dialog beneath. A
// push button that holds the focus is the exception: Return presses it, as
// Space does, so Tab to Cancel and Return cancels. A check box or a switch
// is not: Space toggles it, Return still answers.
Item {
    id: root

    property bool active: false
    property Item entry: null
    // What has the keys when there is no entry to take them (the dialog's
    // default button): Return then presses it.
    property Item defaultItem: null
    property bool accepts: true
    property bool cancels: true
    // Where these keys serve; one nearer the focus takes the focused button
    // instead. Outside these keys, the application's keyboard filter has
    // Return press a focused push button.
    readonly property bool _isEntryKeys: true

    signal acceptPressed()
    signal cancelPressed()

    function _usable(item) {
        return item !== null && item !== undefined && item.visible && item.enabled
    }

    // The keys go to `item` with its text selected and its focus drawn. The
    // selection is made here, at once, and not later: a key typed in the
    // same pass must stay typed.
    function focusItem(item) {
        item.forceActiveFocus(Qt.TabFocusReason)
        if (typeof item.selectAll === "function")
            item.selectAll()
    }

    // Only on a desktop: elsewhere focus opens the on-screen keyboard over
    // what the user has not read yet.
    function focusEntry() {
        if (!VStyle.isDesktop)
            return
        if (_usable(entry))
            focusItem(entry)
        else if (_usable(defaultItem))
            defaultItem.forceActiveFocus(Qt.TabFocusReason)
    }

    // The item with the keys if these keys serve it, else null.
    function focusedItem() {
        const item = Window.activeFocusItem
        for (let p = item; p; p = p.parent) {
            if (p === root.parent)
                return item
            const children = p.children
            for (let i = 0; i < children.length; ++i) {
                const c = children[i]
                if (c !== root && c._isEntryKeys === true && c.active)
                    return null
            }
        }
        return null
    }

    // The push button that holds the focus, if these keys serve it.
    function _focusedButton() {
        const item = focusedItem()
        if (!item || typeof item.toggle !== "function" || item.checkable !== false)
            return null
        return item
    }

    // As a click does: a button box or a placer listens to `clicked`.
    function press(button) {
        if (button.enabled)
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
        enabled: root.active && (root.accepts || root._focusedButton() !== null)
        autoRepeat: false
        onActivated: {
            const button = root._focusedButton()
            if (button)
                root.press(button)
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
