import QtQuick
import QtQuick.Controls
import qml

// The window's one message of general interest (a file added from outside).
VMessageDialog {
    objectName: "genericDialog"
    standardButtons: Dialog.Ok
}
