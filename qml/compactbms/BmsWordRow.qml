import QtQuick
import qml

// A choice on some bits of the shared BMS settings word: `options` maps the
// word to a choice and each choice to the bits it sets and clears; the row
// stays disabled until the device has confirmed the word.
SettingItemRadioButtonDialog {
    id: row

    property BmsSettingsWord word: null
    // read(value) gives the choice for a word; bits[choice] = [set, clear].
    property var read: function (value) {
        return undefined
    }
    property var bits: ({})

    item: word ? word.item : null
    enabled: word !== null && word.ready

    function getValueConversion(val) {
        return val === undefined || val === null ? undefined : row.read(Number(val))
    }
    function setValueConversion(val) {
        var b = row.bits[String(val)]
        return row.word.compose(b[0], b[1])
    }
}
