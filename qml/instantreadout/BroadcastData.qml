import QtQml
import qml

// The values a device family shows without a connection, and its alarms: one
// object per device, made by the device list's block and by the headless
// read-out cache, neither of which knows the family. A family's file gives
// `values` its own list and replaces getAlarms() where it has alarms.
QtObject {
    id: root

    property string bindPrefix
    // The name by which every object declared in a family's file reaches its
    // set: a property of that file's root, so in scope there.
    readonly property QtObject deviceBroadcastData: root
    property ZUdiItem customNameItem: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/CustomName")
    }
    readonly property string customName: customNameItem && customNameItem.valid
                                          && customNameItem.value !== undefined && customNameItem.value !== null
                                          ? String(customNameItem.value) : ""
    // An object list, not a script array, so that the read-out cache can walk
    // it from C++.
    property list<BroadcastDataValue> values

    // Emitted by the values; readers gather a burst and re-read the whole set.
    signal instantReadoutChanged()

    // The active alarms, each a record of the family's alarm table. Reads
    // items only, so that a binding over it follows them.
    function getAlarms() {
        return []
    }

    // Batteries leave the time to go invalid while they charge: with a state
    // of charge that is infinity, without one unknown.
    function remainingTimeText(timeToGo, soc) {
        if (timeToGo.valid && timeToGo.value !== undefined && timeToGo.value !== null)
            return Utils.secondsToString(timeToGo.value)
        return soc.valid && Number(soc.value) > 0 ? "\u221E" : "--"
    }

    // The families' getAlarms() in its three steps: the active entry of each
    // alarm item of `alarmItems` (a group, its data items in declaration
    // order), the entry of the error code, then the entries of the set bits
    // of each flag item, lowest bit first. `flags` lists {item, map} pairs.
    function collectAlarms(table, alarmItems, errorItem, errorMap, flags) {
        const list = []
        if (table && alarmItems) {
            for (const key in alarmItems) {
                const item = alarmItems[key]
                if (item === null || typeof item !== "object" || item.objectName !== "ZUdiItem")
                    continue
                const entry = table.getAlarmIfActive(item)
                if (entry)
                    list.push(entry)
            }
        }
        if (errorItem && errorMap && errorItem.valid && errorItem.value !== undefined && errorItem.value !== null) {
            const code = parseInt(errorItem.value, 10)
            // Own rows only: a code never reaches the map's prototype.
            if (code !== 0 && Object.prototype.hasOwnProperty.call(errorMap, code))
                list.push(errorMap[code])
        }
        for (const flag of (flags || [])) {
            if (!flag.item || !flag.map || !flag.item.valid)
                continue
            const bits = Object.keys(flag.map).map(Number).filter(Number.isInteger).sort((a, b) => a - b)
            for (const bit of bits) {
                if (Utils.hasFlag(flag.item.value, bit))
                    list.push(flag.map[bit])
            }
        }
        return list
    }
}
