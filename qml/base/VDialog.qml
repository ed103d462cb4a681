import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// Base of every dialog: lives in the window's overlay whoever declares it,
// stays centred and moves out of the way of an on-screen keyboard.
Dialog {
    id: root

    property real columnSpacing: 20
    property int headerFontSize: 18
    property bool headerFontBold: true
    // The field that has the keys whenever the dialog opens. Enter is OK
    // wherever OK is enabled (unless the dialog's own keys say otherwise).
    // A modal dialog is closed by its buttons, not by Escape, but for one
    // that asks for a line of text: there Escape is Cancel, as in any text
    // dialog. A dialog that must be answered by a button says so.
    property Item entry: null
    property bool acceptsOnEnter: true
    property bool cancelsOnEscape: entry !== null

    // From open() until close(): the keys are the dialog's from the moment
    // it is asked to open, not only once its opening transition has ended,
    // or what a user types at once after the click goes elsewhere.
    property bool _shown: false
    property bool _askingAgain: false
    property bool _reopening: false

    readonly property real parentWidth: parent ? parent.width : 0
    readonly property real keyboardHeight: calcKeyboardHeight()
    readonly property real dialogRegularY: ((parent ? parent.height : 0) - height) / 2
    readonly property real dialogRegularBottom: dialogRegularY + height
    readonly property real dialogBottomLimit: (parent ? parent.height : 0) - keyboardHeight - 20
    readonly property bool moveDialogUp: dialogRegularBottom > dialogBottomLimit

    // Reads of the input panel here make keyboardHeight follow its
    // visibility and rectangle. Android reports physical pixels.
    function calcKeyboardHeight() {
        if (!Qt.inputMethod.visible)
            return 0
        const h = Qt.inputMethod.keyboardRectangle.height
        return VStyle.isAndroid ? h / Screen.devicePixelRatio : h
    }

    // OK as far as the dialog's own state allows it (a tick, a valid entry):
    // a value, or a Qt.binding that keeps it so. The style makes the button
    // with standardButtons, so there may be none yet.
    function enableOkButton(enabled) {
        const ok = standardButton(Dialog.Ok)
        if (ok)
            ok.enabled = enabled
    }

    // Enter gets no further than the OK button would: not where it is
    // missing or disabled, nor while the entry's validator refuses the text.
    function acceptFromKeys() {
        const ok = standardButton(Dialog.Ok)
        if (!ok || !ok.enabled || !ok.visible)
            return
        if (entry && entry.visible && entry.acceptableInput === false)
            return
        accept()
    }

    // For a placer that asks again (a wrong password), from its accepted or
    // rejected handler: the dialog opens again as soon as it has begun to
    // close, and its entry keeps the keys meanwhile, its text selected once,
    // so what the user types next is the new entry and nothing goes astray.
    function askAgain() {
        _askingAgain = true
    }
    function _reopen() {
        _reopening = true
        open()
        _reopening = false
    }

    // Outside text (device, file or user names) must not be taken for markup
    // when a placer builds a rich-text message around it.
    function escapeHtml(text) {
        return Utils.escapeHtml(text)
    }

    parent: Overlay.overlay
    x: (parentWidth - width) / 2
    y: !parent ? 0
               : (moveDialogUp ? Math.max(20, dialogBottomLimit - height)
                               : (parent.height - height) / 2)
    Behavior on y {
        NumberAnimation { duration: 200 }
    }

    modal: true
    focus: true
    closePolicy: modal ? Popup.NoAutoClose : (Popup.CloseOnEscape | Popup.CloseOnPressOutside)

    Material.background: VStyle.backgroundPrimaryColor
    Material.foreground: VStyle.normalTextColor
    Material.accent: VStyle.tamseloColor
    // The shadow is made when the dialog first shows: pages declare their
    // dialogs up front, and each shadow is a stack of layered effects.
    Material.elevation: visible ? 24 : 0

    // Applied once: the title label is the style's, not ours to bind. A
    // long title wraps instead of being cut on a narrow window.
    Component.onCompleted: {
        if (header && header.font !== undefined) {
            header.font.pixelSize = headerFontSize
            header.font.bold = headerFontBold
            if (header.wrapMode !== undefined) {
                header.wrapMode = Text.WordWrap
                header.elide = Text.ElideNone
            }
        }
    }

    // Before the placer's own handlers of the same signals: a placer that
    // loads the entry's text on aboutToShow has it selected as the keys come.
    onAboutToShow: {
        // The style makes the buttons late and anew with standardButtons.
        _entryKeys.defaultItem = acceptsOnEnter ? standardButton(Dialog.Ok) : null
        _shown = true
    }
    onAboutToHide: {
        if (!_askingAgain) {
            _shown = false
            return
        }
        // The dialog only opens again once close() is over, after this.
        _askingAgain = false
        _entryKeys.focusEntry()
        Qt.callLater(_reopen)
    }
    // The entry is only visible once the popup is; the focus goes to it then,
    // still inside open().
    onVisibleChanged: {
        if (visible && _shown && !_reopening)
            _entryKeys.focusEntry()
    }

    // Beside the content, not in it: the content's size is that of the one
    // item a placer puts there.
    readonly property EntryKeys _entryKeys: EntryKeys {
        parent: root.contentItem ? root.contentItem.parent : null
        active: root._shown
        entry: root.entry
        accepts: root.acceptsOnEnter
        cancels: root.cancelsOnEscape && !(root.closePolicy & Popup.CloseOnEscape)
        onAcceptPressed: root.acceptFromKeys()
        onCancelPressed: root.reject()
    }

    Component.onDestruction: {
        if (visible)
            close()
    }
}
