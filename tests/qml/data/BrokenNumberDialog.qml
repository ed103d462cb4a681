import QtQuick
import QtQuick.Controls
import qml

// A number dialog whose field is not its entry: it names the button below
// the field, so the keys open there, a number typed at once is lost and
// Return answers with the old one.
VDialog {
    property alias realValue: spinBox.realValue

    standardButtons: Dialog.Ok | Dialog.Cancel
    entry: defaultButton
    contentHeight: defaultButton.y + defaultButton.height

    VSpinBox {
        id: spinBox
        width: 200
        editable: true
        realFrom: 0
        realTo: 100
    }

    VButton {
        id: defaultButton
        y: spinBox.height + 8
        text: "Default"
    }
}
