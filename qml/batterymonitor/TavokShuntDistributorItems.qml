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

    // The fuse names, eight a distributor.
    readonly property ZUdiItem fuseNameA1: TavokShuntFuseName { distributors: group; fuse: "A/Fuse/0" }
    readonly property ZUdiItem fuseNameA2: TavokShuntFuseName { distributors: group; fuse: "A/Fuse/1" }
    readonly property ZUdiItem fuseNameA3: TavokShuntFuseName { distributors: group; fuse: "A/Fuse/2" }
    readonly property ZUdiItem fuseNameA4: TavokShuntFuseName { distributors: group; fuse: "A/Fuse/3" }
    readonly property ZUdiItem fuseNameA5: TavokShuntFuseName { distributors: group; fuse: "A/Fuse/4" }
    readonly property ZUdiItem fuseNameA6: TavokShuntFuseName { distributors: group; fuse: "A/Fuse/5" }
    readonly property ZUdiItem fuseNameA7: TavokShuntFuseName { distributors: group; fuse: "A/Fuse/6" }
    readonly property ZUdiItem fuseNameA8: TavokShuntFuseName { distributors: group; fuse: "A/Fuse/7" }
    readonly property ZUdiItem fuseNameB1: TavokShuntFuseName { distributors: group; fuse: "B/Fuse/0" }
    readonly property ZUdiItem fuseNameB2: TavokShuntFuseName { distributors: group; fuse: "B/Fuse/1" }
    readonly property ZUdiItem fuseNameB3: TavokShuntFuseName { distributors: group; fuse: "B/Fuse/2" }
    readonly property ZUdiItem fuseNameB4: TavokShuntFuseName { distributors: group; fuse: "B/Fuse/3" }
    readonly property ZUdiItem fuseNameB5: TavokShuntFuseName { distributors: group; fuse: "B/Fuse/4" }
    readonly property ZUdiItem fuseNameB6: TavokShuntFuseName { distributors: group; fuse: "B/Fuse/5" }
    readonly property ZUdiItem fuseNameB7: TavokShuntFuseName { distributors: group; fuse: "B/Fuse/6" }
    readonly property ZUdiItem fuseNameB8: TavokShuntFuseName { distributors: group; fuse: "B/Fuse/7" }
    readonly property ZUdiItem fuseNameC1: TavokShuntFuseName { distributors: group; fuse: "C/Fuse/0" }
    readonly property ZUdiItem fuseNameC2: TavokShuntFuseName { distributors: group; fuse: "C/Fuse/1" }
    readonly property ZUdiItem fuseNameC3: TavokShuntFuseName { distributors: group; fuse: "C/Fuse/2" }
    readonly property ZUdiItem fuseNameC4: TavokShuntFuseName { distributors: group; fuse: "C/Fuse/3" }
    readonly property ZUdiItem fuseNameC5: TavokShuntFuseName { distributors: group; fuse: "C/Fuse/4" }
    readonly property ZUdiItem fuseNameC6: TavokShuntFuseName { distributors: group; fuse: "C/Fuse/5" }
    readonly property ZUdiItem fuseNameC7: TavokShuntFuseName { distributors: group; fuse: "C/Fuse/6" }
    readonly property ZUdiItem fuseNameC8: TavokShuntFuseName { distributors: group; fuse: "C/Fuse/7" }
    readonly property ZUdiItem fuseNameD1: TavokShuntFuseName { distributors: group; fuse: "D/Fuse/0" }
    readonly property ZUdiItem fuseNameD2: TavokShuntFuseName { distributors: group; fuse: "D/Fuse/1" }
    readonly property ZUdiItem fuseNameD3: TavokShuntFuseName { distributors: group; fuse: "D/Fuse/2" }
    readonly property ZUdiItem fuseNameD4: TavokShuntFuseName { distributors: group; fuse: "D/Fuse/3" }
    readonly property ZUdiItem fuseNameD5: TavokShuntFuseName { distributors: group; fuse: "D/Fuse/4" }
    readonly property ZUdiItem fuseNameD6: TavokShuntFuseName { distributors: group; fuse: "D/Fuse/5" }
    readonly property ZUdiItem fuseNameD7: TavokShuntFuseName { distributors: group; fuse: "D/Fuse/6" }
    readonly property ZUdiItem fuseNameD8: TavokShuntFuseName { distributors: group; fuse: "D/Fuse/7" }
    readonly property ZUdiItem fuseNameE1: TavokShuntFuseName { distributors: group; fuse: "E/Fuse/0" }
    readonly property ZUdiItem fuseNameE2: TavokShuntFuseName { distributors: group; fuse: "E/Fuse/1" }
    readonly property ZUdiItem fuseNameE3: TavokShuntFuseName { distributors: group; fuse: "E/Fuse/2" }
    readonly property ZUdiItem fuseNameE4: TavokShuntFuseName { distributors: group; fuse: "E/Fuse/3" }
    readonly property ZUdiItem fuseNameE5: TavokShuntFuseName { distributors: group; fuse: "E/Fuse/4" }
    readonly property ZUdiItem fuseNameE6: TavokShuntFuseName { distributors: group; fuse: "E/Fuse/5" }
    readonly property ZUdiItem fuseNameE7: TavokShuntFuseName { distributors: group; fuse: "E/Fuse/6" }
    readonly property ZUdiItem fuseNameE8: TavokShuntFuseName { distributors: group; fuse: "E/Fuse/7" }
    readonly property ZUdiItem fuseNameF1: TavokShuntFuseName { distributors: group; fuse: "F/Fuse/0" }
    readonly property ZUdiItem fuseNameF2: TavokShuntFuseName { distributors: group; fuse: "F/Fuse/1" }
    readonly property ZUdiItem fuseNameF3: TavokShuntFuseName { distributors: group; fuse: "F/Fuse/2" }
    readonly property ZUdiItem fuseNameF4: TavokShuntFuseName { distributors: group; fuse: "F/Fuse/3" }
    readonly property ZUdiItem fuseNameF5: TavokShuntFuseName { distributors: group; fuse: "F/Fuse/4" }
    readonly property ZUdiItem fuseNameF6: TavokShuntFuseName { distributors: group; fuse: "F/Fuse/5" }
    readonly property ZUdiItem fuseNameF7: TavokShuntFuseName { distributors: group; fuse: "F/Fuse/6" }
    readonly property ZUdiItem fuseNameF8: TavokShuntFuseName { distributors: group; fuse: "F/Fuse/7" }
    readonly property ZUdiItem fuseNameG1: TavokShuntFuseName { distributors: group; fuse: "G/Fuse/0" }
    readonly property ZUdiItem fuseNameG2: TavokShuntFuseName { distributors: group; fuse: "G/Fuse/1" }
    readonly property ZUdiItem fuseNameG3: TavokShuntFuseName { distributors: group; fuse: "G/Fuse/2" }
    readonly property ZUdiItem fuseNameG4: TavokShuntFuseName { distributors: group; fuse: "G/Fuse/3" }
    readonly property ZUdiItem fuseNameG5: TavokShuntFuseName { distributors: group; fuse: "G/Fuse/4" }
    readonly property ZUdiItem fuseNameG6: TavokShuntFuseName { distributors: group; fuse: "G/Fuse/5" }
    readonly property ZUdiItem fuseNameG7: TavokShuntFuseName { distributors: group; fuse: "G/Fuse/6" }
    readonly property ZUdiItem fuseNameG8: TavokShuntFuseName { distributors: group; fuse: "G/Fuse/7" }
    readonly property ZUdiItem fuseNameH1: TavokShuntFuseName { distributors: group; fuse: "H/Fuse/0" }
    readonly property ZUdiItem fuseNameH2: TavokShuntFuseName { distributors: group; fuse: "H/Fuse/1" }
    readonly property ZUdiItem fuseNameH3: TavokShuntFuseName { distributors: group; fuse: "H/Fuse/2" }
    readonly property ZUdiItem fuseNameH4: TavokShuntFuseName { distributors: group; fuse: "H/Fuse/3" }
    readonly property ZUdiItem fuseNameH5: TavokShuntFuseName { distributors: group; fuse: "H/Fuse/4" }
    readonly property ZUdiItem fuseNameH6: TavokShuntFuseName { distributors: group; fuse: "H/Fuse/5" }
    readonly property ZUdiItem fuseNameH7: TavokShuntFuseName { distributors: group; fuse: "H/Fuse/6" }
    readonly property ZUdiItem fuseNameH8: TavokShuntFuseName { distributors: group; fuse: "H/Fuse/7" }

    // The link state of each distributor.
    readonly property ZUdiItem distributorAStatus: TavokShuntDistributorState { distributors: group; letter: "A" }
    readonly property ZUdiItem distributorBStatus: TavokShuntDistributorState { distributors: group; letter: "B" }
    readonly property ZUdiItem distributorCStatus: TavokShuntDistributorState { distributors: group; letter: "C" }
    readonly property ZUdiItem distributorDStatus: TavokShuntDistributorState { distributors: group; letter: "D" }
    readonly property ZUdiItem distributorEStatus: TavokShuntDistributorState { distributors: group; letter: "E" }
    readonly property ZUdiItem distributorFStatus: TavokShuntDistributorState { distributors: group; letter: "F" }
    readonly property ZUdiItem distributorGStatus: TavokShuntDistributorState { distributors: group; letter: "G" }
    readonly property ZUdiItem distributorHStatus: TavokShuntDistributorState { distributors: group; letter: "H" }

    // The older summary word: one bit a fuse, A1 to D4, for devices that
    // report no state per fuse.
    readonly property ZUdiItem fuseStatus: ZUdiItem {
        bind: _p("FuseStatus")
        alertSource: true
        onValueChanged: {
            if (group.list)
                group.list.handleLegacyFuseAlarms()
        }
    }

    // The state of each fuse.
    readonly property ZUdiItem fuseStatusA1: TavokShuntFuseState { distributors: group; fuse: "A/Fuse/0" }
    readonly property ZUdiItem fuseStatusA2: TavokShuntFuseState { distributors: group; fuse: "A/Fuse/1" }
    readonly property ZUdiItem fuseStatusA3: TavokShuntFuseState { distributors: group; fuse: "A/Fuse/2" }
    readonly property ZUdiItem fuseStatusA4: TavokShuntFuseState { distributors: group; fuse: "A/Fuse/3" }
    readonly property ZUdiItem fuseStatusA5: TavokShuntFuseState { distributors: group; fuse: "A/Fuse/4" }
    readonly property ZUdiItem fuseStatusA6: TavokShuntFuseState { distributors: group; fuse: "A/Fuse/5" }
    readonly property ZUdiItem fuseStatusA7: TavokShuntFuseState { distributors: group; fuse: "A/Fuse/6" }
    readonly property ZUdiItem fuseStatusA8: TavokShuntFuseState { distributors: group; fuse: "A/Fuse/7" }
    readonly property ZUdiItem fuseStatusB1: TavokShuntFuseState { distributors: group; fuse: "B/Fuse/0" }
    readonly property ZUdiItem fuseStatusB2: TavokShuntFuseState { distributors: group; fuse: "B/Fuse/1" }
    readonly property ZUdiItem fuseStatusB3: TavokShuntFuseState { distributors: group; fuse: "B/Fuse/2" }
    readonly property ZUdiItem fuseStatusB4: TavokShuntFuseState { distributors: group; fuse: "B/Fuse/3" }
    readonly property ZUdiItem fuseStatusB5: TavokShuntFuseState { distributors: group; fuse: "B/Fuse/4" }
    readonly property ZUdiItem fuseStatusB6: TavokShuntFuseState { distributors: group; fuse: "B/Fuse/5" }
    readonly property ZUdiItem fuseStatusB7: TavokShuntFuseState { distributors: group; fuse: "B/Fuse/6" }
    readonly property ZUdiItem fuseStatusB8: TavokShuntFuseState { distributors: group; fuse: "B/Fuse/7" }
    readonly property ZUdiItem fuseStatusC1: TavokShuntFuseState { distributors: group; fuse: "C/Fuse/0" }
    readonly property ZUdiItem fuseStatusC2: TavokShuntFuseState { distributors: group; fuse: "C/Fuse/1" }
    readonly property ZUdiItem fuseStatusC3: TavokShuntFuseState { distributors: group; fuse: "C/Fuse/2" }
    readonly property ZUdiItem fuseStatusC4: TavokShuntFuseState { distributors: group; fuse: "C/Fuse/3" }
    readonly property ZUdiItem fuseStatusC5: TavokShuntFuseState { distributors: group; fuse: "C/Fuse/4" }
    readonly property ZUdiItem fuseStatusC6: TavokShuntFuseState { distributors: group; fuse: "C/Fuse/5" }
    readonly property ZUdiItem fuseStatusC7: TavokShuntFuseState { distributors: group; fuse: "C/Fuse/6" }
    readonly property ZUdiItem fuseStatusC8: TavokShuntFuseState { distributors: group; fuse: "C/Fuse/7" }
    readonly property ZUdiItem fuseStatusD1: TavokShuntFuseState { distributors: group; fuse: "D/Fuse/0" }
    readonly property ZUdiItem fuseStatusD2: TavokShuntFuseState { distributors: group; fuse: "D/Fuse/1" }
    readonly property ZUdiItem fuseStatusD3: TavokShuntFuseState { distributors: group; fuse: "D/Fuse/2" }
    readonly property ZUdiItem fuseStatusD4: TavokShuntFuseState { distributors: group; fuse: "D/Fuse/3" }
    readonly property ZUdiItem fuseStatusD5: TavokShuntFuseState { distributors: group; fuse: "D/Fuse/4" }
    readonly property ZUdiItem fuseStatusD6: TavokShuntFuseState { distributors: group; fuse: "D/Fuse/5" }
    readonly property ZUdiItem fuseStatusD7: TavokShuntFuseState { distributors: group; fuse: "D/Fuse/6" }
    readonly property ZUdiItem fuseStatusD8: TavokShuntFuseState { distributors: group; fuse: "D/Fuse/7" }
    readonly property ZUdiItem fuseStatusE1: TavokShuntFuseState { distributors: group; fuse: "E/Fuse/0" }
    readonly property ZUdiItem fuseStatusE2: TavokShuntFuseState { distributors: group; fuse: "E/Fuse/1" }
    readonly property ZUdiItem fuseStatusE3: TavokShuntFuseState { distributors: group; fuse: "E/Fuse/2" }
    readonly property ZUdiItem fuseStatusE4: TavokShuntFuseState { distributors: group; fuse: "E/Fuse/3" }
    readonly property ZUdiItem fuseStatusE5: TavokShuntFuseState { distributors: group; fuse: "E/Fuse/4" }
    readonly property ZUdiItem fuseStatusE6: TavokShuntFuseState { distributors: group; fuse: "E/Fuse/5" }
    readonly property ZUdiItem fuseStatusE7: TavokShuntFuseState { distributors: group; fuse: "E/Fuse/6" }
    readonly property ZUdiItem fuseStatusE8: TavokShuntFuseState { distributors: group; fuse: "E/Fuse/7" }
    readonly property ZUdiItem fuseStatusF1: TavokShuntFuseState { distributors: group; fuse: "F/Fuse/0" }
    readonly property ZUdiItem fuseStatusF2: TavokShuntFuseState { distributors: group; fuse: "F/Fuse/1" }
    readonly property ZUdiItem fuseStatusF3: TavokShuntFuseState { distributors: group; fuse: "F/Fuse/2" }
    readonly property ZUdiItem fuseStatusF4: TavokShuntFuseState { distributors: group; fuse: "F/Fuse/3" }
    readonly property ZUdiItem fuseStatusF5: TavokShuntFuseState { distributors: group; fuse: "F/Fuse/4" }
    readonly property ZUdiItem fuseStatusF6: TavokShuntFuseState { distributors: group; fuse: "F/Fuse/5" }
    readonly property ZUdiItem fuseStatusF7: TavokShuntFuseState { distributors: group; fuse: "F/Fuse/6" }
    readonly property ZUdiItem fuseStatusF8: TavokShuntFuseState { distributors: group; fuse: "F/Fuse/7" }
    readonly property ZUdiItem fuseStatusG1: TavokShuntFuseState { distributors: group; fuse: "G/Fuse/0" }
    readonly property ZUdiItem fuseStatusG2: TavokShuntFuseState { distributors: group; fuse: "G/Fuse/1" }
    readonly property ZUdiItem fuseStatusG3: TavokShuntFuseState { distributors: group; fuse: "G/Fuse/2" }
    readonly property ZUdiItem fuseStatusG4: TavokShuntFuseState { distributors: group; fuse: "G/Fuse/3" }
    readonly property ZUdiItem fuseStatusG5: TavokShuntFuseState { distributors: group; fuse: "G/Fuse/4" }
    readonly property ZUdiItem fuseStatusG6: TavokShuntFuseState { distributors: group; fuse: "G/Fuse/5" }
    readonly property ZUdiItem fuseStatusG7: TavokShuntFuseState { distributors: group; fuse: "G/Fuse/6" }
    readonly property ZUdiItem fuseStatusG8: TavokShuntFuseState { distributors: group; fuse: "G/Fuse/7" }
    readonly property ZUdiItem fuseStatusH1: TavokShuntFuseState { distributors: group; fuse: "H/Fuse/0" }
    readonly property ZUdiItem fuseStatusH2: TavokShuntFuseState { distributors: group; fuse: "H/Fuse/1" }
    readonly property ZUdiItem fuseStatusH3: TavokShuntFuseState { distributors: group; fuse: "H/Fuse/2" }
    readonly property ZUdiItem fuseStatusH4: TavokShuntFuseState { distributors: group; fuse: "H/Fuse/3" }
    readonly property ZUdiItem fuseStatusH5: TavokShuntFuseState { distributors: group; fuse: "H/Fuse/4" }
    readonly property ZUdiItem fuseStatusH6: TavokShuntFuseState { distributors: group; fuse: "H/Fuse/5" }
    readonly property ZUdiItem fuseStatusH7: TavokShuntFuseState { distributors: group; fuse: "H/Fuse/6" }
    readonly property ZUdiItem fuseStatusH8: TavokShuntFuseState { distributors: group; fuse: "H/Fuse/7" }
}
