import QtQuick
import QtQuick.Layouts
import qml

// What became of a write that the device did not take, in words, where the
// value was typed: under a row's name, beside a tile. A refusal names the
// value refused and, when the device gave a limit (its item's own, or one
// the page read from the device) that the value lies beyond, that limit.
// Shown only while `item` says its last write failed.
VLabel {
    id: root

    // The item written (KxQuickItem): writeFailed, writeRefused and
    // refusedValue tell what became of its last write.
    property var item: null
    // The device's limits in the item's display form; NaN where it gave none.
    property real low: _limit(item ? item.defaultMin : undefined)
    property real high: _limit(item ? item.defaultMax : undefined)
    // A value as the row shows it; "" for one that is no number to show (a
    // switch's position, a choice).
    property var format: function (v) {
        return ""
    }

    readonly property bool failed: item !== null && item !== undefined && item.writeFailed === true

    function _limit(v) {
        return v === undefined || v === null || v === "" || !isFinite(Number(v)) ? NaN : Number(v)
    }

    function words() {
        if (!failed)
            return ""
        var v = item.refusedValue
        var shown = v === undefined || v === null ? "" : String(root.format(v))
        if (item.writeRefused !== true)
            return shown !== "" ? qsTr("The device did not answer the write of %1").arg(shown)
                                : qsTr("The device did not answer the write")
        if (shown === "")
            return qsTr("The device refused the value")
        var n = Number(v)
        if (isFinite(high) && n > high)
            return qsTr("The device refused %1: it takes at most %2").arg(shown).arg(root.format(high))
        if (isFinite(low) && n < low)
            return qsTr("The device refused %1: it takes at least %2").arg(shown).arg(root.format(low))
        return qsTr("The device refused %1").arg(shown)
    }

    objectName: "writeRefusalLabel"
    Layout.fillWidth: true
    visible: text !== ""
    text: words()
    font.pixelSize: 12
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    color: VStyle.errorTextColor
}
