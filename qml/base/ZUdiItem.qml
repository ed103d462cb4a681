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
    // Secrets (PIN, PUK, lock and network keys) reach the event log only as
    // "****".
    property bool obfuscateLogSetValue: false
    property bool isSystemSharedSetting: false
    property bool isUserSetting: false
    // Raises or withdraws alerts on its value changes: the item set hands it
    // its value once more when the page's drawer and the set itself exist,
    // as a value that came before them found nobody to tell.
    property bool alertSource: false

    readonly property bool _localFormatter: unit !== "" || decimals !== -1
    readonly property string __text: _localFormatter ? formattedText() : _plainText(sourceText)
    readonly property string _text: __text !== "" ? __text : invalidText

    // Groups and item sets find their data items by this name.
    objectName: "ZUdiItem"

    function _toDisplay(v) {
        return unitConverter ? unitConverter.toDisplayUnit(v) : v
    }

    function _plainText(t) {
        var shown = _toDisplay(t)
        return shown === undefined || shown === null ? "" : String(shown)
    }

    function formattedText() {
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

    function _shownText() {
        if (value === undefined || value === null)
            return invalidText
        return _text
    }

    text: _shownText()

    function setValue(v) {
        var internal = unitConverter ? unitConverter.toInternalUnit(v) : v
        // The uid, not `bind`: `bind` reads empty until the device's service
        // exists, and a write then must not turn into a local value.
        if (uid === "") {
            value = internal
            return
        }
        // Logged before the write is sent, so the log shows the intent even
        // when the write never reaches the device.
        if (logSetValueEvent && typeof LogHandler !== "undefined" && LogHandler) {
            var hidden = obfuscateLogSetValue
            LogHandler.logSetValue(serial === undefined ? "" : String(serial), productId, uid,
                                   hidden ? "****" : value, hidden ? "****" : internal)
        }
        setRawValue(internal)
    }
}
