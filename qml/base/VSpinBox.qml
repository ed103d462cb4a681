import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// A spin box of real numbers held as integers scaled by 10^decimals, with a
// unit behind the number. The field takes typed numbers in the user's own
// notation; text that is no number turns red and changes nothing.
SpinBox {
    id: control

    property real realFrom: 0.0
    property real realTo: 100.0
    property real realStepSize: 1.0
    property int decimals: 0
    readonly property int factor: Math.pow(10, Math.max(0, decimals))
    property string unit: ""
    property real realValue: 0
    readonly property bool validInputValue: !isNaN(_parse(_field.text))

    property bool _selectAllOnFocus: false

    signal acceptKeyPressed

    // Halves go upward; the product is cut to 12 significant digits first so
    // that 2.675 × 100 counts as the half it was typed as.
    function _scale(real) {
        return Math.round(Number((real * factor).toPrecision(12)))
    }

    function _parse(text) {
        var stripped = Utils.removeUnitFromString(String(text), unit)
        if (decimals <= 0)
            stripped = stripped.replace(/[.,]/g, "")
        return Utils.stringToFloat(stripped)
    }

    function _takeTypedValue() {
        var number = _parse(_field.text)
        if (isNaN(number))
            return false
        value = _scale(number)
        // A clamped or unchanged value leaves displayText as it was, so the
        // typed text has to be replaced by hand.
        _field.text = Qt.binding(function () {
            return control.displayText
        })
        return true
    }

    function onShowSetup() {
        _field.deselect()
        _focusItem.forceActiveFocus()
        _selectAllOnFocus = true
    }

    from: _scale(realFrom)
    to: _scale(realTo)
    stepSize: _scale(realStepSize)
    validator: null
    inputMethodHints: Qt.ImhFormattedNumbersOnly

    textFromValue: function (v, loc) {
        return Number(v / factor).toLocaleString(loc, 'f', Math.max(0, decimals)) + unit
    }
    valueFromText: function (text, loc) {
        var number = _parse(text)
        return isNaN(number) ? value : _scale(number)
    }

    onRealValueChanged: {
        if (!isFinite(realValue))
            return
        var scaled = _scale(realValue)
        if (scaled !== value)
            value = scaled
        // The spin box may have clamped the value without a change of its own.
        var back = value / factor
        if (back !== realValue)
            realValue = back
    }
    onValueChanged: {
        var back = value / factor
        if (back !== realValue)
            realValue = back
    }
    onFactorChanged: value = _scale(realValue)

    Item {
        id: _focusItem
        activeFocusOnTab: false
    }

    contentItem: TextInput {
        id: _field
        z: 2
        text: control.displayText
        font: control.font
        color: !control.validInputValue ? "red"
                                        : enabled ? control.Material.foreground
                                                  : control.Material.hintTextColor
        selectionColor: control.Material.textSelectionColor
        selectedTextColor: control.Material.foreground
        horizontalAlignment: Qt.AlignHCenter
        verticalAlignment: Qt.AlignVCenter
        readOnly: !control.editable
        inputMethodHints: control.inputMethodHints
        selectByMouse: true

        onActiveFocusChanged: {
            if (activeFocus && control._selectAllOnFocus) {
                control._selectAllOnFocus = false
                // After the press that gave the focus has placed the cursor.
                Qt.callLater(selectAll)
            }
        }

        Keys.onReturnPressed: control._enterPressed()
        Keys.onEnterPressed: control._enterPressed()
    }

    function _enterPressed() {
        if (_takeTypedValue())
            acceptKeyPressed()
        _focusItem.forceActiveFocus()
    }
}
