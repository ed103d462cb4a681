import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import qml

// A spin box of real numbers held as integers scaled by 10^decimals, with a
// unit behind the number. The field takes typed numbers in the notation of
// its locale; text that is no number, that the locale leaves two readings
// for, or a number the setting cannot hold (beyond the range, or with more
// decimals than it keeps), turns red and changes nothing: it is never
// rounded or limited into a value.
SpinBox {
    id: control

    property int decimals: 0
    readonly property int factor: Math.pow(10, Math.max(0, decimals))
    property real realValue: 0
    property real realFrom: 0.0
    property real realTo: 100.0
    property real realStepSize: 1.0
    property string unit: ""
    readonly property bool validInputValue: checkValidInputValue()
    // Why the typed text is refused, with the range it may take; empty
    // while the text is a number the setting can hold.
    readonly property string refusalText: _refusalText(textInput.text)
    property bool selectTextOnFirstTap: false
    readonly property alias textInput: textInput
    readonly property alias focusPoint: focusPoint

    signal acceptKeyPressed
    signal inputTextChanged(string text, int tempValue)

    // Halves go upward; the product is cut to 12 significant digits first so
    // that 2.675 × 100 counts as the half it was typed as.
    function _scale(real) {
        return Math.round(Number((real * factor).toPrecision(12)))
    }

    // The typed text read in the field's locale: { digits, refusal }.
    function _read(text) {
        return Utils.readTypedNumber(Utils.removeUnitFromString(String(text), unit), locale, decimals <= 0)
    }

    function _numberOf(text) {
        var read = _read(text)
        return read.refusal === "" ? Number(read.digits) : NaN
    }

    function _clamp(v, low, high) {
        return Math.min(Math.max(v, low), high)
    }

    // "" for a number the setting can hold, else what is wrong with it:
    // "number", "mark" and "grouping" (see Utils.readTypedNumber),
    // "decimals" or "range".
    function _refusalOf(text) {
        var read = _read(text)
        if (read.refusal !== "")
            return read.refusal
        if (Utils.typedDecimals(read.digits) > Math.max(0, decimals))
            return "decimals"
        var scaled = _scale(Number(read.digits))
        if (scaled < Math.min(from, to) || scaled > Math.max(from, to))
            return "range"
        return ""
    }

    // Each refusal says what to change; the bounds are written with the
    // decimals the setting keeps, so they show how many it takes.
    function _refusalText(text) {
        var reason = _refusalOf(text)
        if (reason === "")
            return ""
        var sample = Number(12345678).toLocaleString(locale, 'f', 0)
        // A whole-number field takes no decimals: the mark typed is the one
        // to leave out, whichever the locale writes decimals with.
        if (reason === "mark" && decimals <= 0)
            return qsTr("Enter a whole number without “%1”, grouped as in %2 or not at all")
                    .arg(_read(text).mark).arg(sample)
        if (reason === "mark")
            return qsTr("Write decimals after “%1” and thousands without a mark").arg(locale.decimalPoint)
        if (reason === "grouping")
            return qsTr("Group digits as in %1, or not at all").arg(sample)
        var low = textFromValue(Math.min(from, to), locale)
        var high = textFromValue(Math.max(from, to), locale)
        if (reason === "decimals") {
            if (decimals <= 0)
                return qsTr("Too many decimals: enter a whole number from %1 to %2").arg(low).arg(high)
            return qsTr("Too many decimals: enter a number from %1 to %2").arg(low).arg(high)
        }
        if (decimals <= 0)
            return qsTr("Enter a whole number from %1 to %2").arg(low).arg(high)
        return qsTr("Enter a number from %1 to %2").arg(low).arg(high)
    }

    // NaN for a text the setting cannot hold.
    function _valueFromText(text) {
        if (_refusalOf(text) !== "")
            return NaN
        return _scale(_numberOf(text))
    }

    // The base control reads the text itself when Return is released; a
    // refused text leaves the value as it is.
    valueFromText: function (text, locale) {
        var v = _valueFromText(text)
        return isNaN(v) ? value : v
    }
    textFromValue: function (v, locale) {
        return Number(v / factor).toLocaleString(locale, 'f', Math.max(0, decimals)) + unit
    }

    function checkValidInputValue() {
        return _refusalOf(textInput.text) === ""
    }

    function updateValueFromText() {
        var v = _valueFromText(textInput.text)
        if (!isNaN(v))
            value = v
    }

    function onShowSetup() {
        textInput.deselect()
        selectTextOnFirstTap = false
        focusPoint.forceActiveFocus()
        selectTextOnFirstTap = true
    }

    from: _scale(realFrom)
    to: _scale(realTo)
    stepSize: _scale(realStepSize)
    inputMethodHints: Qt.ImhPreferNumbers
    validator: DoubleValidator {
        locale: control.locale.name
        bottom: Math.min(control.from, control.to)
        top: Math.max(control.from, control.to)
    }

    onRealValueChanged: {
        if (!isFinite(realValue))
            return
        var scaled = _scale(realValue)
        if (scaled !== value)
            value = scaled
        // The base control may have limited the value without a change of its own.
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
        id: focusPoint
        activeFocusOnTab: false
    }

    // Typed text only counts once committed: when the field loses the focus
    // the text shows the value again. Until the user types, the field shows
    // the value also while it holds the focus: a dialog that gives it the
    // focus as it opens may preset its number just after.
    Binding {
        target: textInput
        property: "text"
        value: control.textFromValue(control.value, control.locale)
        when: !textInput.activeFocus || !textInput.edited
        restoreMode: Binding.RestoreNone
    }

    Connections {
        target: control.up
        function onPressedChanged() {
            focusPoint.forceActiveFocus()
        }
    }
    Connections {
        target: control.down
        function onPressedChanged() {
            focusPoint.forceActiveFocus()
        }
    }

    // Return where no dialog's keys take it: a refused text stays, with the
    // focus; a number is taken and the focus leaves before the signal, so a
    // handler that moves it on keeps it where it put it.
    function _enterPressed() {
        if (!textInput.commit())
            return
        focusPoint.forceActiveFocus()
        acceptKeyPressed()
    }

    // From the typed number when there is one; the step is then selected,
    // so the next digit replaces it.
    function _stepByKey(up) {
        if (textInput.edited && checkValidInputValue())
            updateValueFromText()
        if (up)
            increase()
        else
            decrease()
        textInput.edited = false
        textInput.selectAll()
    }

    contentItem: TextField {
        id: textInput
        z: 2
        font: control.font
        maximumLength: 20
        horizontalAlignment: Qt.AlignHCenter
        verticalAlignment: Qt.AlignVCenter
        readOnly: !control.editable
        // No validator here: it would refuse the unit, a comma in an English
        // field and every letter as they are typed, so the field could not
        // show the user's text in red. The field checks its text itself.
        inputMethodHints: control.inputMethodHints
        selectByMouse: true
        color: !control.validInputValue ? VStyle.errorTextColor
                                        : enabled ? control.Material.foreground
                                                  : control.Material.hintTextColor
        selectionColor: control.Material.textSelectionColor
        selectedTextColor: control.Material.foreground
        background: Rectangle {
            color: "transparent"
        }

        // Whether the user typed since the field took the focus: only typed
        // text is committed when the focus leaves. A value set while the
        // field held the focus (a dialog presetting its number as it opens)
        // is not overwritten by the text the field still showed.
        property bool edited: false
        // The focus came with the text selected and nothing is typed yet:
        // the first press keeps it selected, as the first tap into a field
        // without the focus does, so a user who clicks before typing still
        // replaces the old value.
        property bool _pressSelects: false
        // What a dialog's Return asks of its fields: a text the setting can
        // take, and that text taken as the value (false, and nothing
        // changed, while it is refused).
        readonly property bool holdsValue: control.validInputValue
        function commit() {
            if (!control.checkValidInputValue())
                return false
            if (edited) {
                control.updateValueFromText()
                edited = false
            }
            return true
        }

        onTextEdited: {
            edited = true
            _pressSelects = false
            var number = control._numberOf(text)
            if (!isNaN(number)) {
                control.inputTextChanged(text, control._clamp(control._scale(number),
                                                              -2147483648, 2147483647))
            }
        }
        onEditingFinished: {
            if (edited && control.checkValidInputValue())
                control.updateValueFromText()
            edited = false
        }
        // A selection put off until after a press has placed the cursor; a
        // key typed before it runs is kept, not selected.
        function _selectAllLater() {
            Qt.callLater(function () {
                if (!edited)
                    selectAll()
            })
        }
        onActiveFocusChanged: {
            if (activeFocus && control.selectTextOnFirstTap) {
                control.selectTextOnFirstTap = false
                _pressSelects = true
                // Focus by keys or by code selects at once: the next key
                // replaces the number.
                if (focusReason === Qt.MouseFocusReason)
                    _selectAllLater()
                else
                    selectAll()
            } else {
                _pressSelects = false
                deselect()
            }
        }
        onPressed: {
            if (_pressSelects) {
                _pressSelects = false
                _selectAllLater()
            } else if (!control.selectTextOnFirstTap) {
                deselect()
            }
        }

        // Up and Down step here, in the field: the base control would press
        // its indicator, and a pressed indicator takes the focus away, so the
        // next digit would go nowhere.
        Keys.onUpPressed: control._stepByKey(true)
        Keys.onDownPressed: control._stepByKey(false)
        Keys.onReturnPressed: control._enterPressed()
        Keys.onEnterPressed: control._enterPressed()
    }
}
