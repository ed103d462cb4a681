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
    // The fields in the order Return walks them: Return in one commits its
    // text and goes on to the next, its text selected; in the last it
    // answers. OK and Return answer only while every field shown holds a
    // text its setting can take (a field may say so with `holdsValue` and
    // take its typed text with `commit(byReturn)`, byReturn true where Return
    // asked it, false where OK did).
    property var entries: entry !== null ? [entry] : []
    // A dialog that names none has its editable text fields for entries, in
    // the order they stand: the first one shown takes the keys on open, so
    // what is typed at once after the click is the entry, and Return never
    // answers with texts the user has not seen the keys reach.
    property var _foundEntries: []
    readonly property var _entries: entries.length > 0 ? entries : _foundEntries
    property Item _openingEntry: null
    // A question that guards a step which loses something (settings
    // restored to factory, records or files deleted, a device powered off
    // or its state of charge overwritten, a certificate trusted): it opens
    // on the answer that does nothing, so a Return typed at once, or meant
    // for the button that asked, cannot take the step. Where the answer
    // loses nothing, the answer that goes on stays the default.
    property bool destructive: false
    // The field beneath that asks again once this message is answered (a
    // wrong password's): it takes the keys, its text selected, the moment
    // the answer is given, so the keys typed next are the new entry.
    property Item keysAfterAnswer: null

    // From open() until close(): the keys are the dialog's from the moment
    // it is asked to open, not only once its opening transition has ended,
    // or what a user types at once after the click goes elsewhere.
    property bool _shown: false
    property bool _askingAgain: false
    property bool _reopening: false
    // OK as far as the placer's state allows (enableOkButton), and whether
    // the placer has said so.
    property bool _okAllowed: true
    property bool _okSaid: false

    readonly property bool _entriesHoldValues: {
        for (const item of _entries) {
            if (item && item.visible && item.enabled
                    && (item.holdsValue === false || item.acceptableInput === false))
                return false
        }
        return true
    }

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
        _okSaid = true
        _okAllowed = enabled
        _bindOk()
    }
    function _bindOk() {
        const ok = standardButton(Dialog.Ok)
        if (ok && (_okSaid || _holdsNumbers()))
            ok.enabled = Qt.binding(() => root._okAllowed && root._entriesHoldValues)
    }
    function _holdsNumbers() {
        return _entries.some(item => item.holdsValue !== undefined)
    }

    // What Return presses where no push button has the focus: OK, or else
    // the button that answers a message without one; for a destructive
    // question the button that declines.
    function _defaultButton() {
        const order = destructive ? [Dialog.No, Dialog.Cancel, Dialog.Close]
                                  : [Dialog.Ok, Dialog.Yes, Dialog.Save, Dialog.Close]
        for (const which of order) {
            const button = standardButton(which)
            if (button)
                return button
        }
        return null
    }

    function _nextEntry(item) {
        const at = _entries.indexOf(item)
        if (at < 0)
            return null
        for (let i = at + 1; i < _entries.length; ++i) {
            if (_entryKeys._usable(_entries[i]))
                return _entries[i]
        }
        return null
    }

    // A text field the user can type into; a spin box's own field counts,
    // a read-only text does not.
    function _isField(item) {
        return item.readOnly === false && item.cursorPosition !== undefined
                && typeof item.selectAll === "function"
    }
    function _fieldsIn(item, found) {
        for (let i = 0; i < item.children.length; ++i) {
            const c = item.children[i]
            if (_isField(c))
                found.push(c)
            else
                _fieldsIn(c, found)
        }
        return found
    }
    // The named entry, else the first entry shown.
    function _firstEntry() {
        if (entry !== null)
            return entry
        return _entries.find(item => _entryKeys._usable(item)) || null
    }

    // The keys to a field of this dialog, its text selected so that what is
    // typed next replaces it: for a choice that shows the field it asks for.
    function giveKeysTo(item) {
        if (_entryKeys._usable(item))
            _entryKeys.focusItem(item)
    }

    // Return's one rule: the focused field commits its text first (a
    // refused text stays, with its line, and nothing is answered), then
    // the next field takes the keys, or else the default button answers as
    // far as it would: not where it is missing or disabled, nor while a
    // field holds a text its setting cannot take.
    function acceptFromKeys() {
        const focused = _entryKeys.focusedItem()
        if (focused && typeof focused.commit === "function" && !focused.commit(true))
            return
        const next = _nextEntry(focused)
        if (next) {
            _entryKeys.focusItem(next)
            return
        }
        const button = _entryKeys.defaultItem
        if (!button || !button.enabled || !button.visible || !_entriesHoldValues)
            return
        if (button === standardButton(Dialog.Ok))
            accept()
        else
            _entryKeys.press(button)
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

    // A closing popup gives up the keys as it starts to close, and only
    // hands them on once it has closed: meanwhile they (and Tab) would go to
    // the page behind a dialog still shown beneath this one. That dialog
    // takes them back at once, where it had them.
    function _keysToDialogBeneath() {
        const own = _entryKeys.parent
        const overlay = own ? own.parent : null
        if (!overlay)
            return
        let beneath = null
        for (let i = 0; i < overlay.children.length; ++i) {
            const item = overlay.children[i]
            if (item === own || !item.visible)
                continue
            for (let j = 0; j < item.children.length; ++j) {
                const c = item.children[j]
                if (c._isEntryKeys === true && c.active)
                    beneath = item
            }
        }
        if (beneath)
            beneath.forceActiveFocus(Qt.TabFocusReason)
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
        _entryKeys.defaultItem = acceptsOnEnter ? _defaultButton() : null
        if (entry === null && entries.length === 0 && contentItem)
            _foundEntries = _fieldsIn(contentItem, [])
        _bindOk()
        _shown = true
    }
    // A text still typed in a field counts, also when OK is clicked.
    onAccepted: {
        for (const item of _entries) {
            if (_entryKeys._usable(item) && typeof item.commit === "function")
                item.commit(false)
        }
    }
    onAboutToHide: {
        if (!_askingAgain) {
            _shown = false
            if (_entryKeys._usable(keysAfterAnswer))
                _entryKeys.focusItem(keysAfterAnswer)
            else
                _keysToDialogBeneath()
            return
        }
        // The dialog only opens again once close() is over, after this.
        _askingAgain = false
        _entryKeys.focusEntry()
        Qt.callLater(_reopen)
    }
    // A closing popup hands the keys to the window's page as it ends; the
    // field beneath keeps them, and what was typed meanwhile stays typed.
    onClosed: {
        if (_entryKeys._usable(keysAfterAnswer) && !keysAfterAnswer.activeFocus)
            keysAfterAnswer.forceActiveFocus(Qt.TabFocusReason)
    }
    // The entry is only visible once the popup is; the focus goes to it then,
    // still inside open().
    onVisibleChanged: {
        if (visible && _shown && !_reopening) {
            _openingEntry = _firstEntry()
            _entryKeys.focusEntry()
        }
    }

    // Beside the content, not in it: the content's size is that of the one
    // item a placer puts there.
    readonly property EntryKeys _entryKeys: EntryKeys {
        parent: root.contentItem ? root.contentItem.parent : null
        active: root._shown
        entry: root.entry !== null ? root.entry : root._openingEntry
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
