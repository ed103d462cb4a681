import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import qml

// Edits the set and clear level of one alarm or relay condition on a range
// slider and two spin boxes. It writes nothing: the placer loads the handles,
// opens the dialog and reads setValue / clearValue on accepted.
VDialog {
    id: root

    property alias description: descriptionLabel.text
    property bool completed: false
    property bool setIsHigher: true
    property bool sameValueAllowed: false
    property bool canDisable: true
    readonly property real setValue: setIsHigher ? slider.second.value : slider.first.value
    readonly property real clearValue: setIsHigher ? slider.first.value : slider.second.value
    property real from: 0
    property real to: 100
    property alias firstValue: slider.first
    property alias secondValue: slider.second
    property real stepSize: 1
    property int decimals: 0
    property string unit: ""
    property alias switchText: switchLabel.text
    property alias setText: setLabel.text
    property alias clearText: clearLabel.text
    property string setIconName: ""
    property string clearIconName: ""
    property string disabledIconName: ""
    property real defaultValue: 1
    property real setDefaultValue: 1
    property real clearDefaultValue: 1
    property real disabledValue: 0
    readonly property bool disabled: slider.first.value === disabledValue
                                     && slider.second.value === disabledValue
    // The user's off state, apart from the levels: a level typed as the
    // disabled value with the switch on is a level.
    readonly property bool switchedOn: enableSwitch.checked
    readonly property bool validInputValues: setSpinBox.validInputValue && clearSpinBox.validInputValue

    property bool _completed: false
    // Switching off may lower this below `from` so the handles can reach the
    // disabled value; once written it no longer follows `from`.
    property real _lowerBound: from
    // True while the switch itself places the handles: the slider's own gap
    // rules decide then, so equal defaults stay equal when that is allowed.
    property bool _switching: false

    function _handlesFree() {
        return !slider.first.pressed && !slider.second.pressed
    }

    function _bothOnDisabledValue() {
        return slider.first.value === disabledValue && slider.second.value === disabledValue
    }

    function _setSpinBoxChanged(v) {
        if (!completed || _switching || !_handlesFree())
            return
        const gap = v !== disabledValue ? stepSize : 0
        if (setIsHigher) {
            if (slider.first.value >= v)
                slider.first.value = v - gap
            slider.second.value = v
        } else {
            if (slider.second.value <= v)
                slider.second.value = v + gap
            slider.first.value = v
        }
    }

    function _clearSpinBoxChanged(v) {
        if (!completed || _switching || !_handlesFree())
            return
        const gap = v !== disabledValue ? stepSize : 0
        if (setIsHigher) {
            if (slider.second.value <= v)
                slider.second.value = v + gap
            slider.first.value = v
        } else {
            if (slider.first.value !== v && slider.first.value >= v)
                slider.first.value = v - gap
            slider.second.value = v
        }
    }

    function _switchOn() {
        _switching = true
        slider.second.value = setIsHigher ? setDefaultValue : clearDefaultValue
        slider.first.value = setIsHigher ? clearDefaultValue : setDefaultValue
        _switching = false
        clearSpinBox.onShowSetup()
        setSpinBox.onShowSetup()
        if (VStyle.isDesktop)
            setSpinBox.textInput.forceActiveFocus()
    }

    function _switchOff() {
        _lowerBound = disabledValue < from ? disabledValue : from
        _switching = true
        // Move the handle on the far side first, or the slider would hold
        // the other one back.
        if (disabledValue > slider.second.value) {
            slider.second.value = disabledValue
            slider.first.value = disabledValue
        } else {
            slider.first.value = disabledValue
            slider.second.value = disabledValue
        }
        _switching = false
    }

    width: Math.min(VStyle.windowWidth - 10, 400)
    height: Math.min(VStyle.windowHeight - 10, 450)
    standardButtons: Dialog.Ok | Dialog.Cancel

    // Each spin box shows its level at all times, also after the user typed
    // into it; the spin box itself assigns its value when text is taken, so a
    // declarative binding would not survive the first edit.
    function _showSetValue() {
        setSpinBox.value = Math.round(setValue * setSpinBox.factor)
    }
    function _showClearValue() {
        clearSpinBox.value = Math.round(clearValue * clearSpinBox.factor)
    }
    onSetValueChanged: _showSetValue()
    onClearValueChanged: _showClearValue()

    Component.onCompleted: {
        _showSetValue()
        _showClearValue()
        _completed = true
    }

    onValidInputValuesChanged: {
        if (!_completed)
            return
        enableOkButton(validInputValues)
    }

    // The set level has the keys as the dialog opens, while the switch is
    // on; otherwise OK has them. The switch is placed first, for the focus to
    // know which.
    entry: setSpinBox.textInput
    // Return in the set level takes it and goes on to the clear level.
    entries: [setSpinBox.textInput, clearSpinBox.textInput]
    // Answered by OK or Cancel only: Escape leaves it open.
    cancelsOnEscape: false

    onAboutToShow: {
        completed = true
        enableSwitch.checked = !_bothOnDisabledValue()
        clearSpinBox.onShowSetup()
        setSpinBox.onShowSetup()
    }

    contentItem: ColumnLayout {
        spacing: 0

        VLabel {
            id: descriptionLabel
            Layout.fillWidth: true
            Layout.minimumHeight: implicitHeight
            wrapMode: Text.WordWrap
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            spacing: 4
            visible: root.canDisable
            enabled: root.canDisable

            VLabel {
                id: switchLabel
                Layout.fillWidth: true
                elide: Text.ElideRight
            }

            Switch {
                id: enableSwitch
                objectName: "enableSwitch"
                Layout.alignment: Qt.AlignRight
                // Follows the handles only until the first opening; from then
                // on it is set at each opening and otherwise only by the user.
                checked: slider.first.value !== root.disabledValue
                         || slider.second.value !== root.disabledValue
                onToggled: checked ? root._switchOn() : root._switchOff()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            enabled: enableSwitch.checked

            RowLayout {
                Layout.preferredWidth: 120
                Layout.alignment: Qt.AlignVCenter
                spacing: 4

                IconFont {
                    name: root.setIconName
                    size: 18
                    color: VStyle.normalTextColor
                    opacity: 0.54
                }

                VLabel {
                    id: setLabel
                    Layout.preferredWidth: 100
                    elide: Text.ElideRight
                }
            }

            VSpinBox {
                id: setSpinBox
                objectName: "setSpinBox"
                Layout.preferredWidth: 190
                editable: true
                realFrom: root._lowerBound
                realTo: root.to
                decimals: root.decimals
                unit: root.unit
                realStepSize: root.stepSize
                onRealValueChanged: root._setSpinBoxChanged(realValue)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 4
            enabled: enableSwitch.checked

            RowLayout {
                Layout.preferredWidth: 120
                Layout.alignment: Qt.AlignVCenter
                spacing: 4

                IconFont {
                    name: root.clearIconName
                    size: 18
                    color: VStyle.normalTextColor
                    opacity: 0.54
                }

                VLabel {
                    id: clearLabel
                    Layout.preferredWidth: 100
                    elide: Text.ElideRight
                }
            }

            VSpinBox {
                id: clearSpinBox
                objectName: "clearSpinBox"
                Layout.preferredWidth: 190
                editable: true
                enabled: enableSwitch.checked
                realFrom: root._lowerBound
                realTo: root.to
                decimals: root.decimals
                unit: root.unit
                realStepSize: root.stepSize
                onRealValueChanged: root._clearSpinBoxChanged(realValue)
            }
        }

        // Why a typed level changes nothing, as the number dialog says it.
        VLabel {
            objectName: "refusalLabel"
            Layout.fillWidth: true
            text: setSpinBox.refusalText !== "" ? setSpinBox.refusalText : clearSpinBox.refusalText
            visible: enableSwitch.checked && text !== ""
            color: VStyle.errorTextColor
            wrapMode: Label.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }

        RangeSlider {
            id: slider
            objectName: "rangeSlider"
            Layout.fillWidth: true
            from: root._lowerBound
            to: root.to
            stepSize: root.stepSize
            snapMode: RangeSlider.SnapAlways
            live: true
            enabled: enableSwitch.checked

            first.onValueChanged: {
                if (root.sameValueAllowed || first.pressed || !enableSwitch.checked
                        || first.value === root.disabledValue)
                    return
                if (first.value >= second.value)
                    second.increase()
            }
            second.onValueChanged: {
                if (root.sameValueAllowed || second.pressed || !enableSwitch.checked
                        || second.value === root.disabledValue)
                    return
                if (second.value <= first.value)
                    first.decrease()
            }
        }
    }
}
