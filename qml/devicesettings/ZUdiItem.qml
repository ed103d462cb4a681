import QtQml
import com.tamselo.kxlib 1.0

// One device value for the pages: the tree binding of the back end plus the
// display conversion and the text that rows show. Unbound (empty bind) it is
// a local value holder that pages fill themselves.
KxQuickItem {
    id: root

    // Converts between the unit the device stores and the unit on show;
    // null turns conversion off.
    property var unitConverter: ({
            "toDisplayUnit": function (v) {
                return v
            },
            "toInternalUnit": function (v) {
                return v
            }
        })
    property bool logSetValueEvent: true

    readonly property bool _localFormatter: unit !== "" || decimals !== -1

    function _toDisplay(v) {
        return unitConverter ? unitConverter.toDisplayUnit(v) : v
    }

    function _formattedText() {
        if (value === undefined || value === null)
            return invalidText
        var places = decimals !== -1 ? decimals : Math.round(-Math.log(Number(resolution)) / Math.LN10)
        // toFixed() throws outside 0..100; a resolution above 1 asks for none.
        places = Math.min(Math.max(places, 0), 20)
        var number = Number(_toDisplay(value))
        if (!isFinite(number))
            return invalidText
        var fixed = number.toFixed(places)
        // A value that rounds to zero from below would read "-0.00".
        if (/^-[0.]*$/.test(fixed))
            fixed = fixed.substring(1)
        return fixed + unit
    }

    function _text() {
        if (value === undefined || value === null)
            return invalidText
        var shown = _localFormatter ? _formattedText() : _toDisplay(sourceText)
        if (shown === undefined || shown === null || String(shown) === "")
            return invalidText
        return String(shown)
    }

    text: _text()

    function setValue(v) {
        var internal = unitConverter ? unitConverter.toInternalUnit(v) : v
        // The uid, not `bind`: `bind` reads empty until the device's service
        // exists, and a write then must not turn into a local value.
        if (uid === "") {
            value = internal
            return
        }
        if (logSetValueEvent && typeof LogHandler !== "undefined" && LogHandler)
            LogHandler.logSetValue(serial === undefined ? "" : String(serial), productId,
                                   uid, value, internal)
        setRawValue(internal)
    }
}
