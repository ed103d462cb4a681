import QtQml
import qml

// What switching or renaming one external device of a gateway writes, for
// the list row and the device page alike. A stored advertisement key goes to
// the gateway only here, on the user's own switch-on of a device that needs
// one and for which the gateway holds none.
QtObject {
    id: root

    property var items: null
    // The product store with the keys of paired devices; a stand-in may
    // take its place.
    property var store: ProductDB
    readonly property bool _demo: typeof isDemoProduct !== "undefined" && isDemoProduct === true

    function macText(mac) {
        if (mac === undefined || mac === null)
            return ""
        return String(Utils.fromByteArrayToHexString(mac)).toLowerCase()
    }

    function needsKey(flags) {
        return (Number(flags) & 1) === 1
    }

    function setEnabled(tag, on, flags, key, mac) {
        if (_demo || items === null)
            return
        const devices = items.external_devices
        if (on && needsKey(flags) && (key === undefined || key === null)) {
            const text = macText(mac)
            const stored = text !== "" && store ? store.getAdvertisementKey(text) : undefined
            if (stored !== undefined && stored !== null && String(stored) !== "")
                devices.blekey.setValue([tag, Utils.fromHexStringToByteArray(String(stored))])
        }
        devices.enabled.setValue([tag, on])
    }

    function setName(tag, name) {
        if (_demo || items === null)
            return
        items.external_devices.name.setValue([tag, name])
    }

    function lastSeenText(seconds) {
        const s = Math.round(Number(seconds))
        const m = Math.floor(s / 60)
        const h = Math.floor(m / 60)
        const d = Math.floor(h / 24)
        if (s >= 86400)
            return d + (d === 1 ? qsTr(" day ago") : qsTr(" days ago"))
        if (s >= 3600) {
            const minutes = m - 60 * h
            return h + (h === 1 ? qsTr(" hour ") : qsTr(" hours "))
                    + (minutes === 0 ? "ago" : minutes + qsTr(" minutes ago"))
        }
        if (s >= 60) {
            const rest = s - 60 * m
            return m + (m === 1 ? qsTr(" minute ") : qsTr(" minutes "))
                    + (rest === 0 ? "ago" : rest + qsTr(" seconds ago"))
        }
        return s + qsTr(" seconds ago")
    }
}
