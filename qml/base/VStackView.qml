import QtQuick
import QtQuick.Controls
import qml

// Page stack that asks the page on top before it is left. Pages state their
// wishes through the VPage properties; items without them are never held.
StackView {
    id: root

    signal popConfirmed()

    property VMessageDialog _keepActiveDialog: null

    function _isSet(text) {
        return text !== undefined && text !== null && text !== ""
    }

    function _showDialog(text, buttons) {
        if (!_keepActiveDialog)
            _keepActiveDialog = keepActiveDialogComponent.createObject(root)
        _keepActiveDialog.text = text
        _keepActiveDialog.standardButtons = buttons
        _keepActiveDialog.open()
    }

    function keepActivePage() {
        if (depth === 0 || !currentItem)
            return false
        const item = currentItem
        if (item.customBackAction === true) {
            if (typeof item.backPressed === "function")
                item.backPressed()
            return true
        }
        if (_isSet(item.warnBeforePop)) {
            _showDialog(item.warnBeforePop, Dialog.Ok | Dialog.Cancel)
            return true
        }
        if (_isSet(item.keepActive)) {
            _showDialog(item.keepActive, Dialog.Ok)
            return true
        }
        return false
    }

    function safePush(arg) {
        if (keepActivePage())
            return null
        return push(arg)
    }

    function safePop(args) {
        if (keepActivePage())
            return
        if (currentItem && currentItem.backToDeviceList === true)
            pop(null)
        else if (args === undefined)
            pop()
        else
            pop(args)
    }

    Component {
        id: keepActiveDialogComponent

        VMessageDialog {
            objectName: "keepActiveDialog"
            title: ""
            // Only the question has Cancel; OK on a mere notice keeps the page.
            // The confirmed question leaves exactly one page, whatever the
            // call that raised it asked for.
            onAccepted: {
                if (standardButtons & Dialog.Cancel) {
                    root.pop()
                    root.popConfirmed()
                }
            }
        }
    }
}
