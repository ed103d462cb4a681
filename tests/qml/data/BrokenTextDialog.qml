import QtQuick
import QtQuick.Controls
import qml

// A text dialog that takes no Return: the field has the keys, but only a
// click on OK answers.
VDialog {
    property alias text: field.text

    standardButtons: Dialog.Ok | Dialog.Cancel
    entry: field
    acceptsOnEnter: false

    TextField {
        id: field
        width: parent.width
    }
}
