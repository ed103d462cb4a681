import QtQml
import qml

// The alert tables of the BMS families as the drawer of a page sees them:
// records by error code and by alarm item path (a warning for 1, an alarm for
// 2), raised and cleared by id. Where a drawer lists several devices
// (`sharedDrawer`) ids carry the device, so that two units never share an
// entry, and each entry names its device.
AlarmsAndErrors {
    id: root

    property string bindPrefix: ""
    // The page's alert drawer; found by name in the page's scope.
    property var drawer: typeof notifications !== "undefined" ? notifications : null
    // For a drawer that would list several devices. No page has one: a
    // compact BMS's table is made by its own item set, the item set of its own
    // device page (a unit behind a gateway too opens a page of its own, with a
    // drawer of its own), and the readouts of the gateway's device rows make
    // theirs without a drawer. A gateway's drawer holds only the gateway's
    // alerts, so the ids stay unprefixed.
    property bool sharedDrawer: false
    property string deviceName: bindPrefix

    // Records by code and, per alarm item path, by level; set by each family.
    property var bmsErrors: ({})
    property var alarmsAndWarnings: ({})

    function _record(id, name, icon, level, description, advice) {
        var r = {
            "id": id,
            "name": name,
            "icon": "qrc:/theme/" + icon + ".svg",
            "level": level
        }
        if (description !== undefined)
            r.description = description
        if (advice !== undefined)
            r.advice = advice
        return r
    }

    function _defined(v) {
        return v !== undefined && v !== null
    }

    // Service uids hold no "/": the item path starts at the first one.
    function _path(item) {
        var bind = item && item.bind ? String(item.bind) : ""
        var slash = bind.indexOf("/")
        return slash === -1 ? "" : bind.substring(slash)
    }

    function getAlarmIfActive(item) {
        if (!item || !_defined(item.value))
            return undefined
        var group = alarmsAndWarnings[_path(item)]
        var v = item.value
        return group !== undefined && (v === 1 || v === 2) ? group[String(v)] : undefined
    }

    // What goes to the drawer: on a shared drawer a copy naming its device.
    function _forDrawer(record) {
        if (!sharedDrawer)
            return record
        var r = {}
        for (var k in record)
            r[k] = record[k]
        r.id = bindPrefix + ":" + record.id
        r.device = deviceName
        return r
    }

    function notifyAlarms(item) {
        if (!item || !_defined(item.value) || !drawer)
            return
        var group = alarmsAndWarnings[_path(item)]
        if (group === undefined)
            return
        var v = item.value
        if ((v === 1 || v === 2) && group[String(v)] !== undefined) {
            drawer.alarmCreated(_forDrawer(group[String(v)]))
            return
        }
        drawer.alarmRemoved(_forDrawer(group["1"]))
        drawer.alarmRemoved(_forDrawer(group["2"]))
    }

    function notifyBmsErrors(value) {
        if (!_defined(value) || !drawer)
            return
        var codes = Object.keys(bmsErrors).map(Number).sort(function (a, b) {
            return a - b
        })
        var raised
        for (var i = 0; i < codes.length; ++i) {
            if (codes[i] === Number(value))
                raised = bmsErrors[String(codes[i])]
            else
                drawer.alarmRemoved(_forDrawer(bmsErrors[String(codes[i])]))
        }
        if (raised !== undefined)
            drawer.alarmCreated(_forDrawer(raised))
    }
}
