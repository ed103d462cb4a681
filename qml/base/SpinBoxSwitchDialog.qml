import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// A number that can also be switched off: a description, a labelled switch
// and a spin box shown only while the switch is on. It writes nothing; the
// placer reads `isEnabled` and `realValue` on `accepted`.
VDialog {
    id: root

    property alias description: descriptionLabel.text
    property alias value: spinBox.value
    property alias from: spinBox.from
    property alias to: spinBox.to
    property alias stepSize: spinBox.stepSize
    property alias decimals: spinBox.decimals
    property alias unit: spinBox.unit
    property alias realValue: spinBox.realValue
    property alias realFrom: spinBox.realFrom
    property alias realTo: spinBox.realTo
    property alias realStepSize: spinBox.realStepSize
    property alias switchText: switchLabel.text
    property real defaultValue: 1
    property real disabledValue: 0
    property real enabledValue: 1
    property bool disabledByValue: true
    property bool setDefaultValueOnEnable: false
    property alias allowedToToggle: enableSwitch.enabled
    property alias isEnabled: enableSwitch.checked
    readonly property bool validInputValue: spinBox.validInputValue
    readonly property alias spinBox: spinBox
    readonly property alias switchControl: enableSwitch

    property bool _completed: false

    width: Math.min(300, 0.9 * VStyle.windowWidth)
    standardButtons: Dialog.Ok | Dialog.Cancel

    // The number has the keys as the dialog opens, while the switch is on;
    // otherwise OK has them.
    entry: spinBox.textInput
    // Answered by OK or Cancel only: Escape leaves it open.
    cancelsOnEscape: false

    onAboutToShow: {
        if (enableSwitch.checked)
            spinBox.onShowSetup()
    }
    // Switched on, the number is what comes next.
    function _showNumber() {
        spinBox.onShowSetup()
        if (VStyle.isDesktop)
            spinBox.textInput.forceActiveFocus()
    }
    onValidInputValueChanged: {
        if (!_completed)
            return
        enableOkButton(validInputValue)
    }
    Component.onCompleted: _completed = true

    ColumnLayout {
        width: parent ? parent.width : 0
        spacing: 6

        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(descriptionLabel.implicitHeight,
                                             Math.max(0, VStyle.windowHeight - 220 - spinBox.height
                                                      - enableSwitch.height))
            clip: true
            visible: descriptionLabel.text !== ""

            VLabel {
                id: descriptionLabel
                width: root.availableWidth
                textFormat: Text.RichText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font.pixelSize: VStyle.isDesktop ? 15 : 16
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            VLabel {
                id: switchLabel
                Layout.fillWidth: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
            }

            Switch {
                id: enableSwitch
                objectName: "enableSwitch"
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                onToggled: {
                    if (!root.disabledByValue) {
                        if (checked && root.setDefaultValueOnEnable)
                            spinBox.realValue = root.defaultValue
                        if (checked)
                            root._showNumber()
                        return
                    }
                    if (checked) {
                        spinBox.realValue = root.defaultValue
                        root._showNumber()
                    } else {
                        spinBox.realValue = root.disabledValue
                    }
                }
            }
        }

        VSpinBox {
            id: spinBox
            objectName: "spinBox"
            Layout.fillWidth: true
            editable: true
            visible: enableSwitch.checked
        }

        VLabel {
            objectName: "refusalLabel"
            Layout.fillWidth: true
            text: spinBox.refusalText
            visible: spinBox.visible && text !== ""
            color: VStyle.errorTextColor
            wrapMode: Label.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
