import QtQml

// The numbered error texts of the four updater families. Each formatter type
// comes from its updater's own module; a module that this build does not
// register gives the family's number and the formatter's text for a code it
// lacks, so a page never fails to load for want of one updater.
QtObject {
    id: root

    readonly property var _families: ({
            "dup": { "module": "com.tamselo.kxdirect_lib", "type": "DupUpdaterError", "prefix": "D%1 " },
            "bup": { "module": "com.tamselo.ble_updater_lib", "type": "BleUpdaterError", "prefix": "B%1 " },
            "xup": { "module": "com.tamselo.tamselo_connect", "type": "XupUpdaterError", "prefix": "X%1 - " },
            "vff": { "module": "com.tamselo.kxbus_updater_lib", "type": "VffUpdaterError", "prefix": "V%1 - " }
        })
    property var _made: ({})

    function _formatter(family) {
        if (_made[family] !== undefined)
            return _made[family]
        var f = _families[family]
        var made = null
        try {
            made = Qt.createQmlObject("import " + f.module + " 1.0\n" + f.type + " {}", root,
                                      "UpdaterErrorTexts." + family)
        } catch (e) {
            console.info("UpdaterErrorTexts:", f.type, "is not available in this build")
        }
        _made[family] = made
        return made
    }

    function available(family) {
        return _formatter(family) !== null
    }

    // family: "dup", "bup", "xup" or "vff".
    function description(family, code) {
        var formatter = _formatter(family)
        if (formatter)
            return formatter.description(code)
        return _families[family].prefix.arg(code) + "Unknown error occurred."
    }
}
