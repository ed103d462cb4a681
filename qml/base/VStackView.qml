import QtQuick
import QtQuick.Controls
import qml

// Page stack that asks the page on top before it is left. Pages state their
// wishes through the VPage properties (their `workInProgress` above all);
// items without them are never held.
StackView {
    id: root

    signal popConfirmed()

    property VMessageDialog _leaveDialog: null

    function _isSet(text) {
        return text !== undefined && text !== null && text !== ""
    }

    function _showDialog(text, buttons) {
        if (!_leaveDialog)
            _leaveDialog = leaveDialogComponent.createObject(root)
        _leaveDialog.text = text
        _leaveDialog.standardButtons = buttons
        _leaveDialog.open()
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
        const work = item.workInProgress
        if (!work || !_isSet(work.text))
            return false
        _showDialog(work.text, work.leave === VPage.Refuse ? Dialog.Ok : Dialog.Ok | Dialog.Cancel)
        return true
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
        id: leaveDialogComponent

        VMessageDialog {
            objectName: "leaveDialog"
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
