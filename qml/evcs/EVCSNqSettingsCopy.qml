import QtQml

// A page's working copy of the station's gateway settings list
// ([enabled, address, portal id]): taken again whenever the station reports
// a value while the item is synchronised, which drops edits not yet
// written; an edit sets one element and writes the whole list.
QtObject {
    id: root

    property var item: null
    readonly property var defaults: [0, "", ""]
    readonly property var nqActualSettings: item && item.valid && Array.isArray(item.value) ? item.value : defaults
    property var copyofnqsettings: nqActualSettings.slice()
    readonly property var nqEnabled: copyofnqsettings[0]
    property string nqip: _text(copyofnqsettings[1])
    property string nqid: _text(copyofnqsettings[2])

    function _text(v) {
        return v === undefined || v === null ? "" : String(v)
    }

    function setNqSettings(index, value) {
        var list = copyofnqsettings.slice()
        list[index] = value
        copyofnqsettings = list
        nqip = _text(list[1])
        nqid = _text(list[2])
        item.setValue(list)
    }

    property Connections _follow: Connections {
        target: root.item
        function onValueChanged() {
            if (root.item.state === 4 && Array.isArray(root.item.value)) {
                root.copyofnqsettings = root.item.value.slice()
                root.nqip = root._text(root.copyofnqsettings[1])
                root.nqid = root._text(root.copyofnqsettings[2])
            }
        }
    }
}
