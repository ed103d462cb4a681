import QtQml
import qml

// The table from a firmware file's ending to the update finder that describes
// such a file. The finders are context objects of the running program; an
// ending whose finder is not there matches no row, like an unknown ending.
QtObject {
    readonly property var rows: [
        { "extension": ".xup", "updater": XupUpdateFinder },
        { "extension": ".bup", "updater": BupUpdateFinder },
        { "extension": ".dup", "updater": DupUpdateFinder },
        { "extension": ".vff", "updater": VffUpdateFinder },
        { "extension": ".vup", "updater": VupUpdateFinder },
        { "extension": ".evcsup", "updater": EvcsUpdateFinder }
    ]

    // The finder's map for the file, or "" when no row fits.
    function info(file) {
        if (file === undefined || file === null || String(file) === "")
            return ""
        var lower = Utils.fixFilePath(file).toLowerCase()
        for (var i = 0; i < rows.length; ++i) {
            if (lower.endsWith(rows[i].extension))
                return rows[i].updater ? Utils.getFirmwareInfo(file, [rows[i]]) : ""
        }
        return ""
    }

    // "0xA381:0xA383,9763" → [0xA381, 0xA382, 0xA383, 9763]; an element
    // without digits gives NaN, which matches nothing.
    function productIds(prodIds) {
        if (prodIds === undefined || prodIds === null)
            return []
        var ids = []
        var parts = String(prodIds).split(",")
        for (var i = 0; i < parts.length; ++i) {
            var part = parts[i]
            var colon = part.indexOf(":")
            if (colon !== -1) {
                var from = _number(part.substring(0, colon))
                var to = _number(part.substring(colon + 1).split(":")[0])
                // Product ids are 16 bits: a wider range is not a range of products.
                if (isNaN(from) || isNaN(to) || to - from > 0xFFFF)
                    ids.push(NaN)
                else
                    for (var id = from; id <= to; ++id)
                        ids.push(id)
            } else {
                ids.push(_number(part))
            }
        }
        return ids
    }

    function _number(text) {
        var t = String(text).trim()
        if (/^0[xX]/.test(t))
            return parseInt(t.substring(2), 16)
        return parseInt(t, 10)
    }
}
