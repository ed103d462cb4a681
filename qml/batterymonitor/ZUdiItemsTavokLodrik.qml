import QtQml
import qml

// The item set of the Tavok shunts: the shared groups, the test items of the
// legacy shunt's voltage calibration, and its distributors with their fuse
// alerts. A locked shunt keeps every setting locked.
BatteryMonitorItemsBase {
    id: root

    shuntList: true

    readonly property ZUdiItemGroup tavokShuntKxcan: ZUdiItemGroup {
        readonly property ZUdiItem testMode: ZUdiItem { bind: _p("/Test/Mode") }
        readonly property ZUdiItem adcGetRaw1: ZUdiItem { bind: _p("/Test/AdcGetRaw1") }
        readonly property ZUdiItem adcCalGain1: ZUdiItem { bind: _p("/Test/AdcCalGain1") }
        readonly property ZUdiItem adcCalOffset1: ZUdiItem { bind: _p("/Test/AdcCalOffset1") }
        readonly property ZUdiItem measGet1: ZUdiItem { bind: _p("/Test/MeasGet1") }
        readonly property ZUdiItem updateEnable: ZUdiItem { bind: _p("/Update/Enable") }
    }

    readonly property ZUdiItemGroup distributor_settings_and_live_data: TavokShuntDistributorItems {
        bindPrefix: root.bindPrefix
        list: root
    }

    readonly property string _letters: "ABCDEFGH"

    function _drawer() {
        return typeof notifications !== "undefined" && notifications ? notifications : null
    }

    function distributorStatusText(item) {
        var texts = [qsTr("Not Available"), qsTr("Connected"), qsTr("No bus power"), qsTr("Communication Lost")]
        var v = item ? item.value : undefined
        return v === 0 || v === 1 || v === 2 || v === 3 ? texts[v] : "--"
    }

    function fuseStatusText(item) {
        var texts = [qsTr("Not Available"), qsTr("Not used"), qsTr("Ok"), qsTr("Blown")]
        var v = item ? item.value : undefined
        return v === 0 || v === 1 || v === 2 || v === 3 ? texts[v] : "--"
    }

    function handleDistributorAlarm(item) {
        var m = /Distributor\/([A-H])\/Status/.exec(item ? String(item.bind) : "")
        var drawer = _drawer()
        if (!m || !drawer)
            return
        var letter = m[1]
        var id = "distributor" + letter + "Lost"
        drawer.alarmRemoved({ "id": id })
        if (item.value === 3)
            drawer.alarmCreated({
                                    "id": id,
                                    "name": qsTr("W-D0%1: Communication with distributor \"%2\" lost")
                                    .arg(_letters.indexOf(letter) + 1).arg(letter),
                                    "icon": "qrc:/theme/ic_warning.svg",
                                    "advice": qsTr("Check cable between BMS and Distributor")
                                })
    }

    // Raises the fuse's alert anew when blown (a new name renews it), else
    // withdraws it.
    function _fuseAlarm(letter, number, blown) {
        var drawer = _drawer()
        if (!drawer)
            return
        var id = "fuse" + letter + number + "Blown"
        drawer.alarmRemoved({ "id": id })
        if (!blown)
            return
        var group = root.distributor_settings_and_live_data
        var nameItem = group ? group["fuseName" + letter + number] : null
        var name = nameItem && nameItem.value !== undefined && nameItem.value !== null
                && String(nameItem.value) !== "" ? String(nameItem.value) : letter + number
        drawer.alarmCreated({
                                "id": id,
                                "name": qsTr("A-F%1%2: Fuse \"%3\" is blown").arg(letter).arg(number).arg(name),
                                "icon": "qrc:/theme/ic_alarm_circle.svg",
                                "advice": qsTr("Check your system and replace fuse")
                            })
    }

    function handleFuseAlarms(item) {
        var m = /Distributor\/([A-H])\/Fuse\/(\d)\//.exec(item ? String(item.bind) : "")
        if (!m)
            return
        var letter = m[1]
        var number = Number(m[2]) + 1
        var group = root.distributor_settings_and_live_data
        var statusItem = group ? group["fuseStatus" + letter + number] : null
        var status = statusItem && statusItem.value !== undefined ? Number(statusItem.value) : -1
        _fuseAlarm(letter, number, status === 3)
    }

    function handleLegacyFuseAlarms() {
        var group = root.distributor_settings_and_live_data
        var field = group && group.fuseStatus.value !== undefined ? Number(group.fuseStatus.value) : 0
        for (var d = 0; d < 4; ++d) {
            for (var f = 0; f < 4; ++f)
                _fuseAlarm(_letters[d], f + 1, (field & (1 << (4 * d + f))) !== 0)
        }
    }
}
