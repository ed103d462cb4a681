import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A modal dialog for one number. The placer presets it, opens it and reads
// the result on `accepted`; a number still in the field counts as entered.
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

    // Declared here, before any placer's handler, so it runs first.
    onAccepted: {
        if (_spinBox.checkValidInputValue())
            _spinBox.updateValueFromText()
    }
    onOpened: _spinBox.onShowSetup()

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
            // The spin box has taken the typed number already.
            onAcceptKeyPressed: root.accept()
        }
    }
}
