import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A modal dialog for one number. The placer presets it, opens it and reads
// the result on `accepted`; a number still in the field counts as entered.
// The field has the keys as the dialog opens, its text selected so that
// typing replaces it; Enter is OK and Escape Cancel. A number the setting
// cannot hold keeps OK and Enter off and says the range below the field.
VDialog {
    id: root

    property alias description: _description.text
    property alias value: _spinBox.value
    property alias stepSize: _spinBox.stepSize
    property alias decimals: _spinBox.decimals
    property alias unit: _spinBox.unit
    property alias realValue: _spinBox.realValue
    property alias realFrom: _spinBox.realFrom
    property alias realTo: _spinBox.realTo
    property alias realStepSize: _spinBox.realStepSize
    property alias customContent: _customContent.children
    property alias descriptionTextFormat: _description.textFormat
    readonly property bool validInputValue: _spinBox.validInputValue
    readonly property alias spinBox: _spinBox

    width: Math.min(300, 0.9 * VStyle.windowWidth)
    standardButtons: Dialog.Ok | Dialog.Cancel
    entry: _spinBox.textInput

    // The field shows the value and selects it when it takes the focus,
    // which it does as the dialog is asked to open on a desktop (elsewhere at
    // the first tap, not to raise the on-screen keyboard over the dialog
    // unasked). A placer presets the number before open() or here.
    onAboutToShow: _spinBox.onShowSetup()

    Component.onCompleted: {
        enableOkButton(Qt.binding(function () {
            return _spinBox.validInputValue
        }))
    }

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: root.columnSpacing

        Item {
            id: _customContent
            Layout.fillWidth: true
            implicitHeight: childrenRect.height
            visible: children.length > 0
        }

        VLabel {
            id: _description
            Layout.fillWidth: true
            visible: text !== ""
            wrapMode: Label.WrapAtWordBoundaryOrAnywhere
            elide: Label.ElideRight
        }

        VSpinBox {
            id: _spinBox
            objectName: "spinBox"
            Layout.fillWidth: true
            editable: true
        }

        RefusalLine {
            id: _refusal
            objectName: "refusalLabel"
            Layout.fillWidth: true
            field: _spinBox
        }
    }
}
