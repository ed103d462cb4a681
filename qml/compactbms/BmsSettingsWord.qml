import QtQml

// The BMS settings word that several rows of a settings page share, each
// owning some of its bits. A row may only write once the device has
// confirmed the word (its other bits are written back as they are), and a
// second row composes from the word last written and not yet reported back,
// so that it does not undo the first.
QtObject {
    id: root

    property var item: null
    readonly property bool ready: item !== null && item.valid && item.isSynchronized
    property var _pending: undefined

    // Whether every bit of `mask` is set in the reported word; undefined
    // while there is none.
    function bits(mask) {
        if (!item || !item.valid)
            return undefined
        return (Number(item.value) & mask) === mask
    }

    // The whole word with `set` bits set and `clear` bits cleared.
    function compose(set, clear) {
        var base = _pending !== undefined ? _pending : Number(item.value)
        var word = (base | set) & ~clear
        _pending = word
        return word
    }

    property Connections _reported: Connections {
        target: root.item
        function onValueChanged() {
            root._pending = undefined
        }
    }
}
