import QtQuick
import qml

// The keys of a dialog or a wizard slide that asks for an entry: while it is
// `active`, Return and the keypad's Enter ask to accept and Escape asks to
// cancel, and `entry` takes the keyboard focus each time it becomes active.
// Shortcuts rather than key handlers: a press counts wherever the focus is
// in it, also after a click beside the field left it nowhere, and a shortcut
// inside a modal dialog is the only one live while that dialog is on top, so
// a message shown over it gets the next Enter, not the dialog beneath.
Item {
    id: root

    property bool active: false
    property Item entry: null
    property bool accepts: true
    property bool cancels: true

    signal acceptPressed()
    signal cancelPressed()

    // Only on a desktop: elsewhere focus opens the on-screen keyboard over
    // what the user has not read yet.
    function focusEntry() {
        if (entry && entry.visible && entry.enabled && VStyle.isDesktop)
            entry.forceActiveFocus()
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
        enabled: root.active && root.accepts
        autoRepeat: false
        onActivated: root.acceptPressed()
    }
    Shortcut {
        objectName: "cancelKey"
        sequence: "Escape"
        enabled: root.active && root.cancels
        autoRepeat: false
        onActivated: root.cancelPressed()
    }
}
