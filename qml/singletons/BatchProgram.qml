pragma Singleton
import QtQml

// The vocabulary of batch programming: the states every batch piece writes
// into a job record, the concurrency limits and the patterns with which the
// batch page picks the services it works on.
QtObject {
    enum Mode { None, KxDirect, Ble }
    enum ProcessState { Idle, Running, WaitingScan, Error, Ready }
    enum Task { None, Bond, UpdateFirmware, RestoreSettings }
    enum FirmwareState { Idle, Updating, WaitForService, Updated, Completed, Error }
    enum BondState { Idle, NotBonded, Bonding, Bonded, WrongPid, Error }
    enum ErrorState {
        None,
        BondError,
        FirmwareUpdateFailed,
        SettingsRestoreError,
        BondTimeout = 4,
        SettingsLocked = 5
    }
    enum SettingsState {
        Idle,
        Fetching,
        Fetched,
        Loading,
        Loaded,
        Writing,
        Written,
        Completed,
        Error,
        ErrorNotForThisProduct,
        Saving,
        Saved,
        SaveFailed,
        Checking,
        Checked
    }
    enum NumOfJobs { BleUpdating = 1, Ble = 3, KxDirect = 30 }

    // Rows of {productId (decimal text), count} per distinct id of `pids`,
    // in ascending numeric order; undefined and null ids are not counted.
    function countProductIds(pids) {
        const counts = {}
        for (const pid of pids) {
            if (pid === undefined || pid === null)
                continue
            const id = Number(pid)
            counts[id] = (counts[id] || 0) + 1
        }
        return Object.keys(counts).map(Number).sort(function (a, b) { return a - b }).map(function (id) {
            return { "productId": String(id), "count": counts[id] }
        })
    }

    readonly property var filter: {
        const none = "^(?!)$"
        const empty = "^$"
        const notEmpty = "^(?!\\s*$).+"
        const any = ""
        return Object.freeze({
            "None": none,
            "Empty": empty,
            "NotEmpty": notEmpty,
            "Any": any,
            "AnyOrNone": any + "|" + none,
            "AnyOrEmpty": any + "|" + empty,
            "KxDirectService": "^(?!.*swinterface).+\\.kxdirect_",
            "BleService": "^(?!.*swinterface)(?!.*\\.bledongle\\.).+\\.ble_",
            "DemoUid": "^(?!.*swinterface)(?!.*\\.bledongle\\.).+\\.faketarget_",
            "ValidServiceItems": Object.freeze({
                "Interfaces/ParentDevice": notEmpty,
                "ProductId": notEmpty
            }),
            "BleItems": Object.freeze({
                "Serial": none,
                "ProductId": none,
                "BleMacAddress": none,
                "CustomName": none,
                "Description2": none
            }),
            "KxDirectItems": Object.freeze({
                "Serial": none,
                "ProductId": none,
                "CustomName": none
            })
        })
    }
}
