import QtQuick
import QtQuick.Controls
import qml

// The window's message of general interest: a file added from outside, a
// settings restore that cannot go on after its page closed.
VMessageDialog {
    objectName: "genericDialog"
    standardButtons: Dialog.Ok
}
