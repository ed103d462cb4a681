import QtQuick
import QtQuick.Controls
import qml

// A number dialog whose field is not its entry: the keys open on OK, so a
// number typed at once is lost and Return answers with the old one.
VDialog {
    property alias realValue: spinBox.realValue

    standardButtons: Dialog.Ok | Dialog.Cancel

    VSpinBox {
        id: spinBox
        width: parent.width
        editable: true
        realFrom: 0
        realTo: 100
    }
}
