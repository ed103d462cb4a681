import QtQml
import qml

// The distributors A to H of a shunt, eight fuses each: the fuse names, the
// distributor states, the older summary of fuses A1 to D4 and the per-fuse
// states, under composed member names ("fuseNameB3", "distributorCStatus",
// "fuseStatusH8") that the settings pages build from a letter and a number.
// The names come first so that a fuse alert finds its name. Every change is
// handed to the shunt set, which raises or withdraws the alerts.
ZUdiItemGroup {
    id: group

    property string bindPrefix: ""
    property var list: null

    function _p(path) {
        return Utils.path(group.bindPrefix, "/Distributor/" + path)
    }
    function _fuse(item) {
        if (group.list)
            group.list.handleFuseAlarms(item)
    }

    readonly property ZUdiItem fuseNameA1: ZUdiItem {
        id: fuseNameA1Item
        bind: _p("A/Fuse/0/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameA1Item)
    }
    readonly property ZUdiItem fuseNameA2: ZUdiItem {
        id: fuseNameA2Item
        bind: _p("A/Fuse/1/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameA2Item)
    }
    readonly property ZUdiItem fuseNameA3: ZUdiItem {
        id: fuseNameA3Item
        bind: _p("A/Fuse/2/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameA3Item)
    }
    readonly property ZUdiItem fuseNameA4: ZUdiItem {
        id: fuseNameA4Item
        bind: _p("A/Fuse/3/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameA4Item)
    }
    readonly property ZUdiItem fuseNameA5: ZUdiItem {
        id: fuseNameA5Item
        bind: _p("A/Fuse/4/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameA5Item)
    }
    readonly property ZUdiItem fuseNameA6: ZUdiItem {
        id: fuseNameA6Item
        bind: _p("A/Fuse/5/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameA6Item)
    }
    readonly property ZUdiItem fuseNameA7: ZUdiItem {
        id: fuseNameA7Item
        bind: _p("A/Fuse/6/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameA7Item)
    }
    readonly property ZUdiItem fuseNameA8: ZUdiItem {
        id: fuseNameA8Item
        bind: _p("A/Fuse/7/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameA8Item)
    }
    readonly property ZUdiItem fuseNameB1: ZUdiItem {
        id: fuseNameB1Item
        bind: _p("B/Fuse/0/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameB1Item)
    }
    readonly property ZUdiItem fuseNameB2: ZUdiItem {
        id: fuseNameB2Item
        bind: _p("B/Fuse/1/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameB2Item)
    }
    readonly property ZUdiItem fuseNameB3: ZUdiItem {
        id: fuseNameB3Item
        bind: _p("B/Fuse/2/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameB3Item)
    }
    readonly property ZUdiItem fuseNameB4: ZUdiItem {
        id: fuseNameB4Item
        bind: _p("B/Fuse/3/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameB4Item)
    }
    readonly property ZUdiItem fuseNameB5: ZUdiItem {
        id: fuseNameB5Item
        bind: _p("B/Fuse/4/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameB5Item)
    }
    readonly property ZUdiItem fuseNameB6: ZUdiItem {
        id: fuseNameB6Item
        bind: _p("B/Fuse/5/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameB6Item)
    }
    readonly property ZUdiItem fuseNameB7: ZUdiItem {
        id: fuseNameB7Item
        bind: _p("B/Fuse/6/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameB7Item)
    }
    readonly property ZUdiItem fuseNameB8: ZUdiItem {
        id: fuseNameB8Item
        bind: _p("B/Fuse/7/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameB8Item)
    }
    readonly property ZUdiItem fuseNameC1: ZUdiItem {
        id: fuseNameC1Item
        bind: _p("C/Fuse/0/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameC1Item)
    }
    readonly property ZUdiItem fuseNameC2: ZUdiItem {
        id: fuseNameC2Item
        bind: _p("C/Fuse/1/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameC2Item)
    }
    readonly property ZUdiItem fuseNameC3: ZUdiItem {
        id: fuseNameC3Item
        bind: _p("C/Fuse/2/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameC3Item)
    }
    readonly property ZUdiItem fuseNameC4: ZUdiItem {
        id: fuseNameC4Item
        bind: _p("C/Fuse/3/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameC4Item)
    }
    readonly property ZUdiItem fuseNameC5: ZUdiItem {
        id: fuseNameC5Item
        bind: _p("C/Fuse/4/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameC5Item)
    }
    readonly property ZUdiItem fuseNameC6: ZUdiItem {
        id: fuseNameC6Item
        bind: _p("C/Fuse/5/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameC6Item)
    }
    readonly property ZUdiItem fuseNameC7: ZUdiItem {
        id: fuseNameC7Item
        bind: _p("C/Fuse/6/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameC7Item)
    }
    readonly property ZUdiItem fuseNameC8: ZUdiItem {
        id: fuseNameC8Item
        bind: _p("C/Fuse/7/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameC8Item)
    }
    readonly property ZUdiItem fuseNameD1: ZUdiItem {
        id: fuseNameD1Item
        bind: _p("D/Fuse/0/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameD1Item)
    }
    readonly property ZUdiItem fuseNameD2: ZUdiItem {
        id: fuseNameD2Item
        bind: _p("D/Fuse/1/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameD2Item)
    }
    readonly property ZUdiItem fuseNameD3: ZUdiItem {
        id: fuseNameD3Item
        bind: _p("D/Fuse/2/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameD3Item)
    }
    readonly property ZUdiItem fuseNameD4: ZUdiItem {
        id: fuseNameD4Item
        bind: _p("D/Fuse/3/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameD4Item)
    }
    readonly property ZUdiItem fuseNameD5: ZUdiItem {
        id: fuseNameD5Item
        bind: _p("D/Fuse/4/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameD5Item)
    }
    readonly property ZUdiItem fuseNameD6: ZUdiItem {
        id: fuseNameD6Item
        bind: _p("D/Fuse/5/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameD6Item)
    }
    readonly property ZUdiItem fuseNameD7: ZUdiItem {
        id: fuseNameD7Item
        bind: _p("D/Fuse/6/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameD7Item)
    }
    readonly property ZUdiItem fuseNameD8: ZUdiItem {
        id: fuseNameD8Item
        bind: _p("D/Fuse/7/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameD8Item)
    }
    readonly property ZUdiItem fuseNameE1: ZUdiItem {
        id: fuseNameE1Item
        bind: _p("E/Fuse/0/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameE1Item)
    }
    readonly property ZUdiItem fuseNameE2: ZUdiItem {
        id: fuseNameE2Item
        bind: _p("E/Fuse/1/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameE2Item)
    }
    readonly property ZUdiItem fuseNameE3: ZUdiItem {
        id: fuseNameE3Item
        bind: _p("E/Fuse/2/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameE3Item)
    }
    readonly property ZUdiItem fuseNameE4: ZUdiItem {
        id: fuseNameE4Item
        bind: _p("E/Fuse/3/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameE4Item)
    }
    readonly property ZUdiItem fuseNameE5: ZUdiItem {
        id: fuseNameE5Item
        bind: _p("E/Fuse/4/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameE5Item)
    }
    readonly property ZUdiItem fuseNameE6: ZUdiItem {
        id: fuseNameE6Item
        bind: _p("E/Fuse/5/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameE6Item)
    }
    readonly property ZUdiItem fuseNameE7: ZUdiItem {
        id: fuseNameE7Item
        bind: _p("E/Fuse/6/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameE7Item)
    }
    readonly property ZUdiItem fuseNameE8: ZUdiItem {
        id: fuseNameE8Item
        bind: _p("E/Fuse/7/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameE8Item)
    }
    readonly property ZUdiItem fuseNameF1: ZUdiItem {
        id: fuseNameF1Item
        bind: _p("F/Fuse/0/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameF1Item)
    }
    readonly property ZUdiItem fuseNameF2: ZUdiItem {
        id: fuseNameF2Item
        bind: _p("F/Fuse/1/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameF2Item)
    }
    readonly property ZUdiItem fuseNameF3: ZUdiItem {
        id: fuseNameF3Item
        bind: _p("F/Fuse/2/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameF3Item)
    }
    readonly property ZUdiItem fuseNameF4: ZUdiItem {
        id: fuseNameF4Item
        bind: _p("F/Fuse/3/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameF4Item)
    }
    readonly property ZUdiItem fuseNameF5: ZUdiItem {
        id: fuseNameF5Item
        bind: _p("F/Fuse/4/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameF5Item)
    }
    readonly property ZUdiItem fuseNameF6: ZUdiItem {
        id: fuseNameF6Item
        bind: _p("F/Fuse/5/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameF6Item)
    }
    readonly property ZUdiItem fuseNameF7: ZUdiItem {
        id: fuseNameF7Item
        bind: _p("F/Fuse/6/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameF7Item)
    }
    readonly property ZUdiItem fuseNameF8: ZUdiItem {
        id: fuseNameF8Item
        bind: _p("F/Fuse/7/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameF8Item)
    }
    readonly property ZUdiItem fuseNameG1: ZUdiItem {
        id: fuseNameG1Item
        bind: _p("G/Fuse/0/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameG1Item)
    }
    readonly property ZUdiItem fuseNameG2: ZUdiItem {
        id: fuseNameG2Item
        bind: _p("G/Fuse/1/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameG2Item)
    }
    readonly property ZUdiItem fuseNameG3: ZUdiItem {
        id: fuseNameG3Item
        bind: _p("G/Fuse/2/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameG3Item)
    }
    readonly property ZUdiItem fuseNameG4: ZUdiItem {
        id: fuseNameG4Item
        bind: _p("G/Fuse/3/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameG4Item)
    }
    readonly property ZUdiItem fuseNameG5: ZUdiItem {
        id: fuseNameG5Item
        bind: _p("G/Fuse/4/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameG5Item)
    }
    readonly property ZUdiItem fuseNameG6: ZUdiItem {
        id: fuseNameG6Item
        bind: _p("G/Fuse/5/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameG6Item)
    }
    readonly property ZUdiItem fuseNameG7: ZUdiItem {
        id: fuseNameG7Item
        bind: _p("G/Fuse/6/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameG7Item)
    }
    readonly property ZUdiItem fuseNameG8: ZUdiItem {
        id: fuseNameG8Item
        bind: _p("G/Fuse/7/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameG8Item)
    }
    readonly property ZUdiItem fuseNameH1: ZUdiItem {
        id: fuseNameH1Item
        bind: _p("H/Fuse/0/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameH1Item)
    }
    readonly property ZUdiItem fuseNameH2: ZUdiItem {
        id: fuseNameH2Item
        bind: _p("H/Fuse/1/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameH2Item)
    }
    readonly property ZUdiItem fuseNameH3: ZUdiItem {
        id: fuseNameH3Item
        bind: _p("H/Fuse/2/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameH3Item)
    }
    readonly property ZUdiItem fuseNameH4: ZUdiItem {
        id: fuseNameH4Item
        bind: _p("H/Fuse/3/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameH4Item)
    }
    readonly property ZUdiItem fuseNameH5: ZUdiItem {
        id: fuseNameH5Item
        bind: _p("H/Fuse/4/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameH5Item)
    }
    readonly property ZUdiItem fuseNameH6: ZUdiItem {
        id: fuseNameH6Item
        bind: _p("H/Fuse/5/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameH6Item)
    }
    readonly property ZUdiItem fuseNameH7: ZUdiItem {
        id: fuseNameH7Item
        bind: _p("H/Fuse/6/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameH7Item)
    }
    readonly property ZUdiItem fuseNameH8: ZUdiItem {
        id: fuseNameH8Item
        bind: _p("H/Fuse/7/Name")
        text: value === undefined || value === null ? "" : String(value)
        onValueChanged: group._fuse(fuseNameH8Item)
    }
    readonly property ZUdiItem distributorAStatus: ZUdiItem {
        id: distributorAStatusItem
        bind: _p("A/Status")
        text: group.list ? group.list.distributorStatusText(distributorAStatusItem) : "--"
        onValueChanged: {
            if (group.list)
                group.list.handleDistributorAlarm(distributorAStatusItem)
        }
    }
    readonly property ZUdiItem distributorBStatus: ZUdiItem {
        id: distributorBStatusItem
        bind: _p("B/Status")
        text: group.list ? group.list.distributorStatusText(distributorBStatusItem) : "--"
        onValueChanged: {
            if (group.list)
                group.list.handleDistributorAlarm(distributorBStatusItem)
        }
    }
    readonly property ZUdiItem distributorCStatus: ZUdiItem {
        id: distributorCStatusItem
        bind: _p("C/Status")
        text: group.list ? group.list.distributorStatusText(distributorCStatusItem) : "--"
        onValueChanged: {
            if (group.list)
                group.list.handleDistributorAlarm(distributorCStatusItem)
        }
    }
    readonly property ZUdiItem distributorDStatus: ZUdiItem {
        id: distributorDStatusItem
        bind: _p("D/Status")
        text: group.list ? group.list.distributorStatusText(distributorDStatusItem) : "--"
        onValueChanged: {
            if (group.list)
                group.list.handleDistributorAlarm(distributorDStatusItem)
        }
    }
    readonly property ZUdiItem distributorEStatus: ZUdiItem {
        id: distributorEStatusItem
        bind: _p("E/Status")
        text: group.list ? group.list.distributorStatusText(distributorEStatusItem) : "--"
        onValueChanged: {
            if (group.list)
                group.list.handleDistributorAlarm(distributorEStatusItem)
        }
    }
    readonly property ZUdiItem distributorFStatus: ZUdiItem {
        id: distributorFStatusItem
        bind: _p("F/Status")
        text: group.list ? group.list.distributorStatusText(distributorFStatusItem) : "--"
        onValueChanged: {
            if (group.list)
                group.list.handleDistributorAlarm(distributorFStatusItem)
        }
    }
    readonly property ZUdiItem distributorGStatus: ZUdiItem {
        id: distributorGStatusItem
        bind: _p("G/Status")
        text: group.list ? group.list.distributorStatusText(distributorGStatusItem) : "--"
        onValueChanged: {
            if (group.list)
                group.list.handleDistributorAlarm(distributorGStatusItem)
        }
    }
    readonly property ZUdiItem distributorHStatus: ZUdiItem {
        id: distributorHStatusItem
        bind: _p("H/Status")
        text: group.list ? group.list.distributorStatusText(distributorHStatusItem) : "--"
        onValueChanged: {
            if (group.list)
                group.list.handleDistributorAlarm(distributorHStatusItem)
        }
    }
    readonly property ZUdiItem fuseStatus: ZUdiItem {
        bind: _p("FuseStatus")
        onValueChanged: {
            if (group.list)
                group.list.handleLegacyFuseAlarms()
        }
    }
    readonly property ZUdiItem fuseStatusA1: ZUdiItem {
        id: fuseStatusA1Item
        bind: _p("A/Fuse/0/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusA1Item) : "--"
        onValueChanged: group._fuse(fuseStatusA1Item)
    }
    readonly property ZUdiItem fuseStatusA2: ZUdiItem {
        id: fuseStatusA2Item
        bind: _p("A/Fuse/1/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusA2Item) : "--"
        onValueChanged: group._fuse(fuseStatusA2Item)
    }
    readonly property ZUdiItem fuseStatusA3: ZUdiItem {
        id: fuseStatusA3Item
        bind: _p("A/Fuse/2/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusA3Item) : "--"
        onValueChanged: group._fuse(fuseStatusA3Item)
    }
    readonly property ZUdiItem fuseStatusA4: ZUdiItem {
        id: fuseStatusA4Item
        bind: _p("A/Fuse/3/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusA4Item) : "--"
        onValueChanged: group._fuse(fuseStatusA4Item)
    }
    readonly property ZUdiItem fuseStatusA5: ZUdiItem {
        id: fuseStatusA5Item
        bind: _p("A/Fuse/4/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusA5Item) : "--"
        onValueChanged: group._fuse(fuseStatusA5Item)
    }
    readonly property ZUdiItem fuseStatusA6: ZUdiItem {
        id: fuseStatusA6Item
        bind: _p("A/Fuse/5/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusA6Item) : "--"
        onValueChanged: group._fuse(fuseStatusA6Item)
    }
    readonly property ZUdiItem fuseStatusA7: ZUdiItem {
        id: fuseStatusA7Item
        bind: _p("A/Fuse/6/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusA7Item) : "--"
        onValueChanged: group._fuse(fuseStatusA7Item)
    }
    readonly property ZUdiItem fuseStatusA8: ZUdiItem {
        id: fuseStatusA8Item
        bind: _p("A/Fuse/7/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusA8Item) : "--"
        onValueChanged: group._fuse(fuseStatusA8Item)
    }
    readonly property ZUdiItem fuseStatusB1: ZUdiItem {
        id: fuseStatusB1Item
        bind: _p("B/Fuse/0/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusB1Item) : "--"
        onValueChanged: group._fuse(fuseStatusB1Item)
    }
    readonly property ZUdiItem fuseStatusB2: ZUdiItem {
        id: fuseStatusB2Item
        bind: _p("B/Fuse/1/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusB2Item) : "--"
        onValueChanged: group._fuse(fuseStatusB2Item)
    }
    readonly property ZUdiItem fuseStatusB3: ZUdiItem {
        id: fuseStatusB3Item
        bind: _p("B/Fuse/2/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusB3Item) : "--"
        onValueChanged: group._fuse(fuseStatusB3Item)
    }
    readonly property ZUdiItem fuseStatusB4: ZUdiItem {
        id: fuseStatusB4Item
        bind: _p("B/Fuse/3/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusB4Item) : "--"
        onValueChanged: group._fuse(fuseStatusB4Item)
    }
    readonly property ZUdiItem fuseStatusB5: ZUdiItem {
        id: fuseStatusB5Item
        bind: _p("B/Fuse/4/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusB5Item) : "--"
        onValueChanged: group._fuse(fuseStatusB5Item)
    }
    readonly property ZUdiItem fuseStatusB6: ZUdiItem {
        id: fuseStatusB6Item
        bind: _p("B/Fuse/5/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusB6Item) : "--"
        onValueChanged: group._fuse(fuseStatusB6Item)
    }
    readonly property ZUdiItem fuseStatusB7: ZUdiItem {
        id: fuseStatusB7Item
        bind: _p("B/Fuse/6/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusB7Item) : "--"
        onValueChanged: group._fuse(fuseStatusB7Item)
    }
    readonly property ZUdiItem fuseStatusB8: ZUdiItem {
        id: fuseStatusB8Item
        bind: _p("B/Fuse/7/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusB8Item) : "--"
        onValueChanged: group._fuse(fuseStatusB8Item)
    }
    readonly property ZUdiItem fuseStatusC1: ZUdiItem {
        id: fuseStatusC1Item
        bind: _p("C/Fuse/0/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusC1Item) : "--"
        onValueChanged: group._fuse(fuseStatusC1Item)
    }
    readonly property ZUdiItem fuseStatusC2: ZUdiItem {
        id: fuseStatusC2Item
        bind: _p("C/Fuse/1/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusC2Item) : "--"
        onValueChanged: group._fuse(fuseStatusC2Item)
    }
    readonly property ZUdiItem fuseStatusC3: ZUdiItem {
        id: fuseStatusC3Item
        bind: _p("C/Fuse/2/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusC3Item) : "--"
        onValueChanged: group._fuse(fuseStatusC3Item)
    }
    readonly property ZUdiItem fuseStatusC4: ZUdiItem {
        id: fuseStatusC4Item
        bind: _p("C/Fuse/3/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusC4Item) : "--"
        onValueChanged: group._fuse(fuseStatusC4Item)
    }
    readonly property ZUdiItem fuseStatusC5: ZUdiItem {
        id: fuseStatusC5Item
        bind: _p("C/Fuse/4/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusC5Item) : "--"
        onValueChanged: group._fuse(fuseStatusC5Item)
    }
    readonly property ZUdiItem fuseStatusC6: ZUdiItem {
        id: fuseStatusC6Item
        bind: _p("C/Fuse/5/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusC6Item) : "--"
        onValueChanged: group._fuse(fuseStatusC6Item)
    }
    readonly property ZUdiItem fuseStatusC7: ZUdiItem {
        id: fuseStatusC7Item
        bind: _p("C/Fuse/6/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusC7Item) : "--"
        onValueChanged: group._fuse(fuseStatusC7Item)
    }
    readonly property ZUdiItem fuseStatusC8: ZUdiItem {
        id: fuseStatusC8Item
        bind: _p("C/Fuse/7/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusC8Item) : "--"
        onValueChanged: group._fuse(fuseStatusC8Item)
    }
    readonly property ZUdiItem fuseStatusD1: ZUdiItem {
        id: fuseStatusD1Item
        bind: _p("D/Fuse/0/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusD1Item) : "--"
        onValueChanged: group._fuse(fuseStatusD1Item)
    }
    readonly property ZUdiItem fuseStatusD2: ZUdiItem {
        id: fuseStatusD2Item
        bind: _p("D/Fuse/1/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusD2Item) : "--"
        onValueChanged: group._fuse(fuseStatusD2Item)
    }
    readonly property ZUdiItem fuseStatusD3: ZUdiItem {
        id: fuseStatusD3Item
        bind: _p("D/Fuse/2/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusD3Item) : "--"
        onValueChanged: group._fuse(fuseStatusD3Item)
    }
    readonly property ZUdiItem fuseStatusD4: ZUdiItem {
        id: fuseStatusD4Item
        bind: _p("D/Fuse/3/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusD4Item) : "--"
        onValueChanged: group._fuse(fuseStatusD4Item)
    }
    readonly property ZUdiItem fuseStatusD5: ZUdiItem {
        id: fuseStatusD5Item
        bind: _p("D/Fuse/4/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusD5Item) : "--"
        onValueChanged: group._fuse(fuseStatusD5Item)
    }
    readonly property ZUdiItem fuseStatusD6: ZUdiItem {
        id: fuseStatusD6Item
        bind: _p("D/Fuse/5/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusD6Item) : "--"
        onValueChanged: group._fuse(fuseStatusD6Item)
    }
    readonly property ZUdiItem fuseStatusD7: ZUdiItem {
        id: fuseStatusD7Item
        bind: _p("D/Fuse/6/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusD7Item) : "--"
        onValueChanged: group._fuse(fuseStatusD7Item)
    }
    readonly property ZUdiItem fuseStatusD8: ZUdiItem {
        id: fuseStatusD8Item
        bind: _p("D/Fuse/7/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusD8Item) : "--"
        onValueChanged: group._fuse(fuseStatusD8Item)
    }
    readonly property ZUdiItem fuseStatusE1: ZUdiItem {
        id: fuseStatusE1Item
        bind: _p("E/Fuse/0/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusE1Item) : "--"
        onValueChanged: group._fuse(fuseStatusE1Item)
    }
    readonly property ZUdiItem fuseStatusE2: ZUdiItem {
        id: fuseStatusE2Item
        bind: _p("E/Fuse/1/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusE2Item) : "--"
        onValueChanged: group._fuse(fuseStatusE2Item)
    }
    readonly property ZUdiItem fuseStatusE3: ZUdiItem {
        id: fuseStatusE3Item
        bind: _p("E/Fuse/2/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusE3Item) : "--"
        onValueChanged: group._fuse(fuseStatusE3Item)
    }
    readonly property ZUdiItem fuseStatusE4: ZUdiItem {
        id: fuseStatusE4Item
        bind: _p("E/Fuse/3/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusE4Item) : "--"
        onValueChanged: group._fuse(fuseStatusE4Item)
    }
    readonly property ZUdiItem fuseStatusE5: ZUdiItem {
        id: fuseStatusE5Item
        bind: _p("E/Fuse/4/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusE5Item) : "--"
        onValueChanged: group._fuse(fuseStatusE5Item)
    }
    readonly property ZUdiItem fuseStatusE6: ZUdiItem {
        id: fuseStatusE6Item
        bind: _p("E/Fuse/5/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusE6Item) : "--"
        onValueChanged: group._fuse(fuseStatusE6Item)
    }
    readonly property ZUdiItem fuseStatusE7: ZUdiItem {
        id: fuseStatusE7Item
        bind: _p("E/Fuse/6/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusE7Item) : "--"
        onValueChanged: group._fuse(fuseStatusE7Item)
    }
    readonly property ZUdiItem fuseStatusE8: ZUdiItem {
        id: fuseStatusE8Item
        bind: _p("E/Fuse/7/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusE8Item) : "--"
        onValueChanged: group._fuse(fuseStatusE8Item)
    }
    readonly property ZUdiItem fuseStatusF1: ZUdiItem {
        id: fuseStatusF1Item
        bind: _p("F/Fuse/0/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusF1Item) : "--"
        onValueChanged: group._fuse(fuseStatusF1Item)
    }
    readonly property ZUdiItem fuseStatusF2: ZUdiItem {
        id: fuseStatusF2Item
        bind: _p("F/Fuse/1/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusF2Item) : "--"
        onValueChanged: group._fuse(fuseStatusF2Item)
    }
    readonly property ZUdiItem fuseStatusF3: ZUdiItem {
        id: fuseStatusF3Item
        bind: _p("F/Fuse/2/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusF3Item) : "--"
        onValueChanged: group._fuse(fuseStatusF3Item)
    }
    readonly property ZUdiItem fuseStatusF4: ZUdiItem {
        id: fuseStatusF4Item
        bind: _p("F/Fuse/3/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusF4Item) : "--"
        onValueChanged: group._fuse(fuseStatusF4Item)
    }
    readonly property ZUdiItem fuseStatusF5: ZUdiItem {
        id: fuseStatusF5Item
        bind: _p("F/Fuse/4/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusF5Item) : "--"
        onValueChanged: group._fuse(fuseStatusF5Item)
    }
    readonly property ZUdiItem fuseStatusF6: ZUdiItem {
        id: fuseStatusF6Item
        bind: _p("F/Fuse/5/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusF6Item) : "--"
        onValueChanged: group._fuse(fuseStatusF6Item)
    }
    readonly property ZUdiItem fuseStatusF7: ZUdiItem {
        id: fuseStatusF7Item
        bind: _p("F/Fuse/6/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusF7Item) : "--"
        onValueChanged: group._fuse(fuseStatusF7Item)
    }
    readonly property ZUdiItem fuseStatusF8: ZUdiItem {
        id: fuseStatusF8Item
        bind: _p("F/Fuse/7/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusF8Item) : "--"
        onValueChanged: group._fuse(fuseStatusF8Item)
    }
    readonly property ZUdiItem fuseStatusG1: ZUdiItem {
        id: fuseStatusG1Item
        bind: _p("G/Fuse/0/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusG1Item) : "--"
        onValueChanged: group._fuse(fuseStatusG1Item)
    }
    readonly property ZUdiItem fuseStatusG2: ZUdiItem {
        id: fuseStatusG2Item
        bind: _p("G/Fuse/1/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusG2Item) : "--"
        onValueChanged: group._fuse(fuseStatusG2Item)
    }
    readonly property ZUdiItem fuseStatusG3: ZUdiItem {
        id: fuseStatusG3Item
        bind: _p("G/Fuse/2/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusG3Item) : "--"
        onValueChanged: group._fuse(fuseStatusG3Item)
    }
    readonly property ZUdiItem fuseStatusG4: ZUdiItem {
        id: fuseStatusG4Item
        bind: _p("G/Fuse/3/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusG4Item) : "--"
        onValueChanged: group._fuse(fuseStatusG4Item)
    }
    readonly property ZUdiItem fuseStatusG5: ZUdiItem {
        id: fuseStatusG5Item
        bind: _p("G/Fuse/4/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusG5Item) : "--"
        onValueChanged: group._fuse(fuseStatusG5Item)
    }
    readonly property ZUdiItem fuseStatusG6: ZUdiItem {
        id: fuseStatusG6Item
        bind: _p("G/Fuse/5/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusG6Item) : "--"
        onValueChanged: group._fuse(fuseStatusG6Item)
    }
    readonly property ZUdiItem fuseStatusG7: ZUdiItem {
        id: fuseStatusG7Item
        bind: _p("G/Fuse/6/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusG7Item) : "--"
        onValueChanged: group._fuse(fuseStatusG7Item)
    }
    readonly property ZUdiItem fuseStatusG8: ZUdiItem {
        id: fuseStatusG8Item
        bind: _p("G/Fuse/7/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusG8Item) : "--"
        onValueChanged: group._fuse(fuseStatusG8Item)
    }
    readonly property ZUdiItem fuseStatusH1: ZUdiItem {
        id: fuseStatusH1Item
        bind: _p("H/Fuse/0/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusH1Item) : "--"
        onValueChanged: group._fuse(fuseStatusH1Item)
    }
    readonly property ZUdiItem fuseStatusH2: ZUdiItem {
        id: fuseStatusH2Item
        bind: _p("H/Fuse/1/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusH2Item) : "--"
        onValueChanged: group._fuse(fuseStatusH2Item)
    }
    readonly property ZUdiItem fuseStatusH3: ZUdiItem {
        id: fuseStatusH3Item
        bind: _p("H/Fuse/2/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusH3Item) : "--"
        onValueChanged: group._fuse(fuseStatusH3Item)
    }
    readonly property ZUdiItem fuseStatusH4: ZUdiItem {
        id: fuseStatusH4Item
        bind: _p("H/Fuse/3/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusH4Item) : "--"
        onValueChanged: group._fuse(fuseStatusH4Item)
    }
    readonly property ZUdiItem fuseStatusH5: ZUdiItem {
        id: fuseStatusH5Item
        bind: _p("H/Fuse/4/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusH5Item) : "--"
        onValueChanged: group._fuse(fuseStatusH5Item)
    }
    readonly property ZUdiItem fuseStatusH6: ZUdiItem {
        id: fuseStatusH6Item
        bind: _p("H/Fuse/5/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusH6Item) : "--"
        onValueChanged: group._fuse(fuseStatusH6Item)
    }
    readonly property ZUdiItem fuseStatusH7: ZUdiItem {
        id: fuseStatusH7Item
        bind: _p("H/Fuse/6/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusH7Item) : "--"
        onValueChanged: group._fuse(fuseStatusH7Item)
    }
    readonly property ZUdiItem fuseStatusH8: ZUdiItem {
        id: fuseStatusH8Item
        bind: _p("H/Fuse/7/Status")
        text: group.list ? group.list.fuseStatusText(fuseStatusH8Item) : "--"
        onValueChanged: group._fuse(fuseStatusH8Item)
    }
}
